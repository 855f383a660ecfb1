#include "gui/QtUi.h"

#include "forms/Control.h"
#include "forms/TextLines.h"
#include "gui/Binding.h"
#include "gui/Program.h"
#include "gui/Text.h"
#include "gui/Translations.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace gui {

namespace {

// "说明|*.varn|..." → "说明 (*.varn);;..."; a description that ends with its
// patterns in brackets ("配置文件(*.varn)") is shown as it is.
QString qtFilter(const std::string &filter)
{
    QStringList parts = qs(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = "(" + QString(parts[i + 1]).replace(';', ' ') + ")";
        out << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
    }
    return out.join(";;");
}

// A file name as the program shows it (forms::ShownPath): its line breaks
// visible, on one line.
QString shownName(const QString &name)
{
    if (!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')))
        return name;
    return qs(forms::ShownPath(toStd(name)));
}

// The file list's names as the program shows them, its sizes and dates in the
// window's language: the file system model writes them in the system's
// locale, which is often English.
class LocalFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case 0:
            return shownName(files->fileName(file));
        case 1:
            return files->isDir(file) ? QString() : fileSizeText(files->size(file));
        case 3:
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// The file a name chosen in a file dialog stands for: the file of that name;
// else the one file of its folder whose name shows as the name chosen (a name
// with a line break, shown with the break visible, typed or picked from the
// list as it shows); else the name as chosen (a new file).
QString realFile(const QString &chosen)
{
    const QFileInfo info(chosen);
    if (info.exists())
        return chosen;
    const QDir folder = info.dir();
    const QString name = info.fileName();
    for (const QString &entry :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort))
        if (entry != name && shownName(entry) == name)
            return folder.filePath(entry);
    return chosen;
}

// The program's file dialog: a chosen name that shows a file of another name
// (realFile) chooses that file, asking first whether to replace it when
// saving. It takes any name, so that its button does not stay disabled for
// a name as it shows: a file to open that is not there is refused here, as
// Qt's dialog for existing files refuses it.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const QString real = chosen.size() == 1 ? realFile(chosen.constFirst()) : QString();
        if (real.isEmpty() || real == chosen.constFirst()) {
            if (!real.isEmpty() && acceptMode() == AcceptOpen && !QFileInfo::exists(real)) {
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                                         .arg(QFileInfo(real).fileName()));
                return;
            }
            QFileDialog::accept();
            return;
        }
        if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(chosen.constFirst()).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        QDialog::accept();
    }
};

// A file dialog of the window: the list's columns wide enough for their
// texts, the name taking the room that is left.
void prepare(QFileDialog &dialog)
{
    dialog.setProxyModel(new LocalFileColumns(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

}  // namespace

namespace {

// Shows a message box and gives the button pressed. Its text is shown as
// written, in lines that fit the box (messageText): no wider than
// MessageWidth, or half the screen where that is less.
constexpr int MessageWidth = 480;

int runMessageBox(QMessageBox::Icon icon, const QString &title, const std::string &text,
                  QMessageBox::StandardButtons buttons, QWidget *parent)
{
    QMessageBox box(icon, title, QString(), buttons, parent);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int width = screen ? std::min(MessageWidth, screen->availableGeometry().width() / 2) : MessageWidth;
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QString lines = messageText(qs(text), label ? label->font() : box.font(), width);
    // Rich text that keeps the lines as they are: the box does not wrap them again.
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<p style=\"white-space:pre\">") +
                lines.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</p>"));
    return box.exec();
}

}  // namespace

void QtUi::showMessage(const std::string &text)
{
    runMessageBox(QMessageBox::NoIcon, QString::fromUtf8(kMessageTitle), text, QMessageBox::Ok, mainWindow);
    Bindings::instance().refreshAll();
}

bool QtUi::confirm(const std::string &text)
{
    const bool ok = runMessageBox(QMessageBox::Question, QStringLiteral("注意"), text,
                                  QMessageBox::Ok | QMessageBox::Cancel, mainWindow) == QMessageBox::Ok;
    Bindings::instance().refreshAll();
    return ok;
}

void QtUi::showError(const std::string &text)
{
    runMessageBox(QMessageBox::Critical, QString::fromUtf8(kMessageTitle), text, QMessageBox::Ok, mainWindow);
}

namespace {

// Where a file dialog opens: the proposed file (a full path, or a name in the
// initial folder) with its name as shown, else the initial folder.
QString dialogStart(const forms::FileDialogRequest &request)
{
    const QString folder = qs(request.initialDir);
    QString file = qs(request.fileName);
    if (file.isEmpty())
        return folder;
    if (!QFileInfo(file).isAbsolute() && !folder.isEmpty())
        file = folder + "/" + file;
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    return file.left(slash + 1) + shownName(file.mid(slash + 1));
}

// Runs a file dialog for the request; the empty text when it was cancelled.
QString runFileDialog(QWidget *parent, const forms::FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    const QString filter = qtFilter(request.filter);
    FileDialog dialog(parent, qs(request.title), dialogStart(request), filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList entries = filter.split(";;");
    if (mode == QFileDialog::AcceptOpen && request.filterIndex >= 1 && request.filterIndex <= entries.size())
        dialog.selectNameFilter(entries[request.filterIndex - 1]);
    prepare(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<std::string> QtUi::openFileDialog(const forms::FileDialogRequest &request)
{
    const QString name = runFileDialog(mainWindow, request, QFileDialog::AcceptOpen);
    if (name.isEmpty())
        return std::nullopt;
    return toStd(realFile(name));
}

std::optional<std::string> QtUi::saveFileDialog(const forms::FileDialogRequest &request)
{
    QString name = runFileDialog(mainWindow, request, QFileDialog::AcceptSave);
    if (name.isEmpty())
        return std::nullopt;
    // The default extension is given as "*.varn" or "varn".
    QString ext = qs(request.defaultExt);
    if (ext.startsWith("*."))
        ext = ext.mid(2);
    if (!ext.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += "." + ext;
    return toStd(realFile(name));
}

std::optional<std::uint32_t> QtUi::pickColour(std::uint32_t initial)
{
    QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                 static_cast<int>((initial >> 16) & 0xFF));
    QColor c = QColorDialog::getColor(start, mainWindow);
    if (!c.isValid())
        return std::nullopt;
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

QWidget *QtUi::windowOf(forms::Form &form)
{
    if (auto it = windows_.find(&form); it != windows_.end())
        return it->second;
    auto maker = makers_.find(&form);
    if (maker == makers_.end())
        return nullptr;
    const std::function<QWidget *()> make = std::move(maker->second);
    makers_.erase(maker);
    QWidget *window = make();
    windows_[&form] = window;
    return window;
}

forms::ModalResult QtUi::showModal(forms::Form &form)
{
    auto *dialog = qobject_cast<QDialog *>(windowOf(form));
    if (!dialog) {
        auto factory = factories_.find(form.name());
        if (factory == factories_.end())
            return forms::ModalResult::Cancel;
        // A dialog for one use: made for this form, dropped before the form goes.
        QDialog *temporary = factory->second(form, mainWindow);
        Bindings::instance().refreshAll();
        const int result = temporary->exec();
        Bindings::instance().unbind(form);
        delete temporary;
        Bindings::instance().refreshAll();
        return result == QDialog::Accepted ? forms::ModalResult::Ok : forms::ModalResult::Cancel;
    }
    Bindings::instance().refreshAll();
    int result = dialog->exec();
    Bindings::instance().refreshAll();
    return result == QDialog::Accepted ? forms::ModalResult::Ok : forms::ModalResult::Cancel;
}

void QtUi::show(forms::Form &form)
{
    form.setVisible(true);
    if (QWidget *w = windowOf(form)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void QtUi::close(forms::Form &form)
{
    form.setVisible(false);
    // A window not made yet is not shown either.
    if (auto it = windows_.find(&form); it != windows_.end() && it->second)
        it->second->hide();
}

bool QtUi::openDocument(const std::string &pathOrUrl)
{
    QString target = qs(pathOrUrl);
    QUrl url = target.contains("://") ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

void QtUi::processMessages()
{
    // Long loops call this once per step. The window is redrawn and its
    // events run at most every few milliseconds: often enough to stay alive.
    // The big lists follow only when the command has ended, so that they
    // are not redrawn while their rows come in.
    if (pumpClock_.isValid() && pumpClock_.elapsed() < kPumpIntervalMs)
        return;
    Bindings::instance().refreshDuringWork();
    QApplication::processEvents();
    pumpClock_.start();
}

void QtUi::sleep(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace gui
