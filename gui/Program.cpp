#include "gui/Program.h"

#include <QApplication>
#include <QFont>

#include <fontconfig/fontconfig.h>

#include <clocale>

namespace gui {

void SetUpApplication()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), font.family()});
    font.setPixelSize(12);
    QApplication::setFont(font);
}

// The configuration is loaded once for the process: a later FcInit (the font
// database's own) finds it, and one that runs at the same time loads its own
// copy and keeps the first. Reading it parses numbers in the C library's
// locale, which the application sets from the environment as it starts: it is
// set here the same way before the thread begins, so that the thread never
// reads it while it changes.
FontConfigurationPreload::FontConfigurationPreload()
{
    std::setlocale(LC_ALL, "");
    thread_ = std::thread([] { FcInit(); });
}

FontConfigurationPreload::~FontConfigurationPreload()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace gui
