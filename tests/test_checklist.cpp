/*
 * Drives the program's checklist window and checks it against the table below. It covers each
 * control's place, text, font size, ink and pointer, the keyboard order, arrow-key moves inside
 * each radio set, the picture's sharpness and the points a submit adds to classScore. Most tests
 * open the checklist from the main window's 按钮5 through a Steps script: its whenUp, whenMessage
 * and whenGone handlers fire as windows appear and go, and its drive call starts the run.
 * runChecklist packages the usual open, mark, then close-or-submit sequence. 单选框17 and 单选框22 lie
 * outside their group box, so tests that must see or click a control skip them.
 */
#include "road_driver.h"
#include "support.h"

#include "base/picture.h"
#include "frame/looks.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using namespace road;

namespace {
// The message that follows 提交; runChecklist and submitDisablesAndOpensDeductions wait for a
// message with exactly this text, trailing spaces included.
const QString submitted = QStringLiteral("提交成功，请填写分数扣除  ");

// One expected control of the checklist as it opens; layout, pointers and points each read their
// own columns from it.
struct Row {
    const char* name;
    const char* container; // nullptr: the window
    QRect rect;
    QString text;
    // Whether the pointer over the control is the program's own rather than the plain arrow;
    // pointers checks this for every row.
    bool customPointer = false;
    // Expected font pixel size; 0 means the application font's size, which is how layout resolves
    // it.
    int songPixels = 0;
    // True expects ink of (255,0,0), false expects black.
    bool red = false;
    double points = 0; // a radio button's points when checked
};

// The three answer captions that every item's radio rows share.
const QString reached = QStringLiteral("达成");
const QString missed = QStringLiteral("未达成");
const QString half = QStringLiteral("一半");

// The checklist as its inspector sees it at opening, item by item.
const QList<Row> controls = {
    {"标签13", nullptr, {8, 8, 200, 48}, "教室卫生", true, 48, true},
    {"标签14", nullptr, {16, 208, 128, 40}, "清洁区卫生", true, 24, true},
    {"标签15", nullptr, {16, 345, 120, 56}, "宿舍卫生", true, 24, true},
    // item 1
    {"标签1",
     nullptr,
     {8, 72, 480, 16},
     "室内、室外走廊地面清洁无杂物、无积水、无卫生死角。卫生工具摆放整齐，垃圾及时清理",
     true},
    {"分组框2", nullptr, {496, 61, 200, 27}, ""},
    {"单选框1", "分组框2", {8, 8, 56, 16}, reached, false, 0, false, 2},
    {"单选框2", "分组框2", {64, 8, 56, 16}, missed, true},
    {"单选框25", "分组框2", {120, 8, 48, 16}, half, false, 0, false, 1},
    // item 2
    {"标签2",
     nullptr,
     {8, 92, 728, 24},
     "室内外瓷砖、墙壁无灰尘、无粉笔灰、无蜘蛛网、无鞋印、无球印，无乱写乱画、乱贴乱挂现象；门窗玻"
     "璃明净无污渍，窗台干净无尘土。",
     true},
    {"分组框1", nullptr, {744, 88, 168, 32}, ""},
    {"单选框4", "分组框1", {2, 11, 48, 16}, reached, true, 0, false, 2},
    {"单选框8", "分组框1", {50, 11, 64, 16}, missed, true},
    {"单选框28", "分组框1", {104, 11, 48, 16}, half, false, 0, false, 1},
    // item 3
    {"标签4", nullptr, {8, 128, 104, 16}, "周四，卫生大扫除", true},
    {"分组框4", nullptr, {120, 112, 168, 32}, ""},
    {"单选框11", "分组框4", {8, 8, 48, 16}, reached, true, 0, false, 2},
    {"单选框6", "分组框4", {56, 8, 64, 16}, missed, true},
    {"单选框30", "分组框4", {112, 8, 48, 16}, half, false, 0, false, 1},
    // item 4
    {"标签3", nullptr, {8, 152, 288, 16}, "桌椅摆放整齐，讲台上物品摆放整齐，讲台下无杂物。", true},
    {"分组框3", nullptr, {304, 144, 200, 32}, ""},
    {"单选框3", "分组框3", {8, 8, 64, 16}, reached, true, 0, false, 2},
    {"单选框7", "分组框3", {72, 8, 64, 16}, missed, true},
    {"单选框29", "分组框3", {128, 8, 48, 16}, half, false, 0, false, 1},
    // item 5
    {"标签5", nullptr, {8, 184, 56, 16}, "平时抽查", true},
    {"分组框5", nullptr, {72, 168, 200, 32}, ""},
    {"单选框10", "分组框5", {8, 8, 64, 16}, reached, true, 0, false, 2},
    {"单选框5", "分组框5", {80, 8, 64, 16}, missed, true},
    {"单选框31", "分组框5", {136, 8, 48, 16}, half, false, 0, false, 1},
    // item 6
    {"标签6",
     nullptr,
     {0, 250, 880, 16},
     "清扫及时，清扫后洒水；地面无杂物、无积水；楼梯无杂物、无积水，扶手干净，墙壁、瓷砖无污渍、无"
     "蛛网、灰尘，无鞋印、球印，无乱刻乱画现象；草坪内无杂物。",
     true},
    {"分组框8", nullptr, {648, 264, 184, 32}, ""},
    {"单选框9", "分组框8", {8, 8, 48, 16}, reached, false, 0, false, 6},
    {"单选框12", "分组框8", {64, 8, 72, 16}, missed, false},
    {"单选框32", "分组框8", {128, 8, 48, 16}, half, false, 0, false, 3},
    // item 7
    {"标签7", nullptr, {8, 296, 104, 16}, "周四，卫生大扫除", true},
    {"分组框7", nullptr, {112, 272, 224, 40}, ""},
    {"单选框16", "分组框7", {8, 16, 64, 16}, reached, true, 0, false, 2},
    {"单选框17", "分组框7", {408, 24, 64, 16}, reached, true, 0, false, 2},
    {"单选框21", "分组框7", {72, 16, 64, 16}, missed, true},
    {"单选框22", "分组框7", {488, 8, 64, 16}, missed, true},
    {"单选框33", "分组框7", {144, 16, 48, 16}, half, false, 0, false, 1},
    // item 8
    {"标签8", nullptr, {8, 323, 56, 16}, "平时抽查", true},
    {"分组框10", nullptr, {64, 312, 232, 32}, ""},
    {"单选框26", nullptr, {72, 320, 64, 16}, reached, true, 0, false, 2},
    {"单选框27", nullptr, {144, 320, 64, 16}, missed, true},
    {"单选框34", "分组框10", {168, 8, 48, 16}, half, false, 0, false, 1},
    // item 9
    {"标签9", nullptr, {16, 401, 272, 24}, "地面无垃圾、无污水 、 无痰迹， 地面干净无尘土", true},
    {"分组框13", nullptr, {304, 393, 192, 32}, ""},
    {"单选框15", "分组框13", {8, 8, 64, 16}, reached, true, 0, false, 2},
    {"单选框20", "分组框13", {72, 8, 64, 16}, missed, true},
    {"单选框35", "分组框13", {136, 8, 48, 16}, half, false, 0, false, 1},
    // item 10
    {"标签10",
     nullptr,
     {16, 431, 424, 24},
     "床下物品摆放整齐；被褥干净、叠放整齐，床上其他杂物或书籍、衣物摆放整齐",
     true},
    {"标签18", nullptr, {448, 431, 56, 24}, "←←←"},
    {"分组框11", nullptr, {504, 422, 200, 32}, ""},
    {"单选框13", "分组框11", {8, 9, 64, 16}, reached, true, 0, false, 4},
    {"单选框19", "分组框11", {72, 8, 64, 16}, missed, true},
    {"单选框36", "分组框11", {136, 8, 48, 16}, half, false, 0, false, 2},
    // item 11
    {"标签11", nullptr, {16, 461, 256, 24}, "天棚、墙角无蛛网、墙面布置合理，不私拉电线", true},
    {"分组框6", nullptr, {288, 453, 200, 32}, ""},
    {"单选框14", "分组框6", {8, 8, 64, 16}, reached, true, 0, false, 2},
    {"单选框18", "分组框6", {72, 8, 64, 16}, missed, true},
    {"单选框37", "分组框6", {136, 8, 48, 16}, half, false, 0, false, 1},
    // item 12
    {"标签12", nullptr, {16, 493, 208, 24}, "室内桌椅、书架、日用品等摆放整齐", true},
    {"分组框9", nullptr, {224, 486, 184, 32}, ""},
    {"单选框23", "分组框9", {8, 8, 64, 16}, reached, true, 0, false, 2},
    {"单选框24", "分组框9", {72, 8, 64, 16}, missed, true},
    {"单选框38", "分组框9", {128, 8, 48, 16}, half, false, 0, false, 1},
    // the rest
    {"图片框1", nullptr, {520, 128, 352, 112}, ""},
    {"标签20", nullptr, {512, 328, 264, 24}, "与卫生评判可能不同，请联系作者投稿提出建议！"},
    {"标签16",
     nullptr,
     {536, 392, 376, 16},
     "第一次使用请先手动计算一遍，避免当前电脑所带来的不必要的麻烦！"},
    {"标签17", nullptr, {536, 408, 216, 16}, "请一次写好，否则程序会出BUG（漏洞）"},
    {"标签19", nullptr, {768, 440, 112, 64}, "谢谢", false, 48, true},
    {"按钮1", nullptr, {40, 522, 864, 48}, "提交", true, 24},
};

// Radio names in table order, the clipped 单选框17 and 单选框22 included; that order is the one
// checkedRadios reports and the one the "every radio clicked once" row clicks in.
QStringList radioNames()
{
    QStringList names;
    for (const QString& name : namesOf(controls)) {
        if (name.startsWith(QStringLiteral("单选框")))
            names << name;
    }
    return names;
}

// Looks the radio up in the open checklist by name; checkedRadios tests the result for null before
// using it.
QRadioButton* radio(const QString& name)
{
    return control<QRadioButton>(ChecklistWindow, name);
}

// Names of the checked radios across every set, in table order; after 26, 34 and 27 are clicked in
// item 8 this gives 27 then 34, since 27 comes before 34 in the table.
QStringList checkedRadios()
{
    QStringList names;
    for (const QString& name : radioNames()) {
        if (QRadioButton* r = radio(name); r && r->isChecked())
            names << name;
    }
    return names;
}
} // namespace

// Each private slot is one QtTest case, and a slot with a _data twin runs once for each row that
// twin adds.
class ChecklistTest : public ProgramTest {
    Q_OBJECT

private slots:
    void window();
    void placedOnScreen();
    void layout_data();
    void layout();
    void noOtherControls();
    void clippedRadiosAreNeverSeen();
    void picture();
    void firstFocusAndKeyboardOrder();
    void arrowKeys_data();
    void arrowKeys();
    void pointers_data();
    void pointers();
    void points_data();
    void points();
    void submitDisablesAndOpensDeductions();
    void reopenedChecklistStartsAfresh();
    void closingWithoutSubmitAddsNothing();
    void groupBoxPressesDoNothing();

private:
    QWidget* main() const { return road::window(MainWindow); }
    QWidget* checklist() const { return road::window(ChecklistWindow); }
    // Opens the checklist with "进入填写各个项目", lets `marks` act on it, then closes it
    // with Esc, or submits first: OK on the message, Esc in the deductions window.
    bool runChecklist(Steps& steps, const std::function<void()>& marks, bool submit);
};

// Queues every handler before drive starts the run with a click on the main window's 按钮5. The
// final step always waits for the checklist to go, so the call returns only after the whole open,
// mark and close sequence has played out or failed.
bool ChecklistTest::runChecklist(Steps& steps, const std::function<void()>& marks, bool submit)
{
    steps.whenUp(ChecklistWindow, [=, this] {
        marks();
        if (submit)
            click(control(ChecklistWindow, "按钮1"));
        else
            pressKey(checklist(), Qt::Key_Escape);
    });
    if (submit) {
        steps.whenMessage(submitted);
        steps.whenUp(DeductionWindow,
                     [] { pressKey(road::window(DeductionWindow), Qt::Key_Escape); });
        // The checklist stays open and usable after a submit, so it has to be closed here, and
        // only once the deductions window has gone.
        steps.whenGone(DeductionWindow, [this] { checklist()->close(); });
    }
    steps.whenGone(ChecklistWindow);
    return steps.drive([] { click(control(MainWindow, "按钮5")); });
}

// The main window is disabled while the checklist is up; the check after drive returns requires
// that closing the checklist enables it again.
void ChecklistTest::window()
{
    Steps steps;
    steps.whenUp(ChecklistWindow, [&] {
        checkDialogFrame(steps, ChecklistWindow, QStringLiteral("卫生检查统计系统"));
        steps.check(isCustomPointer(checklist()->cursor()), "the window's own pointer");
        checklist()->close();
    });
    steps.whenGone(ChecklistWindow);
    QVERIFY2(steps.drive([] { click(control(MainWindow, "按钮5")); }), qPrintable(steps.failure()));
    QVERIFY(main()->isEnabled());
}

void ChecklistTest::placedOnScreen()
{
    // At a scale at which it is larger than the screen, as at 150 % on a 1280×1024 screen, the
    // window keeps its title bar where the user can reach it.
    Steps steps;
    steps.whenUp(ChecklistWindow);
    // The placement is checked once the checklist is up, and the close runs after that check, so
    // the window is still there while it is measured.
    steps.then(
        QStringLiteral("the checklist centred, or at the work area's start where it is larger"),
        [this] { return road::placedOnScreen(checklist()); }, [this] { checklist()->close(); });
    steps.whenGone(ChecklistWindow);
    QVERIFY2(steps.drive([] { click(control(MainWindow, "按钮5")); }), qPrintable(steps.failure()));
}

void ChecklistTest::layout_data()
{
    addNameRows(namesOf(controls));
}

// Runs per table row: once openedAsInTable has matched the row, it compares the font and ink
// columns. For example, 标签13 (songPixels 48, red) must be 48 px in red, while 单选框1 (0, false) must
// use the application font's size in black.
void ChecklistTest::layout()
{
    const auto [row, widget] = openedAsInTable(*m_frame, ChecklistWindow, controls);
    // No widget came back, so there is nothing further to compare for this row.
    if (!widget)
        return;
    const int pixels = row->songPixels ? row->songPixels : QApplication::font().pixelSize();
    QCOMPARE(widget->font().pixelSize(), pixels);
    const QColor ink = row->red ? QColor(255, 0, 0) : QColor(Qt::black);
    QCOMPARE(widget->palette().color(QPalette::WindowText), ink);
    // Every label must fill its own background.
    if (qobject_cast<QLabel*>(widget))
        QVERIFY(widget->autoFillBackground());
}

// Loads the window without showing it. Both name lists are sorted, so the comparison ignores order
// but fails on any control added or missing; layout alone would miss an extra control, because it
// only walks table rows.
void ChecklistTest::noOtherControls()
{
    QVERIFY(m_frame->loadWindow(ChecklistWindow, false));
    QCOMPARE(namedControls(ChecklistWindow), sorted(namesOf(controls)));
}

// 单选框17 and 单选框22 sit at x 408 and 488 inside 分组框7, which is only 224 wide. They are therefore
// visible widgets whose visible region is empty.
void ChecklistTest::clippedRadiosAreNeverSeen()
{
    QVERIFY(showWindow(*m_frame, ChecklistWindow));
    for (const char* name : {"单选框17", "单选框22"}) {
        QRadioButton* r = radio(name);
        QVERIFY(r && r->isVisible());
        QVERIFY2(r->visibleRegion().isEmpty(), name);
        // A click where it would lie reaches something else.
        const QPoint at = r->mapTo(checklist(), r->rect().center());
        QVERIFY(checklist()->childAt(at) != r);
        pressOn(checklist(), at);
        QVERIFY2(!r->isChecked(), name);
    }
    // Every other radio must have some visible area, which points relies on when it skips radios
    // whose region is empty.
    for (const QString& name : radioNames()) {
        if (name != QStringLiteral("单选框17") && name != QStringLiteral("单选框22"))
            QVERIFY2(!radio(name)->visibleRegion().isEmpty(), qPrintable(name));
    }
}

void ChecklistTest::picture()
{
    QVERIFY(showWindow(*m_frame, ChecklistWindow));
    QWidget* picture = control(ChecklistWindow, "图片框1");
    const QImage shot = picture->grab().toImage();
    // The logical size must equal the box: at scale 2 the grab is 704×224 device pixels with a
    // ratio of 2.
    QCOMPARE(shot.size() / shot.devicePixelRatio(), QSize(352, 112));
    // The run's scale (test_checklist_2x runs this at QT_SCALE_FACTOR=2) is the one drawn at.
    QCOMPARE(shot.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    // Sharp at any scale: decoded for the box's device pixels and drawn one to one, so what
    // shows is exactly the picture decoded at that size, not a smaller one stretched.
    QFile jpeg(QStringLiteral(":/assets/picture.jpg"));
    QVERIFY(jpeg.open(QIODevice::ReadOnly));
    // The reference is the JPEG decoded straight to the grab's device size. An exact match after
    // converting both to one format rules out a smaller decode being scaled up.
    const QImage sharp = decodeJpeg(jpeg.readAll(), shot.size());
    QCOMPARE(sharp.size(), shot.size());
    QVERIFY(shot.convertToFormat(QImage::Format_RGB32) ==
            sharp.convertToFormat(QImage::Format_RGB32));
    // Stretched over the whole box: no stripe of the window face shows at any edge.
    const QColor face = checklist()->palette().color(QPalette::Window);
    // All four corners and the centre must differ from the window face colour.
    for (QPoint at :
         {QPoint(0, 0), QPoint(shot.width() - 1, 0), QPoint(0, shot.height() - 1),
          QPoint(shot.width() - 1, shot.height() - 1), QPoint(shot.width() / 2, shot.height() / 2)})
        QVERIFY2(shot.pixelColor(at) != face,
                 qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
}

void ChecklistTest::firstFocusAndKeyboardOrder()
{
    // Expected tab order starting from first focus: 按钮1, then the radios. The clipped 17 and 22
    // still take focus. There are 39 names, so focusRound walks 39 stops.
    const QStringList order = {
        "按钮1",    "单选框8",  "单选框4",  "单选框2",  "单选框1",  "单选框7",  "单选框3",
        "单选框6",  "单选框11", "单选框5",  "单选框10", "单选框21", "单选框16", "单选框17",
        "单选框22", "单选框26", "单选框27", "单选框20", "单选框15", "单选框18", "单选框14",
        "单选框19", "单选框13", "单选框24", "单选框23", "单选框9",  "单选框12", "单选框25",
        "单选框28", "单选框29", "单选框30", "单选框31", "单选框32", "单选框33", "单选框34",
        "单选框35", "单选框36", "单选框37", "单选框38"};
    QStringList round;
    Steps steps;
    QVERIFY2(runInWindow(steps, ChecklistWindow, QStringLiteral("按钮5"),
                         [&] { round = focusRound(checklist(), int(order.size())); }),
             qPrintable(steps.failure()));
    QCOMPARE(round, expectedRound(order));
}

void ChecklistTest::arrowKeys_data()
{
    // Each row gives the radio clicked first, the key pressed, and where focus and the check land
    // after each press. Most rows end back on the start, showing that the cycle wraps.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("lands");
    const int right = Qt::Key_Right, left = Qt::Key_Left, down = Qt::Key_Down, up = Qt::Key_Up;
    // In 分组框7, Right and Down run 21→16→17→22→33→21, passing through both clipped radios; Left and
    // Up run the same ring backwards.
    QTest::newRow("分组框7 right")
        << "单选框21" << right
        << QStringList{"单选框16", "单选框17", "单选框22", "单选框33", "单选框21"};
    QTest::newRow("分组框7 down") << "单选框21" << down
                                  << QStringList{"单选框16", "单选框17", "单选框22", "单选框33",
                                                 "单选框21"};
    QTest::newRow("分组框7 left") << "单选框21" << left
                                  << QStringList{"单选框33", "单选框22", "单选框17", "单选框16",
                                                 "单选框21"};
    QTest::newRow("分组框7 up") << "单选框16" << up
                                << QStringList{"单选框21", "单选框33", "单选框22", "单选框17"};
    QTest::newRow("分组框2") << "单选框2" << right << QStringList{"单选框1", "单选框25", "单选框2"};
    QTest::newRow("分组框1") << "单选框8" << right << QStringList{"单选框4", "单选框28", "单选框8"};
    QTest::newRow("分组框4 left") << "单选框6" << left
                                  << QStringList{"单选框30", "单选框11", "单选框6"};
    QTest::newRow("分组框8") << "单选框9" << right
                             << QStringList{"单选框12", "单选框32", "单选框9"};
    QTest::newRow("分组框9") << "单选框24" << down
                             << QStringList{"单选框23", "单选框38", "单选框24"};
    // 单选框26 and 27 have the window as their container, so they form their own two-member set.
    // 单选框34 is alone in 分组框10, so Right leaves it where it is.
    QTest::newRow("window set") << "单选框26" << right << QStringList{"单选框27", "单选框26"};
    QTest::newRow("window set left") << "单选框27" << left << QStringList{"单选框26", "单选框27"};
    QTest::newRow("分组框10 alone") << "单选框34" << right << QStringList{"单选框34", "单选框34"};
}

void ChecklistTest::arrowKeys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QStringList, lands);
    QVERIFY(showWindow(*m_frame, ChecklistWindow, true));
    QRadioButton* first = radio(start);
    click(first);
    QVERIFY(first->isChecked());
    QCOMPARE(QApplication::focusWidget(), first);
    // The set is the direct radio children of the starting radio's parent; for 单选框26 that is every
    // radio placed on the window itself, 26 and 27.
    const QList<QRadioButton*> set =
        first->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QString& name : lands) {
        pressKey(checklist(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        // After each press, exactly the landed radio is checked within the set.
        for (QRadioButton* r : set)
            QVERIFY2(r->isChecked() == (r->objectName() == name), qPrintable(r->objectName()));
    }
    // Nothing outside the set moved.
    for (const QString& name : checkedRadios())
        QVERIFY2(first->parentWidget() == radio(name)->parentWidget(), qPrintable(name));
}

void ChecklistTest::pointers_data()
{
    addNameRows(namesOf(controls));
}

void ChecklistTest::pointers()
{
    QFETCH(QString, name);
    const Row& row = *rowOf(controls, name);
    QWidget* widget = loadedControl(*m_frame, ChecklistWindow, name);
    QVERIFY2(widget, qPrintable(name));
    if (name == QStringLiteral("单选框17") || name == QStringLiteral("单选框22")) {
        // Never under the mouse; the pointer it would show still comes with it.
        QCOMPARE(isCustomPointer(widget->cursor()), row.customPointer);
        return;
    }
    // A point of the control that no other control covers.
    const QRect area(widget->mapTo(checklist(), QPoint(0, 0)), widget->size());
    // A group box's centre lies over its radios, so its probe point is 3 px in from the
    // bottom-right corner. childAt must confirm that the point hits the control itself.
    QPoint at = area.center();
    if (qobject_cast<QGroupBox*>(widget))
        at = QPoint(area.right() - 3, area.bottom() - 3);
    QCOMPARE(checklist()->childAt(at), widget);
    const QCursor shown = pointerAt(checklist(), at);
    QCOMPARE(isCustomPointer(shown), row.customPointer);
    // Without the custom pointer, the shape shown must be the plain arrow.
    if (!row.customPointer)
        QCOMPARE(shown.shape(), Qt::ArrowCursor);
}

void ChecklistTest::points_data()
{
    QTest::addColumn<QStringList>("marks"); // radio buttons to click; ">" presses Right
    QTest::addColumn<double>("added");
    // Single-radio rows take their expected points from the table, e.g. 单选框9 adds 6 and 单选框2 adds
    // 0; the clipped pair cannot be clicked, so they get no row of their own.
    for (const QString& name : radioNames()) {
        if (name != QStringLiteral("单选框17") && name != QStringLiteral("单选框22"))
            QTest::newRow(qPrintable(name)) << QStringList{name} << rowOf(controls, name)->points;
    }
    QTest::newRow("nothing") << QStringList{} << 0.0;
    // 达成 is 2 for ten items, 6 for item 6 and 4 for item 10: 20 + 6 + 4 = 30.
    QTest::newRow("all 达成") << QStringList{"单选框1",  "单选框4",  "单选框11", "单选框3",
                                             "单选框10", "单选框9",  "单选框16", "单选框26",
                                             "单选框15", "单选框13", "单选框14", "单选框23"}
                              << 30.0;
    // 一半 is 1 for ten items, 3 for item 6 and 2 for item 10: 10 + 3 + 2 = 15.
    QTest::newRow("all 一半") << QStringList{"单选框25", "单选框28", "单选框30", "单选框29",
                                             "单选框31", "单选框32", "单选框33", "单选框34",
                                             "单选框35", "单选框36", "单选框37", "单选框38"}
                              << 15.0;
    QTest::newRow("all 未达成") << QStringList{"单选框2",  "单选框8",  "单选框6",  "单选框7",
                                               "单选框5",  "单选框12", "单选框21", "单选框27",
                                               "单选框20", "单选框19", "单选框18", "单选框24"}
                                << 0.0;
    // 单选框26 belongs to the window's set and 单选框34 to 分组框10, so both stay checked: 2 + 1 = 3.
    // Clicking 27 then replaces 26, which leaves 1.
    QTest::newRow("item 8 both sets") << QStringList{"单选框26", "单选框34"} << 3.0;
    QTest::newRow("item 8 未达成 after both")
        << QStringList{"单选框26", "单选框34", "单选框27"} << 1.0;
    // A later click in the same set replaces the earlier one: 一半 then 达成 leaves 2, and the reverse
    // order leaves 1.
    QTest::newRow("item 3 一半 then 达成") << QStringList{"单选框30", "单选框11"} << 2.0;
    QTest::newRow("item 3 达成 then 一半") << QStringList{"单选框11", "单选框30"} << 1.0;
    QTest::newRow("item 6 达成 then 未达成") << QStringList{"单选框9", "单选框12"} << 0.0;
    // From 单选框21, Right lands on 16 and then on 17, whose 2 points count even though it cannot be
    // clicked. Four presses reach 33, which is 一半 and worth 1.
    QTest::newRow("clipped 单选框17 by arrows") << QStringList{"单选框21", ">", ">"} << 2.0;
    QTest::newRow("item 7 arrows round to 一半")
        << QStringList{"单选框21", ">", ">", ">", ">"} << 1.0;
    // Clicked in table order, the last click in each set wins: 一半 in every box and 27 in the
    // window's set. The sum therefore equals the all-一半 row, 15.
    QTest::newRow("every radio clicked once") << radioNames() << 15.0;
}

void ChecklistTest::points()
{
    QFETCH(QStringList, marks);
    QFETCH(double, added);
    // A non-zero base shows that a submit adds to classScore rather than setting it.
    classScore = 4.5;
    QStringList checked;
    Steps steps;
    const bool done = runChecklist(
        steps,
        [&] {
            for (const QString& mark : marks) {
                if (mark == QStringLiteral(">"))
                    pressKey(checklist(), Qt::Key_Right);
                else if (QRadioButton* r = radio(mark); r && !r->visibleRegion().isEmpty())
                    click(r);
            }
            // Read before the submit, while the marks are still on screen.
            checked = checkedRadios();
        },
        true);
    QVERIFY2(done, qPrintable(steps.failure()));
    QCOMPARE(classScore, 4.5 + added);
    // These two rows also check which radios remain checked: the window set and 分组框10 keep
    // separate checks, and a later click in one set replaces the earlier.
    if (marks == QStringList{"单选框26", "单选框34", "单选框27"})
        QCOMPARE(checked, (QStringList{"单选框27", "单选框34"}));
    if (marks == QStringList{"单选框30", "单选框11"})
        QCOMPARE(checked, QStringList{"单选框11"});
}

void ChecklistTest::submitDisablesAndOpensDeductions()
{
    Steps steps;
    steps.whenUp(ChecklistWindow, [] { click(control(ChecklistWindow, "按钮1")); });
    // The handlers fire in this order: the message, the deductions window, its closing, and then
    // the checklist's own closing. Each one checks the state that must hold at that point.
    steps.whenMessage(submitted, [&] {
        auto* submit = control(ChecklistWindow, "按钮1");
        steps.check(!submit->isEnabled(), "提交 is disabled while the message is up");
        steps.check(!road::window(DeductionWindow), "the deductions window waits for the message");
        steps.check(classScore == 0, "nothing checked adds nothing");
    });
    steps.whenUp(DeductionWindow, [&] {
        steps.check(!checklist()->isEnabled(), "the checklist waits disabled");
        steps.check(!main()->isEnabled(), "the main window stays disabled");
        steps.check(QApplication::activeWindow() == road::window(DeductionWindow),
                    "the deductions window opens over the checklist");
        // Closed with close() rather than submitted, so nothing is deducted and classScore stays
        // 0.
        road::window(DeductionWindow)->close();
    });
    steps.whenGone(DeductionWindow, [&] {
        steps.check(checklist()->isEnabled(), "the checklist takes input again");
        steps.check(!main()->isEnabled(), "the main window is still disabled");
        auto* submit = control(ChecklistWindow, "按钮1");
        steps.check(!submit->isEnabled(), "提交 stays disabled");
        // Clicks on the disabled button and new marks change nothing.
        click(radio("单选框9"));
        click(submit);
        steps.check(!messageBox() && !road::window(DeductionWindow),
                    "a second submit does nothing");
        steps.check(radio("单选框9")->isChecked(), "the marks can still be changed");
        pressKey(checklist(), Qt::Key_Escape);
    });
    steps.whenGone(ChecklistWindow,
                   [&] { steps.check(main()->isEnabled(), "the main window is back"); });
    QVERIFY2(steps.drive([] { click(control(MainWindow, "按钮5")); }), qPrintable(steps.failure()));
    QCOMPARE(classScore, 0.0);
}

void ChecklistTest::reopenedChecklistStartsAfresh()
{
    Steps first;
    QVERIFY2(runChecklist(
                 first,
                 [] {
                     // 单选框1 adds 2, 单选框34 adds 1 and 单选框27 adds 0 (26 was never checked), giving
                     // 3.
                     click(radio("单选框1"));
                     click(radio("单选框34"));
                     click(radio("单选框27"));
                 },
                 true),
             qPrintable(first.failure()));
    QCOMPARE(classScore, 3.0);
    QStringList checked;
    bool enabled = false;
    // The second opening closes with Esc, so nothing more is added. It must start with no radio
    // checked and 提交 enabled again.
    Steps again;
    QVERIFY2(runChecklist(
                 again,
                 [&] {
                     checked = checkedRadios();
                     enabled = control(ChecklistWindow, "按钮1")->isEnabled();
                 },
                 false),
             qPrintable(again.failure()));
    QCOMPARE(checked, QStringList());
    QVERIFY(enabled);
    QCOMPARE(classScore, 3.0);
}

void ChecklistTest::closingWithoutSubmitAddsNothing()
{
    Steps steps;
    QVERIFY2(runChecklist(
                 steps,
                 [] {
                     // Marks worth 6 + 4 are discarded when Esc closes the window without 提交.
                     click(radio("单选框9"));
                     click(radio("单选框13"));
                 },
                 false),
             qPrintable(steps.failure()));
    QCOMPARE(classScore, 0.0);
}

void ChecklistTest::groupBoxPressesDoNothing()
{
    QVERIFY(showWindow(*m_frame, ChecklistWindow, true));
    // Presses 3 px in from each listed box's top-right corner. No message may appear, no radio may
    // become checked, and the window must stay open.
    for (const char* name : {"分组框1", "分组框4", "分组框6", "分组框9", "分组框7"}) {
        QWidget* box = control(ChecklistWindow, name);
        clickAt(box, QPoint(box->width() - 3, 3));
        QVERIFY(!messageBox());
    }
    QCOMPARE(checkedRadios(), QStringList());
    QVERIFY(checklist()->isVisible());
}

INSPECTION_TEST_MAIN(ChecklistTest)
#include "test_checklist.moc"
