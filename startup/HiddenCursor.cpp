/*
 * Pairs one hide with one show through the object's lifetime.
 */
#include "startup/HiddenCursor.h"

#include "platform/Cursor.h"

HiddenCursor::HiddenCursor()
{
    platform::ShowCursor(false);
}

HiddenCursor::~HiddenCursor()
{
    platform::ShowCursor(true);
}
