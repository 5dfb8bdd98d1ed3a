#pragma once

#include "kit/core/KitValueTypes.h"

#include <cstdint>

// The plasma's colour field at `phase`: size x size RGBA texels, rows bottom-up. A sum of four
// sine waves over an 8 x 8 square (one along x, one along y, a plane wave that turns and a ring
// around a wandering centre) mapped between the two colours.
void fill_plasma(double phase, const RgbaC& a, const RgbaC& b, int size, uint8_t* rgba);
