// The About box, the aptitude-level name dialog and the waiting splash.
#pragma once

#include "forms/Controls.h"

#include <array>
#include <memory>
#include <string>

namespace app {

// The About box. The source code's address is the folder of the sources the
// program was built from (BuiltFromFolder), a link that opens it while it is
// there and holds the README; else, like the community's, which has no
// address, a plain text.
class TAboutForm : public forms::Form {
public:
    static const char *const BuiltFromFolder;
    explicit TAboutForm(const std::string &sourceFolder = BuiltFromFolder);
    void Label8Click();  // opens the source folder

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

private:
    std::string sourceFolder_;  // empty when it is not there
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
    // Shown while a wait can be stopped (the launch's wait for its game),
    // with how long it waits at most.
    forms::Button BtnStop;
    forms::Label LblWaitLimit;
    int alphaBlendValue = 120;
};

}  // namespace app
