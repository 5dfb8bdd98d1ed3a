#pragma once
// Deforms a geometry by bones: each update rebuilds its vertices as weighted sums of per-bone
// offsets placed by the bones' world frames, then lets it refresh its normals and bound. The
// vertices are world positions, so the geometry is drawn with an identity world matrix and every
// transform counts once.

#include "engine/core/Controller.h"
#include "engine/core/WeakPointer.h"
#include "foundation/Vector3.h"

#include <vector>

namespace Vesk {

class Spatial;

class SkinController : public Controller {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    struct Influence {
        std::int32_t vertex = 0;  // index into the geometry's vertices
        float weight = 0.0f;
        Vector3 offset;           // the vertex in the bone's model space
    };
    struct Bone {
        WeakPointer<Spatial> node;  // not counted: bones sit in the scene beside the skin
        std::vector<Influence> influences;
    };

    SkinController() = default;

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // Always true. Influences of vertices outside the geometry are passed over.
    bool Update(float time) override;

    std::vector<Bone>& Bones() { return m_bones; }

protected:
    ~SkinController() override = default;

private:
    std::vector<Bone> m_bones;
};

}  // namespace Vesk
