/*
 * Exercises the window frame end to end on a live X display. Each test builds a Frame from a
 * WindowSet of four static WindowDefinitions and loads windows either modeless or with a wait. It
 * drives them with Qt Test input, or with X tools through x11Tool, and checks enabled states,
 * focus, stacking, geometry and the journal of handler calls. Handlers append to the shared
 * journal and counters, which init() clears before every test. Nested waits are scripted with
 * when(): an action is registered before a press whose handler blocks in a waiting load or a
 * message box, and it runs while that wait is in progress. MainWindow, ChecklistWindow,
 * DeductionWindow and SortWindow pick the first to fourth definitions of a set.
 */
#include "linux_support.h"
#include "support.h"

#include "frame/frame.h"
#include "frame/looks.h"
#include "frame/message.h"
#include "frame/properties.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

namespace {

// What the handlers did, in the order they did it.
QStringList journal;

// Tests compare the whole journal with an expected list, so the exact text of each entry and the
// order of calls both matter.
void note(const QString& entry)
{
    journal.append(entry);
}

// Resolves a window id and control name to the control's widget, giving null when the window is
// not loaded or has no such control, so callers can test for absence without a crash here.
QWidget* widget(Frame& frame, WindowId id, const char* name)
{
    FrameWindow* window = frame.window(id);
    Control* control = window ? window->control(name) : nullptr;
    return control ? control->widget.data() : nullptr;
}

// Reads the window manager's own idea of the active window; the caller compares it with a winId
// printed as a decimal string.
QString activeWindowOfTheWindowManager()
{
    return x11Tool("xdotool", {"getactivewindow"});
}

// Looks the window up anew on every call, because the window may be unloaded or reloaded between
// polls; the frame is captured by reference, so the predicate must not outlive the Frame.
std::function<bool()> isActive(Frame& frame, WindowId id)
{
    return [&frame, id] { return frame.window(id) && frame.window(id)->isActiveWindow(); };
}

// The widget that takes the keys: the focused control, else the active window itself.
QWidget* keyTarget()
{
    // Falling back to the active window lets keys reach a window that has no focusable control,
    // such as bareWindow.
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

QString focusedName()
{
    QWidget* focused = QApplication::focusWidget();
    // Gives an empty name when nothing has focus, so a comparison with a control's name then fails
    // instead of dereferencing null.
    return focused ? focused->objectName() : QString();
}

void press(Frame& frame, WindowId id, const char* button)
{
    // When the control's click handler opens a window with a wait, this call returns only after
    // that wait ends, which is why when() actions are registered before it.
    QTest::mouseClick(widget(frame, id, button), Qt::LeftButton);
}

// Loads the window modeless and waits until it is active, or only until it is on screen:
// false when it did not come up.
bool loadActive(Frame& frame, WindowId id)
{
    // The && short-circuits: when loadWindow reports failure, no wait on a missing window is
    // attempted.
    return frame.loadWindow(id, false) && QTest::qWaitForWindowActive(frame.window(id));
}

bool loadExposed(Frame& frame, WindowId id)
{
    // Exposed is enough for tests that only read geometry or pixels, and it does not depend on the
    // window manager handing over the focus.
    return frame.loadWindow(id, false) && QTest::qWaitForWindowExposed(frame.window(id));
}

// Gives a control of the window the keyboard focus; false when it did not take it.
bool focusOn(Frame& frame, WindowId id, const char* name)
{
    QWidget* target = widget(frame, id, name);
    if (!target)
        return false;
    target->setFocus();
    // setFocus may only take effect once the window is active, so the focused name is polled until
    // it matches rather than read once.
    return QTest::qWaitFor([name] { return focusedName() == QString::fromUtf8(name); });
}

// --- A window that opens a second, which opens a third; a fourth stands apart.

void openSecond(Frame& frame)
{
    note("open second");
    // The two notes bracket a waiting load, so "second returned" appears only after the second
    // window has gone, which shows that the load blocked.
    frame.loadWindow(ChecklistWindow, true);
    note("second returned");
}

void openThird(Frame& frame)
{
    note("open third");
    frame.loadWindow(DeductionWindow, true);
    note("third returned");
}

void dismissThird(Frame& frame)
{
    // Called from inside the third window's own click handler;
    // destroyWindowWaitsForTheHandlerToEnd expects the window to still be shown here and to be
    // gone only after the handler returns.
    frame.destroyWindow(DeductionWindow);
    // The window is still loaded until this handler has ended.
    writeProperty(DeductionWindow, "标签1", prop::caption, "still here");
    // Recorded before the handler returns, so the note tells whether the destruction was put off
    // until the handler ends.
    FrameWindow* third = frame.window(DeductionWindow);
    note(third && third->isVisible() ? "dismiss ended, third shown" : "dismiss ended, third gone");
}

void openSecondFromFourth(Frame& frame)
{
    // The second window may already be open here; loadingAnOpenWindowReturnsAtOnce expects this
    // waiting load to return at once, so the note follows straight after.
    frame.loadWindow(ChecklistWindow, true);
    note("fourth's load returned");
}

// A button or radio button whose click runs `handler`.
ControlDefinition clickable(Kind kind, const char* name, const char* container, Rect rect,
                            const char* text, Handler handler)
{
    // Binds only event::clicked; the designated initialiser sets just the text and leaves the
    // other look fields at their defaults.
    return {kind, name, container, rect, {.text = text}, {{event::clicked, handler}}};
}

// A window whose 按钮1 opens the next one, beside an edit box that takes the focus.
WindowDefinition opener(const char* caption, int outerWidth, int outerHeight, Handler open)
{
    // 编辑框1 gives the keyboard focus somewhere to start in the focus tests, apart from the button
    // that opens the next window.
    return {.caption = caption,
            .outerWidth = outerWidth,
            .outerHeight = outerHeight,
            .controls = {
                clickable(Kind::Button, "按钮1", nullptr, {10, 10, 80, 24}, "打开", open),
                {Kind::EditBox, "编辑框1", nullptr, {10, 50, 120, 20}},
            }};
}

const WindowDefinition navFirst = opener("第一", 300, 160, openSecond);
const WindowDefinition navSecond = opener("第二", 320, 180, openThird);
// Its 按钮1 dismisses this very window from within its own handler, and 标签1 is written after that to
// show the window's controls are still there.
const WindowDefinition navThird{
    .caption = "第三",
    .outerWidth = 280,
    .outerHeight = 150,
    .controls = {
        clickable(Kind::Button, "按钮1", nullptr, {10, 10, 80, 24}, "无", dismissThird),
        {Kind::Label, "标签1", nullptr, {10, 50, 120, 16}, {.text = "标签"}},
    }};
// Opens the second window with a wait, which can be pressed while the second is already open to
// test a repeated load.
const WindowDefinition navFourth{
    .caption = "第四",
    .outerWidth = 260,
    .outerHeight = 140,
    .controls = {
        clickable(Kind::Button, "按钮1", nullptr, {10, 10, 80, 24}, "载入", openSecondFromFourth),
    }};
// The set is in window-id order: navFirst is MainWindow, navSecond ChecklistWindow, navThird
// DeductionWindow and navFourth SortWindow.
const WindowSet navigation{&navFirst, &navSecond, &navThird, &navFourth};

// One letter a window, first to fourth: E enabled, D disabled, - not loaded.
QString enabledStates(const Frame& frame)
{
    QString states;
    for (WindowId id : {MainWindow, ChecklistWindow, DeductionWindow, SortWindow})
        states += !frame.window(id) ? '-' : frame.window(id)->isEnabled() ? 'E' : 'D';
    return states;
}

// The first window, active, beside a fourth that was disabled before any wait began.
bool loadFirstBesideADisabledFourth(Frame& frame)
{
    frame.loadWindow(SortWindow, false);
    // Disabled by hand before any wait, so the tests can check that a wait ending does not
    // re-enable a window it did not disable; the fourth therefore reads D in every recorded state.
    frame.window(SortWindow)->setEnabled(false);
    // Loaded after the fourth, so the first is the window left active.
    frame.loadWindow(MainWindow, false);
    return QTest::qWaitForWindowActive(frame.window(MainWindow));
}

// Opens the second window with the first's 按钮1 and, inside its wait, an inner wait with the
// second's `opener`. Once `innerUp` holds, `endInner` ends the inner wait; `closeSecond` then
// closes the second window. The enabled states as each of the two waits begins and as each
// ends.
QStringList statesThroughTwoWaits(Frame& frame, const char* opener, std::function<bool()> innerUp,
                                  std::function<void()> endInner, std::function<void()> closeSecond)
{
    // Holds four entries in this order: outer wait begins, inner wait begins, inner wait ends,
    // outer wait ends.
    QStringList seen;
    // This action runs during the second window's waiting load, started by the press on the first
    // window's 按钮1 at the end.
    when(isActive(frame, ChecklistWindow), [&] {
        seen << enabledStates(frame);
        // Nested in the same way: it fires during the inner wait that the press on the second
        // window's `opener` starts.
        when(innerUp, [&] {
            seen << enabledStates(frame);
            endInner();
        });
        // Returns only once the inner wait ends, so the state recorded next is the one restored
        // after it.
        press(frame, ChecklistWindow, opener);
        seen << enabledStates(frame);
        // Closing the second window ends the outer wait, which lets the press on the first window
        // return.
        closeSecond();
    });
    press(frame, MainWindow, "按钮1");
    seen << enabledStates(frame);
    return seen;
}

// --- The same, with a second window that can show a message box.

void showNotice(Frame&)
{
    note("box shown");
    // showMessage blocks until the box is dismissed, so "box dismissed" is noted only after a
    // click on one of its buttons.
    showMessage("请稍候");
    note("box dismissed");
}

// Stands in for navSecond in withBox: 按钮1 still opens the third window, and 按钮2 shows a message
// box from the second.
const WindowDefinition boxSecond{
    .caption = "第二",
    .outerWidth = 320,
    .outerHeight = 180,
    .controls = {
        clickable(Kind::Button, "按钮1", nullptr, {10, 10, 80, 24}, "打开", openThird),
        clickable(Kind::Button, "按钮2", nullptr, {100, 10, 80, 24}, "提示", showNotice),
    }};
const WindowSet withBox{&navFirst, &boxSecond, &navThird, &navFourth};

QMessageBox* shownBox()
{
    // qobject_cast yields null when no modal widget is up or the modal widget is not a message
    // box.
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The program's windows from bottom to top, as the window manager stacks them.
QStringList stackingOrder()
{
    // xprop prints the property with a window-id list after '#', as comma-separated hex values.
    const QString list = x11Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1);
    QStringList order;
    for (const QString& id : list.split(',', Qt::SkipEmptyParts))
        order.append(QString::number(id.trimmed().toULongLong(nullptr, 16)));
    return order;
}

bool isAbove(const QWidget* upper, const QWidget* lower)
{
    const QStringList order = stackingOrder();
    const qsizetype up = order.indexOf(QString::number(upper->winId()));
    const qsizetype low = order.indexOf(QString::number(lower->winId()));
    // False unless both windows are in the list; for the order a, b, c with upper c and lower a,
    // up is 2 and low is 0, giving true.
    return up >= 0 && low >= 0 && up > low;
}

// A click on the middle of a window's title bar, through the X server, so that the window
// manager sees it as a user's click.
void clickTitleBar(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    // The title height is the gap between the frame's top and the client area's top; for a frame
    // at y 100 whose client starts at 129, the click lands at y 114, halfway down the bar.
    const int titleHeight = window->geometry().top() - frame.top();
    const QPoint at(frame.center().x(), frame.top() + titleHeight / 2);
    // --sync makes xdotool wait until the pointer has arrived before it clicks.
    x11Tool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                        "click", "1"});
}

// Moves a window to the screen's bottom right corner, off the windows under it.
void moveAside(QWidget* window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = window->frameGeometry().size();
    // right() and bottom() are the inclusive last pixels; on a 1280 × 1024 screen, a 320 × 209
    // frame goes to 1279 − 320 − 20 = 939 and 1023 − 209 − 20 = 794.
    window->move(screen.right() - outer.width() - 20, screen.bottom() - outer.height() - 20);
    // Gives the window manager time to apply the move before the caller clicks on another window.
    QTest::qWait(200);
}

// --- A window with a control of every kind that takes the keyboard; a window without any.

const WindowDefinition keysWindow{
    .caption = "键",
    .outerWidth = 400,
    .outerHeight = 260,
    .controls = {
        {Kind::EditBox, "编辑框1", nullptr, {10, 10, 120, 20}, {.text = "一行"}},
        {Kind::EditBox, "编辑框2", nullptr, {10, 40, 160, 50}, {.text = "多行", .multiLine = true}},
        {Kind::EditBox,
         "编辑框3",
         nullptr,
         {10, 100, 160, 50},
         {.text = "只读", .readOnly = true, .multiLine = true}},
        {Kind::EditBox, "编辑框4", nullptr, {10, 160, 120, 20}, {.wholeNumber = true}},
        {Kind::EditBox, "编辑框5", nullptr, {10, 190, 120, 20}, {.framed = true}},
        {Kind::Button, "按钮1", nullptr, {200, 10, 80, 24}, {.text = "按钮"}},
        {Kind::RadioBox, "单选框1", nullptr, {200, 40, 80, 16}, {.text = "单选"}},
        {Kind::HtmlViewer, "超文本浏览框1", nullptr, {200, 70, 16, 16}},
    }};
// Its only control is a label, which takes no focus, so keys go to the window itself; it also
// fills the unused slots of other sets.
const WindowDefinition bareWindow{
    .caption = "空",
    .outerWidth = 200,
    .outerHeight = 100,
    .controls = {{Kind::Label, "标签1", nullptr, {10, 10, 100, 16}, {.text = "只有标签"}}},
};
// The first three ids all load keysWindow; only SortWindow gets the bare window.
const WindowSet keys{&keysWindow, &keysWindow, &keysWindow, &bareWindow};

// --- A window whose handlers change it, to see that a new opening forgets the changes.

void changeForm(Frame&)
{
    // Each write moves a property away from formWindow's definition, so the reopened window can be
    // checked against the definition rather than against these values.
    writeProperty(ChecklistWindow, "编辑框2", prop::visible, 0);
    writeProperty(ChecklistWindow, "编辑框3", prop::visible, 1);
    writeProperty(ChecklistWindow, "按钮2", prop::disable, 1);
    writeProperty(ChecklistWindow, "按钮3", prop::disable, 0);
    writeProperty(ChecklistWindow, "标签1", prop::caption, "改过");
}

// Pairs controls set one way in the definition with changeForm, which sets them the other way.
const WindowDefinition formWindow{
    .caption = "表",
    .outerWidth = 400,
    .outerHeight = 260,
    .controls = {
        clickable(Kind::Button, "按钮1", nullptr, {200, 10, 80, 24}, "改变", changeForm),
        {Kind::EditBox, "编辑框1", nullptr, {10, 10, 120, 20}, {.text = "起始"}},
        {Kind::EditBox, "编辑框2", nullptr, {10, 40, 120, 20}, {.text = "可见"}},
        {Kind::EditBox, "编辑框3", nullptr, {10, 70, 120, 20}, {.visible = false}},
        {Kind::Button, "按钮2", nullptr, {200, 40, 80, 24}, {.text = "可用"}},
        {Kind::Button, "按钮3", nullptr, {200, 70, 80, 24}, {.text = "禁止", .disabled = true}},
        {Kind::RadioBox, "单选框1", nullptr, {10, 100, 100, 16}, {.text = "单选一"}},
        {Kind::Label, "标签1", nullptr, {10, 130, 120, 16}, {.text = "原样"}},
    }};
// formWindow takes the ChecklistWindow slot, matching the window id changeForm writes to.
const WindowSet form{&bareWindow, &formWindow, &bareWindow, &bareWindow};

// --- The window events, and what a window's build sets off.

int ticks = 0;
// Reset in init(); noteCreated reports both counters to show that nothing ran before the created
// event.
int textChanges = 0;

void noteCreated(Frame& frame)
{
    // One entry holds visibility and both counters, so a single journal line proves that created
    // came before the window showed and before any tick or text change.
    note(QStringLiteral("created, shown %1, ticks %2, text changes %3")
             .arg(frame.window(MainWindow)->isVisible())
             .arg(ticks)
             .arg(textChanges));
}

void noteMoved(Frame&)
{
    note("moved");
}

void noteResized(Frame&)
{
    note("resized");
}

void countTick(Frame&)
{
    ++ticks;
}

void countTextChange(Frame&)
{
    ++textChanges;
}

// A timer of 1 ms comes first; the many labels after it keep the build busy for longer than
// that, so that a tick falls due while the window is being built.
std::vector<ControlDefinition> busyControls()
{
    // The definitions are handed c_str() pointers into these strings, so the strings are kept for
    // the whole run in a static vector that is sized once before any pointer is taken.
    static std::vector<std::string> names;
    std::vector<ControlDefinition> controls{
        {Kind::Timer,
         "时钟1",
         nullptr,
         {0, 0, 1, 1},
         {.period = 1},
         {{event::periodic, countTick}}},
        {Kind::EditBox,
         "编辑框1",
         nullptr,
         {10, 10, 100, 20},
         {.text = "起始"},
         {{event::textChanged, countTextChange}}},
    };
    // 400 labels with y from 40 to 49 by i % 10, so they pile up on a few spots; only their number
    // matters, for the time the build takes.
    names.resize(400);
    for (int i = 0; i < int(names.size()); ++i) {
        names[i] = "标签" + std::to_string(i + 1);
        controls.push_back({Kind::Label, names[i].c_str(), nullptr, {10, 40 + i % 10, 40, 12}});
    }
    return controls;
}

// Binds the three window events whose order createdEventComesFirstAndBeforeTheWindowShows checks:
// created, then moved, then resized.
const WindowDefinition busyWindow{
    .caption = "忙",
    .outerWidth = 300,
    .outerHeight = 200,
    .bindings = {{event::created, noteCreated},
                 {event::moved, noteMoved},
                 {event::resized, noteResized}},
    .controls = busyControls(),
};
const WindowSet busy{&busyWindow, &bareWindow, &bareWindow, &bareWindow};

// --- Radio buttons: window-level ones beside group boxes, one clipped away, a set of one.

template <int N> void clickedRadio(Frame&)
{
    // One handler per radio through the template parameter; the note is the control's own name, so
    // the journal compares directly with the list of names clicked.
    note(QStringLiteral("单选框%1").arg(N));
}

template <int N> void clickedButton(Frame&)
{
    note(QStringLiteral("按钮%1").arg(N));
}

// The window's own set holds 单选框1, 5 and 6; 分组框1 holds 2, 3 and 4; 分组框2 holds 单选框7 alone.
const WindowDefinition radioWindow{
    .caption = "单选",
    .outerWidth = 420,
    .outerHeight = 260,
    .controls = {
        // On the window, though inside the rectangle of 分组框1.
        clickable(Kind::RadioBox, "单选框1", nullptr, {20, 40, 90, 16}, "窗口上", clickedRadio<1>),
        {Kind::GroupBox, "分组框1", nullptr, {10, 10, 200, 120}},
        clickable(Kind::RadioBox, "单选框2", "分组框1", {10, 60, 90, 16}, "框内二",
                  clickedRadio<2>),
        clickable(Kind::RadioBox, "单选框3", "分组框1", {10, 80, 90, 16}, "框内三",
                  clickedRadio<3>),
        // Beyond the right edge of its box: never seen, still one of the box's set.
        clickable(Kind::RadioBox, "单选框4", "分组框1", {250, 20, 90, 16}, "框外", clickedRadio<4>),
        clickable(Kind::RadioBox, "单选框5", nullptr, {20, 150, 90, 16}, "窗口五", clickedRadio<5>),
        clickable(Kind::RadioBox, "单选框6", nullptr, {20, 170, 0, 16}, "零宽", clickedRadio<6>),
        {Kind::GroupBox, "分组框2", nullptr, {220, 10, 150, 60}},
        clickable(Kind::RadioBox, "单选框7", "分组框2", {10, 20, 90, 16}, "独一", clickedRadio<7>),
    }};
const WindowSet radios{&radioWindow, &bareWindow, &bareWindow, &bareWindow};
// checkedRadios walks this list, so its result is in this order whatever the order of the clicks.
const QStringList radioNames{"单选框1", "单选框2", "单选框3", "单选框4",
                             "单选框5", "单选框6", "单选框7"};

QStringList checkedRadios(Frame& frame)
{
    QStringList checked;
    for (const QString& name : radioNames) {
        // Relies on every name in radioNames being a radio control of the main window's
        // definition.
        if (static_cast<QRadioButton*>(widget(frame, MainWindow, name.toUtf8()))->isChecked())
            checked.append(name);
    }
    return checked;
}

// --- The keyboard order: tab stops of every kind, and controls that are none or are
// skipped.

const WindowDefinition tabWindow{
    .caption = "次序",
    .outerWidth = 420,
    .outerHeight = 300,
    .controls = {
        {Kind::Label, "标签1", nullptr, {300, 10, 80, 16}, {.text = "标签"}},
        clickable(Kind::Button, "按钮1", nullptr, {10, 10, 80, 24}, "一", clickedButton<1>),
        {Kind::EditBox, "编辑框1", nullptr, {10, 40, 100, 20}},
        {Kind::GroupBox, "分组框1", nullptr, {150, 10, 140, 100}},
        {Kind::Button, "按钮2", "分组框1", {10, 20, 80, 24}, {.text = "框内"}},
        {Kind::Button, "按钮3", nullptr, {10, 70, 80, 24}, {.text = "隐藏", .visible = false}},
        {Kind::EditBox, "编辑框2", nullptr, {10, 100, 100, 20}, {.disabled = true}},
        {Kind::RadioBox, "单选框1", nullptr, {10, 130, 80, 16}, {.text = "单选"}},
        {Kind::HtmlViewer, "超文本浏览框1", nullptr, {10, 150, 16, 16}},
        {Kind::EditBox, "编辑框3", nullptr, {10, 170, 150, 50}, {.multiLine = true}},
        {Kind::Timer, "时钟1", nullptr, {0, 0, 1, 1}},
        {Kind::PicBox, "图片框1", nullptr, {300, 200, 40, 40}, {.picture = ":/assets/picture.jpg"}},
        {Kind::Button, "按钮4", nullptr, {900, 900, 80, 24}, {.text = "窗外"}},
        {Kind::RadioBox, "单选框2", nullptr, {10, 230, 0, 16}, {.text = "零宽"}},
        {Kind::EditBox, "编辑框4", nullptr, {200, 150, 100, 20}, {.readOnly = true}},
    }};
const WindowSet tabs{&tabWindow, &bareWindow, &bareWindow, &bareWindow};
// Tab stops run from the last definition back to the first: 编辑框4 is defined last and 按钮1 first;
// 按钮4, outside the window, and 单选框2, of zero width, still count.
const QStringList tabOrder{"编辑框4", "单选框2", "按钮4",   "编辑框3", "超文本浏览框1",
                           "单选框1", "按钮2",   "编辑框1", "按钮1"};

// --- Labels, and placement on the window.

const WindowDefinition labelWindow{
    .caption = "标签",
    .outerWidth = 300,
    .outerHeight = 200,
    .controls = {{Kind::Label, "标签1", nullptr, {10, 10, 200, 60}}},
};
const WindowSet labels{&labelWindow, &bareWindow, &bareWindow, &bareWindow};

// 按钮1 covers 10–109 × 150–179 and 按钮2 covers 50–149 × 160–189, so they overlap at 50–109 ×
// 160–179.
const WindowDefinition placesWindow{
    .caption = "位置",
    .outerWidth = 400,
    .outerHeight = 260,
    .controls = {
        clickable(Kind::Button, "按钮1", nullptr, {10, 150, 100, 30}, "上", clickedButton<1>),
        clickable(Kind::Button, "按钮2", nullptr, {50, 160, 100, 30}, "下", clickedButton<2>),
        {Kind::GroupBox, "分组框1", nullptr, {50, 40, 100, 60}},
        // Wider than its box: the part beyond the box's right edge is cut away.
        clickable(Kind::Button, "按钮3", "分组框1", {10, 20, 150, 24}, "框内", clickedButton<3>),
    }};
const WindowSet places{&placesWindow, &bareWindow, &bareWindow, &bareWindow};

const WindowDefinition mainSized{
    .caption = "大小", .outerWidth = 476, .outerHeight = 229, .minimiseButton = true};
const WindowDefinition wideSized{.caption = "大小", .outerWidth = 951, .outerHeight = 605};
const WindowDefinition smallSized{.caption = "大小", .outerWidth = 242, .outerHeight = 246};
// Outer sizes include the window manager's frame; only mainSized asks for a minimise button, which
// titleBarButtons checks.
const WindowSet sizes{&mainSized, &wideSized, &smallSized, &bareWindow};
// Larger than the tests' 1280 × 1024 screen, as the checklist is on a small or scaled screen.
const WindowDefinition tooWide{.caption = "大小", .outerWidth = 1500, .outerHeight = 600};
const WindowDefinition tooTall{.caption = "大小", .outerWidth = 700, .outerHeight = 1100};
const WindowDefinition tooLarge{.caption = "大小", .outerWidth = 1400, .outerHeight = 1200};
// Each one is too large along one side or both, so the frame must fall back to the work area's
// start along that side.
const WindowSet largeSizes{&tooWide, &tooTall, &tooLarge, &bareWindow};

// Whether the frame stands centred on the screen, across and down; `across` or `down` false:
// at the work area's start along that side instead.
bool isPlaced(const QRect& frame, bool across = true, bool down = true)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres on the whole screen but falls back to the work area, so a panel at the top pushes
    // the start down; on a 1280 screen a 482 wide frame is centred at left 399.
    const int left = across ? (screen.width() - frame.width()) / 2 : area.x();
    const int top = down ? (screen.height() - frame.height()) / 2 : area.y();
    // One pixel of slack allows for halving an odd difference.
    return std::abs(frame.x() - left) <= 1 && std::abs(frame.y() - top) <= 1;
}

bool isCentred(const QRect& frame)
{
    // Centred both across and down.
    return isPlaced(frame);
}

// A top-level window as the X server has it: its own rectangle, and its outer frame, the window
// manager's frame window (its ancestor that is a child of the root window; null while none is).
struct ServerPlacement {
    // The window's own area in root coordinates, from xwininfo's absolute position and size.
    QRect client;
    // The window manager's frame in root coordinates, or an empty QRect when the window is itself
    // a child of the root.
    QRect frame;
};

ServerPlacement placementOnTheServer(const QWidget& window)
{
    // Runs xwininfo on one window id; the id comes as decimal from winId or as hex from a parent
    // line.
    auto info = [](const QString& id, const QStringList& options) {
        return x11Tool("xwininfo", options + QStringList{"-id", id});
    };
    auto geometry = [&info](const QString& id) {
        const QString lines = info(id, {});
        auto field = [&lines](const char* name) {
            // Reads a line such as "Width: 200"; a missing line gives an empty capture and so 0.
            const QRegularExpression line(QStringLiteral(R"(%1:\s+(-?\d+))").arg(name));
            return line.match(lines).captured(1).toInt();
        };
        return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                     field("Height"));
    };
    // Group 2 matches only when xwininfo marks the parent as the root window, which ends the
    // climb.
    static const QRegularExpression parentLine(R"(Parent window id: (0x[0-9a-f]+)( \(the root)?)");
    const QString client = QString::number(window.winId());
    QString id = client;
    // Walks up from the client through its parents until the next parent is the root; the last id
    // reached is the frame, or the client itself when the root is its direct parent.
    for (;;) {
        const QRegularExpressionMatch parent = parentLine.match(info(id, {"-children"}));
        // Also stops when the output has no parent line, keeping the last window found.
        if (!parent.hasMatch() || !parent.captured(2).isEmpty())
            break;
        id = parent.captured(1);
    }
    // No frame when the climb never left the client, which placementOnTheServer reports as an
    // empty rectangle.
    return {geometry(client), id == client ? QRect() : geometry(id)};
}

QString describe(const QRect& rect)
{
    // For example, a 200 × 100 rectangle at 10, 20 reads "200 × 100 at 10, 20".
    return QStringLiteral("%1 × %2 at %3, %4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

QString windowProperty(const QWidget& window, const char* property)
{
    // Returns the raw xprop output for one property of the window, which callers search or split
    // as text.
    return x11Tool("xprop", {"-id", QString::number(window.winId()), property});
}

// The rows and columns of `image` that hold text: pixels much darker than the background.
QRect inkBounds(const QImage& image)
{
    // Starts as a null rectangle, and |= takes the union with each dark pixel, so an image with no
    // ink gives a null QRect.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Gray levels run from 0 to 255; below 110 counts as ink rather than background.
            if (qGray(image.pixel(x, y)) < 110)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies rows to the slot of the
// same name without it, and init runs before every case.
class FrameTest : public QObject {
    Q_OBJECT

private slots:
    // Applied once before all cases, so every window the tests build uses the same looks.
    void initTestCase() { applyProgramLooks(); }

    void init()
    {
        // Handlers write to these shared globals, so each case starts from an empty journal and
        // zero counters.
        journal.clear();
        ticks = 0;
        textChanges = 0;
    }

    void nestedWaitsRestoreEnabledStatesAsRecorded();
    void messageBoxDisablesEveryWindowAsRecorded();
    void disabledWindowNeverCoversTheWaitingOne_data();
    void disabledWindowNeverCoversTheWaitingOne();
    void closedWindowEndsItsWait_data();
    void closedWindowEndsItsWait();
    void disabledWindowIgnoresTheCloseCommand();
    void escapeClosesTheWindowWithTheKeyboard_data();
    void escapeClosesTheWindowWithTheKeyboard();
    void escapeInTheMainWindowEndsTheRun();
    void reopenedWindowStartsFromItsDefinition();
    void createdEventComesFirstAndBeforeTheWindowShows();
    void destroyedWindowRaisesNoMoreEvents();
    void destroyWindowWaitsForTheHandlerToEnd();
    void loadingAnOpenWindowReturnsAtOnce();
    void radioSetsFollowTheirContainers_data();
    void radioSetsFollowTheirContainers();
    void arrowKeysMoveTheCheckWithinTheSet_data();
    void arrowKeysMoveTheCheckWithinTheSet();
    void tabRunsThroughTheKeyboardOrder_data();
    void tabRunsThroughTheKeyboardOrder();
    void focusComesBackAfterADialogCloses();
    void enterPressesNoButton();
    void enterInAMultiLineBox_data();
    void enterInAMultiLineBox();
    void labelDrawsItsCaptionOnOneLine_data();
    void labelDrawsItsCaptionOnOneLine();
    void windowSizeAndPlace_data();
    void windowSizeAndPlace();
    void largeWindowKeepsItsTitleBarOnScreen_data();
    void largeWindowKeepsItsTitleBarOnScreen();
    void messageBoxCentredByItsFrame_data();
    void messageBoxCentredByItsFrame();
    void titleBarButtons_data();
    void titleBarButtons();
    void groupBoxHoldsAndClipsItsControls();
    void firstControlLiesOnTop();
};

void FrameTest::nestedWaitsRestoreEnabledStatesAsRecorded()
{
    Frame frame(navigation);
    QVERIFY(loadFirstBesideADisabledFourth(frame));
    // The inner wait is the third window's load, ended by Esc to whatever has the keyboard;
    // closeSecond then clicks the disabled first window and sends Esc to the second's edit box to
    // close it.
    const QStringList seen = statesThroughTwoWaits(
        frame, "按钮1", isActive(frame, DeductionWindow),
        [] { QTest::keyClick(keyTarget(), Qt::Key_Escape); },
        [&] {
            // A disabled window takes no clicks: its handler does not run during the wait.
            press(frame, MainWindow, "按钮1");
            QTest::keyClick(widget(frame, ChecklistWindow, "编辑框1"), Qt::Key_Escape);
        });

    // Order of the letters: first, second, third, fourth window.
    QCOMPARE(seen, QStringList({"DE-D", "DDED", "DE-D", "E--D"}));
    // "DE-D" as the outer wait begins, "DDED" with the third up, "DE-D" again once it has gone,
    // then "E--D": the fourth stays D because no wait disabled it; one "open second" shows that
    // the click on the disabled first window ran nothing.
    QCOMPARE(journal,
             QStringList({"open second", "open third", "third returned", "second returned"}));
}

void FrameTest::messageBoxDisablesEveryWindowAsRecorded()
{
    Frame frame(withBox);
    QVERIFY(loadFirstBesideADisabledFourth(frame));
    // The inner wait is the message box from the second's 按钮2; the box is not one of the frame's
    // windows, so the state with it up reads "DD-D".
    const QStringList seen = statesThroughTwoWaits(
        frame, "按钮2", [] { return shownBox() != nullptr; },
        [&] {
            // The window that showed the box takes no clicks while it is up.
            press(frame, ChecklistWindow, "按钮1");
            // Dismisses the box through its first button, which ends showMessage.
            QTest::mouseClick(shownBox()->buttons().first(), Qt::LeftButton);
        },
        [&] {
            // Waits for the second to be active again after the box, then closes it, which ends
            // the outer wait.
            QTRY_VERIFY(frame.window(ChecklistWindow)->isActiveWindow());
            frame.window(ChecklistWindow)->close();
        });

    // Order of the letters: first, second, third, fourth window.
    QCOMPARE(seen, QStringList({"DE-D", "DD-D", "DE-D", "E--D"}));
    // No "open third": the press on the second's 按钮1 while the box was up did not run its handler.
    QCOMPARE(journal,
             QStringList({"open second", "box shown", "box dismissed", "second returned"}));
}

void FrameTest::disabledWindowNeverCoversTheWaitingOne_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("thirdOpen"); // else a message box shown from the second window
    // Each row names the disabled window whose title bar is clicked and whether the third window
    // or a message box is the one waited on.
    QTest::newRow("the start window under a dialog") << int(MainWindow) << false;
    QTest::newRow("a dialog's opener under the next dialog") << int(ChecklistWindow) << true;
    QTest::newRow("the start window under a dialog's dialog") << int(MainWindow) << true;
    QTest::newRow("the window under its message box") << int(ChecklistWindow) << false;
}

void FrameTest::disabledWindowNeverCoversTheWaitingOne()
{
    QFETCH(int, clicked);
    QFETCH(bool, thirdOpen);
    // Only the last row shows a message box; the first row clicks the first window while the
    // second window itself waits.
    const bool boxShown = clicked == ChecklistWindow && !thirdOpen;
    Frame frame(withBox);
    QVERIFY(loadActive(frame, MainWindow));

    // Recorded inside the actions and checked after every wait has unwound, because a failed check
    // inside a lambda returns only from the lambda.
    bool waitingOnTop = false, waitingActive = false, closedByEscape = false;
    // Sets the disabled window and the waiting one apart, clicks the disabled one's title
    // bar, then types Esc to whatever has the keyboard.
    auto clickBehind = [&](QWidget* waiting) {
        QWidget* disabled = frame.window(WindowId(clicked));
        // The disabled window goes to 20, 20 and the waiting one to the bottom right corner, so
        // the title-bar click lands on the disabled one and not on a window above it.
        disabled->move(20, 20);
        moveAside(waiting);
        clickTitleBar(disabled);
        // Gives the window manager time to act on the click before the checks.
        QTest::qWait(300);
        // If this times out, the lambda returns early and the flags stay false, so the test fails
        // after the waits unwind.
        QTRY_VERIFY(waiting->isActiveWindow() && isAbove(waiting, disabled));
        waitingOnTop = isAbove(waiting, disabled);
        waitingActive = waiting->isActiveWindow();
        // Sent through the X server, so it goes wherever the window manager has put the focus,
        // which must be the waiting window.
        x11Tool("xdotool", {"key", "Escape"});
    };
    when(isActive(frame, ChecklistWindow), [&] {
        if (thirdOpen) {
            when(isActive(frame, DeductionWindow),
                 [&] { clickBehind(frame.window(DeductionWindow)); });
            press(frame, ChecklistWindow, "按钮1");
            // The third has gone only if the Esc reached it.
            closedByEscape = !frame.window(DeductionWindow);
        } else if (boxShown) {
            when([] { return shownBox() && shownBox()->isActiveWindow(); },
                 [&] { clickBehind(shownBox()); });
            press(frame, ChecklistWindow, "按钮2");
            closedByEscape = journal.contains("box dismissed");
        } else {
            // With no inner wait, Esc must close the waiting second window itself, which ends the
            // outer wait; the return skips the close below.
            clickBehind(frame.window(ChecklistWindow));
            QTRY_VERIFY(!frame.window(ChecklistWindow));
            closedByEscape = true;
            return;
        }
        QTRY_VERIFY(frame.window(ChecklistWindow)->isActiveWindow());
        frame.window(ChecklistWindow)->close();
    });
    // Blocks in the first window's handler until the second window is closed.
    press(frame, MainWindow, "按钮1");

    QVERIFY(waitingOnTop);
    QVERIFY(waitingActive);
    QVERIFY(closedByEscape);
    QVERIFY(!frame.window(ChecklistWindow));
    // Activation must return to the first once the waits have ended.
    QTRY_VERIFY(frame.window(MainWindow)->isActiveWindow());
}

void FrameTest::closedWindowEndsItsWait_data()
{
    QTest::addColumn<bool>("byWindowManager");
    QTest::newRow("QWidget::close") << false;
    QTest::newRow("close command of the window manager (Alt+F4)") << true;
}

void FrameTest::closedWindowEndsItsWait()
{
    QFETCH(bool, byWindowManager);
    Frame frame(navigation);
    frame.loadWindow(MainWindow, false);
    when(isActive(frame, ChecklistWindow), [&] {
        if (byWindowManager) {
            // Qt may call a window active before the window manager has moved its own idea of
            // the active window there, and Alt+F4 goes where the window manager says.
            const QString second = QString::number(frame.window(ChecklistWindow)->winId());
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowOfTheWindowManager(), second, 10000);
            // Alt+F4 is handled by the window manager, not by Qt, so this row checks the frame's
            // response to a close request from outside.
            x11Tool("xdotool", {"key", "alt+F4"});
        } else
            frame.window(ChecklistWindow)->close();
    });
    press(frame, MainWindow, "按钮1");

    // "second returned" shows that the close ended the wait, and no third window was opened.
    QCOMPARE(journal, QStringList({"open second", "second returned"}));
    QVERIFY(!frame.window(ChecklistWindow));
    QVERIFY(frame.window(MainWindow)->isEnabled());
}

void FrameTest::disabledWindowIgnoresTheCloseCommand()
{
    Frame frame(navigation);
    frame.loadWindow(MainWindow, false);
    // Counts the close requests that reach the main window, so that one lost on the way
    // cannot pass for one ignored.
    struct CloseRequests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Adds one for each Close event and returns false, so the event still reaches the
            // window and the frame decides what to do with it.
            count += event->type() == QEvent::Close;
            return false;
        }
    } closeRequests;
    frame.window(MainWindow)->installEventFilter(&closeRequests);
    bool firstStayed = false;
    when(isActive(frame, ChecklistWindow), [&] {
        // The window manager still lets the user reach the disabled window's close command
        // (the close button of its title bar): asked of the window manager for that window
        // itself, as a key would go to whichever window is active by then, and the frame hands
        // activation straight back to the one waited for.
        const QString first = QString::number(frame.window(MainWindow)->winId());
        // wmctrl -c with -i addresses the window by its id rather than by its title.
        x11Tool("wmctrl", {"-i", "-c", first});
        // The result is dropped, because firstStayed checks the count itself.
        static_cast<void>(QTest::qWaitFor([&] { return closeRequests.count > 0; }, stepTimeoutMs));
        // A short extra wait lets a close that was acted on take effect before the window is
        // looked up.
        QTest::qWait(100);
        firstStayed = closeRequests.count > 0 && frame.window(MainWindow) != nullptr;
        // Closing the second, if it is still there, ends the outer wait.
        if (FrameWindow* second = frame.window(ChecklistWindow))
            second->close();
    });
    press(frame, MainWindow, "按钮1");

    QVERIFY(firstStayed);
    QCOMPARE(journal, QStringList({"open second", "second returned"}));
    QVERIFY(frame.window(MainWindow)->isEnabled());
}

void FrameTest::escapeClosesTheWindowWithTheKeyboard_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<bool>("closes");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QList<QByteArray> controls{"编辑框1", "编辑框2", "编辑框3", "编辑框4",
                                     "编辑框5", "按钮1",   "单选框1", "超文本浏览框1"};
    // One row for each focusable control of keysWindow, each expecting plain Esc to close the
    // window.
    for (const QByteArray& control : controls)
        QTest::newRow(("Esc in " + control).constData())
            << int(MainWindow) << control << none << true;
    // An empty control name means no focus is set, so Esc goes to the window itself.
    QTest::newRow("Esc on a window without controls")
        << int(SortWindow) << QByteArray() << none << true;
    // With any modifier held, Esc must leave the window open.
    QTest::newRow("Ctrl+Esc") << int(MainWindow) << QByteArray("编辑框1")
                              << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Shift+Esc") << int(MainWindow) << QByteArray("按钮1")
                               << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("Alt+Esc") << int(MainWindow) << QByteArray("编辑框2")
                             << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    QTest::newRow("Ctrl+Shift+Esc on a window without controls")
        << int(SortWindow) << QByteArray()
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

void FrameTest::escapeClosesTheWindowWithTheKeyboard()
{
    QFETCH(int, window);
    QFETCH(QByteArray, control);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(bool, closes);
    const auto id = WindowId(window);

    Frame frame(keys);
    QVERIFY(loadActive(frame, id));
    // Skipped for the bare window, whose only control cannot take the focus.
    if (!control.isEmpty()) {
        QVERIFY2(focusOn(frame, id, control), qPrintable(focusedName()));
    }
    QTest::keyClick(keyTarget(), Qt::Key_Escape, held);

    // Closing unloads the window, so a null lookup is what counts as closed.
    QCOMPARE(frame.window(id) == nullptr, closes);
}

void FrameTest::escapeInTheMainWindowEndsTheRun()
{
    Frame frame(navigation);
    frame.loadWindow(MainWindow, false);
    // Registered before runEventLoop, which blocks; Esc in the main window must end the loop with
    // 0 and unload the window.
    when(isActive(frame, MainWindow), [] { QTest::keyClick(keyTarget(), Qt::Key_Escape); });
    QCOMPARE(frame.runEventLoop(), 0);
    QVERIFY(!frame.window(MainWindow));
}

void FrameTest::reopenedWindowStartsFromItsDefinition()
{
    Frame frame(form);
    QVERIFY(loadActive(frame, ChecklistWindow));
    auto* edit = static_cast<QLineEdit*>(widget(frame, ChecklistWindow, "编辑框1"));
    edit->setFocus();
    // End and then typing append to the definition's text, giving "起始xyz".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "xyz");
    QTest::mouseClick(widget(frame, ChecklistWindow, "单选框1"), Qt::LeftButton, {}, QPoint(6, 8));
    // Runs changeForm, which flips visibility, enabled state and the label caption.
    press(frame, ChecklistWindow, "按钮1");
    QCOMPARE(edit->text(), QStringLiteral("起始xyz"));
    QCOMPARE(readProperty(ChecklistWindow, "单选框1", prop::checked).number, 1);
    QCOMPARE(readProperty(ChecklistWindow, "编辑框2", prop::visible).number, 0);

    // Esc unloads the form window; loading it again must rebuild every control from formWindow.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!frame.window(ChecklistWindow));
    QVERIFY(loadActive(frame, ChecklistWindow));

    QCOMPARE(readProperty(ChecklistWindow, "编辑框1", prop::text).text, Text("起始"));
    QCOMPARE(readProperty(ChecklistWindow, "单选框1", prop::checked).number, 0);
    QCOMPARE(readProperty(ChecklistWindow, "标签1", prop::caption).text, Text("原样"));
    QVERIFY(widget(frame, ChecklistWindow, "编辑框2")->isVisible());
    QVERIFY(!widget(frame, ChecklistWindow, "编辑框3")->isVisible());
    QVERIFY(widget(frame, ChecklistWindow, "按钮2")->isEnabled());
    QVERIFY(!widget(frame, ChecklistWindow, "按钮3")->isEnabled());
}

void FrameTest::createdEventComesFirstAndBeforeTheWindowShows()
{
    Frame frame(busy);
    frame.loadWindow(MainWindow, false);
    // One entry with shown 0 and both counts 0 proves created ran first, before showing and before
    // any tick, although the 1 ms timer fell due during the build of 400 labels.
    QCOMPARE(journal,
             QStringList({"created, shown 0, ticks 0, text changes 0", "moved", "resized"}));
    QVERIFY(frame.window(MainWindow)->isVisible());
    QTRY_VERIFY(ticks > 0);
    // The edit box's starting text from its definition must not count as a change.
    QCOMPARE(textChanges, 0);
}

void FrameTest::destroyedWindowRaisesNoMoreEvents()
{
    Frame frame(busy);
    frame.loadWindow(MainWindow, false);
    QTRY_VERIFY(ticks > 0);
    // Closing unloads the window at once, so the timer must stop too; the 100 ms wait spans many 1
    // ms periods in which a tick would show.
    frame.window(MainWindow)->close();
    QVERIFY(!frame.window(MainWindow));
    const int ticksAtClose = ticks;
    QTest::qWait(100);
    QCOMPARE(ticks, ticksAtClose);
}

void FrameTest::destroyWindowWaitsForTheHandlerToEnd()
{
    Frame frame(navigation);
    frame.loadWindow(MainWindow, false);
    when(isActive(frame, ChecklistWindow), [&] {
        // Clicking the third window's 按钮1 runs dismissThird, which destroys its own window.
        when(isActive(frame, DeductionWindow), [&] { press(frame, DeductionWindow, "按钮1"); });
        press(frame, ChecklistWindow, "按钮1");
        frame.window(ChecklistWindow)->close();
    });
    press(frame, MainWindow, "按钮1");

    // "dismiss ended, third shown" shows that the window outlived destroyWindow until its handler
    // returned; only after that did the third's wait end.
    QCOMPARE(journal, QStringList({"open second", "open third", "dismiss ended, third shown",
                                   "third returned", "second returned"}));
    QVERIFY(!frame.window(DeductionWindow));
}

void FrameTest::loadingAnOpenWindowReturnsAtOnce()
{
    Frame frame(navigation);
    frame.loadWindow(ChecklistWindow, false);
    FrameWindow* second = frame.window(ChecklistWindow);
    QVERIFY(QTest::qWaitForWindowActive(second));
    // Minimised and no longer active, so the test can see that a repeated load restores the window
    // and activates it.
    second->showMinimized();
    QTRY_VERIFY(!second->isActiveWindow());
    QVERIFY(loadActive(frame, SortWindow));

    // The fourth's handler loads the second with a wait; the journal must show that the load
    // returned at once, with no nested wait.
    press(frame, SortWindow, "按钮1");

    QCOMPARE(journal, QStringList({"fourth's load returned"}));
    // The same FrameWindow pointer: no second copy was created.
    QCOMPARE(frame.window(ChecklistWindow), second);
    QVERIFY(!second->isMinimized());
    QTRY_VERIFY(second->isActiveWindow());
    // Still enabled, since no wait was entered to disable it.
    QVERIFY(frame.window(SortWindow)->isEnabled());
}

void FrameTest::radioSetsFollowTheirContainers_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("checked");

    // Each row gives the clicks and the radios expected to be checked afterwards, in radioNames
    // order.
    QTest::newRow("a window radio inside a box's rectangle is not in the box's set")
        << QStringList{"单选框2", "单选框1"} << QStringList{"单选框1", "单选框2"};
    QTest::newRow("a box's radio unchecks the rest of its box only")
        << QStringList{"单选框1", "单选框3", "单选框2"} << QStringList{"单选框1", "单选框2"};
    // 单选框5 and then 单选框1 are in the window's set and 单选框7 is alone in 分组框2, so 单选框1 and 单选框7 end
    // up checked.
    QTest::newRow("the window's own set")
        << QStringList{"单选框5", "单选框7", "单选框1"} << QStringList{"单选框1", "单选框7"};
    QTest::newRow("a checked radio clicked again stays checked")
        << QStringList{"单选框3", "单选框3"} << QStringList{"单选框3"};
    QTest::newRow("a set of one stays checked")
        << QStringList{"单选框7", "单选框7", "单选框7"} << QStringList{"单选框7"};
}

void FrameTest::radioSetsFollowTheirContainers()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, checked);
    Frame frame(radios);
    QVERIFY(loadExposed(frame, MainWindow));
    for (const QString& name : clicks)
        QTest::mouseClick(widget(frame, MainWindow, name.toUtf8()), Qt::LeftButton, {},
                          QPoint(6, 8));

    QCOMPARE(checkedRadios(frame), checked);
    // Every click runs the handler, even on a radio that is already checked, so the journal equals
    // the list of clicks.
    QCOMPARE(journal, clicks);
}

void FrameTest::arrowKeysMoveTheCheckWithinTheSet_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    // Keyboard order of the sets: 单选框6, 5, 1 on the window; 4, 3, 2 in 分组框1.
    QTest::newRow("Right wraps to the radio clipped away")
        << QByteArray("单选框2") << int(Qt::Key_Right) << "单选框4";
    QTest::newRow("Down wraps likewise") << QByteArray("单选框2") << int(Qt::Key_Down) << "单选框4";
    QTest::newRow("Left") << QByteArray("单选框2") << int(Qt::Key_Left) << "单选框3";
    QTest::newRow("Up") << QByteArray("单选框2") << int(Qt::Key_Up) << "单选框3";
    QTest::newRow("Left wraps from the first")
        << QByteArray("单选框4") << int(Qt::Key_Left) << "单选框2";
    QTest::newRow("Right from the clipped radio")
        << QByteArray("单选框4") << int(Qt::Key_Right) << "单选框3";
    // The window's order is 单选框6, 5, 1, so Right from 单选框1 wraps to 单选框6.
    QTest::newRow("the window's set skips the box's radios")
        << QByteArray("单选框1") << int(Qt::Key_Right) << "单选框6";
    // Up from 单选框5 goes to 单选框6, which comes before it in that order.
    QTest::newRow("a radio of no width takes the check")
        << QByteArray("单选框5") << int(Qt::Key_Up) << "单选框6";
    QTest::newRow("from the radio of no width")
        << QByteArray("单选框6") << int(Qt::Key_Down) << "单选框5";
    // With only one radio in the set, the arrow keeps the focus and check on 单选框7.
    QTest::newRow("a set of one keeps its radio")
        << QByteArray("单选框7") << int(Qt::Key_Right) << "单选框7";
}

void FrameTest::arrowKeysMoveTheCheckWithinTheSet()
{
    QFETCH(QByteArray, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Frame frame(radios);
    QVERIFY(loadActive(frame, MainWindow));
    // The arrow must move the focus, check the radio it reaches and run that radio's click
    // handler, leaving no other radio checked.
    QVERIFY2(focusOn(frame, MainWindow, from), qPrintable(focusedName()));

    QTest::keyClick(keyTarget(), Qt::Key(key));

    QCOMPARE(focusedName(), to);
    QCOMPARE(checkedRadios(frame), QStringList{to});
    QCOMPARE(journal, QStringList{to});
}

void FrameTest::tabRunsThroughTheKeyboardOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<QStringList>("focus");

    // The focus starts on the first entry, so Tab visits the rest, wraps to the first and goes one
    // step on to the second: 10 presses for nine stops.
    QStringList forwards = tabOrder.mid(1);
    forwards << tabOrder.first() << tabOrder.at(1);
    QStringList backwards;
    for (auto name = tabOrder.rbegin(); name != tabOrder.rend(); ++name)
        backwards << *name;
    // Shift+Tab goes from the first entry to the last, runs backwards through all nine, and ends
    // on the last once more.
    backwards << tabOrder.last();
    QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << forwards;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << backwards;
}

void FrameTest::tabRunsThroughTheKeyboardOrder()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(QStringList, focus);
    Frame frame(tabs);
    QVERIFY(loadActive(frame, MainWindow));
    // The window opens with the focus on the last tab stop of its definition.
    QTRY_COMPARE(focusedName(), tabOrder.first());

    QStringList visited;
    for (int i = 0; i < focus.size(); ++i) {
        // The focus is read after each press, so visited holds one name per key.
        QTest::keyClick(keyTarget(), Qt::Key(key), held);
        visited << focusedName();
    }
    QCOMPARE(visited, focus);
}

void FrameTest::focusComesBackAfterADialogCloses()
{
    Frame frame(navigation);
    QVERIFY(loadActive(frame, MainWindow));
    // The main window opens with 编辑框1 focused.
    QTRY_COMPARE(focusedName(), QStringLiteral("编辑框1"));
    QTest::keyClick(keyTarget(), Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("按钮1"));

    QString focusInSecond;
    when(isActive(frame, ChecklistWindow), [&] {
        QTRY_COMPARE(focusedName(), QStringLiteral("编辑框1"));
        focusInSecond = QApplication::focusWidget()->window()->windowTitle();
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
    });
    // Space presses the focused 按钮1, whose handler opens the second window with a wait; the action
    // above runs during it and closes the second with Esc.
    QTest::keyClick(keyTarget(), Qt::Key_Space);

    QCOMPARE(focusInSecond, QStringLiteral("第二"));
    QCOMPARE(journal, QStringList({"open second", "second returned"}));
    QTRY_VERIFY(frame.window(MainWindow)->isActiveWindow());
    // The focus must return to the control that had it before the dialog, not to the window's
    // first control.
    QTRY_COMPARE(focusedName(), QStringLiteral("按钮1"));
    QCOMPARE(QApplication::focusWidget()->window(), frame.window(MainWindow));
}

void FrameTest::enterPressesNoButton()
{
    Frame frame(tabs);
    QVERIFY(loadActive(frame, MainWindow));
    QVERIFY2(focusOn(frame, MainWindow, "按钮1"), qPrintable(focusedName()));
    // Neither Return nor keypad Enter may press the focused button; only Space then clicks it.
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    QTest::keyClick(keyTarget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(journal, QStringList());
    QTest::keyClick(keyTarget(), Qt::Key_Space);
    QCOMPARE(journal, QStringList({"按钮1"}));
}

void FrameTest::enterInAMultiLineBox_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("after");
    // The text property reports the new line as CR LF.
    QTest::newRow("editable: a new line") << QByteArray("编辑框2") << "多行\r\n";
    QTest::newRow("read-only: nothing") << QByteArray("编辑框3") << "只读";
    QTest::newRow("single-line: nothing") << QByteArray("编辑框1") << "一行";
}

void FrameTest::enterInAMultiLineBox()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, after);
    Frame frame(keys);
    QVERIFY(loadActive(frame, MainWindow));
    QVERIFY2(focusOn(frame, MainWindow, control), qPrintable(focusedName()));
    // Ctrl+End moves the cursor to the very end of the text, so Return acts after the existing
    // text.
    QTest::keyClick(keyTarget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(keyTarget(), Qt::Key_Return);

    QCOMPARE(readProperty(MainWindow, control, prop::text).text.toQString(), after);
    // The window stays open: Return is not taken as a close or default action.
    QVERIFY(frame.window(MainWindow)->isVisible());
}

void FrameTest::labelDrawsItsCaptionOnOneLine_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstPart");
    QTest::newRow("a caption with a line break") << "第一行\r\n第二行"
                                                 << "第一行";
    QTest::newRow("a caption longer than the label")
        << "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"
        << "一二三四五六七八九十一二三四五";
}

void FrameTest::labelDrawsItsCaptionOnOneLine()
{
    QFETCH(QString, caption);
    QFETCH(QString, firstPart);
    Frame frame(labels);
    QVERIFY(loadExposed(frame, MainWindow));
    writeProperty(MainWindow, "标签1", prop::caption, Text::fromQString(caption));
    // The caption reads back exactly, line break included, even though the label draws it on one
    // line.
    QCOMPARE(readProperty(MainWindow, "标签1", prop::caption).text, Text::fromQString(caption));

    QWidget* label = widget(frame, MainWindow, "标签1");
    // Grabbed as drawn, so its pixels show how the caption was laid out.
    const QImage image = label->grab().toImage();
    const QRect ink = inkBounds(image);
    const int lineHeight = label->fontMetrics().height();
    // Ink no taller than one line of the font shows that the break was not drawn as a second line.
    QVERIFY2(ink.height() <= lineHeight, qPrintable(QString::number(ink.height())));
    // Vertically centred.
    QVERIFY(std::abs(ink.center().y() - image.height() / 2) <= lineHeight / 2);
    // Drawn on beyond the first line's width, rather than broken after it.
    QVERIFY(ink.right() > label->fontMetrics().horizontalAdvance(firstPart));
}

void FrameTest::windowSizeAndPlace_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("476 × 229") << int(MainWindow) << QSize(476, 229);
    QTest::newRow("951 × 605") << int(ChecklistWindow) << QSize(951, 605);
    QTest::newRow("242 × 246") << int(DeductionWindow) << QSize(242, 246);
}

void FrameTest::windowSizeAndPlace()
{
    QFETCH(int, window);
    QFETCH(QSize, outer);
    Frame frame(sizes);
    QVERIFY(loadExposed(frame, WindowId(window)));
    FrameWindow* shown = frame.window(WindowId(window));

    // Outer 476 × 229 gives a client area of 470 × 200; the definition's size includes 6 for the
    // borders and 29 for the title bar.
    QCOMPARE(shown->size(), outer - QSize(6, 29));
    QCOMPARE(shown->windowTitle(), QStringLiteral("大小"));
    // Centred by the frame the window manager drew round it.
    QTRY_VERIFY(shown->frameGeometry().size() != shown->size());
    QTRY_VERIFY2(isCentred(shown->frameGeometry()),
                 qPrintable(QStringLiteral("frame at %1, %2 size %3 × %4")
                                .arg(shown->frameGeometry().x())
                                .arg(shown->frameGeometry().y())
                                .arg(shown->frameGeometry().width())
                                .arg(shown->frameGeometry().height())));
}

void FrameTest::largeWindowKeepsItsTitleBarOnScreen_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("down");
    // Wider than the screen: placed at the work area's left but still centred down.
    QTest::newRow("wider than the screen") << int(MainWindow) << false << true;
    QTest::newRow("taller than the screen") << int(ChecklistWindow) << true << false;
    QTest::newRow("both") << int(DeductionWindow) << false << false;
}

void FrameTest::largeWindowKeepsItsTitleBarOnScreen()
{
    QFETCH(int, window);
    QFETCH(bool, across);
    QFETCH(bool, down);
    Frame frame(largeSizes);
    QVERIFY(loadExposed(frame, WindowId(window)));
    FrameWindow* shown = frame.window(WindowId(window));

    QTRY_VERIFY(shown->frameGeometry().size() != shown->size());
    QTRY_VERIFY2(isPlaced(shown->frameGeometry(), across, down),
                 qPrintable(QStringLiteral("frame %1").arg(describe(shown->frameGeometry()))));
    // The title bar, above the window's own area, is on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(screen.contains(shown->frameGeometry().topLeft()));
    // The client area starts below the frame's top, so the title bar lies between them and on the
    // screen.
    QVERIFY(shown->geometry().top() > shown->frameGeometry().top());
}

void FrameTest::messageBoxCentredByItsFrame_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a short line") << "请稍候";
    QTest::newRow("lines of a run-time error report")
        << "运行时出错!\r\n\r\n错误信息：指定窗口或窗口组件不存在或尚未载入\r\n";
    // Wider than the box may grow: it is wrapped, and its size known only once it shows.
    QTest::newRow("a long line, wrapped")
        << QString("本班得分：10，请迅速记录到纸张上！").repeated(8);
}

void FrameTest::messageBoxCentredByItsFrame()
{
    QFETCH(QString, text);
    Frame frame(sizes);
    QVERIFY(loadActive(frame, MainWindow));

    // Framed: the window manager's frame holds the box and is larger than it. The frame and the
    // box are read one after the other, so a reading taken while the window manager moves
    // them may show them apart.
    const auto framedAndCentred = [](const ServerPlacement& placement) {
        // The frame must contain the box and differ from it, and the frame, not the box, must be
        // centred.
        return placement.frame.contains(placement.client) && placement.frame != placement.client &&
               isCentred(placement.frame);
    };
    ServerPlacement box;
    // Registered before showMessage, which blocks until the box is dismissed; the action reads the
    // box's placement from the X server and then clicks its first button.
    when([] { return shownBox() && shownBox()->isActiveWindow(); },
         [&] {
             // The window manager may still move it: wait for it to be placed, or give up.
             static_cast<void>(QTest::qWaitFor(
                 [&] { return framedAndCentred(box = placementOnTheServer(*shownBox())); },
                 stepTimeoutMs));
             QTest::mouseClick(shownBox()->buttons().first(), Qt::LeftButton);
         });
    // Returns once the action has clicked the box away.
    showMessage(Text::fromQString(text));

    // Checks the last reading taken, so if the wait gave up, the message shows where the frame and
    // box were.
    QVERIFY2(framedAndCentred(box),
             qPrintable(QStringLiteral("frame %1 round the box %2")
                            .arg(describe(box.frame), describe(box.client))));
}

void FrameTest::titleBarButtons_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("minimise");
    QTest::newRow("with a minimise button") << int(MainWindow) << true;
    QTest::newRow("without") << int(ChecklistWindow) << false;
}

void FrameTest::titleBarButtons()
{
    QFETCH(int, window);
    QFETCH(bool, minimise);
    Frame frame(sizes);
    QVERIFY(loadExposed(frame, WindowId(window)));
    FrameWindow* shown = frame.window(WindowId(window));

    // Waits until the window manager has published its allowed actions, marked by the close action
    // that every window gets.
    QTRY_VERIFY(windowProperty(*shown, "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_CLOSE"));
    const QString actions = windowProperty(*shown, "_NET_WM_ALLOWED_ACTIONS");
    QVERIFY2(!actions.contains("MAXIMIZE"), qPrintable(actions));
    QVERIFY2(!actions.contains("RESIZE"), qPrintable(actions));
    // The buttons the window asks its frame for: Motif decorations, minimise 0x20, maximise 0x40.
    const QStringList motif =
        windowProperty(*shown, "_MOTIF_WM_HINTS").section('=', 1).split(',', Qt::SkipEmptyParts);
    // _MOTIF_WM_HINTS has five fields: flags, functions, decorations, input mode and status;
    // decorations is the third.
    QCOMPARE(motif.size(), 5);
    const uint decorations = motif.at(2).trimmed().toUInt(nullptr, 16);
    QCOMPARE(bool(decorations & 0x20), minimise);
    QCOMPARE(bool(decorations & 0x40), false);
    // Equal minimum and maximum sizes make the window fixed-size, which matches the absence of the
    // resize and maximise actions.
    QCOMPARE(shown->minimumSize(), shown->maximumSize());
}

void FrameTest::groupBoxHoldsAndClipsItsControls()
{
    Frame frame(places);
    QVERIFY(loadExposed(frame, MainWindow));
    FrameWindow* window = frame.window(MainWindow);
    QWidget* inBox = widget(frame, MainWindow, "按钮3");

    // 分组框1 at 50, 40 plus the button's offset of 10, 20 puts 按钮3 at 60, 60; its width of 150 would
    // reach x 209, but the box ends at 149.
    QCOMPARE(inBox->mapTo(window, QPoint(0, 0)), QPoint(60, 60));
    const QPoint inside(140, 70); // within both the button and its box
    const QPoint beyond(170, 70); // within the button's rectangle, beyond the box
    QCOMPARE(window->childAt(inside), inBox);
    QVERIFY(window->childAt(beyond) != inBox);

    // A click beyond the box lands on no part of 按钮3, so its handler must not run.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, beyond);
    QCOMPARE(journal, QStringList());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inside);
    QCOMPARE(journal, QStringList({"按钮3"}));
}

void FrameTest::firstControlLiesOnTop()
{
    Frame frame(places);
    QVERIFY(loadExposed(frame, MainWindow));
    FrameWindow* window = frame.window(MainWindow);
    const QPoint overlap(80, 170);

    // At 80, 170, both 按钮1 and 按钮2 cover the point; the one defined first must lie on top and take
    // the click.
    QCOMPARE(window->childAt(overlap), widget(frame, MainWindow, "按钮1"));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, overlap);
    QCOMPARE(journal, QStringList({"按钮1"}));
}

INSPECTION_TEST_MAIN(FrameTest)
#include "test_frame.moc"
