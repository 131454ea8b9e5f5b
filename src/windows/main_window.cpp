/*
 * Defines the main window, where 按钮1 runs a whole scoring pass for one class: it loads the
 * checklist window, which loads the deduction window in turn, then shows the score, writes it into
 * 编辑框4 and sets it back to 0. 按钮5, 按钮6 and 按钮4 open the checklist, deduction and sort windows on
 * their own, without showing or resetting the score. 时钟1 writes the current date and time into 标签4
 * every 1000 ms. A left press on the window registers its centred balloon tip, and 按钮3 loads a
 * chat address built from 编辑框2 into the small HTML viewer.
 */
#include "base/date_time.h"
#include "base/numbers.h"
#include "frame/message.h"
#include "frame/properties.h"
#include "services/tooltip.h"
#include "windows/program_windows.h"

namespace {
// Shown in the multi-line box 编辑框5; each CRLF pair ends one line.
constexpr const char* helpText =
    "使用说明：\r\n"
    "点击计算按钮\r\n"
    "载入一个窗口\r\n"
    "对你正在评定的班级打分\r\n"
    "选择时要一次性选择完，点一个就点一次按钮会导致计算失误，出现BUG\r\n"
    "在扣分时，有两个是自己酌情扣分和加分的。\r\n"
    "要先在单选框上选择是\r\n"
    "然后选择显示按钮\r\n"
    "可以一个一个来\r\n"
    "也可以两个一起来\r\n"
    "然后进行扣分（扣分要酌情）\r\n"
    "酌情：加分、扣分在5左右\r\n"
    "然后关闭，弹出信息框，记录\r\n"
    "下面两个按钮为快捷进入按钮！但是请点击计算，不要快捷进入，否则无法计算！\r\n"
    "最后一个扣分加分的窗口必须要提交，无论有没有做任何事情！\r\n"
    "分数排序：由左上角开始横着到第二行左边到第三行左边到第四行排列 然后排列出来大小";

// The contact's messenger account and the site name its chat is opened for.
constexpr const char* contactAccount = "10001";
constexpr const char* siteName = "hygiene-inspection";

// Bound to 按钮1. Amounts added through 按钮5 or 按钮6 stay in classScore, because only this handler
// resets it, and so they count toward the next pass.
void computeClassScore(Frame& frame)
{
    frame.loadWindow(ChecklistWindow, true); // returns when the whole scoring road is done
    // The score box only shows the score: the messages say what was written into it.
    const Text score = toText(classScore);
    // Written before the messages so the box shows the score while they are open.
    writeProperty(MainWindow, "编辑框4", prop::text, score);
    showMessage(joinTexts("本班得分：", score, "         请记录"));
    showMessage(joinTexts("本班得分：", score, "         请迅速记录到纸张上！"));
    // Resetting prepares the next class; the box is then rewritten so it shows 0 instead of the
    // old score.
    classScore = 0;
    writeProperty(MainWindow, "编辑框4", prop::text, toText(classScore));
}

void openChecklistWindow(Frame& frame)
{
    frame.loadWindow(ChecklistWindow, true);
}

void openDeductionWindow(Frame& frame)
{
    frame.loadWindow(DeductionWindow, true);
}

void openSortWindow(Frame& frame)
{
    frame.loadWindow(SortWindow, true);
}

// Bound to 时钟1, whose period of 1000 updates 标签4 once a second; until the first tick the label
// keeps its loading text.
void tickClock(Frame&)
{
    writeProperty(MainWindow, "标签4", prop::caption, toText(currentDateTime()));
}

void addWindowTip(Frame&)
{
    // Runs on every left press, but addTooltip ignores a window it already has, so only the first
    // press registers it. Being the program's only call, it also fixes the tip as a balloon.
    addTooltip(windowHandle(MainWindow), "卫生检查统计系统", true, true);
}

void openContactChat(Frame&)
{
    // The account is whatever 编辑框2 holds at the press, so editing the box changes the chat that is
    // opened.
    const Text account = readProperty(MainWindow, "编辑框2", prop::text).text;
    // The inner join builds the fixed site and menu fields, and the outer one puts the account
    // between them and the head of the address.
    const Text address =
        joinTexts("tencent://message/?uin=", account, joinTexts("&Site=", siteName, "&Menu=yes"));
    writeProperty(MainWindow, "超文本浏览框1", prop::url, address);
}
} // namespace

// Shortens the pointer fields of the table below.
constexpr auto custom = Pointer::Custom;

// clang-format off
const WindowDefinition mainWindow{
    .caption = "体育卫生检查系统",
    .outerWidth = 476,
    .outerHeight = 229,
    .minimiseButton = true,
    .pointer = custom,
    .bindings = {{event::created, doNothing}, {event::leftPress, addWindowTip}},
    .controls = {
        // kind               name            container  left top width height  start, bindings
        {Kind::Button,     "按钮4",         nullptr, {8, 168, 232, 24},   {.text = "进入分数排序"}, {{event::clicked, openSortWindow}}},
        {Kind::Timer,      "时钟1",         nullptr, {264, 136, 48, 24},  {.visible = false, .period = 1000}, {{event::periodic, tickClock}}},
        {Kind::Label,      "标签4",         nullptr, {248, 176, 176, 16}, {.text = "正在加载时间..............."}},
        {Kind::TransLabel, "透明标签1",     nullptr, {312, 128, 144, 40}, {.text = "说明↑", .songPixels = 48}},
        {Kind::Button,     "按钮6",         nullptr, {152, 144, 72, 24},  {.text = "分数扣除"}, {{event::clicked, openDeductionWindow}}},
        {Kind::Button,     "按钮5",         nullptr, {8, 144, 144, 24},   {.text = "进入填写各个项目", .pointer = custom}, {{event::clicked, openChecklistWindow}}},
        {Kind::EditBox,    "编辑框5",       nullptr, {0, 64, 456, 64},    {.text = helpText, .multiLine = true, .pointer = custom, .spoken = "说明"}},
        {Kind::EditBox,    "编辑框2",       nullptr, {920, 496, 64, 16},  {.text = contactAccount, .spoken = "作者的联系账号"}, {{event::textChanged, doNothing}}},
        {Kind::HtmlViewer, "超文本浏览框1", nullptr, {728, 440, 16, 16},  {.spoken = "联系作者网页"}},
        {Kind::Button,     "按钮3",         nullptr, {360, 32, 80, 24},   {.text = "联系作者", .pointer = custom}, {{event::clicked, openContactChat}}},
        {Kind::EditBox,    "编辑框4",       nullptr, {64, 34, 96, 20},    {.readOnly = true, .framed = true, .pointer = custom, .about = "标签3"}},
        {Kind::Label,      "标签3",         nullptr, {11, 32, 32, 24},    {.text = "得分：", .pointer = custom}},
        {Kind::Button,     "按钮1",         nullptr, {315, 2, 88, 24},    {.text = "计算", .pointer = custom}, {{event::clicked, computeClassScore}}},
        {Kind::EditBox,    "编辑框1",       nullptr, {8, 2, 304, 24},     {.text = "广告区域：广告位0元，可以有下载网址。广告长度无限", .pointer = custom, .spoken = "广告"}},
    }};
// clang-format on
