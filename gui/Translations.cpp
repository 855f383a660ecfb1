/*
 * Puts Qt's own texts into Chinese and words file sizes in one scheme of units.
 * installQtTranslations sets the default locale first, then installs a small built-in table of
 * file type names and, on top of it, the translation loaded from Qt's folder.
 */
#include "gui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace gui {

namespace {

// The file list's type names, which Qt's Chinese translation leaves out.
class FileTypeNames : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Qt counts installing an empty translator as a failure, and the base class reports itself
    // empty while no file is loaded.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const struct {
            const char *english;
            const char *chinese;
        } names[] = {{"Folder", "文件夹"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"}, {"Unknown", "未知"}};
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        for (const auto &n : names)
            if (qstrcmp(sourceText, n.english) == 0)
                return QString::fromUtf8(n.chinese);
        // A null string tells Qt to go on to the next translator, or to the source text at the
        // end.
        return {};
    }
};

}  // namespace

QString fileSizeText(qint64 bytes, const QLocale &locale)
{
    // Qt's own form mixes languages ("字节" beside "KiB"): one scheme, in Chinese.
    static const char *const units[] = {"字节", "千字节", "兆字节", "吉字节", "太字节", "拍字节", "艾字节"};
    int power = 0;
    double value = static_cast<double>(bytes);
    // The shift tests whole numbers, and the bound of 6 keeps it at 60 bits or less. For 1536
    // bytes, 1536 >> 10 is 1 and 1536 >> 20 is 0, so power ends at 1 and value at 1.5, shown as
    // 1.50.
    while (power < 6 && (bytes >> (10 * (power + 1))) > 0) {
        ++power;
        value /= 1024;
    }
    const QString number = power == 0 ? locale.toString(bytes) : locale.toString(value, 'f', 2);
    return number + QLatin1Char(' ') + QString::fromUtf8(units[power]);
}

QLocale interfaceLocale(const QLocale &system)
{
    if (system.language() == QLocale::Chinese)
        return system;
    return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
}

QTranslator *installQtTranslations(QCoreApplication &application)
{
    QLocale::setDefault(interfaceLocale());
    // Qt asks the translator installed last first, so this table answers only where the loaded
    // translation has nothing. It stays installed when that translation is missing.
    QCoreApplication::installTranslator(new FileTypeNames(&application));
    auto *translator = new QTranslator(&application);
    if (!translator->load(interfaceLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace gui
