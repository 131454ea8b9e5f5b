/*
 * Defines the number-sorting window: nineteen input boxes, a sort button and a read-only result
 * box. Pressing 按钮1 reads 编辑框1 through 编辑框19 as whole numbers, sorts them in ascending order and
 * writes them into 编辑框20, joined by "＜". inputBox gives the name of the k-th input box.
 */
#include "base/numbers.h"
#include "frame/properties.h"
#include "windows/program_windows.h"

#include <algorithm>
#include <array>
#include <string>

namespace {
// k must be 1..19: index 0 holds an empty name, and any k above 19 is past the end of the array.
const char* inputBox(int k)
{
    // The names are built once, on the first call, and the static array keeps every returned
    // c_str() pointer valid for the rest of the run.
    static const auto names = [] {
        std::array<std::string, 20> names;
        // Filling from index 1 makes names[k] end with the number k.
        for (int i = 1; i <= 19; ++i) {
            std::string& name = names[std::size_t(i)];
            name = "编辑框";
            name += std::to_string(i);
        }
        return names;
    }();
    return names[std::size_t(k)].c_str();
}

void sortNumbers(Frame&)
{
    // Value-initialised to 0; every slot is then overwritten.
    std::array<int, 19> sortValues{};
    // Clearing first keeps the appends below from piling onto an earlier result.
    writeProperty(SortWindow, "编辑框20", prop::text, "");
    for (int k = 1; k <= 19; ++k)
        sortValues[std::size_t(k - 1)] =
            toWholeNumber(readProperty(SortWindow, inputBox(k), prop::text).text);
    // Ascending, with equal values kept side by side, so 5, 2, 9 and 2 come out as "2＜2＜5＜9", with
    // the "＜" even between equal numbers.
    std::sort(sortValues.begin(), sortValues.end());
    for (int k = 1; k <= 19; ++k) {
        const Text value = toText(sortValues[std::size_t(k - 1)]);
        // Only the first value goes in bare; each later one is appended with a leading "＜".
        appendText(SortWindow, "编辑框20", k == 1 ? value : joinTexts("＜", value));
    }
}
} // namespace

// clang-format off
const WindowDefinition sortWindow{
    .caption = "数字排序 ",
    .outerWidth = 242,
    .outerHeight = 246,
    .controls = {
        // kind           name        container left top width height  start
        {Kind::EditBox, "编辑框20", nullptr, {8, 96, 216, 112}, {.readOnly = true, .multiLine = true, .spoken = "排序结果"}},
        {Kind::Button,  "按钮1",    nullptr, {40, 66, 192, 24}, {.text = "排序"}, {{event::clicked, sortNumbers}}},
        {Kind::EditBox, "编辑框19", nullptr, {0, 72, 32, 16}, {.spoken = "第19个数"}},
        {Kind::EditBox, "编辑框18", nullptr, {200, 48, 32, 16}, {.spoken = "第18个数"}},
        {Kind::EditBox, "编辑框17", nullptr, {160, 48, 32, 16}, {.spoken = "第17个数"}},
        {Kind::EditBox, "编辑框16", nullptr, {120, 48, 32, 16}, {.spoken = "第16个数"}},
        {Kind::EditBox, "编辑框15", nullptr, {80, 48, 32, 16}, {.spoken = "第15个数"}},
        {Kind::EditBox, "编辑框14", nullptr, {40, 48, 32, 16}, {.spoken = "第14个数"}},
        {Kind::EditBox, "编辑框13", nullptr, {0, 48, 32, 16}, {.spoken = "第13个数"}},
        {Kind::EditBox, "编辑框12", nullptr, {200, 24, 32, 16}, {.spoken = "第12个数"}},
        {Kind::EditBox, "编辑框11", nullptr, {160, 24, 32, 16}, {.spoken = "第11个数"}},
        {Kind::EditBox, "编辑框10", nullptr, {120, 24, 32, 16}, {.spoken = "第10个数"}},
        {Kind::EditBox, "编辑框9",  nullptr, {80, 24, 32, 16}, {.spoken = "第9个数"}},
        {Kind::EditBox, "编辑框8",  nullptr, {40, 24, 32, 16}, {.spoken = "第8个数"}},
        {Kind::EditBox, "编辑框7",  nullptr, {0, 24, 32, 16}, {.spoken = "第7个数"}},
        {Kind::EditBox, "编辑框6",  nullptr, {200, 0, 32, 16}, {.spoken = "第6个数"}},
        {Kind::EditBox, "编辑框5",  nullptr, {160, 0, 32, 16}, {.spoken = "第5个数"}},
        {Kind::EditBox, "编辑框4",  nullptr, {120, 0, 32, 16}, {.spoken = "第4个数"}},
        {Kind::EditBox, "编辑框3",  nullptr, {80, 0, 32, 16}, {.spoken = "第3个数"}},
        {Kind::EditBox, "编辑框2",  nullptr, {40, 0, 32, 16}, {.spoken = "第2个数"}},
        {Kind::EditBox, "编辑框1",  nullptr, {0, 0, 32, 16}, {.spoken = "第1个数"}},
    }};
// clang-format on
