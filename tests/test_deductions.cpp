/*
 * Drives the deductions window, opened from the main window's 按钮6, and checks it against the table
 * below. It covers places and texts, hidden controls, keyboard and arrow-key order, pointers, and
 * how each answer and the two number boxes change classScore when 提交 is pressed. runDeductions
 * wraps most tests in a Steps run that opens the window, runs the test's actions inside it and
 * closes it with Esc; the helpers look controls up by name in that window, so they only work while
 * it is up. The 是 radios of items 1 to 5 deduct fixed amounts, 单选框11 and 单选框13 reveal the
 * deduction and bonus boxes once 显示 is pressed, and 提交 works once per opening. Tests set
 * classScore to a distinct base so that the change a submit makes can be read off exactly.
 */
#include "road_driver.h"
#include "support.h"

#include "frame/controls.h"
#include "frame/looks.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using namespace road;

namespace {
const QString yes = QStringLiteral("是");
const QString no = QStringLiteral("否");
// The \r\n pairs stay in the text, yet noticeStaysOnOneLine requires it to be drawn on a single
// line.
const QString notice =
    QStringLiteral("扣除分数和加分分数请一次填写\r\n，否则按钮禁止\r\n，重新启动软件填写！");

// One expected control; visible is false for those that start hidden: the two boxes, their labels
// and the clock.
struct Row {
    const char* name;
    const char* container; // nullptr: the window
    QRect rect;
    QString text;
    bool visible = true;
};

// The deductions window at its opening.
const QList<Row> controls = {
    {"标签1", nullptr, {8, 0, 120, 24}, "乱扔、乱倒杂物、垃圾"},
    {"分组框8", nullptr, {136, 0, 168, 32}, ""},
    {"单选框1", nullptr, {152, 8, 32, 16}, yes},
    {"单选框15", nullptr, {208, 8, 32, 16}, no},
    {"单选框14", nullptr, {40, 8, 0, 24}, no},
    {"标签2", nullptr, {8, 32, 120, 16}, "乱涂乱踢，随处拍粉笔灰"},
    {"分组框1", nullptr, {272, 30, 128, 32}, ""},
    {"单选框3", "分组框1", {8, 8, 32, 16}, yes},
    {"单选框2", "分组框1", {48, 8, 32, 16}, no},
    {"分组框7", "分组框1", {504, 352, 128, 32}, ""},
    {"标签3", nullptr, {8, 58, 120, 16}, "不按时打扫卫生"},
    {"分组框2", nullptr, {96, 56, 128, 32}, ""},
    {"单选框5", "分组框2", {8, 8, 32, 16}, yes},
    {"单选框4", "分组框2", {48, 8, 32, 16}, no},
    {"标签4", nullptr, {0, 88, 312, 16}, "卫生检查员不按时上交卫生检查结果表，影响卫生成绩公布"},
    {"分组框3", nullptr, {320, 80, 128, 32}, ""},
    {"单选框7", "分组框3", {8, 8, 32, 16}, yes},
    {"单选框6", "分组框3", {48, 8, 32, 16}, no},
    {"标签5", nullptr, {8, 128, 264, 16}, "卫生委员不履行请假手续，无故不参加卫生工作会议"},
    {"分组框4", nullptr, {288, 120, 128, 32}, ""},
    {"单选框9", "分组框4", {8, 8, 32, 16}, yes},
    {"单选框8", "分组框4", {40, 8, 32, 16}, no},
    {"标签6", nullptr, {8, 160, 168, 16}, "其它破坏环境卫生的不文明行为"},
    {"分组框5", nullptr, {184, 152, 128, 32}, ""},
    {"单选框11", "分组框5", {8, 8, 32, 16}, yes},
    {"单选框10", "分组框5", {48, 8, 32, 16}, no},
    {"标签9", nullptr, {16, 248, 128, 16}, "有另派任务，酌情加分"},
    {"分组框6", nullptr, {144, 240, 80, 40}, ""},
    {"单选框13", "分组框6", {8, 8, 32, 24}, yes},
    {"单选框12", "分组框6", {40, 8, 32, 24}, no},
    {"标签7", nullptr, {16, 184, 64, 24}, "扣除分数：", false},
    {"编辑框1", nullptr, {88, 184, 152, 24}, "", false},
    {"标签8", nullptr, {16, 224, 56, 16}, "加分：", false},
    {"编辑框2", nullptr, {88, 216, 152, 24}, "", false},
    {"标签11", nullptr, {208, 32, 56, 16}, "←←←←"},
    {"按钮1", nullptr, {16, 272, 104, 48}, "提交"},
    {"按钮3", nullptr, {144, 280, 72, 24}, "显示"},
    {"按钮2", nullptr, {232, 280, 80, 48}, "无"},
    {"按钮4", nullptr, {352, 168, 128, 128}, "卡时便捷重启"},
    {"标签12", nullptr, {320, 304, 160, 16}, "务必点击提交"},
    {"标签10", nullptr, {0, 328, 368, 16}, notice},
    {"时钟1", nullptr, {496, 280, 26, 26}, "", false},
};

QWidget* deductions()
{
    return road::window(DeductionWindow);
}

// Takes a UTF-8 literal so that tests can pass Chinese names as const char*.
QWidget* part(const char* name)
{
    return control(DeductionWindow, QString::fromUtf8(name));
}

// Clicks the radio buttons named, then "显示".
void answer(const QStringList& radios, bool show)
{
    for (const QString& name : radios)
        click(control(DeductionWindow, name));
    // With show false the boxes are left as they were, which lets showExtraInputs read them before
    // and after 显示.
    if (show)
        click(part("按钮3"));
}

bool shown(const char* name)
{
    // isVisible is true only when the control and all its ancestors are shown.
    return part(name)->isVisible();
}

// The tab stops after 按钮3, in the keyboard's order: the same whether or not the boxes show.
QStringList answerStops()
{
    QStringList stops;
    // 单选框2 through 单选框13, then the window-level 1, 14 and 15 and 按钮4: 16 stops. The zero-width
    // 单选框14 still takes focus.
    for (int n = 2; n <= 13; ++n)
        stops << QStringLiteral("单选框%1").arg(n);
    return stops + QStringList{"单选框1", "单选框14", "单选框15", "按钮4"};
}

// Opens the deductions window with "分数扣除", runs `act` in it and closes it with Esc.
bool runDeductions(Steps& steps, const std::function<void()>& act)
{
    return runInWindow(steps, DeductionWindow, QStringLiteral("按钮6"), act);
}
} // namespace

class DeductionsTest : public ProgramTest {
    Q_OBJECT

private slots:
    void window();
    void layout_data();
    void layout();
    void noOtherControls();
    void hiddenControlsAreNeverSeen();
    void noticeStaysOnOneLine();
    void firstFocusAndKeyboardOrder();
    void keyboardOrderWithBothBoxes();
    void arrowKeys_data();
    void arrowKeys();
    void pointers();
    void answersAreUncovered();
    void misconduct_data();
    void misconduct();
    void showExtraInputs_data();
    void showExtraInputs();
    void shownBoxStaysAndCounts();
    void deductionBox_data();
    void deductionBox();
    void deductionBoxWholeCharacters_data();
    void deductionBoxWholeCharacters();
    void deductionBoxFromInputMethod_data();
    void deductionBoxFromInputMethod();
    void bonusBox_data();
    void bonusBox();
    void submitOnlyOnce();
    void noneAcknowledgesAndCloses_data();
    void noneAcknowledgesAndCloses();
    void reopenedWindowStartsAfresh();
    void quickRestartStaysQuiet();
};

void DeductionsTest::window()
{
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               checkDialogFrame(steps, DeductionWindow,
                                                QStringLiteral("卫生检查统计系统"));
                           }),
             qPrintable(steps.failure()));
    // After Esc closes the window, the main window must be enabled again.
    QVERIFY(road::window(MainWindow)->isEnabled());
}

void DeductionsTest::layout_data()
{
    addNameRows(namesOf(controls));
}

void DeductionsTest::layout()
{
    QWidget* widget = openedAsInTable(*m_frame, DeductionWindow, controls).second;
    if (!widget)
        return;
    // Both number boxes must be editable.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QVERIFY(!edit->isReadOnly());
    QCOMPARE(widget->font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The clock must have a period of 0.
    if (auto* timer = dynamic_cast<TimerControl*>(widget))
        QCOMPARE(timer->period(), 0);
}

void DeductionsTest::noOtherControls()
{
    QVERIFY(m_frame->loadWindow(DeductionWindow, false));
    // Both lists are sorted, so any control added or missing fails here, whatever the order.
    QCOMPARE(namedControls(DeductionWindow), sorted(namesOf(controls)));
}

void DeductionsTest::hiddenControlsAreNeverSeen()
{
    QVERIFY(showWindow(*m_frame, DeductionWindow));
    // Both boxes are shown first, so the check holds even after 显示.
    answer({"单选框11", "单选框13"}, true);
    // 单选框14 has zero width, and 分组框7 is placed at 504,352 inside 分组框1, which is only 128×32;
    // neither can show anything.
    for (const char* name : {"单选框14", "分组框7"}) {
        QVERIFY2(part(name)->visibleRegion().isEmpty(), name);
    }
    // The clock of this window never runs: the notice keeps its text.
    QTest::qWait(300);
    QCOMPARE(textOf(part("标签10")), notice);
}

void DeductionsTest::noticeStaysOnOneLine()
{
    QVERIFY(showWindow(*m_frame, DeductionWindow));
    QWidget* label = part("标签10");
    const QImage shot = label->grab().toImage();
    const QColor face = label->palette().color(QPalette::Window);
    // Ink runs on past the first fragment's width, all in one band of rows.
    const int firstFragment =
        label->fontMetrics().horizontalAdvance(QStringLiteral("扣除分数和加分分数请一次填写"));
    // top starts past the last row and bottom before the first. If there is no ink at all,
    // lastInkColumn stays -1 and the first check fails.
    int lastInkColumn = -1, top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) != face) {
                lastInkColumn = std::max(lastInkColumn, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    QVERIFY2(lastInkColumn > firstFragment + 40,
             qPrintable(QStringLiteral("ink ends at %1").arg(lastInkColumn)));
    QVERIFY(bottom - top < label->fontMetrics().height() + 2);
    QCOMPARE(textOf(label), notice);
}

void DeductionsTest::firstFocusAndKeyboardOrder()
{
    // First focus is on 按钮1. The round covers 19 stops: 按钮1, 按钮2 and 按钮3, then answerStops.
    const QStringList order = QStringList{"按钮1", "按钮2", "按钮3"} + answerStops();
    QStringList round;
    Steps steps;
    QVERIFY2(runDeductions(steps, [&] { round = focusRound(deductions(), int(order.size())); }),
             qPrintable(steps.failure()));
    QCOMPARE(round, expectedRound(order));
}

void DeductionsTest::keyboardOrderWithBothBoxes()
{
    // With both boxes shown, 编辑框1 comes before 按钮1 and 编辑框2 between 按钮2 and 按钮3, 21 stops in all.
    const QStringList order =
        QStringList{"编辑框1", "按钮1", "按钮2", "编辑框2", "按钮3"} + answerStops();
    QStringList walk;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               answer({"单选框11", "单选框13"}, true);
                               click(part("编辑框1"));
                               walk = focusWalk(deductions(), int(order.size()));
                           }),
             qPrintable(steps.failure()));
    // The walk starts on 编辑框1, which was clicked to focus it, so it should list the rest from 按钮1
    // and end back on 编辑框1: the order rotated by one.
    QCOMPARE(walk, order.mid(1) + order.mid(0, 1));
}

void DeductionsTest::arrowKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("lands");
    // 单选框1, 14 and 15 all have the window as their container, so they form one set even though
    // 分组框8 is drawn around two of them. The keys pass through the zero-width 单选框14.
    QTest::newRow("window set") << "单选框1" << int(Qt::Key_Right)
                                << QStringList{"单选框14", "单选框15", "单选框1"};
    QTest::newRow("window set back")
        << "单选框15" << int(Qt::Key_Up) << QStringList{"单选框14", "单选框1", "单选框15"};
    QTest::newRow("分组框1") << "单选框2" << int(Qt::Key_Down) << QStringList{"单选框3", "单选框2"};
    QTest::newRow("分组框6") << "单选框13" << int(Qt::Key_Left)
                             << QStringList{"单选框12", "单选框13"};
}

void DeductionsTest::arrowKeys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QStringList, lands);
    QStringList focus, checked;
    double before = 0;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               auto* first = control<QRadioButton>(DeductionWindow, start);
                               click(first);
                               const auto set = first->parentWidget()->findChildren<QRadioButton*>(
                                   QString(), Qt::FindDirectChildrenOnly);
                               // After each press, records the focus and which set members are
                               // checked, joined with '+'; a press that left two radios checked
                               // would show up as one entry such as A+B.
                               for (int i = 0; i < lands.size(); ++i) {
                                   pressKey(deductions(), Qt::Key(key));
                                   focus << QApplication::focusWidget()->objectName();
                                   QStringList on;
                                   for (QRadioButton* r : set) {
                                       if (r->isChecked())
                                           on << r->objectName();
                                   }
                                   checked << on.join('+');
                               }
                               // 单选框14 checked by the keys unchecks 单选框1: nothing to deduct.
                               before = classScore;
                               click(part("按钮1"));
                           }),
             qPrintable(steps.failure()));
    QCOMPARE(focus, lands);
    QCOMPARE(checked, lands);
    // 单选框1 and 单选框3 each deduct 1, as in misconduct_data; the other radios a row can end on deduct
    // nothing.
    const bool endsOnYes =
        lands.last() == QStringLiteral("单选框1") || lands.last() == QStringLiteral("单选框3");
    QCOMPARE(classScore, before - (endsOnYes ? 1.0 : 0.0));
}

void DeductionsTest::pointers()
{
    QVERIFY(showWindow(*m_frame, DeductionWindow));
    answer({"单选框11", "单选框13"}, true);
    // With both boxes shown, the window and every child with visible area must show the arrow,
    // both at the child's centre and 2 px in from its top-left corner.
    QCOMPARE(deductions()->cursor().shape(), Qt::ArrowCursor);
    for (QWidget* widget : deductions()->findChildren<QWidget*>()) {
        if (widget->visibleRegion().isEmpty())
            continue;
        const QRect area(widget->mapTo(deductions(), QPoint(0, 0)), widget->size());
        for (QPoint at : {area.center(), area.topLeft() + QPoint(2, 2)}) {
            QVERIFY2(pointerAt(deductions(), at).shape() == Qt::ArrowCursor,
                     qPrintable(widget->objectName()));
        }
    }
}

void DeductionsTest::answersAreUncovered()
{
    // Loaded but not shown. At each corner and the centre, the radio must be the topmost child, so
    // no label or group box lies over it. 单选框14 has no width and is skipped.
    QVERIFY(m_frame->loadWindow(DeductionWindow, false));
    for (QRadioButton* r : deductions()->findChildren<QRadioButton*>()) {
        if (r->objectName() == QStringLiteral("单选框14"))
            continue;
        const QRect area(r->mapTo(deductions(), QPoint(0, 0)), r->size());
        for (QPoint at : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(),
                          area.center()})
            QVERIFY2(deductions()->childAt(at) == r,
                     qPrintable(QStringLiteral("%1 at %2,%3 lies under %4")
                                    .arg(r->objectName())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(deductions()->childAt(at)->objectName())));
    }
}

void DeductionsTest::misconduct_data()
{
    QTest::addColumn<QStringList>("radios");
    QTest::addColumn<double>("deducted");
    // Each 是 deducts a fixed amount: 1, 1, 1, 0.5 and 2 for items 1 to 5. 单选框11 and 单选框13 only
    // open boxes, so with the boxes empty they deduct nothing, and neither does any 否.
    const QList<std::pair<const char*, double>> single = {
        {"单选框1", 1},  {"单选框3", 1},  {"单选框5", 1},  {"单选框7", 0.5}, {"单选框9", 2},
        {"单选框11", 0}, {"单选框13", 0}, {"单选框15", 0}, {"单选框2", 0},   {"单选框4", 0},
        {"单选框6", 0},  {"单选框8", 0},  {"单选框10", 0}, {"单选框12", 0}};
    for (const auto& [name, amount] : single)
        QTest::newRow(name) << QStringList{QString::fromUtf8(name)} << amount;
    QTest::newRow("nothing") << QStringList{} << 0.0;
    // 1 + 1 + 1 + 0.5 + 2 = 5.5. Adding 11 and 13 with their boxes empty leaves the total at 5.5.
    QTest::newRow("items 1 to 5 是")
        << QStringList{"单选框1", "单选框3", "单选框5", "单选框7", "单选框9"} << 5.5;
    // A 否 in the same set clears the 是 before it: 15 after 1, and 8 after 9.
    QTest::newRow("是 then 否") << QStringList{"单选框1", "单选框15", "单选框9", "单选框8"} << 0.0;
    QTest::newRow("all 是") << QStringList{"单选框1", "单选框3",  "单选框5", "单选框7",
                                           "单选框9", "单选框11", "单选框13"}
                            << 5.5;
}

void DeductionsTest::misconduct()
{
    QFETCH(QStringList, radios);
    QFETCH(double, deducted);
    // A base of 20: for example, items 1 to 5 answered 是 leave 14.5.
    classScore = 20;
    bool disabled = false;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               answer(radios, false);
                               click(part("按钮1"));
                               // 提交 disables itself after one press, whatever was answered.
                               disabled = !part("按钮1")->isEnabled();
                           }),
             qPrintable(steps.failure()));
    QCOMPARE(classScore, 20 - deducted);
    QVERIFY(disabled);
}

void DeductionsTest::showExtraInputs_data()
{
    QTest::addColumn<QStringList>("radios");
    QTest::addColumn<bool>("deduction");
    QTest::addColumn<bool>("bonus");
    QTest::newRow("nothing checked") << QStringList{} << false << false;
    QTest::newRow("item 6 是") << QStringList{"单选框11"} << true << false;
    QTest::newRow("bonus 是") << QStringList{"单选框13"} << false << true;
    QTest::newRow("both 是") << QStringList{"单选框13", "单选框11"} << true << true;
    QTest::newRow("both 否") << QStringList{"单选框10", "单选框12"} << false << false;
    QTest::newRow("item 6 是 then 否") << QStringList{"单选框11", "单选框10"} << false << false;
    QTest::newRow("other items 是")
        << QStringList{"单选框1", "单选框3", "单选框5", "单选框7", "单选框9"} << false << false;
}

void DeductionsTest::showExtraInputs()
{
    QFETCH(QStringList, radios);
    QFETCH(bool, deduction);
    QFETCH(bool, bonus);
    QList<bool> seen;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               // The four controls are read once before 显示, when all must be
                               // hidden, and once after. The deduction label and box follow 单选框11;
                               // the bonus label and box follow 单选框13.
                               answer(radios, false);
                               seen << shown("标签7") << shown("编辑框1") << shown("标签8")
                                    << shown("编辑框2");
                               click(part("按钮3"));
                               seen << shown("标签7") << shown("编辑框1") << shown("标签8")
                                    << shown("编辑框2");
                           }),
             qPrintable(steps.failure()));
    QCOMPARE(seen, (QList<bool>{false, false, false, false, deduction, deduction, bonus, bonus}));
}

void DeductionsTest::shownBoxStaysAndCounts()
{
    classScore = 10;
    QList<bool> seen;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               // Once shown, the boxes stay after 否 and another 显示, and their
                               // values still count: 10 − 4 + 1 = 7.
                               answer({"单选框11", "单选框13"}, true);
                               answer({"单选框10", "单选框12"}, true);
                               seen << shown("标签7") << shown("编辑框1") << shown("标签8")
                                    << shown("编辑框2");
                               typeInto(part("编辑框1"), "4");
                               typeInto(part("编辑框2"), "1");
                               click(part("按钮1"));
                           }),
             qPrintable(steps.failure()));
    QCOMPARE(seen, (QList<bool>{true, true, true, true}));
    QCOMPARE(classScore, 10.0 - 4 + 1);
}

void DeductionsTest::deductionBox_data()
{
    // Typed keys keep only digits and minus signs, while pasted text goes in whole. Leaving the
    // box rewrites its text to the leading integer, clamped to the 32-bit range; 0 or no number
    // gives an empty box. For example, 99999999999 becomes 2147483647 and "1-2" becomes "1".
    QTest::addColumn<QString>("typed");  // key by key
    QTest::addColumn<QString>("pasted"); // then from the clipboard
    QTest::addColumn<QString>("whileTyping");
    QTest::addColumn<QString>("afterLeaving");
    QTest::addColumn<double>("deducted");
    const struct {
        const char* name;
        QString typed;
        QString pasted;
        QString whileTyping;
        QString afterLeaving;
        double deducted;
    } cases[] = {
        {"letters dropped", "a1b2", "", "12", "12", 12.0},
        {"zero becomes empty", "0", "", "0", "", 0.0},
        {"minus seven", "-7", "", "-7", "-7", -7.0},
        {"eleven nines", "99999999999", "", "99999999999", "2147483647", 2147483647.0},
        {"eleven negative nines", "-99999999999", "", "-99999999999", "-2147483648", -2147483648.0},
        {"leading zeros", "007", "", "007", "7", 7.0},
        {"minus after digits", "1-2", "", "1-2", "1", 1.0},
        {"two minus signs", "--3", "", "--3", "", 0.0},
        {"point and blank dropped", "3.9 x", "", "39", "39", 39.0},
        {"pasted letters kept", "", "a1b2", "a1b2", "", 0.0},
        {"pasted number with letters", "", "12ab", "12ab", "12", 12.0},
        {"pasted blank and sign", "", " -5x", " -5x", "-5", -5.0},
        // Only the C library's blanks lead a number; other spaces end the read before the
        // digits.
        {"pasted ideographic space", "", "\u30005", "\u30005", "", 0.0},
        {"pasted next-line character", "", "\u00853", "\u00853", "", 0.0},
        {"pasted tab and line feed", "", "\t\n8", "\t\n8", "8", 8.0},
        {"pasted after typed", "4", "2z", "42z", "42", 42.0},
        {"nothing", "", "", "", "", 0.0},
    };
    for (const auto& c : cases)
        QTest::newRow(c.name) << c.typed << c.pasted << c.whileTyping << c.afterLeaving
                              << c.deducted;
}

void DeductionsTest::deductionBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, whileTyping);
    QFETCH(QString, afterLeaving);
    QFETCH(double, deducted);
    // A base of 0.5: "minus seven" ends at 7.5 and "eleven nines" at 0.5 − 2147483647.
    classScore = 0.5;
    QString during, after, submitted;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               answer({"单选框11"}, true);
                               auto* box = control<QLineEdit>(DeductionWindow, "编辑框1");
                               typeInto(box, typed);
                               if (!pasted.isEmpty()) {
                                   QApplication::clipboard()->setText(pasted);
                                   pressKey(deductions(), Qt::Key_V, Qt::ControlModifier);
                               }
                               during = box->text();
                               // Leaving with Tab is when the text is expected to be rewritten;
                               // `after` reads the result.
                               pressKey(deductions(), Qt::Key_Tab);
                               after = box->text();
                               // Back in the box with the cursor at the end, so the press of 提交
                               // makes the box lose focus a second time. The submitted text must
                               // equal the first rewrite, so the rewrite has to be stable.
                               click(box);
                               pressKey(deductions(), Qt::Key_End);
                               // The press of 提交 takes the focus first.
                               click(part("按钮1"));
                               submitted = box->text();
                           }),
             qPrintable(steps.failure()));
    QCOMPARE(during, whileTyping);
    QCOMPARE(after, afterLeaving);
    QCOMPARE(submitted, afterLeaving);
    QCOMPARE(classScore, 0.5 - deducted);
}

void DeductionsTest::deductionBoxWholeCharacters_data()
{
    // Each character arrives as one key press carrying it as its text, as a keyboard layout
    // or a compose sequence delivers it; characters outside the BMP are two UTF-16 units.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Each row drops the non-digit character whole, surrogate pair included, so no half of it is
    // left behind: 1, emoji, 2 keeps "12".
    QTest::newRow("emoji between digits") << QStringLiteral("1\U0001F600\u0032") << "12";
    QTest::newRow("extension B ideograph") << QStringLiteral("1\U00020000\u0032") << "12";
    QTest::newRow("zero-width space") << QStringLiteral("1\u200B2") << "12";
    QTest::newRow("right-to-left override") << QStringLiteral("\u202E5") << "5";
    // "-", byte order mark, "3" keeps "-3", so the submit deducts −3 and the score rises from 100
    // to 103.
    QTest::newRow("byte order mark") << QStringLiteral("-\uFEFF3") << "-3";
    QTest::newRow("private use character") << QStringLiteral("4\uE0007") << "47";
}

void DeductionsTest::deductionBoxWholeCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    classScore = 100;
    QString during, after;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               answer({"单选框11"}, true);
                               auto* box = control<QLineEdit>(DeductionWindow, "编辑框1");
                               click(box);
                               // toUcs4 yields whole code points, so each key event carries one
                               // character: two UTF-16 units for those past U+FFFF.
                               for (const char32_t c : typed.toUcs4())
                                   QTest::sendKeyEvent(QTest::Click, deductions()->windowHandle(),
                                                       Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                                       Qt::NoModifier);
                               during = box->text();
                               pressKey(deductions(), Qt::Key_Tab);
                               after = box->text();
                               click(part("按钮1"));
                           }),
             qPrintable(steps.failure()));
    QCOMPARE(during, kept);
    QCOMPARE(after, kept);
    // kept read as a number is the deduction; every row's kept is plain digits with at most a
    // leading minus.
    QCOMPARE(classScore, 100 - kept.toDouble());
}

void DeductionsTest::deductionBoxFromInputMethod_data()
{
    // Text committed by an input method goes through the same filter as keys: only ASCII digits
    // and the minus sign survive, so full-width １２ leaves the box empty.
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits") << QStringLiteral("-25") << QStringLiteral("-25");
    QTest::newRow("letters") << QStringLiteral("ab") << QStringLiteral("");
    QTest::newRow("mixed") << QStringLiteral("1a2") << QStringLiteral("12");
    QTest::newRow("full-width digits") << QStringLiteral("１２") << QStringLiteral("");
    QTest::newRow("emoji and zero-width space")
        << QStringLiteral("1\U0001F600\u200B2") << QStringLiteral("12");
}

void DeductionsTest::deductionBoxFromInputMethod()
{
    // Characters an input method types are typed characters like any other.
    QFETCH(QString, committed);
    QFETCH(QString, kept);
    QString text;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               answer({"单选框11"}, true);
                               click(part("编辑框1"));
                               commitText(deductions(), committed);
                               text = textOf(part("编辑框1"));
                           }),
             qPrintable(steps.failure()));
    QCOMPARE(text, kept);
}

void DeductionsTest::bonusBox_data()
{
    // The bonus box keeps any text, and 提交 adds a value read from it. 3.9 gives its integer part,
    // 3, and letters give 0. Values past the 32-bit range wrap: 4294967299 − 2^32 = 3, and
    // 2147483648 becomes −2147483648. Full-width digits committed by an input method count here,
    // as 12.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("committed"); // by an input method
    QTest::addColumn<double>("added");
    QTest::newRow("3.9") << QStringLiteral("3.9") << QStringLiteral("") << 3.0;
    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("") << 0.0;
    QTest::newRow("-2") << QStringLiteral("-2") << QStringLiteral("") << -2.0;
    QTest::newRow("2^32 + 3") << QStringLiteral("4294967299") << QStringLiteral("") << 3.0;
    QTest::newRow("2^31") << QStringLiteral("2147483648") << QStringLiteral("") << -2147483648.0;
    QTest::newRow("full-width digits") << QStringLiteral("") << QStringLiteral("１２") << 12.0;
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("") << 0.0;
}

void DeductionsTest::bonusBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, committed);
    QFETCH(double, added);
    // A base of −1, so "-2" ends at −3 and "empty" stays at −1.
    classScore = -1;
    QString kept;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               answer({"单选框13"}, true);
                               auto* box = control<QLineEdit>(DeductionWindow, "编辑框2");
                               typeInto(box, typed);
                               if (!committed.isEmpty())
                                   commitText(deductions(), committed);
                               click(part("按钮1"));
                               kept = box->text();
                           }),
             qPrintable(steps.failure()));
    // The bonus box takes any text and keeps it as typed.
    QCOMPARE(kept, typed + committed);
    QCOMPARE(classScore, -1 + added);
}

void DeductionsTest::submitOnlyOnce()
{
    classScore = 3;
    bool enabledAfter = true, othersUsable = false;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               // The first press, with nothing answered, uses up 提交. The later 是
                               // for item 1 and 2 in the deduction box would take off 1 + 2 = 3,
                               // yet the score stays at 3.
                               click(part("按钮1"));
                               enabledAfter = part("按钮1")->isEnabled();
                               answer({"单选框1", "单选框11"}, true);
                               typeInto(part("编辑框1"), "2");
                               click(part("按钮1"));
                               // Only 提交 is spent: 显示, 无 and 按钮4 stay enabled and the deduction
                               // box still shows.
                               othersUsable = part("按钮3")->isEnabled() &&
                                              part("按钮2")->isEnabled() &&
                                              part("按钮4")->isEnabled() && shown("编辑框1");
                           }),
             qPrintable(steps.failure()));
    QVERIFY(!enabledAfter);
    QVERIFY(othersUsable);
    QCOMPARE(classScore, 3.0);
}

void DeductionsTest::noneAcknowledgesAndCloses_data()
{
    QTest::addColumn<bool>("submitFirst");
    QTest::newRow("after 提交") << true;
    QTest::newRow("without 提交") << false;
}

void DeductionsTest::noneAcknowledgesAndCloses()
{
    QFETCH(bool, submitFirst);
    classScore = 7;
    Steps steps;
    // 单选框9 deducts 2, so with 提交 first the score goes from 7 to 5, and without it the score stays
    // 7. 按钮2 then raises a 收到 message, and the window must outlast that message.
    steps.whenUp(DeductionWindow, [&] {
        answer({"单选框9"}, false);
        if (submitFirst)
            click(part("按钮1"));
        click(part("按钮2"));
    });
    steps.whenMessage(
        QStringLiteral("收到"),
        [&] {
            steps.check(deductions() && deductions()->isVisible(),
                        "the window waits for the message");
            // The window takes no input under the message.
            click(part("单选框3"));
            steps.check(!control<QRadioButton>(DeductionWindow, "单选框3")->isChecked(),
                        "a click reached the window under the message");
        },
        [&] {
            steps.check(deductions() && deductions()->isVisible(),
                        "the window goes only after the handler has ended");
        });
    steps.whenGone(DeductionWindow, [&] {
        steps.check(road::window(MainWindow)->isEnabled(), "the main window is back");
    });
    QVERIFY2(steps.drive([] { click(control(MainWindow, "按钮6")); }), qPrintable(steps.failure()));
    QCOMPARE(classScore, submitFirst ? 5.0 : 7.0);
}

void DeductionsTest::reopenedWindowStartsAfresh()
{
    Steps first;
    QVERIFY2(runDeductions(first,
                           [] {
                               // First opening: 单选框1 deducts 1, the box deducts 3 and the bonus
                               // adds 5, so 0 − 1 − 3 + 5 = 1.
                               answer({"单选框1", "单选框11", "单选框13"}, true);
                               typeInto(part("编辑框1"), "3");
                               typeInto(part("编辑框2"), "5");
                               click(part("按钮1"));
                           }),
             qPrintable(first.failure()));
    QCOMPARE(classScore, -1.0 - 3 + 5);
    QStringList state;
    // The second opening collects anything carried over from the first: checked radios, unhidden
    // boxes, box texts and a disabled 提交. The list must come out empty.
    Steps again;
    QVERIFY2(runDeductions(again,
                           [&] {
                               for (QRadioButton* r : deductions()->findChildren<QRadioButton*>()) {
                                   if (r->isChecked())
                                       state << r->objectName();
                               }
                               for (const char* name : {"标签7", "编辑框1", "标签8", "编辑框2"}) {
                                   // isHidden tests the control's own flag, so a box left shown
                                   // counts here even though the check doesn't depend on its
                                   // ancestors.
                                   if (!part(name)->isHidden())
                                       state << name;
                               }
                               for (const char* name : {"编辑框1", "编辑框2"}) {
                                   if (!textOf(part(name)).isEmpty())
                                       state << textOf(part(name));
                               }
                               if (!part("按钮1")->isEnabled())
                                   state << "提交 disabled";
                           }),
             qPrintable(again.failure()));
    QCOMPARE(state, QStringList());
}

void DeductionsTest::quickRestartStaysQuiet()
{
    // In tests the system refuses the restart (support_*.cpp), and nothing shows it.
    classScore = 2;
    qint64 took = -1;
    bool stillOpen = false, quiet = false;
    Steps steps;
    QVERIFY2(runDeductions(steps,
                           [&] {
                               // Counts visible top-level windows before and after, so any window
                               // the click raised would show up as a rise.
                               const auto visibleWindows = [] {
                                   int count = 0;
                                   for (QWidget* top : QApplication::topLevelWidgets())
                                       count += top->isVisible();
                                   return count;
                               };
                               const int before = visibleWindows();
                               QElapsedTimer clock;
                               clock.start();
                               // keepTestsOffTheRealSystem makes the shutdown calls return 0, so
                               // the click meets a refusal; the time is measured around this click
                               // alone.
                               click(part("按钮4"));
                               took = clock.elapsed();
                               QTest::qWait(200);
                               quiet = !messageBox() && visibleWindows() == before;
                               stillOpen = deductions() && deductions()->isVisible();
                               click(part("按钮4"));
                           }),
             qPrintable(steps.failure()));
    QVERIFY(quiet);
    QVERIFY(stillOpen);
    // The refusal comes at once: a click that waited for a bus call's 25-s timeout would not.
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    // The restart button changes no score, and the main window still exists afterwards.
    QCOMPARE(classScore, 2.0);
    QVERIFY(road::window(MainWindow));
}

INSPECTION_TEST_MAIN(DeductionsTest)
#include "test_deductions.moc"
