// PNG reader and writer over libpng. Pixels travel as the bytes B, G, R, A, which
// are the words 0xAARRGGBB in memory on a little-endian machine.
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"

#include <csetjmp>
#include <png.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are stored as B, G, R, A bytes");

namespace Lumo {
namespace ImageLib {

namespace {

constexpr int64_t kMaxInflateRatio = 1100;

void ReadData(png_structp png, png_bytep data, png_size_t length)
{
    ImageSource* src = static_cast<ImageSource*>(png_get_io_ptr(png));
    if (src->Read(data, length) != length)
        png_error(png, "Read Error");
}

} // namespace

// No object with a destructor may be alive across the library's longjmp.
Image* ReadPNG(ImageSource& src)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    Image* volatile image = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete image;
        return nullptr;
    }

    png_set_read_fn(png, &src, ReadData);
    png_set_user_limits(png, png_uint_32(kMaxImageSide), png_uint_32(kMaxImageSide));
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!src.PixelsAllowed(width, height))
        png_error(png, "Picture larger than its reader allows");
    // Deflate expands at most about 1032 times: a picture whose rows need more
    // than the rest of the file could hold is cut short, refused before its
    // pixels are allocated.
    if (int64_t(height) * (int64_t(png_get_rowbytes(png, info)) + 1) > src.Remaining() * kMaxInflateRatio + 1024)
        png_error(png, "Image data too short for its size");

    // Everything arrives as 8-bit B, G, R, A: palettes, low depths and the
    // transparency chunk expanded, 16-bit channels reduced, grey made RGB,
    // opaque alpha added where the file has none, interlacing undone.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "Unexpected row size");

    image = NewImage(width, height);
    if (!image)
        png_error(png, "Image too large");
    for (int pass = 0; pass < passes; pass++) {
        for (png_uint_32 y = 0; y < height; y++)
            png_read_row(png, reinterpret_cast<png_bytep>(image->mBits + size_t(y) * width), nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

Image* GetPNGImage(const std::string& path)
{
    return ReadImageFile(path, ReadPNG);
}

bool WritePNGImage(const std::string& path, Image* image)
{
    FILE* file = CreateImageFile(path, image);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }

    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image->mWidth), png_uint_32(image->mHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 significant = {8, 8, 8, 0, 8};
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < image->mHeight; y++)
        png_write_row(png, reinterpret_cast<png_bytep>(image->mBits + size_t(y) * size_t(image->mWidth)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace ImageLib
} // namespace Lumo
