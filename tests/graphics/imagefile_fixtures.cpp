/*
 * Builds complete image files in memory for the tests, and reads files and decoded pictures back
 * for comparison. TGA and GIF bytes are laid down by hand in file order, while PNG, JPEG and JPEG
 * 2000 come from their libraries' encoders, with the output collected in a byte vector. A GIF
 * passes from colour indices through LzwEncode and BitWriter to a code stream, which
 * MakeGifWithCodes cuts into sub-blocks; a test can enter at that last step with a stream of its
 * own. Encoder errors that PNG and JPEG 2000 report become std::runtime_error. The functions share
 * no state between calls.
 */
#include "imagefile_fixtures.h"

#include "graphics/ImageLib.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>

#include <openjpeg.h>
#include <png.h>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace imagefile {

Bytes ReadFileBytes(const std::string& path)
{
    // Binary mode keeps platforms that translate line endings from altering the data. A file that
    // can't be opened reads as an empty vector, not as an error.
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint32_t> Pixels(const Lumo::ImageLib::Image& image)
{
    // Copies width x height words, so the result stays valid after the image is gone and can be
    // compared as one vector.
    return std::vector<uint32_t>(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight());
}

namespace {
// Low byte first, as both TGA and GIF store their 16-bit fields: 300 (0x012C) becomes 2C 01. Bits
// above the sixteenth are dropped.
void Put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
} // namespace

// The width, height, depth and type go into the header unchecked; the pixel data is four bytes for
// each word in argb whatever the header says. A caller wanting a consistent file passes width x
// height words.
Bytes MakeTga(int width, int height, const std::vector<uint32_t>& argb, const TgaLayout& layout)
{
    Bytes b;
    b.push_back(uint8_t(layout.id.size()));
    b.push_back(layout.colourMapLength > 0 ? 1 : 0);
    b.push_back(uint8_t(layout.type));
    // Index of the first colour-map entry; the map's length and its entry size in bits follow.
    Put16(b, 0);
    Put16(b, layout.colourMapLength);
    b.push_back(layout.colourMapLength > 0 ? 24 : 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, width);
    Put16(b, height);
    b.push_back(uint8_t(layout.depth));
    b.push_back(uint8_t(layout.descriptor));
    // The format fixes this order: ID field, colour map, then pixels. A reader has to step over
    // id.size() + 3 x colourMapLength bytes after the header to find the first pixel.
    b.insert(b.end(), layout.id.begin(), layout.id.end());
    for (int i = 0; i < layout.colourMapLength * 3; i++)
        b.push_back(0x5A);
    for (uint32_t p : argb) {
        b.push_back(uint8_t(p));
        b.push_back(uint8_t(p >> 8));
        b.push_back(uint8_t(p >> 16));
        b.push_back(uint8_t(p >> 24));
    }
    return b;
}

namespace {
// Packs codes of varying width into bytes, lowest bits first, as GIF requires. Codes 4 and 6 at 3
// bits each give 4 | 6 << 3 = 0x34. Put leaves at most 7 bits waiting, so a 12-bit code always
// fits in the 32-bit holder.
struct BitWriter {
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    void Put(int code, int width)
    {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // Writes the last partial byte with zeros in its unused high bits; when the codes end on a
    // byte boundary nothing is added.
    void Flush()
    {
        if (count > 0)
            out.push_back(uint8_t(bits));
        bits = 0;
        count = 0;
    }
};
} // namespace

// The classic LZW compressor: a dictionary of (prefix code, index) pairs.
Bytes LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize, bool clearWhenFull, std::vector<int>* lengths)
{
    // The codes below clear stand for single indices. With minCodeSize 2, clear is 4, end is 5,
    // the first free entry is 6 and codes start 3 bits wide.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitWriter w;
    std::map<std::pair<int, int>, int> dict;
    std::map<int, int> codeLength;
    int width = minCodeSize + 1;
    int next = clear + 2;
    // Single indices have length 1 and are not stored; longer strings are looked up in codeLength,
    // which is filled along with dict.
    auto lengthOf = [&](int code) { return code < clear ? 1 : codeLength[code]; };
    auto emit = [&](int code) {
        w.Put(code, width);
        if (lengths && code != clear && code != end)
            lengths->push_back(lengthOf(code));
    };
    w.Put(clear, width);
    if (indices.empty()) {
        w.Put(end, width);
        w.Flush();
        return w.out;
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); i++) {
        int k = indices[i];
        // Extends the current string while the dictionary knows it. For indices 0 0 0 0 with
        // minCodeSize 2 the codes are 4 (clear), 0, 6, 0, 5 (end): entry 6 is the pair 0 0, added
        // when the first 0 was emitted.
        auto found = dict.find({prefix, k});
        if (found != dict.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        // Codes have at most 12 bits, so 4095 is the last entry. Once it is taken and
        // clearWhenFull is false, neither branch runs and the full dictionary stays in use.
        if (next < 4096) {
            dict[{prefix, k}] = next;
            codeLength[next] = lengthOf(prefix) + 1;
            next++;
            // A reader fills each entry one code later than this writer, so the width grows one
            // entry after next reaches the power of two. From 3 bits, next = 8 changes nothing and
            // next = 9 moves to 4 bits.
            if (next > (1 << width) && width < 12)
                width++;
        } else if (clearWhenFull) {
            // The clear code goes out at the old width, since the reader only resets after reading
            // it. The prefix is already emitted, so k starts the first string of the new table.
            w.Put(clear, width);
            dict.clear();
            codeLength.clear();
            width = minCodeSize + 1;
            next = clear + 2;
        }
        prefix = k;
    }
    emit(prefix);
    w.Put(end, width);
    w.Flush();
    return w.out;
}

Bytes MakeGifWithCodes(int width, int height, const Bytes& codeStream, const GifSpec& layout)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, width);
    Put16(b, height);
    // The format stores a table size as a power: bits means 2 << bits entries. 2 entries give 0, 4
    // give 1 and 256 give 7.
    auto tableBits = [](size_t n) {
        int bits = 0;
        while ((2u << bits) < n)
            bits++;
        return bits;
    };
    b.push_back(layout.globalTable.empty() ? 0 : uint8_t(0x80 | tableBits(layout.globalTable.size())));
    b.push_back(0);
    b.push_back(0);
    auto putTable = [&](const std::vector<uint32_t>& t) {
        for (uint32_t c : t) {
            b.push_back(uint8_t(c >> 16));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c));
        }
    };
    putTable(layout.globalTable);
    if (layout.comment) {
        const char text[] = "made by a test";
        b.insert(b.end(), {0x21, 0xFE, uint8_t(sizeof text - 1)});
        b.insert(b.end(), text, text + sizeof text - 1);
        b.push_back(0);
        b.insert(b.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    }
    if (layout.transparent >= 0)
        b.insert(b.end(), {0x21, 0xF9, 4, 0x01, 0, 0, uint8_t(layout.transparent), 0});
    b.push_back(0x2C);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, width);
    Put16(b, height);
    uint8_t flags = layout.interlaced ? 0x40 : 0;
    if (!layout.localTable.empty())
        flags |= uint8_t(0x80 | tableBits(layout.localTable.size()));
    b.push_back(flags);
    putTable(layout.localTable);
    b.push_back(uint8_t(layout.minCodeSize));
    // A sub-block's length is one byte, so 300 bytes of codes become blocks of 255 and 45. The
    // zero byte after the loop ends the chain, and an empty stream consists of that byte alone.
    for (size_t i = 0; i < codeStream.size(); i += 255) {
        size_t n = std::min<size_t>(255, codeStream.size() - i);
        b.push_back(uint8_t(n));
        b.insert(b.end(), codeStream.begin() + long(i), codeStream.begin() + long(i + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

Bytes MakeGif(int width, int height, const std::vector<uint8_t>& indices, const GifSpec& layout)
{
    return MakeGifWithCodes(width, height, LzwEncode(indices, layout.minCodeSize), layout);
}

namespace {
void PngWriteToBytes(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Nothing is buffered here, but a null flush function would make libpng use its default, which
// treats the io pointer as a FILE.
void PngFlush(png_structp) {}
} // namespace

Bytes MakePng(int width, int height, const std::vector<Bytes>& rows, const PngSpec& layout)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors in the calls below by jumping back here, where the structs are
    // released before the exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed to write a fixture");
    }
    png_set_write_fn(png, &out, PngWriteToBytes, PngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (uint32_t c : layout.palette)
        palette.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()), nullptr);
    std::vector<png_bytep> pointers;
    // Refers to the caller's rows without copying them. libpng takes one pointer per picture row,
    // so rows needs height entries, each a full row; for Adam7 it picks the passes out of these
    // itself.
    for (const Bytes& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakePngArgb(int width, int height, const std::vector<uint32_t>& argb, bool interlaced)
{
    std::vector<Bytes> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t p = argb[size_t(y * width + x)];
            // Reorders each word to R, G, B, A: 0x123456FF becomes 34 56 FF 12. This matches
            // PngSpec's default colour type and depth.
            rows[size_t(y)].insert(rows[size_t(y)].end(),
                                   {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
    }
    PngSpec layout;
    layout.interlaced = interlaced;
    return MakePng(width, height, rows, layout);
}

Bytes MakeJpeg(int width, int height, int components, const Bytes& samples)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // Set before jpeg_create_compress, which may already report errors. The standard handler ends
    // the process on a fatal error.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1   ? JCS_GRAYSCALE
                           : components == 3 ? JCS_RGB
                           : components == 4 ? JCS_CMYK
                                             : JCS_UNKNOWN;
    // The defaults depend on in_color_space, so it is set first; the quality comes afterwards
    // because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(cinfo.next_scanline) * size_t(width * components));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    // jpeg_mem_dest allocated this buffer with malloc because it was given a null pointer, so it
    // is freed here after the copy.
    std::free(buffer);
    return out;
}

namespace {
struct MemoryOut {
    Bytes bytes;
    size_t pos = 0;
};
// Overwrites or extends at pos, growing the vector only as needed: at pos 10 with 12 bytes held,
// writing 4 makes it 14.
OPJ_SIZE_T OutWrite(void* buffer, OPJ_SIZE_T count, void* user)
{
    MemoryOut* out = static_cast<MemoryOut*>(user);
    if (out->bytes.size() < out->pos + count)
        out->bytes.resize(out->pos + count);
    std::copy(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + count, out->bytes.begin() + long(out->pos));
    out->pos += count;
    return count;
}
// Skipping past the end fills the gap with zeros, which a later seek and write can replace. The
// JP2 writer works this way for a box length it learns last.
OPJ_OFF_T OutSkip(OPJ_OFF_T count, void* user)
{
    MemoryOut* out = static_cast<MemoryOut*>(user);
    out->pos += size_t(count);
    if (out->bytes.size() < out->pos)
        out->bytes.resize(out->pos);
    return count;
}
OPJ_BOOL OutSeek(OPJ_OFF_T pos, void* user)
{
    static_cast<MemoryOut*>(user)->pos = size_t(pos);
    return OPJ_TRUE;
}
} // namespace

Bytes MakeJ2k(int width, int height, const std::vector<J2kComponent>& components, bool container, int colourSpace)
{
    std::vector<opj_image_cmptparm_t> parms(components.size());
    for (size_t c = 0; c < components.size(); c++) {
        opj_image_cmptparm_t& p = parms[c];
        p = {};
        p.dx = OPJ_UINT32(components[c].dx);
        p.dy = OPJ_UINT32(components[c].dy);
        // Rounds up, so a width of 5 with dx 2 gives 3 samples per row.
        p.w = OPJ_UINT32((width + components[c].dx - 1) / components[c].dx);
        p.h = OPJ_UINT32((height + components[c].dy - 1) / components[c].dy);
        p.prec = OPJ_UINT32(components[c].precision);
        p.sgnd = components[c].isSigned ? 1 : 0;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(components.size()), parms.data(), OPJ_COLOR_SPACE(colourSpace));
    if (!image)
        throw std::runtime_error("opj_image_create failed");
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(width);
    image->y1 = OPJ_UINT32(height);
    for (size_t c = 0; c < components.size(); c++) {
        // The copy goes straight into openjpeg's buffer of w x h values, so the sample count has
        // to match exactly.
        size_t n = size_t(parms[c].w) * parms[c].h;
        if (components[c].samples.size() != n)
            throw std::runtime_error("J2K fixture: wrong sample count");
        std::copy(components[c].samples.begin(), components[c].samples.end(), image->comps[c].data);
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // Rate 0 in the single layer sets no size limit, so no coded data is discarded.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    int resolutions = 1;
    // Keeps the wavelet levels within small pictures: a shorter side of 1 gives 1 resolution, 2 or
    // 3 give 2, and 4 or more give 3.
    while (resolutions < 3 && (1 << resolutions) <= std::min(width, height))
        resolutions++;
    parameters.numresolution = resolutions;

    opj_codec_t* codec = opj_create_compress(container ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    MemoryOut out;
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    // The null argument is the function that would free the user data; out is a local variable, so
    // there must be none.
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, OutWrite);
    opj_stream_set_skip_function(stream, OutSkip);
    opj_stream_set_seek_function(stream, OutSeek);
    // The chain stops at the first failing step, and the three objects are released either way
    // before the result is judged.
    bool ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
              opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok)
        throw std::runtime_error("openjpeg failed to write a fixture");
    return out.bytes;
}

} // namespace imagefile
