#include "plugins/images/JpegDecoder.h"

#include "plugins/images/PictureBudget.h"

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

// A progressive file is read whole, scan after scan, and each scan walks every block of its
// components however little it holds; files with more scans than this fail. Encoders write about
// ten.
constexpr int kMaxScans = 128;

void CountScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        Fail(info);
}

// The whole picture's coefficients, two bytes a sample, are held for a file of many scans.
uint64_t CoefficientBytes(const jpeg_decompress_struct& info)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info)))
        return 0;
    const uint64_t blocks_wide = (uint64_t(info.image_width) + 15) / 8;
    const uint64_t blocks_high = (uint64_t(info.image_height) + 15) / 8;
    return blocks_wide * blocks_high * 128 * uint64_t(info.num_components);
}

// Warnings (a truncated file, a bad code) are neither printed nor fatal: the library decodes what
// it can, and only its errors fail the decode.
void Quiet(j_common_ptr) {}

struct Session
{
    jpeg_decompress_struct info{};
    ErrorManager error{};
    jpeg_progress_mgr progress{};

    ~Session() { jpeg_destroy_decompress(&info); }
};

// Kept free of objects with destructors: the library's errors jump out of it.
bool Read(Session& session, const uint8_t* data, size_t size, DecodedPicture& out)
{
    jpeg_decompress_struct& info = session.info;
    if (setjmp(session.error.recovery))
        return false;
    jpeg_create_decompress(&info);
    info.progress = &session.progress; // after the create, which clears the rest
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ||
        !PictureFits(info.image_width, info.image_height, 3, CoefficientBytes(info)))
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
    return true;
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
    session.error.manager.output_message = Quiet;
    session.progress.progress_monitor = CountScans;
    if (Read(session, data, size, out))
        return true;
    out = DecodedPicture();
    return false;
}
