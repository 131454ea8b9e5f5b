/*
 * Builds a top-level window from its definition and turns each control definition into a Control
 * whose callback reports events to the owner with this window's id and the control's name. Widgets
 * are built through widgetAt, so a group box exists before anything placed in it. After that come
 * stacking, visibility, enabled state and screen-reader names. Tab order is kept by the window
 * itself from keyboardOrder. Closing by the user and destroy requests both go back to the owner.
 */
#include "frame/window.h"

#include "frame/accessible.h"
#include "frame/looks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cstring>

// A minimise button appears only when the definition asks for one; Qt::Widget adds no flag bits.
FrameWindow::FrameWindow(WindowOwner& owner, WindowId id, const WindowDefinition& definition,
                         bool dialogMode)
    : QWidget(nullptr, (dialogMode ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint |
                           (definition.minimiseButton ? Qt::WindowMinimizeButtonHint : Qt::Widget)),
      m_owner(owner), m_id(id), m_definition(definition)
{
    [[maybe_unused]] static const bool accessible = [] {
        installAccessibility();
        return true;
    }();
    setWindowTitle(QString::fromUtf8(definition.caption));
    // Outer sizes include the frame: outer 400 by 300 gives a client area of 400−2·windowBorder by
    // 300−titleBarHeight−2·windowBorder.
    setFixedSize(definition.outerWidth - 2 * windowBorder,
                 definition.outerHeight - titleBarHeight - 2 * windowBorder);
    setAutoFillBackground(true);
    setCursor(pointerCursor(definition.pointer));

    const auto& controls = definition.controls;
    m_controls.reserve(controls.size());
    for (const ControlDefinition& control : controls) {
        const QString name = QString::fromUtf8(control.name);
        // The name is converted to a QString once, here, and each event names its control to
        // dispatchEvent.
        m_controls.push_back(
            {&control, [this, name](int event) { m_owner.dispatchEvent(m_id, name, event); }});
    }
    // Building by index lets widgetAt build a container before its contents whatever their order;
    // controls already built are skipped.
    for (int i = 0; i < int(controls.size()); ++i)
        widgetAt(i);
    // Later siblings lie above earlier ones in Qt; the first control of a definition is on top.
    for (auto control = m_controls.rbegin(); control != m_controls.rend(); ++control)
        control->widget->raise();
    for (const Control& control : m_controls) {
        // A kind that is not drawn stays hidden even when its visible flag is set; the flag itself
        // stays on the Control.
        control.widget->setVisible(control.visible && control.kind().drawn);
        control.widget->setEnabled(!control.disabled);
        nameForScreenReaders(control);
    }
    const QList<QWidget*> order = keyboardOrder();
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The window opens with the focus on the first control of its keyboard order.
    if (!order.isEmpty())
        order.first()->setFocus(Qt::OtherFocusReason);
}

void FrameWindow::nameForScreenReaders(const Control& control)
{
    const Start& start = control.definition->start;
    // Starts from the definition's spoken text; a non-empty about name replaces it with that
    // label's text.
    QString name = QString::fromUtf8(start.spoken);
    if (*start.about) {
        // "得分：" names its box "得分"; a radio button keeps its own caption in front, so
        // that moving through one item's answers says the answer first: "达成：<the item>".
        const auto* label = qobject_cast<QLabel*>(this->control(start.about)->widget.data());
        name = label->text();
        if (name.endsWith(u'：'))
            name.chop(1);
        if (const auto* button = qobject_cast<QAbstractButton*>(control.widget.data()))
            name = button->text() + QChar(u'：') + name;
    }
    // An empty name leaves Qt's own accessible name in place.
    if (!name.isEmpty())
        control.widget->setAccessibleName(name);
}

// Nested group boxes are built outermost first through this recursion; the container's index is
// its offset in m_controls.
QWidget* FrameWindow::widgetAt(int index)
{
    Control& control = m_controls[index];
    if (!control.widget) {
        // A control in a group box is placed in it, so the box is built first.
        QWidget* parent = this;
        if (const char* container = control.definition->container)
            parent = widgetAt(int(this->control(container) - m_controls.data()));
        control.build(index, parent);
    }
    return control.widget;
}

// Searches linearly with an exact byte comparison of names; the first match wins, and null means
// none.
Control* FrameWindow::control(const char* name)
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(), [name](const Control& c) {
        return std::strcmp(c.definition->name, name) == 0;
    });
    return found == m_controls.end() ? nullptr : &*found;
}

// Walks the controls from last to first, so the last defined control comes first for Tab. It takes
// only tab-stop kinds with a widget that is enabled and visible within this window.
QList<QWidget*> FrameWindow::keyboardOrder() const
{
    QList<QWidget*> order;
    for (auto control = m_controls.rbegin(); control != m_controls.rend(); ++control) {
        QWidget* widget = control->widget;
        if (widget && control->kind().tabStop && widget->isVisibleTo(this) && widget->isEnabled())
            order.append(widget);
    }
    return order;
}

// Tab and Shift+Tab wrap around keyboardOrder: with 4 entries, next from 3 gives (3+1)%4 = 0, and
// previous from 0 gives (0+3)%4 = 3. Focus outside the order starts at the first or last entry.
bool FrameWindow::focusNextPrevChild(bool next)
{
    const QList<QWidget*> order = keyboardOrder();
    if (order.isEmpty())
        return false;
    const int at = int(order.indexOf(QApplication::focusWidget()));
    const int count = int(order.size());
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// An enabled focus widget is kept; otherwise focus goes to m_lastFocus while it is still in the
// order, else to the first entry.
void FrameWindow::focusOnActivation()
{
    if (focusWidget() && focusWidget()->isEnabled())
        return;
    const QList<QWidget*> order = keyboardOrder();
    if (m_lastFocus && order.contains(m_lastFocus.data()))
        m_lastFocus->setFocus(Qt::ActiveWindowFocusReason);
    else if (!order.isEmpty())
        order.first()->setFocus(Qt::ActiveWindowFocusReason);
}

void FrameWindow::retire()
{
    for (Control& control : m_controls)
        control.retire();
}

bool FrameWindow::event(QEvent* event)
{
    switch (event->type()) {
    // QEvent::User is taken as a destroy request for this window; the owner carries it out and
    // QWidget never sees the event.
    case QEvent::User:
        m_owner.carryOutDestroyRequest(m_id);
        return true;
    // Focus is settled, and then activation still reaches QWidget::event.
    case QEvent::WindowActivate:
        focusOnActivation();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    // The frame destroys the window itself, so that its disabled windows come back first. A
    // disabled window takes no input, and the window manager's close command is input too.
    event->ignore();
    // The event stays ignored either way, so Qt never closes the window itself; only an enabled
    // window passes it to the owner.
    if (isEnabled())
        m_owner.closeByUser(*this);
}

void FrameWindow::mousePressEvent(QMouseEvent* event)
{
    // A left press reaching the window is dispatched with an empty control name, and the base
    // handler still runs.
    if (event->button() == Qt::LeftButton)
        m_owner.dispatchEvent(m_id, {}, event::leftPress);
    QWidget::mousePressEvent(event);
}
