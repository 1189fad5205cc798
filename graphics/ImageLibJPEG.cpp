// JPEG reader and writer over libjpeg.
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace Lumo {
namespace ImageLib {

namespace {

constexpr size_t kSourceBlock = 4096;

// A fatal library error prints its message and jumps back to the reader or writer.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Feeds the decompressor from the image source in blocks of 4096 bytes.
struct SourceManager {
    jpeg_source_mgr pub;
    ImageSource* src;
    bool startOfFile;
    JOCTET buffer[kSourceBlock];
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<SourceManager*>(cinfo->src)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    SourceManager* source = reinterpret_cast<SourceManager*>(cinfo->src);
    size_t n = source->src->Read(source->buffer, kSourceBlock);
    if (n == 0) {
        if (source->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A truncated file ends as if its end-of-image marker were there.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        n = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = n;
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* pub = cinfo->src;
    while (count > long(pub->bytes_in_buffer)) {
        count -= long(pub->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    pub->next_input_byte += count;
    pub->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

uint32_t Mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// One decoded scan line to 0xAARRGGBB words, always opaque.
void ConvertRow(const JSAMPLE* in, uint32_t* out, unsigned width, int components, bool adobeInverted)
{
    for (unsigned x = 0; x < width; x++) {
        uint32_t r, g, b;
        if (components == 1) {
            r = g = b = in[x];
        } else if (components == 3) {
            r = in[x * 3];
            g = in[x * 3 + 1];
            b = in[x * 3 + 2];
        } else {
            // CMYK; files with an Adobe marker store the inks inverted.
            uint32_t c = in[x * 4], m = in[x * 4 + 1], y = in[x * 4 + 2], k = in[x * 4 + 3];
            if (!adobeInverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            r = Mul255(c, k);
            g = Mul255(m, k);
            b = Mul255(y, k);
        }
        out[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

// Whether the bytes left after the header could code the picture the header
// claims; a truncated file is completed with grey, so without this a few hundred
// bytes could demand a picture of hundreds of megabytes. Every Huffman-coded scan
// spends at least one bit on each block of each MCU; arithmetic coding can go
// lower, so it gets 64 MCUs to the bit.
bool DataCanFill(const jpeg_decompress_struct& cinfo, int64_t bytes)
{
    int maxH = 1, maxV = 1;
    for (int c = 0; c < cinfo.num_components; c++) {
        maxH = std::max(maxH, cinfo.comp_info[c].h_samp_factor);
        maxV = std::max(maxV, cinfo.comp_info[c].v_samp_factor);
    }
    const int64_t mcuW = 8 * maxH, mcuH = 8 * maxV;
    const int64_t mcus = (int64_t(cinfo.image_width) + mcuW - 1) / mcuW * ((int64_t(cinfo.image_height) + mcuH - 1) / mcuH);
    const int64_t perBit = cinfo.arith_code ? 64 : 1;
    return mcus <= bytes * 8 * perBit;
}

} // namespace

// No object with a destructor may be alive across the library's longjmp.
Image* ReadJPEG(ImageSource& src)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    SourceManager source;
    Image* volatile image = nullptr;

    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    cinfo.mem = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // Multi-scan files keep whole-image coefficient buffers: bound them.
    cinfo.mem->max_memory_to_use = long(kMaxImageBytes);

    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInputBuffer;
    source.pub.skip_input_data = SkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    source.pub.next_input_byte = nullptr;
    source.pub.bytes_in_buffer = 0;
    source.src = &src;
    source.startOfFile = true;
    cinfo.src = &source.pub;

    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height) ||
        !src.PixelsAllowed(cinfo.image_width, cinfo.image_height) ||
        !DataCanFill(cinfo, int64_t(source.pub.bytes_in_buffer) + src.Remaining()))
        ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, unsigned(kMaxImageSide));
    jpeg_start_decompress(&cinfo);

    int components = cinfo.output_components;
    bool cmyk = cinfo.out_color_space == JCS_CMYK;
    if (!(components == 1 || components == 3 || (components == 4 && cmyk)))
        ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);

    image = NewImage(cinfo.output_width, cinfo.output_height);
    if (!image)
        ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * JDIMENSION(components), 1);
    bool adobeInverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        JDIMENSION y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            break;
        ConvertRow(row[0], image->mBits + size_t(y) * cinfo.output_width, cinfo.output_width, components,
                   adobeInverted);
    }
    jpeg_destroy_decompress(&cinfo);
    return image;
}

Image* GetJPEGImage(const std::string& path)
{
    return ReadImageFile(path, ReadJPEG);
}

bool WriteJPEGImage(const std::string& path, Image* image)
{
    FILE* file = CreateImageFile(path, image);
    if (!file)
        return false;

    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    cinfo.mem = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(image->mWidth);
    cinfo.image_height = JDIMENSION(image->mHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.image_width * 3, 1);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* in = image->mBits + size_t(cinfo.next_scanline) * cinfo.image_width;
        for (JDIMENSION x = 0; x < cinfo.image_width; x++) {
            row[0][x * 3] = JSAMPLE(in[x] >> 16);
            row[0][x * 3 + 1] = JSAMPLE(in[x] >> 8);
            row[0][x * 3 + 2] = JSAMPLE(in[x]);
        }
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

} // namespace ImageLib
} // namespace Lumo
