#pragma once

#include "frame/definition.h"
#include "frame/kinds.h"

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class FrameWindow;

// What a loaded window reports to whoever loaded it.
class WindowOwner {
public:
    // `source` is a control's name, or empty for the window itself. True when a handler ran.
    virtual bool dispatchEvent(WindowId id, const QString& source, int event) = 0;
    // The user closed the window (close box, Alt+F4, Esc).
    virtual void closeByUser(FrameWindow& window) = 0;
    // An event loop has taken the window's destroy request.
    virtual void carryOutDestroyRequest(WindowId id) = 0;

protected:
    ~WindowOwner() = default;
};

// Windows that a modal wait disabled, each with the enabled state it had before.
using DisabledWindows = std::vector<std::pair<QPointer<FrameWindow>, bool>>;

// A loaded window: the widgets built from its definition and the live state of this one
// opening. Destroying it discards all of that; the next load starts from the definition.
class FrameWindow : public QWidget {
public:
    // A dialog-mode window is a top-level window of its own, never owned by its opener; it is
    // marked as a dialog so that window managers keep it above the program's other windows.
    FrameWindow(WindowOwner& owner, WindowId id, const WindowDefinition& definition,
                bool dialogMode);

    WindowId id() const { return m_id; }
    const WindowDefinition& definition() const { return m_definition; }
    Control* control(const char* name);
    const std::vector<Control>& controls() const { return m_controls; }

    // The visible, enabled tab stops, first to last.
    QList<QWidget*> keyboardOrder() const;

    // The windows this opening disabled, each with the enabled state it had before.
    DisabledWindows disabledByOpening;
    bool destroyRequested = false;

    void rememberFocus(QWidget* widget) { m_lastFocus = widget; }
    // Stops everything that could still raise an event, before the widget goes.
    void retire();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* widgetAt(int index);
    void nameForScreenReaders(const Control& control);
    void focusOnActivation();

    WindowOwner& m_owner;
    WindowId m_id;
    const WindowDefinition& m_definition;
    std::vector<Control> m_controls;
    QPointer<QWidget> m_lastFocus;
};
