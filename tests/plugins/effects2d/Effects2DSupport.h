#pragma once
// Small fixtures for the 2D effects: chunk round trips, a picture and a map list that need no
// files, parameter access by name.

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/ImageImportableC.h"
#include "kit/core/MapListImportableC.h"
#include "kit/core/ParamC.h"
#include "kit/core/ParamGroupC.h"

#include <cstring>
#include <string>
#include <vector>

namespace effects2d_test {

constexpr char kSig[] = "EFFECTS2D";
constexpr uint32_t kOuter = 0x77;

// What the object saves, inside one outer chunk of a document.
inline std::vector<uint8_t> Saved(EditableC& object)
{
    ChunkWriterC w;
    w.open_memory(kSig, int32_t(std::strlen(kSig)));
    w.begin_chunk(kOuter, 1);
    object.save(&w);
    w.end_chunk();
    w.close();
    return w.get_bytes();
}

// A document whose outer chunk holds what body writes.
template <class Body>
std::vector<uint8_t> Document(const Body& body)
{
    ChunkWriterC w;
    w.open_memory(kSig, int32_t(std::strlen(kSig)));
    w.begin_chunk(kOuter, 1);
    body(w);
    w.end_chunk();
    w.close();
    return w.get_bytes();
}

// Loads the object from such a document; the load's result.
inline uint32_t Load(EditableC& object, const std::vector<uint8_t>& document)
{
    ChunkReaderC r(nullptr);
    if (r.open_memory(document.data(), document.size(), kSig, int32_t(std::strlen(kSig))) != IO_OK ||
        r.open_chunk() != IO_OK)
        return IO_ERROR;
    return object.load(&r);
}

template <class P>
P* Param(ParamGroupC* group, const char* name)
{
    for (int32_t i = 0; group && i < group->get_param_count(); ++i)
        if (ParamC* p = group->get_param(i); p && std::string(p->get_name()) == name)
            return dynamic_cast<P*>(p);
    return nullptr;
}

template <class P>
P* Param(EffectPluginC& effect, const char* name)
{
    for (int32_t g = 0; g < effect.get_group_count(); ++g)
        if (P* p = Param<P>(effect.get_group(g), name))
            return p;
    return nullptr;
}

// A picture of a given size that binds the texture a test made, or nothing.
class FakePicture : public ImageImportableC
{
public:
    FakePicture(float width, float height, uint32_t texture = 0) : m_width(width), m_height(height), m_texture(texture) {}
    PluginObjectC* create() override { return new FakePicture(m_width, m_height); }
    EditableC* create_from(EditableC*) override { return nullptr; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_IMAGE_IMPORTABLE; }
    ClassKeyC get_class_id() const override { return ClassKeyC(1, 2); }
    const char* get_class_name() const override { return "Fake picture"; }
    float get_image_width() override { return m_width; }
    float get_image_height() override { return m_height; }
    void update_frame(int32_t, DeviceSetC*, TimeBaseC*) override { ++updates; }
    void bind_texture(GraphicsDeviceC*, uint32_t flags) override;
    int updates = 0;
    std::vector<uint32_t> binds; // the flags of every bind

private:
    float m_width, m_height;
    uint32_t m_texture;
};

class FakeMapList : public MapListImportableC
{
public:
    struct Region
    {
        std::string name;
        uint16_t corners[8];
    };
    explicit FakeMapList(std::vector<Region> regions) : m_regions(std::move(regions)) {}
    PluginObjectC* create() override { return new FakeMapList({}); }
    EditableC* create_from(EditableC*) override { return nullptr; }
    ClassKeyC get_class_id() const override { return ClassKeyC(1, 3); }
    const char* get_class_name() const override { return "Fake map list"; }
    uint16_t get_map_count() override { return uint16_t(m_regions.size()); }
    const char* get_map_name(uint16_t i) override { return m_regions.at(i).name.c_str(); }
    void get_map_corners(uint16_t i, uint16_t corners[8]) override
    {
        std::memcpy(corners, m_regions.at(i).corners, sizeof m_regions[i].corners);
    }

private:
    std::vector<Region> m_regions;
};

} // namespace effects2d_test
