/*
 * Drives the program's windows through Qt Test as a user would. It starts and ends a program Frame
 * for each test, finds windows and named controls, sends clicks, keys and input-method text to a
 * widget's top-level window, and compares controls with their expected opening state. Steps is a
 * queue of named steps, each a readiness test and an action, polled every 20 ms by single-shot
 * timers. drive() runs a start action and waits until every step has run, or until a failure has
 * wound the windows up. drive() records its road in currentRoad, so fail() feeds input failures
 * into that road's first failure rather than straight to QTest.
 */
#include "road_driver.h"

#include "frame/looks.h"
#include "windows/program_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace road {

bool startProgram(std::unique_ptr<Frame>& frame)
{
    // A process starts with no score; the tests start many programs in one.
    classScore = 0;
    // False when the main window fails to load or is not active within stepTimeoutMs.
    frame = std::make_unique<Frame>(programWindows);
    return frame->loadWindow(MainWindow, false) &&
           QTest::qWaitForWindowActive(window(MainWindow), stepTimeoutMs);
}

void endProgram(std::unique_ptr<Frame>& frame)
{
    frame.reset();
    // Runs the deletions queued with deleteLater now, so nothing of the old frame is left when the
    // next test builds a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProgramTest::initTestCase()
{
    applyProgramLooks();
}

void ProgramTest::init()
{
    // Every test function gets a fresh program; a failed start fails that test before its body
    // runs.
    QVERIFY(startProgram(m_frame));
}

void ProgramTest::cleanup()
{
    // Qt Test calls this after each test function, failed or not, so a failed test still leaves no
    // program behind.
    endProgram(m_frame);
}

namespace {
// Interval of every poll and of drive's first one.
constexpr int pollMs = 20;

QString windowName(WindowId id)
{
    // Names in the order of WindowId's values, as describeState and the step names print them.
    static const char* const names[] = {"MainWindow", "ChecklistWindow", "DeductionWindow",
                                        "SortWindow"};
    return QString::fromLatin1(names[id]);
}

QString describeState()
{
    QStringList open;
    for (int id = 0; id < WindowCount; ++id) {
        if (FrameWindow* w = window(WindowId(id)))
            open << windowName(WindowId(id)) + (w->isEnabled() ? "" : " (disabled)");
    }
    // Reads like: open: MainWindow (disabled), DeductionWindow; message box up: "…".
    QString state = QStringLiteral("open: ") + (open.isEmpty() ? "none" : open.join(", "));
    if (QMessageBox* box = messageBox())
        state += QStringLiteral("; message box up: \"%1\"").arg(box->text());
    return state;
}

void fail(const QString& what)
{
    // Inside a road only the first failure is kept and the road winds up at its next poll; outside
    // one, QTest records the failure and this function returns to its caller.
    if (Steps* road = Steps::current())
        road->check(false, what);
    else
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

// The window that takes the widget's input, or null (and a failure) when there is none.
QWindow* handleOf(QWidget* widget, const char* action)
{
    // Input goes to the top-level window's handle; an unshown or missing widget records a failure
    // such as: a click aimed at "name", not on screen.
    QWindow* handle = widget ? widget->window()->windowHandle() : nullptr;
    if (!handle || !handle->isVisible()) {
        fail(QStringLiteral("%1 aimed at %2")
                 .arg(QLatin1String(action),
                      widget ? QStringLiteral("\"%1\", not on screen").arg(widget->objectName())
                             : QStringLiteral("a missing control")));
        return nullptr;
    }
    return handle;
}

// Set by drive for its duration, and null otherwise.
Steps* currentRoad = nullptr;
} // namespace

FrameWindow* window(WindowId id)
{
    // Null whenever no Frame exists, as between endProgram and startProgram.
    return Frame::exists() ? Frame::instance().window(id) : nullptr;
}

QWidget* control(WindowId id, const QString& name)
{
    FrameWindow* w = window(id);
    // findChild searches all descendants by object name; null when the window or the control is
    // missing.
    return w ? w->findChild<QWidget*>(name) : nullptr;
}

void click(QWidget* widget)
{
    // A null widget goes on to handleOf, which records the failure.
    clickAt(widget, widget ? widget->rect().center() : QPoint());
}

void clickAt(QWidget* widget, QPoint at)
{
    QWindow* handle = handleOf(widget, "a click");
    if (!handle)
        return;
    // QTest takes positions relative to the QWindow, so the widget's point goes through global
    // coordinates into the window's.
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier,
                      handle->mapFromGlobal(widget->mapToGlobal(at)));
}

void pressOn(QWidget* window, QPoint at)
{
    // Unlike clickAt, at is taken as already relative to the window.
    if (QWindow* handle = handleOf(window, "a press"))
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
}

void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // A key that closes the window deletes it before its release: the release then goes
    // nowhere, as on a real screen.
    if (QPointer<QWindow> handle = handleOf(window, "a key")) {
        QTest::keyPress(handle, key, modifiers);
        // The QPointer turns null when the press destroys the window, so the release is skipped.
        if (handle)
            QTest::keyRelease(handle, key, modifiers);
    }
}

void typeKeys(QWidget* window, const QString& text)
{
    for (QChar c : text) {
        // The handle is looked up for each character, so a window that closes part-way records a
        // failure for each key still left.
        if (QWindow* handle = handleOf(window, "a typed key"))
            QTest::keyClick(handle, c.toLatin1());
    }
}

void commitText(QWidget* window, const QString& text)
{
    if (!handleOf(window, "input-method text"))
        return;
    // An input method writes only into a widget that asks for one.
    QWidget* target = window->window()->focusWidget();
    // Any of these three gates failing returns silently: the text simply never arrives, as with a
    // real input method.
    if (!target || !target->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(target, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return;
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

void typeInto(QWidget* edit, const QString& text)
{
    // The click gives the edit focus; the keys then go to its top-level window, which passes them
    // to the focus widget.
    click(edit);
    if (edit)
        typeKeys(edit->window(), text);
}

QString textOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->toPlainText();
    // Any other widget, or a null one, gives an empty string.
    return {};
}

QMessageBox* messageBox()
{
    // Null when no modal widget is active or the active one is not a message box.
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

QCursor pointerAt(QWidget* window, QPoint at)
{
    QWidget* under = window->childAt(at);
    // Walks up from the child under at, in window coordinates, to the window itself; the first
    // widget with a cursor set on it decides, otherwise the arrow.
    for (QWidget* w = under ? under : window; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetCursor))
            return w->cursor();
    }
    return QCursor(Qt::ArrowCursor);
}

bool isCustomPointer(const QCursor& cursor)
{
    // 32 × 32 with the hot spot at 9, 8, in the screen's own pixels on a scaled screen.
    const qreal ratio = qApp->devicePixelRatio();
    // On a 1.5 scale the pixmap must be 48 × 48 with its hot spot at 14, 12.
    const int side = qRound(32 * ratio);
    return cursor.shape() == Qt::BitmapCursor &&
           cursor.hotSpot() == QPoint(qRound(9 * ratio), qRound(8 * ratio)) &&
           cursor.pixmap().size() == QSize(side, side);
}

QStringList focusWalk(QWidget* window, int presses, bool backwards)
{
    QStringList names;
    if (!handleOf(window, "Tab"))
        return names;
    // Each press records the focus widget's name afterwards, or "(none)" when nothing has focus.
    for (int i = 0; i < presses; ++i) {
        pressKey(window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        names << (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    return names;
}

QStringList focusRound(QWidget* window, int stops)
{
    QWidget* focus = QApplication::focusWidget();
    // The starting focus, stops names forwards and stops names backwards: 2 × stops + 1 names in
    // all.
    return QStringList{focus ? focus->objectName() : QStringLiteral("(none)")} +
           focusWalk(window, stops) + focusWalk(window, stops, true);
}

QStringList expectedRound(const QStringList& order)
{
    // For order a, b, c this gives a, b, c, a, c, b, a, which is what focusRound with three stops
    // returns when Tab cycles through the order. The order must not be empty.
    QStringList round{order.first()};
    round << order.mid(1) << order.first();
    for (auto name = order.rbegin(); name != order.rend(); ++name)
        round << *name;
    return round;
}

QRect placement(const QWidget* control, QRect rect)
{
    // A line edit is at least one font height plus 4 tall: rect height 12 with a font height of 16
    // gives 20.
    if (qobject_cast<const QLineEdit*>(control))
        rect.setHeight(std::max(rect.height(), control->fontMetrics().height() + 4));
    return rect;
}

bool showWindow(Frame& frame, WindowId id, bool active)
{
    if (!frame.loadWindow(id, false))
        return false;
    // A window opened without activating it is only waited for until it is exposed.
    return active ? QTest::qWaitForWindowActive(window(id))
                  : QTest::qWaitForWindowExposed(window(id));
}

QWidget* loadedControl(Frame& frame, WindowId id, const QString& name)
{
    return frame.loadWindow(id, false) ? control(id, name) : nullptr;
}

void compareOpening(const QWidget* control, const char* container, QRect rect, const QString& text,
                    bool visible)
{
    // A failed QCOMPARE or QVERIFY returns from this helper only. A null container means the
    // parent's object name must be empty.
    QCOMPARE(control->parentWidget()->objectName(),
             container ? QString::fromUtf8(container) : QString());
    QCOMPARE(control->geometry(), placement(control, rect));
    QCOMPARE(textOf(control), text);
    QCOMPARE(!control->isHidden(), visible);
    QVERIFY(control->isEnabled());
    // A control must also open unchecked, and a group box with no title.
    if (auto* radio = qobject_cast<const QRadioButton*>(control))
        QVERIFY(!radio->isChecked());
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        QCOMPARE(box->title(), QString());
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList namedControls(WindowId id)
{
    QStringList names;
    if (FrameWindow* w = window(id)) {
        // Every named descendant, sorted, duplicates kept.
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (!child->objectName().isEmpty())
                names << child->objectName();
        }
    }
    return sorted(names);
}

// For a _data function: one row per name, tagged with the name itself.
void addNameRows(const QStringList& names)
{
    QTest::addColumn<QString>("name");
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

Steps::Steps(int stepTimeoutMs) : m_stepTimeoutMs(stepTimeoutMs)
{
}

Steps* Steps::current()
{
    return currentRoad;
}

Steps& Steps::then(const QString& what, std::function<bool()> ready, std::function<void()> act)
{
    // Steps run in the order queued; act may be empty, and then the step only waits for ready.
    m_steps.push_back({what, std::move(ready), std::move(act)});
    return *this;
}

Steps& Steps::whenUp(WindowId id, std::function<void()> act)
{
    return then(
        windowName(id) + QStringLiteral(" is up"),
        [id] {
            // A message box on top also holds the step back, as does a disabled window.
            FrameWindow* w = window(id);
            // Active too: the window manager activates a new window a little after it maps,
            // and only then does the window's focus widget take keys. Qt's own record of the
            // active window, which keys follow: isActiveWindow() also asks the system, which
            // on Windows knows of the activation before Qt has handled it.
            return w && w->isVisible() && w->isEnabled() && QApplication::activeWindow() == w &&
                   !messageBox();
        },
        std::move(act));
}

Steps& Steps::whenGone(WindowId id, std::function<void()> act)
{
    return then(
        windowName(id) + QStringLiteral(" has gone"), [id] { return window(id) == nullptr; },
        std::move(act));
}

Steps& Steps::whenMessage(const QString& text, std::function<void()> act,
                          std::function<void()> afterOk)
{
    // The box's text, caption, single OK button and lack of an icon are checked; act runs while
    // the box is up.
    return then(
        QStringLiteral("message \"%1\"").arg(text), [] { return messageBox() != nullptr; },
        [this, text, act, afterOk] {
            QMessageBox* box = messageBox();
            check(box->text() == text,
                  QStringLiteral("message reads \"%1\", expected \"%2\"").arg(box->text(), text));
            check(box->windowTitle() == QStringLiteral("信息："),
                  QStringLiteral("message title is \"%1\"").arg(box->windowTitle()));
            check(box->buttons().size() == 1 && box->button(QMessageBox::Ok),
                  QStringLiteral("message has %1 buttons, expected one OK button")
                      .arg(box->buttons().size()));
            check(box->icon() == QMessageBox::NoIcon, QStringLiteral("message shows an icon"));
            if (act)
                act();
            // After any failure the box is left up for windUp instead of being closed.
            if (!m_failure.isEmpty() || !box->button(QMessageBox::Ok))
                return;
            click(box->button(QMessageBox::Ok));
            if (afterOk)
                afterOk();
        });
}

Steps& Steps::clockTicks(const QString& during)
{
    // Shared so that the second step compares against what the first one read.
    auto seen = std::make_shared<QString>();
    then(
        QStringLiteral("clock read during %1").arg(during), [] { return true; },
        [seen] {
            if (QWidget* label = control(MainWindow, QStringLiteral("标签4")))
                *seen = textOf(label);
        });
    return then(QStringLiteral("clock ticks during %1").arg(during), [seen] {
        QWidget* label = control(MainWindow, QStringLiteral("标签4"));
        // A missing label leaves seen empty, and then any non-empty text of the label passes.
        return label && textOf(label) != *seen;
    });
}

bool Steps::check(bool ok, const QString& what)
{
    // Only the first failure is kept, with the open windows added; returning ok lets callers write
    // if (!check(...)) return.
    if (!ok && m_failure.isEmpty())
        m_failure = what + QStringLiteral(" [") + describeState() + QStringLiteral("]");
    return ok;
}

void Steps::poll()
{
    // Outside drive a leftover poll does nothing and schedules no other, which ends the chain.
    if (!m_running)
        return;
    // A fresh timer for every poll: a step's action may block in a nested loop, and the
    // next poll has to come from inside it.
    QTimer::singleShot(pollMs, this, &Steps::poll);
    // An action that is still going on at its own level is left alone: it holds its windows.
    if (!RunningStep::othersMayAct())
        return;
    // Reported once, naming the step that was still waiting.
    if (m_failure.isEmpty() && m_total.elapsed() > m_timeoutMs)
        check(false, QStringLiteral("the road took longer than %1 s; next step: %2")
                         .arg(m_timeoutMs / 1000)
                         .arg(m_steps.empty() ? QStringLiteral("none") : m_steps.front().what));
    if (!m_failure.isEmpty()) {
        windUp();
        return;
    }
    if (m_steps.empty()) {
        // The first click still waits, with nothing left to do that would end its wait.
        if (m_starting && m_waiting.elapsed() > m_stepTimeoutMs)
            check(false, QStringLiteral("every step ran, but the road did not end"));
        return;
    }
    // Measured from m_waiting, restarted after each action, so each step gets stepTimeoutMs of its
    // own.
    if (!m_steps.front().ready()) {
        if (m_waiting.elapsed() > m_stepTimeoutMs)
            check(false, QStringLiteral("timed out waiting for: ") + m_steps.front().what);
        return;
    }
    Step step = std::move(m_steps.front());
    // Popped before the action runs: a poll from inside the action's nested loop must see the next
    // step, not this one again.
    m_steps.pop_front();
    if (step.act) {
        RunningStep running;
        step.act();
    }
    // The next step's wait starts once this action is over or waits in a nested loop.
    m_waiting.restart();
}

void Steps::windUp()
{
    // Dropping the rest of the queue makes every later poll find nothing to run.
    m_steps.clear();
    // m_held is the set of windows that were up when drive began; windowToUnwind picks a window
    // against it, and that window is unwound.
    if (QWidget* innermost = windowToUnwind(m_held))
        unwind(innermost);
}

bool Steps::drive(const std::function<void()>& start, int timeoutMs)
{
    currentRoad = this;
    m_running = true;
    m_timeoutMs = timeoutMs;
    // Taken before start() opens anything, for windUp to compare against.
    m_held = windowsUp();
    m_waiting.start();
    m_total.start();
    // Queued before start(), which may block in a modal window's nested loop; the polls have to
    // run from inside it.
    QTimer::singleShot(pollMs, this, &Steps::poll);
    {
        m_starting = true;
        RunningStep running;
        start();
        m_starting = false;
    }
    const auto settled = [this] {
        const bool open = messageBox() || window(ChecklistWindow) || window(DeductionWindow) ||
                          window(SortWindow);
        // On success only the queue matters; after a failure the road is settled once every dialog
        // and message box has closed.
        return m_failure.isEmpty() ? m_steps.empty() : !open;
    };
    // The polls end the road on time: a step that waits too long winds it up.
    static_cast<void>(QTest::qWaitFor(settled, std::max(0, m_timeoutMs - int(m_total.elapsed())) +
                                                   2 * m_stepTimeoutMs));
    if (!settled())
        check(false, QStringLiteral("the road did not wind up: ") + describeState());
    // Cleared so that a late poll does nothing and fail() reports to QTest again.
    m_running = false;
    currentRoad = nullptr;
    return m_failure.isEmpty();
}

bool runInWindow(Steps& steps, WindowId id, const QString& opener, const std::function<void()>& act)
{
    // Waits until the window holds the keyboard, runs act, then presses Escape and expects the
    // window to be gone.
    steps.then(
        windowName(id) + QStringLiteral(" has the keyboard"),
        [id] { return window(id) && QApplication::activeWindow() == window(id); },
        [id, act] {
            act();
            // A window the action closed fails the road here.
            pressKey(window(id), Qt::Key_Escape);
        });
    steps.whenGone(id);
    // Opens the window by clicking the control named opener in the main window.
    return steps.drive([opener] { click(control(MainWindow, opener)); });
}

void checkDialogFrame(Steps& steps, WindowId id, const QString& caption)
{
    FrameWindow* w = window(id);
    // Without the window nothing else can be checked; every other check runs, but only the first
    // failure is kept.
    if (!steps.check(w, windowName(id) + QStringLiteral(" is missing")))
        return;
    steps.check(w->windowTitle() == caption,
                QStringLiteral("caption \"%1\"").arg(w->windowTitle()));
    steps.check(!(w->windowFlags() & Qt::WindowMinimizeButtonHint), "no minimise button");
    steps.check(!(w->windowFlags() & Qt::WindowMaximizeButtonHint), "no maximise button");
    steps.check(w->windowFlags() & Qt::WindowCloseButtonHint, "a close button");
    // Equal minimum and maximum sizes are what fixes the size.
    steps.check(w->minimumSize() == w->maximumSize(), "fixed size");
    steps.check(!window(MainWindow)->isEnabled(), "the main window waits disabled");
}

bool placedOnScreen(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect whole = window->screen()->geometry();
    const QRect area = window->screen()->availableGeometry();
    const auto placed = [](int at, int length, int wholeStart, int wholeLength, int areaStart) {
        if (length > wholeLength)
            return at == areaStart;
        // Centred on the whole screen to within one pixel: a 400-wide frame on a 1920-wide screen
        // at 0 must sit at x 759 to 761. A frame larger than the screen must instead start at the
        // edge of the available area.
        return std::abs(at - (wholeStart + (wholeLength - length) / 2)) <= 1;
    };
    return placed(frame.x(), frame.width(), whole.x(), whole.width(), area.x()) &&
           placed(frame.y(), frame.height(), whole.y(), whole.height(), area.y());
}

} // namespace road
