#include "gui/QtUi.h"

#include "forms/Control.h"
#include "gui/Binding.h"
#include "gui/Text.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

namespace gui {

namespace {

// "说明|*.varn|..." → "说明 (*.varn);;..."
QString qtFilter(const std::string &filter)
{
    QStringList parts = qs(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

}  // namespace

void QtUi::showMessage(const std::string &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), qs(text), QMessageBox::Ok, mainWindow);
    box.exec();
    Bindings::instance().refreshAll();
}

bool QtUi::confirm(const std::string &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("注意"), qs(text), QMessageBox::Ok | QMessageBox::Cancel,
                    mainWindow);
    bool ok = box.exec() == QMessageBox::Ok;
    Bindings::instance().refreshAll();
    return ok;
}

void QtUi::showError(const std::string &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), qs(text), QMessageBox::Ok,
                    mainWindow);
    box.exec();
}

namespace {

// Where a file dialog opens: the proposed file (a full path, or a name in the
// initial folder), else the initial folder.
QString dialogStart(const forms::FileDialogRequest &request)
{
    const QString folder = qs(request.initialDir);
    const QString file = qs(request.fileName);
    if (file.isEmpty())
        return folder;
    if (QFileInfo(file).isAbsolute() || folder.isEmpty())
        return file;
    return folder + "/" + file;
}

}  // namespace

std::optional<std::string> QtUi::openFileDialog(const forms::FileDialogRequest &request)
{
    const QString filter = qtFilter(request.filter);
    const QStringList entries = filter.split(";;");
    QString selected = request.filterIndex >= 1 && request.filterIndex <= entries.size()
                           ? entries[request.filterIndex - 1]
                           : QString();
    QString name = QFileDialog::getOpenFileName(mainWindow, qs(request.title), dialogStart(request), filter,
                                                selected.isEmpty() ? nullptr : &selected);
    if (name.isEmpty())
        return std::nullopt;
    return name.toUtf8().toStdString();
}

std::optional<std::string> QtUi::saveFileDialog(const forms::FileDialogRequest &request)
{
    QString name =
        QFileDialog::getSaveFileName(mainWindow, qs(request.title), dialogStart(request), qtFilter(request.filter));
    if (name.isEmpty())
        return std::nullopt;
    // The default extension is given as "*.varn" or "varn".
    QString ext = qs(request.defaultExt);
    if (ext.startsWith("*."))
        ext = ext.mid(2);
    if (!ext.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += "." + ext;
    return name.toUtf8().toStdString();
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
