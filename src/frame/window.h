#pragma once

#include "base/text.h"
#include "frame/definition.h"

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class FrameWindow;

// Windows that a modal wait disabled, each with the enabled state it had before.
using DisabledWindows = std::vector<std::pair<QPointer<FrameWindow>, bool>>;

// A loaded window: the widgets built from its definition and the live state of this one
// opening. Destroying it discards all of that; the next load starts from the definition.
class FrameWindow : public QWidget {
public:
    struct Control {
        const ControlDefinition* definition;
        QPointer<QWidget> widget;
        bool visible;  // kept also while the control has no widget
        bool disabled; // likewise
        Text tag = {};
    };

    // A dialog-mode window is a top-level window of its own, never owned by its opener; it is
    // marked as a dialog so that window managers keep it above the program's other windows.
    FrameWindow(Frame& frame, WindowId id, const WindowDefinition& definition, bool dialogMode);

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* widgetAt(int index);
    QWidget* build(const ControlDefinition& control, int order, QWidget* parent);
    void connectEvents(QWidget* widget);
    void nameForScreenReaders(const Control& control);
    void focusOnActivation();

    Frame& m_frame;
    WindowId m_id;
    const WindowDefinition& m_definition;
    std::vector<Control> m_controls;
    QPointer<QWidget> m_lastFocus;
};

// Centres a top-level window on the screen by its outer frame: now, by the frame of a 3-pixel
// border and a 23-pixel title bar that the windows are designed with, again whenever its size
// changes before the window manager has framed it, and then by the frame the window manager
// reports, after each move it makes until the window is first active.
void centreOnScreen(QWidget& window);
