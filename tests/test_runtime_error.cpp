/*
 * Checks the runtime error report three ways. It tests the text runtimeErrorReport builds from a
 * message and a code. It runs a child process (ERROR_CHILD) made to fail in a named way and checks
 * the message box it shows and its exit code. It also checks the real program's exit code when its
 * main window is closed with Escape under X11. The child prints each message box it shows as a
 * JSON line on standard output, and runChild keeps the last one, while window lookup goes through
 * xprop and xdotool by process id and caption.
 */
#include "linux_support.h"
#include "support.h"

#include "base/text.h"
#include "frame/runtime_error.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

QString shownText(const Text& report)
{
    // Reports end their lines with CRLF, while the child's JSON holds the box text with bare LF,
    // so the two compare only after this replacement.
    return report.toQString().replace("\r\n", "\n");
}

struct ChildRun {
    int exitCode = 0;
    QJsonObject box;   // the last message box the child showed
    QByteArray output; // all it printed
};

ChildRun runChild(const QStringList& arguments)
{
    QProcess child;
    child.start(ERROR_CHILD, arguments);
    ChildRun run;
    // A child that outlives twice the step timeout is killed. A crash or kill gives -1000, which
    // no row expects.
    if (!child.waitForFinished(2 * stepTimeoutMs)) {
        child.kill();
        child.waitForFinished();
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1000;
    run.output = child.readAllStandardOutput();
    // Only lines starting with '{' are parsed, and each one overwrites box, so the last box shown
    // wins; other printed lines stay in output.
    for (const QByteArray& line : run.output.split('\n')) {
        if (line.startsWith('{'))
            run.box = QJsonDocument::fromJson(line).object();
    }
    return run;
}

// The window's _NET_WM_NAME, the caption as UTF-8 whatever the locale.
QString netWmName(const QString& window)
{
    const QString line = x11Tool("xprop", {"-id", window, "-notype", "_NET_WM_NAME"});
    const qsizetype open = line.indexOf('"');
    // xprop prints the name in quotes after an equals sign. The text after the first quote, less
    // the final closing quote, is the caption, and output with no quote gives an empty string.
    return open < 0 ? QString() : line.mid(open + 1).chopped(1);
}

// A shown top-level window of the process (by its _NET_WM_PID) whose _NET_WM_NAME is the
// caption, once one is up; empty when none came in time.
QString windowOfProcess(qint64 pid, const QString& caption)
{
    QString found;
    // The wait's result is discarded; an empty found is what signals a timeout.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const QStringList windows =
                x11Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)})
                    .split('\n', Qt::SkipEmptyParts);
            for (const QString& window : windows) {
                if (netWmName(window) == caption)
                    found = window;
            }
            return !found.isEmpty();
        },
        stepTimeoutMs));
    return found;
}

} // namespace

class RuntimeErrorTest : public QObject {
    Q_OBJECT

private slots:
    void reportText_data();
    void reportText();
    void reportEndsTheProgram_data();
    void reportEndsTheProgram();
    void programEndsWithZeroWhenItsMainWindowCloses();
};

void RuntimeErrorTest::reportText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("report");

    // A zero code and an empty message are both left out, leaving the header and a blank line,
    // while a code of -1 is shown just like 7.
    QTest::newRow("neither") << "" << 0 << "运行时出错!\r\n\r\n";
    QTest::newRow("both") << "abc" << 7
                          << "运行时出错!\r\n\r\n错误代码：7\r\n\r\n错误信息：abc\r\n";
    QTest::newRow("code only") << "" << -1 << "运行时出错!\r\n\r\n错误代码：-1\r\n\r\n";
    QTest::newRow("message only") << "载入启动窗口失败" << 0
                                  << "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n";
}

void RuntimeErrorTest::reportText()
{
    QFETCH(QString, message);
    QFETCH(int, code);
    QFETCH(QString, report);
    QCOMPARE(runtimeErrorReport(Text::fromQString(message), code), Text::fromQString(report));
}

void RuntimeErrorTest::reportEndsTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");

    // A report row passes its code and message to the child. The other rows provoke a failure
    // inside the program and expect its message with code 0.
    QTest::newRow("report with neither code nor message")
        << QStringList{"report", "0", ""} << "" << 0;
    QTest::newRow("report with both") << QStringList{"report", "7", "abc"} << "abc" << 7;
    QTest::newRow("event of a window not loaded")
        << QStringList{"dispatch-window"} << "未找到引发事件的窗口" << 0;
    QTest::newRow("event of a control the window lacks")
        << QStringList{"dispatch-source"} << "未找到引发事件的窗口组件" << 0;
    QTest::newRow("event of a control that raises none")
        << QStringList{"dispatch-kind"} << "引发事件的窗口组件无效" << 0;
    QTest::newRow("destroyWindow of a window not loaded")
        << QStringList{"destroy"} << "指定窗口或窗口组件不存在或尚未载入" << 0;
    QTest::newRow("windowHandle of a window not loaded")
        << QStringList{"handle"} << "指定窗口或窗口组件不存在或尚未载入" << 0;
    QTest::newRow("property read on a window not loaded")
        << QStringList{"read"} << "未载入欲访问窗口组件所在的窗口" << 0;
    QTest::newRow("property write on a window not loaded")
        << QStringList{"write"} << "未载入欲访问窗口组件所在的窗口" << 0;
#ifndef __SANITIZE_ADDRESS__
    // The child limits its address space to make the allocation fail; AddressSanitizer's
    // shadow memory alone exceeds any such limit, and it ends the process instead of throwing.
    QTest::newRow("memory for a joined text")
        << QStringList{"allocation"} << "分配 134217728 字节内存失败!" << 0;
#endif
}

void RuntimeErrorTest::reportEndsTheProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(int, code);

    const ChildRun run = runChild(arguments);

    QCOMPARE(run.box.value("title").toString(), QStringLiteral("错误"));
    QCOMPARE(run.box.value("text").toString(),
             shownText(runtimeErrorReport(Text::fromQString(message), code)));
    QCOMPARE(run.box.value("icon").toString(), QStringLiteral("critical"));
    QCOMPARE(run.box.value("buttons").toArray().size(), 1);
    QCOMPARE(run.box.value("buttons").toArray().first().toString().remove('&'),
             QStringLiteral("OK"));
    // The process ends with -1 once OK is pressed: the handler goes no further.
    QCOMPARE(run.exitCode, 255);
    // The child prints this only if control came back from the error handler.
    QVERIFY2(!run.output.contains("the handler went on"), run.output.constData());
}

void RuntimeErrorTest::programEndsWithZeroWhenItsMainWindowCloses()
{
    QProcess program;
    program.start(PROGRAM);
    QVERIFY(program.waitForStarted());
    const QString window = windowOfProcess(program.processId(), QStringLiteral("体育卫生检查系统"));
    QVERIFY(!window.isEmpty());
    x11Tool("xdotool", {"windowactivate", window});
    // Escape is sent only once the window is active, so it reaches the main window;
    // --clearmodifiers keeps held modifier keys from changing the key.
    QTRY_COMPARE_WITH_TIMEOUT(x11Tool("xdotool", {"getactivewindow"}), window, stepTimeoutMs);
    x11Tool("xdotool", {"key", "--clearmodifiers", "Escape"});

    QVERIFY(program.waitForFinished(stepTimeoutMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

INSPECTION_TEST_MAIN(RuntimeErrorTest)
#include "test_runtime_error.moc"
