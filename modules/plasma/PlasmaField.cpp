#include "modules/plasma/PlasmaField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// sin over one turn in a table read with linear interpolation: off by at most 3e-7, far below
// what a colour channel of 8 bits can show.
class SineTable {
public:
    SineTable()
    {
        for (int i = 0; i <= kSize; ++i)
            values_[i] = std::sin(2.0 * kPi * i / kSize);
    }
    double operator()(double radians) const
    {
        const double turns = radians * (kSize / (2.0 * kPi));
        // Rounded down by hand: std::floor is a call where the target lacks a rounding instruction.
        int64_t whole = static_cast<int64_t>(turns);
        whole -= turns < static_cast<double>(whole);
        const auto i = static_cast<std::size_t>(whole & (kSize - 1));
        return values_[i] + (values_[i + 1] - values_[i]) * (turns - static_cast<double>(whole));
    }

private:
    static constexpr int kSize = 4096;
    std::array<double, kSize + 1> values_;
};

const SineTable& Sine()
{
    static const SineTable table;
    return table;
}

// One channel of the ramp from `from` to `to`, rounded half away from zero like lround.
uint8_t Channel(float from, float to, double m)
{
    const double value = std::clamp(from + (to - from) * m, 0.0, 1.0);
    return static_cast<uint8_t>(value * 255.0 + 0.5);
}

} // namespace

void fill_plasma(double phase, const RgbaC& a, const RgbaC& b, int size, uint8_t* rgba)
{
    if (size <= 0)
        return;
    const SineTable& sine = Sine();
    // The centre of the ring wave wanders; the plane wave turns slowly.
    const double cx = 4.0 + 3.0 * std::sin(phase * 0.5);
    const double cy = 4.0 + 3.0 * std::cos(phase * 0.33);
    const double turn_x = std::sin(phase * 0.5);
    const double turn_y = std::cos(phase * 0.33);

    // Every wave but the ring splits into a part of the column and a part of the row; the plane
    // wave by sin(u + v) = sin u cos v + cos u sin v. Those parts are exact, once per line.
    const auto n = static_cast<std::size_t>(size);
    std::vector<double> at(n), along_x(n), plane_sin_x(n), plane_cos_x(n), along_y(n), plane_sin_y(n), plane_cos_y(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double t = 8.0 * (static_cast<double>(k) + 0.5) / size;
        at[k] = t;
        along_x[k] = std::sin(t + phase);
        plane_sin_x[k] = std::sin(t * turn_x + phase);
        plane_cos_x[k] = std::cos(t * turn_x + phase);
        along_y[k] = std::sin(t * 1.3 - phase * 1.1);
        plane_sin_y[k] = std::sin(t * turn_y);
        plane_cos_y[k] = std::cos(t * turn_y);
    }
    for (std::size_t j = 0; j < n; ++j) {
        const double dy = at[j] - cy;
        for (std::size_t i = 0; i < n; ++i) {
            const double dx = at[i] - cx;
            const double sum = along_x[i] + plane_sin_x[i] * plane_cos_y[j] + plane_cos_x[i] * plane_sin_y[j] +
                               sine(std::sqrt(dx * dx + dy * dy + 1.0) * 1.5 - phase) + along_y[j];
            const double m = 0.5 + 0.5 * sine(kPi * sum * 0.5);
            uint8_t* texel = rgba + (j * n + i) * 4;
            texel[0] = Channel(a.r, b.r, m);
            texel[1] = Channel(a.g, b.g, m);
            texel[2] = Channel(a.b, b.b, m);
            texel[3] = Channel(a.a, b.a, m);
        }
    }
}
