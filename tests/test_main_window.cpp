/*
 * Tests the program's main window through the helpers in road_driver.h and support.h, which start
 * the program, find controls by object name, and send clicks, keys and text. Each test gets a
 * fresh program: `init` clears the recorded chat addresses, starts the load timer, then starts the
 * program, and `cleanup` ends it. `initTestCase` routes the contact button's address scheme to
 * `openChat`, so a press is recorded instead of being handed to the desktop. The `controls` table
 * drives the layout, font and child-set checks. The other tests cover focus order, pointers, the
 * clock label, the tooltip and the shortcut buttons.
 */
#include "road_driver.h"
#include "support.h"

#include "base/date_time.h"
#include "frame/controls.h"
#include "frame/looks.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace road;

namespace {
// The clock label's text before its first tick; the row for 标签4 expects it, and the clock tests
// wait for it to change.
const QString loadingText = QStringLiteral("正在加载时间...............");

// Joined with '\n', these lines are the expected content of 编辑框5, both in the layout check and in
// scoreBoxIsReadOnly, which expects one more newline after the join.
const QStringList helpLines = {
    "使用说明：",
    "点击计算按钮",
    "载入一个窗口",
    "对你正在评定的班级打分",
    "选择时要一次性选择完，点一个就点一次按钮会导致计算失误，出现BUG",
    "在扣分时，有两个是自己酌情扣分和加分的。",
    "要先在单选框上选择是",
    "然后选择显示按钮",
    "可以一个一个来",
    "也可以两个一起来",
    "然后进行扣分（扣分要酌情）",
    "酌情：加分、扣分在5左右",
    "然后关闭，弹出信息框，记录",
    "下面两个按钮为快捷进入按钮！但是请点击计算，不要快捷进入，否则无法计算！",
    "最后一个扣分加分的窗口必须要提交，无论有没有做任何事情！",
    "分数排序：由左上角开始横着到第二行左边到第三行左边到第四行排列 然后排列出来大小",
};

// One expected direct child of the main window; `name` serves both as the widget's object name and
// as the data-row tag.
struct Row {
    const char* name;
    QRect rect;
    QString text;
    // Only rows that set this to false expect the control to be hidden; here that is 时钟1.
    bool visible = true;
    // Zero means the control uses the application font's pixel size; any other value is the exact
    // pixel size `fonts` expects, 48 for 透明标签1.
    int songPixels = 0;
};

// The main window's controls as the inspector sees them at start.
const QList<Row> controls = {
    {"按钮4", {8, 168, 232, 24}, "进入分数排序"},
    {"时钟1", {264, 136, 48, 24}, "", false},
    {"标签4", {248, 176, 176, 16}, loadingText},
    {"透明标签1", {312, 128, 144, 40}, "说明↑", true, 48},
    {"按钮6", {152, 144, 72, 24}, "分数扣除"},
    {"按钮5", {8, 144, 144, 24}, "进入填写各个项目"},
    {"编辑框5", {0, 64, 456, 64}, helpLines.join('\n')},
    {"编辑框2", {920, 496, 64, 16}, "(account)"},
    {"超文本浏览框1", {728, 440, 16, 16}, ""},
    {"按钮3", {360, 32, 80, 24}, "联系作者"},
    {"编辑框4", {64, 34, 96, 20}, ""},
    {"标签3", {11, 32, 32, 24}, "得分："},
    {"按钮1", {315, 2, 88, 24}, "计算"},
    {"编辑框1", {8, 2, 304, 24}, "广告区域：广告位0元，可以有下载网址。广告长度无限"},
};

// A text of the clock as it reads at `moment`.
QString clockText(const QDateTime& moment)
{
    // Formats the local date and time fields through the program's own `toText`, so
    // clockShowsDateAndTime can compare the label against what the program would write at a given
    // second.
    const QDate d = moment.date();
    const QTime t = moment.time();
    return toText(DateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
        .toQString();
}

// Points on the window's own surface, between the controls.
const QList<QPoint> surface = {{250, 45}, {440, 185}, {440, 14}, {460, 40}};
} // namespace

// Every test runs against a freshly started program, and the object itself receives the desktop's
// address calls through `openChat`.
class MainWindowTest : public QObject {
    Q_OBJECT

public slots:
    // The desktop's handler of tencent: addresses.
    void openChat(const QUrl& url) { m_chats << url.toString(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void window();
    void layout_data();
    void layout();
    void noOtherControls();
    void fonts();
    void scoreBoxIsReadOnly();
    void typedTextIsShapedWhereItNeedsIt_data();
    void typedTextIsShapedWhereItNeedsIt();
    void firstFocus();
    void keyboardOrder();
    void pointers_data();
    void pointers();
    void clockShowsLoadingTextUntilFirstTick();
    void clockShowsDateAndTime();
    void contactAddress_data();
    void contactAddress();
    void windowTip();
    void shortcutsOpenTheirWindows_data();
    void shortcutsOpenTheirWindows();
    void escClosesTheWindow();

private:
    // The window is looked up anew on each call, so escClosesTheWindow can poll for it becoming
    // null after the window is gone.
    QWidget* main() const { return road::window(MainWindow); }

    // Filled by startProgram in `init` and given back to endProgram in `cleanup`.
    std::unique_ptr<Frame> m_frame;
    // Since the main window was loaded, which starts its clock.
    QElapsedTimer m_loaded;
    // Each address that reached `openChat`, in order; cleared before every test, so contactAddress
    // can count presses.
    QStringList m_chats;
};

void MainWindowTest::initTestCase()
{
    applyProgramLooks();
    // QDesktopServices invokes the handler slot by its name, so `openChat` must remain a slot
    // taking a const QUrl&.
    QDesktopServices::setUrlHandler(QStringLiteral("tencent"), this, "openChat");
}

void MainWindowTest::cleanupTestCase()
{
    // Removes the route so no later desktop call is directed at this object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("tencent"));
}

void MainWindowTest::init()
{
    m_chats.clear();
    // Started before the program starts, so `m_loaded.elapsed()` is never less than the time since
    // the clock's timer began.
    m_loaded.start();
    QVERIFY(startProgram(m_frame));
}

void MainWindowTest::cleanup()
{
    endProgram(m_frame);
}

void MainWindowTest::window()
{
    QWidget* w = main();
    QCOMPARE(w->windowTitle(), QStringLiteral("体育卫生检查系统"));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes fix the window's size, which fits the missing maximize
    // button.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(isCustomPointer(w->cursor()));
    QVERIFY(w->isEnabled());
    // The icon in its own 48 pixels, and on a scaled screen (only there) in drawings large
    // enough for it.
    const QList<QSize> sizes = w->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(48, 48)));
    // On a screen with a device pixel ratio above 1, both the 128- and 256-pixel icons must be
    // present; on a plain screen, both must be absent.
    const bool scaled = qApp->devicePixelRatio() > 1;
    for (const QSize size : {QSize(128, 128), QSize(256, 256)})
        QVERIFY2(sizes.contains(size) == scaled,
                 qPrintable(QStringLiteral("%1-pixel icon: %2 on a screen at %3x")
                                .arg(size.width())
                                .arg(sizes.contains(size) ? "present" : "missing")
                                .arg(qApp->devicePixelRatio())));
}

void MainWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    // The row's tag and its `name` column are the same UTF-8 name.
    for (const Row& row : controls)
        QTest::newRow(row.name) << QString::fromUtf8(row.name) << row.rect << row.text
                                << row.visible;
}

void MainWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    QFETCH(bool, visible);

    // A null result means no control with this object name exists; the message names it.
    QWidget* widget = control(MainWindow, name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget(), main());
    const QRect at = widget->geometry();
    QCOMPARE(at.topLeft(), rect.topLeft());
    QCOMPARE(at.width(), rect.width());
    // A single-line edit box may grow to one line of its font and its edges.
    if (qobject_cast<QLineEdit*>(widget))
        QCOMPARE(at.height(), std::max(rect.height(), widget->fontMetrics().height() + 4));
    else
        QCOMPARE(at.height(), rect.height());
    // The account box has no fixed text: it must hold 5 to 11 digits with no leading zero, unlike
    // the placeholder in the table.
    if (name == QStringLiteral("编辑框2"))
        QVERIFY2(QRegularExpression("^[1-9][0-9]{4,10}$").match(textOf(widget)).hasMatch(),
                 qPrintable(textOf(widget)));
    else
        QCOMPARE(textOf(widget), text);
    // `isHidden` is used because it checks the widget's own hidden flag, whether or not the window
    // itself is on screen.
    QCOMPARE(!widget->isHidden(), visible);
    QVERIFY(widget->isEnabled());
}

void MainWindowTest::noOtherControls()
{
    QStringList expected;
    for (const Row& row : controls)
        expected << QString::fromUtf8(row.name);
    QStringList found;
    // Only direct children count, so inner parts such as scroll bars or viewports are not
    // compared; sorting both lists makes the order irrelevant, while a duplicate or stray name
    // still fails.
    for (QWidget* child : main()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        found << child->objectName();
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

void MainWindowTest::fonts()
{
    // The application's font size in pixels is what every control without its own size must
    // report.
    const int gui = QApplication::font().pixelSize();
    for (const Row& row : controls) {
        QWidget* widget = control(MainWindow, row.name);
        QVERIFY2(widget, row.name);
        QCOMPARE(widget->font().pixelSize(), row.songPixels ? row.songPixels : gui);
        QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    // The tag line "说明↑" lies over the window without a background of its own.
    QVERIFY(!control(MainWindow, "透明标签1")->autoFillBackground());
    // The clock label, unlike the tag line, paints its own background.
    QVERIFY(control(MainWindow, "标签4")->autoFillBackground());
}

void MainWindowTest::scoreBoxIsReadOnly()
{
    auto* score = control<QLineEdit>(MainWindow, "编辑框4");
    QVERIFY(score && score->isReadOnly());
    // Typing into the read-only score box must leave it empty.
    typeInto(score, "12");
    QCOMPARE(score->text(), QString());
    auto* advert = control<QLineEdit>(MainWindow, "编辑框1");
    QVERIFY(advert && !advert->isReadOnly());
    auto* help = control<QPlainTextEdit>(MainWindow, "编辑框5");
    QVERIFY(help && !help->isReadOnly());
    QCOMPARE(help->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(help->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(help->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Enter starts a new line in the help text, nowhere else.
    click(help);
    // Ctrl+End puts the caret after the last help line, so Return appends exactly one '\n' to the
    // joined text.
    pressKey(main(), Qt::Key_End, Qt::ControlModifier);
    pressKey(main(), Qt::Key_Return);
    QCOMPARE(help->toPlainText(), helpLines.join('\n') + '\n');
}

// The fonts draw Chinese and Latin text without OpenType shaping; what a user types that needs
// it is shaped, in the single- and the multi-line box: Arabic letters join, a combining accent
// sits on its letter.
void MainWindowTest::typedTextIsShapedWhereItNeedsIt_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shaped");
    // Each case runs once in the single-line advert box and once in the multi-line help box.
    for (const char* box : {"编辑框1", "编辑框5"}) {
        const QString name = QString::fromUtf8(box);
        QTest::addRow("%s: Arabic lam and alef", box)
            << name << QStringLiteral("لا") << QStringLiteral("ﻻ");
        QTest::addRow("%s: e and a combining acute", box)
            << name << QStringLiteral("e\u0301") << QStringLiteral("é");
        QTest::addRow("%s: Arabic after Chinese", box)
            << name << QStringLiteral("卫生 بيت") << QStringLiteral("卫生 ﺑﻴﺖ");
    }
}

void MainWindowTest::typedTextIsShapedWhereItNeedsIt()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shaped);
    QWidget* edit = control(MainWindow, box.toUtf8().constData());
    QVERIFY(edit);
    click(edit);
    // Select all, then Delete empties the box first, so the comparison sees only what was
    // committed.
    pressKey(main(), Qt::Key_A, Qt::ControlModifier);
    pressKey(main(), Qt::Key_Delete);
    commitText(main(), typed);
    // Shaping changes glyphs, not characters: the stored text must equal what was typed.
    QCOMPARE(textOf(edit), typed);

    // The box lays its text out in its font: the glyphs must be those of the shaped forms,
    // which the font also holds as characters of their own.
    const auto glyphsOf = [&edit](const QString& text) {
        // Lays the text out as a single line in the box's font and collects the glyph indexes of
        // all runs.
        QTextLayout layout(text, edit->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QVector<quint32> glyphs;
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes();
        return glyphs;
    };
    const QVector<quint32> expected = glyphsOf(shaped);
    // Glyph index 0 is a font's missing-glyph index, so a zero means the shaped forms cannot be
    // drawn here at all; the case is skipped rather than failed.
    if (expected.contains(0))
        QSKIP("no installed font has the shaped forms");
    // For example, lam followed by alef must give the same glyphs as the single lam-alef ligature
    // character.
    QCOMPARE(glyphsOf(typed), expected);
}

void MainWindowTest::firstFocus()
{
    // At start, the keyboard focus is in the advert box 编辑框1.
    QCOMPARE(QApplication::focusWidget(), control(MainWindow, "编辑框1"));
}

void MainWindowTest::keyboardOrder()
{
    const QStringList order = {"编辑框1", "按钮1",   "编辑框4", "按钮3", "超文本浏览框1",
                               "编辑框2", "编辑框5", "按钮5",   "按钮6", "按钮4"};
    // The walk starts from the first control in `order`, as firstFocus also requires.
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
    // A forward walk of ten steps from 编辑框1 must visit the other nine controls in order and then
    // wrap back to 编辑框1.
    QCOMPARE(focusWalk(main(), int(order.size())), order.mid(1) + order.mid(0, 1));
    QStringList back = order;
    std::reverse(back.begin(), back.end());
    // Walking backwards from 编辑框1 visits the reversed list, starting with 按钮4 and ending back at
    // 编辑框1.
    QCOMPARE(focusWalk(main(), int(order.size()), true), back);
}

void MainWindowTest::pointers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("custom");
    // These controls must show the program's own pointer; the next group must show the plain
    // arrow.
    for (const char* name : {"按钮5", "编辑框5", "按钮3", "编辑框4", "标签3", "按钮1", "编辑框1"})
        QTest::newRow(name) << QString::fromUtf8(name) << true;
    for (const char* name : {"按钮4", "标签4", "透明标签1", "按钮6"})
        QTest::newRow(name) << QString::fromUtf8(name) << false;
}

void MainWindowTest::pointers()
{
    QFETCH(QString, name);
    QFETCH(bool, custom);
    QWidget* widget = control(MainWindow, name);
    QVERIFY(widget);
    // Every point of the control, its inner parts (a text area, a scroll bar) included.
    const QRect area = widget->geometry();
    // Four probe points: the centre, 3 pixels inside two opposite corners, and 6 pixels in from
    // the left edge at mid height; in 编辑框5, the bottom-right point falls on its vertical scroll
    // bar, which is always shown.
    for (QPoint at :
         {area.center(), area.topLeft() + QPoint(3, 3), area.bottomRight() - QPoint(3, 3),
          QPoint(area.left() + 6, area.center().y())}) {
        const QCursor shown = pointerAt(main(), at);
        QVERIFY2(isCustomPointer(shown) == custom,
                 qPrintable(QStringLiteral("%1 at %2,%3 shows pointer shape %4")
                                .arg(name)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(shown.shape())));
        // A control without the custom pointer must show the arrow specifically, not any other
        // standard shape.
        if (!custom)
            QCOMPARE(shown.shape(), Qt::ArrowCursor);
    }
}

void MainWindowTest::clockShowsLoadingTextUntilFirstTick()
{
    auto* label = control(MainWindow, "标签4");
    auto* timer = dynamic_cast<TimerControl*>(control(MainWindow, "时钟1"));
    QVERIFY(timer);
    // The clock ticks once every 1000 ms.
    QCOMPARE(timer->period(), 1000);
    // The first tick comes a second after the load, 5 % early at most. A busy machine may take
    // that long to show and activate the window: the label is read only while it cannot have come.
    for (const int at : {0, 700}) {
        // Waits until 0 ms and then 700 ms after the load; if that moment has already passed, the
        // wait is zero.
        QTest::qWait(int(std::max<qint64>(0, at - m_loaded.elapsed())));
        const QString shown = textOf(label);
        // 950 ms is the 1000 ms period less 5 %; a later reading might already show the time, so
        // it is not compared.
        if (m_loaded.elapsed() < 950)
            QCOMPARE(shown, loadingText);
    }
    // When the tick comes is the timer's; that it comes at all is the clock's.
    QTRY_VERIFY_WITH_TIMEOUT(textOf(label) != loadingText, stepTimeoutMs);
}

void MainWindowTest::clockShowsDateAndTime()
{
    auto* label = control(MainWindow, "标签4");
    const QRegularExpression form(
        QStringLiteral("^\\d{4}年\\d{1,2}月\\d{1,2}日(\\d{1,2}时(\\d{1,2}分(\\d{1,2}秒)?)?)?$"));
    QString last;
    for (int tick = 0; tick < 3; ++tick) {
        // Each round waits for the label to change again, so three distinct readings come from
        // three separate ticks.
        QTRY_VERIFY_WITH_TIMEOUT(textOf(label) != loadingText && textOf(label) != last,
                                 stepTimeoutMs);
        last = textOf(label);
        QVERIFY2(form.match(last).hasMatch(), qPrintable(last));
        const QDateTime now = QDateTime::currentDateTime();
        // The label is read before the time is taken, so a second may have turned between them;
        // the label then matches the previous second.
        QVERIFY2(last == clockText(now) || last == clockText(now.addSecs(-1)), qPrintable(last));
    }
}

void MainWindowTest::contactAddress_data()
{
    QTest::addColumn<bool>("keepAccount");
    QTest::addColumn<QString>("typed");
    // The account box keeps its starting number.
    QTest::newRow("the contact's account") << true << QString();
    // The address must carry an empty number.
    QTest::newRow("emptied") << false << QString();
    // The address must carry the number that was typed.
    QTest::newRow("another account") << false << QStringLiteral("12345");
}

void MainWindowTest::contactAddress()
{
    QFETCH(bool, keepAccount);
    QFETCH(QString, typed);
    auto* account = control<QLineEdit>(MainWindow, "编辑框2");
    QVERIFY(account);
    // Starts as the number already in the box, which the layout test checks for its form.
    QString uin = account->text();
    if (!keepAccount) {
        // The account box lies outside the window: only the keyboard reaches it.
        focusWalk(main(), 5, false);
        QCOMPARE(QApplication::focusWidget(), account);
        pressKey(main(), Qt::Key_A, Qt::ControlModifier);
        pressKey(main(), Qt::Key_Delete);
        QCOMPARE(account->text(), QString());
        // In the "emptied" row nothing is typed, so the box stays empty and the expected number is
        // empty.
        typeKeys(main(), typed);
        uin = typed;
    }
    QVERIFY(m_chats.isEmpty());
    click(control(MainWindow, "按钮3"));
    QCOMPARE(m_chats.size(), 1);
    // The number is escaped before it goes into the pattern; Site may be any nonempty text without
    // '&', and Menu must be yes.
    const QRegularExpression address(
        QStringLiteral("^tencent://message/\\?uin=%1&Site=[^&]+&Menu=yes$")
            .arg(QRegularExpression::escape(uin)));
    QVERIFY2(address.match(m_chats.first()).hasMatch(), qPrintable(m_chats.first()));
    auto* browser = dynamic_cast<BrowserBox*>(control(MainWindow, "超文本浏览框1"));
    QVERIFY(browser);
    // The hidden browser box keeps the same address it handed over.
    QCOMPARE(browser->address(), m_chats.first());
    // Nothing is shown, and a second press hands the address over once more.
    QVERIFY(!messageBox());
    click(control(MainWindow, "按钮3"));
    QCOMPARE(m_chats.size(), 2);
    QCOMPARE(m_chats.at(1), m_chats.at(0));
}

void MainWindowTest::windowTip()
{
    // Collects the text of each visible top-level widget named "tooltip".
    const auto shownTips = [] {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("tooltip") && top->isVisible())
                texts << textOf(top);
        }
        return texts;
    };
    // None of the probe points may lie over a control, or the presses below would reach that
    // control instead of the window.
    for (QPoint at : surface)
        QVERIFY2(!main()->childAt(at), qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));

    // Before any press, resting on the surface shows nothing.
    QTest::mouseMove(main()->windowHandle(), surface[0]);
    // Waits long enough for a tip to appear if a mere hover could show one.
    QTest::qWait(1200);
    QCOMPARE(shownTips(), QStringList());

    // A press lands on each of the four surface points, in order, before the pointer rests on the
    // second one.
    for (QPoint at : surface)
        pressOn(main(), at);
    QTest::mouseMove(main()->windowHandle(), surface[1]);
    // The tip may take up to 3 s to appear, and it must be the only one shown.
    QTRY_COMPARE_WITH_TIMEOUT(shownTips(), QStringList{QStringLiteral("卫生检查统计系统")}, 3000);
    // The press changes nothing else on the window.
    QCOMPARE(QApplication::focusWidget(), control(MainWindow, "编辑框1"));
    QVERIFY(!messageBox());
}

void MainWindowTest::shortcutsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("opens");
    QTest::newRow("进入分数排序") << QStringLiteral("按钮4") << int(SortWindow);
    QTest::newRow("进入填写各个项目") << QStringLiteral("按钮5") << int(ChecklistWindow);
    QTest::newRow("分数扣除") << QStringLiteral("按钮6") << int(DeductionWindow);
}

void MainWindowTest::shortcutsOpenTheirWindows()
{
    QFETCH(QString, button);
    QFETCH(int, opens);
    const WindowId id = WindowId(opens);
    // As used here, `whenUp` runs its checks once the target window is showing, `whenGone` runs
    // once it has closed, and `drive` performs the opening click, reporting failures through
    // `failure()`.
    Steps steps;
    steps.whenUp(id, [&] {
        // While the opened window is up, the main window must not take input.
        steps.check(!main()->isEnabled(), "the main window is disabled while the other is open");
        // A click on a disabled window does nothing.
        click(control(MainWindow, button));
        steps.check(road::window(id)->isVisible(), "still open");
        // Escape closes the opened window, which lets the `whenGone` checks run.
        pressKey(road::window(id), Qt::Key_Escape);
    });
    steps.whenGone(id, [&] {
        steps.check(main()->isEnabled(), "the main window takes input again");
        steps.check(!messageBox(), "nothing is shown after the window closed");
    });
    QVERIFY2(steps.drive([&] { click(control(MainWindow, button)); }), qPrintable(steps.failure()));
    QVERIFY(!messageBox());
    // Opening a window through a shortcut computes nothing: the score box stays empty and
    // `classScore` stays at zero.
    QCOMPARE(control<QLineEdit>(MainWindow, "编辑框4")->text(), QString());
    QCOMPARE(classScore, 0.0);
}

void MainWindowTest::escClosesTheWindow()
{
    // Escape with Ctrl held must leave the window open; only plain Escape closes it.
    pressKey(main(), Qt::Key_Escape, Qt::ControlModifier);
    QVERIFY(main());
    pressKey(main(), Qt::Key_Escape);
    // The window may close only after the event loop runs, so the check polls.
    QTRY_VERIFY(!main());
}

INSPECTION_TEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
