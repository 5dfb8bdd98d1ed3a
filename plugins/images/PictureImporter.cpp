/*
 * Carries a picture from a file or a document to a bound texture. load_file and load both fill
 * m_stored and then call decode, which turns it into the pixels of m_picture; bind uploads those
 * when there is no texture yet, and save writes the stored bytes back unchanged. Both loads set
 * m_has_data only after decode succeeds, and save and get_info go by that flag. Both also drop the
 * old texture first, because bind would otherwise keep showing the earlier picture.
 */
#include "plugins/images/PictureImporter.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "plugins/images/MissingFile.h"
#include "plugins/images/PictureTexture.h"
#include "plugins/images/Resample.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// What a document load returns when the stored picture does not decode.
constexpr uint32_t LOAD_DECODE_FAILED = 6;

// The colour type tells apart pictures that share a pixel size after decoding: a palette picture
// expanded to 3 bytes still reads "PAL". Without it, only the byte count decides.
const char* KindWord(const PictureFormat& format, const DecodedPicture& picture)
{
    if (format.kind_by_colour_type) {
        switch (picture.colour_type) {
        case 0: return "GRAY";
        case 2: return "RGB";
        case 3: return "PAL";
        case 4: return "GRAYA";
        case 6: return "RGBA";
        default: return "?";
        }
    }
    switch (picture.bytes_per_pixel) {
    case 1: return "ALPHA";
    case 3: return "RGB";
    case 4: return "RGBA";
    default: return "?";
    }
}

// The whole rest of an open file; false when it cannot be read or does not fit a stored length.
bool ReadRest(std::FILE* file, std::vector<uint8_t>& bytes)
{
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        // The length is later kept in an int32_t and written as one, so anything above 2147483647
        // bytes is refused before it is appended.
        if (bytes.size() + got > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return false;
        bytes.insert(bytes.end(), block, block + got);
    }
    // fread returns 0 both at the end and on failure; only ferror tells a complete file from a
    // broken read.
    return !std::ferror(file);
}

// Reads the stored bytes of a picture file: all of it, or what follows the format's signature,
// which must be there. A folder, an unreadable or an empty file gives nothing.
std::shared_ptr<uint8_t[]> ReadPictureFile(std::FILE* file, const PictureFormat& format, int32_t& length)
{
    if (format.signature) {
        // A format's signature_size must not exceed these 16 bytes. The check also moves the file
        // position past the signature, so ReadRest collects only what follows it.
        uint8_t head[16];
        if (std::fread(head, 1, format.signature_size, file) != format.signature_size ||
            std::memcmp(head, format.signature, format.signature_size) != 0)
            return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadRest(file, bytes) || bytes.empty())
        return nullptr;
    std::shared_ptr<uint8_t[]> stored = AllocatePixels(bytes.size());
    // length is written only on success; on failure the caller's value stays as it was.
    if (stored) {
        std::memcpy(stored.get(), bytes.data(), bytes.size());
        length = static_cast<int32_t>(bytes.size());
    }
    return stored;
}

} // namespace

// Null becomes an empty name, and the cut is made in bytes, at 255.
void PictureImporter::set_file_name(const char* path)
{
    m_file_name.assign(path ? path : "");
    if (m_file_name.size() > kMaxNameLength)
        m_file_name.resize(kMaxNameLength);
}

// Takes over the other importer's state by sharing its buffers and texture, not by copying pixels.
// Formats are compared by address, so a PNG importer cannot restore from a JPG one; a null,
// foreign or identical source changes nothing.
void PictureImporter::restore(EditableC* other)
{
    auto* source = dynamic_cast<PictureImporter*>(other);
    if (!source || source == this || &source->m_format != &m_format)
        return;
    m_stored = source->m_stored;
    m_stored_length = source->m_stored_length;
    m_picture = source->m_picture;
    m_image_width = source->m_image_width;
    m_image_height = source->m_image_height;
    m_file_name = source->m_file_name;
    m_texture = source->m_texture;
    m_has_data = source->m_has_data;
}

uint32_t PictureImporter::save(ChunkWriterC* writer)
{
    writer->begin_chunk(CHUNK_NAME, 1);
    writer->write_str(m_file_name.c_str());
    writer->end_chunk();
    writer->begin_chunk(CHUNK_HAS_DATA, 1);
    const uint8_t flag = m_has_data ? 1 : 0;
    writer->write(&flag, 1);
    uint32_t status = writer->end_chunk();
    // m_has_data implies that m_stored is present and m_stored_length matches it, so the bytes can
    // be written without another check. Without data the chunk is left out altogether.
    if (m_has_data) {
        writer->begin_chunk(CHUNK_BYTES, 1);
        writer->write_i32(m_stored_length);
        writer->write(m_stored.get(), static_cast<uint32_t>(m_stored_length));
        status = writer->end_chunk();
    }
    return status;
}

// Rebuilds the importer from its chunks and decodes only after the last one, so the order of the
// chunks does not matter. A document without picture bytes ends in LOAD_DECODE_FAILED.
uint32_t PictureImporter::load(ChunkReaderC* reader)
{
    m_stored.reset();
    m_stored_length = 0;
    m_has_data = false;
    release_texture();
    const uint32_t status = read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        // Chunks of another version are passed over as if absent.
        if (version != 1)
            return IO_OK;
        switch (id) {
        case CHUNK_NAME: {
            // A longer name than the importer keeps is cut, not refused.
            uint8_t size[2];
            if (uint32_t s = reader->read(size, 2))
                return s;
            // The length is stored low byte first: 0x2C, 0x01 gives 44 + 256 = 300, and
            // set_file_name then cuts the name to 255.
            std::string name(size[0] | size[1] << 8, '\0');
            if (uint32_t s = reader->read(name.data(), static_cast<uint32_t>(name.size())))
                return s;
            set_file_name(name.c_str());
            return IO_OK;
        }
        case CHUNK_HAS_DATA: {
            // The flag is read but not kept; m_has_data is set from the outcome of decode instead.
            uint8_t flag = 0;
            return reader->read(&flag, 1);
        }
        case CHUNK_BYTES: {
            int32_t length = 0;
            if (uint32_t s = reader->read_i32(length))
                return s;
            // The bytes lie inside the chunk: a length beyond it is damage, not a size to reserve.
            const uint32_t room = reader->get_chunk_size();
            // The length field itself takes 4 bytes, so a chunk of 104 holds at most 100 picture
            // bytes. Testing room < 4 first keeps room - 4 from wrapping.
            if (length < 0 || room < 4 || static_cast<uint32_t>(length) > room - 4)
                return IO_ERROR;
            m_stored = AllocatePixels(static_cast<size_t>(length));
            if (!m_stored)
                return IO_ERROR;
            m_stored_length = length;
            return reader->read(m_stored.get(), static_cast<uint32_t>(length));
        }
        default:
            return IO_OK;
        }
    });
    // IO_END counts as a normal finish and is handed back to the caller as it is.
    if (status != IO_OK && status != IO_END)
        return status;
    if (!decode())
        return LOAD_DECODE_FAILED;
    m_has_data = true;
    return status;
}

bool PictureImporter::load_file(const char* path, ImportInterfaceC*)
{
    set_file_name(path);
    m_has_data = false;
    release_texture();
    m_stored.reset();
    m_stored_length = 0;
    std::FILE* file;
    // Asks again until a chosen path opens or the viewer cancels. m_file_name follows each choice,
    // so the name saved later is that of the file really opened.
    while (!(file = std::fopen(m_file_name.c_str(), "rb"))) {
        std::string chosen;
        if (!AskForMissingFile(m_file_name, m_format.filter_name, m_format.filter_pattern, chosen))
            return false;
        set_file_name(chosen.c_str());
    }
    m_stored = ReadPictureFile(file, m_format, m_stored_length);
    std::fclose(file);
    if (!m_stored || !decode())
        return false;
    m_has_data = true;
    return true;
}

// Empties m_picture first, so a failure never leaves the previous pixels behind. m_image_width and
// m_image_height keep the size before resampling: a 300x200 picture resampled to 256x256 reports
// 300x200 there and 256x256 in m_picture.
bool PictureImporter::decode()
{
    m_picture = DecodedPicture();
    m_image_width = m_image_height = 0;
    if (!m_stored)
        return false;
    DecodedPicture decoded;
    if (!m_format.decode(m_stored.get(), static_cast<size_t>(m_stored_length), decoded))
        return false;
    m_image_width = decoded.width;
    m_image_height = decoded.height;
    const int32_t width = NearestPowerOfTwo(static_cast<uint32_t>(decoded.width));
    const int32_t height = NearestPowerOfTwo(static_cast<uint32_t>(decoded.height));
    const int32_t bpp = decoded.bytes_per_pixel;
    // Other depths cannot be resampled; they keep their own size and make no texture image.
    if ((width != decoded.width || height != decoded.height) && (bpp == 1 || bpp == 3 || bpp == 4)) {
        std::shared_ptr<uint8_t[]> scaled = AllocatePixels(size_t(width) * height * bpp);
        if (!scaled)
            return false;
        // The scaler takes bits per pixel, hence bpp * 8. It reads the old buffer while filling
        // the new one, so the pixels are replaced only afterwards.
        ScaleImageBilinear(bpp * 8, decoded.pixels.get(), decoded.width, decoded.height, scaled.get(), width, height);
        decoded.pixels = std::move(scaled);
        decoded.width = width;
        decoded.height = height;
    }
    m_picture = std::move(decoded);
    return true;
}

void PictureImporter::initialize(int32_t reason, DeviceSetC* devices, TimeBaseC*)
{
    // A reset device has lost its textures; the next bind makes a new one from the kept pixels.
    DeviceDriverC* device = devices ? devices->find_by_id(OPENGL_DEVICE_CLASS_ID) : nullptr;
    // Only this importer's share is dropped; others holding the same texture let go of theirs
    // separately.
    if (device && reason == 2 && device->get_state() == DeviceDriverC::DEVICE_STATE_RESET)
        m_texture.reset();
}

// For a 300x200 RGB picture of 51200 stored bytes, resampled to 256x256, the text is "RGB
// 300x200x24 | 50.00KB | 192.00KB | 256x256". Palette pictures omit the depth.
const char* PictureImporter::get_info()
{
    if (!m_has_data)
        return "error loading file";
    const double stored_kb = static_cast<uint32_t>(m_stored_length) / 1024.0;
    const double texture_kb =
        static_cast<double>(m_picture.bytes_per_pixel) * m_picture.width * m_picture.height / 1024.0;
    const char* kind = KindWord(m_format, m_picture);
    char text[256];
    if (m_format.kind_by_colour_type && m_picture.colour_type == 3)
        std::snprintf(text, sizeof text, "%s %dx%d | %.2fKB | %.2fKB | %dx%d", kind, m_image_width, m_image_height,
                      stored_kb, texture_kb, m_picture.width, m_picture.height);
    else
        std::snprintf(text, sizeof text, "%s %dx%dx%d | %.2fKB | %.2fKB | %dx%d", kind, m_image_width,
                      m_image_height, get_bpp(), stored_kb, texture_kb, m_picture.width, m_picture.height);
    // Kept in a member because the returned pointer must outlive this call; the next successful
    // call overwrites it.
    m_info = text;
    return m_info.c_str();
}

// Needs a current OpenGL context. Upload leaves the new texture bound, so only an existing one is
// bound here; created, if given, receives 1 when the texture was just made.
uint32_t PictureImporter::bind(GraphicsDeviceC*, uint8_t* created)
{
    const bool make = !m_texture;
    if (make)
        m_texture = PictureTexture::Upload(m_picture);
    else
        m_texture->bind();
    if (created)
        *created = make ? 1 : 0;
    return m_texture->name();
}

void PictureImporter::bind_texture(GraphicsDeviceC* device, uint32_t flags)
{
    if (!device || device->get_class_id() != OPENGL_DEVICE_CLASS_ID)
        return;
    // Binding must come first: SetSampling changes whichever texture is bound.
    bind(device, nullptr);
    PictureTexture::SetSampling(flags);
}

// The pixels stay, so the next bind uploads them again.
void PictureImporter::release_texture()
{
    m_texture.reset();
}

// Gives 0 until a bind has made the texture; it never makes one itself.
uint32_t PictureImporter::get_texture() const
{
    return m_texture ? m_texture->name() : 0;
}
