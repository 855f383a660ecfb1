// Another program on the display that drags text out of its own field with
// the display's own pointer and button, as a user does. Its field offers the
// text to be copied or moved, and deletes it when a drop takes it as a move.
//
//   drag_source TEXT X Y WX WY
//
// shows a small window at WX,WY with a field holding TEXT, selects it, drags
// it to X,Y on the screen, and waits there for the answer of the window
// under it. Prints "answer A", that answer: "none" (it would take no drop
// there) or the action it would take one with ("XdndActionCopy", ...), and
// lets the button go there: a drop where the answer took one, else nothing.
// Prints "text T", what its field holds after the drag, and ends. The
// pointer and the button are moved through the display's XTEST extension,
// so the program's own toolkit sees them as a user's.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/uio.h>

namespace {

// The pointer and its first button, as the display's user moves them.
class Pointer {
public:
    Pointer() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Pointer() { xcb_disconnect(c_); }
    bool usable()
    {
        if (xcb_connection_has_error(c_))
            return false;
        xcb_query_extension_reply_t *reply =
            xcb_query_extension_reply(c_, xcb_query_extension(c_, 5, "XTEST"), nullptr);
        const bool present = reply && reply->present;
        std::free(reply);
        return present;
    }
    void moveTo(QPoint p) { fake(XCB_MOTION_NOTIFY, 0, p); }
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }
    std::string atomName(xcb_atom_t atom)
    {
        xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr);
        std::string name =
            reply ? std::string(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : "";
        std::free(reply);
        return name;
    }
    void press() { fake(XCB_BUTTON_PRESS, 1, {}); }
    void release() { fake(XCB_BUTTON_RELEASE, 1, {}); }

private:
    // The XTEST extension's FakeInput request.
    void fake(std::uint8_t type, std::uint8_t detail, QPoint at)
    {
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint8_t type, detail, pad0[2];
            std::uint32_t time, root;
            std::uint8_t pad1[8];
            std::int16_t x, y;
            std::uint8_t pad2[7], device;
        } request = {};
        static_assert(sizeof request == 36);
        request.type = type;
        request.detail = detail;
        request.x = static_cast<std::int16_t>(at.x());
        request.y = static_cast<std::int16_t>(at.y());
        static xcb_extension_t xtest = {"XTEST", 0};
        const xcb_protocol_request_t protocol = {1, &xtest, 2, 1};
        iovec parts[4] = {};
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        xcb_send_request(c_, 0, parts + 2, &protocol);
        // Taken by the display before this returns.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_connection_t *c_;
};

// The answers of a window of another program that a drag from here passes
// over (its XdndStatus messages): whether it would take a drop there, and
// with which action; and its word that a drop there has ended (XdndFinished).
class Answers : public QAbstractNativeEventFilter {
public:
    Answers(xcb_atom_t status, xcb_atom_t finished) : status_(status), finished_(finished) {}
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto *client = static_cast<const xcb_client_message_event_t *>(message);
            if (client->type == status_) {
                ++count;
                takes = client->data.data32[1] & 1;
                action = client->data.data32[4];
            }
            finished = finished || client->type == finished_;
        }
        return false;
    }
    int count = 0;
    bool takes = false;
    xcb_atom_t action = XCB_ATOM_NONE;
    bool finished = false;  // a drop made there has ended

private:
    xcb_atom_t status_, finished_;
};

// Lets the program's events run until `done` holds (a minute at most).
bool until(const std::function<bool()> &done)
{
    QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: drag_source TEXT X Y WX WY\n");
        return 2;
    }
    Pointer pointer;
    if (!pointer.usable()) {
        std::fprintf(stderr, "the display has no XTEST\n");
        return 3;
    }
    const QPoint target(std::atoi(argv[2]), std::atoi(argv[3]));
    QWidget window;
    window.setWindowTitle(QStringLiteral("drag source"));
    auto *layout = new QHBoxLayout(&window);
    auto *field = new QLineEdit(QString::fromUtf8(argv[1]));
    field->setDragEnabled(true);
    field->setAlignment(Qt::AlignCenter);  // the text under the grab
    layout->addWidget(field);
    window.move(std::atoi(argv[4]), std::atoi(argv[5]));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    field->selectAll();
    const QPoint grab = field->mapToGlobal(field->rect().center());

    struct Pressed : QObject {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen = seen || event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } pressed;
    field->installEventFilter(&pressed);
    pointer.moveTo(grab);
    pointer.press();
    if (!until([&] { return pressed.seen; })) {
        std::fprintf(stderr, "the press did not come\n");
        pointer.release();
        return 4;
    }

    // The drag runs inside the move that starts it; its steps come from a
    // timer once it has begun.
    Answers answers(pointer.atom("XdndStatus"), pointer.atom("XdndFinished"));
    app.installNativeEventFilter(&answers);
    std::string answer;
    bool released = false;
    QTimer begun;
    QObject::connect(&begun, &QTimer::timeout, [&] {
        if (!field->findChild<QDrag *>())
            return;
        begun.stop();
        pointer.moveTo(target);
        if (until([&] { return answers.count > 0; })) {
            answer = !answers.takes ? "none" : pointer.atomName(answers.action);
            std::printf("answer %s\n", answer.c_str());
        }
        pointer.release();
        // A drop there fetches the text from here before it ends.
        if (answers.takes)
            until([&] { return answers.finished; });
        released = true;
    });
    begun.start(10);
    pointer.moveTo(grab + QPoint(QApplication::startDragDistance() + 6, 0));
    // Once the button is let go the drag has ended, when the move that
    // began it returns.
    until([&] { return released; });
    std::printf("text %s\n", field->text().toUtf8().constData());
    return answer.empty() ? 5 : 0;
}
