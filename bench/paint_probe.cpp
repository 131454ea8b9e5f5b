// Linked into each program the benchmark starts, the program itself included: once the first
// paint of a window has been drawn and flushed to the window system, prints
//   painted MONOTONIC_NS CPU_NS
// the CLOCK_MONOTONIC time and the CPU time of all the process's threads so far. Under
// callgrind it also dumps the counts there, so that instructions to the first paint can be
// read apart from what follows.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

long long nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The window's widgets paint one after the other, then the whole is flushed; a zero
        // timer comes once all of that is over.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, &FirstPaint::report);
        }
        return false;
    }

private:
    void report()
    {
        const long long cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        const long long wall = nanoseconds(CLOCK_MONOTONIC);
        CALLGRIND_DUMP_STATS_AT("first paint");
        std::printf("painted %lld %lld\n", wall, cpu);
        std::fflush(stdout);
        qApp->removeEventFilter(this);
        deleteLater();
    }

    bool m_seen = false;
};

void installProbe()
{
    qApp->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
