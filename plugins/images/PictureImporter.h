#pragma once

#include "kit/core/ImageImportableC.h"
#include "plugins/images/DecodedPicture.h"

#include <memory>
#include <string>

class PictureTexture;

// What tells the PNG importer from the JPG importer; everything else they share.
struct PictureFormat
{
    ClassKeyC class_id;
    const char* class_name;
    // Checked at import and left out of the stored bytes; null for none.
    const uint8_t* signature;
    size_t signature_size;
    bool (*decode)(const uint8_t* data, size_t size, DecodedPicture& out);
    // The info text's kind word comes from the PNG colour type, else from the bytes per pixel.
    bool kind_by_colour_type;
    // The open-file dialog's first filter; "All Files" follows it.
    const char* filter_name;
    const char* filter_pattern;
};

// An image importable that keeps a picture file's bytes in the document, decodes them when the
// document loads, resamples the picture to power-of-two sides and makes its OpenGL texture on the
// first bind. Buffers and the texture are shared by the importers that restore from each other.
class PictureImporter : public ImageImportableC
{
public:
    // Chunks, all version 1.
    static constexpr uint32_t CHUNK_NAME = 0x1000;
    static constexpr uint32_t CHUNK_HAS_DATA = 0x2000;
    static constexpr uint32_t CHUNK_BYTES = 0x3000;
    static constexpr size_t kMaxNameLength = 255;
    // The effect that shows a picture best: D-Irido.
    static constexpr ClassKeyC DEFAULT_EFFECT{0x18DA039D, 0xA74B471F};

    void restore(EditableC* other) override;
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;

    const char* get_file_name() override { return m_file_name.c_str(); }
    bool load_file(const char* path, ImportInterfaceC* import) override;
    void initialize(int32_t reason, DeviceSetC* devices, TimeBaseC* time_base) override;
    ClassKindC get_class_kind() const override { return CLASS_KIND_IMAGE_IMPORTABLE; }
    ClassKeyC get_class_id() const override { return m_format.class_id; }
    const char* get_class_name() const override { return m_format.class_name; }
    const char* get_info() override;
    ClassKeyC get_default_effect() override { return DEFAULT_EFFECT; }

    float get_image_width() override { return static_cast<float>(m_image_width); }
    float get_image_height() override { return static_cast<float>(m_image_height); }
    int32_t get_width() override { return m_picture.width; }
    int32_t get_height() override { return m_picture.height; }
    int32_t get_pitch() override { return m_picture.width; }
    int32_t get_bpp() override { return m_picture.bytes_per_pixel * 8; }
    uint8_t* get_data() override { return m_picture.pixels.get(); }
    void bind_texture(GraphicsDeviceC* device, uint32_t flags) override;
    uint32_t bind(GraphicsDeviceC* device, uint8_t* created) override;
    void release_texture() override;

    bool has_data() const { return m_has_data; }
    uint32_t get_texture() const;

protected:
    explicit PictureImporter(const PictureFormat& format, EditableC* original = nullptr)
        : ImageImportableC(original), m_format(format) {}

private:
    void set_file_name(const char* path);
    // Decodes the stored bytes and resamples to power-of-two sides.
    bool decode();

    const PictureFormat& m_format;
    std::shared_ptr<uint8_t[]> m_stored;
    int32_t m_stored_length = 0;
    DecodedPicture m_picture; // after resampling: the texture's size
    int32_t m_image_width = 0;
    int32_t m_image_height = 0;
    std::string m_file_name;
    std::shared_ptr<PictureTexture> m_texture;
    bool m_has_data = false;
    std::string m_info; // the last get_info text
};

// The class of one format: its importers and their clones are made of that class.
template <class Format>
class PictureImporterOf : public PictureImporter
{
public:
    explicit PictureImporterOf(EditableC* original = nullptr) : PictureImporter(Format::FORMAT, original) {}

    PluginObjectC* create() override { return new Format; }
    EditableC* create_from(EditableC* source) override { return new Format(source); }
};
