/*
 * Encodes one picture, computed by formula, into PNG, JPEG and JPEG-2000 files held in memory, and
 * alters finished files to make unusual ones. Each encoder fills its samples from the channel
 * functions, taking coordinates modulo 17 and 5 so that larger pictures repeat the small one, and
 * hands them to its library. libpng and OpenJPEG deliver their output through callbacks that grow
 * a byte vector, while libjpeg fills a buffer of its own that is copied out. No state is kept
 * between calls, so equal arguments give the same picture.
 */
#include "tests/plugins/images/PictureFixtures.h"

#include <cstdio>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace fixtures {

// Within 17 x 5 none of these five formulas leaves 0 to 255: red, green and grey reach 240, blue
// falls to 95 and alpha to 91. Further out the cast wraps, as in Red(18, 0) = 270 - 256 = 14,
// which is what the later palette entries hold.
uint8_t Red(int x, int) { return static_cast<uint8_t>(x * 15); }
uint8_t Green(int, int y) { return static_cast<uint8_t>(y * 60); }
uint8_t Blue(int x, int y) { return static_cast<uint8_t>(255 - x * 5 - y * 20); }
uint8_t Alpha(int x, int y) { return static_cast<uint8_t>(255 - x * 10 - y); }
uint8_t Grey(int x, int y) { return static_cast<uint8_t>(x * 10 + y * 20); }

namespace {

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Must exist although there is nothing to flush: given a null flush function, libpng falls back on
// one that treats the io pointer as a FILE.
void Flush(png_structp) {}

// The sample of channel c at (x, y) scaled to the bit depth.
unsigned Sample(int colour_type, int c, int x, int y, int bit_depth)
{
    uint8_t v;
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        v = c == 0 ? Grey(x, y) : Alpha(x, y);
    else
        v = c == 0 ? Red(x, y) : c == 1 ? Green(x, y) : c == 2 ? Blue(x, y) : Alpha(x, y);
    const unsigned top = (1u << bit_depth) - 1;
    return (v * top + 127) / 255;
}

} // namespace

Bytes EncodePng(int colour_type, int bit_depth, bool interlaced, int width, int height)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it has to be set before the calls
    // that follow.
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("png encode");
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, width, height, bit_depth, colour_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette pictures: one entry per column, holding the column's top-row colour.
    std::vector<png_color> palette;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        for (int x = 0; x < (1 << bit_depth) && x < 256; ++x)
            palette.push_back({Red(x, 0), Green(x, 0), Blue(x, 0)});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    // Writes the chunks that come before the image data, so the palette must already be set.
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // Holds all rows until the image is written, since the pointers refer into them and
    // interlacing goes over the rows several times. It has its full size from the start, so no row
    // moves.
    std::vector<std::vector<uint8_t>> rows(height);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t>& row = rows[y];
        // Rows are packed and rounded up to whole bytes: 17 grey pixels at 4 bits are 68 bits, so
        // 9 bytes. The zero fill matters because small samples are ORed in.
        row.assign((width * channels * bit_depth + 7) / 8, 0);
        int bit = 0;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c, bit += bit_depth) {
                const unsigned v = colour_type == PNG_COLOR_TYPE_PALETTE
                                       ? static_cast<unsigned>(x % palette.size())
                                       : Sample(colour_type, c, x % kWidth, y % kHeight, bit_depth);
                if (bit_depth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = static_cast<uint8_t>(v >> 8);
                    row[bit / 8 + 1] = static_cast<uint8_t>(v);
                } else {
                    // The leftmost sample goes into the highest bits. At depth 4 the first pixel
                    // shifts by 4 and the second by 8 - 4 - 4 = 0; at depth 8 the shift is always
                    // 0.
                    row[bit / 8] |= static_cast<uint8_t>(v << (8 - bit_depth - bit % 8));
                }
            }
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// Each byte is widened before its shift, so that a high first byte does not overflow a signed int.
uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBig32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the check sum covers type and data but not the length.
// Inverting the sum makes it wrong for certain.
void PutChunk(Bytes& out, const char* type, const uint8_t* data, size_t size, bool bad_crc)
{
    PutBig32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4)));
    PutBig32(out, bad_crc ? ~crc : crc);
}

} // namespace

// Takes the file apart into chunks, inflates the image data, deflates it again with the surplus
// behind it and puts the chunks back in order. Chunk lengths are followed as they stand, so the
// input must be a whole, valid PNG.
Bytes WithSurplusImageData(const Bytes& png, size_t surplus, bool noise, bool bad_last_crc)
{
    // The chunks before and after the image data, and the image data inflated.
    Bytes head(png.begin(), png.begin() + 8), tail, compressed;
    // A chunk takes 12 bytes besides its data: length, type and check sum.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Big32(&png[at]);
        const bool idat = std::memcmp(&png[at + 4], "IDAT", 4) == 0;
        // A chunk belongs to the head until some image data has been collected, and to the tail
        // after that.
        Bytes& into = idat ? compressed : compressed.empty() ? head : tail;
        // Only the data of an IDAT chunk is kept, as its pieces form one zlib stream and get new
        // check sums later. Other chunks are copied whole.
        if (idat)
            into.insert(into.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        else
            into.insert(into.end(), png.begin() + at, png.begin() + at + 12 + length);
        at += 12 + length;
    }
    // The zeroed struct leaves the allocator fields null, which makes zlib use its default ones.
    z_stream in{};
    inflateInit(&in);
    in.next_in = compressed.data();
    in.avail_in = static_cast<uInt>(compressed.size());
    Bytes rows;
    uint8_t block[65536];
    int status;
    do {
        in.next_out = block;
        in.avail_out = sizeof block;
        status = inflate(&in, Z_NO_FLUSH);
        // Output is taken before the status is tested, so the block that comes with the end of the
        // stream is kept too.
        rows.insert(rows.end(), block, block + (sizeof block - in.avail_out));
    } while (status == Z_OK);
    inflateEnd(&in);
    // Deflated again with the surplus after the rows, fed in blocks.
    z_stream out{};
    deflateInit(&out, 9);
    Bytes data;
    std::vector<uint8_t> fill(65536, 0);
    uint32_t state = 1;
    // Noise uses the top byte of a linear congruential generator, whose low bits repeat quickly.
    // The block may be fed repeatedly and still not shrink: its copies lie 65536 bytes apart,
    // beyond deflate's 32 KB window.
    for (uint8_t& b : fill)
        if (noise)
            b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    const uint8_t* surplus_block = fill.data();
    // Runs deflate until it leaves room in the output block, which shows that it has used up the
    // input and has nothing more waiting.
    auto feed = [&](const uint8_t* bytes, size_t size, int flush) {
        out.next_in = const_cast<uint8_t*>(bytes);
        out.avail_in = static_cast<uInt>(size);
        do {
            out.next_out = block;
            out.avail_out = sizeof block;
            deflate(&out, flush);
            data.insert(data.end(), block, block + (sizeof block - out.avail_out));
        } while (out.avail_out == 0);
    };
    feed(rows.data(), rows.size(), Z_NO_FLUSH);
    // The final block may be short: a surplus of 70000 is fed as 65536 and then 4464.
    for (size_t left = surplus; left > 0;) {
        const size_t n = std::min(left, fill.size());
        feed(surplus_block, n, Z_NO_FLUSH);
        left -= n;
    }
    // Without this call the data still held by deflate and the stream's own check sum would be
    // missing.
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&out);
    Bytes file = head;
    constexpr size_t kChunk = 8192;
    for (size_t at = 0; at < data.size(); at += kChunk) {
        const size_t n = std::min(kChunk, data.size() - at);
        // Only the chunk that reaches the end of the data can be spoiled: 20000 bytes make chunks
        // of 8192, 8192 and 3616, and the third gets the bad sum.
        PutChunk(file, "IDAT", data.data() + at, n, bad_last_crc && at + n == data.size());
    }
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

namespace {

// Writes sequential JPEG, libjpeg's own progression when the shift is negative, or a scan script
// built here. The shift has no effect unless progressive is set.
Bytes EncodeJpegIn(int components, int width, int height, bool progressive, int shift)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory and enlarges it as needed; this
    // function has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the input colour space, so that is set first. They also choose
    // quality and sampling, so both are changed only afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    std::vector<jpeg_scan_info> scans;
    if (progressive && shift < 0)
        jpeg_simple_progression(&info);
    // The first scan sends the values without their lowest `shift` bits, and each later one adds a
    // bit. A shift of 1 gives the (Ah, Al) pairs (0, 1) and (1, 0).
    for (int bit = progressive ? shift : -1; bit >= 0; --bit) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = components;
        for (int c = 0; c < components; ++c)
            dc.component_index[c] = c;
        dc.Ah = bit == shift ? 0 : bit + 1, dc.Al = bit;
        scans.push_back(dc);
    }
    // AC scans may hold only one component and must follow that component's DC scan, hence this
    // order. RGB with shift 0 gets 1 + 3 * 63 = 190 scans.
    for (int c = 0; c < components && progressive && shift >= 0; ++c)
        for (int k = 1; k < 64; ++k)
            for (int bit = shift; bit >= 0; --bit) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = ac.Se = k;
                ac.Ah = bit == shift ? 0 : bit + 1, ac.Al = bit;
                scans.push_back(ac);
            }
    if (!scans.empty()) {
        // libjpeg is given a pointer and not a copy here, so the vector must stay alive and
        // unchanged while compressing.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * components);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline) % kHeight;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                const int sx = x % kWidth;
                row[size_t(x) * components + c] = components == 1 ? Grey(sx, y)
                                                  : c == 0      ? Red(sx, y)
                                                  : c == 1      ? Green(sx, y)
                                                  : c == 2      ? Blue(sx, y)
                                                                : Alpha(sx, y);
            }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only once compression has finished, so the copy is made here.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace

Bytes EncodeJpeg(int components, int width, int height)
{
    return EncodeJpegIn(components, width, height, false, 0);
}

Bytes EncodeProgressiveJpeg(int components, int shift, int width, int height)
{
    return EncodeJpegIn(components, width, height, true, shift);
}

namespace {

// A growing buffer with a write position, as the JP2 writer seeks back to finish its boxes.
struct Sink
{
    Bytes bytes;
    size_t position = 0;
};

// Overwrites what is already there after a seek back and grows the buffer only by what is lacking:
// 4 bytes at position 10 take a 12-byte buffer to 14.
OPJ_SIZE_T WriteBytes(void* data, OPJ_SIZE_T size, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    if (sink.bytes.size() < sink.position + size)
        sink.bytes.resize(sink.position + size);
    std::memcpy(sink.bytes.data() + sink.position, data, size);
    sink.position += size;
    return size;
}

// Space skipped past the end is filled with zeros and can be written later.
OPJ_OFF_T SkipBytes(OPJ_OFF_T size, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    sink.position += static_cast<size_t>(size);
    if (sink.bytes.size() < sink.position)
        sink.bytes.resize(sink.position);
    return size;
}

// Moves the position without resizing, since WriteBytes makes room itself.
OPJ_BOOL SeekBytes(OPJ_OFF_T position, void* user)
{
    static_cast<Sink*>(user)->position = static_cast<size_t>(position);
    return OPJ_TRUE;
}

// The sYCC (full-range BT.601) channel c of the source colour at (x, y).
uint8_t YccOf(int c, int x, int y)
{
    const double r = Red(x, y), g = Green(x, y), b = Blue(x, y);
    const double v = c == 0 ? 0.299 * r + 0.587 * g + 0.114 * b
                     : c == 1 ? 128 - 0.168736 * r - 0.331264 * g + 0.5 * b
                              : 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
    // The clamp is needed for this very picture: at (0, 0) the colour is (0, 0, 255), so Cb is 128
    // + 127.5, which rounds to 256 and would wrap to 0.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

Bytes EncodeJpeg2000(bool jp2_file, int components, int precision, bool ycc, int subsampling, int width,
                     int height, int tile)
{
    std::vector<opj_image_cmptparm_t> parameters(components);
    for (int c = 0; c < components; ++c) {
        opj_image_cmptparm_t& p = parameters[c];
        std::memset(&p, 0, sizeof p);
        p.dx = p.dy = c == 0 ? 1 : subsampling;
        // Subsampled sides round up, so that the last odd column and row keep a sample: 17 x 5 at
        // factor 2 becomes 9 x 3.
        p.w = (width + p.dx - 1) / p.dx;
        p.h = (height + p.dy - 1) / p.dy;
        p.prec = static_cast<OPJ_UINT32>(precision);
    }
    const OPJ_COLOR_SPACE space = components <= 2 ? OPJ_CLRSPC_GRAY : ycc ? OPJ_CLRSPC_SYCC : OPJ_CLRSPC_SRGB;
    opj_image_t* image = opj_image_create(components, parameters.data(), space);
    image->x0 = image->y0 = 0;
    image->x1 = width;
    image->y1 = height;
    const int top = (1 << precision) - 1;
    for (int c = 0; c < components; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        for (OPJ_UINT32 y = 0; y < comp.h; ++y)
            for (OPJ_UINT32 x = 0; x < comp.w; ++x) {
                // Maps a component's sample back to the full picture, so subsampling picks every
                // n-th pixel without averaging.
                const int sx = static_cast<int>(x * comp.dx) % kWidth, sy = static_cast<int>(y * comp.dy) % kHeight;
                const uint8_t v = components <= 2 ? (c == 0 ? Grey(sx, sy) : Alpha(sx, sy))
                                  : c == 3        ? Alpha(sx, sy)
                                  : ycc           ? YccOf(c, sx, sy)
                                  : c == 0        ? Red(sx, sy)
                                  : c == 1        ? Green(sx, sy)
                                                  : Blue(sx, sy);
                comp.data[y * comp.w + x] = (v * top + 127) / 255;
            }
    }
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    // A rate of 0 for the single layer asks for no reduction, so together with the default
    // reversible wavelet the samples survive exactly.
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    settings.numresolution = 2;
    // The colour transform works on three components of equal size, which rules out subsampling,
    // and colours already stored as sYCC must not be transformed again.
    settings.tcp_mct = components >= 3 && !ycc && subsampling == 1 ? 1 : 0;
    if (tile > 0) {
        settings.tile_size_on = OPJ_TRUE;
        settings.cp_tdx = settings.cp_tdy = tile;
        settings.numresolution = 1;
    }
    opj_codec_t* codec = opj_create_compress(jp2_file ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    Sink sink;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    // No free function is passed, because the sink belongs to this function.
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, WriteBytes);
    opj_stream_set_skip_function(stream, SkipBytes);
    opj_stream_set_seek_function(stream, SeekBytes);
    // Stops at the first step that fails. The library objects are released either way before the
    // exception is thrown.
    const bool ok = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok)
        throw std::runtime_error("jpeg-2000 encode");
    return sink.bytes;
}

// Works on its own copy. The input must be a bare code stream of at least 40 bytes, as bytes 8 to
// 39 are overwritten; YTsiz, value 5, lands at 8 + 4 * 5 = 28.
Bytes WithSiz(Bytes code_stream, uint32_t width, uint32_t height, uint32_t tile)
{
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            code_stream[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    // Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz, XTOsiz, YTOsiz after SOC, SIZ, Lsiz and Rsiz.
    const uint32_t values[] = {width, height, 0, 0, tile, tile, 0, 0};
    for (int i = 0; i < 8; ++i)
        put(8 + 4 * size_t(i), values[i]);
    return code_stream;
}

} // namespace fixtures
