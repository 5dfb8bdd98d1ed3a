#pragma once
// The engine's picture: no pixels of its own, only a Duzoduda file parameter named "Image" that
// names, at the image's time, one of the document's image files. Every question about the pixels
// and every bind goes through that parameter to the file's importable, so a scene can show, and
// animate, the pictures the document imports.
//
// The flag byte says the image is bound to a Duzoduda file; with it at 0 the image answers as
// empty and makes no parameter.

#include "engine/core/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileParamC;
class ImageImportableC;

namespace Vesk {

class Image : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The only format an image reports; the dump calls it RGB888.
    static constexpr std::int32_t FORMAT_RGB888 = 2;
    // The system's own importers, which bind their textures themselves.
    static constexpr std::uint32_t IMPORTER_CLASS_A = 0x12C4AA04;
    static constexpr std::uint32_t PNG_IMPORTER_CLASS_B = 0xEA423B32;
    static constexpr std::uint32_t JPG_IMPORTER_CLASS_B = 0xEA423B33;
    // Duzoduda chunks.
    static constexpr std::uint32_t CHUNK_STATE = 0;
    static constexpr std::uint32_t CHUNK_PARAM = 0x1000;

    Image();
    // Entered in the name registry under the name.
    explicit Image(const char* name);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t SaveDudaState(ChunkWriterC& writer) override;
    std::int32_t LoadDudaState(ChunkReaderC& reader) override;
    // Makes the parameter and points it at the file the image's name stands for.
    std::int32_t InitDudaState(DudaRenderContext* host) override;

    // Binds the picture as the current OpenGL texture: 0 bound (created is 1 when the caller must
    // set the texture's parameters), 1 not bound to a file, 2 nothing to bind.
    virtual std::int32_t BindForDraw(std::uint8_t& created);
    // Puts the file parameter into the registry group under the key; false without a registry.
    virtual bool ExposeFileParam(DudaRenderContext* host, std::int32_t groupKey);
    // Controllers, then the time in ticks from the render context in force.
    virtual void UpdateTime(float time);

    std::int32_t GetFormat() const;
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    std::int32_t GetQuantity() const;
    std::int32_t GetBytesPerPixel() const;
    std::uint8_t* GetData() const;

    FileParamC* GetFileParam() const { return m_param; }
    std::int32_t GetTime() const { return m_time; }

    // The name registry: Find gives the image entered under a name. SetName moves the image's
    // entry; an existing entry of the new name is kept.
    static Image* Find(const char* name);
    void SetName(const char* name);

protected:
    ~Image() override;

private:
    // The importable of the file in force and the file's own time; null when there is none.
    ImageImportableC* GetImportable(std::int32_t& fileTime) const;
    // `read` of the importable in force: 0 for an image without Duzoduda data, 1 with no file.
    template <class Read>
    std::int32_t ReadImportable(Read read) const;
    FileParamC* MakeParam();
    void Retire();
    void Enter();
    void Leave();

    FileParamC* m_param = nullptr;
    // Replaced parameters: a document load may still hold file patches into them, filled after
    // the last chunk, so they live as long as the image.
    std::vector<FileParamC*> m_retired;
    std::int32_t m_time = 0;
    std::optional<std::string> m_entry;  // the name this image is entered under
};

}  // namespace Vesk
