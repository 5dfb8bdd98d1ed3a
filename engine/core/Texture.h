#pragma once
// How one picture is applied to geometry: the image (counted), filtering, mipmapping, wrapping,
// perspective correction, environment mapping, priority, blend and border colours and the
// texture-combine settings. Every setting but the priority is animatable by parameter id, and
// the texture exposes its image's file parameter in a parameter group named like the texture.

#include "engine/core/Image.h"
#include "foundation/ColorRGB.h"

#include <cstdint>

namespace Vesk {

class Texture : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Correction : std::int32_t { AFFINE, PERSPECTIVE };
    enum Apply : std::int32_t { AM_REPLACE, AM_DECAL, AM_MODULATE, AM_BLEND, AM_ADD, AM_COMBINE };
    enum UvMode : std::int32_t {
        CLAMP_S_CLAMP_T, CLAMP_S_WRAP_T, WRAP_S_CLAMP_T, WRAP_S_WRAP_T, CLAMP_BORDER_S_CLAMP_BORDER_T
    };
    enum Filter : std::int32_t { FM_NEAREST, FM_LINEAR };
    enum Mipmap : std::int32_t {
        MM_NONE, MM_NEAREST, MM_LINEAR, MM_NEAREST_NEAREST, MM_NEAREST_LINEAR, MM_LINEAR_NEAREST, MM_LINEAR_LINEAR
    };
    enum Envmap : std::int32_t { EM_NONE, EM_IGNORE, EM_SPHERE };
    enum CombineFunction : std::int32_t {
        ACF_REPLACE, ACF_MODULATE, ACF_ADD, ACF_ADD_SIGNED, ACF_SUBTRACT, ACF_INTERPOLATE, ACF_DOT3_RGB, ACF_DOT3_RGBA
    };
    enum CombineSource : std::int32_t { ACS_TEXTURE, ACS_PRIMARY_COLOR, ACS_CONSTANT, ACS_PREVIOUS };
    enum CombineOperand : std::int32_t {
        ACO_SRC_COLOR, ACO_ONE_MINUS_SRC_COLOR, ACO_SRC_ALPHA, ACO_ONE_MINUS_SRC_ALPHA
    };
    enum CombineScale : std::int32_t { ACSC_ONE, ACSC_TWO, ACSC_FOUR };

    // 1674 correction, 1675 apply, 1676 blend colour, 1677 uv mode, 1678 filter, 1679 mipmap,
    // 1680 envmap, 1681 border colour, 1682 to 1697 the combine fields in their order.
    static constexpr std::int32_t PARAM_FIRST = 1674;
    static constexpr std::int32_t PARAM_COMBINE_FIRST = 1682;
    static constexpr std::int32_t PARAM_LAST = 1697;
    static constexpr std::int32_t COMBINE_FIELDS = 16;

    Texture();

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    std::int32_t ExposeParams(DudaRenderContext* host) override;
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    // Controllers, then the image.
    virtual void UpdateTime(float time);

    Image* GetImage() const { return m_image.Get(); }
    void SetImage(Image* image) { m_image = image; }

    std::int32_t correction = PERSPECTIVE;
    std::int32_t apply = AM_REPLACE;
    ColorRGB blendColor;
    std::int32_t uvMode = CLAMP_S_CLAMP_T;
    std::int32_t filter = FM_NEAREST;
    std::int32_t mipmap = MM_NONE;
    std::int32_t envmap = EM_NONE;
    float priority = 1.0f;
    std::uint32_t rendererHandle = 0;  // the renderer's OpenGL texture name; not stored
    ColorRGB borderColor;
    // CombFuncRGB, CombineFuncAlpha, CombineSrc0RGB ... CombineSrc2Alpha, CombineOp0RGB ...
    // CombineOp2Alpha, CombineScaleRGB, CombineScaleAlpha.
    std::int32_t combine[COMBINE_FIELDS] = {};

protected:
    ~Texture() override;

private:
    Pointer<Image> m_image;
};

}  // namespace Vesk
