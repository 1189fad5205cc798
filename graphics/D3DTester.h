// The 3D capability test: before the display draws through Direct3D it checks that
// the card blends textured quads the way the renderer needs. It identifies the
// adapter, checks video memory and the card lists, renders five small scenes into
// an off-screen target and reads the pixels back. The outcome (a failure reason, a
// warning, whether it is new) is kept in the registry under "Test3D", so the scenes
// run again only when the card, the memory needs or the test change, or after a
// failure. While a demo plays nothing is tested: the recorded outcome is used.
#pragma once

#include "platform/video/ddraw.h"
#include "platform/system/win32.h"

#include <cstdint>
#include <exception>
#include <string>

struct IDirect3D7;
struct IDirect3DDevice7;

namespace Lumo {

// A picture of 0xAARRGGBB words used by the test.
class D3DTestImage {
public:
    uint32_t* pixels = nullptr; // owned
    int width = 0;
    int height = 0;

    D3DTestImage() = default;
    D3DTestImage(const D3DTestImage&) = delete;
    D3DTestImage& operator=(const D3DTestImage&) = delete;
    virtual ~D3DTestImage();

    // Frees the old pixels; allocates width x height words when both are positive.
    void Create(int newWidth, int newHeight);
    void Fill(uint32_t color);
};

class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(const std::string& message) : mMessage(message) {}
        const char* what() const noexcept override { return mMessage.c_str(); }

    private:
        std::string mMessage;
    };

    // The objects of one run; null outside it.
    IDirectDraw7* ddraw = nullptr;
    IDirectDrawSurface7* renderSurface = nullptr;
    IDirectDrawSurface7* texture1 = nullptr;
    IDirectDrawSurface7* texture2 = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirect3DDevice7* device = nullptr;
    HKEY registryKey = nullptr;
    GUID displayGuid{};
    std::string driverName;
    std::string description;
    D3DTestImage screenCopy; // the render target after a scene, 0xFFRRGGBB
    std::string failureReason;
    std::string warning;
    uint32_t minVidMemoryMB = 0;
    uint32_t recVidMemoryMB = 0;
    bool useRegistry = true;
    bool saveResults = false;
    bool isNewResult = false;
    int driverYear = 0;

    D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;
    virtual ~D3DTester();

    void SetMemoryRequirements(uint32_t minMB, uint32_t recMB);
    // The whole test on the display's DirectDraw object (or null: one of its own).
    void TestD3D(IDirectDraw7* displayDraw, HWND window);

    // Steps, open for tests.
    bool Init(IDirectDraw7* displayDraw, HWND window);
    void Run();
    bool ReadCachedResult();
    void WriteResult();
    bool IsVideoCardSupported(const std::string& cardDescription);
    bool D3D8AdapterProbe();
    void ReleaseObjects();

private:
    bool OpenRegistryKey();
    void SetupScene(DWORD srcBlend, const char* srcText, DWORD destBlend, const char* destText, bool modulateAlpha);
    bool BlendTest(DWORD srcBlend, const char* srcText, DWORD destBlend, const char* destText, bool modulateAlpha,
                   uint32_t fill1, uint32_t vertex1, uint32_t fill2, uint32_t vertex2, uint32_t expected,
                   const char* failure, const char* doubt);
    bool ClipTest();
    void DrawTestImage(D3DTestImage& image, int x, int y, uint32_t vertexColor);
    void UploadTile(D3DTestImage& image, int tileX, int tileY, int tileWidth, int tileHeight);
    void CopyRenderTarget();
    void ReadDriverYear();
};

// Whether the test textures are A8R8G8B8 (else A4R4G4B4).
extern bool gUse32BitTestTextures;

// Index of the highest set bit among bits 31..1; 0 when none is set.
int HighestBitIndex(uint32_t mask);
// Sum of the squared differences of red, green and blue.
int ColorDistanceSquared(uint32_t a, uint32_t b);

} // namespace Lumo
