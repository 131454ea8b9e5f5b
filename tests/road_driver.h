#pragma once

#include "frame/frame.h"
#include "frame/window.h"
#include "support.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

class QMessageBox;
class QWidget;

// Helpers that drive the program's windows the way a user does: clicks and keys go through
// the window system layer, so modality, disabled windows and clipping apply as on screen.
namespace road {

// A fresh program with its main window up and active, as at start; false when it did not
// come up.
bool startProgram(std::unique_ptr<Frame>& frame);
// Ends the program, with every window it left deleted.
void endProgram(std::unique_ptr<Frame>& frame);

// A test of the program's windows: each test function finds the program freshly started, in
// its own looks, and leaves nothing of it behind for the next.
class ProgramTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Frame> m_frame;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

// The window as loaded now, or null.
FrameWindow* window(WindowId id);
// A control of a loaded window by its name; null when the window or the control is missing.
QWidget* control(WindowId id, const QString& name);
template <class T> T* control(WindowId id, const QString& name)
{
    return qobject_cast<T*>(control(id, name));
}

// Clicks and keys aimed at a missing widget (null), or at one without a window on screen,
// fail the road being driven, or else the test, and do nothing.
// A left click in the middle of the widget, or at `at` in its own coordinates.
void click(QWidget* widget);
void clickAt(QWidget* widget, QPoint at);
// A left press (and release) at `at`, in the window's coordinates.
void pressOn(QWidget* window, QPoint at);
// A key as the keyboard sends it to a window: it reaches the window's focus widget.
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character of the (ASCII) text as a key of its own.
void typeKeys(QWidget* window, const QString& text);
// Text committed by an input method into the widget that has the focus of `window`, if
// that widget takes input from one.
void commitText(QWidget* window, const QString& text);
// Clicks into the edit box, then types the ASCII text key by key.
void typeInto(QWidget* edit, const QString& text);
// The text a label, button, radio button or edit box shows.
QString textOf(const QWidget* widget);

// The message box that is up, or null.
QMessageBox* messageBox();
// The pointer shown over `at` (window coordinates): the cursor of the widget there or of
// the nearest of its parents that has one.
QCursor pointerAt(QWidget* window, QPoint at);
bool isCustomPointer(const QCursor& cursor);

// The names of the controls that hold the keyboard focus, one after another, while Tab
// (or Shift+Tab) is pressed `presses` times in the window.
QStringList focusWalk(QWidget* window, int presses, bool backwards = false);
// The keyboard's round of a window: the control that has the focus, then the ones that take
// it while Tab is pressed `stops` times, then while Shift+Tab is pressed as often.
QStringList focusRound(QWidget* window, int stops);
// The round that focusRound finds in a window whose tab stops come in `order`, the first of
// them holding the focus: once round forwards, back to the first, and once round backwards.
QStringList expectedRound(const QStringList& order);

// Where a control defined at `rect` lies: a single-line edit box may grow to one line of its
// font and its edges.
QRect placement(const QWidget* control, QRect rect);
// Loads the window modeless and waits until it is on screen, and with `active` until it is the
// active window too; false when it did not come up.
bool showWindow(Frame& frame, WindowId id, bool active = false);
// The control of the window, loaded modeless to look at it; null when either is missing.
QWidget* loadedControl(Frame& frame, WindowId id, const QString& name);
// Compares a control, as its window opens, with its row in a table of controls: the group box
// holding it (null: the window), its place, its text and whether it shows; any control opens
// enabled, a radio button unchecked, a group box without a title. A difference fails the test
// through QCOMPARE or QVERIFY, and the caller returns when QTest::currentTestFailed().
void compareOpening(const QWidget* control, const char* container, QRect rect, const QString& text,
                    bool visible = true);
// The names of the window's named controls, in any depth of group boxes, sorted.
QStringList namedControls(WindowId id);
// The names in order, as namedControls gives them.
QStringList sorted(QStringList names);

// A table of a window's controls: rows with a `name`, one a control.
template <class Row> QStringList namesOf(const QList<Row>& rows)
{
    QStringList names;
    for (const Row& row : rows)
        names << QString::fromUtf8(row.name);
    return names;
}
// The row of the control, or null.
template <class Row> const Row* rowOf(const QList<Row>& rows, const QString& name)
{
    for (const Row& row : rows) {
        if (name == QString::fromUtf8(row.name))
            return &row;
    }
    return nullptr;
}
// Test data of one row a control, named after it, with its name in a column "name".
void addNameRows(const QStringList& names);
// The control named by the test data's "name" and its row of `rows`: loaded with its window
// modeless and compared with the row as the window opens (compareOpening, with the row's
// `visible` where it has one). Null, the test failed, when the control is missing or differs.
template <class Row>
std::pair<const Row*, QWidget*> openedAsInTable(Frame& frame, WindowId id, const QList<Row>& rows)
{
    QFETCH(QString, name);
    const Row* row = rowOf(rows, name);
    QWidget* widget = loadedControl(frame, id, name);
    if (!QTest::qVerify(row && widget, "row && widget", qPrintable(name), __FILE__, __LINE__))
        return {};
    if constexpr (requires { row->visible; })
        compareOpening(widget, row->container, row->rect, row->text, row->visible);
    else
        compareOpening(widget, row->container, row->rect, row->text);
    if (QTest::currentTestFailed())
        return {};
    return {row, widget};
}

// A queue of steps for a user's way through nested modal waits. A click that opens a
// window in dialog mode, or that shows a message box, returns only when that window or box
// has gone; the steps act from inside those nested loops. Each step waits until its
// condition holds, then acts; the next step waits until the action has ended or entered a
// nested loop of its own (see RunningStep). A step that waits too long fails the road, and
// what was opened since the innermost running action began is closed, innermost first, so
// that every waiting click returns; nothing an action still holds is closed under it.
class Steps : public QObject {
public:
    explicit Steps(int stepTimeoutMs = ::stepTimeoutMs);

    // Waits until `ready`, then runs `act`.
    Steps& then(const QString& what, std::function<bool()> ready, std::function<void()> act = {});
    // Waits until the window is shown, enabled and active, then runs `act`.
    Steps& whenUp(WindowId id, std::function<void()> act = {});
    // Waits until the window has gone.
    Steps& whenGone(WindowId id, std::function<void()> act = {});
    // Waits for a message box, checks its title "信息：", its one OK button and its text,
    // runs `act` while it is up and then presses OK; `afterOk` runs once the press is done,
    // before the handler that showed the box goes on.
    Steps& whenMessage(const QString& text, std::function<void()> act = {},
                       std::function<void()> afterOk = {});
    // Waits until the clock label of the main window shows another text.
    Steps& clockTicks(const QString& during);

    // Records a failure (the first one counts) and makes the road wind up.
    bool check(bool ok, const QString& what);

    // Runs `start` (which may block in modal waits while the steps go on), then waits until
    // every step has run. False when a step failed or did not come about, or when the road
    // took longer than `timeoutMs` in all.
    bool drive(const std::function<void()>& start, int timeoutMs = 8 * ::stepTimeoutMs);
    const QString& failure() const { return m_failure; }

    // The road being driven now, or null.
    static Steps* current();

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void poll();
    void windUp();

    std::deque<Step> m_steps;
    QString m_failure;
    QElapsedTimer m_waiting;
    QElapsedTimer m_total;
    QList<QPointer<QWidget>> m_held;
    int m_stepTimeoutMs;
    int m_timeoutMs = 0;
    bool m_running = false;
    bool m_starting = false;
};

// Opens the window with the main window's button `opener`, runs `act` once the window has the
// keyboard, then closes it with Esc. False when the road failed: steps.failure() says why.
bool runInWindow(Steps& steps, WindowId id, const QString& opener,
                 const std::function<void()>& act);
// Checks, inside a road, the frame of a window opened from the main window: its caption, a
// close button but no minimise or maximise button, a fixed size, and the main window waiting
// disabled under it.
void checkDialogFrame(Steps& steps, WindowId id, const QString& caption);
// Whether the window, with its frame, stands centred on the screen along each side it fits in,
// and at the start of the work area along a side it does not fit in: its title bar is then on
// the screen.
bool placedOnScreen(const QWidget* window);

} // namespace road
