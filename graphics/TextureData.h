// The Direct3D texture record of a MemoryImage: the picture cut into a grid of
// texture surfaces ("tiles") sized for the device, in the best format the device
// offers for it. Made, refreshed and deleted by D3DInterface.
#pragma once

#include "platform/video/ddraw.h"

#include <cstdint>
#include <vector>

struct IDirect3DDevice7;

namespace Lumo {

class D3DInterface;
class MemoryImage;

struct TextureTile {
    IDirectDrawSurface7* mTexture = nullptr; // one reference
    int32_t mWidth = 0;                      // the surface size
    int32_t mHeight = 0;
};

class TextureData {
public:
    std::vector<TextureTile> mTiles; // row by row: row x mColumns + column
    IDirectDrawPalette* mPalette = nullptr; // owned; shared by the tiles of a palette texture
    int32_t mImageWidth = 0;
    int32_t mImageHeight = 0;
    int32_t mColumns = 0;
    int32_t mRows = 0;
    int32_t mTileWidth = 64; // all tiles but the last column and row
    int32_t mTileHeight = 64;
    int32_t mChangeCount = 0; // the image's change count at the last upload
    float mCoverageU = 0;     // image size in tile units: both <= 1 means one tile
    float mCoverageV = 0;
    int32_t mFormat = 0; // texture format code; 0 when making the tiles failed
    int32_t mTextureFlags = 0;
    D3DInterface* mOwner = nullptr; // the renderer that lists the image
    uint32_t mLastScene = 0;         // the renderer's scene that last drew from it

    TextureData() = default;
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;
    ~TextureData();

    // Rebuilds or refreshes the tiles when the image changed since the last upload.
    void CheckAndUpdate(MemoryImage* image, IDirect3DDevice7* device, IDirectDraw7* dd);
    void CreateTextures(MemoryImage* image, IDirectDraw7* dd, IDirect3DDevice7* device);
    // The grid for an image of width x height with mTextureFlags.
    void CreateTileGrid(int width, int height);
    void ReleaseTextures();
    // The tile holding source position (x, y); width and height are cut to what
    // fits in it, and u/v give the covered part in the tile's coordinates.
    IDirectDrawSurface7* GetTexture(int x, int y, int& width, int& height, float& uA, float& vA, float& uB,
                                    float& vB);
};

// Deletes the image's texture record through the renderer that made it (an image
// going away without having been released by its application).
void ReleaseTextureData(MemoryImage* image);

// Copies the pixels held by the image's texture tiles into its 32-bit pixels;
// false when the texture holds no current copy.
bool ReadTextureIntoBits(MemoryImage* image);

// Texture size for a picture (or an edge piece) of width x height on this device.
void GetBestTextureDimensions(int& width, int& height, bool edge, int textureFlags);
int NextPowerOfTwo(int value);
bool IsPowerOfTwo(int value);
// The tile length for a picture length below 1024.
int TileSizeFor(int length);

} // namespace Lumo
