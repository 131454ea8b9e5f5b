// The second yardstick, for information: a plain Qt Widgets window with the main window's
// caption and client size, and nothing in it. It draws no text, so it never loads a font.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("体育卫生检查系统"));
    // The main window is 476 × 229 outside: a 3-pixel border on each side and a 23-pixel
    // title bar around the client area.
    window.setFixedSize(476 - 2 * 3, 229 - 23 - 2 * 3);
    window.show();
    return QApplication::exec();
}
