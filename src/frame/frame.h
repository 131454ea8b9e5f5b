#pragma once

#include "frame/definition.h"
#include "frame/modal.h"
#include "frame/window.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <vector>

class QDialog;
class QEventLoop;
class QString;

using WindowSet = std::array<const WindowDefinition*, WindowCount>;

// Everything of the program that is not a window of its own: the window set, loading and
// the modal wait, closing and destruction, event delivery and the end of the run.
class Frame : public QObject, public ModalHost, public WindowOwner {
public:
    explicit Frame(const WindowSet& definitions);
    ~Frame() override;

    // The one frame of the process.
    static Frame& instance();
    static bool exists();

    // In dialog mode the call returns only when the window has closed.
    bool loadWindow(WindowId id, bool dialogMode);
    // Carried out by the next event loop, after the calling handler has ended.
    void destroyWindow(WindowId id);
    // Returns the exit code once no program window is left.
    int runEventLoop();
    // `source` is a control's name, or empty for the window itself. True when a handler ran.
    bool dispatchEvent(WindowId id, const QString& source, int event) override;

    FrameWindow* window(WindowId id) const { return m_windows[id]; }

    // While raised, no event reaches a handler.
    void suppressEvents() override { ++m_suppression; }
    void resumeEvents() { --m_suppression; }

    // Shows a message box as a modal wait: every loaded window is disabled while it is up and
    // gets back exactly the enabled state it had. Returns what the box's exec() returned.
    int waitFor(QDialog& box) override;

    // The user closed the window (close box, Alt+F4, Esc); a window already replaced or
    // destroyed is left alone.
    void closeByUser(FrameWindow& window) override;
    // Carries out a destroy request that an event loop has taken.
    void carryOutDestroyRequest(WindowId id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A dialog-mode window or a message box that a handler waits for, innermost last.
    struct ModalWait {
        QWidget* window;
        QEventLoop* loop; // none for a message box, which runs its own
    };

    DisabledWindows disableWindows(const QWidget* except);
    static void restoreWindows(DisabledWindows& windows);
    void handBackActivation();
    void destroyNow(WindowId id);
    void trackFocus(QWidget* now);

    WindowSet m_definitions;
    std::array<QPointer<FrameWindow>, WindowCount> m_windows{};
    std::vector<ModalWait> m_waits;
    int m_suppression = 0;
    bool m_mainLoopStarted = false;
};
