#include "gui/QtUi.h"

#include "forms/Control.h"
#include "forms/TextLines.h"
#include "gui/Binding.h"
#include "gui/Program.h"
#include "gui/Text.h"
#include "gui/Translations.h"
#include "platform/Paths.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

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
// MessageWidth, or half the screen where that is less. A text cut to fit is
// also the box's details, whole: nothing the message says is out of reach.
constexpr int MessageWidth = 480;

// A box's message, held once for the box: as written (what the box, its
// details and its copies give) and as the box shows it.
struct BoxMessage {
    QString written;
    ShownMessage shown;
};

// Keeps the text of a message box's details laid out as the box's lines are
// (detailsMessage) at every width the field takes: the field breaks its lines
// itself, at its own width, known once the details are opened.
class DetailsLayout : public QObject {
public:
    DetailsLayout(QTextEdit *field, const BoxMessage &message) : QObject(field), field_(field), message_(message)
    {
        field->viewport()->installEventFilter(this);
    }

    // The details as the field holds them.
    const ShownMessage &shown() const { return shown_; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const qreal margin = field_->document()->documentMargin();
            ShownMessage shown = detailsMessage(message_.written, field_->font(),
                                                static_cast<int>(field_->viewport()->width() - 2 * margin));
            // The same text (names narrower than both widths) is left as it
            // is, where it was scrolled to and what is selected.
            if (shown.laid != shown_.laid) {
                shown_ = std::move(shown);
                field_->setPlainText(shown_.laid);
            }
        }
        return false;
    }

private:
    QTextEdit *field_;
    const BoxMessage &message_;
    ShownMessage shown_;
};

// The field of a message box's details, in the place of the box's own (which
// stays, hidden, holding the message: the box's detailedText). It looks and
// scrolls as the box's own and shows the message as DetailsLayout lays it;
// what is copied from it (Ctrl+C, the selection under X11, a drag) is the
// message as written: the part of it that is selected (ShownMessage::readPart).
class DetailsField : public QTextEdit {
public:
    DetailsField(QTextEdit *own, QLayout *layout, const BoxMessage &message)
    {
        setObjectName(QStringLiteral("details"));
        setReadOnly(own->isReadOnly());
        setFocusPolicy(own->focusPolicy());
        setFont(own->font());
        setSizePolicy(own->sizePolicy());
        setMinimumSize(own->minimumSize());
        setMaximumSize(own->maximumSize());
        delete layout->replaceWidget(own, this);
        own->hide();
        layout_ = new DetailsLayout(this, message);
    }

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        const QTextCursor selection = textCursor();
        auto *data = new QMimeData;
        data->setText(layout_->shown().readPart(selection.selectionStart(), selection.selectionEnd()));
        return data;
    }

private:
    DetailsLayout *layout_;
};

// Ctrl+C on a message box copies it in the shape Qt copies a box in, its
// title, message and buttons between lines of dashes, with the message as
// written (not the box's rich text, nor the characters laid in to break its
// lines) and not its details again: they are the same message. With the
// details shown, Ctrl+A on the box selects all of them and Ctrl+C on the box
// copies what is selected there, as the box does with its own field.
// What is selected in the box's message (its label) is copied as the user
// reads it there (ShownMessage::readPart): by Ctrl+C, and where the label
// puts its selection on the clipboard or the X11 selection itself (a drag,
// a double click), in the place of what it put there. Ctrl+C in the message
// with nothing selected there copies the box, whatever the details hold.
class MessageCopy : public QObject {
public:
    MessageCopy(QMessageBox *box, QLabel *label, const BoxMessage &message, DetailsField *details)
        : QObject(box), box_(box), label_(label), message_(message), details_(details)
    {
        box->installEventFilter(this);
        if (label) {
            label->installEventFilter(this);
            connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
                    [this](QClipboard::Mode mode) { readAsShown(mode); });
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool detailsShown = details_ && details_->isVisible();
        if (watched == box_ && key->matches(QKeySequence::SelectAll) && detailsShown) {
            details_->selectAll();
            return true;
        }
        if (!key->matches(QKeySequence::Copy))
            return false;
        if (watched == label_ && label_->hasSelectedText()) {
            QGuiApplication::clipboard()->setText(selectedPart());
            return true;
        }
        if (watched == box_ && detailsShown && details_->textCursor().hasSelection()) {
            details_->copy();
            return true;
        }
        const QString line = QStringLiteral("---------------------------\n");
        QString text =
            line + box_->windowTitle() + QLatin1Char('\n') + line + message_.written + QLatin1Char('\n') + line;
        for (const QAbstractButton *button : box_->buttons())
            text += button->text() + QStringLiteral("   ");
        QGuiApplication::clipboard()->setText(text + QLatin1Char('\n') + line);
        return true;
    }

private:
    // The part of the message selected in the label, as the user reads it.
    QString selectedPart() const
    {
        const qsizetype from = label_->selectionStart();
        return message_.shown.readPart(from, from + label_->selectedText().size());
    }

    // The label's selection as the label copies it (as it lays it out, each
    // line break a '\n', a no-break space a blank), on the clipboard or the
    // X11 selection, is replaced by the same part as the user reads it.
    void readAsShown(QClipboard::Mode mode)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const bool ours = mode == QClipboard::Selection   ? clipboard->ownsSelection()
                          : mode == QClipboard::Clipboard ? clipboard->ownsClipboard()
                                                          : false;
        if (!ours || !label_->hasSelectedText())
            return;
        QString laid = label_->selectedText();
        for (QChar &c : laid)
            if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = QLatin1Char('\n');
            else if (c == QChar::Nbsp)
                c = QLatin1Char(' ');
        const QString copied = clipboard->text(mode);
        const QString part = selectedPart();
        if (copied == laid && part != copied)
            clipboard->setText(part, mode);
    }

    QMessageBox *box_;
    QLabel *label_;
    const BoxMessage &message_;
    DetailsField *details_;
};

int runMessageBox(QMessageBox::Icon icon, const QString &title, const std::string &text,
                  QMessageBox::StandardButtons buttons, QWidget *parent,
                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    BoxMessage message{qs(text), {}};  // outlives the box, which reads it
    QMessageBox box(icon, title, QString(), buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int width = screen ? std::min(MessageWidth, screen->availableGeometry().width() / 2) : MessageWidth;
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    message.shown = shownMessage(message.written, label ? label->font() : box.font(), width);
    // Rich text that keeps the lines as they are: the box does not wrap them
    // again. Each character of the label's text is one of the laid lines'.
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<p style=\"white-space:pre\">") +
                message.shown.laid.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                QStringLiteral("</p>"));
    DetailsField *details = nullptr;
    if (message.shown.cut) {
        box.setDetailedText(message.written);
        auto *own = box.findChild<QTextEdit *>();
        if (QLayout *layout = own && own->parentWidget() ? own->parentWidget()->layout() : nullptr)
            details = new DetailsField(own, layout, message);
    }
    new MessageCopy(&box, label, message, details);
    return box.exec();
}

}  // namespace

void QtUi::showMessage(const std::string &text)
{
    runMessageBox(QMessageBox::NoIcon, QString::fromUtf8(kMessageTitle), text, QMessageBox::Ok, mainWindow);
    Bindings::instance().refreshAll();
}

namespace {

// A question titled "注意" with OK and Cancel; true for OK.
bool ask(const std::string &text, QWidget *parent, QMessageBox::StandardButton defaultButton)
{
    const bool ok = runMessageBox(QMessageBox::Question, QStringLiteral("注意"), text,
                                  QMessageBox::Ok | QMessageBox::Cancel, parent, defaultButton) == QMessageBox::Ok;
    Bindings::instance().refreshAll();
    return ok;
}

}  // namespace

bool QtUi::confirm(const std::string &text) { return ask(text, mainWindow, QMessageBox::Ok); }

bool QtUi::confirmKeeping(const std::string &text) { return ask(text, mainWindow, QMessageBox::Cancel); }

void QtUi::showError(const std::string &text)
{
    runMessageBox(QMessageBox::Critical, QString::fromUtf8(kMessageTitle), text, QMessageBox::Ok, mainWindow);
}

namespace {

// Names joined for a note: the first few, then how many more.
std::string namesList(const std::vector<std::string> &names)
{
    constexpr std::size_t Shown = 5;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i)
        text += (i ? "、" : "") + forms::SpelledPath(names[i]);
    if (names.size() > Shown)
        text += " 等 " + std::to_string(names.size()) + " 个";
    return text;
}

// Where a file dialog opens and what it proposes. The toolkit cannot name a
// folder or file whose path is no UTF-8 text: the dialog then opens in the
// nearest folder above that it can name, proposes no file, and says why.
struct DialogStart {
    QString path;          // the folder, or the proposed file as its name shows
    std::string proposed;  // the proposed file as it is on disk; empty for none
    std::string note;
};

DialogStart dialogStart(const forms::FileDialogRequest &request)
{
    DialogStart start;
    std::filesystem::path folder = request.initialDir;
    std::string file = request.fileName;
    if (!file.empty() && !std::filesystem::path(file).is_absolute() && !request.initialDir.empty())
        file = request.initialDir + "/" + file;
    if (!forms::ValidUtf8(file)) {
        start.note = "无法在此选取文件 " + forms::ShownPath(file) + "：其路径含有不是UTF-8编码的字节。";
        file.clear();
    } else if (file.empty() && !forms::ValidUtf8(folder.native())) {
        start.note = "无法在此打开文件夹 " + forms::ShownPath(folder.native()) + "：其路径含有不是UTF-8编码的字节。";
    }
    while (!forms::ValidUtf8(folder.native()))
        folder = folder.parent_path();
    if (file.empty()) {
        start.path = qs(folder.native());
        return start;
    }
    start.proposed = file;
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    start.path = qs(file.substr(0, file.size() - name.size()) + forms::ShownPath(name));
    return start;
}

// The program's file dialog. Its answer is the file the user saw: the file
// it proposed while its name stands as proposed, the file of the row picked
// while its name stands in the name box, else the one file of the folder
// whose name shows as the name typed (forms::ShownPath), or a new file of
// that name. A typed name that shows as several files is refused with their
// names. The list shows selected the row picked alone, and, while a name is
// typed, the rows of every file it shows as: what the dialog takes or
// refuses. It takes any name, so that its button does not stay
// disabled for a name as it shows: a file to open that is not there is
// refused here, as Qt's dialog for existing files refuses it. Names the
// toolkit cannot list are said below the list.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget *parent, const forms::FileDialogRequest &request, AcceptMode mode, const DialogStart &start);
    const std::string &answer() const { return answer_; }

protected:
    void accept() override;

private:
    QLineEdit *nameBox() const { return findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); }
    QString folder() const { return directory().absolutePath(); }
    void pick(const QModelIndex &row);
    // Selects `rows` alone and, when given, puts `name` in the name box, past
    // Qt's own handlers, which fill the box from the rows selected and select
    // the row of the file named as the box reads: for a name that shows as
    // another file's, that other file's row.
    void selectRows(const QModelIndexList &rows, const std::optional<QString> &name = std::nullopt);
    // The rows of the folder shown whose names show as `typed` names a file
    // there (accept() compares them so); none for a path elsewhere.
    QModelIndexList rowsShownAs(const QString &typed) const;
    // The name a typed file name stands for: with the default extension in a
    // save dialog when it has none.
    QString nameToTake(const QFileInfo &typed) const;
    void noteUnlisted();
    // Takes `file` (on disk) as the answer, asking first when it would be
    // replaced or refusing it when it is not there to open.
    void take(const std::string &file);

    std::string proposed_;
    QString proposedFolder_, proposedName_;
    struct Pick {
        std::string file;
        QString folder, name;
    };
    std::optional<Pick> picked_;
    QString pickedFolder_;  // a folder's row picked, entered when the dialog is accepted
    bool typed_ = false;
    bool edited_ = false;  // the name box edited by the user, its change not yet shown in the list
    QString defaultSuffix_;
    std::string startNote_;
    QLabel *note_ = nullptr;
    std::string answer_;
};

FileDialog::FileDialog(QWidget *parent, const forms::FileDialogRequest &request, AcceptMode mode,
                       const DialogStart &start)
    : QFileDialog(parent, qs(request.title), start.path, qtFilter(request.filter)),
      proposed_(start.proposed),
      startNote_(start.note)
{
    setOption(DontUseNativeDialog);
    setAcceptMode(mode);
    setFileMode(AnyFile);
    const QStringList entries = qtFilter(request.filter).split(";;");
    if (mode == AcceptOpen && request.filterIndex >= 1 && request.filterIndex <= entries.size())
        selectNameFilter(entries[request.filterIndex - 1]);
    // The default extension is given as "*.varn" or "varn".
    defaultSuffix_ = qs(request.defaultExt);
    if (defaultSuffix_.startsWith(QStringLiteral("*.")))
        defaultSuffix_ = defaultSuffix_.mid(2);
    prepare(*this);
    if (!proposed_.empty() && nameBox()) {
        proposedFolder_ = folder();
        proposedName_ = nameBox()->text();
    }

    // What the user does: a row picked (pressed, or made current from the
    // keyboard in the list), a name typed. The dialog selects rows of its
    // own for a name in its box, which are no pick.
    auto *list = findChild<QAbstractItemView *>(QStringLiteral("listView"));
    auto *details = findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    for (QAbstractItemView *view : {list, details})
        if (view)
            connect(view, &QAbstractItemView::pressed, this, [this](const QModelIndex &row) { pick(row); });
    if (list && list->selectionModel())
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, list, details](const QModelIndex &row) {
                    if (list->hasFocus() || (details && details->hasFocus()))
                        pick(row);
                });
    if (QLineEdit *name = nameBox()) {
        connect(name, &QLineEdit::textEdited, this, [this] {
            typed_ = true;
            edited_ = true;
            picked_.reset();
            pickedFolder_.clear();
        });
        // After Qt's own handler of the change, which selects one row.
        connect(name, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (std::exchange(edited_, false))
                selectRows(rowsShownAs(text));
        });
    }

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("UnlistedNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(note_, grid->rowCount(), 0, 1, grid->columnCount());
    // Every change of the folder shown, by the user or by the dialog.
    if (auto *files = findChild<QFileSystemModel *>())
        connect(files, &QFileSystemModel::rootPathChanged, this, [this] {
            pickedFolder_.clear();
            noteUnlisted();
        });
    noteUnlisted();
}

void FileDialog::pick(const QModelIndex &row)
{
    picked_.reset();
    pickedFolder_.clear();
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(row.model());
    const QModelIndex source = proxy ? proxy->mapToSource(row) : row;
    const auto *files = qobject_cast<const QFileSystemModel *>(source.model());
    if (!files)
        return;
    if (files->isDir(source)) {
        pickedFolder_ = files->filePath(source);
        return;
    }
    const QString name = row.siblingAtColumn(0).data().toString();
    picked_ = Pick{toStd(files->filePath(source)), folder(), name};
    selectRows({row}, name);
}

void FileDialog::selectRows(const QModelIndexList &rows, const std::optional<QString> &name)
{
    auto *list = findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QItemSelectionModel *selection = list ? list->selectionModel() : nullptr;
    if (!selection)
        return;
    QItemSelection chosen;
    for (const QModelIndex &row : rows)
        chosen.select(row, row);
    {
        const QSignalBlocker quiet(selection);
        selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (QLineEdit *box = nameBox(); box && name) {
        const QSignalBlocker quiet(box);
        box->setText(*name);
    }
    // The views follow the selection's signals, held back above.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        if (view->selectionModel() == selection)
            view->viewport()->update();
}

QModelIndexList FileDialog::rowsShownAs(const QString &typed) const
{
    QModelIndexList rows;
    auto *list = findChild<QAbstractItemView *>(QStringLiteral("listView"));
    if (!list || typed.isEmpty() || typed.contains(QLatin1Char('/')) || typed == QStringLiteral("~"))
        return rows;
    const QString name = nameToTake(QFileInfo(QDir(folder()).absoluteFilePath(typed)));
    const QAbstractItemModel *model = list->model();
    const QModelIndex root = list->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
        if (const QModelIndex row = model->index(r, 0, root); row.data().toString() == name)
            rows.append(row);
    return rows;
}

QString FileDialog::nameToTake(const QFileInfo &typed) const
{
    if (acceptMode() == AcceptSave && !defaultSuffix_.isEmpty() && typed.suffix().isEmpty())
        return typed.fileName() + "." + defaultSuffix_;
    return typed.fileName();
}

void FileDialog::noteUnlisted()
{
    std::vector<std::string> unlisted;
    for (std::string &name : platform::folderEntries(toStd(folder())))
        if (!forms::ValidUtf8(name))
            unlisted.push_back(std::move(name));
    std::sort(unlisted.begin(), unlisted.end());
    std::string text = startNote_;
    if (!unlisted.empty())
        text += (text.empty() ? "" : "\n") + std::string("此文件夹中另有 ") + std::to_string(unlisted.size()) +
                " 个文件或文件夹的名称含有不是UTF-8编码的字节，无法在此列出：" + namesList(unlisted);
    note_->setText(qs(text));
    note_->setVisible(!text.empty());
}

void FileDialog::accept()
{
    if (!pickedFolder_.isEmpty()) {
        setDirectory(pickedFolder_);
        return;
    }
    QLineEdit *box = nameBox();
    const QString text = box ? box->text() : QString();
    if (text.isEmpty())
        return;
    if (picked_ && picked_->folder == folder() && picked_->name == text)
        return take(picked_->file);
    if (!proposed_.empty() && !typed_ && proposedFolder_ == folder() && proposedName_ == text)
        return take(proposed_);

    // A name typed: relative to the folder shown, or a path of its own.
    QString typed = text;
    if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/")))
        typed = QDir::homePath() + typed.mid(1);
    const QFileInfo info(QDir(folder()).absoluteFilePath(typed));
    if (info.isDir()) {
        setDirectory(info.absoluteFilePath());
        box->clear();
        return;
    }
    const QString name = nameToTake(info);
    const std::string where = toStd(info.absolutePath());
    std::vector<std::string> alike;
    for (std::string &entry : platform::folderEntries(where))
        if (forms::ShownPath(entry) == toStd(name))
            alike.push_back(std::move(entry));
    if (alike.size() > 1) {
        std::sort(alike.begin(), alike.end());
        runMessageBox(
            QMessageBox::Warning, windowTitle(),
            "此文件夹中有 " + std::to_string(alike.size()) + " 个文件的名称显示为“" + toStd(name) + "”：" +
                namesList(alike) +
                "（\\r为回车符，\\n为换行符，\\x及两位十六进制数为不是UTF-8编码的字节）。无法确定所指的是哪一个："
                "请在列表中点选，或另取一个名称。",
            QMessageBox::Ok, this);
        return;
    }
    take(where + "/" + (alike.empty() ? toStd(name) : alike.front()));
}

void FileDialog::take(const std::string &file)
{
    std::error_code failed;
    const bool there = std::filesystem::exists(file, failed);
    const QString name = qs(forms::ShownPath(std::filesystem::path(file).filename().native()));
    if (acceptMode() == AcceptOpen && !there) {
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(name));
        return;
    }
    if (acceptMode() == AcceptSave && there &&
        QMessageBox::warning(this, windowTitle(), tr("%1 already exists.\nDo you want to replace it?").arg(name),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    answer_ = file;
    QDialog::accept();
}

std::optional<std::string> runFileDialog(QWidget *parent, const forms::FileDialogRequest &request,
                                         QFileDialog::AcceptMode mode)
{
    FileDialog dialog(parent, request, mode, dialogStart(request));
    if (dialog.exec() != QDialog::Accepted || dialog.answer().empty())
        return std::nullopt;
    return dialog.answer();
}

}  // namespace

std::optional<std::string> QtUi::openFileDialog(const forms::FileDialogRequest &request)
{
    return runFileDialog(mainWindow, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtUi::saveFileDialog(const forms::FileDialogRequest &request)
{
    return runFileDialog(mainWindow, request, QFileDialog::AcceptSave);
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
        // A window shown without activation leaves the keyboard where it is.
        if (!w->testAttribute(Qt::WA_ShowWithoutActivating))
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

namespace {

// The events by which the user changes what a window shows: keys and
// shortcuts, the mouse's buttons and moves, the wheel, drops, context menus,
// typing through an input method, touch and pen.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Gesture:
    case QEvent::GestureOverride:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// Keeps the user's input from every window but a box or dialog shown
// modally since the hold began (with its menus and lists): a question or a
// message of the command that holds it. Everything else goes through:
// redraws, timers, a window's close (which asks its question in such a box).
// The window system's input is kept from a window where it arrives, before
// a click can move the focus (which would close an editor open over a list
// and take its value); input sent to a widget itself is kept there. While
// the input is held the windows show the busy cursor, except while such a
// box shows, which takes the user's answer.
class InputFilter : public QObject {
public:
    InputFilter() : modalBefore_(QApplication::activeModalWidget())
    {
        qApp->installEventFilter(this);
        showBusy();
    }
    ~InputFilter() override
    {
        if (busy_)
            QApplication::restoreOverrideCursor();
    }

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
            showBusy();
        return isUserInput(event->type()) && !inBoxShownSince(receiver);
    }

private:
    QWidget *boxShownSince() const
    {
        QWidget *box = QApplication::activeModalWidget();
        return box != modalBefore_ ? box : nullptr;
    }

    void showBusy()
    {
        const bool busy = !boxShownSince();
        if (busy == busy_)
            return;
        busy_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

    // The widget an event is for: a window's own widget; an action's or a
    // shortcut's widget that it belongs to; a popup's widget that opened it.
    static QWidget *widgetOf(QObject *receiver)
    {
        if (receiver->isWindowType()) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->windowHandle() == receiver)
                    return w;
            return nullptr;
        }
        while (receiver && !receiver->isWidgetType())
            receiver = receiver->parent();
        return static_cast<QWidget *>(receiver);
    }

    bool inBoxShownSince(QObject *receiver) const
    {
        QWidget *box = boxShownSince();
        if (!box)
            return false;
        for (QWidget *w = widgetOf(receiver); w; w = w->parentWidget())
            if (w == box)
                return true;
        return false;
    }

    QPointer<QWidget> modalBefore_;
    bool busy_ = false;
};

}  // namespace

void QtUi::holdInput(bool held)
{
    inputHolds_ += held ? 1 : -1;
    if (inputHolds_ > 0 && !inputFilter_)
        inputFilter_ = std::make_unique<InputFilter>();
    else if (inputHolds_ == 0)
        inputFilter_.reset();
}

void QtUi::sleep(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace gui
