/*
 * Holds the settings for applying an image and carries them through parameters, streaming and
 * field dumps. The constructor ties parameter ids to the members. Loading reads the values and
 * queues the image's id, and the later link pass turns that id into a counted reference.
 * Registering, saving and visiting follow the same reference, so the image travels with the
 * texture. Time updates and name searches also pass on to the image when there is one.
 */
#include "engine/core/Texture.h"

#include "engine/core/Controller.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/core/Formatters.h"
#include "engine/core/ParamRegistry.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/render/Renderer.h"

#include <span>

namespace Vesk {

constinit const TypeRecord Texture::TYPE("Texture", &Object::TYPE);

namespace {

// The streams before 1.03 end the record after the priority.
constexpr std::int32_t kFullRecordVersion = 103;

// In these tables a name's position is the stored value, so they must keep the order of the enums:
// uv mode 3 prints WRAP_S_WRAP_T.
const char* const kCorrection[] = {"AFFINE", "PERSPECTIVE"};
const char* const kApply[] = {"REPLACE", "DECAL", "MODULATE", "BLEND", "ADD", "COMBINE"};
const char* const kUvMode[] = {"CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T", "WRAP_S_WRAP_T",
                               "CLAMP_BORDER_S_CLAMP_BORDER_T"};
const char* const kFilter[] = {"NEAREST", "LINEAR"};
const char* const kMipmap[] = {"NONE", "NEAREST", "LINEAR", "NEAREST_NEAREST", "NEAREST_LINEAR", "LINEAR_NEAREST",
                               "LINEAR_LINEAR"};
const char* const kEnvmap[] = {"NONE", "IGNORE", "SPHERE"};
const char* const kFunction[] = {"REPLACE", "MODULATE", "ADD", "ADD_SIGNED", "SUBTRACT", "INTERPOLATE", "DOT3_RGB",
                                 "DOT3_RGBA"};
const char* const kSource[] = {"TEXTURE", "PRIMARY_COLOR", "CONSTANT", "PREVIOUS"};
const char* const kOperand[] = {"SRC_COLOR", "ONE_MINUS_SRC_COLOR", "SRC_ALPHA", "ONE_MINUS_SRC_ALPHA"};
const char* const kScale[] = {"ONE", "TWO", "FOUR"};

// Each combine field's dump label and the names of its values, in field order.
struct CombineField {
    const char* label;
    std::span<const char* const> names;
};
const CombineField kCombineFields[Texture::COMBINE_FIELDS] = {
    {"CombFuncRGB =", kFunction},      {"CombineFuncAlpha =", kFunction}, {"CombineSrc0RGB =", kSource},
    {"CombineSrc1RGB =", kSource},     {"CombineSrc2RGB =", kSource},     {"CombineSrc0Alpha =", kSource},
    {"CombineSrc1Alpha =", kSource},   {"CombineSrc2Alpha =", kSource},   {"CombineOp0RGB =", kOperand},
    {"CombineOp1RGB =", kOperand},     {"CombineOp2RGB =", kOperand},     {"CombineOp0Alpha =", kOperand},
    {"CombineOp1Alpha =", kOperand},   {"CombineOp2Alpha =", kOperand},   {"CombineScaleRGB =", kScale},
    {"CombineScaleAlpha =", kScale},
};

}  // namespace

Texture::Texture()
{
    AddParam(1674, &correction);
    AddParam(1675, &apply);
    AddParam(1676, &blendColor);
    AddParam(1677, &uvMode);
    AddParam(1678, &filter);
    AddParam(1679, &mipmap);
    AddParam(1680, &envmap);
    AddParam(1681, &borderColor);
    // The 16 fields take ids 1682 to 1697, ending at PARAM_LAST.
    for (std::int32_t i = 0; i < COMBINE_FIELDS; ++i) AddParam(PARAM_COMBINE_FIRST + i, &combine[i]);
}

// The renderers delete the OpenGL texture while the handle is still readable.
Texture::~Texture() { ReleaseTextureInAllRenderers(this); }

void Texture::UpdateTime(float time)
{
    UpdateControllers(*this, time);
    if (m_image) m_image->UpdateTime(time);
}

std::int32_t Texture::ExposeParams(DudaRenderContext* host)
{
    // Returns 0 whether or not anything was exposed, so the result does not tell the caller that
    // an image was present.
    if (!m_image || !host || !host->registry) return 0;
    // A texture without a name asks for the group "?", since the lookup needs some text.
    const std::int32_t key = host->registry->FindOrAddNamedGroup(GetName() ? GetName() : "?");
    m_image->ExposeFileParam(host, key);
    return 0;
}

Object* Texture::GetObjectByName(const char* name)
{
    // The texture's own search wins; the image is asked only when that finds nothing.
    if (Object* found = Object::GetObjectByName(name)) return found;
    return m_image ? m_image->GetObjectByName(name) : nullptr;
}

void Texture::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    // Unlike the single search, this one goes on into the image after a match, with the texture's
    // own results added first.
    Object::GetAllObjectsByName(name, found);
    if (m_image) m_image->GetAllObjectsByName(name, found);
}

// ---------------------------------------------------------------- stream

void Texture::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    stream.Read(correction);
    stream.Read(apply);
    stream.Read(blendColor);
    stream.Read(uvMode);
    stream.Read(filter);
    stream.Read(mipmap);
    stream.Read(priority);  // before the envmap, unlike the members
    // A 1.02 stream gives 102, below 103, so envmap, border colour and combine keep their
    // constructed values and the image id is read straight after the priority. Reading them anyway
    // would consume bytes of what follows.
    if (stream.GetVersion() >= kFullRecordVersion) {
        stream.Read(envmap);
        stream.Read(borderColor);
        stream.Read(combine);
    }
    // Queued after any ids the base queued, so Link must also run the base first; otherwise the
    // image would take another reference's id.
    stream.ReadLink(link);
}

void Texture::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    // The stream keeps a callback that refers to m_image itself, so that it can clear the member
    // if the reference closes a cycle.
    stream.LinkOwned(link, m_image, *this);
}

bool Texture::Register(Stream& stream)
{
    // False means the texture is already in the graph, so its image is not queued a second time.
    if (!Object::Register(stream)) return false;
    stream.RegisterRef(m_image);
    return true;
}

void Texture::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(correction);
    stream.Write(apply);
    stream.Write(blendColor);
    stream.Write(uvMode);
    stream.Write(filter);
    stream.Write(mipmap);
    // Must stay between mipmap and envmap to match Load. The full record is written whatever
    // version the texture was loaded from.
    stream.Write(priority);
    stream.Write(envmap);
    stream.Write(borderColor);
    stream.Write(combine);
    stream.WriteLink(m_image);
}

// Seven 4-byte settings including the priority make 28, two colours 24, the 16 combine fields 64
// and the image id 4: 120 in all. A change to Save must change this sum too.
std::int32_t Texture::GetDiskUsed() const { return Object::GetDiskUsed() + 120; }

std::int32_t Texture::GetMemoryUsed() const { return MemoryAs<Texture>(); }

void Texture::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Object::VisitOwned(visit);
    // The stream finds cycles through this list, so a counted reference left out here would hide
    // any cycle running through it.
    if (m_image) visit(m_image.Get());
}

// ---------------------------------------------------------------- dump

std::unique_ptr<StringTree> Texture::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Texture>(*this);
    // The 26 lines are the label, correction and apply at 0 to 2, combine at 3 to 18 and the rest
    // at 19 to 25. Child 0 is the base part; the second slot exists only when there is an image.
    auto tree = std::make_unique<StringTree>(26, 1, m_image ? 2 : 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatStringAt(correction, kCorrection, "correction ="));
    tree->SetString(2, FormatStringAt(apply, kApply, "apply ="));
    for (int i = 0; i < COMBINE_FIELDS; ++i)
        tree->SetString(3 + i, FormatStringAt(combine[i], kCombineFields[i].names, kCombineFields[i].label));
    tree->SetString(19, FormatStringAt(uvMode, kUvMode, "uv mode ="));
    tree->SetString(20, FormatStringAt(filter, kFilter, "filter ="));
    tree->SetString(21, FormatStringAt(mipmap, kMipmap, "mipmap ="));
    tree->SetString(22, FormatStringAt(envmap, kEnvmap, "envmap ="));
    tree->SetString(23, FormatColorRGB("blend color =", blendColor));
    tree->SetString(24, FormatFloat("priority =", priority));
    tree->SetString(25, FormatColorRGB("border color =", borderColor));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    // Asks for the collapsed form, so dumping a texture does not expand the image's fields until
    // someone opens that node.
    if (m_image) tree->SetChild(1, m_image->DumpFields(false));
    return tree;
}

}  // namespace Vesk
