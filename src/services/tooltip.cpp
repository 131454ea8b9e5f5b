/*
 * Shows one tip window for the whole process on every window registered through addTooltip.
 * Tooltip filters the events of each registered window: a ToolTip event over the window's bare
 * surface makes Tip size, shape and place itself below the window or the cursor. A ToolTip event
 * over a child, a Leave, a mouse press or a hide hides the tip. Tip also hides itself 5 s after
 * each show. The Tooltip is built on the first call with a nonzero handle, so that call's balloon
 * flag holds for every later window.
 */
#include "services/tooltip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <map>

namespace {
constexpr int stem = 10;  // height of the balloon's stem
constexpr int radius = 8; // of the balloon's corners
constexpr int hideAfterMs = 5000;

// The tip window. A balloon has rounded corners and a stem pointing up at its window.
class Tip : public QLabel {
public:
    explicit Tip(bool balloon)
        : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_balloon(balloon)
    {
        setObjectName(QStringLiteral("tooltip"));
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        // A balloon paints its own filled outline in paintEvent, so only the plain box lets the
        // label fill its rectangle.
        setAutoFillBackground(!balloon);
        setFrameShape(balloon ? QFrame::NoFrame : QFrame::Box);
        setFrameShadow(QFrame::Plain);
        // The extra top margin of a balloon keeps the text in the body, below the stem that
        // outline() draws in the first stem pixels.
        setContentsMargins(6, balloon ? 4 + stem : 2, 6, 4);
        m_hide.setSingleShot(true);
        // Single-shot, and restarted by each showFor, so the tip hides 5 s after its latest show.
        connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    }

    void showFor(const QWidget& window, const QString& text, bool centred, QPoint cursor)
    {
        setText(text);
        // The size must be final before the mask, because outline() is built from width() and
        // height().
        adjustSize();
        if (m_balloon)
            setMask(QRegion(outline().toFillPolygon().toPolygon()));
        const QRect frame = window.frameGeometry();
        // Centred puts the tip just under the window's frame, with the tip's middle below the
        // frame's middle; otherwise its middle sits 16 px below the cursor, e.g. width 100 and
        // cursor (500, 300) give (450, 316).
        QPoint at = centred ? QPoint(frame.center().x() - width() / 2, frame.bottom() + 1)
                            : cursor + QPoint(-width() / 2, 16);
        const QRect screen = window.screen()->geometry();
        // The upper bound is lifted to screen.left() when the tip is wider than the screen, since
        // std::clamp needs low <= high; a 1920-wide screen at 0 and a 100-wide tip give x in
        // 0..1819.
        at.setX(
            std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - width())));
        // Only the bottom edge is kept on screen: a tip that would pass it moves up, and no top
        // limit applies.
        at.setY(std::min(at.y(), screen.bottom() - height()));
        move(at);
        show();
        raise();
        m_hide.start(hideAfterMs);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_balloon) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(palette().color(QPalette::ToolTipText));
            painter.setBrush(palette().color(QPalette::ToolTipBase));
            painter.drawPath(outline());
        }
        QLabel::paintEvent(event);
    }

private:
    QPainterPath outline() const
    {
        // The half-pixel offsets put the one-pixel pen on pixel centres; the body starts below the
        // stem's height.
        const QRectF body(0.5, stem + 0.5, width() - 1.0, height() - stem - 1.0);
        QPainterPath path;
        path.addRoundedRect(body, radius, radius);
        QPainterPath point;
        const qreal middle = width() / 2.0;
        // The triangle is 2 * stem wide at its base, which sits one pixel inside the body so the
        // union leaves no gap; its apex is at the top middle.
        point.moveTo(middle - stem, body.top() + 1);
        point.lineTo(middle, 0.5);
        point.lineTo(middle + stem, body.top() + 1);
        point.closeSubpath();
        // Uniting gives one outline, so the pen draws no body edge across the stem's base.
        return path.united(point);
    }

    bool m_balloon;
    QTimer m_hide;
};

// The one tooltip of the process and the windows it watches, each with its text.
class Tooltip : public QObject {
public:
    explicit Tooltip(bool balloon) : m_tip(balloon) {}

    void add(QWidget& window, const QString& text, bool centred)
    {
        // A window added twice keeps its first text and placement.
        if (m_tools.count(&window))
            return;
        m_tools.emplace(&window, Tool{text, centred});
        // Lets the window receive ToolTip events even when it is not the active window.
        window.setAttribute(Qt::WA_AlwaysShowToolTips);
        window.installEventFilter(this);
        // Dropping the entry when the window dies keeps the map free of dead pointers.
        connect(&window, &QObject::destroyed, this, [this, w = &window] { m_tools.erase(w); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only widgets passed to add() have this filter, so the cast holds.
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ToolTip: {
            // Only the window's own surface shows the tip, not its controls.
            auto* help = static_cast<QHelpEvent*>(event);
            // add() inserts the entry before installing the filter, so at() finds every watched
            // window.
            const Tool& tool = m_tools.at(window);
            if (window->childAt(help->pos()))
                m_tip.hide();
            else
                m_tip.showFor(*window, tool.text, tool.centred, help->globalPos());
            // Consuming the event keeps Qt's own tooltip from showing as well.
            return true;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            m_tip.hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Tool {
        QString text;
        bool centred;
    };
    Tip m_tip;
    std::map<QWidget*, Tool> m_tools;
};
} // namespace

// Gives 1 once the window is registered or was already, and 0 for handle 0 or a handle no widget
// of this process has.
int addTooltip(WId handle, const Text& text, bool balloon, bool centred)
{
    if (handle == 0)
        return 0;
    // Built once and never deleted; a later balloon flag has no effect.
    static Tooltip* tooltip = nullptr;
    if (!tooltip)
        tooltip = new Tooltip(balloon);
    QWidget* window = QWidget::find(handle);
    if (!window)
        return 0;
    // Turning CRLF into LF makes each line break once in the plain-text label.
    tooltip->add(*window, text.toQString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 centred);
    return 1;
}
