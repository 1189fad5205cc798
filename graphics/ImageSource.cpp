/*
 * Gives the image readers one interface over two kinds of input, a file-layer handle or a block of
 * memory, chosen in each method by whether mFile is set. ReadImageFile ties it together: it opens
 * the source, attaches the caller's pixel limit and runs one decoder. The decoder asks
 * PixelsAllowed about the size it found and gets its pixels from NewImage, which applies the fixed
 * limits again.
 */
#include "graphics/ImageSource.h"

#include "platform/system/files.h"
#include "base/PakFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Lumo {
namespace ImageLib {

// Files are read through the file layer: from the pack when it holds them,
// else from disk.
namespace {
void* FileOpen(const std::string& path) { return PakFOpen(path.c_str(), "rb"); }
size_t FileRead(void* buffer, size_t count, void* file)
{
    // PakFRead takes an int count, so large reads go in chunks of at most 1 GiB. A chunk that
    // gives nothing ends the loop, and the bytes read so far are reported.
    size_t done = 0;
    while (done < count) {
        int chunk = count - done < (1u << 30) ? int(count - done) : (1 << 30);
        int n = PakFRead(static_cast<uint8_t*>(buffer) + done, 1, chunk, static_cast<PakFileHandle*>(file));
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}
int FileSeek(void* file, long offset, int origin) { return PakFSeek(static_cast<PakFileHandle*>(file), offset, origin); }
long FileTell(void* file) { return PakFTell(static_cast<PakFileHandle*>(file)); }
void FileClose(void* file) { PakFClose(static_cast<PakFileHandle*>(file)); }
} // namespace

FILE* CreateImageFile(const std::string& path, const Image* image)
{
    // Checked before opening, because "wb" would already have emptied an existing file.
    if (!image || !image->mBits || image->mWidth <= 0 || image->mHeight <= 0)
        return nullptr;
    return crt_fopen(path.c_str(), "wb");
}

bool ImageSizeAllowed(int64_t width, int64_t height)
{
    // Bounding the sides first keeps the product below from overflowing. 16384 x 4096 x 4 is
    // exactly 256 MiB and passes; 16384 x 16384 would need 1 GiB and fails.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    return width * height * 4 <= kMaxImageBytes;
}

Image* NewImage(int64_t width, int64_t height)
{
    if (!ImageSizeAllowed(width, height))
        return nullptr;
    uint32_t* bits = new (std::nothrow) uint32_t[size_t(width * height) + 1]();
    if (!bits)
        return nullptr;
    Image* image = new Image();
    image->mWidth = int32_t(width);
    image->mHeight = int32_t(height);
    image->mBits = bits;
    return image;
}

ImageSource::ImageSource(const uint8_t* data, size_t size) : mData(data), mSize(size), mPos(0), mFile(nullptr) {}

ImageSource::~ImageSource() { Close(); }

void ImageSource::Close()
{
    if (mFile)
        FileClose(mFile);
    mFile = nullptr;
}

bool ImageSource::OpenFile(const std::string& path)
{
    // The source leaves its memory block for good: if the open fails it reads as empty.
    Close();
    mData = nullptr;
    mSize = 0;
    mPos = 0;
    mFile = FileOpen(path);
    return mFile != nullptr;
}

size_t ImageSource::Read(void* buffer, size_t count)
{
    if (mFile)
        return FileRead(buffer, count, mFile);
    // Seek accepts offsets past the end of a block, so this test also keeps mSize - mPos from
    // wrapping round.
    if (mPos >= mSize)
        return 0;
    size_t n = count < mSize - mPos ? count : mSize - mPos;
    std::memcpy(buffer, mData + mPos, n);
    mPos += n;
    return n;
}

int ImageSource::Seek(long offset)
{
    if (mFile)
        return FileSeek(mFile, offset, SEEK_SET);
    if (offset < 0)
        return -1;
    mPos = size_t(offset);
    return 0;
}

long ImageSource::Tell()
{
    if (mFile)
        return FileTell(mFile);
    return long(mPos);
}

int64_t ImageSource::Size()
{
    if (!mFile)
        return int64_t(mSize);
    // The length is found by seeking to the end, so the old position has to be put back before a
    // reader goes on.
    long pos = FileTell(mFile);
    if (pos < 0 || FileSeek(mFile, 0, SEEK_END) != 0)
        return -1;
    long end = FileTell(mFile);
    if (FileSeek(mFile, pos, SEEK_SET) != 0)
        return -1;
    return end;
}

int64_t ImageSource::Remaining()
{
    int64_t size = Size();
    long pos = Tell();
    if (size < 0 || pos < 0 || pos > size)
        return 0;
    return size - pos;
}

bool ImageSource::PixelsAllowed(int64_t width, int64_t height)
{
    if (!mLimit)
        return true;
    // The limit holds for each picture, not for their sum: with pixels at 1000000, 1000 x 1000
    // passes however often it is asked, and 1001 x 1000 is refused.
    if (width > 0 && height > 0 && width * height > mLimit->pixels) {
        mLimit->refusedWidth = width;
        mLimit->refusedHeight = height;
        return false;
    }
    mLimit->decoded += width * height;
    return true;
}

Image* ReadImageFile(const std::string& path, Image* (*read)(ImageSource&), PixelLimit* limit)
{
    ImageSource src(nullptr, 0);
    if (!src.OpenFile(path))
        return nullptr;
    // The source keeps a bare pointer, so the limit must outlive the read. The file closes when
    // src goes out of scope, so read must not keep the reference.
    src.SetPixelLimit(limit);
    return read(src);
}

} // namespace ImageLib
} // namespace Lumo
