#include "linux_support.h"
#include "support.h"

#include "frame/message.h"
#include "frame/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// The buttons and menu entries that Qt writes itself, as a message box and an edit box show
// them.
struct ToolkitTexts {
    QStringList buttons;
    QStringList menu;
};

ToolkitTexts shownToolkitTexts()
{
    ToolkitTexts texts;
    when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
         [&texts] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             for (QAbstractButton* button : box->buttons())
                 texts.buttons.append(button->text());
             QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
         });
    showMessage("收到");
    QLineEdit edit;
    edit.setText(QStringLiteral("123"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts.menu.append(action->text());
    }
    return texts;
}

// A menu entry's words, without its "(&U)" or "&Undo" mnemonic and the shortcut after a tab.
QString wordsOf(QString entry)
{
    entry = entry.section(QLatin1Char('\t'), 0, 0);
    entry.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return entry.remove(QLatin1Char('&'));
}

// The real program, started with only the settings a bare session has and `settings` over
// them; ready once its main window is on the screen.
class StartedProgram {
public:
    explicit StartedProgram(const QStringList& settings)
    {
        QProcessEnvironment environment;
        for (const char* kept :
             {"PATH", "HOME", "DISPLAY", "XAUTHORITY", "DBUS_SYSTEM_BUS_ADDRESS"}) {
            if (qEnvironmentVariableIsSet(kept))
                environment.insert(kept, qEnvironmentVariable(kept));
        }
        for (const QString& setting : settings)
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        m_process.setProcessEnvironment(environment);
        m_process.start(PROGRAM, {});
    }
    ~StartedProgram()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    QString pid() const { return QString::number(m_process.processId()); }

    // The X window of the main window, once it is mapped; empty if it never is.
    QString window() const
    {
        QString window;
        const bool mapped = QTest::qWaitFor(
            [&] {
                window = x11Tool("xdotool", {"search", "--onlyvisible", "--pid", pid()})
                             .section('\n', 0, 0);
                return !window.isEmpty();
            },
            30000);
        return mapped ? window : QString();
    }

private:
    QProcess m_process;
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void windowNamesReadTheSameInAnyLocale_data();
    void windowNamesReadTheSameInAnyLocale();
    void windowsReachTheScreenWithoutSharedMemory();
    void startedProgramsGetTheUsersEnvironment_data();
    void startedProgramsGetTheUsersEnvironment();
    // These two run in this order: once installed, a catalogue stays for the process.
    void missingCatalogueLeavesQtsEnglishTexts();
    void toolkitTextsAreChinese();
};

void StartupTest::windowNamesReadTheSameInAnyLocale_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::newRow("none set") << QStringList{};
    QTest::newRow("LANG=C") << QStringList{"LANG=C"};
    QTest::newRow("LC_ALL=POSIX over a Chinese LANG")
        << QStringList{"LC_ALL=POSIX", "LANG=zh_CN.UTF-8"};
    QTest::newRow("LC_CTYPE=C") << QStringList{"LC_CTYPE=C", "LANG=C.UTF-8"};
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"};
}

void StartupTest::windowNamesReadTheSameInAnyLocale()
{
    QFETCH(QStringList, locale);
    StartedProgram program(locale);
    const QString window = program.window();
    QVERIFY(!window.isEmpty());
    const QString names = x11Tool("xprop", {"-id", window, "WM_NAME", "_NET_WM_NAME"});

    // Window managers, pagers and tools that match windows by name read either property.
    const QRegularExpression name(QStringLiteral(
        "^(_NET_)?WM_NAME\\((UTF8_STRING|COMPOUND_TEXT)\\) = \"体育卫生检查系统\"$"));
    const QStringList lines = names.split('\n');
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines)
        QVERIFY2(name.match(line).hasMatch(), qPrintable(line));
}

void StartupTest::windowsReachTheScreenWithoutSharedMemory()
{
    // A shared-memory segment would send a completion event back for every repaint, the
    // clock's each second included: two more wake-ups a second for an idle program.
    StartedProgram program({});
    QVERIFY(!program.window().isEmpty());
    QTest::qWait(1500); // the first paint and a clock tick
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.pid()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString writableShared = QStringLiteral(" rw-s ");
    for (const QByteArray& line : maps.readAll().split('\n'))
        QVERIFY2(!QString::fromUtf8(line).contains(writableShared), line.constData());
}

void StartupTest::startedProgramsGetTheUsersEnvironment_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("none set") << QStringList{};
    QTest::newRow("LC_ALL=POSIX over a Chinese LANG")
        << QStringList{"LC_ALL=POSIX", "LANG=zh_CN.UTF-8"};
    QTest::newRow("LC_CTYPE=C") << QStringList{"LC_CTYPE=C", "LANG=C.UTF-8"};
    QTest::newRow("a platform chosen") << QStringList{"QT_QPA_PLATFORM=xcb", "LANG=C.UTF-8"};
}

// 联系作者 hands its address to the desktop's opener, which starts a browser: neither may
// inherit what the program set for its own start.
void StartupTest::startedProgramsGetTheUsersEnvironment()
{
    QFETCH(QStringList, settings);
    QTemporaryDir opener;
    const QString seen = opener.filePath(QStringLiteral("environment"));
    QFile script(opener.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\nenv > \"$OPENER_SAW.part\" && mv \"$OPENER_SAW.part\" \"$OPENER_SAW\"\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));

    StartedProgram program(
        settings + QStringList{"OPENER_SAW=" + seen,
                               "PATH=" + opener.path() + ':' + qEnvironmentVariable("PATH")});
    const QString window = program.window();
    QVERIFY(!window.isEmpty());
    // Once active, the window stays where it is: until then the window manager may still move
    // it, and the program centre it again. 联系作者 is the 80 × 24 button at 360, 32 of its
    // client area.
    QTRY_COMPARE_WITH_TIMEOUT(x11Tool("xdotool", {"getactivewindow"}), window, 30000);
    x11Tool("xdotool", {"mousemove", "--window", window, "400", "44", "click", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), 30000);

    QFile environment(seen);
    QVERIFY(environment.open(QIODevice::ReadOnly));
    QMap<QString, QString> inherited;
    for (const QByteArray& line : environment.readAll().split('\n')) {
        const QString setting = QString::fromUtf8(line);
        inherited.insert(setting.section('=', 0, 0), setting.section('=', 1));
    }
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM"}) {
        const QString unset = name + QStringLiteral(" unset");
        const QStringList given = settings.filter(QRegularExpression('^' + QString(name) + '='));
        QCOMPARE(inherited.contains(name) ? name + ('=' + inherited.value(name)) : unset,
                 given.isEmpty() ? unset : given.first());
    }
}

void StartupTest::missingCatalogueLeavesQtsEnglishTexts()
{
    QTemporaryDir empty;
    QVERIFY(!loadToolkitTexts(empty.path()));
    const ToolkitTexts texts = shownToolkitTexts();
    QCOMPARE(texts.buttons, QStringList{"OK"});
    QVERIFY(texts.menu.contains("&Copy\tCtrl+C") || texts.menu.contains("&Copy"));
}

void StartupTest::toolkitTextsAreChinese()
{
    QVERIFY(loadToolkitTexts(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    const ToolkitTexts texts = shownToolkitTexts();
    QCOMPARE(texts.buttons, QStringList{"确定"});
    QVERIFY(texts.menu.size() >= 6);
    // No word of the menu is left in English.
    for (const QString& entry : texts.menu)
        QVERIFY2(!wordsOf(entry).contains(QRegularExpression("[A-Za-z]")), qPrintable(entry));
}

INSPECTION_TEST_MAIN(StartupTest)
#include "test_startup.moc"
