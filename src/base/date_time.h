#pragma once

#include "base/text.h"

// Local date and time to the second.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// 2009年3月5日8时7分30秒; trailing zero parts of the time are left out.
Text toText(const DateTime& value);
DateTime currentDateTime();
