/*
 * Turns a display format into a list of fields, renders each field from a six-number date, and
 * changes the date one field at a time. Parsing keeps the letter count of each field, and
 * rendering uses it to choose padding or a short name. Stepping wraps a field within its range,
 * except the year, which stops at its ends, while typed values out of range are refused. Both
 * finish by pulling the day back into its month, so a change of month or year can't leave a day
 * that doesn't exist.
 */
#include "platform/dialog/DateFormat.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr int kFirstYear = 1601, kLastYear = 9999;

enum { kYear, kMonth, kDay, kHour, kMinute, kSecond };

struct Letter
{
    char letter;
    DateFieldKind kind;
    int most; // the longest run that makes one field
};

// The case of a letter matters: M is the month and m the minute. A run longer than its limit
// splits, so "ddddd" becomes a weekday name followed by a one-letter day.
constexpr Letter kLetters[] = {
    {'d', DateFieldKind::Day, 4},    {'M', DateFieldKind::Month, 4},   {'y', DateFieldKind::Year, 4},
    {'h', DateFieldKind::Hour12, 2}, {'H', DateFieldKind::Hour24, 2},  {'m', DateFieldKind::Minute, 2},
    {'s', DateFieldKind::Second, 2}, {'t', DateFieldKind::AmPm, 2},
};

// Joins neighbouring literals, so the comma and space in "dddd, MMMM" end up as one field.
void AddLiteral(std::vector<DateField>& fields, const std::string& text)
{
    if (text.empty())
        return;
    if (!fields.empty() && fields.back().kind == DateFieldKind::Literal)
        fields.back().text += text;
    else
        fields.push_back({DateFieldKind::Literal, 0, text});
}

// Pads with zeros but never cuts: 7 in two digits is "07", and 12 in one digit is still "12".
std::string Number(int value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    return text;
}

// Which of the six values a field changes, and its range.
int Slot(DateFieldKind kind)
{
    switch (kind) {
    case DateFieldKind::Year: return kYear;
    case DateFieldKind::Month:
    case DateFieldKind::MonthName: return kMonth;
    case DateFieldKind::Day:
    case DateFieldKind::DayName: return kDay;
    case DateFieldKind::Hour12:
    case DateFieldKind::Hour24:
    case DateFieldKind::AmPm: return kHour;
    case DateFieldKind::Minute: return kMinute;
    case DateFieldKind::Second: return kSecond;
    case DateFieldKind::Literal: break;
    }
    return -1;
}

void KeepDayInMonth(DateFields& date)
{
    date[kDay] = std::clamp(date[kDay], 1, DaysInMonth(date[kYear], date[kMonth]));
}

// Brings a value into low..high by whole spans. The remainder of a negative number is negative in
// C++, hence the added span: for 0 in 1..12, -1 % 12 is -1, plus 12 is 11, giving 12.
int Wrap(int value, int low, int high)
{
    const int span = high - low + 1;
    return low + ((value - low) % span + span) % span;
}

} // namespace

std::vector<DateField> ParseDateFormat(const std::string& format)
{
    std::vector<DateField> fields;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'') {
            std::string text;
            // Inside quotes a doubled quote stands for one quote and a single one closes the text;
            // without a closing quote the text runs to the end of the format.
            for (++i; i < format.size(); ++i) {
                if (format[i] == '\'') {
                    if (i + 1 < format.size() && format[i + 1] == '\'') {
                        text += '\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += format[i];
            }
            // A lone '' outside quoted text is a quote.
            AddLiteral(fields, text.empty() && i >= 2 && format[i - 2] == '\'' ? "'" : text);
            continue;
        }
        const Letter* letter = std::find_if(std::begin(kLetters), std::end(kLetters), [&](const Letter& l) { return l.letter == c; });
        if (letter == std::end(kLetters)) {
            AddLiteral(fields, std::string(1, c));
            ++i;
            continue;
        }
        int run = 0;
        // Stops at the letter's limit and leaves the rest of the run for the next pass of the
        // outer loop.
        while (i < format.size() && format[i] == c && run < letter->most)
            ++run, ++i;
        DateFieldKind kind = letter->kind;
        if (run >= 3 && kind == DateFieldKind::Day)
            kind = DateFieldKind::DayName;
        else if (run >= 3 && kind == DateFieldKind::Month)
            kind = DateFieldKind::MonthName;
        fields.push_back({kind, run, {}});
    }
    return fields;
}

std::string DefaultDateFormat(uint32_t style)
{
    constexpr uint32_t kTimeFormat = 0x9, kLongDate = 0x4;
    // Both bits are needed: 0x1 alone, the picker's up-down style, still gets a date format.
    if ((style & kTimeFormat) == kTimeFormat)
        return "h:mm:ss tt";
    if (style & kLongDate)
        return "dddd, MMMM d, yyyy";
    return "M/d/yyyy";
}

std::string FieldText(const DateField& f, const DateFields& date)
{
    const int two = f.letters >= 2 ? 2 : 1;
    switch (f.kind) {
    case DateFieldKind::Literal: return f.text;
    case DateFieldKind::Year:
        // For 2024, one letter gives "4", two give "24", and three or four give "2024".
        return f.letters == 1 ? Number(date[kYear] % 10, 1) : f.letters == 2 ? Number(date[kYear] % 100, 2) : Number(date[kYear], 4);
    case DateFieldKind::Month: return Number(date[kMonth], two);
    case DateFieldKind::MonthName: {
        // Wrapping keeps the index inside the table even for a month outside 1 to 12.
        const std::string name = kMonths[Wrap(date[kMonth], 1, 12) - 1];
        return f.letters == 3 ? name.substr(0, 3) : name;
    }
    case DateFieldKind::Day: return Number(date[kDay], two);
    case DateFieldKind::DayName: {
        const std::string name = kDays[Weekday(date[kYear], date[kMonth], date[kDay])];
        return f.letters == 3 ? name.substr(0, 3) : name;
    }
    // Maps 0 and 12 to 12 and 13 to 1: (13 + 11) % 12 + 1 = 1.
    case DateFieldKind::Hour12: return Number((date[kHour] + 11) % 12 + 1, two);
    case DateFieldKind::Hour24: return Number(date[kHour], two);
    case DateFieldKind::Minute: return Number(date[kMinute], two);
    case DateFieldKind::Second: return Number(date[kSecond], two);
    case DateFieldKind::AmPm: {
        const std::string half = date[kHour] < 12 ? "AM" : "PM";
        return f.letters == 1 ? half.substr(0, 1) : half;
    }
    }
    return "";
}

void StepField(DateFieldKind kind, int steps, DateFields& date)
{
    switch (kind) {
    case DateFieldKind::Year: date[kYear] = std::clamp(date[kYear] + steps, kFirstYear, kLastYear); break;
    case DateFieldKind::Month:
    case DateFieldKind::MonthName: date[kMonth] = Wrap(date[kMonth] + steps, 1, 12); break;
    case DateFieldKind::Day:
    case DateFieldKind::DayName:
        date[kDay] = Wrap(date[kDay] + steps, 1, DaysInMonth(date[kYear], date[kMonth]));
        break;
    // The hour 23 stepped up gives 12 + Wrap(12, 0, 11) = 12, so 11 PM goes to 12 PM and not to
    // midnight.
    case DateFieldKind::Hour12:
        // Within its half of the day.
        date[kHour] = (date[kHour] / 12) * 12 + Wrap(date[kHour] % 12 + steps, 0, 11);
        break;
    case DateFieldKind::Hour24: date[kHour] = Wrap(date[kHour] + steps, 0, 23); break;
    // An odd number of steps in either direction swaps the halves, and an even number cancels out.
    case DateFieldKind::AmPm: date[kHour] = steps % 2 ? (date[kHour] + 12) % 24 : date[kHour]; break;
    case DateFieldKind::Minute: date[kMinute] = Wrap(date[kMinute] + steps, 0, 59); break;
    case DateFieldKind::Second: date[kSecond] = Wrap(date[kSecond] + steps, 0, 59); break;
    case DateFieldKind::Literal: return;
    }
    // Matters after a month or year step: 31 January stepped to February becomes the 28th, or the
    // 29th in a leap year.
    KeepDayInMonth(date);
}

// Checks the value against the field's range before writing, so a refused value leaves the date as
// it was. AM/PM has no numeric form and is refused too.
bool SetField(DateFieldKind kind, int value, DateFields& date)
{
    int low = 0, high = 0;
    switch (kind) {
    case DateFieldKind::Year: low = kFirstYear, high = kLastYear; break;
    case DateFieldKind::Month:
    case DateFieldKind::MonthName: low = 1, high = 12; break;
    case DateFieldKind::Day:
    case DateFieldKind::DayName: low = 1, high = DaysInMonth(date[kYear], date[kMonth]); break;
    case DateFieldKind::Hour12: low = 1, high = 12; break;
    case DateFieldKind::Hour24: low = 0, high = 23; break;
    case DateFieldKind::Minute:
    case DateFieldKind::Second: low = 0, high = 59; break;
    case DateFieldKind::AmPm:
    case DateFieldKind::Literal: return false;
    }
    if (value < low || value > high)
        return false;
    // A 12-hour value keeps the current half of the day: at 15:00, typing 4 gives 12 + 4 = 16, and
    // typing 12 gives 12 + 0, noon.
    date[Slot(kind)] = kind == DateFieldKind::Hour12 ? (date[kHour] >= 12 ? 12 : 0) + value % 12 : value;
    KeepDayInMonth(date);
    return true;
}

int DaysInMonth(int year, int month)
{
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Wraps the month alone without carrying into the year, so month 13 is January of the same
    // year.
    month = Wrap(month, 1, 12);
    return month == 2 && leap ? 29 : days[month - 1];
}

int Weekday(int year, int month, int day)
{
    // Sakamoto's method on the proleptic Gregorian calendar.
    constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    month = Wrap(month, 1, 12);
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year. For 1 January 2024: 2023 + 505 - 20 + 5 + 0 + 1 = 2514, and 2514 % 7 = 1, a
    // Monday.
    if (month < 3)
        --year;
    const int w = (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
    // Keeps the result in 0..6 when a negative year makes the remainder negative, as callers use
    // it as a table index.
    return (w + 7) % 7;
}

} // namespace platform
