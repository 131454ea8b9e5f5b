#include "frame/accessible.h"

#include "frame/controls.h"
#include "platform/platform.h"
#include "platform/qt_version.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>

namespace {
// The open popups whose interface names the application as its parent. A submenu's names the
// menu item that opened it, and is that item's child.
QWidgetList openPopups()
{
    QWidgetList popups;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->windowType() != Qt::Popup || !window->isVisible())
            continue;
        const QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(window);
        const QAccessibleInterface* parent = popup ? popup->parent() : nullptr;
        if (parent && parent->object() == qApp)
            popups.append(window);
    }
    return popups;
}

// Qt's bridge reports a popup's opening and closing only as a change of its "showing" state; a
// screen reader that keeps the application's children learns that they changed from
// "children-changed", which the bridge sends for an object created or destroyed.
class PopupWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous() &&
            watched->isWidgetType() && QAccessible::isActive() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::Popup) {
            QAccessibleEvent change(watched, type == QEvent::Show ? QAccessible::ObjectCreated
                                                                  : QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&change);
        }
        return false;
    }
};

// Shift+F10 opens the focused control's context menu, as the Menu key does: it is the key of
// keyboards without a Menu key, and the one screen readers' guides teach. Qt on X11 knows the
// Menu key alone. The menu opens where the Menu key would open it, at the text cursor.
class ContextMenuKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        const QPoint at = control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at),
                               key->modifiers());
        QCoreApplication::sendEvent(control, &menu);
        return true;
    }
};

// A caption's words without their mnemonic: "撤消(&U)" and "&Undo" read "撤消" and "Undo";
// "&&" is a literal "&".
QString withoutMnemonic(QString caption)
{
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    static const QRegularExpression marker(QStringLiteral("&(&?)"));
    return caption.remove(bracketed).replace(marker, QStringLiteral("\\1"));
}

// The menu an item belongs to, for the items Qt would otherwise read: those that open no
// submenu of their own.
QMenu* menuOf(const QAction* action)
{
    if (action->menu())
        return nullptr;
    const QObjectList owners = qtversion::associatedObjects(action);
    for (QObject* owner : owners) {
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu;
    }
    return nullptr;
}

// The program's interfaces, where Qt's would do less. A window is a frame named by its caption:
// Qt's own interface makes a plain top-level widget, as every window of the program is, a
// filler, which screen readers do not announce as a window.
QAccessibleInterface* accessibleFor(const QString&, QObject* object)
{
    if (object == qApp)
        return new AccessibleApplication;
    if (auto* window = qobject_cast<QWidget*>(object);
        window && window->isWindow() && window->metaObject() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto* radio = dynamic_cast<RadioBox*>(object))
        return new AccessibleRadioBox(radio);
    if (auto* box = dynamic_cast<BrowserBox*>(object))
        return new AccessibleBrowserBox(box);
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (QMenu* menu = menuOf(action))
            return new AccessibleMenuItem(action, menu);
    }
    return nullptr;
}
} // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleFor);
    qApp->installEventFilter(new PopupWatcher(qApp));
    qApp->installEventFilter(new ContextMenuKey(qApp));
    // A screen reader may have asked for the application already, and got Qt's interface;
    // dropping it lets the next question make ours.
    QAccessibleInterface* early = QAccessible::queryAccessibleInterface(qApp);
    if (early && !dynamic_cast<AccessibleApplication*>(early))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

int AccessibleApplication::childCount() const
{
    return QAccessibleApplication::childCount() + int(openPopups().size());
}

QAccessibleInterface* AccessibleApplication::child(int index) const
{
    const int windows = QAccessibleApplication::childCount();
    if (index < windows)
        return QAccessibleApplication::child(index);
    const QWidgetList popups = openPopups();
    return index - windows < popups.size()
               ? QAccessible::queryAccessibleInterface(popups.at(index - windows))
               : nullptr;
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const
{
    const int window = QAccessibleApplication::indexOfChild(child);
    if (window >= 0 || !child)
        return window;
    const int popup = int(openPopups().indexOf(qobject_cast<QWidget*>(child->object())));
    return popup < 0 ? -1 : QAccessibleApplication::childCount() + popup;
}

AccessibleBrowserBox::AccessibleBrowserBox(BrowserBox* box)
    : QAccessibleWidget(box, platform::browserRole())
{
}

QString AccessibleBrowserBox::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
        return QStringLiteral("不显示内容：交给它的网址由系统打开");
    return QAccessibleWidget::text(t);
}

AccessibleMenuItem::AccessibleMenuItem(QAction* action, QMenu* menu)
    : m_action(action), m_menu(menu)
{
}

bool AccessibleMenuItem::isValid() const
{
    return m_action && m_menu;
}

QObject* AccessibleMenuItem::object() const
{
    return m_action;
}

QWindow* AccessibleMenuItem::window() const
{
    return m_menu ? m_menu->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuItem::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu);
}

QAccessibleInterface* AccessibleMenuItem::child(int) const
{
    return nullptr;
}

int AccessibleMenuItem::childCount() const
{
    return 0;
}

int AccessibleMenuItem::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* AccessibleMenuItem::childAt(int, int) const
{
    return nullptr;
}

QString AccessibleMenuItem::shortcut() const
{
    const QString caption = m_action->text();
    const qsizetype tab = caption.indexOf(u'\t');
    return tab >= 0 ? caption.mid(tab + 1)
                    : m_action->shortcut().toString(QKeySequence::NativeText);
}

QString AccessibleMenuItem::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return withoutMnemonic(m_action->text().section(u'\t', 0, 0));
    case QAccessible::Accelerator:
        return shortcut();
    default:
        return {};
    }
}

void AccessibleMenuItem::setText(QAccessible::Text, const QString&)
{
}

QRect AccessibleMenuItem::rect() const
{
    return m_menu->actionGeometry(m_action).translated(m_menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleMenuItem::role() const
{
    return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuItem::state() const
{
    QAccessible::State state;
    state.invisible = !m_menu->isVisible() || !m_action->isVisible();
    state.focused = m_menu->activeAction() == m_action;
    state.disabled = m_action->isSeparator() || !m_action->isEnabled();
    state.checkable = m_action->isCheckable();
    state.checked = m_action->isChecked();
    return state;
}

void* AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList AccessibleMenuItem::actionNames() const
{
    if (m_action->isSeparator() || !m_action->isEnabled())
        return {};
    return {pressAction()};
}

void AccessibleMenuItem::doAction(const QString& action)
{
    if (action != pressAction() || m_action->isSeparator() || !m_action->isEnabled())
        return;
    // A menu deleted on closing goes only once control is back in the event loop, and its
    // items with it.
    QAction* item = m_action;
    m_menu->close();
    item->trigger();
}

QStringList AccessibleMenuItem::keyBindingsForAction(const QString& action) const
{
    const QString keys = shortcut();
    if (action != pressAction() || keys.isEmpty())
        return {};
    return {keys};
}
