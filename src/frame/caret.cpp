#include "frame/caret.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

namespace {
// Every edit box takes its blink period from the style hints and follows their changes, so a
// flash time of 0 stops all carets at once (each is left shown) and the old time starts them.
class CaretBlinkTimeout : public QObject {
public:
    explicit CaretBlinkTimeout(std::chrono::milliseconds after) : QObject(qApp)
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(after);
        connect(&m_idle, &QTimer::timeout, this, &CaretBlinkTimeout::stop);
        qApp->installEventFilter(this);
        m_idle.start();
    }
    ~CaretBlinkTimeout() override
    {
        if (m_stopped)
            QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
            if (m_stopped) {
                m_stopped = false;
                QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
            }
            m_idle.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void stop()
    {
        m_flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        m_stopped = true;
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    QTimer m_idle;
    bool m_stopped = false;
    int m_flashTime = 0; // while stopped, the time to start again with
};
} // namespace

void stopCaretBlinkingWhenIdle(std::chrono::milliseconds after)
{
    // A second call replaces the first, and a caret it had stopped blinks again.
    static QPointer<CaretBlinkTimeout> timeout;
    delete timeout;
    timeout = new CaretBlinkTimeout(after);
}
