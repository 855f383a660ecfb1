/*
 * Runs a small window that turns one picked file into an enciphered or deciphered copy beside it.
 * Picking a source settles the direction, and that choice lives only in the execute button's
 * caption, which the execute step reads back. The result field is the other piece of shared state:
 * it names a file only after a successful write, and saving elsewhere works from that file. A
 * reset returns the fields, icons and button to the state before a pick and reloads the password
 * from the process-wide setting.
 */
#include "packages/CryptUnit.h"

#include "common/CipherSettings.h"
#include "common/Commonfunction.h"
#include "common/PackageCipher.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace packages {

namespace {

// Holds the one password string behind both the getter and the setter. As a function-local static
// it is built on first use, so the order in which other statics are initialised does not matter.
std::string &passwordSetting()
{
    static std::string password = kDefaultCryptPassword;
    return password;
}

constexpr const char *PackageFilter = "VARN自定义包文件(*.vcp)|*.vcp|XML文件(*.xml)|*.xml|所有文件(*.*)|*.*";
constexpr const char *SourcePrompt = "双击选择原始文件";

// The tool never writes over its source: a result whose name is the
// source's file (a link to it, a second hard link of it) is refused with a
// message naming it. True when `destination` may be written.
bool NotTheSource(const std::string &destination, const std::string &source)
{
    if (!platform::sameFile(destination, source))
        return true;
    forms::ui().showError("无法写入文件 " + forms::ShownPath(destination) + "：它就是原始文件 " +
                          forms::ShownPath(source));
    return false;
}

}  // namespace

const std::string &CryptPasswordSetting() { return passwordSetting(); }
// An open form keeps the password it already shows; the new one reaches the field at the next
// reset.
void SetCryptPasswordSetting(std::string password) { passwordSetting() = std::move(password); }

TCryptForm::TCryptForm()
    : forms::Form("CryptForm", "自定义包加解密工具"),
      LblSrcFile(this, "LblSrcFile", "原始文件:"),
      LblPassword(this, "LblPassword", "密码:"),
      LblDstFile(this, "LblDstFile", "目标文件:"),
      EdSrcFile(this, "EdSrcFile", SourcePrompt),
      ImgSrcEn(this, "ImgSrcEn", "crypt-enciphered.png"),
      ImgSrcDe(this, "ImgSrcDe", "crypt-plain.png"),
      ImgArrowSrc(this, "ImgArrowSrc", "crypt-arrow.png"),
      MskEdPassword(this, "MskEdPassword", "", "00000000;1;_"),
      SpBtnShowPassword(this, "SpBtnShowPassword", 1, true, false),
      ImgArrowDst(this, "ImgArrowDst", "crypt-arrow.png"),
      EdDstFile(this, "EdDstFile"),
      ImgDstEn(this, "ImgDstEn", "crypt-enciphered.png"),
      ImgDstDe(this, "ImgDstDe", "crypt-plain.png"),
      PnlButton(this, "PnlButton"),
      BtnNew(this, "BtnNew", "新任务"),
      BtnExecute(this, "BtnExecute", "执行"),
      BtnClose(this, "BtnClose", "关闭")
{
    clientWidth = 450;
    clientHeight = 260;
    EdSrcFile.setReadOnly(true);
    EdSrcFile.setHint("双击选择需要加/解密的文件");
    EdDstFile.setReadOnly(true);
    EdDstFile.setHint("双击另存加/解密完成的文件");
    MskEdPassword.setHint("请输入8位密码");
    MskEdPassword.setMaxLength(8);
    MskEdPassword.setPasswordChar(U'*');
    MskEdPassword.OnKeyPress = [](char32_t &key) {
        // Codes below 32 pass so that control keys such as Backspace keep working; other
        // non-digits are swallowed by zeroing the key.
        if (key >= 32 && (key < U'0' || key > U'9'))
            key = 0;
    };
    SpBtnShowPassword.setHint("查看/隐藏密码");
    BtnExecute.setEnabled(false);

    BtnNew.OnClick = [this] { BtnNewClick(); };
    SpBtnShowPassword.OnClick = [this] { SpBtnShowPasswordClick(); };
    BtnExecute.OnClick = [this] { BtnExecuteClick(); };
    BtnClose.OnClick = [this] { BtnCloseClick(); };
    // Ends with a reset so that the fields and icons have their starting state before the first
    // show.
    BtnNewClick();
}

void TCryptForm::Show()
{
    // A window already on screen is not reset, so its picked file and typed password survive
    // another call.
    if (!visible())
        FormShow();
    forms::ui().show(*this);
}

void TCryptForm::FormShow() { BtnNewClick(); }

void TCryptForm::BtnNewClick()
{
    // With no source picked the direction is unknown, so neither side shows an icon.
    for (forms::Image *image : {&ImgSrcDe, &ImgSrcEn, &ImgDstDe, &ImgDstEn})
        image->setVisible(false);
    BtnExecute.setCaption("执行");
    BtnExecute.setEnabled(false);
    EdSrcFile.setText(SourcePrompt);
    EdDstFile.setText("");
    // The password starts masked; the show button reveals it.
    MskEdPassword.setText(CryptPasswordSetting());
    // The button and the mask character are set together; otherwise the button could look pressed
    // over a masked field.
    SpBtnShowPassword.setDown(false);
    MskEdPassword.setPasswordChar(U'*');
}

void TCryptForm::SpBtnShowPasswordClick() { MskEdPassword.setPasswordChar(SpBtnShowPassword.down() ? 0 : U'*'); }

void TCryptForm::EdSrcFileDblClick()
{
    forms::FileDialogRequest request;
    request.title = "选择原始文件";
    request.filter = PackageFilter;
    request.filterIndex = 1;
    request.defaultExt = "vcp";
    std::optional<std::string> path = forms::ui().openFileDialog(request);
    // A cancelled dialog leaves the earlier pick, direction and result as they were.
    if (!path)
        return;
    const bool encrypted = common::IsEncryptedPackage(*path);
    // The icons pair crosswise: an enciphered source shows a plain result and a plain source an
    // enciphered one.
    ImgSrcEn.setVisible(encrypted);
    ImgDstDe.setVisible(encrypted);
    ImgSrcDe.setVisible(!encrypted);
    ImgDstEn.setVisible(!encrypted);
    BtnExecute.setCaption(encrypted ? "解密" : "加密");
    EdSrcFile.setText(*path);
    // Clears the previous source's result, which saving elsewhere would otherwise copy as if it
    // belonged to this pick.
    EdDstFile.setText("");
    BtnExecute.setEnabled(true);
}

void TCryptForm::BtnExecuteClick()
{
    // The password is eight decimal digits, as the field's mask has it. It is
    // not repeated in the message: it may be hidden on screen.
    const std::string &typed = MskEdPassword.text();
    // This check also guards the conversion below: std::stoul cannot throw on eight digits, and
    // the largest value, 99999999, fits in 32 bits. Leading zeros are accepted, so "00000042"
    // becomes 42.
    if (typed.size() != 8 || !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        forms::ui().showError("密码必须是8位数字！");
        return;
    }
    const std::string source = EdSrcFile.text();
    std::string bytes, why;
    if (!platform::readWholeFile(source, bytes, &why)) {
        forms::ui().showError("无法打开文件 " + forms::ShownPath(source) + "：" + why);
        return;
    }
    const auto password = static_cast<std::uint32_t>(std::stoul(typed));
    const std::uint32_t innerKey = common::InnerKeyFromPassword(password);
    // Compares with the caption set at the pick, so changing that text there means changing it
    // here too.
    const bool encipher = BtnExecute.caption() == "加密";
    // The suffix follows the whole name, extension included: "a.vcp" gives "a.vcp-en", and
    // deciphering that gives "a.vcp-en-de".
    const std::string destination = source + (encipher ? "-en" : "-de");
    if (!NotTheSource(destination, source)) {
        EdDstFile.setText("");
        return;
    }
    std::vector<std::uint8_t> out;
    // Points into `bytes` without copying, so `bytes` must stay unchanged until the cipher call
    // returns.
    auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    if (encipher) {
        common::EncryptPackageStream({data, bytes.size()}, out, common::PackageOuterKey(), innerKey);
    } else if (!common::DecryptPackageStream({data, bytes.size()}, out, common::PackageOuterKey(), true, innerKey)) {
        // Nothing was written: the result field names no file.
        EdDstFile.setText("");
        forms::ui().showMessage("密码错误，解密失败！");
        return;
    }
    // A result that could not be written is not named either. A link at the
    // result's name is replaced, never written through: the file it points
    // to is not the tool's.
    if (!platform::writeWholeFile(destination, std::string(out.begin(), out.end()), &why,
                                  platform::LinkAtName::Replaced)) {
        EdDstFile.setText("");
        forms::ui().showError("无法写入文件 " + forms::ShownPath(destination) + "：" + why);
        return;
    }
    // Set only once the file is written, since a non-empty field is what lets the result be saved
    // elsewhere.
    EdDstFile.setText(destination);
    forms::ui().showMessage(BtnExecute.caption() + "成功！");
}

// Copies the result to a chosen path and leaves the first result file in place. The bytes come
// from disk, not from the earlier run, so a result removed or altered since then is reported or
// copied as it now is.
void TCryptForm::EdDstFileDblClick()
{
    if (EdDstFile.text().empty())
        return;
    forms::FileDialogRequest request;
    request.title = "另存目标文件";
    request.filter = PackageFilter;
    request.defaultExt = "vcp";
    std::optional<std::string> path = forms::ui().saveFileDialog(request);
    // The chosen path can be any file, so the source check is repeated here before anything is
    // read or written.
    if (!path || !NotTheSource(*path, EdSrcFile.text()))
        return;
    std::string bytes, why;
    if (!platform::readWholeFile(EdDstFile.text(), bytes, &why)) {
        forms::ui().showError("无法打开文件 " + forms::ShownPath(EdDstFile.text()) + "：" + why);
        return;
    }
    if (!platform::writeWholeFile(*path, bytes, &why)) {
        forms::ui().showError("无法写入文件 " + forms::ShownPath(*path) + "：" + why);
        return;
    }
    // From here the field names the new copy, and a further save reads from it; a failure above
    // keeps the old name.
    EdDstFile.setText(*path);
}

void TCryptForm::BtnCloseClick() { forms::ui().close(*this); }

}  // namespace packages
