// A date picker's display format: how it reads, what it shows, and how its fields move.
#include "platform/dialog/DateFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace platform;

namespace {

// Joins the text of the parsed fields in order. Literal text passes through FieldText as well,
// since quoted parts and separators appear in the expected strings.
std::string Shown(const std::string& format, const DateFields& date)
{
    std::string text;
    for (const DateField& field : ParseDateFormat(format))
        text += FieldText(field, date);
    return text;
}

} // namespace

TEST(DateFormatTest, AFormatShowsTheDateFieldByField)
{
    // The order is year, month, day, hour, minute, second. Single-digit values show whether a
    // format pads: the day gives 7 for d and 07 for dd, and hour 14 gives 2 for h but 14 for H.
    const DateFields date = {2026, 3, 7, 14, 5, 9}; // a Saturday afternoon
    const struct {
        const char* format;
        const char* shown;
    } cases[] = {
        {"yyyy'-'MM'-'dd HH':'mm':'ss", "2026-03-07 14:05:09"},
        {"d/M/yy", "7/3/26"},
        {"ddd, MMM d, yyy", "Sat, Mar 7, 2026"},
        {"dddd MMMM", "Saturday March"},
        {"h:mm t", "2:05 P"},
        {"hh:mm tt", "02:05 PM"},
        {"H h m s y", "14 2 5 9 6"},
        {"'It''s' d", "It's 7"},
        {"''d''", "'7'"},
        {"ddddd", "Saturday7"}, // the longest field, then the next
        {"'open", "open"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.format, date), c.shown) << c.format;
}

TEST(DateFormatTest, TheStyleGivesTheFormatWithoutOne)
{
    // Half past midnight checks that hour 0 is shown as 12 AM on the twelve-hour clock.
    const DateFields date = {2026, 12, 19, 0, 30, 0};
    // Style 0 gives the numeric date, 0x4 the date with names written out and 0x9 the time alone.
    EXPECT_EQ(Shown(DefaultDateFormat(0), date), "12/19/2026");
    EXPECT_EQ(Shown(DefaultDateFormat(0x4), date), "Saturday, December 19, 2026");
    EXPECT_EQ(Shown(DefaultDateFormat(0x9), date), "12:30:00 AM");
}

// The arrows wrap each field within its range, the day staying within its month.
TEST(DateFormatTest, FieldsStepAndAreTypedWithinTheirRange)
{
    // A step changes its own field without carrying: minute 59 plus 61 is 120, which wraps to 0
    // with the hour untouched. Changing month or year pulls the day back to the last valid one, so
    // January 31 becomes February 29 in 2024. Hour12 keeps its half of the day, so 11 AM steps to
    // hour 0, not to noon. The year stops at 9999 when five steps from 9998 would pass it.
    const struct {
        DateFieldKind kind;
        int steps;
        DateFields before, after;
    } steps[] = {
        {DateFieldKind::Day, 1, {2024, 2, 29, 0, 0, 0}, {2024, 2, 1, 0, 0, 0}},
        {DateFieldKind::Month, 1, {2024, 1, 31, 0, 0, 0}, {2024, 2, 29, 0, 0, 0}},
        {DateFieldKind::MonthName, -1, {2024, 1, 15, 0, 0, 0}, {2024, 12, 15, 0, 0, 0}},
        {DateFieldKind::Year, 1, {2024, 2, 29, 0, 0, 0}, {2025, 2, 28, 0, 0, 0}},
        {DateFieldKind::Year, 5, {9998, 1, 1, 0, 0, 0}, {9999, 1, 1, 0, 0, 0}},
        {DateFieldKind::Hour24, -1, {2024, 1, 1, 0, 0, 0}, {2024, 1, 1, 23, 0, 0}},
        {DateFieldKind::Hour12, 1, {2024, 1, 1, 11, 0, 0}, {2024, 1, 1, 0, 0, 0}},
        {DateFieldKind::AmPm, 1, {2024, 1, 1, 11, 0, 0}, {2024, 1, 1, 23, 0, 0}},
        {DateFieldKind::Minute, 61, {2024, 1, 1, 0, 59, 0}, {2024, 1, 1, 0, 0, 0}},
        {DateFieldKind::Second, -1, {2024, 1, 1, 0, 0, 0}, {2024, 1, 1, 0, 0, 59}},
    };
    for (const auto& s : steps) {
        DateFields date;
        // DateFields is an array, so it can't be assigned; StepField changes this copy in place
        // and leaves the table alone.
        std::copy(s.before, s.before + 6, date);
        StepField(s.kind, s.steps, date);
        EXPECT_TRUE(std::equal(date, date + 6, s.after)) << static_cast<int>(s.kind) << " " << s.steps;
    }
    // One date runs through the calls below, so each accepted value is the starting point for the
    // next.
    DateFields date = {2023, 2, 10, 15, 0, 0};
    EXPECT_FALSE(SetField(DateFieldKind::Day, 29, date)); // 2023 is no leap year
    EXPECT_TRUE(SetField(DateFieldKind::Day, 28, date));
    EXPECT_FALSE(SetField(DateFieldKind::Month, 13, date));
    // The half of the day comes from the hour already set: 15 is in the afternoon, so 12 becomes
    // hour 12 and not 0.
    EXPECT_TRUE(SetField(DateFieldKind::Hour12, 12, date)); // 12 PM is noon
    EXPECT_EQ(date[3], 12);
    EXPECT_FALSE(SetField(DateFieldKind::Year, 1600, date));
    // Days count from Sunday as 0: the first is a Saturday, the second a Thursday.
    EXPECT_EQ(Weekday(2000, 1, 1), 6);
    EXPECT_EQ(Weekday(1970, 1, 1), 4);
}
