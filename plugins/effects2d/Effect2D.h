#pragma once

#include "kit/core/EffectPluginC.h"

#include <cstdint>
#include <vector>

class FileParamC;
class GraphicsDeviceC;
class ImportableC;
class ListParamGroup;
class ParamListGroupC;
class ViewportC;

// What RotoSphere, RotoBox and D-Irido share: groups made by the constructor and owned by plain
// pointers, handed out by index (never by id: Render, Border and Blur reuse the Transform group's
// id 0), saved in one chunk each after the base part, the default parameters of the Transform
// group and the picture file as the default file.
class Effect2D : public EffectPluginC
{
public:
    // Chunks of the effect, all version 1: the base part, then group g in 0x2000 + 0x1000 g.
    static constexpr uint32_t CHUNK_BASE = 0x1000;
    static constexpr uint32_t CHUNK_GROUPS = 0x2000;
    static constexpr uint32_t VERSION = 1;
    // The groups every one of them has at these indexes.
    enum : int32_t { TRANSFORM, ATTRIBUTES, RENDER };
    // Parameter ids of the Transform group, and of the Attributes group's first two.
    enum : int32_t { POSITION, PIVOT, ROTATION, SCALE, UL_SHIFT, UR_SHIFT, BR_SHIFT, BL_SHIFT };
    enum : int32_t { FILL_COLOR, SOURCE };

    // Releases the groups in index order, unless this is a clone.
    ~Effect2D() override;

    void copy(EditableC* other) override;
    void restore(EditableC* other) override;
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;

    int32_t get_group_count() override { return int32_t(m_groups.size()); }
    ParamGroupC* get_group(int32_t i) override;
    // Sets the picture file at the time, under the effect's undo object when it has one.
    void set_default_file(int32_t time, FileHandleC* file) override;
    // 1 "Position", 2 "Rotation", 3 "Scale", 4 "Pivot"; null for any other kind.
    ParamC* get_default_param(int32_t kind) override;
    void initialize(int32_t, DeviceSetC*, TimeBaseC*) override {}

protected:
    // Groups come from add_group, in index order.
    Effect2D() = default;
    // An undo clone: as many null groups as the original has, until restore.
    explicit Effect2D(Effect2D* original);

    void add_group(ParamGroupC* group) { m_groups.push_back(group); }
    ParamListGroupC* transform_group() const;
    ListParamGroup* attributes_group() const;

    // The "Transform" group: Position, Pivot, Rotation (this default) and Scale, then with
    // corner_shifts the four corner shifts.
    ParamListGroupC* MakeTransformGroup(float rotation, bool corner_shifts);
    // The "Attributes" group with "Fill Color" and the picture file of that name; with maps_name
    // also the map-list file (animatable as maps_animatable) and "Selection".
    ListParamGroup* MakeAttributesGroup(const char* whole_label, const char* source_name, const char* maps_name,
                                        bool maps_animatable);

    // The OpenGL device of the set and its viewport; false when either is missing.
    static bool FindDevice(DeviceSetC* devices, GraphicsDeviceC*& device, ViewportC*& viewport);

private:
    std::vector<ParamGroupC*> m_groups;
};

// The file a file parameter names at the time, its importable and the file's own time.
struct FileAtTime
{
    FileHandleC* handle = nullptr;
    ImportableC* importable = nullptr;
    int32_t file_time = 0;
};
FileAtTime ReadFile(const FileParamC* param, int32_t time);

// Even-odd crossing test of p against the quad q[0..3], edge by edge (q0, q3), (q1, q0), (q2, q1),
// (q3, q2): an edge counts when p.y lies in its half-open y range and p.x is left of it there.
bool HitQuad(const Vec2C q[4], const Vec2C& p);
