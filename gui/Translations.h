// Qt's own texts (file and colour dialogs, message-box buttons, the edits'
// context menus) in the language of the window, which is Chinese.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace gui {

// The system's locale when it is a Chinese one, else simplified Chinese.
QLocale interfaceLocale(const QLocale &system = QLocale::system());

// Makes interfaceLocale() the default locale (numbers, dates and file types
// in Qt's dialogs), then loads and installs Qt's translation for it from Qt's
// translations folder, with the few file-list texts that translation lacks;
// null (and Qt's texts stay in English) when it is missing. The translator
// belongs to the application.
QTranslator *installQtTranslations(QCoreApplication &application);

// A file's size as the file dialogs show it: bytes up to 1023, then the
// largest of 千字节, 兆字节, 吉字节, 太字节 (steps of 1024) that leaves at
// least 1, with two decimals; numbers in `locale`'s digits and separators.
QString fileSizeText(qint64 bytes, const QLocale &locale = QLocale());

}  // namespace gui
