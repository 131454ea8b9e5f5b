#include "frame/startup.h"

#include <QCoreApplication>
#include <QTranslator>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <vector>

namespace {
// What prepareProcess() set, each with the value it had before, if any.
struct Setting {
    const char* name;
    std::optional<QByteArray> before;
};
std::vector<Setting> settings;

void setForThisProcess(const char* name, const char* value)
{
    settings.push_back({name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt});
    qputenv(name, value);
}

bool characterTypeIsUtf8()
{
    const char* locale = std::setlocale(LC_CTYPE, "");
    const bool utf8 = locale && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}
} // namespace

void prepareProcess()
{
    // Qt takes text from and to the system as UTF-8, but Xlib encodes a window's WM_NAME by
    // the locale's character type: with no locale set, as on a minimal system, a service or
    // an ssh session, the title came out as Latin-1 mojibake. C.UTF-8 is always there.
    if (!characterTypeIsUtf8()) {
        const char* all = std::getenv("LC_ALL");
        setForThisProcess(all && *all ? "LC_ALL" : "LC_CTYPE", "C.UTF-8");
    }
    // Wayland gives a client no say over where its windows go nor which one is active, and
    // every window here opens centred and hands the keyboard back when a wait ends: with an
    // X server at hand (XWayland on a Wayland desktop) the program uses it, unless the user
    // has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        setForThisProcess("QT_QPA_PLATFORM", "xcb");
    // The windows are small and, once the caret has stopped, only the clock repaints, once a
    // second. Through a shared-memory segment every repaint comes back as a completion event
    // that wakes Qt's X event thread and then the main thread: three wake-ups a tick instead
    // of one. Through the socket even a whole window is only a few hundred kilobytes, and
    // no segment the size of each window stays mapped.
    setForThisProcess("QT_XCB_NO_MITSHM", "1");
}

void restoreEnvironment()
{
    // The environment is not safe to change while other threads read it; the only other
    // thread by now is Qt's X event reader, which reads none.
    for (auto setting = settings.rbegin(); setting != settings.rend(); ++setting) {
        if (setting->before)
            qputenv(setting->name, *setting->before);
        else
            qunsetenv(setting->name);
    }
    settings.clear();
}

bool loadToolkitTexts(const QString& directory)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"), directory) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
