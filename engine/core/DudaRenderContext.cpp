/*
 * Fills the record in force during a scene load, save or draw, and adds the matrix and file-name
 * helpers used with it. Each set-up call clears the mode, times and pointers, then writes those
 * its mode needs; SetTicks and SecondsToTicks convert through the time base stored there.
 * SetWorldMatrix stores two forms of the world matrix at once, and DeriveWorldInverse makes the
 * other two on a later read.
 */
#include "engine/core/DudaRenderContext.h"

#include "foundation/Matrix4.h"
#include "kit/core/ImportInterfaceC.h"
#include "kit/core/TimeBaseC.h"
#include "platform/DebugOutput.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace Vesk {

namespace {

DudaRenderContext* g_context = nullptr;

}  // namespace

DudaRenderContext* GetRenderContext() { return g_context; }
void SetRenderContext(DudaRenderContext* context) { g_context = context; }

// The matrices, the eye and a pending world inverse are left as they were.
void DudaRenderContext::Clear()
{
    mode = MODE_NONE;
    seconds = 0.0f;
    ticks = 0;
    fileLookup = nullptr;
    device = nullptr;
    timeBase = nullptr;
    deviceSet = nullptr;
    registry = nullptr;
    fileList = nullptr;
}

namespace {

void Store(float* entry, const Matrix4& m) { std::memcpy(entry, m.Data(), sizeof m.m); }

}  // namespace

void DudaRenderContext::SetWorldMatrix(const Matrix4& world)
{
    Store(matrices[5 * PLAIN + WORLD], world);
    Store(matrices[5 * TRANSPOSED + WORLD], world.Transpose());
    m_worldInverseDue = true;
}

void DudaRenderContext::DeriveWorldInverse() const
{
    // Reads the stored plain entry, and clears the flag last so that later reads reuse the result
    // until SetWorldMatrix raises it again.
    Matrix4 world, inverse;
    std::memcpy(world.m, matrices[5 * PLAIN + WORLD], sizeof world.m);
    MatrixInverse4(world, inverse);
    Store(matrices[5 * INVERSE + WORLD], inverse);
    Store(matrices[5 * INVERSE_TRANSPOSED + WORLD], inverse.Transpose());
    m_worldInverseDue = false;
}

void DudaRenderContext::SetForSaving()
{
    Clear();
    mode = MODE_SAVE;
}

void DudaRenderContext::SetForImporterLoading()
{
    Clear();
    mode = MODE_LOAD_IMPORTER;
}

void DudaRenderContext::SetForFileLoading(ImportInterfaceC* lookup, TimeBaseC* base)
{
    Clear();
    mode = MODE_LOAD_FILE;
    fileLookup = lookup;
    timeBase = base;
}

void DudaRenderContext::SetForDrawing(GraphicsDeviceC* graphicsDevice, TimeBaseC* base, DeviceSetC* devices)
{
    Clear();
    mode = MODE_DRAW;
    device = graphicsDevice;
    timeBase = base;
    deviceSet = devices;
}

void DudaRenderContext::SetTicks(std::int32_t value)
{
    ticks = value;
    // Without a time base, seconds keeps its earlier value.
    if (timeBase) seconds = static_cast<float>(timeBase->from_ticks(value, 1024.0) / 1024.0);
}

// Times past the int32 range (or not a number) come from damaged documents; they clamp rather
// than overflow the conversion.
std::int32_t DudaRenderContext::SecondsToTicks(float value) const
{
    if (!timeBase) return 0;
    const double t = std::trunc(timeBase->to_ticks(static_cast<double>(value) * 1024.0, 1024.0));
    // A NaN passes both clamp tests below, and casting it to an integer is undefined.
    if (std::isnan(t)) return 0;
    // A double holds both int32 limits exactly, so a result of 3e9 becomes 2147483647.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t < lo ? lo : (t > hi ? hi : t));
}

void MatrixMultiply4(const float* a, const float* b, float* out)
{
    // The local product lets out overlap a or b.
    float product[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            // For c = 1, r = 0 this sums a[0]b[4] + a[4]b[5] + a[8]b[6] + a[12]b[7] into element
            // 4.
            for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
            product[4 * c + r] = sum;
        }
    std::memcpy(out, product, sizeof product);
}

void TransposeMatrix4(const float* in, float* out)
{
    float t[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t[4 * i + j] = in[4 * j + i];
    std::memcpy(out, t, sizeof t);
}

FileHandleC* FindFileHandle(const char* name, const DudaRenderContext* host, ClassKindC kind, ClassKeyC classId)
{
    if (!name) return nullptr;
    std::string cut = name;
    // "wood.png.2" has dots at 4 and 8 and is cut to "wood.png"; a name with fewer than two dots
    // stays whole.
    const std::size_t first = cut.find('.');
    if (first != std::string::npos) {
        const std::size_t second = cut.find('.', first + 1);
        if (second != std::string::npos) cut.resize(second);
    }
    // A null host or lookup takes the same path as a failed search, note included.
    FileHandleC* handle = host && host->fileLookup ? host->fileLookup->find_file(cut.c_str(), kind, classId) : nullptr;
    if (!handle) {
        char text[1024];
        std::snprintf(text, sizeof text, "No file handle for '%s'!\n", cut.c_str());
        platform::DebugOutput(text);
    }
    return handle;
}

}  // namespace Vesk
