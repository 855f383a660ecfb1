// The three game files as sources of the browser window: files made by the
// tests through the records' writers, read, listed and saved back in place;
// short and foreign files refused with nothing written.
#include "editor/EditorUnit.h"
#include "editor/Portrait.h"
#include "forms/ScriptedUi.h"
#include "tests/editor/EditorTestKit.h"
#include "tests/gamedata/FakeGameFile.h"
#include "tests/support/FileFaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace editor;
using namespace gamedata;
using editortest::FakeHost;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes header(std::size_t size, std::uint8_t type)
{
    Bytes b(size, 0);
    b[4] = type;
    std::memcpy(b.data() + 8, "DRAX%MORAV", 11);
    return b;
}

// A scenario file: generals 0 曹操 and 849 末将, city 3 with 7000 troops, treasure 2 "宝刀".
Bytes scenarioImage(std::uint8_t type = 0x16)
{
    testsupport::FakeGameFile file;
    file.bytes = header(tables::kScenarioFileSize, type);
    for (int i = 0; i < tables::kScenarioGeneralCount; ++i)
        EXPECT_TRUE(TGeneralObject(i, false).WriteToScenario(file).ok());
    TGeneralObject cao = editortest::FixtureGeneral0();
    cao.LocatedAt = 13;
    EXPECT_TRUE(cao.WriteToScenario(file).ok());
    TGeneralObject last(849, false);
    last.Surname = "末";
    last.GivenName = "将";
    EXPECT_TRUE(last.WriteToScenario(file).ok());
    for (int i = 0; i < tables::kTreasures; ++i)
        EXPECT_TRUE(TTreasureObject(i, false).WriteToScenario(file).ok());
    TTreasureObject blade(2, false);
    blade.Name = "宝刀";
    EXPECT_TRUE(blade.WriteToScenario(file).ok());
    TCityObject city(3, false);
    city.Troops = 7000;
    EXPECT_TRUE(city.WriteToScenario(file).ok());
    return file.bytes;
}

// A creation file: general 850 新将, treasure 50 "新宝".
Bytes creationImage()
{
    testsupport::FakeGameFile file;
    file.bytes = header(tables::kMakeDataFileSize, 8);
    TGeneralObject g(850, false);
    g.Surname = "新";
    g.GivenName = "将";
    EXPECT_TRUE(g.WriteToMakeData(file).ok());
    TTreasureObject t(50, false);
    t.Name = "新宝";
    EXPECT_TRUE(t.WriteToMakeData(file).ok());
    return file.bytes;
}

Bytes editImage()
{
    testsupport::FakeGameFile file(tables::kEditPrsnFileSize, 0);
    for (int i = 0; i < tables::kEditPrsnGeneralCount; ++i) {
        TGeneralObject g(i, false);
        g.Loyalty = i % 200;
        EXPECT_TRUE(g.WriteToEditPrsn(file).ok());
    }
    return file.bytes;
}

class FileSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("varn-editor-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string put(const std::string &name, const Bytes &bytes)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static Bytes load(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Runs a read command with `path` chosen in the dialog.
    void choose(const std::string &path, void (TEditorForm::*command)())
    {
        ui.fileAnswers.push_back(path);
        (form.*command)();
    }
    // The offsets at which two images differ, as [first, last] (empty when equal).
    static std::pair<std::int64_t, std::int64_t> changedRange(const Bytes &a, const Bytes &b)
    {
        std::int64_t first = -1, last = -1;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) {
                if (first < 0)
                    first = static_cast<std::int64_t>(i);
                last = static_cast<std::int64_t>(i);
            }
        return {first, last};
    }

    fs::path dir;
    FakeHost host;
    forms::ScriptedUi ui;
    forms::ScopedUi scope{ui};
    TEditorForm form{&host};
};

TEST_F(FileSources, ScenarioFileReadsListsAndSavesInPlace)
{
    const Bytes image = scenarioImage();
    const std::string path = put("scen001.mrv", image);
    host.settings = {"game", "", "SCHN", "", "", "", "LOGC", "extra"};
    choose(path, &TEditorForm::SpBtnReadScenClick);

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filterIndex, 3);
    EXPECT_NE(ui.fileDialogs[0].filter.find("MORAV剧本文件(scen???.mrv)|scen???.mrv"), std::string::npos);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(form.CurrentSource(), "剧本");
    EXPECT_EQ(form.CurrentFile(), path);
    EXPECT_EQ(form.LstVwGeneral.count(), 2);
    EXPECT_EQ(form.LstVwGeneral.item(1).Caption, "849");
    EXPECT_EQ(form.LstVwCountry.count(), 47);
    EXPECT_EQ(form.LstVwGroup.count(), 47);
    EXPECT_EQ(form.LstVwCity.count(), 42);
    EXPECT_EQ(form.LstVwPass.count(), 10);
    EXPECT_EQ(form.LstVwPort.count(), 35);
    EXPECT_EQ(form.LstVwArmy.count(), 0);
    EXPECT_EQ(form.LstVwTreasure.count(), 100);
    EXPECT_EQ(form.LstVwGeneral.item(0).SubItems[0], "曹操");
    EXPECT_EQ(form.LstVwGeneral.item(0).SubItems[5], "许昌");  // names of buildings from the fixed list
    EXPECT_EQ(form.LstVwCity.item(3).SubItems[0], "南皮");
    EXPECT_EQ(form.LstVwCity.item(3).SubItems[5], "7000");
    EXPECT_EQ(form.LstVwPass.item(0).SubItems[0], "壶关");
    EXPECT_EQ(form.LstVwPort.item(0).SubItems[0], "安平港");
    EXPECT_EQ(form.LstVwTreasure.item(2).SubItems[0], "宝刀");
    EXPECT_FALSE(form.GeneralTable.at(850)->IsValid());
    EXPECT_EQ(host.settings[5], dir.string() + "/");
    EXPECT_EQ(host.settings[7], "extra");
    EXPECT_EQ(load(path), image);  // reading writes nothing

    // The next read starts in the remembered folder.
    ui.fileAnswers.push_back(std::nullopt);
    form.SpBtnReadScenClick();
    EXPECT_EQ(ui.fileDialogs.back().initialDir, dir.string() + "/");
    EXPECT_EQ(form.LstVwGeneral.count(), 2);  // a cancelled dialog changes nothing

    // A changed general is saved into its own record only.
    form.GeneralTable.at(849)->Loyalty = 99;
    form.GeneralTable.at(849)->Changed = true;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
    const Bytes saved = load(path);
    ASSERT_EQ(saved.size(), image.size());
    const auto [first, last] = changedRange(image, saved);
    const std::int64_t record = tables::kScenarioGenerals + tables::kScenarioGeneralSize * 849;
    EXPECT_GE(first, record);
    EXPECT_LT(last, record + tables::kScenarioGeneralSize);
    EXPECT_FALSE(form.GeneralTable.at(849)->Changed);
}

// A name typed in the dialog goes into the scenario file as the game's code
// holds it: in the Big5 edition GBK's euro sign (one byte 80 in GBK) is "?",
// and the dialog's OK says so.
TEST_F(FileSources, ANameWithACharacterTheGamesCodeLacksIsSaidAndSavedAsItGoesIn)
{
    const struct {
        bool big5;
        std::vector<std::string> told;  // as the dialog fills (no portraits here) and at its OK
        Bytes courtesy;                 // the five bytes of the record's 字
    } cases[] = {
        {true,
         {kPortraitMessage, "字“玄€”中的“€”在游戏所用的Big5编码中没有，游戏中写入“玄?”。"},
         {0xA5, 0xC8, '?', 0, 0}},
        {false, {kPortraitMessage}, {0xD0, 0xFE, 0x80, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.big5 ? "Big5" : "GBK");
        const std::string path = put("scen001.mrv", scenarioImage());
        host.big5 = c.big5;
        choose(path, &TEditorForm::SpBtnReadScenClick);
        ASSERT_EQ(form.LstVwGeneral.item(1).Caption, "849");
        form.LstVwGeneral.select(1);
        ui.messages.clear();
        ui.modalScripts.push_back([](forms::Form &f) {
            f.find<forms::Edit>("EdNickName")->setText("玄€");
            return forms::ModalResult::Ok;
        });
        form.LstVwGeneral.OnDblClick();
        EXPECT_EQ(ui.messages, c.told);
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages.back(), "保存成功！");
        const Bytes saved = load(path);
        const std::size_t record = tables::kScenarioGenerals + tables::kScenarioGeneralSize * 849;
        EXPECT_EQ(Bytes(saved.begin() + record + 10, saved.begin() + record + 15), c.courtesy);
    }
}

// A save writes the records into the file's bytes in memory and replaces the
// file in one step: while the records are written (the window's messages run
// in between) the file on disk is still the old one, and a save that cannot
// be written keeps the old file whole and every record to be saved. A second
// hard link of the file keeps the old bytes.
TEST_F(FileSources, ASaveReplacesTheFileInOneStep)
{
    const Bytes image = scenarioImage();
    const std::string path = put("scen001.mrv", image);
    fs::create_hard_link(path, dir / "scen001-link.mrv");
    choose(path, &TEditorForm::SpBtnReadScenClick);
    auto change = [&] {
        for (int i : {0, 849}) {
            form.GeneralTable.at(i)->Loyalty = 77;
            form.GeneralTable.at(i)->Changed = true;
        }
        form.TreasureTable.at(2)->Value = 5;
        form.TreasureTable.at(2)->Changed = true;
    };
    change();
    int pumps = 0;
    ui.onProcessMessages = [&] {
        ++pumps;
        EXPECT_EQ(load(path), image) << "the file changed before the save was whole";
    };
    form.SpBtnSaveClick();
    ui.onProcessMessages = nullptr;
    EXPECT_GE(pumps, 3);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
    const Bytes saved = load(path);
    testsupport::FakeGameFile check;
    check.bytes = saved;
    TGeneralObject last(849, false);
    ASSERT_TRUE(last.ReadFromScenario(check).ok());
    EXPECT_EQ(last.Loyalty, 77);
    TTreasureObject blade(2, false);
    ASSERT_TRUE(blade.ReadFromScenario(check).ok());
    EXPECT_EQ(blade.Value, 5);
    EXPECT_FALSE(testsupport::temporaryFileLeft(path));
    EXPECT_EQ(load((dir / "scen001-link.mrv").string()), image);

    change();
    form.GeneralTable.at(0)->Loyalty = 78;
    ui.messages.clear();
    {
        testsupport::FileSizeLimit full(4096);  // as a full disk
        form.SpBtnSaveClick();
    }
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"无法保存文件 " + path + "：文件过大\n修改没有保存！"}));
    EXPECT_EQ(load(path), saved);
    EXPECT_FALSE(testsupport::temporaryFileLeft(path));
    EXPECT_TRUE(form.GeneralTable.at(0)->Changed);
    EXPECT_TRUE(form.GeneralTable.at(849)->Changed);
    EXPECT_TRUE(form.TreasureTable.at(2)->Changed);
}

TEST_F(FileSources, ShortAndForeignFilesAreRefusedAndNothingIsWritten)
{
    // A good read first: its tables must survive the refused files.
    choose(put("scen001.mrv", scenarioImage()), &TEditorForm::SpBtnReadScenClick);
    ASSERT_EQ(form.CurrentSource(), "剧本");
    form.GeneralTable.at(0)->Loyalty = 42;  // unsaved, but not marked changed

    Bytes shortScenario = scenarioImage();
    shortScenario.resize(tables::kScenarioFileSize - 1);
    Bytes wrongSignature = scenarioImage();
    wrongSignature[18] = 'X';
    const Bytes creation = creationImage();
    Bytes shortEdit = editImage();
    shortEdit.resize(tables::kEditPrsnFileSize - 1);
    // A scenario file under the edit file's name and size (its tables reach beyond them).
    Bytes scenarioAsEdit = scenarioImage();
    struct Case {
        const char *name;
        Bytes bytes;
        void (TEditorForm::*command)();
        std::string message;
    } cases[] = {
        {"scen002.mrv", shortScenario, &TEditorForm::SpBtnReadScenClick, msg::ScenarioFailed},
        {"scen003.mrv", scenarioImage(0x17), &TEditorForm::SpBtnReadScenClick, msg::ScenarioFailed},
        {"scen004.mrv", wrongSignature, &TEditorForm::SpBtnReadScenClick, msg::ScenarioFailed},
        {"makedata.mrv", scenarioImage(0x02), &TEditorForm::SpBtnReadMakeClick, msg::CreationFailed},
        {"scen005.mrv", creation, &TEditorForm::SpBtnReadScenClick, msg::ScenarioFailed},
        {"EditPrsn.mrv", shortEdit, &TEditorForm::SpBtnReadGlobalClick, msg::EditFailed},
        {"EditPrsn.mrv.bak", editImage(), &TEditorForm::SpBtnReadGlobalClick, msg::EditFailed},
        {"EditPrsn.mrv", scenarioAsEdit, &TEditorForm::SpBtnReadGlobalClick,
         std::string(msg::EditFailed) + "\n文件 " + (dir / "EditPrsn.mrv").string() +
             " 带有MORAV剧本文件和创作文件的标记“DRAX%MORAV”，不是MORAV编辑文件。"},
        {"EditPrsn.mrv", creation, &TEditorForm::SpBtnReadGlobalClick,
         std::string(msg::EditFailed) + "\n文件 " + (dir / "EditPrsn.mrv").string() +
             " 带有MORAV剧本文件和创作文件的标记“DRAX%MORAV”，不是MORAV编辑文件。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put(c.name, c.bytes);
        ui.messages.clear();
        choose(path, c.command);
        EXPECT_EQ(ui.messages, (std::vector<std::string>{c.message}));
        EXPECT_EQ(load(path), c.bytes);
        EXPECT_EQ(form.CurrentSource(), "无");
        EXPECT_EQ(form.CurrentFile(), "");
        EXPECT_EQ(form.LstVwGeneral.count(), 0);
        EXPECT_EQ(form.StsBar.panelText(0), "共0个对象");
        EXPECT_EQ(form.GeneralTable.at(0)->Loyalty, 42);
    }
    // A file that is not there.
    ui.messages.clear();
    choose((dir / "scen999.mrv").string(), &TEditorForm::SpBtnReadScenClick);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{msg::ScenarioFailed}));
    EXPECT_EQ(host.settings.size(), 7u);
    EXPECT_EQ(host.settings[5], dir.string() + "/");  // only the good read was remembered
}

// The file changed into another, made read-only or removed after the read:
// the save writes nothing, keeps the edits and says why, the file system's
// reason where it gives one.
TEST_F(FileSources, AFileChangedAfterItsReadIsNotWritten)
{
    const Bytes image = scenarioImage();
    const std::string path = put("scen001.mrv", image);
    choose(path, &TEditorForm::SpBtnReadScenClick);
    form.TreasureTable.at(2)->Value = 5;
    form.TreasureTable.at(2)->Changed = true;

    const Bytes foreign = creationImage();  // meanwhile the file became something else
    put("scen001.mrv", foreign);
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{msg::ScenarioFailed}));
    EXPECT_EQ(load(path), foreign);
    EXPECT_TRUE(form.TreasureTable.at(2)->Changed);

    put("scen001.mrv", image);
    ::chmod(path.c_str(), 0444);
    {
        testsupport::FilePermissionsHold permissions;
        form.SpBtnSaveClick();
    }
    EXPECT_EQ(ui.messages.back(), std::string(msg::ScenarioFailed) + "\n" + path + "：没有读写权限");
    EXPECT_EQ(load(path), image);
    EXPECT_TRUE(form.TreasureTable.at(2)->Changed);

    fs::remove(path);
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), std::string(msg::ScenarioFailed) + "\n" + path + "：找不到文件");
    EXPECT_TRUE(form.TreasureTable.at(2)->Changed);
}

// Someone else (the game saving, another tool) changes the file between the
// read and the save: a changed record whose bytes in the file are no longer
// those the window read is not written and is named, and stays changed; every
// other changed record is written over the file's bytes as they are now, so
// what the other program wrote elsewhere stays.
TEST_F(FileSources, ASaveWritesNoRecordChangedInTheFileSinceItsRead)
{
    struct Kind {
        const char *name;
        Bytes (*image)();
        void (TEditorForm::*read)();
        std::int64_t (*record)(int general);  // the file offset of a general's record
        int loyalty, merit;                   // offsets in the record
        int edited, alsoEdited, untouched;    // general numbers
        const char *editedLabel;
    };
    const Kind kinds[] = {
        {"scen001.mrv", [] { return scenarioImage(); }, &TEditorForm::SpBtnReadScenClick,
         [](int i) { return tables::kScenarioGenerals + tables::kScenarioGeneralSize * i; }, 104, 105, 0, 849, 5,
         "武将0(曹操)"},
        {"makedata.mrv", creationImage, &TEditorForm::SpBtnReadMakeClick,
         [](int i) {
             return tables::kMakeDataGenerals + tables::kMakeDataGeneralSize * (i - tables::kMakeDataFirstGeneral);
         },
         104, 105, 850, 851, 852, "武将850(新将)"},
        {"EditPrsn.mrv", editImage, &TEditorForm::SpBtnReadGlobalClick,
         [](int i) { return tables::kEditPrsnGenerals + tables::kEditPrsnGeneralSize * i; }, 157, 158, 0, 2, 3,
         "武将0(阿会喃)"},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        const Bytes image = k.image();
        const std::string path = put(k.name, image);
        ui.messages.clear();
        choose(path, k.read);
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
        auto at = [&](int general, int offset) { return static_cast<std::size_t>(k.record(general) + offset); };
        auto edit = [&](int general, int loyalty) {
            form.GeneralTable.at(general)->Loyalty = loyalty;
            form.GeneralTable.at(general)->Changed = true;
        };
        // Another program writes `bytes` into the file in place, or puts a
        // new file with them in its place.
        auto changeOutside = [&](Bytes &bytes, int general, std::uint8_t merit) {
            bytes[at(general, k.merit)] = merit;
            put(k.name, bytes);
        };
        auto replaceOutside = [&](const Bytes &bytes) {
            const std::string other = put("other.mrv", bytes);
            fs::rename(other, path);
        };

        // Another record changed outside: the edited one is saved, their change kept.
        Bytes expected = image;
        edit(k.edited, 77);
        changeOutside(expected, k.untouched, 0x5A);
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
        expected[at(k.edited, k.loyalty)] = 77;
        EXPECT_EQ(load(path), expected);
        EXPECT_FALSE(form.GeneralTable.at(k.edited)->Changed);

        // Another field of an edited record changed outside: that record is
        // not written, is named and stays changed; the other one is saved.
        edit(k.edited, 78);
        edit(k.alsoEdited, 79);
        changeOutside(expected, k.edited, 0x6B);
        ui.messages.clear();
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages,
                  (std::vector<std::string>{std::string("以下对象的文件数据已在外部发生变动，未保存：") +
                                            k.editedLabel + "\n请重新读取文件后再进行修改！\n其余1个对象已保存。"}));
        expected[at(k.alsoEdited, k.loyalty)] = 79;
        EXPECT_EQ(load(path), expected);
        EXPECT_TRUE(form.GeneralTable.at(k.edited)->Changed);
        EXPECT_FALSE(form.GeneralTable.at(k.alsoEdited)->Changed);

        // The file replaced by another valid one whose edited record differs.
        Bytes other = image;
        other[at(k.edited, k.merit)] = 0x7C;
        replaceOutside(other);
        ui.messages.clear();
        form.SpBtnSaveClick();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(k.editedLabel), std::string::npos) << ui.messages[0];
        EXPECT_EQ(load(path), other);
        EXPECT_TRUE(form.GeneralTable.at(k.edited)->Changed);

        // Read again, and the file rewritten by someone else with the same
        // bytes: the record is saved.
        choose(path, k.read);
        edit(k.edited, 80);
        replaceOutside(other);
        ui.messages.clear();
        form.SpBtnSaveClick();
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
        other[at(k.edited, k.loyalty)] = 80;
        EXPECT_EQ(load(path), other);
        EXPECT_FALSE(form.GeneralTable.at(k.edited)->Changed);
        EXPECT_FALSE(testsupport::temporaryFileLeft(path));
    }
}

// A file may hold more than its tables: a read takes the tables alone, and a
// save keeps the bytes after them as the file holds them at the save (here
// changed by someone else since the read). A file beyond the limit, far
// beyond every kind's size, is refused unread with a message that says so,
// for a read and for a save; nothing is written. (The long files are sparse.)
TEST_F(FileSources, BytesAfterTheTablesStayAndAFileFarBeyondItsSizeIsRefused)
{
    const std::uint64_t limit = kGameFileSizeLimit;
    const std::string limitText = std::to_string(limit >> 20) + " MiB";
    Bytes image = scenarioImage();
    const std::size_t tables = image.size();
    for (std::size_t i = 0; i < 4096; ++i)
        image.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    const std::string path = put("scen001.mrv", image);
    choose(path, &TEditorForm::SpBtnReadScenClick);
    ASSERT_EQ(form.CurrentSource(), "剧本");
    image[tables + 100] = 0xEE;  // someone else writes after the tables
    put("scen001.mrv", image);
    form.TreasureTable.at(2)->Value = 5;
    form.TreasureTable.at(2)->Changed = true;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
    const Bytes saved = load(path);
    ASSERT_EQ(saved.size(), image.size());
    const auto [first, last] = changedRange(image, saved);
    EXPECT_GE(first, tables::kScenarioTreasures + tables::kScenarioTreasureSize * 2);
    EXPECT_LT(last, tables::kScenarioTreasures + tables::kScenarioTreasureSize * 3);

    // The file grown beyond the limit before the save: nothing is written.
    form.TreasureTable.at(2)->Value = 6;
    form.TreasureTable.at(2)->Changed = true;
    fs::resize_file(path, limit + 1);
    ui.messages.clear();
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"文件 " + path + " 超过 " + limitText +
                                                     "，远超MORAV剧本文件应有的大小，修改没有保存！"}));
    EXPECT_TRUE(form.TreasureTable.at(2)->Changed);
    EXPECT_EQ(fs::file_size(path), limit + 1);
    fs::resize_file(path, saved.size());
    EXPECT_EQ(load(path), saved);

    const struct {
        const char *name;
        Bytes bytes;
        void (TEditorForm::*command)();
        const char *word;  // the source's word, also in the message
    } kinds[] = {
        {"scen002.mrv", scenarioImage(), &TEditorForm::SpBtnReadScenClick, "剧本"},
        {"makedata.mrv", creationImage(), &TEditorForm::SpBtnReadMakeClick, "创作"},
        {"EditPrsn.mrv", editImage(), &TEditorForm::SpBtnReadGlobalClick, "编辑"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string file = put(k.name, k.bytes);
        fs::resize_file(file, limit);  // at the limit: read
        ui.messages.clear();
        choose(file, k.command);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(form.CurrentSource(), k.word);

        fs::resize_file(file, limit + 1);  // beyond it: refused
        choose(file, k.command);
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"文件 " + file + " 超过 " + limitText + "，远超MORAV" +
                                                         k.word + "文件应有的大小，不予读取！"}));
        EXPECT_EQ(form.CurrentSource(), "无");
        EXPECT_EQ(form.LstVwGeneral.count(), 0);
        EXPECT_EQ(fs::file_size(file), limit + 1);
        fs::remove(file);
    }
}

TEST_F(FileSources, CreationFileReadsItsGeneralsAndTreasures)
{
    const Bytes image = creationImage();
    const std::string path = put("makedata.mrv", image);
    choose(path, &TEditorForm::SpBtnReadMakeClick);
    EXPECT_EQ(ui.fileDialogs.back().filterIndex, 4);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form.CurrentSource(), "创作");
    EXPECT_EQ(form.LstVwGeneral.count(), 1);
    EXPECT_EQ(form.LstVwGeneral.item(0).SubItems[0], "新将");
    EXPECT_EQ(form.LstVwTreasure.count(), 49);
    EXPECT_EQ(form.LstVwTreasure.item(0).Caption, "50");
    EXPECT_EQ(form.LstVwTreasure.item(0).SubItems[0], "新宝");
    EXPECT_EQ(form.LstVwCity.count(), 0);
    EXPECT_EQ(host.settings[4], dir.string() + "/");

    form.TreasureTable.at(50)->Value = 321;
    form.TreasureTable.at(50)->Changed = true;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
    const Bytes saved = load(path);
    const auto [first, last] = [&] {
        std::int64_t f = -1, l = -1;
        for (std::size_t i = 0; i < image.size(); ++i)
            if (image[i] != saved[i]) {
                if (f < 0)
                    f = static_cast<std::int64_t>(i);
                l = static_cast<std::int64_t>(i);
            }
        return std::pair{f, l};
    }();
    const std::int64_t record = tables::kMakeDataTreasureBase + tables::kMakeDataTreasureSize * 50;
    EXPECT_GE(first, record);
    EXPECT_LT(last, record + tables::kMakeDataTreasureSize);
}

TEST_F(FileSources, CreationAndEditFilesAreRefusedWhileTheGameRuns)
{
    const std::string make = put("makedata.mrv", creationImage());
    const std::string edit = put("EditPrsn.mrv", editImage());
    host.running = true;
    choose(make, &TEditorForm::SpBtnReadMakeClick);
    choose(edit, &TEditorForm::SpBtnReadGlobalClick);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{msg::CreationWhileRunning, msg::EditWhileRunning}));
    EXPECT_EQ(form.CurrentSource(), "无");
    EXPECT_FALSE(form.GeneralTable.loaded());
    EXPECT_EQ(host.settings.size(), 0u);

    // Once the game has ended they are read.
    host.running = false;
    choose(make, &TEditorForm::SpBtnReadMakeClick);
    EXPECT_EQ(form.CurrentSource(), "创作");
}

TEST_F(FileSources, OnlyChangesTheCurrentSourceCouldSaveAreAskedAbout)
{
    const std::string make = put("makedata.mrv", creationImage());
    choose(make, &TEditorForm::SpBtnReadMakeClick);
    // General 5 is no record of the creation file: its change could not be saved there.
    form.GeneralTable.at(5)->Changed = true;
    choose(make, &TEditorForm::SpBtnReadMakeClick);
    EXPECT_TRUE(ui.confirmations.empty());
    form.GeneralTable.at(850)->Changed = true;
    ui.confirmAnswers = {false};
    choose(make, &TEditorForm::SpBtnReadMakeClick);
    EXPECT_EQ(ui.confirmations, (std::vector<std::string>{msg::DropChanges}));
    EXPECT_TRUE(form.GeneralTable.at(850)->Changed);
    EXPECT_EQ(form.LstVwTreasure.count(), 49);  // a declined read changes nothing
}

TEST_F(FileSources, EditFileListsEveryGeneralUnderItsNumber)
{
    const Bytes image = editImage();
    const std::string path = put("editprsn.MRV", image);  // any letter case
    choose(path, &TEditorForm::SpBtnReadGlobalClick);
    EXPECT_EQ(ui.fileDialogs.back().filterIndex, 5);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form.CurrentSource(), "编辑");
    ASSERT_EQ(form.LstVwGeneral.count(), 850);
    EXPECT_EQ(form.LstVwGeneral.item(0).SubItems[0], "阿会喃");
    EXPECT_EQ(form.LstVwGeneral.item(1).SubItems[0], "韦昭");
    EXPECT_EQ(form.LstVwGeneral.item(1).SubItems[1], "弘嗣\t");
    EXPECT_EQ(form.LstVwGeneral.item(2).Caption, "2");  // a general whose standard name is not known
    EXPECT_EQ(form.LstVwGeneral.item(2).SubItems[0], "");
    EXPECT_EQ(form.LstVwGeneral.item(2).SubItems[7], "2");
    EXPECT_EQ(host.settings[3], dir.string() + "/");

    form.GeneralTable.at(2)->Loyalty = 250;
    form.GeneralTable.at(2)->Changed = true;
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"保存成功！"}));
    const Bytes saved = load(path);
    for (std::size_t i = 0; i < image.size(); ++i)
        if (image[i] != saved[i]) {
            EXPECT_GE(i, 4u + 164u * 2);
            EXPECT_LT(i, 4u + 164u * 3);
        }
    EXPECT_NE(image, saved);
}

// Each read opens its dialog in the folder its settings line remembers, else
// in the nearest folder above it that exists, never with a name typed.
TEST_F(FileSources, EachReadOpensInTheNearestExistingFolderOfItsLine)
{
    fs::create_directories(dir / "saves");
    const struct {
        std::string remembered;
        std::string opensIn;
    } cases[] = {{(dir / "saves/").string(), (dir / "saves/").string()},
                 {(dir / "removed/").string(), dir.string()},
                 {(dir / "removed").string(), dir.string()},
                 {(dir / "saves/gone/deeper/").string(), (dir / "saves").string()},
                 {"", ""}};
    const struct {
        int line;
        void (TEditorForm::*command)();
    } reads[] = {{5, &TEditorForm::SpBtnReadScenClick},
                 {4, &TEditorForm::SpBtnReadMakeClick},
                 {3, &TEditorForm::SpBtnReadGlobalClick}};
    for (const auto &[remembered, opensIn] : cases)
        for (const auto &[line, command] : reads) {
            SCOPED_TRACE("line " + std::to_string(line) + ": " + remembered);
            host.settings.assign(7, "");
            host.settings[static_cast<std::size_t>(line)] = remembered;
            ui.fileAnswers.push_back(std::nullopt);
            (form.*command)();
            ASSERT_EQ(ui.fileDialogs.size(), 1u);
            EXPECT_EQ(ui.fileDialogs[0].initialDir, opensIn);
            EXPECT_EQ(ui.fileDialogs[0].fileName, "");
            ui.fileDialogs.clear();
        }
}

// A folder the settings text file cannot take does not undo the read: the
// box says why and where the next read of that kind opens, the folder
// remembered (the line as the file holds it after the update), else not in
// this one; nothing is told when the line holds the folder already.
TEST_F(FileSources, AFolderThatCannotBeRememberedIsToldAndDoesNotUndoTheRead)
{
    host.failSettingsSave = true;
    const std::string scenario = put("scen001.mrv", scenarioImage());
    choose(scenario, &TEditorForm::SpBtnReadScenClick);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"文件已读取，但无法写入ZIZUZUZEV.ini（该文件只读），"
                                                    "下次读取剧本文件时不会从此文件夹开始。"});
    EXPECT_EQ(form.CurrentSource(), "剧本");
    EXPECT_EQ(form.LstVwGeneral.count(), 2);

    ui.messages.clear();
    host.settings.assign(7, "");
    host.settings[4] = "/games/before/";
    choose(put("makedata.mrv", creationImage()), &TEditorForm::SpBtnReadMakeClick);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"文件已读取，但无法写入ZIZUZUZEV.ini（该文件只读），"
                                                    "下次读取创作文件时仍从之前记住的文件夹 /games/before/ 开始。"});
    EXPECT_EQ(form.CurrentSource(), "创作");
    EXPECT_EQ(host.settings[4], "/games/before/");

    // Nothing is lost when the line already holds the folder: nothing is told.
    ui.messages.clear();
    host.settings[4] = dir.string() + "/";
    choose((dir / "makedata.mrv").string(), &TEditorForm::SpBtnReadMakeClick);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});

    // Another instance remembered a folder of its own while the dialog was
    // open: the box names the folder the line holds now, and tells nothing
    // where that is the folder read.
    for (const std::string &other : {std::string("/games/other/"), dir.string() + "/"}) {
        ui.messages.clear();
        host.settings[4] = "/games/before/";
        host.beforeUpdate = [&] { host.settings[4] = other; };
        choose((dir / "makedata.mrv").string(), &TEditorForm::SpBtnReadMakeClick);
        EXPECT_EQ(ui.messages, other == "/games/other/"
                                   ? std::vector<std::string>{"文件已读取，但无法写入ZIZUZUZEV.ini（该文件只读），"
                                                              "下次读取创作文件时仍从之前记住的文件夹 /games/other/ 开始。"}
                                   : std::vector<std::string>{});
    }
    host.beforeUpdate = {};

    // A read that fails tells nothing of the folder.
    ui.messages.clear();
    choose((dir / "missing.mrv").string(), &TEditorForm::SpBtnReadScenClick);
    EXPECT_EQ(ui.messages, std::vector<std::string>{msg::ScenarioFailed});
}

}  // namespace
