/*
 * Starts the program: the environment Qt reads and its DPI scaling are settled before the
 * QApplication is made and put back afterwards, then the main window is loaded and the frame's
 * event loop runs until the program ends.
 */
#include "base/text.h"
#include "frame/looks.h"
#include "frame/runtime_error.h"
#include "frame/startup.h"
#include "platform/platform.h"
#include "platform/qt_version.h"
#include "windows/program_windows.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    platform::prepareProcess();
    qtversion::prepareScaling();
    QApplication app(argc, argv);
    platform::restoreEnvironment();
    // Matches the desktop entry, so that docks show the program's own icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hygiene_inspection.Scorer"));
    // Relative paths then resolve against the program's own folder rather than the folder it was
    // started from.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    loadToolkitTexts(qtversion::translationsPath());
    applyProgramLooks();

    Frame frame(programWindows);
    if (!frame.loadWindow(MainWindow, false))
        reportRuntimeError("载入启动窗口失败");
    // The event loop's result becomes the process's exit code.
    return frame.runEventLoop();
}
