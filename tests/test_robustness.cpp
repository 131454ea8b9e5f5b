// Bad input and long use through the real widgets: huge pastes, text outside GBK, control
// characters and junk, numbers of a hundred digits, and many openings of every window.

#include "models.h"
#include "road_driver.h"
#include "support.h"

#include "frame/looks.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>

#include <algorithm>
#include <memory>

using namespace road;

namespace {

// A megabyte of digits: far beyond 32 and 64 bits, and a long text for any box to hold.
QString megabyteOfDigits()
{
    return QStringLiteral("1234567890").repeated(100 * 1024 + 1).left(1024 * 1024);
}

QString hundredDigits(QChar first)
{
    return first + QStringLiteral("9876543210").repeated(10).left(99);
}

// Printable junk with no NUL: bytes of every value above zero, read as Latin-1.
QString junk(int length)
{
    QRandomGenerator random(20261212);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(ushort(1 + random.bounded(255)));
    return text;
}

// The inputs a user might paste, from the plain to the hostile.
const QStringList nastyTexts()
{
    return {
        megabyteOfDigits(),
        hundredDigits(u'7'),
        u'-' + hundredDigits(u'3'),
        QStringLiteral("😀𠀀42"), // outside GBK: a surrogate pair and a GB18030 four-byte character
        QStringLiteral("\t\x01\x02 -17\x7f"),
        junk(300),
        QStringLiteral("－１２３"), // full-width
        QStringLiteral("  +2147483648"),
        QStringLiteral("4294967295"),
        QStringLiteral("三十"),
    };
}

int wholeNumberOf(const QString& text)
{
    return referenceWholeNumber(gb18030_model::encode(text));
}

void paste(QWidget* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    click(box);
    pressKey(box->window(), Qt::Key_A, Qt::ControlModifier);
    pressKey(box->window(), Qt::Key_V, Qt::ControlModifier);
}

QString sortBox(int k)
{
    return QStringLiteral("编辑框%1").arg(k);
}

} // namespace

class RobustnessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pastesIntoTheMainWindow();
    void sortingHostileInput();
    void deductingHostileInput();
    void manyOpenings();

private:
    std::unique_ptr<Frame> m_frame;
};

void RobustnessTest::initTestCase()
{
    applyProgramLooks();
}

void RobustnessTest::init()
{
    QVERIFY(startProgram(m_frame));
}

void RobustnessTest::cleanup()
{
    endProgram(m_frame);
}

void RobustnessTest::pastesIntoTheMainWindow()
{
    const QString huge = megabyteOfDigits();
    paste(control(MainWindow, "编辑框1"), huge);
    paste(control(MainWindow, "编辑框5"), huge);
    QCOMPARE(textOf(control(MainWindow, "编辑框1")), huge);
    QCOMPARE(textOf(control(MainWindow, "编辑框5")), huge);

    // The window still scores a class: compute, close the checklist at once, read the score.
    Steps steps;
    steps.whenUp(ChecklistWindow, [] { pressKey(road::window(ChecklistWindow), Qt::Key_Escape); })
        .whenMessage(QStringLiteral("本班得分：0         请记录"))
        .whenMessage(QStringLiteral("本班得分：0         请迅速记录到纸张上！"));
    QVERIFY2(steps.drive([] { click(control(MainWindow, "按钮1")); }), qPrintable(steps.failure()));
    QCOMPARE(textOf(control(MainWindow, "编辑框4")), QStringLiteral("0"));
}

void RobustnessTest::sortingHostileInput()
{
    QStringList typed = nastyTexts();
    while (typed.size() < 19)
        typed << hundredDigits(QChar(char16_t(u'1' + typed.size() % 9)));
    QList<int> values;
    for (const QString& text : typed)
        values << wholeNumberOf(text);
    std::sort(values.begin(), values.end());
    QStringList expected;
    for (int value : values)
        expected << QString::number(value);

    QString output;
    QStringList held;
    Steps steps;
    steps.whenUp(SortWindow, [&] {
        for (int k = 1; k <= 19; ++k)
            paste(control(SortWindow, sortBox(k)), typed[k - 1]);
        click(control(SortWindow, "按钮1"));
        output = textOf(control(SortWindow, "编辑框20"));
        for (int k = 1; k <= 19; ++k)
            held << textOf(control(SortWindow, sortBox(k)));
        pressKey(road::window(SortWindow), Qt::Key_Escape);
    });
    steps.whenGone(SortWindow);
    QVERIFY2(steps.drive([] { click(control(MainWindow, "按钮4")); }), qPrintable(steps.failure()));
    QCOMPARE(output, expected.join(QStringLiteral("＜")));
    QCOMPARE(held, typed);
}

void RobustnessTest::deductingHostileInput()
{
    // The deduction box rewrites its text when the focus leaves; the bonus box keeps every
    // character, those outside GBK among them.
    const QStringList bonuses = nastyTexts();
    for (const QString& bonus : bonuses) {
        classScore = 0;
        QString deductionHeld, bonusHeld;
        Steps steps;
        steps.whenUp(DeductionWindow, [&] {
            click(control(DeductionWindow, "单选框11"));
            click(control(DeductionWindow, "单选框13"));
            click(control(DeductionWindow, "按钮3"));
            paste(control(DeductionWindow, "编辑框1"), megabyteOfDigits());
            paste(control(DeductionWindow, "编辑框2"), bonus);
            click(control(DeductionWindow, "按钮1"));
            deductionHeld = textOf(control(DeductionWindow, "编辑框1"));
            bonusHeld = textOf(control(DeductionWindow, "编辑框2"));
            pressKey(road::window(DeductionWindow), Qt::Key_Escape);
        });
        steps.whenGone(DeductionWindow);
        QVERIFY2(steps.drive([] { click(control(MainWindow, "按钮6")); }),
                 qPrintable(steps.failure()));
        QCOMPARE(deductionHeld, QStringLiteral("2147483647"));
        QCOMPARE(bonusHeld, bonus);
        QCOMPARE(classScore, -2147483647.0 + wholeNumberOf(bonus));
    }
}

// Every dialog-mode window opened by its button and closed with Esc, over and over: each
// opening must come up fresh and each close must give the main window back. The leak check
// runs this with many cycles under the leak sanitizer.
void RobustnessTest::manyOpenings()
{
    const int cycles = qEnvironmentVariableIntValue("INSPECTION_CYCLES");
    const struct {
        WindowId window;
        const char* opener;
    } windows[] = {{ChecklistWindow, "按钮5"}, {DeductionWindow, "按钮6"}, {SortWindow, "按钮4"}};
    for (int cycle = 0; cycle < std::max(cycles, 5); ++cycle) {
        for (const auto& [id, opener] : windows) {
            Steps steps;
            steps.whenUp(id, [id] { pressKey(road::window(id), Qt::Key_Escape); }).whenGone(id);
            QVERIFY2(steps.drive([opener] { click(control(MainWindow, opener)); }),
                     qPrintable(QStringLiteral("cycle %1: %2").arg(cycle).arg(steps.failure())));
        }
    }
    QVERIFY(road::window(MainWindow)->isEnabled());
    QCOMPARE(classScore, 0.0);
}

INSPECTION_TEST_MAIN(RobustnessTest)
#include "test_robustness.moc"
