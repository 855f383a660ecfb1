#include "app/MainUnit.h"

#include "app/SettingsTextFile.h"
#include "app/SmallDialogs.h"
#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>

namespace app {

TToolbarControls::TToolbarControls(forms::Form *f)
    : PnlToolBar(f, "PnlToolBar"),
      SpBtnGame(f, "SpBtnGame"),
      SpBtnLoad(f, "SpBtnLoad"),
      SpBtnSave(f, "SpBtnSave"),
      SpBtnDefault(f, "SpBtnDefault"),
      SpBtnSChn(f, "SpBtnSChn", 1, false, true, "PnlToolBar"),
      SpBtnTChn(f, "SpBtnTChn", 1, false, false, "PnlToolBar"),
      SpBtnEditor(f, "SpBtnEditor"),
      SpBtnCypher(f, "SpBtnCypher"),
      SpBtnLog(f, "SpBtnLog", 2, true, false, "PnlToolBar"),
      SpBtnFAQ(f, "SpBtnFAQ"),
      SpBtnAbout(f, "SpBtnAbout"),
      PnlStatus(f, "PnlStatus", "", ColorCream),
      ProgBar(f, "ProgBar", 0, 100),
      BtnApply(f, "BtnApply", "应用修改"),
      TimerScan(f, "TimerScan", 3000, true),
      PCMain(f, "PCMain"),
      PnlStart(f, "PnlStart"),
      ImgStart(f, "ImgStart", "start.png"),
      ImgFlashWording(f, "ImgFlashWording", "flash-wording.gif")
{
    SpBtnGame.setHint("打开游戏并自动加载修改");
    SpBtnLoad.setHint("载入配置");
    SpBtnSave.setHint("保存配置");
    SpBtnDefault.setHint("默认配置");
    SpBtnSChn.setHint("简体中文");
    SpBtnTChn.setHint("繁体中文");
    SpBtnEditor.setHint("数据编辑工具");
    SpBtnCypher.setHint("加密解密工具");
    SpBtnLog.setHint("日志开关");
    SpBtnFAQ.setHint("常见问题");
    SpBtnAbout.setHint("关于...");
    ProgBar.setVisible(false);
    PnlStart.setVisible(false);
    PnlStart.setSize(0, 0);
}

TMainForm::TMainForm()
    : forms::Form("MainForm", AppTitle),
      TToolbarControls(this),
      TPages(this),
      writer_([this] { return GameConfirmed ? hGameProcess.get() : nullptr; })
{
    clientWidth = 850;
    clientHeight = 600;

    for (forms::TabSheet *sheet : pageSheets())
        PCMain.addPage(sheet);
    MarkRulesWithoutEffect();

    TimerScan.OnTimer = [this] { BtnAttachedClick(); };
    BtnApply.OnClick = [this] { BtnApplyClick(); };
    SpBtnSChn.OnClick = [this] { SpBtnSChnClick(); };
    SpBtnTChn.OnClick = [this] { SpBtnTChnClick(); };
    SpBtnLog.OnClick = [this] { SpBtnLogClick(); };
    SpBtnEditor.OnClick = [this] { SpBtnEditorClick(); };
    SpBtnCypher.OnClick = [this] { SpBtnCypherClick(); };
    SpBtnFAQ.OnClick = [this] { SpBtnFAQClick(); };
    SpBtnAbout.OnClick = [this] { SpBtnAboutClick(); };
    BtnDefineLevelName.OnClick = [this] { BtnDefineLevelNameClick(); };
    ImgStart.OnClick = [this] { ImgStartClick(); };
    ImgFlashWording.OnClick = [this] { ImgStartClick(); };

    // A failed transfer asks whether the game it was meant for is gone.
    writer_.setGoneCheck([this] { return !GameAnswers(); });
    // What a block leads into: the program's blocks, built or from files.
    writer_.setBlockPlaces([this](platform::GameAddress begin, platform::GameAddress end) {
        return patches::BlockPlacesIn(begin, end, SuppliedBlocks);
    });
    writer_.setBlockCalls([](const blocks::Block &block) { return patches::FileBlockCalls(block); });
    writer_.setFreeMemory(patches::FreeMemoryBegin, patches::FreeMemoryEnd);
    writer_.setDataMemory(patches::DataMemoryBegin, patches::DataMemoryEnd);
    ApplyOrder = DefaultApplySteps();
    fillDefaults();
    // Last: the settings elements take the controls' state as their defaults.
    ConnectSettings();
}

TMainForm::~TMainForm() = default;

void TMainForm::fillDefaults()
{
    // The army-versus-army factors, cell (column c, row r).
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            GridArmyVsArmy.setCell(c, r, rules::kArmyVsArmyDefaults[r][c]);

    CkLstMoraleDecArea.setChecked(4, true);

    // One row of the skill list per default line.
    for (const std::string &line : LstBxInitSkill.items())
        LstVwSkill.add() = packages::ReadSkillLine(line);
}

void TMainForm::FormShow()
{
    ShowStartPanel();
    LoadAtStart();
}

void TMainForm::ShowStartPanel()
{
    PnlStart.setSize(clientWidth, clientHeight);
    PnlStart.setVisible(true);
    ImgFlashWording.setAnimate(true);
    ImgFlashWording.setAnimationSpeed(100);
}

void TMainForm::LoadAtStart()
{
    AppPath = platform::currentDirectory();

    // The start's loads share the bar: the effect packages its first half,
    // the last settings file the second.
    struct Part {
        std::pair<int, int> &part;
        Part(std::pair<int, int> &p, int from, int to) : part(p) { part = {from, to}; }
        ~Part() { part = {0, 100}; }
    };
    // Each effect package on its own: a missing or broken one is reported and
    // the others, the package list and the settings still load. Packages of
    // tens of megabytes take seconds: the load shows how far it has come, as
    // a settings load does, and a close meanwhile ends the start there.
    {
        const Part half(progressPart_, 0, 50);
        RunShownLoad([this](const LoadProgress &progress) { LoadEffectPackages(progress); });
    }
    if (closeAfterCommand_) {
        closeIfAsked();
        return;
    }
    ListCustomPackages();
    // The rules whose block files are in the folder show as live from the
    // start; files it refuses are named by the first apply.
    SuppliedBlocks.load(platform::appFile(AppPath, "\\blocks"));
    MarkRulesWithoutEffect();

    // Why the file is never rewritten is said once; every later update of
    // the file is refused (updateSettingsText).
    const SettingsTextAtStart text = readSettingsTextAtStart(AppPath);
    if (!text.notRewritten.empty())
        forms::ui().showMessage(text.notRewritten);
    const auto &lines = text.lines;
    if (!lines)
        return;
    try {
        const Part half(progressPart_, 50, 100);
        LoadSettingsFile((*lines)[LineLastSettings]);
    } catch (...) {
        // A last settings file that does not load is passed over silently; the
        // edition and log switches below still take effect.
    }
    // A close during the load closes the window now.
    closeIfAsked();
    if ((*lines)[LineEdition] == "TCHN")
        SpBtnTChn.setDown(true);
    if ((*lines)[LineLog] == "LOGO")
        SpBtnLog.setDown(true);
}

void TMainForm::ImgStartClick()
{
    PnlStart.setVisible(false);
    ImgFlashWording.setAnimate(false);
}

std::vector<packages::StatusRow> TMainForm::PackageStatusRows() const
{
    std::vector<packages::StatusRow> rows;
    // The troop-status list of the status page, once the window has it;
    // until then its form rows, of which the first two are always in use.
    if (const auto *list = find<forms::ListView>("LstVwStatus")) {
        for (const forms::ListItem &row : list->items())
            rows.push_back({row.Caption, row.Checked});
        return rows;
    }
    static const char *const names[] = {"混乱", "伪报", "禁锢", "沉默", "激怒", "破甲", "中毒"};
    for (int k = 0; k < 7; ++k)
        rows.push_back({names[k], k < 2});
    return rows;
}

}  // namespace app
