/*
 * Drives the program's scoring road end to end through its real widgets. Each test function gets a
 * fresh program from init and ends it in cleanup. It queues Steps that react as windows come up,
 * messages appear and windows go, then drives the run with one click on the main window.
 * checklistSteps builds the shared middle of every road, from marking the checklist through the
 * deductions window back to a closed checklist, and its caller adds the two score messages that
 * follow. The score is read both from the main window's 编辑框4 and from classScore, and both must
 * drop to 0 once the messages are done.
 */
#include "road_driver.h"
#include "shutdown_fake.h"
#include "support.h"

#include "frame/looks.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

using namespace road;

namespace {
// The two trailing spaces belong to the text, since messages are matched exactly.
const QString submitted = QStringLiteral("提交成功，请填写分数扣除  ");
const QString nineBlanks = QStringLiteral("         ");

// Score messages put exactly nine spaces between the score and the prompt; a score of "6" gives
// 本班得分：6, nine spaces, then 请记录.
QString firstScoreMessage(const QString& score)
{
    return QStringLiteral("本班得分：") + score + nineBlanks + QStringLiteral("请记录");
}

QString secondScoreMessage(const QString& score)
{
    return QStringLiteral("本班得分：") + score + nineBlanks +
           QStringLiteral("请迅速记录到纸张上！");
}

// Checking all twelve marks in allReached scores 30, and all twelve in allHalf scores 15, as the
// rows of road_data expect.
const QStringList allReached = {"单选框1",  "单选框4",  "单选框11", "单选框3",
                                "单选框10", "单选框9",  "单选框16", "单选框26",
                                "单选框15", "单选框13", "单选框14", "单选框23"};
const QStringList allHalf = {"单选框25", "单选框28", "单选框30", "单选框29",
                             "单选框31", "单选框32", "单选框33", "单选框34",
                             "单选框35", "单选框36", "单选框37", "单选框38"};

QString scoreBox()
{
    return textOf(control(MainWindow, "编辑框4"));
}

void clickAll(WindowId id, const QStringList& names)
{
    for (const QString& name : names)
        click(control(id, name));
}

// What the inspector does in the deductions window.
struct Deductions {
    // Radio buttons clicked in the deductions window, by name; in the rows, 单选框7 alone takes 30
    // down to 29.5.
    QStringList misconduct;
    QString deduction;    // typed into the deduction box, after "是" of item 6 and "显示"
    QString bonus;        // typed into the bonus box, after "是" of the bonus item and "显示"
    QString closeBy;      // "无", "Esc" or "close box"
    bool restart = false; // presses "卡时便捷重启" first
};
} // namespace

// Registers Deductions with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(Deductions)

class RoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void road_data();
    void road();
    void clockRunsThroughTheRoad();
    void scoreBoxBetweenClasses();
    void quickRestartAsksTheSystem();

private:
    QWidget* main() const { return road::window(MainWindow); }
    // The steps of the road from the checklist's marks to the closed checklist.
    void checklistSteps(Steps& steps, const QStringList& marks, bool submit, const Deductions& d,
                        double scoreAfterDeductions);

    // Created by startProgram in init and ended in cleanup, so no window state carries from one
    // test function into the next.
    std::unique_ptr<Frame> m_frame;
};

void RoadTest::initTestCase()
{
    applyProgramLooks();
}

void RoadTest::init()
{
    QVERIFY(startProgram(m_frame));
}

void RoadTest::cleanup()
{
    endProgram(m_frame);
}

void RoadTest::checklistSteps(Steps& steps, const QStringList& marks, bool submit,
                              const Deductions& d, double scoreAfterDeductions)
{
    // marks and d are captured by value because the handlers run later, during drive, after
    // checklistSteps has returned, and callers pass temporaries such as {"单选框9"}; steps is
    // captured by reference and outlives drive in every caller.
    steps.whenUp(ChecklistWindow, [&steps, marks, submit] {
        QWidget* checklist = road::window(ChecklistWindow);
        steps.check(!road::window(MainWindow)->isEnabled(), "the main window waits disabled");
        steps.check(QApplication::focusWidget() == control(ChecklistWindow, "按钮1"),
                    "the checklist opens with the focus on 提交");
        clickAll(ChecklistWindow, marks);
        if (submit)
            click(control(ChecklistWindow, "按钮1"));
        else
            checklist->close();
    });
    // Without submit no deductions window opens, so the road ends when the checklist is closed and
    // the caller's score messages come next.
    if (!submit)
        return;
    steps.whenMessage(submitted, [&steps] {
        steps.check(!control(ChecklistWindow, "按钮1")->isEnabled(),
                    "提交 is disabled while the message is up");
    });
    steps.whenUp(DeductionWindow, [this, &steps, d, scoreAfterDeductions] {
        QWidget* deductions = road::window(DeductionWindow);
        steps.check(!road::window(ChecklistWindow)->isEnabled() && !main()->isEnabled(),
                    "the checklist and the main window wait disabled");
        steps.check(QApplication::activeWindow() == deductions,
                    "the deductions window opens over the checklist");
        steps.check(QApplication::focusWidget() == control(DeductionWindow, "按钮1"),
                    "the deductions window opens with the focus on 提交");
        // Only the quick-restart run sets restart; the request it makes is checked through
        // ShutdownFake in quickRestartAsksTheSystem.
        if (d.restart) {
            click(control(DeductionWindow, "按钮4"));
            // Nothing shows the answer, and the window stays open.
            steps.check(!messageBox() && road::window(DeductionWindow)->isVisible(),
                        "the restart request showed something or closed the window");
        }
        // Esc to the disabled checklist closes nothing.
        pressKey(road::window(ChecklistWindow), Qt::Key_Escape);
        steps.check(road::window(ChecklistWindow) != nullptr, "Esc reached the disabled checklist");
        clickAll(DeductionWindow, d.misconduct);
        // Typing needs the item's 是 radio and 显示 (按钮3) first, and an empty deduction or bonus
        // skips its box. A typed deduction of -7 on an empty checklist gives 7, so the typed value
        // is subtracted.
        if (!d.deduction.isEmpty()) {
            clickAll(DeductionWindow, {"单选框11", "按钮3"});
            typeInto(control(DeductionWindow, "编辑框1"), d.deduction);
        }
        if (!d.bonus.isEmpty()) {
            clickAll(DeductionWindow, {"单选框13", "按钮3"});
            typeInto(control(DeductionWindow, "编辑框2"), d.bonus);
        }
        click(control(DeductionWindow, "按钮1"));
        steps.check(!control(DeductionWindow, "按钮1")->isEnabled(), "提交 is disabled");
        // The score is already final here, before the window is closed, whichever way it is then
        // closed.
        steps.check(classScore == scoreAfterDeductions,
                    QStringLiteral("the class scores %1 after the deductions, expected %2")
                        .arg(classScore)
                        .arg(scoreAfterDeductions));
        if (d.closeBy == QStringLiteral("无"))
            click(control(DeductionWindow, "按钮2"));
        else if (d.closeBy == QStringLiteral("Esc"))
            pressKey(deductions, Qt::Key_Escape);
        else
            deductions->close();
    });
    // Only closing with 无 (按钮2) shows the 收到 message, and while it is up the deductions window
    // must still exist.
    if (d.closeBy == QStringLiteral("无"))
        steps.whenMessage(QStringLiteral("收到"), {}, [&steps] {
            steps.check(road::window(DeductionWindow) != nullptr,
                        "the deductions window goes only after its handler has ended");
        });
    // Once the deductions window goes, closing the checklist is what lets the caller's score
    // messages appear.
    steps.whenGone(DeductionWindow, [this, &steps] {
        steps.check(road::window(ChecklistWindow)->isEnabled(), "the checklist takes input again");
        steps.check(!main()->isEnabled(), "the main window still waits");
        steps.check(!control(ChecklistWindow, "按钮1")->isEnabled(), "提交 stays disabled");
        road::window(ChecklistWindow)->close();
    });
}

void RoadTest::road_data()
{
    QTest::addColumn<QStringList>("shortcut"); // marks submitted first through 进入填写各个项目
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<Deductions>("deductions");
    QTest::addColumn<QString>("score");

    QStringList mixed = allReached;
    // Swaps one 达成 mark for a 一半 one so the row mixes both sets.
    mixed.replace(mixed.indexOf("单选框9"), "单选框32");
    QTest::newRow("the whole road")
        << QStringList{} << mixed << true << Deductions{{"单选框7"}, "3", "5", "无"} << "28.5";
    QTest::newRow("all 达成") << QStringList{} << allReached << true
                              << Deductions{{}, "", "", "Esc"} << "30";
    QTest::newRow("all 一半") << QStringList{} << allHalf << true
                              << Deductions{{}, "", "", "close box"} << "15";
    QTest::newRow("item 8 in both sets") << QStringList{} << QStringList{"单选框26", "单选框34"}
                                         << true << Deductions{{}, "", "", "无"} << "3";
    QTest::newRow("item 3 一半 then 达成") << QStringList{} << QStringList{"单选框30", "单选框11"}
                                           << true << Deductions{{}, "", "", "Esc"} << "2";
    QTest::newRow("nothing checked")
        << QStringList{} << QStringList{} << true << Deductions{{}, "", "", "无"} << "0";
    QTest::newRow("checklist closed without submit")
        << QStringList{} << allReached << false << Deductions{} << "0";
    QTest::newRow("negative") << QStringList{} << QStringList{} << true
                              << Deductions{{"单选框1", "单选框9"}, "", "", "Esc"} << "-3";
    QTest::newRow("half") << QStringList{} << allReached << true
                          << Deductions{{"单选框7"}, "", "", "无"} << "29.5";
    QTest::newRow("typed deduction -7")
        << QStringList{} << QStringList{} << true << Deductions{{}, "-7", "", "Esc"} << "7";
    QTest::newRow("items 1 to 5 是 and a bonus")
        << QStringList{} << QStringList{"单选框13"} << true
        << Deductions{{"单选框1", "单选框3", "单选框5", "单选框7", "单选框9"}, "", "2", "无"}
        << "0.5";
    // The shortcut road scores 15 for allHalf and the main road 30 for allReached. The points add
    // up to 45, or stay at 15 when the second checklist is closed unsubmitted.
    QTest::newRow("shortcut points carried")
        << allHalf << allReached << true << Deductions{{}, "", "", "Esc"} << "45";
    QTest::newRow("shortcut points carried, checklist unsubmitted")
        << allHalf << allReached << false << Deductions{} << "15";
}

void RoadTest::road()
{
    QFETCH(QStringList, shortcut);
    QFETCH(QStringList, marks);
    QFETCH(bool, submit);
    QFETCH(Deductions, deductions);
    QFETCH(QString, score);

    if (!shortcut.isEmpty()) {
        Steps first;
        // The fixed 15 matches allHalf, the only shortcut the rows use.
        checklistSteps(first, shortcut, true, Deductions{{}, "", "", "Esc"}, 15);
        // 按钮5 opens the checklist directly, and unlike 按钮1 it ends with no score message.
        QVERIFY2(first.drive([this] { click(control(MainWindow, "按钮5")); }),
                 qPrintable(first.failure()));
        // Nothing is shown on the main window after a shortcut.
        QCOMPARE(scoreBox(), QString());
        QVERIFY(!messageBox());
    }

    Steps steps;
    checklistSteps(steps, marks, submit, deductions, score.toDouble());
    // The click on 按钮1 under the message must not open a second checklist. classScore must keep
    // the score until the second message is done.
    steps.whenMessage(firstScoreMessage(score), [this, &steps, score] {
        steps.check(scoreBox() == score, QStringLiteral("the score box holds %1").arg(scoreBox()));
        // The main window takes no input under the message.
        click(control(MainWindow, "按钮1"));
        steps.check(!road::window(ChecklistWindow), "a click reached the main window");
        steps.check(classScore == score.toDouble(), "the score is kept until recorded");
    });
    steps.whenMessage(secondScoreMessage(score), [&steps, score] {
        steps.check(scoreBox() == score, QStringLiteral("the score box holds %1").arg(scoreBox()));
    });
    // 按钮1 starts the whole road. Afterwards the score box and classScore are back to 0, and the
    // main window takes input again.
    QVERIFY2(steps.drive([this] { click(control(MainWindow, "按钮1")); }),
             qPrintable(steps.failure()));
    QCOMPARE(scoreBox(), QStringLiteral("0"));
    QCOMPARE(classScore, 0.0);
    QVERIFY(main()->isEnabled());
    QVERIFY(!messageBox());
}

void RoadTest::clockRunsThroughTheRoad()
{
    const QString loading = QStringLiteral("正在加载时间...............");
    // The clock label starts with the loading text and must show the time by the second score
    // message.
    QCOMPARE(textOf(control(MainWindow, "标签4")), loading);
    Steps steps;
    steps.whenUp(ChecklistWindow);
    steps.clockTicks("the checklist");
    steps.then(
        "clicking 提交", [] { return true; },
        [] {
            clickAll(ChecklistWindow, {"单选框9", "按钮1"});
        });
    steps.clockTicks("the submit message");
    steps.whenMessage(submitted);
    steps.whenUp(DeductionWindow);
    steps.clockTicks("the deductions window");
    steps.then(
        "clicking 无", [] { return true; }, [] { click(control(DeductionWindow, "按钮2")); });
    steps.clockTicks("the message 收到");
    steps.whenMessage(QStringLiteral("收到"));
    steps.whenGone(DeductionWindow, [] { road::window(ChecklistWindow)->close(); });
    steps.clockTicks("the first score message");
    // 单选框9 alone, with no deductions, scores 6.
    steps.whenMessage(firstScoreMessage("6"));
    steps.clockTicks("the second score message");
    steps.whenMessage(secondScoreMessage("6"), [&steps, loading] {
        steps.check(textOf(control(MainWindow, "标签4")) != loading, "the clock shows the time");
    });
    QVERIFY2(steps.drive([this] { click(control(MainWindow, "按钮1")); }),
             qPrintable(steps.failure()));
    QCOMPARE(scoreBox(), QStringLiteral("0"));
}

void RoadTest::scoreBoxBetweenClasses()
{
    // Two classes in a row: the second starts from 0, whatever the first scored.
    for (const QString& score : {QStringLiteral("6"), QStringLiteral("2")}) {
        Steps steps;
        // 单选框9 scores 6 and 单选框4 scores 2, so a score left over from the first class would show in
        // the second class's messages.
        const QStringList marks =
            score == QStringLiteral("6") ? QStringList{"单选框9"} : QStringList{"单选框4"};
        checklistSteps(steps, marks, true, Deductions{{}, "", "", "Esc"}, score.toDouble());
        steps.whenMessage(firstScoreMessage(score));
        steps.whenMessage(secondScoreMessage(score));
        QVERIFY2(steps.drive([this] { click(control(MainWindow, "按钮1")); }),
                 qPrintable(steps.failure()));
        QCOMPARE(scoreBox(), QStringLiteral("0"));
    }
}

void RoadTest::quickRestartAsksTheSystem()
{
    ShutdownFake system;
    // start returns an empty text when the fake is ready; otherwise it returns what went wrong,
    // which becomes the failure message.
    const QString notReady = system.start();
    QVERIFY2(notReady.isEmpty(), qPrintable(notReady));
    QCOMPARE(system.requests(), QStringList());

    Steps steps;
    Deductions deductions{{"单选框5"}, "", "", "无"};
    deductions.restart = true;
    // 单选框9 scores 6 and misconduct 单选框5 takes 1, giving 5.
    checklistSteps(steps, {"单选框9"}, true, deductions, 5);
    steps.whenMessage(firstScoreMessage("5"));
    steps.whenMessage(secondScoreMessage("5"));
    QVERIFY2(steps.drive([this] { click(control(MainWindow, "按钮1")); }),
             qPrintable(steps.failure()));
    // Pressing 卡时便捷重启 must leave exactly the fake's expected restart requests, where there were
    // none before.
    QCOMPARE(system.requests(), ShutdownFake::restartRequests());
}

INSPECTION_TEST_MAIN(RoadTest)
#include "test_road.moc"
