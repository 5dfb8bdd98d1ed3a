#include "plugins/images/PngDecoder.h"

#include "plugins/images/PictureBudget.h"

#include <png.h>

#include <cstring>
#include <vector>

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

namespace {

// Image data that runs on past the last row is inflated to its end by libpng, only to be thrown
// away; past this many stored bytes of it the rest is left unread. No encoder writes any.
constexpr size_t kMaxSurplusImageBytes = 64 * 1024;

struct Cursor
{
    const uint8_t* data;
    size_t size;
    size_t position;
    // Set while the rows are read: from the last row on, what libpng reads is surplus.
    png_uint_32 height = 0;
    bool interlaced = false;
    bool reading_rows = false;
    size_t surplus = 0;
    bool surplus_cut = false;
};

bool EveryRowRead(png_structp png, const Cursor& cursor)
{
    // The pass goes to 7 after the last one, the row to the height after the last row.
    return cursor.interlaced ? png_get_current_pass_number(png) >= 7 : png_get_current_row_number(png) >= cursor.height;
}

// Copies what libpng asks for; asking past the end is an error, not a read beyond the bytes.
void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    Cursor& cursor = *static_cast<Cursor*>(png_get_io_ptr(png));
    if (count > cursor.size - cursor.position)
        png_error(png, "truncated");
    if (cursor.reading_rows && EveryRowRead(png, cursor)) {
        cursor.surplus += count;
        if (cursor.surplus > kMaxSurplusImageBytes) {
            cursor.surplus_cut = true;
            png_error(png, "surplus image data");
        }
    }
    std::memcpy(out, cursor.data + cursor.position, count);
    cursor.position += count;
}

// Errors go back to the decoder's recovery point; neither errors nor warnings are printed.
void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// Everything the recovery point may leave behind, freed on every way out.
struct Session
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;

    ~Session() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Kept free of objects with destructors: libpng's errors jump out of it.
bool Read(Session& session, Cursor& cursor, DecodedPicture& out)
{
    png_structp png = session.png;
    png_infop info = session.info;
    // A cut of the surplus comes once every row is in: the picture is whole.
    if (setjmp(png_jmpbuf(png)))
        return cursor.surplus_cut;
    png_set_read_fn(png, &cursor, ReadBytes);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Three bytes a pixel at the least; libpng's row buffers come with the update below.
    if (!PictureFits(width, height, 3))
        return false;
    out.bit_depth = png_get_bit_depth(png, info);
    out.colour_type = png_get_color_type(png, info);
    if (!(out.colour_type & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (out.colour_type == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    png_set_scale_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.bytes_per_pixel = static_cast<int32_t>(row_bytes / width);
    if (!PictureFits(width, height, uint32_t(out.bytes_per_pixel)))
        return false;
    out.pixels = AllocatePixels(row_bytes * height);
    if (!out.pixels)
        return false;
    session.rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        session.rows[i] = out.pixels.get() + (height - 1 - i) * row_bytes;
    cursor.height = height;
    cursor.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    cursor.reading_rows = true;
    png_read_image(png, session.rows.data());
    cursor.reading_rows = false;
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedPicture& out)
{
    out = DecodedPicture();
    if (!data)
        return false;
    Session session;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (!session.png)
        return false;
    session.info = png_create_info_struct(session.png);
    if (!session.info)
        return false;
    Cursor cursor{data, size, 0};
    if (Read(session, cursor, out))
        return true;
    out = DecodedPicture();
    return false;
}
