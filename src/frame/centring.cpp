#include "frame/centring.h"

#include "frame/definition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// Keeps its window centred until it is first activated: by then the window manager has framed
// and placed it, and from then on a move is the user's. Its window's child, it goes with the
// window.
class ScreenCentring : public QObject {
public:
    explicit ScreenCentring(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
        // The frame comes with no event of its own: a window activated before its frame is
        // known (Qt 6.8 under openbox, now and then) is looked at again until it is.
        m_frameWait.setInterval(20);
        connect(&m_frameWait, &QTimer::timeout, this, [this] {
            if (framed() || ++m_frameLooks == 100)
                settle();
        });
        centre();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (m_placed ||
            (type != QEvent::Move && type != QEvent::Resize && type != QEvent::WindowActivate))
            return false;
        if (framed()) {
            // A window placed before it existed is moved into its frame, one placed later is
            // framed where it is, and a busy window manager may place it once more after
            // framing it; each move until the window is active is the window manager's.
            if (m_window.isVisible()) {
                if (type == QEvent::WindowActivate)
                    settle();
                else
                    centre();
            }
        } else if (type == QEvent::WindowActivate) {
            m_frameWait.start();
        } else if (type == QEvent::Resize) {
            // A message box takes its final size only as it shows, before it is mapped.
            centre();
        }
        return false;
    }

private:
    // Asked of the window system's window: the widget learns its frame only from a move, and
    // a window framed where it stands does not move.
    QSize frameSize() const
    {
        const QWindow* handle = m_window.windowHandle();
        return handle ? handle->frameGeometry().size() : m_window.size();
    }
    bool framed() const { return frameSize() != m_window.size(); }

    // The last placement: centred by the frame the window has now.
    void settle()
    {
        m_frameWait.stop();
        m_placed = true;
        centre();
    }

    // Centred on the screen; along a side the window does not fit in, its title bar and its
    // top-left corner go to the start of the work area, where the user can still reach them.
    void centre()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect whole = screen->geometry();
        const QRect area = screen->availableGeometry();
        const QSize outer =
            framed() ? frameSize()
                     : m_window.size() + QSize(2 * windowBorder, titleBarHeight + 2 * windowBorder);
        const int x = outer.width() <= whole.width()
                          ? whole.x() + (whole.width() - outer.width()) / 2
                          : area.x();
        const int y = outer.height() <= whole.height()
                          ? whole.y() + (whole.height() - outer.height()) / 2
                          : area.y();
        m_window.move(x, y);
    }

    QWidget& m_window;
    bool m_placed = false;
    QTimer m_frameWait;
    int m_frameLooks = 0;
};
} // namespace

void centreOnScreen(QWidget& window)
{
    new ScreenCentring(window);
}
