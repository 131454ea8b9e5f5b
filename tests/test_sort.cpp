/*
 * Tests SortWindow through the road helpers: runSort opens it, runs a lambda inside it, and closes
 * it, collecting problems in Steps. The window has nineteen input boxes, 编辑框1 to 编辑框19, a button
 * 按钮1, and a read-only output 编辑框20. The tests check the controls' count, geometry, focus order
 * and pointer shapes, and that a press of 按钮1 reads the boxes as integers, empty or non-numeric
 * text counting as 0, and shows all nineteen values in ascending order, joined with the full-width
 * less-than sign. The boxes keep their text, and a reopened window starts empty.
 */
#include "road_driver.h"
#include "support.h"

#include "frame/looks.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

using namespace road;

namespace {
// The full-width less-than sign that separates the sorted values; joined({-2, 0, 3}) gives
// "-2＜0＜3".
const QString less = QStringLiteral("＜");

QString joined(const QList<qint64>& values)
{
    QStringList texts;
    for (qint64 v : values)
        texts << QString::number(v);
    return texts.join(less);
}

// Empty boxes count as 0, so the expected output pads the typed values with zeros up to nineteen.
QList<qint64> zeros(int n)
{
    QList<qint64> list;
    for (int i = 0; i < n; ++i)
        list.append(0);
    return list;
}

QWidget* sorter()
{
    return road::window(SortWindow);
}

// box(3) is "编辑框3"; the boxes are numbered from 1.
QString box(int k)
{
    return QStringLiteral("编辑框%1").arg(k);
}

// Opens the window with "进入分数排序", runs `act` in it and closes it with Esc.
bool runSort(Steps& steps, const std::function<void()>& act)
{
    return runInWindow(steps, SortWindow, QStringLiteral("按钮4"), act);
}
} // namespace

class SortTest : public ProgramTest {
    Q_OBJECT

private slots:
    void window();
    void layout_data();
    void layout();
    void firstFocusAndKeyboardOrder();
    void pointers();
    void sorting_data();
    void sorting();
    void fullWidthDigits();
    void secondPressShowsTheTextOnce();
    void outputTakesNoTyping();
    void reopenedWindowIsEmpty();
};

void SortTest::window()
{
    Steps steps;
    QVERIFY2(runSort(steps,
                     [&] {
                         checkDialogFrame(steps, SortWindow, QStringLiteral("数字排序 "));
                         int named = 0;
                         for (QWidget* child : sorter()->findChildren<QWidget*>(
                                  QString(), Qt::FindDirectChildrenOnly))
                             named += !child->objectName().isEmpty();
                         // 21 named direct children: the nineteen boxes, 按钮1 and 编辑框20, the same
                         // controls that layout_data lists.
                         steps.check(named == 21, QStringLiteral("%1 controls").arg(named));
                     }),
             qPrintable(steps.failure()));
    // After the window is closed, the main window is enabled again.
    QVERIFY(road::window(MainWindow)->isEnabled());
}

void SortTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("编辑框20") << "编辑框20" << QRect(8, 96, 216, 112);
    QTest::newRow("按钮1") << "按钮1" << QRect(40, 66, 192, 24);
    QTest::newRow("编辑框19") << "编辑框19" << QRect(0, 72, 32, 16);
    // Three rows of six, left to right: 编辑框1 to 6, 7 to 12, 13 to 18.
    for (int k = 1; k <= 18; ++k)
        QTest::newRow(qPrintable(box(k)))
            << box(k) << QRect(40 * ((k - 1) % 6), 24 * ((k - 1) / 6), 32, 16);
}

void SortTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QWidget* widget = loadedControl(*m_frame, SortWindow, name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget(), sorter());
    QCOMPARE(widget->geometry(), placement(widget, rect));
    // 按钮1 is the only control with text, "排序".
    QCOMPARE(textOf(widget), name == QStringLiteral("按钮1") ? QStringLiteral("排序") : QString());
    QVERIFY(!widget->isHidden());
    QVERIFY(widget->isEnabled());
    QCOMPARE(widget->font().pixelSize(), QApplication::font().pixelSize());
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        QVERIFY(!line->isReadOnly());
    // The output takes no typing, wraps at the widget's width, and always shows its vertical
    // scroll bar.
    if (auto* output = qobject_cast<QPlainTextEdit*>(widget)) {
        QVERIFY(output->isReadOnly());
        QCOMPARE(output->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(output->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
}

void SortTest::firstFocusAndKeyboardOrder()
{
    QStringList order;
    // Tab order runs through all nineteen boxes in number order, then 按钮1, then 编辑框20.
    for (int k = 1; k <= 19; ++k)
        order << box(k);
    order << "按钮1"
          << "编辑框20";
    QStringList round;
    Steps steps;
    QVERIFY2(runSort(steps, [&] { round = focusRound(sorter(), int(order.size())); }),
             qPrintable(steps.failure()));
    QCOMPARE(round, expectedRound(order));
}

void SortTest::pointers()
{
    QVERIFY(m_frame->loadWindow(SortWindow, false));
    // 编辑框20 ends at y = 208, so (120, 216) lies on the window's own background.
    QCOMPARE(pointerAt(sorter(), QPoint(120, 216)).shape(), Qt::ArrowCursor);
    for (QWidget* widget :
         sorter()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect area = widget->geometry();
        // Checks each control at its centre and just inside its top-left corner.
        for (QPoint at : {area.center(), area.topLeft() + QPoint(3, 3)})
            QVERIFY2(pointerAt(sorter(), at).shape() == Qt::ArrowCursor,
                     qPrintable(QStringLiteral("%1 shows pointer shape %2")
                                    .arg(widget->objectName())
                                    .arg(pointerAt(sorter(), at).shape())));
    }
}

void SortTest::sorting_data()
{
    QTest::addColumn<QStringList>("typed"); // into 编辑框1, 编辑框2, ...
    QTest::addColumn<QString>("shown");
    // With nothing typed, the output is nineteen zeros.
    QTest::newRow("all empty") << QStringList{} << joined(zeros(19));
    // Five typed values, 0 among them, plus fourteen empty boxes give fifteen zeros between -2 and
    // 3.
    QTest::newRow("5,-2,10,0,3") << QStringList{"5", "-2", "10", "0", "3"}
                                 << joined(QList<qint64>{-2} + zeros(15) + QList<qint64>{3, 5, 10});
    QStringList down;
    QList<qint64> up;
    for (int v = 19; v >= 1; --v)
        down << QString::number(v);
    for (int v = 1; v <= 19; ++v)
        up << v;
    QTest::newRow("19 to 1") << down << joined(up);
    QTest::newRow("two sevens") << QStringList{"7", "", "", "", "", "", "", "", "", "7"}
                                << joined(zeros(17) + QList<qint64>{7, 7});
    // 2147483648 is one past the largest 32-bit signed value and shows as -2147483648.
    QTest::newRow("2147483648 wraps")
        << QStringList{"9", "2147483648"}
        << joined(QList<qint64>{-2147483648LL} + zeros(17) + QList<qint64>{9});
    // 4294967297 wraps to 1, and both 32-bit ends survive unchanged.
    QTest::newRow("32-bit ends") << QStringList{"2147483647", "-2147483648", "4294967297"}
                                 << joined(QList<qint64>{-2147483648LL} + zeros(16) +
                                           QList<qint64>{1, 2147483647});
    // Only a leading number is read: "3.9" gives 3, " 8" gives 8, "+4" gives 4 and "12x" gives 12,
    // while "abc" and "-" give 0; with the thirteen empty boxes that makes fifteen zeros.
    QTest::newRow("no number is 0") << QStringList{"abc", "3.9", "-", " 8", "+4", "12x"}
                                    << joined(zeros(15) + QList<qint64>{3, 4, 8, 12});
    QStringList last;
    for (int box = 0; box < 19; ++box)
        last.append(QString());
    // Only the last box has a value, so it must be read as well.
    last[18] = "-1";
    QTest::newRow("box 19 counts") << last << joined(QList<qint64>{-1} + zeros(18));
}

void SortTest::sorting()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, shown);
    QString output, caretAfter;
    QStringList inputs;
    Steps steps;
    QVERIFY2(runSort(steps,
                     [&] {
                         // Empty entries are skipped, so those boxes are never touched.
                         for (int k = 1; k <= typed.size(); ++k) {
                             if (!typed[k - 1].isEmpty())
                                 typeInto(control(SortWindow, box(k)), typed[k - 1]);
                         }
                         click(control(SortWindow, "按钮1"));
                         auto* out = control<QPlainTextEdit>(SortWindow, "编辑框20");
                         output = out->toPlainText();
                         // The caret must stand at the end of the output, so the text after it is
                         // empty.
                         caretAfter = output.mid(out->textCursor().position());
                         for (int k = 1; k <= 19; ++k)
                             inputs << textOf(control(SortWindow, box(k)));
                     }),
             qPrintable(steps.failure()));
    QCOMPARE(output, shown);
    QCOMPARE(caretAfter, QString());
    // The boxes keep what was typed.
    QStringList expected = typed;
    // Rows with fewer than nineteen entries leave the rest of the boxes empty.
    while (expected.size() < 19)
        expected << QString();
    QCOMPARE(inputs, expected);
}

void SortTest::fullWidthDigits()
{
    QString output;
    Steps steps;
    QVERIFY2(runSort(steps,
                     [&] {
                         click(control(SortWindow, box(3)));
                         // Text committed as by an input method: full-width digits and a
                         // full-width minus must be read like ASCII ones, giving 12 and -3.
                         commitText(sorter(), QStringLiteral("１２"));
                         click(control(SortWindow, box(4)));
                         commitText(sorter(), QStringLiteral("－３"));
                         click(control(SortWindow, "按钮1"));
                         output = textOf(control(SortWindow, "编辑框20"));
                     }),
             qPrintable(steps.failure()));
    QCOMPARE(output, joined(QList<qint64>{-3} + zeros(17) + QList<qint64>{12}));
}

void SortTest::secondPressShowsTheTextOnce()
{
    QString once, twice, changed;
    Steps steps;
    QVERIFY2(runSort(steps,
                     [&] {
                         typeInto(control(SortWindow, box(1)), "4");
                         click(control(SortWindow, "按钮1"));
                         once = textOf(control(SortWindow, "编辑框20"));
                         click(control(SortWindow, "按钮1"));
                         twice = textOf(control(SortWindow, "编辑框20"));
                         typeInto(control(SortWindow, box(19)), "-6");
                         click(control(SortWindow, "按钮1"));
                         changed = textOf(control(SortWindow, "编辑框20"));
                     }),
             qPrintable(steps.failure()));
    QCOMPARE(once, joined(zeros(18) + QList<qint64>{4}));
    // A second press replaces the output rather than adding to it.
    QCOMPARE(twice, once);
    // A box changed between presses is read again at the next press.
    QCOMPARE(changed, joined(QList<qint64>{-6} + zeros(17) + QList<qint64>{4}));
}

void SortTest::outputTakesNoTyping()
{
    QString before, after;
    Steps steps;
    QVERIFY2(runSort(steps,
                     [&] {
                         auto* out = control(SortWindow, "编辑框20");
                         // Typing, committed text and Return aimed at the output leave it empty.
                         typeInto(out, "12");
                         commitText(sorter(), QStringLiteral("三"));
                         pressKey(sorter(), Qt::Key_Return);
                         before = textOf(out);
                         click(control(SortWindow, "按钮1"));
                         click(out);
                         // After a sort, Backspace, Delete and typing in the output change
                         // nothing: it still shows the nineteen zeros.
                         pressKey(sorter(), Qt::Key_Backspace);
                         pressKey(sorter(), Qt::Key_Home);
                         pressKey(sorter(), Qt::Key_Delete);
                         typeKeys(sorter(), "9");
                         after = textOf(out);
                     }),
             qPrintable(steps.failure()));
    QCOMPARE(before, QString());
    QCOMPARE(after, joined(zeros(19)));
}

void SortTest::reopenedWindowIsEmpty()
{
    Steps first;
    QVERIFY2(runSort(first,
                     [] {
                         typeInto(control(SortWindow, box(1)), "5");
                         click(control(SortWindow, "按钮1"));
                     }),
             qPrintable(first.failure()));
    QStringList texts;
    Steps again;
    QVERIFY2(runSort(again,
                     [&] {
                         // The loop reaches 20, so the output box must be empty as well.
                         for (int k = 1; k <= 20; ++k) {
                             if (!textOf(control(SortWindow, box(k))).isEmpty())
                                 texts << box(k);
                         }
                     }),
             qPrintable(again.failure()));
    QCOMPARE(texts, QStringList());
    QCOMPARE(classScore, 0.0);
}

INSPECTION_TEST_MAIN(SortTest)
#include "test_sort.moc"
