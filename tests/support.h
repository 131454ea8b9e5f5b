#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

// Test binaries must never end the session or the machine, nor reach the desktop's real opener:
// support_linux.cpp and support_windows.cpp put fakes in their way. Called first thing in main.
void keepTestsOffTheRealSystem();

// The kinds of shutdown that are refused before the system is asked anything, as test data
// (columns "kind" and "force").
void addKindsOutOfRange();

// The longest a test waits for a state to come about. Generous: on a busy machine, and
// under the sanitizers, a window may take seconds to come up and be activated.
constexpr int stepTimeoutMs = 30000;

// Steps act from timers, inside whatever event loop runs: a step that opens a window in
// dialog mode or shows a message box enters a nested loop, and the next step acts from
// there. A step therefore holds the windows that were up when it began. While one runs,
// it is marked by a RunningStep on its stack. Other steps act, and a timeout unwinds, only
// inside a nested loop that the innermost running step entered; an unwinding timeout closes
// only what that step did not hold, so no step finds its windows destroyed under it.
class RunningStep {
public:
    RunningStep();
    ~RunningStep();
    RunningStep(const RunningStep&) = delete;
    RunningStep& operator=(const RunningStep&) = delete;

    // True when no step runs, or the innermost one waits in a nested event loop.
    static bool othersMayAct();
    // True while some step runs.
    static bool any();
};

// The top-level widgets that are up now.
QList<QPointer<QWidget>> windowsUp();
// The innermost window that may be closed to unwind a wait: up, not among `held` and not
// held by a running step. The message box or modal dialog first, then an enabled window,
// then any other. Null when there is none.
QWidget* windowToUnwind(const QList<QPointer<QWidget>>& held);
// Closes the window or rejects the dialog.
void unwind(QWidget* window);

// Runs `step` once, from whatever event loop is running when `ready` first holds: the way a
// test acts inside a modal wait or a message box that its next call enters. If `ready` does
// not come within stepTimeoutMs, the test fails and the windows that came up since the call
// are closed, innermost first, so that no wait is left hanging.
void when(std::function<bool()> ready, std::function<void()> step);

// A run-time error report waits for a click that no test gives: this presses its OK button
// (which ends the process) after printing what it said, so that a test which sets one off
// fails at once and shows why, rather than hanging.
void endOnRuntimeErrorReports();

#define INSPECTION_TEST_MAIN(TestObject)                                                           \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        keepTestsOffTheRealSystem();                                                               \
        QApplication app(argc, argv);                                                              \
        endOnRuntimeErrorReports();                                                                \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
