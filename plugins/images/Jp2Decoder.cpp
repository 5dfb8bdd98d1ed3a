#include "plugins/images/Jp2Decoder.h"

#include "plugins/images/PictureBudget.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The stored bytes as an OpenJPEG stream.
struct Cursor
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

OPJ_SIZE_T ReadBytes(void* buffer, OPJ_SIZE_T count, void* user)
{
    Cursor& cursor = *static_cast<Cursor*>(user);
    const size_t left = cursor.size - cursor.position;
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const size_t n = std::min<size_t>(count, left);
    std::memcpy(buffer, cursor.data + cursor.position, n);
    cursor.position += n;
    return n;
}

OPJ_OFF_T SkipBytes(OPJ_OFF_T count, void* user)
{
    Cursor& cursor = *static_cast<Cursor*>(user);
    if (count < 0 || static_cast<uint64_t>(count) > cursor.size - cursor.position)
        return -1;
    cursor.position += static_cast<size_t>(count);
    return count;
}

OPJ_BOOL SeekTo(OPJ_OFF_T position, void* user)
{
    Cursor& cursor = *static_cast<Cursor*>(user);
    if (position < 0 || static_cast<uint64_t>(position) > cursor.size)
        return OPJ_FALSE;
    cursor.position = static_cast<size_t>(position);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// OpenJPEG's header read makes the structures of every tile the SIZ marker names; pictures of more
// tiles than this fail before it runs.
constexpr uint64_t kMaxTiles = 4096;

uint64_t Big(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// The code stream inside a JP2 file: the payload of its top-level contiguous code stream box.
bool FindCodeStream(const uint8_t*& data, size_t& size)
{
    size_t at = 0;
    while (size - at >= 8) {
        uint64_t length = Big(data + at, 4), header = 8;
        const uint64_t type = Big(data + at + 4, 4);
        if (length == 1) {
            if (size - at < 16)
                return false;
            length = Big(data + at + 8, 8), header = 16;
        } else if (length == 0) {
            length = size - at; // the last box runs to the end
        }
        if (length < header)
            return false;
        const uint64_t kept = std::min<uint64_t>(length, size - at);
        if (type == 0x6A703263) { // 'jp2c'
            data += at + header, size = size_t(kept - header);
            return true;
        }
        if (length > size - at)
            return false;
        at += size_t(length);
    }
    return false;
}

// Whether the SIZ marker names a picture within the budget, in few enough tiles, counting the
// 32-bit sample planes OpenJPEG decodes into. A stream without a readable SIZ fails here as it
// would in OpenJPEG.
bool SizFits(const uint8_t* data, size_t size, Jpeg2000Form form)
{
    if (form == Jpeg2000Form::File && !FindCodeStream(data, size))
        return false;
    constexpr size_t kFixed = 42; // SOC, SIZ, Lsiz up to Csiz
    if (size < kFixed || Big(data, 4) != 0xFF4FFF51)
        return false;
    const uint64_t x1 = Big(data + 8, 4), y1 = Big(data + 12, 4), x0 = Big(data + 16, 4), y0 = Big(data + 20, 4);
    const uint64_t tile_width = Big(data + 24, 4), tile_height = Big(data + 28, 4);
    const uint64_t tile_x0 = Big(data + 32, 4), tile_y0 = Big(data + 36, 4), components = Big(data + 40, 2);
    if (x1 <= x0 || y1 <= y0 || tile_width == 0 || tile_height == 0 || tile_x0 >= x1 || tile_y0 >= y1 ||
        components < 1 || components > 4)
        return false;
    const uint64_t across = (x1 - tile_x0 + tile_width - 1) / tile_width;
    const uint64_t down = (y1 - tile_y0 + tile_height - 1) / tile_height;
    const uint64_t width = x1 - x0, height = y1 - y0;
    if (across > kMaxTiles || down > kMaxTiles || across * down > kMaxTiles || !PictureFits(width, height, 1))
        return false; // the sides are small enough now for the products below
    const uint32_t bytes_per_pixel = uint32_t(components <= 2 ? 2 + components : components);
    return PictureFits(width, height, bytes_per_pixel, width * height * components * 4);
}

struct Session
{
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;

    ~Session()
    {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

// Whether the header describes a picture this decoder can make a texture of.
bool Acceptable(const opj_image_t& image)
{
    if (image.numcomps < 1 || image.numcomps > 4 || image.color_space == OPJ_CLRSPC_CMYK ||
        image.color_space == OPJ_CLRSPC_EYCC || image.color_space == OPJ_CLRSPC_UNKNOWN)
        return false;
    const opj_image_comp_t& first = image.comps[0];
    if (!PictureFits(first.w, first.h, 3))
        return false; // checked from the SIZ marker already; the two readings must agree
    for (OPJ_UINT32 c = 0; c < image.numcomps; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        if (comp.dx != 1 || comp.dy != 1 || comp.w != first.w || comp.h != first.h || comp.prec < 1 ||
            comp.prec > 31)
            return false;
    }
    return true;
}

// A sample of any depth and sign as 8 bits, full scale kept.
uint8_t Sample8(const opj_image_comp_t& comp, size_t index)
{
    int64_t value = comp.data[index];
    if (comp.sgnd)
        value += int64_t(1) << (comp.prec - 1);
    const int64_t top = (int64_t(1) << comp.prec) - 1;
    value = std::clamp<int64_t>(value, 0, top);
    return static_cast<uint8_t>(comp.prec == 8 ? value : (value * 255 + top / 2) / top);
}

uint8_t Clamp8(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void YccToRgb(uint8_t* pixel)
{
    const double y = pixel[0], cb = pixel[1] - 128.0, cr = pixel[2] - 128.0;
    pixel[0] = Clamp8(y + 1.402 * cr);
    pixel[1] = Clamp8(y - 0.344136 * cb - 0.714136 * cr);
    pixel[2] = Clamp8(y + 1.772 * cb);
}

// Grey (and grey with alpha) go out as RGB (and RGBA); the other component counts as they are.
bool Convert(const opj_image_t& image, DecodedPicture& out)
{
    const opj_image_comp_t* comps = image.comps;
    for (OPJ_UINT32 c = 0; c < image.numcomps; ++c)
        if (!comps[c].data)
            return false;
    const bool grey = image.numcomps <= 2;
    const bool ycc = !grey && image.color_space == OPJ_CLRSPC_SYCC;
    const int32_t width = static_cast<int32_t>(comps[0].w);
    const int32_t height = static_cast<int32_t>(comps[0].h);
    const int32_t bpp = grey ? 2 + static_cast<int32_t>(image.numcomps) : static_cast<int32_t>(image.numcomps);
    out.pixels = AllocatePixels(size_t(width) * height * bpp);
    if (!out.pixels)
        return false;
    out.width = width;
    out.height = height;
    out.bytes_per_pixel = bpp;
    uint8_t* pixel = out.pixels.get();
    for (int32_t r = 0; r < height; ++r) {
        const size_t row = size_t(height - 1 - r) * width;
        for (int32_t x = 0; x < width; ++x, pixel += bpp) {
            const size_t index = row + x;
            if (grey) {
                pixel[0] = pixel[1] = pixel[2] = Sample8(comps[0], index);
                if (bpp == 4)
                    pixel[3] = Sample8(comps[1], index);
                continue;
            }
            for (int32_t c = 0; c < bpp; ++c)
                pixel[c] = Sample8(comps[c], index);
            if (ycc)
                YccToRgb(pixel);
        }
    }
    return true;
}

} // namespace

bool DecodeJpeg2000(const uint8_t* data, size_t size, Jpeg2000Form form, DecodedPicture& out)
{
    out = DecodedPicture();
    if (!data || size == 0 || !SizFits(data, size, form))
        return false;
    Cursor cursor{data, size, 0};
    Session session;
    session.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    session.codec = opj_create_decompress(form == Jpeg2000Form::File ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!session.stream || !session.codec)
        return false;
    opj_stream_set_user_data(session.stream, &cursor, nullptr);
    opj_stream_set_user_data_length(session.stream, size);
    opj_stream_set_read_function(session.stream, ReadBytes);
    opj_stream_set_skip_function(session.stream, SkipBytes);
    opj_stream_set_seek_function(session.stream, SeekTo);
    opj_set_info_handler(session.codec, Quiet, nullptr);
    opj_set_warning_handler(session.codec, Quiet, nullptr);
    opj_set_error_handler(session.codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(session.codec, &parameters) || !opj_decoder_set_strict_mode(session.codec, OPJ_TRUE) ||
        !opj_read_header(session.stream, session.codec, &session.image) || !session.image ||
        !Acceptable(*session.image) || !opj_decode(session.codec, session.stream, session.image) ||
        !opj_end_decompress(session.codec, session.stream) || !Convert(*session.image, out)) {
        out = DecodedPicture();
        return false;
    }
    return true;
}
