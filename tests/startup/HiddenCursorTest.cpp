/*
 * Checks that a HiddenCursor hides the cursor for its scope and leaves it shown afterwards, even
 * when it started hidden.
 */
#include "startup/HiddenCursor.h"

#include "platform/Cursor.h"

#include <gtest/gtest.h>

TEST(HiddenCursorTest, HiddenForTheShowAndShownAfterWhateverItWasBefore)
{
    for (bool before : {true, false}) {
        platform::ShowCursor(before);
        {
            HiddenCursor hidden;
            EXPECT_FALSE(platform::CursorShown()) << before;
        }
        EXPECT_TRUE(platform::CursorShown()) << before;
    }
}
