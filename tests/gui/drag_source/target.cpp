// A window with one digits field of this program, as every numeric field of
// its pages is bound (its key filter shows "只能输入数字！" for any other
// character), on a display of its own: another program (drag_source, given
// by its path) drags TEXT from its field onto this one.
//
//   drag_target SOURCE TEXT
//
// Prints what the other program printed, then "source ended N" (its exit
// status), "field T" (what this field holds afterwards), "entered N" (how
// many drags entered the field) and "message M" for each message shown.
#include "forms/Controls.h"
#include "forms/ScriptedUi.h"
#include "gui/Binding.h"
#include "rules/KeyFilters.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: drag_target SOURCE TEXT\n");
        return 2;
    }
    forms::ScriptedUi ui;
    forms::setUi(&ui);
    forms::Form form("Form");
    forms::Edit edit(&form, "EdDigits");
    edit.OnKeyPress = rules::DigitKeyFilter;
    QWidget window;
    window.setWindowTitle(QStringLiteral("drag target"));
    auto *field = qobject_cast<QLineEdit *>(gui::Bindings::instance().make(edit, &window));
    field->setGeometry(20, 20, 200, 24);
    window.resize(240, 64);
    window.move(40, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;

    struct Drags : QObject {
        int entered = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            entered += event->type() == QEvent::DragEnter;
            return false;
        }
    } drags;
    field->installEventFilter(&drags);

    const QPoint at = field->mapToGlobal(field->rect().center());
    QProcess source;
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.start(QString::fromLocal8Bit(argv[1]),
                 {QString::fromUtf8(argv[2]), QString::number(at.x()), QString::number(at.y()), QStringLiteral("40"),
                  QStringLiteral("200")});
    if (!source.waitForStarted(30000))
        return 4;
    QDeadlineTimer limit(120000);
    while (source.state() != QProcess::NotRunning && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (source.state() != QProcess::NotRunning) {
        source.kill();
        source.waitForFinished();
        return 5;
    }
    std::printf("%s", source.readAllStandardOutput().constData());
    std::printf("source ended %d\n", source.exitCode());
    std::printf("field %s\n", field->text().toUtf8().constData());
    std::printf("entered %d\n", drags.entered);
    for (const std::string &message : ui.messages)
        std::printf("message %s\n", message.c_str());
    gui::Bindings::instance().clear();
    return 0;
}
