/*
 * Builds the date line shown to users as GBK text, each number followed by its unit mark, and
 * takes the local clock as a DateTime.
 */
#include "base/date_time.h"

#include <QDateTime>

#include <cstdio>

Text toText(const DateTime& value)
{
    // GBK for 年 月 日 时 分 秒.
    static constexpr char year[] = "\xC4\xEA";
    static constexpr char month[] = "\xD4\xC2";
    static constexpr char day[] = "\xC8\xD5";
    static constexpr char hour[] = "\xCA\xB1";
    static constexpr char minute[] = "\xB7\xD6";
    static constexpr char second[] = "\xC3\xEB";

    char result[128];
    int length = std::snprintf(result, sizeof result, "%d%s%d%s%d%s", value.year, year, value.month,
                               month, value.day, day);
    char* const rest = result + length;
    const std::size_t room = sizeof result - static_cast<std::size_t>(length);
    // Only trailing zero parts are dropped: 8:00:30 keeps all three, 8:07:00 gives hour and
    // minute, and 0:00:00 gives the date alone.
    if (value.second != 0)
        length += std::snprintf(rest, room, "%d%s%d%s%d%s", value.hour, hour, value.minute, minute,
                                value.second, second);
    else if (value.minute != 0)
        length += std::snprintf(rest, room, "%d%s%d%s", value.hour, hour, value.minute, minute);
    else if (value.hour != 0)
        length += std::snprintf(rest, room, "%d%s", value.hour, hour);
    return Text::fromBytes(result, static_cast<std::size_t>(length));
}

DateTime currentDateTime()
{
    // One snapshot feeds all six fields, so the date and time cannot come from different instants.
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(),  now.date().day(),
            now.time().hour(), now.time().minute(), now.time().second()};
}
