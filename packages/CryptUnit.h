// The package encipher tool: enciphers a file under an 8-digit password and
// deciphers an enciphered package when the password is right. The cipher
// hides a package's text from casual reading; it is no protection.
#pragma once

#include "forms/Controls.h"

#include <string>

namespace packages {

// The password the tool's field holds when it is reset. A setting, "52963074"
// unless the user's configuration says otherwise.
inline constexpr const char *kDefaultCryptPassword = "52963074";
const std::string &CryptPasswordSetting();
void SetCryptPasswordSetting(std::string password);

class TCryptForm : public forms::Form {
public:
    TCryptForm();

    forms::Label LblSrcFile, LblPassword, LblDstFile;
    forms::Edit EdSrcFile;
    forms::Image ImgSrcEn, ImgSrcDe;
    forms::Image ImgArrowSrc;
    forms::MaskEdit MskEdPassword;
    forms::SpeedButton SpBtnShowPassword;
    forms::Image ImgArrowDst;
    forms::Edit EdDstFile;
    forms::Image ImgDstEn, ImgDstDe;
    forms::Panel PnlButton;
    forms::Button BtnNew;
    forms::Button BtnExecute;
    forms::Button BtnClose;

    // Shows the window (reset first when it was hidden).
    void Show();

    void FormShow();
    void BtnNewClick();
    void EdSrcFileDblClick();
    void SpBtnShowPasswordClick();
    void BtnExecuteClick();
    void EdDstFileDblClick();
    void BtnCloseClick();
};

}  // namespace packages
