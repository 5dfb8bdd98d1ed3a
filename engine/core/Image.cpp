/*
 * Represents a picture whose size and pixels are asked of a document file whenever they are
 * needed. InitDudaState or LoadDudaState makes the file parameter, UpdateTime sets the tick at
 * which it is read, and GetImportable resolves it to the object that the size, data and draw calls
 * use. A process-wide table finds images by name, and the first holder of a name keeps it. While
 * the flag is clear, an image reports zero sizes and is not drawn.
 */
#include "engine/core/Image.h"

#include "engine/core/Controller.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/core/Formatters.h"
#include "engine/core/ParamRegistry.h"
#include "engine/core/StringTree.h"
#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/ImageImportableC.h"

#include <GL/gl.h>

#include <unordered_map>

namespace Vesk {

constinit const TypeRecord Image::TYPE("Image", &Object::TYPE);

namespace {

// A local static is built on first call, so an image made during static initialisation finds it
// ready. It holds bare pointers, which is why each image must remove its own entry.
std::unordered_map<std::string, Image*>& Registry()
{
    static std::unordered_map<std::string, Image*> registry;
    return registry;
}

}  // namespace

Image::Image() { SetFlag(1); }

Image::Image(const char* name)
{
    SetFlag(1);
    Object::SetName(name);
    Enter();
}

Image::~Image()
{
    // Without this, Find would hand out a pointer to a destroyed image.
    Leave();
    // Moves the current parameter in with the retired ones, so one loop releases each of them
    // once.
    Retire();
    for (FileParamC* param : m_retired) param->release();
}

// ---------------------------------------------------------------- name registry

Image* Image::Find(const char* name)
{
    if (!name) return nullptr;
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

void Image::SetName(const char* name)
{
    // The old entry goes first. If another image already holds the new name, this one is renamed
    // but Find keeps returning the other.
    Leave();
    Object::SetName(name);
    Enter();
}

void Image::Enter()
{
    // try_emplace does not overwrite, and m_entry is set only on success. Of two images named
    // "a.png" the second has no entry, so destroying it leaves the first one findable.
    if (GetName() && Registry().try_emplace(GetName(), this).second) m_entry = GetName();
}

// Only the entry that names this image: another image may hold the name now.
void Image::Leave()
{
    if (!m_entry) return;
    auto it = Registry().find(*m_entry);
    if (it != Registry().end() && it->second == this) Registry().erase(it);
    m_entry.reset();
}

// ---------------------------------------------------------------- the file parameter

FileParamC* Image::MakeParam()
{
    return FileParamC::create_new(nullptr, "Image", 0, 8, true, CLASS_KIND_IMAGE_IMPORTABLE, ClassKeyC());
}

void Image::Retire()
{
    // The parameter is kept until the destructor, since ExposeFileParam may have given its pointer
    // to a registry. The exchange leaves m_param null, so a repeated call adds nothing.
    if (m_param) m_retired.push_back(std::exchange(m_param, nullptr));
}

ImageImportableC* Image::GetImportable(std::int32_t& fileTime) const
{
    // Set before the early returns, because callers pass an uninitialised variable.
    fileTime = 0;
    if (!GetFlag() || !m_param) return nullptr;
    FileHandleC* handle = nullptr;
    m_param->get_file(m_time, handle, fileTime);
    // A document names files by index, so the file may be of any kind.
    return handle ? dynamic_cast<ImageImportableC*>(handle->get_importable()) : nullptr;
}

std::int32_t Image::GetFormat() const { return GetFlag() ? FORMAT_RGB888 : 0; }

template <class Read>
std::int32_t Image::ReadImportable(Read read) const
{
    if (!GetFlag()) return 0;
    std::int32_t fileTime;
    ImageImportableC* importable = GetImportable(fileTime);
    // An image with its flag set but no importable reports 1 for width, height, quantity and bytes
    // per pixel, while GetData returns null.
    return importable ? read(*importable) : 1;
}

std::int32_t Image::GetWidth() const
{
    return ReadImportable([](ImageImportableC& image) { return image.get_width(); });
}

std::int32_t Image::GetHeight() const
{
    return ReadImportable([](ImageImportableC& image) { return image.get_height(); });
}

std::int32_t Image::GetQuantity() const
{
    // Counts pixels, not bytes: 640 by 480 gives 307200.
    return ReadImportable([](ImageImportableC& image) { return image.get_width() * image.get_height(); });
}

std::int32_t Image::GetBytesPerPixel() const
{
    return ReadImportable([](ImageImportableC& image) { return image.get_bpp() / 8; });
}

std::uint8_t* Image::GetData() const
{
    std::int32_t fileTime;
    ImageImportableC* importable = GetImportable(fileTime);
    return importable ? importable->get_data() : nullptr;
}

// ---------------------------------------------------------------- Duzoduda hooks

std::int32_t Image::InitDudaState(DudaRenderContext* host)
{
    if (!GetFlag()) return 0;
    Retire();
    m_param = MakeParam();
    // Images named "wood.png.1" and "wood.png.2" both look up "wood.png". When no file is found
    // the parameter still exists, set with a null handle.
    m_param->set_file(0, FindFileHandle(GetName(), host, CLASS_KIND_IMAGE_IMPORTABLE, ClassKeyC()));
    return 0;
}

std::int32_t Image::SaveDudaState(ChunkWriterC& writer)
{
    std::uint32_t result = 0;
    // The state chunk is written even when there is no parameter to put in it.
    writer.begin_chunk(CHUNK_STATE, 1);
    if (GetFlag() && m_param) {
        writer.begin_chunk(CHUNK_PARAM, 1);
        result = m_param->save(&writer);
        writer.end_chunk();
    }
    writer.end_chunk();
    return static_cast<std::int32_t>(result);
}

std::int32_t Image::LoadDudaState(ChunkReaderC& reader)
{
    const std::uint32_t status = read_chunks(&reader, [&](std::uint32_t id, std::uint32_t version) -> std::uint32_t {
        // Chunks of another id or version, or read while the flag is clear, load nothing and count
        // as success.
        if (id != CHUNK_STATE || version != 1 || !GetFlag()) return IO_OK;
        // Retiring here as well means that a state chunk holding no parameter leaves the image
        // without one.
        Retire();
        return read_chunks(&reader, [&](std::uint32_t subId, std::uint32_t subVersion) -> std::uint32_t {
            if (subId != CHUNK_PARAM || subVersion != 1) return IO_OK;
            Retire();  // a second parameter chunk replaces the first
            m_param = MakeParam();
            return m_param->load(&reader);
        });
    });
    return static_cast<std::int32_t>(status);
}

bool Image::ExposeFileParam(DudaRenderContext* host, std::int32_t groupKey)
{
    if (!host || !host->registry) return false;
    if (m_param) host->registry->AddParam(groupKey, m_param);
    // True says that a registry was there, even if this image had no parameter to add.
    return true;
}

void Image::UpdateTime(float time)
{
    UpdateControllers(*this, time);
    // With no record in force m_time keeps its last value, though the controllers have still run.
    if (const DudaRenderContext* context = GetRenderContext()) m_time = context->SecondsToTicks(time);
}

std::int32_t Image::BindForDraw(std::uint8_t& created)
{
    // Returns 1 for a clear flag, 2 when the record or the importable is absent, and 0 once bound;
    // created is untouched in the first two cases.
    if (!GetFlag()) return 1;
    const DudaRenderContext* context = GetRenderContext();
    std::int32_t fileTime;
    ImageImportableC* importable = GetImportable(fileTime);
    if (!context || !importable) return 2;
    const ClassKeyC id = importable->get_class_id();
    if (id.get_a() == IMPORTER_CLASS_A && (id.get_b() == PNG_IMPORTER_CLASS_B || id.get_b() == JPG_IMPORTER_CLASS_B)) {
        importable->update_frame(fileTime, context->deviceSet, context->timeBase);
        importable->bind(context->device, &created);
        return 0;
    }
    // Other importables may draw into the matrices while they make their texture.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    importable->update_frame(fileTime, context->deviceSet, context->timeBase);
    importable->bind_texture(context->device, ImageImportableC::BIND_CLAMP | ImageImportableC::BIND_LINEAR);
    // Set by hand, as bind_texture is not given the flag.
    created = 1;
    // A pop acts on the stack of the current mode, so each mode is selected first. Modelview is
    // left current, whatever the mode was on entry.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return 0;
}

// ---------------------------------------------------------------- dump and size

std::int32_t Image::GetMemoryUsed() const
{
    return MemoryAs<Image>() + GetQuantity();
}

std::unique_ptr<StringTree> Image::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Image>(*this);
    auto tree = std::make_unique<StringTree>(4, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, GetFormat() == FORMAT_RGB888 ? CopyString("type = RGB888") : std::string());
    // Shows 1 when the file does not resolve, and 0 when the flag is clear.
    tree->SetString(2, FormatInt("width =", GetWidth()));
    tree->SetString(3, FormatInt("height =", GetHeight()));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

}  // namespace Vesk
