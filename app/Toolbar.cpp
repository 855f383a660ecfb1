// The small commands of the tool bar and the level-name dialog.
#include "app/MainUnit.h"
#include "forms/TextLines.h"
#include "packages/CryptUnit.h"

#include "app/SettingsTextFile.h"
#include "app/SmallDialogs.h"
#include "common/GameText.h"
#include "forms/Ui.h"
#include "platform/Paths.h"
#include "rules/general/GeneralPage.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace app {

void TMainForm::rememberSwitch(int line, const std::string &text)
{
    // The button keeps its new state even when the file cannot be saved.
    std::string why;
    if (!updateSettingsText(AppPath, line, text, &why))
        throw std::runtime_error("无法保存文件 " + forms::ShownPath(platform::appFile(AppPath, SettingsTextFileName)) +
                                 "：" + why);
}

void TMainForm::SpBtnSChnClick() { rememberSwitch(LineEdition, "SCHN"); }
void TMainForm::SpBtnTChnClick() { rememberSwitch(LineEdition, "TCHN"); }
void TMainForm::SpBtnLogClick() { rememberSwitch(LineLog, SpBtnLog.down() ? "LOGO" : "LOGC"); }

void TMainForm::SpBtnEditorClick()
{
    if (EditorForm)
        forms::ui().show(*EditorForm);
}

void TMainForm::SpBtnCypherClick()
{
    if (CryptForm)
        CryptForm->Show();
}

void TMainForm::SpBtnFAQClick()
{
    // The document is looked for in the program's folder (none ships with
    // the program); a missing one or one that no viewer opens is said,
    // naming the file.
    const std::string path = platform::appFile(AppPath, "\\VARN2.0 FAQ.pdf");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        forms::ui().showMessage("找不到常见问题文档 " + forms::ShownPath(path) + "！");
    else if (!forms::ui().openDocument(path))
        forms::ui().showMessage("无法打开常见问题文档 " + forms::ShownPath(path) + "！");
}

void TMainForm::SpBtnAboutClick()
{
    if (AboutForm)
        forms::ui().showModal(*AboutForm);
}

void TMainForm::BtnDefineLevelNameClick()
{
    if (!LevelForm)
        return;
    forms::ComboBox *lists[] = {&CbBxLvLimit, &CbBxLvTrainLimitB, &CbBxLvTrainLimitA, &CbBxAtkHitsPlusLv};
    if (forms::ui().showModal(*LevelForm) != forms::ModalResult::Ok) {
        for (int i = 0; i < 16; ++i)
            LevelForm->LevelEdits[static_cast<std::size_t>(i)]->setText(
                i < static_cast<int>(CbBxLvLimit.items().size()) ? CbBxLvLimit.items()[static_cast<std::size_t>(i)]
                                                                 : std::string());
        return;
    }
    // OK says which names the game gets other than typed (in the edition
    // chosen now); the names are kept as typed.
    std::vector<std::string> names;
    for (const forms::Edit *edit : LevelForm->LevelEdits)
        names.push_back(edit->text());
    if (const std::string told = common::GameTextsTold(rules::general::LevelNameFields(names), SpBtnSChn.down(),
                                                       rules::general::kLevelNameBytes);
        !told.empty())
        forms::ui().showMessage(told);
    int remembered[4];
    for (int k = 0; k < 4; ++k) {
        remembered[k] = lists[k]->itemIndex();
        lists[k]->clearItems();
    }
    for (int i = 0; i < 16; ++i) {
        const std::string &name = LevelForm->LevelEdits[static_cast<std::size_t>(i)]->text();
        for (forms::ComboBox *list : lists)
            list->addItem(name);
        if (i >= 1)
            VLELvExp.setKey(i, name);
    }
    for (int k = 0; k < 4; ++k)
        lists[k]->setItemIndex(remembered[k]);
}

}  // namespace app
