// The About box, the aptitude-level name dialog and the waiting splash.
#pragma once

#include "forms/Controls.h"

#include <array>
#include <memory>

namespace app {

class TAboutForm : public forms::Form {
public:
    TAboutForm();
    void Label8Click();   // opens the source code address
    void Label14Click();  // opens the community address

    forms::Image ImgLogo;
    forms::Label LblVersionTitle, LblVersion;
    forms::Label LblGameTitle, LblGame;
    forms::Label LblSourceTitle, Label8;
    forms::Label LblCommunityTitle, Label14;
    forms::Label LblMakersTitle, LblMakers;
    forms::Label LblCoDevTitle, LblCoDev;
    forms::Label LblThanksTitle, LblThanks;
    forms::Image ImgCode;
    forms::Button BtnOK;
};

class TLevelForm : public forms::Form {
public:
    TLevelForm();
    // The 16 edits in level order.
    std::array<forms::Edit *, 16> LevelEdits{};
    forms::Button BtnOk;
    forms::Button BtnCancel;
    int alphaBlendValue = 240;

private:
    std::vector<std::unique_ptr<forms::Label>> labels_;
    std::vector<std::unique_ptr<forms::Edit>> edits_;
};

class TWaitingForm : public forms::Form {
public:
    TWaitingForm();
    void FormShow();
    forms::Image ImgWaiting;
    int alphaBlendValue = 120;
};

}  // namespace app
