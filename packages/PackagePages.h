// The skill-effect page and the custom-package page: their controls, the
// loaded packages, the tables that lead from list rows to loaded items, the
// in-place parameter editors, the writers into the game, the values and
// effect configuration files and the package list with its load priorities.
//
// The main window inherits this class; the handlers keep the window's
// names (TMainForm::LoadEffectPackage, TMainForm::ApplySkillEffects, ...).
// What the pages need of the main window they ask of their form, which must
// be a PackageHost.
#pragma once

#include "forms/Controls.h"
#include "packages/Custommodifyitem.h"
#include "packages/PackageWriter.h"
#include "packages/Skilleffectitem.h"
#include "platform/PatchForms.h"
#include "rules/Page.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace packages {

inline constexpr int SkillEffectTableSize = 60000;
inline constexpr int CustomItemTableSize = 4000;

// Where an in-place editor lies, in pixels of its parent (the list's parent).
struct EditorPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int ItemHeight = 14;  // list editor only
    bool operator==(const EditorPlace &) const = default;
};

// Where a double-click hit a list, as the front end measured it: the row, the
// column under the cursor (the column count when right of all columns), the
// column's left edge and width in the list's client coordinates (the edge is
// negative when the column begins left of the visible area), the row's top
// and bottom, and the list's own position in its parent.
struct ListHit {
    int row = -1;
    int column = -1;
    int columnLeft = 0;
    int columnWidth = 0;
    int rowTop = 0;
    int rowBottom = 0;
    int listLeft = 0;
    int listTop = 0;
};

// The three in-place editors of one list.
struct TParamEditors {
    TParamEditors(forms::Form *f, const std::string &single, const std::string &list, const std::string &multi);
    forms::Edit Single;
    forms::ComboBox List;
    forms::ListView Multi;  // check boxes, one column 60 wide, no header
    EditorPlace SinglePlace, ListPlace, MultiPlace;
    int SingleTag = 0, ListTag = 0, MultiTag = 0;
    // Set when an editor is opened or a refused value keeps it; the front end
    // gives that editor the focus and clears the flag.
    bool WantsFocus = false;
    // The row and the parameter the open editor was opened on, and the text
    // the single-value editor showed then: an editor commits only into that
    // parameter while that row still leads to it, and a text left as it was
    // shown commits nothing.
    int EditRow = -1;
    const TCustomModifyParam *EditParam = nullptr;
    std::string SingleShown;
    void hideAll();
};

// The ticks and values of a custom package: each item's tick and the stored
// texts of its values.
using PackageValueTexts = std::vector<std::pair<bool, std::vector<std::optional<std::string>>>>;

// What the package pages ask of the window that holds them.
class PackageHost {
public:
    virtual ~PackageHost() = default;
    virtual game::PatchWriter &Game() = 0;
    virtual void SetProgress(int n) = 0;
    virtual std::string PackageAppPath() const = 0;
    virtual bool PackageLogOn() const = 0;                         // SpBtnLog down
    virtual bool PackageConvertText() const = 0;                   // SpBtnSChn down
    virtual bool PackageGameAttached() const = 0;                  // BtnApply enabled
    virtual std::vector<StatusRow> PackageStatusRows() const = 0;  // LstVwStatus
    virtual int PackagePageHeight() const = 0;                     // height of the page control
    // Whether an apply, a settings load or save runs (and lets messages run):
    // the commands that would change the lists under it do nothing then.
    virtual bool PackageCommandRunning() const { return false; }
    // What the user is told when the writing of the command that runs ended
    // early, since the writer's record was started for it (the game left, or
    // a write failed: named, with what to do): in the apply's words within an
    // apply, else in those of the custom package command; empty when it did
    // not end.
    virtual std::string PackageWritingEnded() = 0;
    // What the user is told when the game attached has ended or been
    // replaced since it was attached, so that the custom package command
    // would write into none; empty while it still answers.
    virtual std::string PackageGameGone() { return {}; }
    // Runs `load`, a load of the pages' lists that may take a while, as the
    // settings load runs: it tells `progress` how far it has come (0 ...
    // 100), which lets the window's messages run, while the user's input is
    // held and a close waits for its end; `then` (its boxes) runs once the
    // load has ended and the input is free, before a close that waited.
    using LoadProgress = std::function<void(int percent)>;
    // Here through SetProgress.
    virtual void RunLoad(const std::function<void(const LoadProgress &progress)> &load,
                         const std::function<void()> &then);
    // Whether a close of the window waits for the load that runs (RunLoad's,
    // or the start's): a load of the effect packages then stops at its next
    // step, for the window that closes.
    virtual bool PackageLoadStopped() const { return false; }
};

class TPackagePages {
public:
    // f must be a PackageHost by the time a handler runs.
    explicit TPackagePages(forms::Form *f);
    ~TPackagePages();
    TPackagePages(const TPackagePages &) = delete;
    TPackagePages &operator=(const TPackagePages &) = delete;

    // ---- Skill-effect page (TSEffect) ----
    forms::TabSheet TSEffect;
    forms::ListView LstVwSkillEffect;
    forms::SpeedButton SpBtnEffectRefresh;
    forms::SpeedButton SpBtnEffectExport;
    forms::SpeedButton SpBtnEffectImport;
    forms::Edit EdItemNumber;
    forms::SpeedButton SpBtnItemUpW, SpBtnItemUpQ, SpBtnItemUpB;
    forms::SpeedButton SpBtnItemDownB, SpBtnItemDownQ, SpBtnItemDownW;
    TParamEditors SkillEffectEditors;  // EdSkillEffectParamSingle, CbBxSkillEffectParamList, CkBxSkillEffectParamMulti
    forms::Edit &EdSkillEffectParamSingle;
    forms::ComboBox &CbBxSkillEffectParamList;
    forms::ListView &CkBxSkillEffectParamMulti;
    // The row the front end shows at the top of the effect list; the
    // navigation sets it to bring a row to the top.
    int LstVwSkillEffectTopIndex = 0;

    // ---- Custom-package page (TSVCP) ----
    forms::TabSheet TSVCP;
    forms::Panel PnlCMFile;
    forms::SpeedButton SpBtnCMPRefresh, SpBtnCMPAuto, SpBtnCMPManual, SpBtnCMPUpGrade, SpBtnCMPDownGrade;
    forms::ListView LstVwCMPackage;
    forms::Panel PnlCMPackage;
    forms::Label LblCMPName, LblCMPAuthor, LblCMPDescription, LblCMPFile;
    forms::Edit EdCMPName;
    forms::Edit EdCMPAuthor;
    forms::Memo EdCMPDescription;
    forms::Edit EdCMPFile;
    forms::ListView LstVwCMItems;
    forms::Button NCheckAll, NCheckNone, NCheckReverse;  // the pop-up menu PopMenuCMP
    forms::Button BtnCustomizeApply;
    forms::Button BtnCustomizeSave;
    TParamEditors CMPEditors;  // EdCMPParamSingle, CbBxCMPParamList, CkBxCMPParamMulti
    forms::Edit &EdCMPParamSingle;
    forms::ComboBox &CbBxCMPParamList;
    forms::ListView &CkBxCMPParamMulti;

    // ---- The model ----
    // Effect number -> loaded effect (not owned); 60000 slots.
    std::vector<TSkillEffectItem *> SkillEffectTable;
    // Row of LstVwCMItems -> item of the open custom package (not owned); 4000 slots.
    std::vector<TCustomModifyItem *> CustomItemTable;

    // ---- Effect packages and list ----
    // The three effect packages of the program folder, in their order; the
    // list is emptied first and sorted after. A package that cannot be read
    // or is refused is reported and the next one loads; returns the paths of
    // those that did not load (empty when all loaded). `progress`, when
    // given, is told how far the load has come (0 ... 100) as it changes,
    // over the building of each package's items and the filling of their
    // rows, and again every few milliseconds while a package's file is read
    // (ReadPackageBytes, on a thread of its own unless the file is under
    // 1 MiB and the reader takes it at once; its parse runs on this thread,
    // where every later step takes its memory): each call lets the
    // window's messages run. A close that waits for the load
    // (PackageLoadStopped) stops it at the next of these: nothing more is
    // parsed, built or filled, and the list is not sorted.
    std::vector<std::string> LoadEffectPackages(const std::function<void(int percent)> &progress = {});
    int LstVwSkillEffectCompare(const forms::ListItem &a, const forms::ListItem &b) const;
    // Reloads the effect packages once the user agrees, through RunLoad:
    // the bar shows from its first step, over the gathering of the values
    // of the effects loaded (which wait for an effect that does not come
    // back), the letting go of those effects, the packages' load and the
    // values taken back; a close stops it at its next step.
    void SpBtnEffectRefreshClick();

    // ---- Writers ----
    void ApplySkillEffects();
    // Writes the package open on the page: each tick and value the page
    // shows into the item and parameter it was shown for (by caption and
    // name, wherever its file now lists them), a list's choice with the
    // option bytes its file holds now (a status list's, whose options are
    // the troop-status list's from the moment a package is read, as the
    // same row: its index means one status on the page, in the values file
    // and in every apply), and the codes, addresses and everything else its
    // file holds now. Where that cannot be done (an item or a parameter the
    // page shows gone or renamed, one added, of another type or length, a
    // list whose options differ in names, number or order from those shown,
    // or the file gone) nothing is written, and why is returned
    // (OpenedBeforeFileChanged then tells the user what to do); empty
    // otherwise. A value that does not fit its place as the file now gives
    // it leaves that parameter alone unwritten, told by the writer. The log
    // says when the values file could not be taken when the package was
    // opened; with `noted`, also whether the page's values are unsaved and
    // whether the file changed since the package was opened.
    std::string ApplyCustomPackage(bool noted = false);
    // What a package open on the page whose file's items no longer take the
    // page's values is, after its name.
    static constexpr const char *OpenedBeforeFileChanged = "在自定义页面上打开之后其文件有改动，请重新打开它";

    // ---- Custom-package page ----
    void LstVwCMPackageDblClick();
    void LstVwCMItemsChange(int row);
    void NCheckAllClick();
    void NCheckNoneClick();
    void NCheckReverseClick();
    void BtnCustomizeApplyClick();
    void BtnCustomizeSaveClick();
    // The path of the values file of the open package.
    std::string PackageValuesPath() const;
    // Writes the values file of the open package for its file as it is now:
    // each tick and value the page shows in the line and place of the item
    // and parameter it was shown for (by caption and name, as
    // ApplyCustomPackage pairs them), a list's choice as the option it was
    // shown as (a status list's as its index, the row of the troop-status
    // list it names, which the next reading of the package takes as the
    // same status). Where that cannot be done (as ApplyCustomPackage, or a
    // value that would not fit its parameter as the file now gives it, or a file
    // that cannot be read as a package) nothing is written and the box says
    // why; the page keeps its values. A package file that is away (moved,
    // renamed) has its values saved as the page shows them, for the file
    // once it is back. False (after a message) when nothing was written;
    // nothing without an open package.
    bool SavePackageValues();

    // ---- Package list and load priorities ----
    void ListCustomPackages();
    void SpBtnCMPRefreshClick();
    int LstVwCMPackageCompare(const forms::ListItem &a, const forms::ListItem &b) const;
    void SpBtnCMPAutoClick();
    void SpBtnCMPManualClick();
    void SpBtnCMPUpGradeClick();
    void SpBtnCMPDownGradeClick();
    void ApplyAutoPackages();
    // The caption of the package the last ApplyAutoPackages wrote, as the
    // list shows it (once a write failed, the package it failed in); empty
    // when it wrote none.
    const std::string &AutoPackageWriting() const { return autoPackageWriting_; }
    // The packages applied automatically as (number, name), in ascending
    // number order (the settings file's CMPAutoOrder).
    std::vector<std::pair<int, std::string>> AutoOrder();
    // Sets the numbers from a settings file's CMPAutoOrder: every number is
    // emptied, the entries are taken in ascending number order and the
    // packages found get 1, 2, ... without gaps; the list is sorted. A name
    // is a package's file name without its extension, letter case included;
    // a name no package has waits for its package (AutoOrderWaiting).
    void SetAutoOrder(std::vector<std::pair<int, std::string>> entries);
    // The automatic packages as the settings file saves them: AutoOrder with
    // the names that wait for their package at their places, numbered on.
    std::vector<std::pair<int, std::string>> AutoOrderToSave();
    // The names of the last CMPAutoOrder read that no listed package had,
    // and of the automatic packages a refresh of the list did not find, each
    // with the number of packages found before it: the settings save writes
    // them back (AutoOrderToSave) until a load replaces them.
    std::vector<std::pair<std::size_t, std::string>> AutoOrderWaiting;
    // Those of them whose package has no number now, for the load to tell.
    std::vector<std::string> AutoPackagesWaiting() const;

    // ---- In-place parameter editors ----
    void LstVwSkillEffectDblClick(const ListHit &hit);
    void EdSkillEffectParamSingleExit();
    void EdSkillEffectParamSingleKeyPress(char32_t &key);
    void CbBxSkillEffectParamListExit();
    void CkBxSkillEffectParamMultiExit();
    void LstVwCMItemsDblClick(const ListHit &hit);
    void EdCMPParamSingleExit();
    void EdCMPParamSingleKeyPress(char32_t &key);
    void CbBxCMPParamListExit();
    void CkBxCMPParamMultiExit();
    // The options of a status list with the prelist `preList` from the
    // troop-status list as it is now (StatusOptions); any other prelist
    // leaves them as they are.
    void FillStatusValueList(const std::string &preList, std::vector<std::string> &names,
                             std::vector<std::string> &values);
    // Brings the names of every status list of both lists (IsStatusPreList)
    // and the cells that show them up to the troop-status list as it is now
    // (a row renamed, ticked or unticked), and those of an open list editor;
    // a choice stays the same row. The window calls it before every redraw,
    // and the reads that put a package into the pages (the effect load, the
    // open of a custom package) call it first, so that every status list
    // the pages hold has the names of the same rows. A package read only to
    // be written or saved (the automatic and launch applies, the custom
    // page's apply and save: readPackage) takes the troop-status list as it
    // is at that read, and what it takes from the page is a row, whatever
    // its name.
    void FollowStatusRows();
    // Takes the text of an open editor of either list as leaving it does:
    // every command that reads the pages' values calls it first, and does not
    // run when it returns false (a value refused, told as the editor tells
    // it, followed in the same box by `refusedThen`, what the command says
    // of itself then; the editor stays open). `told`, when given, takes the
    // text of that box.
    bool TakeOpenEditors(const std::string &refusedThen = {}, std::string *told = nullptr);
    // Closes a list's open editor without taking its text: whatever replaces
    // the values under it (a load, an import, another package) calls it first.
    void closeEditors(TParamEditors &editors);

    // The skill-effect values of the settings file last read that did not
    // fit their parameters and were not taken, each naming its effect and
    // parameter, for the load to tell.
    std::vector<std::string> EffectValuesNotTaken;
    // The skill-effect values of the settings file last read whose effect
    // is not loaded (its package did not load), and those of the effects a
    // reload did not load again, by effect number, each attribute as the
    // file holds it: the settings save writes them back for every effect
    // that has no row, until a load replaces them or a reload brings the
    // effect back (TakeWaitingEffectValues).
    std::map<int, std::vector<std::pair<std::string, std::string>>> EffectValuesWaiting;
    // Takes the waiting values of the effects that have a row now, as a load
    // takes them, and lets them wait no more: `took` names those effects,
    // `notTaken` the values that did not fit their parameters. `progress`,
    // when given, is told how far it has come (0 ... 100) as it changes.
    void TakeWaitingEffectValues(std::vector<std::string> &took, std::vector<std::string> &notTaken,
                                 const std::function<void(int percent)> &progress = {});
    // The numbers of those effects that have no row, for the load to tell.
    std::vector<int> EffectsWaiting() const;
    // What a load, a reload of the effects or a refresh of the package list
    // tells of the effects whose values wait (EffectsWaiting) and of the
    // automatic packages whose numbers wait (AutoPackagesWaiting); empty when
    // none waits.
    std::string EffectsWaitingText() const;
    std::string AutoPackagesWaitingText() const;
    // The first of a message's names joined by "；", "……" after them when
    // there are more.
    static std::string FirstNamed(const std::vector<std::string> &texts);
    // Set while a settings load shows how far it has come: the skill-effect
    // element calls it between the effect rows it reads and between the rows
    // whose values it takes, with 0 ... 100 over the two passes.
    std::function<void(int percent)> SettingsLoadProgress;

    // ---- Effect configuration files and navigation ----
    void SpBtnEffectExportClick();
    void SpBtnEffectImportClick();
    // Lines of the effect configuration file of the present values.
    std::vector<std::string> EffectConfigLines() const;
    // Applies the lines of the effect configuration file `file`, each line
    // whole or not at all: a line with an error, or with a value that does
    // not fit its parameter, changes nothing and shows "效果配置格式错误！"
    // with the file, the line and the parameter, once.
    void ImportEffectConfigLines(const std::vector<std::string> &lines, const std::string &file);
    void LstVwSkillEffectSelectItem(int row, bool selected);
    void EdItemNumberKeyPress(char32_t &key);
    void SpBtnItemUpClick(forms::SpeedButton &button);
    void SpBtnItemDownClick(forms::SpeedButton &button);

    // The loaded effect of an effect-list caption; null for a caption that is
    // no number of the table or whose slot is empty.
    TSkillEffectItem *EffectOfCaption(const std::string &caption) const;

    // The first row whose whole caption equals text, letter case included;
    // -1 when none.
    static int FindCaption(const forms::ListView &list, const std::string &text);

    // The tab sheets of the two pages, in tab order.
    std::vector<forms::TabSheet *> sheets() { return {&TSEffect, &TSVCP}; }
    // The steps of the apply that the pages fill.
    static std::vector<rules::ApplyEntry<TPackagePages>> applyEntries()
    {
        return {{"ApplySkillEffects", &TPackagePages::ApplySkillEffects},
                {"ApplyAutoPackages", &TPackagePages::ApplyAutoPackages, 1}};
    }

    // Saves an apply log as "\log\<prefix><mmddhhnnsszzz>.log" when the log
    // switch is down; a log that cannot be written is reported, and the
    // apply goes on.
    void saveLog(const class ApplyLog &log, const std::string &prefix);
    // Ends a writer call's log: with `success`, or what ended the writing,
    // and saves it. In an apply that gathers its writes, once it wrote them
    // (SaveGatheredLogs).
    void finishLog(const ApplyLog &log, const std::string &prefix, const std::string &success);
    // The logs of an apply that gathered its writes, once it wrote them (or
    // wrote none): each line says what became of its write, and a log ends
    // with its own success line when all of its writes went in, else with
    // `ended` (what ended the apply, or cut it short before its places);
    // every log of an apply that wrote nothing (`wroteNothing`) ends with
    // `ended`.
    void SaveGatheredLogs(const std::string &ended, bool wroteNothing);
    // The last line of a writer call's log that left a parameter unwritten
    // because its value did not fit its place, once its other writes went in.
    static constexpr const char *PartUnwritten = "部分参数的值不合其位置，没有写入，其余修改已写入。";
    // What the user is told of the parameters a writer call left unwritten
    // (`notes`, each naming its effect or item and the parameter), for
    // `what` ("特技效果", "定制包“name”").
    static std::string UnwrittenText(const std::string &what, const std::vector<std::string> &notes);
    // The automatic packages an apply wrote, by the number their writes
    // carry (game::Origin::trail).
    const std::map<std::uint32_t, std::string> &AutoPackageOrigins() const { return autoPackageOrigins_; }

private:
    // A load of the effect packages under way (LoadEffectPackages).
    struct EffectLoad;
    // Loads one effect package into the table and the list, its status
    // lists with the options of the troop-status list (BuildStatusLists);
    // false (after its message) when the package model refuses it, or a
    // status list's value from the package is no option of those. A file
    // that cannot be read, deciphered or parsed throws. A close that stops
    // the load leaves the rest of the package out (EffectLoad::stopped).
    bool LoadEffectPackage(const std::string &path, EffectLoad &load);
    // Sets a parameter list's columns at once: its first `fixed` columns as
    // they are, then "参数1" ... "参数<params>", each 120 wide and
    // resizable between 100 and 300, whatever their number.
    static void SetParamColumns(forms::ListView &list, std::size_t fixed, std::size_t params);
    // `head`, then the first ten of `lines` each on a line of its own and
    // followed by `end`, and "……" on a last line when there are more.
    static std::string FirstLines(std::string head, const std::vector<std::string> &lines, const char *end = "");
    struct PendingLog {
        ApplyLog log;
        std::string prefix;
        std::string success;
    };
    std::vector<PendingLog> pendingLogs_;
    std::map<std::uint32_t, std::string> autoPackageOrigins_;
    std::string autoPackageWriting_;
    // The parameters the last custom-package writer call left unwritten.
    std::vector<std::string> cmpUnwritten_;
    PackageHost &host() const { return dynamic_cast<PackageHost &>(*form_); }
    // An automatic package as the settings file keeps it: its number, its
    // name and the file listed for it (empty for a name that waits).
    struct AutoEntry {
        int number = 0;
        std::string name;
        std::string file;
    };
    // AutoOrderToSave with the files of the listed packages.
    std::vector<AutoEntry> autoEntries();
    // The package of the file `path`, its status lists with the options of
    // the troop-status list as it is now (BuildStatusLists), with its values
    // file (`path` + "v") taken, whole or not at all; `valuesRefused` says
    // why that file was not taken (the package then holds its own values),
    // and `valuesUnreadable`,
    // when given, whether that was because it exists and cannot be read (no
    // values file at all is the package's own values). Null for a package whose
    // file cannot be read, deciphered or parsed, or that cannot be built, with
    // why in `packageRefused` ("读取自定义配置文件失败！…"). `fileBytes`, when
    // given, gets the bytes of the package's file the package was read from.
    std::unique_ptr<TCustomModifyPackage> readPackage(const std::string &path, std::string &packageRefused,
                                                      std::string &valuesRefused, bool *valuesUnreadable = nullptr,
                                                      std::string *fileBytes = nullptr) const;
    // Opens the package selected in the list (LstVwCMPackageDblClick without
    // its box); returns why its values file was not taken, if it was not. A
    // package whose file cannot be read, deciphered or parsed, or that cannot
    // be built ("读取自定义配置文件失败！…") is told in a box.
    std::string OpenSelectedPackage();
    // The file of the package open on the page as it is now, with the
    // page's ticks and values taken into it, each into the item and
    // parameter it was shown for (the one pairing of the page with its file
    // that every command writing the open package goes through); null, with
    // why in `why`, when the file cannot be read as a package or its items no
    // longer take the page's values, and with `fitting` also when a value
    // that fits on the page does not fit its parameter as the file now gives
    // it. `fileBytes`, when given, gets the bytes of the file it was read from.
    std::unique_ptr<TCustomModifyPackage> pageValuesInFileNow(std::string &why, bool fitting = false,
                                                              std::string *fileBytes = nullptr) const;
    // The package open on the page as ApplyCustomPackage writes it; null,
    // with why in `why`, when its file's items no longer take the page's
    // values. `notes`: what the log says of it (`noted` as ApplyCustomPackage).
    std::unique_ptr<TCustomModifyPackage> openPackageToWrite(std::string &why, std::vector<std::string> &notes,
                                                             bool noted) const;
    // The bytes of the package file the open package was read from, and its
    // ticks and values as opened or last saved.
    std::optional<std::string> openedPackageBytes_;
    PackageValueTexts savedValues_;
    // Why the open package's values file was not taken when it was opened
    // (the page then shows the package's own values), until the page's
    // values are saved; empty when it was, or there was none. Whether that
    // was because it could not be read.
    std::string openValuesRefused_;
    bool openValuesUnreadable_ = false;
    // Whether the page's ticks and values differ from those of the open
    // package as opened or last saved.
    bool pageValuesUnsaved() const;
    // Writes a package into the game, with its log (`path` its file, `notes`
    // lines before the writes).
    void writePackage(const TCustomModifyPackage &package, const std::string &path,
                      const std::vector<std::string> &notes);
    // Leaves the custom-package page with no package open.
    void closeOpenPackage();
    // The file of the package listed at `row`: the file it was listed from,
    // one name of the folder customize/ (a "\" in it stays part of the name).
    std::string listedPackagePath(int row) const;
    // The open package as the user's boxes name it: 定制包“<its list caption>”.
    std::string openPackageNamed() const;
    void connectPackagePages();
    void openEditor(TParamEditors &editors, TCustomModifyParam &param, const ListHit &hit, int e, int w,
                    bool effectPage);
    TCustomModifyParam *editedParam(const TParamEditors &editors, bool effectPage, int tag) const;
    // Rewrites the cell under an editor after its commit and hides the editor.
    void closeAfterCommit(TParamEditors &editors, forms::Control &editor, bool effectPage, int tag,
                          const TCustomModifyParam &param);
    // `refusedThen` follows a refusal's reason in its box. Both give the
    // text of the box a refusal showed (empty when none).
    std::string commitSingle(TParamEditors &editors, bool effectPage, const std::string &refusedThen = {});
    std::string refuseSingle(TParamEditors &editors, const TCustomModifyParam &param, const std::string &message,
                             const std::string &refusedThen);
    void singleKeyPress(TParamEditors &editors, bool effectPage, char32_t &key);
    void commitList(TParamEditors &editors, bool effectPage);
    void commitMulti(TParamEditors &editors, bool effectPage);
    void setItemChecked(int row, bool on);
    void selectAndScroll(int row);

    forms::Form *form_;
    // The troop-status list the status lists of the pages were last named
    // after (FollowStatusRows).
    std::vector<StatusRow> statusRows_;
    std::vector<std::unique_ptr<TSkillEffectPackage>> effectPackages_;
    std::unique_ptr<TCustomModifyPackage> openPackage_;
};

}  // namespace packages
