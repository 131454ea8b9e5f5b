#include "gb18030_model.h"
#include "support.h"

#include "base/text.h"
#include "frame/caret.h"
#include "frame/looks.h"
#include "platform/qt_version.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Short times, so that a test need not wait the program's ten seconds.
constexpr int flashTime = 200; // the caret is repainted every 100 ms while it blinks
constexpr auto idleTime = 600ms;

// Counts the paints of an edit box: a blinking caret repaints it, a still one does not.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* edit)
    {
        edit->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(edit))
            area->viewport()->installEventFilter(this);
    }
    // The paints over the next `time`.
    int over(std::chrono::milliseconds time)
    {
        m_paints = 0;
        QTest::qWait(int(time.count()));
        return m_paints;
    }
    // Whether the box is repainted again and again from now on: twice within a time that a
    // busy machine's late timers cannot miss.
    bool keepsRepainting()
    {
        m_paints = 0;
        return QTest::qWaitFor([this] { return m_paints >= 2; }, 3000);
    }

    // Whether the repaints end within a time that a busy machine's late paints cannot miss:
    // the box then goes three blinks without one. A caret that stops is drawn once more, shown
    // for good, and on Windows that paint comes back through the system, late on a busy machine.
    bool settles()
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(5000)) {
            if (over(300ms) == 0)
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

// A window with two edit boxes of one kind, the first with the keyboard.
struct EditWindow {
    explicit EditWindow(bool multiLine)
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget*& edit : edits) {
            edit = multiLine ? static_cast<QWidget*>(new QPlainTextEdit) : new QLineEdit;
            layout->addWidget(edit);
        }
        window.show();
        window.activateWindow();
        edits[0]->setFocus();
    }
    QWidget window;
    QWidget* edits[2] = {};
};

bool caretShown(QWidget* edit)
{
    // The boxes are empty, so the only dark pixels in the caret's cell are the caret's.
    const QRect cell = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QImage image = edit->grab().toImage();
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left() - 1; x <= cell.right() + 1; ++x) {
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

int currentFlashTime()
{
    return QGuiApplication::styleHints()->cursorFlashTime();
}

} // namespace

class TestLooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        applyProgramLooks();
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
    }

    void caretStopsWhenIdle_data()
    {
        QTest::addColumn<bool>("multiLine");
        QTest::newRow("single-line box") << false;
        QTest::newRow("multi-line box") << true;
    }

    void caretStopsWhenIdle()
    {
        QFETCH(bool, multiLine);
        EditWindow edits(multiLine);
        QVERIFY(QTest::qWaitForWindowActive(&edits.window));
        PaintCounter paints(edits.edits[0]);
        stopCaretBlinkingWhenIdle(idleTime);

        QVERIFY2(paints.keepsRepainting(), "the caret does not blink at first");
        QTRY_COMPARE_WITH_TIMEOUT(currentFlashTime(), 0, 3000);
        QVERIFY2(paints.settles(), "the caret keeps blinking");
        QCOMPARE(paints.over(800ms), 0);
        QVERIFY2(caretShown(edits.edits[0]), "the caret is hidden once it stops");
        // Nothing else wakes it while the user does nothing.
        QTest::qWait(int(idleTime.count()));
        QCOMPARE(currentFlashTime(), 0);
    }

    void caretStartsAgain_data()
    {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("input");
        QTest::newRow("key, single-line box") << false << "key";
        QTest::newRow("key, multi-line box") << true << "key";
        QTest::newRow("click, single-line box") << false << "click";
        QTest::newRow("click, multi-line box") << true << "click";
        QTest::newRow("focus to the other box") << false << "focus";
        QTest::newRow("back from another window") << true << "window";
    }

    void caretStartsAgain()
    {
        QFETCH(bool, multiLine);
        QFETCH(QString, input);
        EditWindow edits(multiLine);
        QVERIFY(QTest::qWaitForWindowActive(&edits.window));
        stopCaretBlinkingWhenIdle(idleTime);
        QTRY_COMPARE_WITH_TIMEOUT(currentFlashTime(), 0, 3000);

        QWindow* window = edits.window.windowHandle();
        QWidget* blinking = edits.edits[0];
        if (input == "key") {
            QTest::keyClick(window, Qt::Key_A);
        } else if (input == "click") {
            blinking = edits.edits[1];
            const QPoint middle = blinking->mapTo(&edits.window, blinking->rect().center());
            QTest::mouseClick(window, Qt::LeftButton, {}, middle);
        } else if (input == "focus") {
            blinking = edits.edits[1];
            blinking->setFocus(Qt::OtherFocusReason);
        } else {
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            edits.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&edits.window));
        }
        QCOMPARE(QApplication::focusWidget(), blinking);
        QCOMPARE(currentFlashTime(), flashTime);

        // The input's own repaint is over within the first moment; what follows is blinking.
        PaintCounter paints(blinking);
        QTest::qWait(50);
        QVERIFY2(paints.keepsRepainting(), "the caret does not blink again");
        QTRY_COMPARE_WITH_TIMEOUT(currentFlashTime(), 0, 3000);
        QVERIFY2(paints.settles(), "the caret keeps blinking");
        QCOMPARE(paints.over(500ms), 0);
    }

    void typingKeepsTheCaretBlinking()
    {
        EditWindow edits(false);
        QVERIFY(QTest::qWaitForWindowActive(&edits.window));
        stopCaretBlinkingWhenIdle(idleTime);
        // A key every half idle time, for three idle times.
        for (int key = 0; key < 6; ++key) {
            QTest::qWait(int(idleTime.count()) / 2);
            QTest::keyClick(edits.window.windowHandle(), Qt::Key_B);
            QCOMPARE(currentFlashTime(), flashTime);
        }
        QCOMPARE(qobject_cast<QLineEdit*>(edits.edits[0])->text(), QStringLiteral("bbbbbb"));
    }

    // The faces are named once, by a family that is installed, and found as they are named:
    // no family list for Qt to resolve a fallback for, name by name.
    void facesAreInstalledOnes_data()
    {
        QTest::addColumn<int>("songPixels");
        QTest::addColumn<QString>("sample");
        QTest::newRow("GUI font") << 0 << QStringLiteral("广告区域：进入分数排序");
        QTest::newRow("Song face, 48 px") << 48 << QStringLiteral("说明↑谢谢");
        QTest::newRow("Song face, 24 px") << 24 << QStringLiteral("提交");
    }

    void facesAreInstalledOnes()
    {
        QFETCH(int, songPixels);
        QFETCH(QString, sample);
        QLabel label(sample);
        Start start;
        start.songPixels = songPixels;
        applyLooks(label, start);
        const QFont font = label.font();

        QCOMPARE(font.families().size(), 1);
        const QString family = font.families().first();
        QVERIFY2(qtversion::fontFamilies().contains(family), qPrintable(family));
        const QFontInfo found(font);
        QCOMPARE(found.family(), family);
        QVERIFY(found.exactMatch());
        QCOMPARE(found.pixelSize(), songPixels > 0 ? songPixels : 12);
        const QFontMetrics metrics(font);
        for (QChar c : sample)
            QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("%1 lacks %2").arg(family, c)));
    }

    void songFaceIsNotTheGuiFont()
    {
        QLabel label;
        Start start;
        start.songPixels = 48;
        applyLooks(label, start);
        QVERIFY(label.font().families() != QApplication::font().families());
    }

    // The larger icon drawings are for scaled screens alone.
    void iconOnAPlainScreen()
    {
        QCOMPARE(qApp->devicePixelRatio(), 1.0);
        QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(48, 48)});
    }

    // Every text is converted on its own: a character left incomplete at the end of one text
    // never joins the start of the next.
    void textsConvertedApart_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("lead byte, then trail") << QByteArray("\xB0") << QByteArray("\xA1");
        QTest::newRow("half a four-byte character")
            << QByteArray("\x81\x30") << QByteArray("\x81\x30");
        QTest::newRow("three of four bytes") << QByteArray("a\x81\x30\x81") << QByteArray("\x30");
    }

    void textsConvertedApart()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        const auto alone = [](const QByteArray& bytes) { return gb18030_model::decode(bytes); };
        QCOMPARE(Text::fromBytes(first.toStdString()).toQString(), alone(first));
        QCOMPARE(Text::fromBytes(second.toStdString()).toQString(), alone(second));
        QCOMPARE(Text::fromBytes((first + second).toStdString()).toQString(),
                 alone(first + second));
    }

    void stringsConvertedApart()
    {
        const QString highSurrogate(QChar(0xD83D));
        const QString lowSurrogateThenText = QChar(0xDE00) + QStringLiteral("月");
        const auto alone = [](const QString& string) { return gb18030_model::encode(string); };
        const Text first = Text::fromQString(QStringLiteral("年") + highSurrogate);
        const Text second = Text::fromQString(lowSurrogateThenText);
        QCOMPARE(QByteArray::fromStdString(first.bytes()),
                 alone(QStringLiteral("年") + highSurrogate));
        QCOMPARE(QByteArray::fromStdString(second.bytes()), alone(lowSurrogateThenText));
        QVERIFY(alone(lowSurrogateThenText).endsWith("\xD4\xC2"));
    }
};

INSPECTION_TEST_MAIN(TestLooks)
#include "test_looks.moc"
