/*
 * Keeps track of running test steps and unwinds stuck modal waits. Each RunningStep pushes the
 * event-loop depth and the windows up when its step began, and pops them when the step ends, so
 * runningSteps is a stack with the innermost step last. when polls from a timer and acts only
 * where othersMayAct allows. After a timeout it closes, one per tick, the windows that
 * windowToUnwind finds free of every running step's hold.
 */
#include "support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {
struct Running {
    int loopLevel;
    QList<QPointer<QWidget>> held;
};
std::vector<Running> runningSteps;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

bool heldBy(const QList<QPointer<QWidget>>& held, QWidget* window)
{
    return std::any_of(held.begin(), held.end(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
}
} // namespace

RunningStep::RunningStep()
{
    runningSteps.push_back({loopLevel(), windowsUp()});
}

RunningStep::~RunningStep()
{
    runningSteps.pop_back();
}

// For example, a step starts at loop level 1 and its click opens a dialog with exec, reaching
// level 2; other steps may act there, but back at level 1 they wait until the step has returned.
bool RunningStep::othersMayAct()
{
    // A nested loop entered since the step began: the step waits in it, holding still.
    return runningSteps.empty() || loopLevel() > runningSteps.back().loopLevel;
}

bool RunningStep::any()
{
    return !runningSteps.empty();
}

QList<QPointer<QWidget>> windowsUp()
{
    QList<QPointer<QWidget>> up;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Tooltips are left out, so a stray tooltip is never taken for a window to close.
        if (window->isVisible() && window->windowType() != Qt::ToolTip)
            up << window;
    }
    return up;
}

QWidget* windowToUnwind(const QList<QPointer<QWidget>>& held)
{
    QList<QWidget*> free;
    for (const QPointer<QWidget>& window : windowsUp()) {
        const bool stepHolds =
            std::any_of(runningSteps.begin(), runningSteps.end(),
                        [&window](const Running& step) { return heldBy(step.held, window); });
        if (!stepHolds && !heldBy(held, window))
            free << window;
    }
    for (QWidget* first : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
        if (free.contains(first))
            return first;
    }
    for (QWidget* window : free) {
        if (window->isEnabled())
            return window;
    }
    // Null when nothing is free.
    return free.value(0);
}

void unwind(QWidget* window)
{
    // A dialog is rejected so that its exec returns; other windows get a close event.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

void when(std::function<bool()> ready, std::function<void()> step)
{
    auto* timer = new QTimer(qApp);
    QElapsedTimer waited;
    waited.start();
    const QList<QPointer<QWidget>> held = windowsUp();
    // Shared so that the copying, non-mutable lambda can still change it from one tick to the
    // next.
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        // Until the innermost running step has entered a nested loop, this timer neither acts nor
        // unwinds.
        if (!RunningStep::othersMayAct())
            return;
        if (*timedOut) {
            // One window a turn, innermost first: each close lets the wait that it ends
            // return before the next window goes.
            if (QWidget* window = windowToUnwind(held))
                unwind(window);
            else if (!RunningStep::any())
                timer->deleteLater();
            return;
        }
        if (ready()) {
            timer->stop();
            timer->deleteLater();
            // The step may outlive this timer, deleted once its nested loops are left.
            const std::function<void()> act = step;
            RunningStep running;
            act();
        } else if (waited.hasExpired(stepTimeoutMs)) {
            // This only fails the test and marks the timeout; unwinding starts on the next tick.
            QTest::qFail("the awaited state never came", __FILE__, __LINE__);
            *timedOut = true;
        }
    });
    timer->start(10);
}

void endOnRuntimeErrorReports()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Only an active modal message box with the report's title counts; its text goes to the
        // log before OK is pressed.
        if (box && box->windowTitle() == QStringLiteral("错误")) {
            qCritical("run-time error report: %s", qPrintable(box->text()));
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start(200);
}

void addKindsOutOfRange()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("force");

    QTest::newRow("0") << 0 << false;
    QTest::newRow("6") << 6 << false;
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("6, forced") << 6 << true;
    QTest::newRow("INT_MIN") << INT_MIN << false;
}
