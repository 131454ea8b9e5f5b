/*
 * Drives a window of edit boxes, radio boxes, buttons, a label, three timers and an HTML viewer
 * through the frame's property reads and writes and through simulated input, then checks the Qt
 * widgets and the event counters the handlers bump. The handlers only touch namespace-level
 * globals, which init resets before each test so counts never carry across. Modal boxes are
 * answered by callbacks handed to when, which inspect the box and click a button so the blocking
 * call can return. Tooltip tests share one process-wide tip, so their declared order matters, and
 * the address tests watch where URL writes are handed on.
 */
#include "support.h"

#include "base/numbers.h"
#include "frame/frame.h"
#include "frame/looks.h"
#include "frame/message.h"
#include "frame/properties.h"
#include "services/tooltip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Counts textChanged events from both edit boxes together, so a test that writes to one box
// expects exactly its own write count.
int textChanges = 0;
int stoppedTicks = 0;
int clockTicks = 0;
// Holds one timestamp per tick, so timerPeriodWrites can measure the first tick after a write
// against writtenAt on the same clock.
QList<qint64> ticksAt; // of 时钟2, in ms on `sinceStart`
QElapsedTimer sinceStart;

void countTextChange(Frame&)
{
    ++textChanges;
}

void countStoppedTick(Frame&)
{
    ++stoppedTicks;
}

void noteTick(Frame&)
{
    ticksAt.append(sinceStart.elapsed());
}

// The window's clock: writes its count into the label.
void tickClock(Frame&)
{
    ++clockTicks;
    // The caption becomes the running count, so clockRunsWhileAMessageBoxIsUp can tell whether
    // ticks happened by comparing two reads of the label.
    writeProperty(MainWindow, "标签1", prop::caption, toText(clockTicks));
}

void showNotice(Frame&)
{
    showMessage("请记录");
}

// 时钟1, 时钟2 and 时钟3 set no period, and 时钟1 is only checked for never firing; 时钟2 and 时钟3 tick only
// once a test writes prop::period. The control rectangles fix the points the tooltip tests rest
// on.
const WindowDefinition servicesWindow{
    .caption = "服务",
    .outerWidth = 420,
    .outerHeight = 300,
    .controls = {
        {Kind::EditBox,
         "编辑框1",
         nullptr,
         {10, 10, 120, 20},
         {.text = "起始"},
         {{event::textChanged, countTextChange}}},
        {Kind::EditBox,
         "编辑框2",
         nullptr,
         {10, 40, 160, 60},
         {.text = "多行", .multiLine = true},
         {{event::textChanged, countTextChange}}},
        {Kind::RadioBox, "单选框1", nullptr, {10, 110, 90, 16}, {.text = "单选一"}},
        {Kind::RadioBox, "单选框2", nullptr, {10, 130, 90, 16}, {.text = "单选二"}},
        {Kind::Button, "按钮1", nullptr, {200, 10, 80, 24}, {.text = "禁止", .disabled = true}},
        {Kind::Button, "按钮2", nullptr, {200, 40, 80, 24}, {.text = "隐藏", .visible = false}},
        {Kind::Button,
         "按钮3",
         nullptr,
         {200, 70, 80, 24},
         {.text = "消息"},
         {{event::clicked, showNotice}}},
        {Kind::Label, "标签1", nullptr, {200, 110, 150, 16}, {.text = "时间"}},
        {Kind::Timer, "时钟1", nullptr, {0, 0, 1, 1}, {}, {{event::periodic, countStoppedTick}}},
        {Kind::Timer, "时钟2", nullptr, {0, 0, 1, 1}, {}, {{event::periodic, noteTick}}},
        {Kind::Timer, "时钟3", nullptr, {0, 0, 1, 1}, {}, {{event::periodic, tickClock}}},
        {Kind::HtmlViewer, "超文本浏览框1", nullptr, {300, 200, 16, 16}},
    }};
const WindowDefinition otherWindow{.caption = "别的", .outerWidth = 200, .outerHeight = 100};
// Only the first entry defines controls; the other three reuse one plain definition.
const WindowSet services{&servicesWindow, &otherWindow, &otherWindow, &otherWindow};

QMessageBox* messageBoxUp()
{
    // Yields null while no modal box is up, which makes this usable as the condition passed to
    // when.
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

QWidget* widget(Frame& frame, const char* name)
{
    return frame.window(MainWindow)->control(name)->widget;
}

QList<QLabel*> tipsShown()
{
    // Only visible tip windows count here, unlike tipWindows, which also counts a tip that exists
    // but is hidden.
    QList<QLabel*> tips;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("tooltip") && window->isVisible())
            tips.append(static_cast<QLabel*>(window));
    }
    return tips;
}

int tipWindows()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        count += window->objectName() == QStringLiteral("tooltip");
    return count;
}

// Takes the addresses handed to the desktop for one scheme.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    // Each call of open appends, so a size of 1 proves the desktop was asked exactly once.
    QList<QUrl> addresses;

public slots:
    // QDesktopServices invokes this slot by name for the registered scheme, which is why the class
    // needs Q_OBJECT and the moc include at the end.
    void open(const QUrl& address) { addresses.append(address); }
};

} // namespace

// Needed so QMessageBox::StandardButton can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLooks(); }

    // Runs before every test function and data row, since the event handlers only ever increment
    // these globals.
    void init()
    {
        textChanges = 0;
        stoppedTicks = 0;
        clockTicks = 0;
        ticksAt.clear();
    }

    void messageBox_data();
    void messageBox();
    void editTextWritesRaiseOneEventEach_data();
    void editTextWritesRaiseOneEventEach();
    void typedKeysRaiseAnEventEach();
    void checkedReadsAsOneOrZero();
    void visibleAndDisableWrites_data();
    void visibleAndDisableWrites();
    void disableReadsTheControlsOwnState();
    void timerOfPeriodZeroNeverFires();
    void timerPeriodWrites_data();
    void timerPeriodWrites();
    void clockRunsWhileAMessageBoxIsUp();
    // Must come before the other tooltip tests: the process's tip is made only once.
    void tooltipForHandleZeroMakesNoTip();
    void repeatedTooltipKeepsOneTipWithTheFirstText();
    void tooltipShowsOverTheWindowsOwnSurface_data();
    void tooltipShowsOverTheWindowsOwnSurface();
    void addressGoesToTheDesktopAtOnce();
    void addressOfAnUnknownSchemeIsHandedOnToo();
};

void DesktopTest::messageBox_data()
{
    // The low bits of style pick the button set, 0x10 to 0x40 pick the icon, and 0x1000 is the
    // system-modal bit; result is what showMessage returns for the pressed button.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("result");

    using B = QMessageBox::StandardButton;
    const QList<B> ok{B::Ok};
    const QList<B> okCancel{B::Ok, B::Cancel};
    const QList<B> abortRetryIgnore{B::Abort, B::Retry, B::Ignore};
    const QList<B> yesNoCancel{B::Yes, B::No, B::Cancel};
    const QList<B> yesNo{B::Yes, B::No};
    const QList<B> retryCancel{B::Retry, B::Cancel};
    const int none = QMessageBox::NoIcon;
    QTest::newRow("empty text") << "" << 0 << ok << B::Ok << none << 0;
    QTest::newRow("text shown as it is") << "  两行\r\n第二行  " << 0 << ok << B::Ok << none << 0;
    QTest::newRow("OK of OK/Cancel") << "问" << 1 << okCancel << B::Ok << none << 0;
    QTest::newRow("Cancel") << "问" << 1 << okCancel << B::Cancel << none << 1;
    QTest::newRow("Abort") << "问" << 2 << abortRetryIgnore << B::Abort << none << 2;
    QTest::newRow("Retry") << "问" << 2 << abortRetryIgnore << B::Retry << none << 3;
    QTest::newRow("Ignore") << "问" << 2 << abortRetryIgnore << B::Ignore << none << 4;
    QTest::newRow("Yes") << "问" << 3 << yesNoCancel << B::Yes << none << 5;
    QTest::newRow("No") << "问" << 3 << yesNoCancel << B::No << none << 6;
    QTest::newRow("Cancel of Yes/No/Cancel") << "问" << 3 << yesNoCancel << B::Cancel << none << 1;
    QTest::newRow("No of Yes/No") << "问" << 4 << yesNo << B::No << none << 6;
    QTest::newRow("Retry of Retry/Cancel") << "问" << 5 << retryCancel << B::Retry << none << 3;
    // 0x24 below is the question icon plus button set 4, Yes/No, so pressing Yes returns 5; 0x41
    // is the information icon plus set 1, so Cancel returns 1.
    QTest::newRow("error icon") << "错" << 0x10 << ok << B::Ok << int(QMessageBox::Critical) << 0;
    QTest::newRow("question icon")
        << "问" << 0x24 << yesNo << B::Yes << int(QMessageBox::Question) << 5;
    QTest::newRow("warning icon") << "警" << 0x30 << ok << B::Ok << int(QMessageBox::Warning) << 0;
    QTest::newRow("information icon")
        << "信" << 0x41 << okCancel << B::Cancel << int(QMessageBox::Information) << 1;
    QTest::newRow("system-modal bit") << "系统" << 0x1000 << ok << B::Ok << none << 0;
}

void DesktopTest::messageBox()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(QList<QMessageBox::StandardButton>, buttons);
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(int, icon);
    QFETCH(int, result);

    QString title;
    QString shown;
    QList<QMessageBox::StandardButton> offered;
    int shownIcon = -1;
    bool blocksTheProgram = false;
    // The callback inspects the box and clicks press while showMessage is blocked on it; the
    // values it captures are checked only after showMessage returns.
    when(messageBoxUp, [&] {
        QMessageBox* box = messageBoxUp();
        title = box->windowTitle();
        shown = box->text();
        for (QAbstractButton* button : box->buttons())
            offered.append(box->standardButton(button));
        shownIcon = box->icon();
        blocksTheProgram = box->windowModality() == Qt::ApplicationModal;
        QTest::mouseClick(box->button(press), Qt::LeftButton);
    });
    QCOMPARE(showMessage(Text::fromQString(text), style), result);

    QCOMPARE(title, QStringLiteral("信息："));
    // The box is expected to show the text unchanged except that each CRLF becomes a single LF.
    QCOMPARE(shown, QString(text).replace("\r\n", "\n"));
    // Both lists are sorted so that the box's layout order of buttons does not matter, only which
    // buttons are present.
    std::sort(offered.begin(), offered.end());
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(offered, buttons);
    QCOMPARE(shownIcon, icon);
    QVERIFY(blocksTheProgram);
}

// The rows expect one textChanged per write even when the text equals what the box already holds
// or was just written.
void DesktopTest::editTextWritesRaiseOneEventEach_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("read");

    QTest::newRow("one write") << QByteArray("编辑框1") << QStringList{"甲"} << "甲";
    QTest::newRow("the same text twice")
        << QByteArray("编辑框1") << QStringList{"甲", "甲"} << "甲";
    QTest::newRow("the text it already holds")
        << QByteArray("编辑框1") << QStringList{"起始"} << "起始";
    QTest::newRow("the empty text") << QByteArray("编辑框1") << QStringList{""} << "";
    QTest::newRow("multi-line, one write")
        << QByteArray("编辑框2") << QStringList{"一\r\n二"} << "一\r\n二";
    QTest::newRow("multi-line, the same text twice")
        << QByteArray("编辑框2") << QStringList{"一\r\n二", "一\r\n二"} << "一\r\n二";
}

void DesktopTest::editTextWritesRaiseOneEventEach()
{
    QFETCH(QByteArray, control);
    QFETCH(QStringList, writes);
    QFETCH(QString, read);
    Frame frame(services);
    frame.loadWindow(MainWindow, false);

    for (const QString& text : writes)
        writeProperty(MainWindow, control, prop::text, Text::fromQString(text));

    // For "the same text twice" this must be 2, not 1.
    QCOMPARE(textChanges, writes.size());
    QCOMPARE(readProperty(MainWindow, control, prop::text).text.toQString(), read);
}

void DesktopTest::typedKeysRaiseAnEventEach()
{
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    QWidget* edit = widget(frame, "编辑框1");
    // Two characters typed give two textChanged events.
    QTest::keyClicks(edit, "ab");
    QCOMPARE(textChanges, 2);
    // A box opens with its caret before the first character.
    QCOMPARE(readProperty(MainWindow, "编辑框1", prop::text).text, Text("ab起始"));
}

void DesktopTest::checkedReadsAsOneOrZero()
{
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    QCOMPARE(readProperty(MainWindow, "单选框1", prop::checked).number, 0);
    // The click lands at (6, 8) inside the 90×16 rectangle, near the start of the control.
    QTest::mouseClick(widget(frame, "单选框1"), Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(readProperty(MainWindow, "单选框1", prop::checked).number, 1);
    QCOMPARE(readProperty(MainWindow, "单选框2", prop::checked).number, 0);
    QTest::mouseClick(widget(frame, "单选框2"), Qt::LeftButton, {}, QPoint(6, 8));
    // The test expects the two radio boxes to act as one group, so checking 单选框2 clears 单选框1.
    QCOMPARE(readProperty(MainWindow, "单选框1", prop::checked).number, 0);
    QCOMPARE(readProperty(MainWindow, "单选框2", prop::checked).number, 1);
}

void DesktopTest::visibleAndDisableWrites_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("read");

    // The rows expect any non-zero write to read back as 1, as 5 for 可视 and -7 for 禁止 show, and
    // zero to read back as 0.
    QTest::newRow("可视 1 shows a hidden control")
        << QByteArray("按钮2") << prop::visible << 1 << true << true << 1;
    QTest::newRow("可视 of another non-zero value shows it too")
        << QByteArray("按钮2") << prop::visible << 5 << true << true << 1;
    QTest::newRow("可视 0 hides") << QByteArray("编辑框1") << prop::visible << 0 << false << true
                                  << 0;
    QTest::newRow("禁止 1 on a disabled button leaves it so")
        << QByteArray("按钮1") << prop::disable << 1 << true << false << 1;
    QTest::newRow("禁止 0 enables")
        << QByteArray("按钮1") << prop::disable << 0 << true << true << 0;
    QTest::newRow("禁止 of another non-zero value disables")
        << QByteArray("按钮3") << prop::disable << -7 << true << false << 1;
}

void DesktopTest::visibleAndDisableWrites()
{
    QFETCH(QByteArray, control);
    QFETCH(int, property);
    QFETCH(int, value);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    QFETCH(int, read);
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    // Waiting for exposure makes isVisible meaningful, since a control of an unshown window is
    // never visible.
    QVERIFY(QTest::qWaitForWindowExposed(frame.window(MainWindow)));

    writeProperty(MainWindow, control, property, value);

    QCOMPARE(widget(frame, control)->isVisible(), shown);
    QCOMPARE(widget(frame, control)->isEnabled(), enabled);
    QCOMPARE(readProperty(MainWindow, control, property).number, read);
}

void DesktopTest::disableReadsTheControlsOwnState()
{
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    // As while a dialog-mode window is open over it.
    frame.window(MainWindow)->setEnabled(false);
    // The test expects 按钮3 to read 0 even though the window is disabled, so 禁止 reflects each
    // control's own flag, and 按钮1 still reads its defined 1.
    QCOMPARE(readProperty(MainWindow, "按钮3", prop::disable).number, 0);
    QCOMPARE(readProperty(MainWindow, "按钮1", prop::disable).number, 1);
}

void DesktopTest::timerOfPeriodZeroNeverFires()
{
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    // 时钟1 has no period set in its definition, so 300 ms must pass without a tick.
    QTest::qWait(300);
    QCOMPARE(stoppedTicks, 0);
    QCOMPARE(readProperty(MainWindow, "时钟1", prop::period).number, 0);
}

void DesktopTest::timerPeriodWrites_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("read");
    // When the first tick after the write may come, in ms after the write; -1: none within
    // a second.
    QTest::addColumn<int>("earliest");
    QTest::addColumn<int>("latest");

    // The write comes 250 ms after the initial period was set.
    QTest::newRow("the same value keeps the timer's phase") << 400 << 400 << 400 << 100 << 330;
    QTest::newRow("a new value starts the period anew") << 400 << 401 << 401 << 395 << 800;
    QTest::newRow("a stopped timer starts") << 0 << 100 << 100 << 95 << 500;
    QTest::newRow("0 stops it") << 100 << 0 << 0 << -1 << -1;
    // The write of -5 reads back as 0 and behaves like a stop.
    QTest::newRow("a negative value is 0") << 100 << -5 << 0 << -1 << -1;
}

void DesktopTest::timerPeriodWrites()
{
    QFETCH(int, initial);
    QFETCH(int, written);
    QFETCH(int, read);
    QFETCH(int, earliest);
    QFETCH(int, latest);
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    sinceStart.start();
    writeProperty(MainWindow, "时钟2", prop::period, initial);
    QTest::qWait(250);
    // Ticks from the initial period are discarded so that ticksAt.first() is the first tick after
    // the write.
    ticksAt.clear();
    const qint64 writtenAt = sinceStart.elapsed();
    writeProperty(MainWindow, "时钟2", prop::period, written);
    QCOMPARE(readProperty(MainWindow, "时钟2", prop::period).number, read);

    if (earliest < 0) {
        QTest::qWait(1000);
        QCOMPARE(ticksAt, QList<qint64>());
    } else {
        // Up to 2000 ms are allowed for the first tick, more than any latest bound, so a late tick
        // fails the range check with its value printed instead of timing out.
        QTRY_VERIFY_WITH_TIMEOUT(!ticksAt.isEmpty(), 2000);
        const qint64 after = ticksAt.first() - writtenAt;
        QVERIFY2(after >= earliest && after <= latest, qPrintable(QString::number(after)));
    }
}

void DesktopTest::clockRunsWhileAMessageBoxIsUp()
{
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    // At 30 ms the clock should tick several times during the 200 ms wait, so requiring the count
    // to reach at least 2 leaves room.
    writeProperty(MainWindow, "时钟3", prop::period, 30);
    auto* label = static_cast<QLabel*>(widget(frame, "标签1"));
    QStringList captions;
    when(messageBoxUp, [&] {
        captions << label->text();
        // The two captions taken around this wait differ only if timer events are delivered while
        // the message box is up.
        QTest::qWait(200);
        captions << label->text();
        QTest::mouseClick(messageBoxUp()->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Clicking 按钮3 runs showNotice, which opens the box the callback above answers.
    QTest::mouseClick(widget(frame, "按钮3"), Qt::LeftButton);

    QCOMPARE(captions.size(), 2);
    QVERIFY2(captions.at(0) != captions.at(1), qPrintable(captions.join(" / ")));
    QVERIFY(captions.at(1).toInt() >= 2);
}

void DesktopTest::tooltipForHandleZeroMakesNoTip()
{
    const int before = tipWindows();
    // Handle 0 returns 0 and must create no tip window.
    QCOMPARE(addTooltip(0, "提示", true, true), 0);
    QCOMPARE(tipWindows(), before);
    QCOMPARE(before, 0);
}

void DesktopTest::repeatedTooltipKeepsOneTipWithTheFirstText()
{
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    FrameWindow* window = frame.window(MainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(addTooltip(windowHandle(MainWindow), "第一", true, true), 1);
    addTooltip(windowHandle(MainWindow), "第二", false, false);
    addTooltip(windowHandle(MainWindow), "第一", true, true);

    // (350, 250) lies outside every control rectangle in servicesWindow, the nearest being 标签1
    // ending at y 126 and 超文本浏览框1 ending at x 316 and y 216.
    const QPoint surface(350, 250);
    QHelpEvent rest(QEvent::ToolTip, surface, window->mapToGlobal(surface));
    QApplication::sendEvent(window, &rest);

    // Three calls still leave a single tip window, and its text stays that of the first call.
    QCOMPARE(tipWindows(), 1);
    const QList<QLabel*> shown = tipsShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->text(), QStringLiteral("第一"));
}

void DesktopTest::tooltipShowsOverTheWindowsOwnSurface_data()
{
    QTest::addColumn<QPoint>("rest");
    QTest::addColumn<bool>("shows");
    QTest::newRow("the window's surface") << QPoint(350, 250) << true;
    // (240, 80) is inside 按钮3 at 200..280 by 70..94, and (40, 20) is inside 编辑框1 at 10..130 by
    // 10..30.
    QTest::newRow("a button") << QPoint(240, 80) << false;
    QTest::newRow("an edit box") << QPoint(40, 20) << false;
}

void DesktopTest::tooltipShowsOverTheWindowsOwnSurface()
{
    QFETCH(QPoint, rest);
    QFETCH(bool, shows);
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    FrameWindow* window = frame.window(MainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    addTooltip(windowHandle(MainWindow), "卫生检查", true, true);
    QVERIFY(tipsShown().isEmpty());

    QTest::mouseMove(window->windowHandle(), rest);

    if (shows) {
        QTRY_COMPARE(tipsShown().size(), 1);
        QCOMPARE(tipsShown().first()->text(), QStringLiteral("卫生检查"));
    } else {
        // A tip normally appears well within this wait, so an empty list after 1500 ms shows none
        // will come.
        QTest::qWait(1500);
        QVERIFY(tipsShown().isEmpty());
    }
}

void DesktopTest::addressGoesToTheDesktopAtOnce()
{
    AddressCatcher catcher;
    // The handler catches every URL of this scheme, so the test can see the address without any
    // external program starting.
    QDesktopServices::setUrlHandler("tencent", &catcher, "open");
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    const QString address("tencent://message/?uin=10001&Site=hygiene-inspection&Menu=yes");

    writeProperty(MainWindow, "超文本浏览框1", prop::url, Text::fromQString(address));

    // The handler is removed before the checks because a failing QCOMPARE returns from the test
    // and would leave it registered.
    QDesktopServices::unsetUrlHandler("tencent");
    QCOMPARE(catcher.addresses.size(), 1);
    QCOMPARE(catcher.addresses.first().toString(), address);
    QCOMPARE(readProperty(MainWindow, "超文本浏览框1", prop::url).text.toQString(), address);
}

void DesktopTest::addressOfAnUnknownSchemeIsHandedOnToo()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("opened");
    // The test expects the written address followed by a newline to appear in the log file named
    // by this variable.
    qputenv("FAKE_XDG_OPEN_LOG", QFile::encodeName(log));
    Frame frame(services);
    frame.loadWindow(MainWindow, false);
    const QString address("no-such-scheme-here:abc");

    writeProperty(MainWindow, "超文本浏览框1", prop::url, Text::fromQString(address));

    QCOMPARE(readProperty(MainWindow, "超文本浏览框1", prop::url).text.toQString(), address);
    auto opened = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The QTRY form is used because the handoff to the desktop can finish after writeProperty
    // returns.
    QTRY_COMPARE(opened(), address + '\n');
    qunsetenv("FAKE_XDG_OPEN_LOG");
}

INSPECTION_TEST_MAIN(DesktopTest)
#include "test_desktop.moc"
