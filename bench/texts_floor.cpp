// The yardstick for the program's start-up, memory and idle CPU: the main window's first
// screen made of plain Qt widgets, with nothing of the program's own code. The same texts
// at the same places, the same two faces (the GUI font at 12 pixels, the Song face at 48
// for 说明↑), the 48-pixel icon, the keyboard in the advertisement line so that its caret
// blinks, and a clock label that ticks every second.

#include <QApplication>
#include <QDateTime>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

const char* const helpText = "使用说明：\n"
                             "点击计算按钮\n"
                             "载入一个窗口\n"
                             "对你正在评定的班级打分\n"
                             "选择时要一次性选择完，点一个就点一次按钮会导致计算失误，出现BUG\n"
                             "在扣分时，有两个是自己酌情扣分和加分的。\n"
                             "要先在单选框上选择是\n"
                             "然后选择显示按钮\n"
                             "可以一个一个来\n"
                             "也可以两个一起来\n"
                             "然后进行扣分（扣分要酌情）\n"
                             "酌情：加分、扣分在5左右\n"
                             "然后关闭，弹出信息框，记录\n"
                             "下面两个按钮为快捷进入按钮！但是请点击计算，不要快捷进入，否则无法"
                             "计算！\n"
                             "最后一个扣分加分的窗口必须要提交，无论有没有做任何事情！\n"
                             "分数排序：由左上角开始横着到第二行左边到第三行左边到第四行排列 "
                             "然后排列出来大小";

template <class T> T* place(T* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLineEdit* lineEdit(const char* text, QWidget* parent)
{
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setCursorPosition(0);
    return edit;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool simSun =
        QFontInfo(QFont(QStringLiteral("SimSun"))).family() == QStringLiteral("SimSun");
    QFont gui(QStringLiteral("Noto Sans CJK SC"));
    gui.setPixelSize(12);
    QApplication::setFont(gui);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));

    QWidget window;
    window.setWindowTitle(QStringLiteral("体育卫生检查系统"));
    window.setFixedSize(476 - 2 * 3, 229 - 23 - 2 * 3);
    place(new QPushButton(QStringLiteral("进入分数排序"), &window), 8, 168, 232, 24);
    auto* clock = place(new QLabel(QStringLiteral("正在加载时间..............."), &window), 248,
                        176, 176, 16);
    auto* song = place(new QLabel(QStringLiteral("说明↑"), &window), 312, 128, 144, 40);
    QFont songFace(simSun ? QStringLiteral("SimSun") : QStringLiteral("AR PL UMing CN"));
    songFace.setPixelSize(48);
    song->setFont(songFace);
    place(new QPushButton(QStringLiteral("分数扣除"), &window), 152, 144, 72, 24);
    place(new QPushButton(QStringLiteral("进入填写各个项目"), &window), 8, 144, 144, 24);
    auto* help = place(new QPlainTextEdit(QString::fromUtf8(helpText), &window), 0, 64, 456, 64);
    help->setWordWrapMode(QTextOption::WrapAnywhere);
    help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(lineEdit("10001", &window), 920, 496, 64, 16);
    place(new QPushButton(QStringLiteral("联系作者"), &window), 360, 32, 80, 24);
    place(lineEdit("", &window), 64, 34, 96, 20)->setReadOnly(true);
    place(new QLabel(QStringLiteral("得分："), &window), 11, 32, 32, 24);
    place(new QPushButton(QStringLiteral("计算"), &window), 315, 2, 88, 24);
    auto* advertisement = place(
        lineEdit("广告区域：广告位0元，可以有下载网址。广告长度无限", &window), 8, 2, 304, 24);
    advertisement->setFocus();

    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, clock, [clock] {
        clock->setText(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy年M月d日H时m分s秒")));
    });
    ticks.start(1000);
    window.show();
    return QApplication::exec();
}
