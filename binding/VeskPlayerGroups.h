#pragma once
// The Vesk player effect's own two parameter groups: "Transform" (Position, Scale) and
// "Attributes" (Size, Camera, Scene). Each owns its parameters, which undo clones only share.

#include "kit/core/FileParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/ParamGroupC.h"
#include "kit/core/Vector2ParamC.h"

#include <array>
#include <cstdint>

namespace Vesk {

class VeskPlayerEffect;

// A group of a fixed list of parameters, each saved in a chunk of its own id after the base part
// (chunk 0x1000), all version 1.
template <std::size_t N>
class FixedParamGroup : public ParamGroupC {
public:
    ~FixedParamGroup() override
    {
        if (get_original()) return;
        for (ParamC* param : m_params) if (param) param->release();
    }
    int32_t get_param_count() override { return static_cast<int32_t>(N); }
    ParamC* get_param(int32_t i) override { return i >= 0 && i < static_cast<int32_t>(N) ? m_params[static_cast<std::size_t>(i)] : nullptr; }
    void copy(EditableC* other) override;
    void restore(EditableC* other) override;
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;

protected:
    FixedParamGroup(EffectPluginC* parent, const char* name, std::array<std::uint32_t, N> chunks)
        : ParamGroupC(parent, 0), m_chunks(chunks)
    {
        set_name(name);
    }
    explicit FixedParamGroup(FixedParamGroup* original) : ParamGroupC(original), m_chunks(original->m_chunks) {}

    std::array<ParamC*, N> m_params{};

private:
    std::array<std::uint32_t, N> m_chunks;
};

class VeskTransformGroup : public FixedParamGroup<2> {
public:
    explicit VeskTransformGroup(EffectPluginC* parent);
    PluginObjectC* create() override { return new VeskTransformGroup(static_cast<EffectPluginC*>(nullptr)); }
    EditableC* create_from(EditableC* source) override;

    Vector2ParamC& Position() { return *static_cast<Vector2ParamC*>(m_params[0]); }
    Vector2ParamC& Scale() { return *static_cast<Vector2ParamC*>(m_params[1]); }

private:
    explicit VeskTransformGroup(VeskTransformGroup* original) : FixedParamGroup(original) {}
};

class VeskAttributesGroup : public FixedParamGroup<3> {
public:
    static constexpr int32_t PARAM_SCENE = 2;

    explicit VeskAttributesGroup(VeskPlayerEffect* parent);
    PluginObjectC* create() override { return new VeskAttributesGroup(static_cast<VeskPlayerEffect*>(nullptr)); }
    EditableC* create_from(EditableC* source) override;
    // A new "Scene" resolves the effect's scene and labels "Camera" with its camera names.
    int32_t notify_change(int32_t paramId, int32_t time) override;

    Vector2ParamC& Size() { return *static_cast<Vector2ParamC*>(m_params[0]); }
    IntParamC& Camera() { return *static_cast<IntParamC*>(m_params[1]); }
    FileParamC& Scene() { return *static_cast<FileParamC*>(m_params[2]); }

private:
    explicit VeskAttributesGroup(VeskAttributesGroup* original) : FixedParamGroup(original), m_effect(original->m_effect) {}

    VeskPlayerEffect* m_effect;
};

}  // namespace Vesk
