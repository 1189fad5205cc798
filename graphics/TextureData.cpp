/*
 * Cuts a MemoryImage into a grid of DirectDraw texture surfaces, keeps them in step with the
 * picture and can read them back. CheckAndUpdate compares the stored size, flags and change count
 * with the image and calls CreateTextures when they differ. That picks a format, lays out a new
 * grid through CreateTileGrid when the old tiles do not fit, and uploads tile by tile; GetTexture
 * then finds the tile for a source position. The choice rests on global device limits and on
 * gTextureFormats, which a failed palette creation narrows for later images. An mFormat of 0
 * forces a new attempt.
 */
#include "graphics/TextureData.h"

#include "graphics/D3DInterface.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>

namespace Lumo {

namespace {

// Texture flags of an image.
enum {
    // Rounds each side up instead of splitting it: a length of 300 becomes one 512 tile rather
    // than 256 plus an edge piece.
    TEXFLAG_FEWEST_TILES = 1,
    TEXFLAG_64X64_TILES = 2,
    TEXFLAG_PREFER_A4R4G4B4 = 4,
    // Blocks only the R5G6B5 choice for opaque images; the palette and A4R4G4B4 choices do not
    // look at it.
    TEXFLAG_KEEP_32BIT = 8,
};

// Trades wasted texels against the number of tiles. A length within 64 of the next power of two
// takes that power; otherwise the tile is halved until the remainder is under 64 or is itself a
// power of two. For 700, 1024 wastes 324, 512 and 256 both leave 188, and 128 leaves 60, so the
// entry is 128. For 640, 512 leaves 128, a power of two, so it stays 512.
struct TileSizeTable {
    int mEntries[1024];
    TileSizeTable()
    {
        for (int i = 0; i < 1024; i++) {
            int b = NextPowerOfTwo(i);
            if (b - i <= 64) {
                mEntries[i] = b;
                continue;
            }
            int c = b / 2;
            while (c > 1 && i % c >= 64 && !IsPowerOfTwo(i % c))
                c /= 2;
            mEntries[i] = c;
        }
    }
};

// Keeps the top four bits of each channel: 0x80FF4020 becomes 0x8F42.
uint16_t ToA4R4G4B4(uint32_t c)
{
    return (uint16_t)(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
}

// Drops alpha, so it suits opaque pictures: 0xFFFF8040 becomes 0xFC08.
uint16_t ToR5G6B5(uint32_t c)
{
    return (uint16_t)(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

int BytesPerTexel(int format)
{
    switch (format) {
    case D3DInterface::TEXFMT_A8R8G8B8: return 4;
    case D3DInterface::TEXFMT_A4R4G4B4:
    case D3DInterface::TEXFMT_R5G6B5: return 2;
    default: return 1;
    }
}

// Returns a surface whose one reference passes to the caller, or null on any failure. It clears
// texture stage 0 first, so the caller has to set its texture again before drawing.
IDirectDrawSurface7* CreateTextureSurface(IDirectDraw7* dd, IDirect3DDevice7* device, int width, int height,
                                          int format)
{
    // A texture set on the device must not be the one being replaced.
    if (!device || D3DInterface::CheckResult("SetTexture NULL", device->SetTexture(0, nullptr)))
        return nullptr;
    if (!dd)
        return nullptr;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = (DWORD)width;
    desc.dwHeight = (DWORD)height;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    // Leaves it to Direct3D to move the texture in and out of video memory.
    desc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    desc.ddpfPixelFormat = D3DInterface::PixelFormatOf(format);
    IDirectDrawSurface7* surface = nullptr;
    if (FAILED(dd->CreateSurface(&desc, &surface, nullptr)))
        return nullptr;
    return surface;
}

// Writes the image rectangle at (x, y) of the tile's size into the tile, with one
// repeated column and row past the picture's edge so that filtering stays clean.
void CopyImageToTexture(MemoryImage* image, IDirectDrawSurface7* tile, int x, int y, int tw, int th, int format)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (D3DInterface::CheckResult("Lock Texture", tile->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return;
    // The last column or row of tiles can be larger than what is left of the picture, so the copy
    // is cut to the smaller of the two.
    const int w = std::min(tw, image->mWidth - x);
    const int h = std::min(th, image->mHeight - y);
    const int bpp = BytesPerTexel(format);
    const uint32_t* bits = image->mBits;
    const uint32_t* table = image->mColorTable;
    const uint8_t* indices = image->mColorIndices;
    const size_t imageWidth = (size_t)image->mWidth;
    uint8_t* out = (uint8_t*)desc.lpSurface;
    const LONG pitch = desc.lPitch;
    // A 60-pixel piece in a 64-wide tile writes 61 columns, the last a copy of column 59. A piece
    // that fills its tile has no room for one and gets none.
    const int copyWidth = w + (w < tw ? 1 : 0); // the repeated column
    // The locked surface must be at least as large as the tile, or the writes below would run past
    // it. The unlock after this block happens either way.
    if (w > 0 && h > 0 && out && (int)desc.dwWidth >= tw && (int)desc.dwHeight >= th) {
        for (int row = 0; row < h; row++) {
            uint8_t* dst = out + (size_t)row * pitch;
            const size_t first = (size_t)(y + row) * imageWidth + (size_t)x;
            if (format == D3DInterface::TEXFMT_PAL8) {
                std::memcpy(dst, indices + first, (size_t)w);
                if (copyWidth > w)
                    dst[w] = dst[w - 1];
                continue;
            }
            for (int col = 0; col < copyWidth; col++) {
                const size_t at = first + (size_t)std::min(col, w - 1);
                // 32-bit pixels win when the image has them; otherwise each index is looked up in
                // the colour table. This also serves palettized images that did not get a palette
                // texture.
                const uint32_t c = bits ? bits[at] : table[indices[at]];
                if (format == D3DInterface::TEXFMT_A8R8G8B8) {
                    std::memcpy(dst + col * 4, &c, 4);
                } else {
                    uint16_t v = format == D3DInterface::TEXFMT_A4R4G4B4 ? ToA4R4G4B4(c) : ToR5G6B5(c);
                    std::memcpy(dst + col * 2, &v, 2);
                }
            }
        }
        // Copies the finished last row, repeated column included, so the corner texel is filled
        // too.
        if (h < th)
            std::memcpy(out + (size_t)h * pitch, out + (size_t)(h - 1) * pitch, (size_t)copyWidth * bpp);
    }
    D3DInterface::CheckResult("Texture Unlock", tile->Unlock(nullptr));
}

} // namespace

// An exact power is returned unchanged, and zero or a negative value gives 1. The bound at 1 << 30
// stops the shift from overflowing for larger values.
int NextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

bool IsPowerOfTwo(int value)
{
    // A power of two has a single bit set, so clearing the lowest one leaves zero. The first test
    // keeps out 0 and negative values.
    return value > 0 && (value & (value - 1)) == 0;
}

// Lengths outside the table are clamped to its ends. The table is filled once, on the first call.
int TileSizeFor(int length)
{
    static const TileSizeTable table;
    return table.mEntries[std::min(std::max(length, 0), 1023)];
}

// Replaces the picture's width and height with a tile size. Edge pieces round up to a power of
// two, since splitting them again would need more columns or rows; other lengths use the table
// unless the flags ask for few tiles. The 64 x 64 flag returns before any device limit is applied.
void GetBestTextureDimensions(int& width, int& height, bool edge, int textureFlags)
{
    if (textureFlags & TEXFLAG_64X64_TILES) {
        width = 64;
        height = 64;
        return;
    }
    auto side = [&](int length, int maximum) {
        if (length >= maximum)
            return maximum;
        return (edge || (textureFlags & TEXFLAG_FEWEST_TILES)) ? NextPowerOfTwo(length) : TileSizeFor(length);
    };
    width = side(width, gMaxTextureWidth);
    height = side(height, gMaxTextureHeight);
    width = std::max(width, gMinTextureWidth);
    height = std::max(height, gMinTextureHeight);
    // 64 bits wide, so that the products below cannot overflow with a large ratio limit.
    const int64_t aspect = std::max(gMaxTextureAspectRatio, 1);
    // The short side grows rather than the long one shrinking, so the piece still fits: with a
    // limit of 8, 1024 x 64 becomes 1024 x 128.
    while (width > aspect * height)
        height *= 2;
    while (height > aspect * width)
        width *= 2;
}

TextureData::~TextureData()
{
    ReleaseTextures();
}

// Leaves the size, format and grid fields as they were; the empty mTiles is what makes
// CreateTextures build a new grid.
void TextureData::ReleaseTextures()
{
    for (TextureTile& tile : mTiles)
        if (tile.mTexture)
            tile.mTexture->Release();
    mTiles.clear();
    if (mPalette)
        mPalette->Release();
    mPalette = nullptr;
}

// Needs mTextureFlags set beforehand. With no flags and device limits that do not interfere, a 700
// x 300 picture gets 128 x 256 tiles in 6 columns and 2 rows; the last column holds 60 pixels in a
// 64-wide tile and the last row 44 in a 64-high one. The surfaces themselves are made later, in
// CreateTextures.
void TextureData::CreateTileGrid(int width, int height)
{
    int tw = width, th = height;
    GetBestTextureDimensions(tw, th, false, mTextureFlags);
    mTileWidth = tw;
    mTileHeight = th;

    // A remainder of zero means the last column is a full one, so it keeps the normal tile width.
    int rw = width % tw, rh = th;
    if (rw > 0)
        GetBestTextureDimensions(rw, rh, true, mTextureFlags);
    else
        rw = tw;
    int bw = tw, bh = height % th;
    if (bh > 0)
        GetBestTextureDimensions(bw, bh, true, mTextureFlags);
    else
        bh = th;
    // The corner takes its width from the last column and its height from the last row, then is
    // fitted again because the two together may break the aspect limit.
    int cw = rw, ch = bh;
    GetBestTextureDimensions(cw, ch, true, mTextureFlags);

    mColumns = (width + tw - 1) / tw;
    mRows = (height + th - 1) / th;
    mTiles.assign((size_t)mColumns * (size_t)mRows, TextureTile());
    for (int r = 0; r < mRows; r++) {
        for (int c = 0; c < mColumns; c++) {
            TextureTile& tile = mTiles[(size_t)r * mColumns + c];
            const bool lastColumn = c == mColumns - 1, lastRow = r == mRows - 1;
            if (lastColumn && lastRow) {
                tile.mWidth = cw;
                tile.mHeight = ch;
            } else if (lastRow) {
                tile.mWidth = bw;
                tile.mHeight = bh;
            } else if (lastColumn) {
                tile.mWidth = rw;
                tile.mHeight = rh;
            } else {
                tile.mWidth = tw;
                tile.mHeight = th;
            }
        }
    }
    mCoverageU = (float)width / (float)tw;
    mCoverageV = (float)height / (float)th;
}

// A record whose mFormat is 0 never counts as current, so a failed or empty one is tried again on
// each call.
void TextureData::CheckAndUpdate(MemoryImage* image, IDirect3DDevice7* device, IDirectDraw7* dd)
{
    if (mFormat != 0 && mImageWidth == image->mWidth && mImageHeight == image->mHeight &&
        mChangeCount == image->mChangeCount && mTextureFlags == image->mTextureFlags)
        return;
    CreateTextures(image, dd, device);
}

void TextureData::CreateTextures(MemoryImage* image, IDirectDraw7* dd, IDirect3DDevice7* device)
{
    // The alpha flags must be brought up to date before the format is chosen, since they decide
    // whether a format without alpha will do.
    image->DeleteSoftwareBuffers();
    image->UpdateAlphaFlags();
    const int width = image->mWidth, height = image->mHeight;
    const bool palettized = image->mColorIndices != nullptr && image->mColorTable != nullptr;
    if (width <= 0 || height <= 0 || (!image->mBits && !palettized)) {
        // Nothing to upload: the image is not drawn in 3D.
        ReleaseTextures();
        mFormat = 0;
        return;
    }

    // Later choices override earlier ones: 32-bit first, R5G6B5 for opaque images, a palette if
    // one can be made, and A4R4G4B4 only if the choice is still 32-bit.
    int format = D3DInterface::TEXFMT_A8R8G8B8;
    if (!image->mHasAlpha && !image->mHasTrans && (gTextureFormats & D3DInterface::TEXFMT_R5G6B5) &&
        !(image->mTextureFlags & TEXFLAG_KEEP_32BIT))
        format = D3DInterface::TEXFMT_R5G6B5;

    IDirectDrawPalette* palette = nullptr;
    if (palettized && (gTextureFormats & D3DInterface::TEXFMT_PAL8)) {
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; i++) {
            const uint32_t c = image->mColorTable[i];
            entries[i].peRed = (BYTE)(c >> 16);
            entries[i].peGreen = (BYTE)(c >> 8);
            entries[i].peBlue = (BYTE)c;
            // With DDPCAPS_ALPHA the flags byte of an entry carries its alpha.
            entries[i].peFlags = (BYTE)(c >> 24);
        }
        if (dd && SUCCEEDED(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette,
                                              nullptr)) &&
            palette)
            format = D3DInterface::TEXFMT_PAL8;
        else
            gTextureFormats &= ~D3DInterface::TEXFMT_PAL8; // for the rest of the run
    }

    if (format == D3DInterface::TEXFMT_A8R8G8B8 &&
        (((image->mTextureFlags & TEXFLAG_PREFER_A4R4G4B4) && (gTextureFormats & D3DInterface::TEXFMT_A4R4G4B4)) ||
         !(gTextureFormats & D3DInterface::TEXFMT_A8R8G8B8)))
        format = D3DInterface::TEXFMT_A4R4G4B4;

    bool newTiles = false;
    // Surfaces are reused when size, format and flags still match, and only their pixels are
    // written again. A failed earlier attempt left mFormat at 0, which differs from every format
    // chosen here and so leads to a rebuild.
    if (mImageWidth != width || mImageHeight != height || mFormat != format ||
        mTextureFlags != image->mTextureFlags || mTiles.empty()) {
        ReleaseTextures();
        mFormat = format;
        mTextureFlags = image->mTextureFlags;
        CreateTileGrid(width, height);
        newTiles = true;
    }

    if (mPalette)
        mPalette->Release();
    // The record takes over the reference from CreatePalette. Reused tiles are switched to the new
    // palette below; new ones get it as they are made.
    mPalette = palette;
    if (!newTiles && mPalette)
        for (TextureTile& tile : mTiles)
            if (tile.mTexture)
                tile.mTexture->SetPalette(mPalette);

    // The loops visit tiles in the row-by-row order of mTiles, so a running index matches the
    // grid.
    int index = 0;
    for (int y = 0; y < height; y += mTileHeight) {
        for (int x = 0; x < width; x += mTileWidth, index++) {
            TextureTile& tile = mTiles[(size_t)index];
            if (newTiles) {
                tile.mTexture = CreateTextureSurface(dd, device, tile.mWidth, tile.mHeight, format);
                if (!tile.mTexture) {
                    mFormat = 0; // not drawable this time; the next prepare starts afresh
                    return;
                }
                if (mPalette)
                    tile.mTexture->SetPalette(mPalette);
            }
            if (tile.mTexture)
                CopyImageToTexture(image, tile.mTexture, x, y, tile.mWidth, tile.mHeight, format);
        }
    }
    // Reached only when no surface creation failed; CheckAndUpdate compares these values next
    // time.
    mImageWidth = width;
    mImageHeight = height;
    mChangeCount = image->mChangeCount;
    mFormat = format;
}

// A larger area is drawn by calling again from where the returned size ends. With 64-wide tiles, x
// = 100 and width = 50 give column 1, offset 36, a width cut to 28, uA 0.5625 and uB 1; the next
// call starts at x = 128. The surface is lent without an added reference. Outside the grid the
// size becomes 0 and the u/v values are left untouched.
IDirectDrawSurface7* TextureData::GetTexture(int x, int y, int& width, int& height, float& uA, float& vA,
                                             float& uB, float& vB)
{
    if (x < 0 || y < 0 || mTileWidth <= 0 || mTileHeight <= 0 || x / mTileWidth >= mColumns ||
        y / mTileHeight >= mRows) {
        width = height = 0;
        return nullptr;
    }
    const int column = x / mTileWidth, row = y / mTileHeight;
    const TextureTile& tile = mTiles[(size_t)row * mColumns + column];
    const int lx = x % mTileWidth, ly = y % mTileHeight;
    // The cut is at the surface's edge, which in the last column or row can lie past the picture's
    // edge.
    const int right = std::min(lx + width, tile.mWidth);
    const int bottom = std::min(ly + height, tile.mHeight);
    width = right - lx;
    height = bottom - ly;
    uA = (float)lx / (float)tile.mWidth;
    vA = (float)ly / (float)tile.mHeight;
    uB = (float)right / (float)tile.mWidth;
    vB = (float)bottom / (float)tile.mHeight;
    return tile.mTexture;
}

void ReleaseTextureData(MemoryImage* image)
{
    if (!image || !image->mTextureData)
        return;
    // The renderer is told while the record still exists. The pointer is then read again from the
    // image, and deleting null would do nothing.
    if (image->mTextureData->mOwner)
        image->mTextureData->mOwner->RemoveTexture(image);
    delete image->mTextureData;
    image->mTextureData = nullptr;
}

// Needs mBits already allocated and writes into it in place. A false return partway through can
// leave earlier tiles already copied. Reduced formats do not give back the exact colours:
// 0x80FF4020 stored as A4R4G4B4 returns as 0x88F04020.
bool ReadTextureIntoBits(MemoryImage* image)
{
    TextureData* data = image ? image->mTextureData : nullptr;
    if (!data || data->mChangeCount != image->mChangeCount || data->mFormat == 0 || !image->mBits ||
        data->mImageWidth != image->mWidth || data->mImageHeight != image->mHeight)
        return false;
    PALETTEENTRY entries[256];
    if (data->mFormat == D3DInterface::TEXFMT_PAL8) {
        std::memset(entries, 0, sizeof entries);
        if (!data->mPalette || FAILED(data->mPalette->GetEntries(0, 0, 256, entries)))
            return false;
    }
    const int width = image->mWidth, height = image->mHeight;
    for (int i = 0; i < data->mRows; i++) {
        for (int j = 0; j < data->mColumns; j++) {
            const TextureTile& tile = data->mTiles[(size_t)i * data->mColumns + j];
            if (!tile.mTexture)
                return false;
            DDSURFACEDESC2 desc;
            std::memset(&desc, 0, sizeof desc);
            desc.dwSize = sizeof desc;
            if (D3DInterface::CheckResult("Lock Texture",
                                          tile.mTexture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
                return false;
            const int x0 = j * data->mTileWidth, y0 = i * data->mTileHeight;
            // Leaves out the padding and the repeated column and row, which are not part of the
            // picture.
            const int w = std::min(tile.mWidth, width - x0), h = std::min(tile.mHeight, height - y0);
            const uint8_t* in = (const uint8_t*)desc.lpSurface;
            for (int y = 0; in && y < h; y++) {
                const uint8_t* row = in + (size_t)y * desc.lPitch;
                uint32_t* out = image->mBits + (size_t)(y0 + y) * width + x0;
                for (int x = 0; x < w; x++) {
                    uint32_t c = 0;
                    switch (data->mFormat) {
                    case D3DInterface::TEXFMT_A8R8G8B8: std::memcpy(&c, row + x * 4, 4); break;
                    case D3DInterface::TEXFMT_A4R4G4B4: {
                        uint16_t v;
                        std::memcpy(&v, row + x * 2, 2);
                        // The alpha nibble is kept (x 17: 15 reads back opaque), so
                        // transparent areas stay transparent after a purge.
                        c = ((uint32_t)(v >> 12) * 17) << 24 | ((uint32_t)((v >> 8) & 0xF) * 16) << 16 |
                            ((uint32_t)((v >> 4) & 0xF) * 16) << 8 | (uint32_t)(v & 0xF) * 16;
                        break;
                    }
                    case D3DInterface::TEXFMT_R5G6B5: {
                        uint16_t v;
                        std::memcpy(&v, row + x * 2, 2);
                        // R5G6B5 holds no alpha, so pixels read back opaque. The low bits stay
                        // zero: 0xFC08 gives 0xFFF88040.
                        c = 0xFF000000u | (uint32_t)(v >> 11) << 19 | (uint32_t)((v >> 5) & 0x3F) << 10 |
                            (uint32_t)(v & 0x1F) << 3;
                        break;
                    }
                    default: {
                        const PALETTEENTRY& e = entries[row[x]];
                        c = (uint32_t)e.peFlags << 24 | (uint32_t)e.peRed << 16 | (uint32_t)e.peGreen << 8 | e.peBlue;
                        break;
                    }
                    }
                    out[x] = c;
                }
            }
            D3DInterface::CheckResult("Texture Unlock", tile.mTexture->Unlock(nullptr));
        }
    }
    return true;
}

} // namespace Lumo
