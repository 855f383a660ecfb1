#include "gui/Program.h"

#include <QApplication>
#include <QFont>

namespace gui {

void SetUpApplication()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Morav VARN"));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), font.family()});
    font.setPixelSize(12);
    QApplication::setFont(font);
}

}  // namespace gui
