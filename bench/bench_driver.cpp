// The benchmark's measurements that are taken inside the program's own code.
//
//   bench_driver decode FILE COUNT    decodes FILE for the checklist's picture box COUNT times
//   bench_driver windows RUNS CYCLES  opens each dialog-mode window of the main window RUNS
//                                     times, timed, then opens and closes them all CYCLES times
//   bench_driver longline KEYS        types KEYS keys at the end of a megabyte of text in a
//                                     single-line edit box, each timed to the end of its repaint
//
// Each figure goes to stdout as one line, "name value...", for bench/bench.py to gather.

#include "base/picture.h"
#include "base/text.h"
#include "frame/controls.h"
#include "frame/looks.h"
#include "road_driver.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A memory figure of /proc/self/status in KiB: VmRSS for now, VmHWM for the most so far. The
// most is not taken from getrusage(), which counts the parent's memory too when the parent
// started this program with vfork(), as Python does.
long statusKiB(const char* field)
{
    long kib = -1;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    const std::size_t length = std::strlen(field);
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::atol(line + length + 1);
            break;
        }
    }
    if (status)
        std::fclose(status);
    return kib;
}

QSize pictureBoxSize()
{
    const auto& controls = checklistWindow.controls;
    const auto box = std::find_if(controls.begin(), controls.end(), [](const ControlDefinition& c) {
        return c.kind == Kind::PicBox;
    });
    return {box->rect.width, box->rect.height};
}

int decode(const char* path, int count)
{
    std::printf("idle_kib %ld\n", statusKiB("VmRSS"));
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_driver: cannot read %s\n", path);
        return 1;
    }
    const QByteArray jpeg = file.readAll();
    std::printf("loaded_kib %ld\n", statusKiB("VmRSS"));
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage image = decodeJpeg(jpeg, pictureBoxSize());
        const qint64 ns = clock.nsecsElapsed();
        if (image.isNull()) {
            std::fprintf(stderr, "bench_driver: %s does not decode\n", path);
            return 1;
        }
        std::printf("decode_ms %.3f %dx%d\n", ns / 1e6, image.width(), image.height());
    }
    std::printf("peak_kib %ld\n", statusKiB("VmHWM"));
    return 0;
}

// Follows the opening of one dialog-mode window: when its window is exposed, when its first
// paint has been flushed to the X server, and then it presses Esc in the window, as a user
// would once the window is active.
class Opening : public QObject {
public:
    explicit Opening(WindowId id) : m_id(id)
    {
        qApp->installEventFilter(this);
        m_clock.start();
    }

    qint64 exposedNs = -1;
    qint64 paintedNs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        FrameWindow* window = road::window(m_id);
        if (!window)
            return false;
        if (event->type() == QEvent::Expose && exposedNs < 0 && watched == window->windowHandle()) {
            exposedNs = m_clock.nsecsElapsed();
        } else if (event->type() == QEvent::Paint && watched == window && !m_painting) {
            // The window paints first, then its controls, then the backing store is flushed;
            // a zero timer runs once all of that is over.
            m_painting = true;
            QTimer::singleShot(0, this, [this] {
                paintedNs = m_clock.nsecsElapsed();
                closeWhenActive();
            });
        }
        return false;
    }

private:
    void closeWhenActive()
    {
        // Keys reach a new window only once the window manager has activated it.
        FrameWindow* window = road::window(m_id);
        if (!window)
            return;
        if (window->isActiveWindow())
            road::pressKey(window, Qt::Key_Escape);
        else if (m_clock.elapsed() > 10'000)
            window->close(); // never activated: the figure is reported as missing
        else
            QTimer::singleShot(5, this, [this] { closeWhenActive(); });
    }

    WindowId m_id;
    QElapsedTimer m_clock;
    bool m_painting = false;
};

struct Opener {
    WindowId window;
    const char* button;
    const char* name;
};

constexpr Opener openers[] = {
    {ChecklistWindow, "按钮5", "checklist"},
    {DeductionWindow, "按钮6", "deductions"},
    {SortWindow, "按钮4", "sort"},
};

// Clicks the button and returns once the window it opened has been closed again and the
// main window has the keyboard back.
bool openAndClose(const Opener& opener, bool report)
{
    FrameWindow* main = road::window(MainWindow);
    Opening opening(opener.window);
    road::click(road::control(MainWindow, QString::fromUtf8(opener.button)));
    if (report) {
        const bool activated = opening.paintedNs >= 0 && opening.exposedNs >= 0;
        std::printf("open %s %.3f %.3f\n", opener.name, activated ? opening.exposedNs / 1e6 : -1.0,
                    activated ? opening.paintedNs / 1e6 : -1.0);
    }
    return QTest::qWaitFor([main] { return main->isEnabled() && main->isActiveWindow(); });
}

int windows(int argc, char** argv, int runs, int cycles)
{
    QApplication app(argc, argv);
    applyProgramLooks();
    std::unique_ptr<Frame> frame;
    if (!road::startProgram(frame)) {
        std::fprintf(stderr, "bench_driver: the main window did not come up\n");
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        for (const Opener& opener : openers) {
            if (!openAndClose(opener, true))
                return 1;
        }
    }
    // Memory is read after a warm-up, once caches have filled, and every 50 cycles after it.
    constexpr int warmUp = 20;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        for (const Opener& opener : openers) {
            if (!openAndClose(opener, false))
                return 1;
        }
        if (cycle == std::min(warmUp, cycles) || cycle % 50 == 0 || cycle == cycles) {
            QTest::qWait(200); // lets deferred deletions happen
            std::printf("rss_after_cycle %d %ld\n", cycle, statusKiB("VmRSS"));
        }
    }
    road::endProgram(frame);
    return 0;
}

// Returns once the widget's next paint is over and flushed.
class NextPaint : public QObject {
public:
    explicit NextPaint(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~NextPaint() override { m_widget->removeEventFilter(this); }
    void wait() { m_loop.exec(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        return false;
    }

private:
    QWidget* m_widget;
    QEventLoop m_loop;
};

int longLine(int argc, char** argv, int keys)
{
    QApplication app(argc, argv);
    applyProgramLooks();
    QWidget window;
    window.setFixedSize(320, 40);
    EditLine edit(false, &window);
    edit.setGeometry(8, 2, 304, 24);
    // The advertisement repeated to a megabyte of the program's text, as a paste brings it.
    const QString unit = QString::fromUtf8("广告区域：广告位0元，可以有下载网址。广告长度无限");
    const std::size_t unitBytes = Text::fromQString(unit).size();
    const QString text = unit.repeated(qsizetype((1 << 20) / unitBytes + 1));
    QElapsedTimer clock;
    clock.start();
    edit.setText(text); // the caret goes to the end
    std::printf("set_text_ms %.3f\n", clock.nsecsElapsed() / 1e6);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "bench_driver: the window was never active\n");
        return 1;
    }
    QTest::qWait(200);
    for (int key = 0; key < keys; ++key) {
        NextPaint painted(&edit);
        clock.start();
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        const qint64 handled = clock.nsecsElapsed();
        painted.wait();
        std::printf("key_handled_ms %.3f\nkey_painted_ms %.3f\n", handled / 1e6,
                    clock.nsecsElapsed() / 1e6);
    }
    return edit.text().size() == text.size() + keys ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0)
        return decode(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "windows") == 0)
        return windows(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "longline") == 0)
        return longLine(argc, argv, std::atoi(argv[2]));
    std::fprintf(stderr,
                 "usage: bench_driver decode FILE COUNT | windows RUNS CYCLES | longline KEYS\n");
    return 2;
}
