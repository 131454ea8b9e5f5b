#include "frame/frame.h"

#include "base/text.h"
#include "frame/centring.h"
#include "frame/runtime_error.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>

#include <algorithm>

namespace {
Frame* theFrame = nullptr;

Handler boundHandler(const std::vector<Binding>& bindings, int event)
{
    const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                      [event](const Binding& b) { return b.event == event; });
    return binding == bindings.end() ? nullptr : binding->handler;
}

FrameWindow* frameWindowOf(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? dynamic_cast<FrameWindow*>(widget->window()) : nullptr;
}
} // namespace

Frame::Frame(const WindowSet& definitions) : m_definitions(definitions)
{
    theFrame = this;
    setModalHost(this);
    // A text that cannot be allocated is a run-time error like any other.
    setAllocationFailureReport([](const Text& message) { reportRuntimeError(message); });
    // The frame ends the run itself, when its last window has gone.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { trackFocus(now); });
}

Frame::~Frame()
{
    for (auto& window : m_windows)
        delete window.data();
    setModalHost(nullptr);
    theFrame = nullptr;
}

Frame& Frame::instance()
{
    return *theFrame;
}

bool Frame::exists()
{
    return theFrame != nullptr;
}

bool Frame::loadWindow(WindowId id, bool dialogMode)
{
    if (FrameWindow* open = m_windows[id]) {
        if (!open->destroyRequested) {
            if (open->isMinimized())
                open->showNormal();
            open->raise();
            open->activateWindow();
            return true;
        }
        destroyNow(id);
    }

    QCoreApplication::processEvents();
    suppressEvents();
    auto* window = new FrameWindow(*this, id, *m_definitions[id], dialogMode);
    m_windows[id] = window;
    centreOnScreen(*window);
    // Whatever the build set off is dropped: the window's first event is its created event.
    QCoreApplication::processEvents();
    resumeEvents();

    dispatchEvent(id, {}, event::created);
    if (m_windows[id] == window)
        dispatchEvent(id, {}, event::moved);
    if (m_windows[id] == window)
        dispatchEvent(id, {}, event::resized);
    if (m_windows[id] != window)
        return true;

    window->show();
    window->raise();
    window->activateWindow();
    if (!dialogMode)
        return true;

    window->disabledByOpening = disableWindows(window);

    // The modal wait: a nested loop that ends once this window has been destroyed.
    QEventLoop loop;
    m_waits.push_back({window, &loop});
    loop.exec();
    m_waits.pop_back();
    handBackActivation();
    return true;
}

int Frame::waitFor(QDialog& box)
{
    DisabledWindows disabled = disableWindows(&box);
    m_waits.push_back({&box, nullptr});
    const int result = box.exec();
    m_waits.pop_back();
    restoreWindows(disabled);
    handBackActivation();
    return result;
}

DisabledWindows Frame::disableWindows(const QWidget* except)
{
    DisabledWindows disabled;
    for (const auto& window : m_windows) {
        if (window && window != except) {
            disabled.emplace_back(window, window->isEnabled());
            window->setEnabled(false);
        }
    }
    return disabled;
}

void Frame::restoreWindows(DisabledWindows& windows)
{
    for (auto& [window, wasEnabled] : windows) {
        if (window)
            window->setEnabled(wasEnabled);
    }
    windows.clear();
}

void Frame::handBackActivation()
{
    // The window whose wait is now innermost takes the keyboard, else the start window. The
    // window manager would pick one by its own rules, and not always one that takes input.
    QWidget* next = m_waits.empty() ? m_windows[MainWindow].data() : m_waits.back().window;
    if (next && next->isEnabled()) {
        next->raise();
        next->activateWindow();
    }
}

void Frame::destroyWindow(WindowId id)
{
    FrameWindow* window = m_windows[id];
    if (!window)
        reportRuntimeError("指定窗口或窗口组件不存在或尚未载入");
    window->destroyRequested = true;
    QCoreApplication::postEvent(window, new QEvent(QEvent::User));
}

void Frame::carryOutDestroyRequest(WindowId id)
{
    FrameWindow* window = m_windows[id];
    if (!window || !window->destroyRequested)
        return;
    window->destroyRequested = false;
    destroyNow(id);
}

void Frame::closeByUser(FrameWindow& window)
{
    const WindowId id = window.id();
    if (m_windows[id] != &window)
        return;
    dispatchEvent(id, {}, event::canClose);
    if (m_windows[id])
        destroyNow(id);
}

void Frame::destroyNow(WindowId id)
{
    FrameWindow* window = m_windows[id];
    dispatchEvent(id, {}, event::willDestroy);
    if (m_windows[id] != window)
        return;
    restoreWindows(window->disabledByOpening);
    window->retire();
    m_windows[id] = nullptr;
    window->hide();
    window->deleteLater();

    for (const ModalWait& wait : m_waits) {
        if (wait.window == window)
            wait.loop->quit();
    }
    const bool noneLeft =
        std::none_of(m_windows.begin(), m_windows.end(), [](const auto& w) { return !w.isNull(); });
    if (noneLeft && m_mainLoopStarted)
        QCoreApplication::exit(0);
}

int Frame::runEventLoop()
{
    m_mainLoopStarted = true;
    if (std::all_of(m_windows.begin(), m_windows.end(), [](const auto& w) { return w.isNull(); }))
        return 0;
    const int code = QApplication::exec();
    suppressEvents();
    return code;
}

bool Frame::dispatchEvent(WindowId id, const QString& source, int eventNumber)
{
    if (m_suppression > 0)
        return false;
    FrameWindow* window = m_windows[id];
    if (!window)
        reportRuntimeError("未找到引发事件的窗口");

    const std::vector<Binding>* bindings = &window->definition().bindings;
    if (!source.isEmpty()) {
        const Control* control = window->control(source.toUtf8().constData());
        if (!control)
            reportRuntimeError("未找到引发事件的窗口组件");
        if (!control->kind().raisesEvents)
            reportRuntimeError("引发事件的窗口组件无效");
        bindings = &control->definition->bindings;
    }
    const Handler handler = boundHandler(*bindings, eventNumber);
    if (!handler)
        return false;
    handler(*this);
    return true;
}

bool Frame::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled window takes no input, and being made the active window is input too: some
    // window managers raise and activate a greyed window that is clicked, and it would then
    // cover the window that is waited for and take the keyboard while it can do nothing.
    if (event->type() == QEvent::WindowActivate && !m_waits.empty() &&
        platform::activatesDisabledWindows()) {
        if (auto* window = dynamic_cast<FrameWindow*>(watched); window && !window->isEnabled())
            QMetaObject::invokeMethod(this, &Frame::handBackActivation, Qt::QueuedConnection);
    }
    // Esc closes the window that has the keyboard, unless Ctrl, Shift or Alt is held.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        constexpr auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        if (key->key() == Qt::Key_Escape && !(key->modifiers() & held)) {
            FrameWindow* window = frameWindowOf(watched);
            if (window && window->isEnabled() && m_windows[window->id()] == window) {
                window->close();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void Frame::trackFocus(QWidget* now)
{
    if (FrameWindow* window = frameWindowOf(now); window && now != window)
        window->rememberFocus(now);
}
