// The second yardstick: the bare window with the program's looks (its CJK GUI font and its
// icon) and one line of Chinese. A window without text never loads a font at all, so the
// difference between the two is what showing Chinese text costs any program.

#include "frame/looks.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    applyProgramLooks();
    QWidget window;
    window.setWindowTitle(QStringLiteral("体育卫生检查系统"));
    window.setFixedSize(476 - 2 * 3, 229 - 23 - 2 * 3);
    QLabel label(QStringLiteral("正在加载时间..............."), &window);
    label.move(248, 176);
    window.show();
    return QApplication::exec();
}
