#pragma once

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QPointer>

class BrowserBox;
class QAction;
class QMenu;

// What screen readers get for the program: the interfaces where Qt's own do not say what a
// control is, or leave something out.

// Makes the program's own interfaces the ones screen readers get, and Shift+F10 open context
// menus. Called once the application exists and before the first window is built.
void installAccessibility();

// Qt's application lists its top-level windows but leaves out popups, so an edit box's context
// menu, whose interface names the application as its parent, is in no one's children: a screen
// reader walking the tree never finds it, and one that hears its items cannot place them. This
// one lists the open popups after the windows.
class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
};

// An item of a popup menu. Qt's own interface names it by its whole caption, mnemonic and
// shortcut included ("撤消(U)\tCtrl+Z"); this one by the words alone ("撤消"), with the shortcut
// as the item's key binding. Pressing it does what a click does: the menu closes, the command
// runs.
class AccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleMenuItem(QAction* action, QMenu* menu);
    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

private:
    QString shortcut() const;

    QPointer<QAction> m_action;
    QPointer<QMenu> m_menu;
};

// The browser box shows nothing and stands in the keyboard order: a web view, named by its
// definition, that says it stays empty.
class AccessibleBrowserBox : public QAccessibleWidget {
public:
    explicit AccessibleBrowserBox(BrowserBox* box);
    QString text(QAccessible::Text t) const override;
};
