#include "plugins/images/JpegDecoder.h"

#include <cstdio> // jpeglib.h needs FILE and size_t declared first

#include <csetjmp>
#include <jerror.h>
#include <jpeglib.h>

namespace {

struct ErrorManager
{
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

// Errors jump back to the decoder instead of ending the process.
void Fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->recovery, 1);
}

// Warnings that leave the picture whole; any other means the data is damaged.
bool Harmless(int code)
{
    return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC ||
           code == JWRN_EXTRANEOUS_DATA;
}

// Counts damage instead of printing it: a truncated file decodes "successfully" in grey otherwise.
void Note(j_common_ptr info, int level)
{
    if (level < 0 && !Harmless(info->err->msg_code))
        ++info->err->num_warnings;
}

void Quiet(j_common_ptr) {}

struct Session
{
    jpeg_decompress_struct info{};
    ErrorManager error{};

    ~Session() { jpeg_destroy_decompress(&info); }
};

// Kept free of objects with destructors: the library's errors jump out of it.
bool Read(Session& session, const uint8_t* data, size_t size, DecodedPicture& out)
{
    jpeg_decompress_struct& info = session.info;
    if (setjmp(session.error.recovery))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ||
        !PictureSizeAllowed(info.image_width, info.image_height))
        return false;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
        return false;
    const size_t row_bytes = size_t(info.output_width) * 3;
    out.width = static_cast<int32_t>(info.output_width);
    out.height = static_cast<int32_t>(info.output_height);
    out.bytes_per_pixel = 3;
    out.pixels = AllocatePixels(row_bytes * info.output_height);
    if (!out.pixels)
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.get() + (info.output_height - 1 - info.output_scanline) * row_bytes;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedPicture& out)
{
    out = DecodedPicture();
    if (!data || size == 0)
        return false;
    Session session;
    session.info.err = jpeg_std_error(&session.error.manager);
    session.error.manager.error_exit = Fail;
    session.error.manager.emit_message = Note;
    session.error.manager.output_message = Quiet;
    if (Read(session, data, size, out))
        return true;
    out = DecodedPicture();
    return false;
}
