#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A date picker's display format, read as the picker reads it: "d"/"dd" day, "ddd"/"dddd"
// weekday, "M"/"MM" month, "MMM"/"MMMM" its name, "y" last digit of the year, "yy" the last two,
// "yyy"/"yyyy" all of it, "h"/"hh" 12-hour, "H"/"HH" 24-hour, "m"/"mm" minute, "s"/"ss" second,
// "t"/"tt" A or AM; a doubled letter pads to two digits. Text in single quotes stands as it is
// ('' is a quote); any other character too.
enum class DateFieldKind { Literal, Year, Month, MonthName, Day, DayName, Hour12, Hour24, Minute, Second, AmPm };

struct DateField
{
    DateFieldKind kind = DateFieldKind::Literal;
    int letters = 0;  // how many times its letter stood
    std::string text; // a literal's text
};

// A date as the picker holds it: year, month, day, hour, minute, second.
using DateFields = int[6];

std::vector<DateField> ParseDateFormat(const std::string& format);
// The format a picker shows without one of its own: the time with style 0x9, the long date with
// 0x4, else the short date.
std::string DefaultDateFormat(uint32_t style);
std::string FieldText(const DateField& field, const DateFields& date);
// Moves a field up or down by steps, each field wrapping round within its range as the picker's
// arrows do (the year stays within 1601 to 9999); the day is kept within its month.
void StepField(DateFieldKind kind, int steps, DateFields& date);
// Sets a numeric field to a typed value when it is one the field can hold; false otherwise.
bool SetField(DateFieldKind kind, int value, DateFields& date);
int DaysInMonth(int year, int month);
// 0 for Sunday.
int Weekday(int year, int month, int day);

} // namespace platform
