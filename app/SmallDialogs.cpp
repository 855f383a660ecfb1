/*
 * Builds three small forms in their constructors: an About box, a grid of sixteen name edits and
 * an animated waiting image. The controls are members constructed with the form as parent, except
 * the level rows, which are made in a loop and owned by the form's vectors. The About box decides
 * once, at construction, whether its source folder becomes a link, and the click handler relies on
 * that stored result.
 */
#include "app/SmallDialogs.h"

#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "rules/general/GeneralPageControls.h"

#include <cstdio>
#include <filesystem>

namespace app {

const char *const TAboutForm::BuiltFromFolder = VARN_SOURCE_FOLDER;

namespace {

// What the About box shows for an address it does not have.
constexpr const char *NoAddress = "暂无";

}  // namespace

TAboutForm::TAboutForm(const std::string &sourceFolder)
    : forms::Form("AboutForm", "关于"),
      ImgLogo(this, "ImgLogo", "about-logo.png"),
      LblVersionTitle(this, "LblVersionTitle", "修改器版本"),
      LblVersion(this, "LblVersion", "Morav VARN 2.04e (Build 20220504)"),
      LblGameTitle(this, "LblGameTitle", "适用游戏版本"),
      LblGame(this, "LblGame", "Morav PK1.1"),
      LblSourceTitle(this, "LblSourceTitle", "代码开源地址"),
      Label8(this, "Label8", NoAddress),
      LblCommunityTitle(this, "LblCommunityTitle", "交流社区"),
      Label14(this, "Label14", NoAddress),
      LblMakersTitle(this, "LblMakersTitle", "软件制作"),
      LblMakers(this, "LblMakers", "Morav VARN 开发组"),
      LblCoDevTitle(this, "LblCoDevTitle", "共同研发"),
      LblCoDev(this, "LblCoDev", "Morav VARN 贡献者"),
      LblThanksTitle(this, "LblThanksTitle", "特别鸣谢"),
      LblThanks(this, "LblThanks", "所有测试与反馈的玩家"),
      ImgCode(this, "ImgCode", "about-code.png"),
      BtnOK(this, "BtnOK", "关闭")
{
    clientWidth = 420;
    clientHeight = 360;
    std::error_code failed;
    // The error_code overload makes a failed probe count as no README instead of throwing out of
    // the constructor. Without the file, Label8 keeps its placeholder text and gets no handler,
    // and sourceFolder_ stays empty.
    if (!sourceFolder.empty() &&
        std::filesystem::is_regular_file(std::filesystem::path(sourceFolder) / "README.md", failed)) {
        sourceFolder_ = sourceFolder;
        Label8.setCaption(forms::ShownPath(sourceFolder));
        Label8.OnClick = [this] { Label8Click(); };
    }
}

// A folder that no program opens is said, as the FAQ button says it.
void TAboutForm::Label8Click()
{
    // Label8Click is public and may be called without the link, so an empty folder does nothing.
    if (!sourceFolder_.empty() && !forms::ui().openDocument(sourceFolder_))
        forms::ui().showMessage("无法打开源代码文件夹 " + forms::ShownPath(sourceFolder_) + "！");
}

TLevelForm::TLevelForm()
    : forms::Form("LevelForm", "自定义适性名称"), BtnOk(this, "BtnOk", "确定"), BtnCancel(this, "BtnCancel", "取消")
{
    clientWidth = 360;
    clientHeight = 320;
    auto names = rules::defaultLevelNames();
    for (int level = 0; level < 16; ++level) {
        // Levels count from zero and are padded to two digits: 0 gives "第 00 级:", 15 gives "第 15
        // 级:".
        char label[32];
        std::snprintf(label, sizeof label, "第 %02d 级:", level);
        labels_.push_back(std::make_unique<forms::Label>(this, "LblLv" + std::to_string(level), label));
        auto edit =
            std::make_unique<forms::Edit>(this, "EdLv" + std::to_string(level), names[static_cast<std::size_t>(level)]);
        edit->setMaxLength(2);
        // The raw pointer is taken before the move empties `edit`. Moving the unique_ptr, or
        // growing edits_, leaves the Edit itself in place, so the pointer stays valid as long as
        // edits_ keeps that element.
        LevelEdits[static_cast<std::size_t>(level)] = edit.get();
        edits_.push_back(std::move(edit));
    }
}

TWaitingForm::TWaitingForm()
    : forms::Form("WaitingForm"), ImgWaiting(this, "ImgWaiting", "waiting.gif"), BtnStop(this, "BtnStop", "停止等待"),
      LblWaitLimit(this, "LblWaitLimit")
{
    clientWidth = 160;
    clientHeight = 160;
    BtnStop.setVisible(false);
    LblWaitLimit.setVisible(false);
}

void TWaitingForm::FormShow()
{
    ImgWaiting.setAnimate(true);
    ImgWaiting.setAnimationSpeed(100);
}

}  // namespace app
