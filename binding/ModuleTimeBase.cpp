/*
 * Keeps one function-local time base, built on first use and overwritten in place by adoption.
 */
#include "binding/ModuleTimeBase.h"

namespace Vesk {

TimeBaseC& ModuleTimeBase()
{
    static TimeBaseC timeBase(120.0, 4, 2);
    return timeBase;
}

void AdoptTimeBase(const TimeBaseC* timeBase)
{
    if (timeBase) ModuleTimeBase() = *timeBase;
}

}  // namespace Vesk
