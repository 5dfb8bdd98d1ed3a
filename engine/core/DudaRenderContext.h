#pragma once
// The record through which the scene plug-in hands the Duzoduda side to the engine while it
// loads, saves or draws a scene: the mode, the time in seconds and ticks, the device, the time
// base, and while drawing the frame's matrices. One record is in force at a time, named by a
// process-wide pointer that is null between the plug-in's calls; engine code does nothing
// Duzoduda-specific while it is null. The record is also the host of the objects' Duzoduda hooks.

#include "kit/core/ClassKeyC.h"

#include <cstdint>
#include <vector>

class DeviceSetC;
class FileHandleC;
class GraphicsDeviceC;
class ImportInterfaceC;
class TimeBaseC;

namespace Vesk {

class ParamRegistry;
struct Matrix4;

class DudaRenderContext {
public:
    enum Mode : std::int32_t { MODE_NONE = 0, MODE_LOAD_FILE = 1, MODE_LOAD_IMPORTER = 2, MODE_DRAW = 3, MODE_SAVE = 4 };
    // Matrix kinds within a group, and the four groups.
    enum MatrixKind : std::int32_t { WORLD, VIEW, PROJECTION, WORLD_VIEW, WORLD_VIEW_PROJECTION };
    enum MatrixForm : std::int32_t { PLAIN, TRANSPOSED, INVERSE, INVERSE_TRANSPOSED };

    // The set-ups write every field before the matrices.
    void SetForSaving();
    void SetForImporterLoading();
    void SetForFileLoading(ImportInterfaceC* fileLookup, TimeBaseC* timeBase);
    void SetForDrawing(GraphicsDeviceC* device, TimeBaseC* timeBase, DeviceSetC* deviceSet);
    void Clear();

    // Stores the ticks, and with a time base the seconds they make.
    void SetTicks(std::int32_t ticks);
    // Truncated toward zero; 0 without a time base.
    std::int32_t SecondsToTicks(float seconds) const;

    // Entry 5 form + kind of the matrix block: plain matrices row-major, transposed ones as OpenGL
    // holds them. A writable world entry has every form current first, as a write may follow.
    float* GetMatrix(MatrixKind kind, MatrixForm form)
    {
        if (kind == WORLD) SettleWorld();
        return matrices[5 * form + kind];
    }
    const float* GetMatrix(MatrixKind kind, MatrixForm form) const
    {
        if (kind == WORLD && form >= INVERSE) SettleWorld();
        return matrices[5 * form + kind];
    }
    // The drawn mesh's world matrix in its plain and transposed forms; the inverse forms follow
    // when first read, since most draws have no reader of them.
    void SetWorldMatrix(const Matrix4& world);

    std::int32_t mode = MODE_NONE;
    float seconds = 0.0f;
    std::int32_t ticks = 0;
    ImportInterfaceC* fileLookup = nullptr;  // loading a scene file
    GraphicsDeviceC* device = nullptr;       // drawing
    TimeBaseC* timeBase = nullptr;           // loading a scene file, drawing
    DeviceSetC* deviceSet = nullptr;         // drawing
    ParamRegistry* registry = nullptr;       // while objects expose their parameters
    std::vector<FileHandleC*>* fileList = nullptr;  // appended to by the objects' ExposeFileParams
    mutable float matrices[20][16] = {};  // the world's inverse forms are filled by readers
    float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};

private:
    void SettleWorld() const
    {
        if (m_worldInverseDue) DeriveWorldInverse();
    }
    void DeriveWorldInverse() const;

    mutable bool m_worldInverseDue = false;
};

DudaRenderContext* GetRenderContext();
void SetRenderContext(DudaRenderContext* context);

// Puts a record in force for one call into the engine and clears the pointer when it ends.
class RenderContextScope {
public:
    explicit RenderContextScope(DudaRenderContext& context) { SetRenderContext(&context); }
    ~RenderContextScope() { SetRenderContext(nullptr); }
    RenderContextScope(const RenderContextScope&) = delete;
    RenderContextScope& operator=(const RenderContextScope&) = delete;
};

// 4x4 float product in OpenGL's column-major element order: out = a b. Out may be a or b.
void MatrixMultiply4(const float* a, const float* b, float* out);
// out[4i + j] = in[4j + i]. Out may be in.
void TransposeMatrix4(const float* in, float* out);

// The document file an engine object's name stands for: the name cut at its second '.' (a
// "file.ext.suffix" object asks for "file.ext"), looked up through the host's file lookup. Null,
// with a note on the debugger output, when there is none; null for an unnamed object.
FileHandleC* FindFileHandle(const char* name, const DudaRenderContext* host, ClassKindC kind, ClassKeyC classId);

}  // namespace Vesk
