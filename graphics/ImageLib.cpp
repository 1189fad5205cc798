/*
 * Finds a picture by path and, on request, merges a separate mask into its alpha channel. Both
 * lookups go through ReadColour, which turns the path into candidate file names and hands each to
 * the matching reader. One PixelLimit serves picture and mask alike, so a refusal at either stage
 * ends further searching.
 */
#include "graphics/ImageLib.h"

#include "graphics/ImageSource.h"

#include <cstddef>

namespace Lumo {

uint32_t gAlphaImageColor = 0xFFFFFF;

namespace ImageLib {

Image::Image() : mWidth(0), mHeight(0), mBits(nullptr) {}

Image::~Image() { delete[] mBits; }

namespace {

// Only a is folded to lower case, so b must already be lower case. Both must end together: ".jp"
// does not match ".jpg".
bool SameExtension(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; i++) {
        char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return i == a.size() && !b[i];
}

// Index of the last path separator, either kind; -1 when there is none.
long LastSeparator(const std::string& path)
{
    size_t back = path.rfind('\\'), slash = path.rfind('/');
    long b = back == std::string::npos ? -1 : long(back);
    long s = slash == std::string::npos ? -1 : long(slash);
    return b > s ? b : s;
}

struct Reader {
    const char* extension;
    Image* (*read)(ImageSource& src);
};

const Reader kReaders[] = {
    {".tga", ReadTGA}, {".jpg", ReadJPEG},     {".png", ReadPNG},
    {".gif", ReadGIF}, {".j2k", ReadJPEG2000}, {".jp2", ReadJPEG2000},
};

Image* ReadColour(const std::string& path, PixelLimit* limit)
{
    long sep = LastSeparator(path);
    size_t dotPos = path.rfind('.');
    long dot = dotPos == std::string::npos ? -1 : long(dotPos);
    std::string base = path, extension;
    // A dot before the last separator belongs to a folder: "a.b/pic" has no extension.
    if (dot >= 0 && dot > sep) {
        extension = path.substr(size_t(dot));
        base = path.substr(0, size_t(dot));
    }
    for (const Reader& reader : kReaders) {
        if (!extension.empty() && !SameExtension(extension, reader.extension))
            continue;
        // The table's spelling replaces the caller's, so "A.TGA" opens "A.tga".
        if (Image* image = ReadImageFile(base + reader.extension, reader.read, limit))
            return image;
        // A picture too large for the caller ends the search.
        if (limit && limit->Refused())
            return nullptr;
    }
    return nullptr;
}

} // namespace

Image* GetImage(const std::string& path, bool lookForAlpha)
{
    return GetImage(path, lookForAlpha, nullptr);
}

Image* GetImage(const std::string& path, bool lookForAlpha, PixelLimit* limit)
{
    Image* image = ReadColour(path, limit);
    if (!lookForAlpha || (limit && limit->Refused()))
        return image;

    long sep = LastSeparator(path);
    // Without a separator sep is -1, which leaves dir empty and name the whole path.
    std::string dir = path.substr(0, size_t(sep + 1));
    std::string name = path.substr(size_t(sep + 1));
    // Passing false stops the search from looking for a mask of the mask.
    Image* mask = GetImage(dir + "_" + name, false, limit);
    if (!mask && !(limit && limit->Refused()))
        mask = GetImage(path + "_", false, limit);
    if (!mask)
        return image;

    if (image) {
        // A mask of another size is dropped and the picture keeps its own alpha.
        if (image->mWidth == mask->mWidth && image->mHeight == mask->mHeight) {
            size_t count = size_t(image->mWidth) * size_t(image->mHeight);
            for (size_t i = 0; i < count; i++)
                image->mBits[i] = (image->mBits[i] & 0x00FFFFFF) | ((mask->mBits[i] & 0xFF) << 24);
        }
        delete mask;
        return image;
    }

    size_t count = size_t(mask->mWidth) * size_t(mask->mHeight);
    // The mask itself becomes the picture: blue 0x80 gives 0x80FFFFFF with the default colour. The
    // colour is ORed in, so its top byte must stay zero.
    for (size_t i = 0; i < count; i++)
        mask->mBits[i] = ((mask->mBits[i] & 0xFF) << 24) | gAlphaImageColor;
    return mask;
}

} // namespace ImageLib
} // namespace Lumo
