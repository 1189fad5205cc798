/*
 * Decides whether the card can blend as needed by drawing small scenes and measuring the pixels
 * that come back. TestD3D drives a run: Init identifies the adapter, stops early on a usable
 * stored pass, and otherwise builds the device, target and textures; Run then goes through the
 * scenes. A scene passes from SetupScene through DrawTestImage and UploadTile to CopyRenderTarget,
 * which fills screenCopy for the comparison. DirectX errors travel as TestException and end up in
 * failureReason. Run needs an Init that returned true, because the scenes use the device and
 * surfaces made there.
 */
#include "graphics/D3DTester.h"

#include "base/Common.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "graphics/DXErrorName.h"
#include "platform/video/d3d.h"
#include "platform/system/files.h"
#include "platform/video/gdi.h"
#include "platform/system/registry.h"

#include <cstdio>
#include <cstring>

namespace Lumo {

bool gUse32BitTestTextures = false;

namespace {

// Stored with each result and compared on reading. Raise it when the scenes or their pass criteria
// change, or results from the old test would still be accepted.
const DWORD kTestVersion = 2;
const int kTargetSize = 100;
const int kTextureSize = 64;
// Largest accepted ColorDistanceSquared. It equals 3 * 16 * 16, so a pixel may be off by 16 in all
// three channels at once; this leaves room for the rounding of 16-bit targets and 4-bit textures.
const int kMaxDistance = 768;

// Turns a failed HRESULT into an exception whose text becomes failureReason, for example "DXError
// - Clear: " plus the error name. Success codes other than zero pass. Init, BlendTest and ClipTest
// catch it, so a call from anywhere else needs its own handler.
void ThrowIfDXFailed(const char* call, HRESULT result)
{
    if (FAILED(result))
        throw D3DTester::TestException(std::string("DXError - ") + call + ": " + DXErrorName(result));
}

// The texture format code of a pixel format: 1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5,
// 8 eight-bit palette, 0 any other.
int TextureFormatCode(const DDPIXELFORMAT& f)
{
    // Flags and masks must match exactly; a format with an additional flag or another channel
    // order gives 0. The codes are separate bits, so that CollectTextureFormat can OR them into
    // one set.
    if (f.dwFlags == (DDPF_RGB | DDPF_PALETTEINDEXED8) && f.dwRGBBitCount == 8)
        return 8;
    struct Layout {
        int code;
        DWORD flags, bits, a, r, g, b;
    };
    static const Layout layouts[] = {
        {1, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
        {2, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
        {4, DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F},
    };
    for (const Layout& l : layouts)
        if (f.dwFlags == l.flags && f.dwRGBBitCount == l.bits && f.dwRGBAlphaBitMask == l.a &&
            f.dwRBitMask == l.r && f.dwGBitMask == l.g && f.dwBBitMask == l.b)
            return l.code;
    return 0;
}

// Called once per format by EnumTextureFormats in Init; context points to the int there that
// gathers the codes.
HRESULT CALLBACK CollectTextureFormat(DDPIXELFORMAT* format, LPVOID context)
{
    *static_cast<int*>(context) |= TextureFormatCode(*format);
    // Keeps the enumeration going, so that the set is complete before Init looks at it.
    return D3DENUMRET_OK;
}

// Moves a masked channel so that the mask's top bit lands on bit `top`.
uint32_t ShiftChannel(uint32_t value, int shift)
{
    // A negative shift count is undefined in C++, so the sign selects the direction. Zero takes
    // the right-shift branch and leaves the value as it is.
    return shift > 0 ? value << shift : value >> -shift;
}

// A locked 32- or 16-bit surface as 0xFFRRGGBB words, through its channel masks.
void ReadSurfaceInto(D3DTestImage& image, const DDSURFACEDESC2& desc, int bytesPerPixel)
{
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    // Shifts that bring the top bit of each channel to bits 23, 15 and 7. For R5G6B5 the mask tops
    // are bits 15, 10 and 4, giving left shifts of 8, 5 and 3; white 0xFFFF then reads as
    // 0xFFF8FCF8. The low bits stay zero, a loss that kMaxDistance absorbs. For X8R8G8B8 all three
    // shifts are 0.
    int sr = 23 - HighestBitIndex(f.dwRBitMask);
    int sg = 15 - HighestBitIndex(f.dwGBitMask);
    int sb = 7 - HighestBitIndex(f.dwBBitMask);
    // The smaller of both sizes is copied, so neither the surface nor the image is overrun. Pixels
    // of the image outside that area keep their old values.
    int width = image.width < (int)desc.dwWidth ? image.width : (int)desc.dwWidth;
    int height = image.height < (int)desc.dwHeight ? image.height : (int)desc.dwHeight;
    for (int y = 0; y < height; y++) {
        // Rows are found through lPitch, which can be larger than the width times the pixel size.
        const uint8_t* row = static_cast<const uint8_t*>(desc.lpSurface) + (ptrdiff_t)y * desc.lPitch;
        uint32_t* out = image.pixels + (size_t)y * image.width;
        for (int x = 0; x < width; x++) {
            uint32_t p;
            if (bytesPerPixel == 4) {
                std::memcpy(&p, row + x * 4, 4);
            } else {
                uint16_t w;
                std::memcpy(&w, row + x * 2, 2);
                p = w;
            }
            // The outer masks cut off low bits that a channel wider than eight bits would push
            // into its neighbour. Alpha is forced to 0xFF, so equal colors compare equal as whole
            // words in BlendTest.
            out[x] = 0xFF000000 | (ShiftChannel(p & f.dwRBitMask, sr) & 0xFF0000) |
                     (ShiftChannel(p & f.dwGBitMask, sg) & 0xFF00) | (ShiftChannel(p & f.dwBBitMask, sb) & 0xFF);
        }
    }
}

// True when a line of the list file occurs in the description (case ignored).
// Missing: false with *found false.
bool ListMatches(const char* file, const std::string& cardDescription, bool* found)
{
    FILE* f = crt_fopen(file, "r"); // the path rules every data file follows
    *found = f != nullptr;
    if (!f)
        return false;
    bool match = false;
    char line[4001];
    // Reads up to 4000 characters at a time, so a longer line is tested in pieces. The loop ends
    // with the first match.
    while (!match && std::fgets(line, sizeof line, f)) {
        std::string entry = Trim(line);
        // Blank lines are skipped, so an empty entry can't count as a match for a card.
        if (!entry.empty() && FindNoCase(cardDescription.c_str(), entry.c_str()) >= 0)
            match = true;
    }
    std::fclose(f);
    return match;
}

// What the probe needs of the Direct3D 8 object.
struct D3DAdapterIdentifier8 {
    // The callee fills this structure, so the order and size of the fields must stay as they are,
    // even though only Driver, Description and DeviceIdentifier are read.
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    DWORD DriverVersionLow;
    DWORD DriverVersionHigh;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};
struct Direct3D8Object {
    virtual ULONG Release() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DAdapterIdentifier8* identifier) = 0;

protected:
    ~Direct3D8Object() = default;
};
typedef Direct3D8Object*(WINAPI* Direct3DCreate8Func)(UINT version);

// Releases a held object, if any, and forgets it.
template <class Object>
void ReleaseHeld(Object*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

} // namespace

// Masks 0 and 1 both give 0. For ReadSurfaceInto an absent channel does no harm: its masked value
// is 0 and stays 0 under whatever shift follows.
int HighestBitIndex(uint32_t mask)
{
    for (int bit = 31; bit >= 1; bit--)
        if (mask & (1u << bit))
            return bit;
    return 0;
}

// Goes through blue, green and red and leaves alpha out, which is why the expected colors are
// written without it. 0x80007F against 0x7F007F gives 1; the maximum, 3 * 255 * 255 = 195075, fits
// an int easily.
int ColorDistanceSquared(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// --- D3DTestImage ---------------------------------------------------------------------

D3DTestImage::~D3DTestImage()
{
    delete[] pixels;
}

// The new pixels are not initialized; Fill or a full write must follow. A size that isn't positive
// leaves an empty 0 x 0 image.
void D3DTestImage::Create(int newWidth, int newHeight)
{
    delete[] pixels;
    // The members are reset before the allocation, so if new throws, the image is empty and its
    // destructor doesn't free the old block a second time.
    pixels = nullptr;
    width = height = 0;
    if (newWidth > 0 && newHeight > 0) {
        pixels = new uint32_t[(size_t)newWidth * newHeight];
        width = newWidth;
        height = newHeight;
    }
}

void D3DTestImage::Fill(uint32_t color)
{
    for (size_t i = 0; i < (size_t)width * height; i++)
        pixels[i] = color;
}

// --- D3DTester ------------------------------------------------------------------------

D3DTester::D3DTester() = default;

// TestD3D cleans up after itself; this covers callers that use Init or the other steps directly
// and leave objects or the key open.
D3DTester::~D3DTester()
{
    ReleaseObjects();
    if (registryKey) {
        RegCloseKey(registryKey);
        registryKey = nullptr;
    }
}

// Call this before TestD3D: Init checks the video memory against both values, and a stored result
// made with other values is not accepted.
void D3DTester::SetMemoryRequirements(uint32_t minMB, uint32_t recMB)
{
    minVidMemoryMB = minMB;
    recVidMemoryMB = recMB;
}

// Goes from the dependent objects to those they were made from: textures, device, its target,
// Direct3D, and DirectDraw last. Each pointer is nulled, so calling this repeatedly, or after an
// Init that stopped halfway, is fine.
void D3DTester::ReleaseObjects()
{
    ReleaseHeld(texture2);
    ReleaseHeld(texture1);
    ReleaseHeld(device);
    ReleaseHeld(renderSurface);
    ReleaseHeld(d3d);
    ReleaseHeld(ddraw);
}

// When Init returns false the outcome is already settled, either by a stored pass or by an early
// failure, and no scene is drawn. With useRegistry off, saveResults stays false and nothing is
// written.
void D3DTester::TestD3D(IDirectDraw7* displayDraw, HWND window)
{
    LumoAppBase* app = gAppBase;
    if (!(app && app->mDemoPlaying)) {
        saveResults = false;
        if (Init(displayDraw, window)) {
            Run();
        } else if (useRegistry && !saveResults) {
            // The outcome came from the registry, or the run stopped before comparing with it.
            DWORD size = 0;
            // Asks only whether a FailureReason value exists, without fetching it. With no key or
            // no such value the outcome counts as new.
            isNewResult = !registryKey ||
                          RegQueryValueExA(registryKey, "FailureReason", nullptr, nullptr, nullptr, &size) !=
                              ERROR_SUCCESS;
            saveResults = true;
        }
        if (saveResults)
            WriteResult();
        ReleaseObjects();
        if (registryKey) {
            RegCloseKey(registryKey);
            registryKey = nullptr;
        }
    }
    // Reached whether or not the test ran. During playback the block above is skipped, so these
    // calls are what supplies the outcome.
    if (app) {
        app->RouteStringThroughDemo(failureReason);
        app->RouteStringThroughDemo(warning);
        app->RouteBoolThroughDemo(isNewResult);
    }
}

// Creates the key when it doesn't exist. A fresh key has no Version value, so ReadCachedResult
// rejects it and the scenes run.
bool D3DTester::OpenRegistryKey()
{
    std::string base = gAppBase ? RemoveTrailingSlash(gAppBase->mRegistryKey) : std::string();
    std::string path = "SOFTWARE\\" + base + "\\Test3D";
    return RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &registryKey, nullptr) == ERROR_SUCCESS;
}

// Returns true only when everything is ready for Run. False means either a stored pass was found,
// with failureReason empty, or the test failed, with the cause in failureReason.
bool D3DTester::Init(IDirectDraw7* displayDraw, HWND window)
{
    try {
        // Init can be called again on the same tester; without this the pointers of an earlier run
        // would be overwritten and their references lost.
        ReleaseObjects();
        driverYear = 0;
        // Failing to open the key isn't fatal: with a null key ReadCachedResult finds nothing,
        // WriteResult does nothing, and the test runs in full.
        if (useRegistry && !registryKey && !OpenRegistryKey())
            registryKey = nullptr;

        if (displayDraw) {
            // The tester takes its own reference, since ReleaseObjects releases ddraw the same way
            // whether it was passed in or created here.
            displayDraw->AddRef();
            ddraw = displayDraw;
        } else {
            LPDIRECTDRAWCREATEEX create =
                gDDrawModule ? reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(gDDrawModule, "DirectDrawCreateEx"))
                             : nullptr;
            if (!create) {
                failureReason = "No DirectDrawCreateEx";
                return false;
            }
            void* made = nullptr;
            ThrowIfDXFailed("DirectDrawCreateEx", create(nullptr, &made, IID_IDirectDraw7, nullptr));
            ddraw = static_cast<IDirectDraw7*>(made);
        }

        // The DirectDraw query is the fallback when the Direct3D 8 probe gives nothing. Either way
        // displayGuid must be set before ReadCachedResult, which uses it to notice a changed
        // adapter or driver.
        if (!D3D8AdapterProbe()) {
            DDDEVICEIDENTIFIER2 id{};
            ThrowIfDXFailed("GetDeviceIdentifier", ddraw->GetDeviceIdentifier(&id, 0));
            displayGuid = id.guidDeviceIdentifier;
            driverName = id.szDriver;
            description = id.szDescription;
        }

        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD total = 0, free = 0;
        HRESULT memory = ddraw->GetAvailableVidMem(&caps, &total, &free);
        if (FAILED(memory)) {
            warning = FormatString("GetAvailableVidMem failed: %s", DXErrorName(memory).c_str());
        } else {
            HDC screen = GetDC(nullptr);
            // The screen's own bytes are added to the reported total before comparing. A 1024 x
            // 768 desktop at 32 bits adds 4 * 768 * 1024 = 3145728 bytes, or 3 MB. The shift by 20
            // rounds down to whole megabytes.
            uint32_t bytes = (uint32_t)GetDeviceCaps(screen, BITSPIXEL) / 8 * (uint32_t)GetDeviceCaps(screen, VERTRES) *
                             (uint32_t)GetDeviceCaps(screen, HORZRES);
            ReleaseDC(nullptr, screen);
            uint32_t megabytes = (bytes + total) >> 20;
            if (megabytes < minVidMemoryMB) {
                failureReason = "Not enough video memory.";
                return false;
            }
            if (megabytes < recVidMemoryMB)
                warning = "Low video memory.";
        }

        if (useRegistry) {
            // A stored pass ends the run here, before any device is made. From the next step on
            // saveResults is true, so later failures in Init and the scenes get written as well.
            if (ReadCachedResult())
                return false;
            saveResults = true;
        }
        // The scenes run: whatever was stored, this outcome is a new one.
        isNewResult = true;

        // ReadCachedResult may have loaded an old failure before returning false. Left in place,
        // it would make this run look failed even when the scenes pass.
        failureReason = "";
        warning = "";
        // Must come before IsVideoCardSupported, which may fall back on driverYear.
        ReadDriverYear();
        if (!IsVideoCardSupported(description))
            warning = FormatString("Unsupported video card: %s", description.c_str());

        void* made = nullptr;
        ThrowIfDXFailed("QueryInterface IID_IDirect3D7", ddraw->QueryInterface(IID_IDirect3D7, &made));
        d3d = static_cast<IDirect3D7*>(made);
        ThrowIfDXFailed("SetCooperativeLevel", ddraw->SetCooperativeLevel(window, DDSCL_NORMAL));

        DDSURFACEDESC2 target{};
        target.dwSize = sizeof target;
        target.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        target.dwWidth = kTargetSize;
        target.dwHeight = kTargetSize;
        // DDSCAPS_3DDEVICE is what lets CreateDevice render into this surface. No pixel format is
        // requested, so the surface takes that of the display mode, and CopyRenderTarget has to
        // deal with several depths.
        target.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        ThrowIfDXFailed("CreateSurface (Primary)", ddraw->CreateSurface(&target, &renderSurface, nullptr));
        screenCopy.Create(kTargetSize, kTargetSize);

        // Asks for the hardware device only. A card without one fails here instead of being tested
        // through software rendering.
        ThrowIfDXFailed("CreateDevice", d3d->CreateDevice(IID_IDirect3DHALDevice, renderSurface, &device));

        int formats = 0;
        ThrowIfDXFailed("EnumTextureFormats", device->EnumTextureFormats(CollectTextureFormat, &formats));
        // Bit 1 is A8R8G8B8 and bit 2 is A4R4G4B4. Lacking the first costs a warning and selects
        // 16-bit textures; lacking both is a failure.
        if (!(formats & 1)) {
            warning = "A8R8G8B8 texture format not supported.";
            if (!(formats & 2)) {
                failureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
                return false;
            }
        }
        // Set before the textures are described, because UploadTile later relies on this flag to
        // know the word size of the locked texture.
        gUse32BitTestTextures = (formats & 1) != 0;

        DDSURFACEDESC2 tex{};
        tex.dwSize = sizeof tex;
        tex.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        tex.dwWidth = kTextureSize;
        tex.dwHeight = kTextureSize;
        tex.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        tex.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
        tex.ddpfPixelFormat.dwSize = sizeof tex.ddpfPixelFormat;
        tex.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        if (gUse32BitTestTextures) {
            tex.ddpfPixelFormat.dwRGBBitCount = 32;
            tex.ddpfPixelFormat.dwRGBAlphaBitMask = 0xFF000000;
            tex.ddpfPixelFormat.dwRBitMask = 0xFF0000;
            tex.ddpfPixelFormat.dwGBitMask = 0xFF00;
            tex.ddpfPixelFormat.dwBBitMask = 0xFF;
        } else {
            tex.ddpfPixelFormat.dwRGBBitCount = 16;
            tex.ddpfPixelFormat.dwRGBAlphaBitMask = 0xF000;
            tex.ddpfPixelFormat.dwRBitMask = 0xF00;
            tex.ddpfPixelFormat.dwGBitMask = 0xF0;
            tex.ddpfPixelFormat.dwBBitMask = 0xF;
        }
        ThrowIfDXFailed("CreateSurface (TextureSurface1)", ddraw->CreateSurface(&tex, &texture1, nullptr));
        ThrowIfDXFailed("CreateSurface (TextureSurfacd2)", ddraw->CreateSurface(&tex, &texture2, nullptr));
        return true;
    } catch (const TestException& e) {
        failureReason = e.what();
        return false;
    }
}

// Takes the year from the last-write time of the driver file. If the file can't be opened or its
// time can't be read, driverYear keeps the 0 that Init gave it, which fails the year test in
// IsVideoCardSupported.
void D3DTester::ReadDriverYear()
{
    std::string path = driverName;
    char folder[MAX_PATH] = {};
    // A bare file name is looked for in the system directory; a name that already contains a slash
    // is used as given.
    if (driverName.find('/') == std::string::npos && driverName.find('\\') == std::string::npos &&
        GetSystemDirectoryA(folder, sizeof folder) != 0)
        path = AddTrailingSlash(folder) + driverName;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME written{};
    SYSTEMTIME when{};
    if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &when))
        driverYear = when.wYear;
    CloseHandle(file);
}

// The lists are asked in order: a match in vhwb.dat rejects, then a match in vhw.dat accepts. In
// Init a rejection only produces a warning and the scenes still run.
bool D3DTester::IsVideoCardSupported(const std::string& cardDescription)
{
    bool found = false;
    if (ListMatches("vhwb.dat", cardDescription, &found))
        return false;
    if (ListMatches("vhw.dat", cardDescription, &found))
        return true;
    // The second ListMatches call overwrote found, so this is about vhw.dat alone: if that list
    // exists, a card not named in it is unsupported. The guess below applies only without the
    // list.
    if (found)
        return false;
    // The space in "ati " matters: without it a description containing "compatible" would match.
    return driverYear >= 2002 || FindNoCase(cardDescription.c_str(), "nvidia") >= 0 ||
           FindNoCase(cardDescription.c_str(), "radeon") >= 0 || FindNoCase(cardDescription.c_str(), "ati ") >= 0;
}

// Sets displayGuid, driverName and description on success and leaves them untouched on failure, so
// that Init can fall back on DirectDraw. The library is loaded just for this call.
bool D3DTester::D3D8AdapterProbe()
{
    HMODULE module = LoadLibraryA("d3d8.dll");
    if (!module)
        return false;
    bool ok = false;
    Direct3DCreate8Func create = reinterpret_cast<Direct3DCreate8Func>(GetProcAddress(module, "Direct3DCreate8"));
    if (create) {
        if (Direct3D8Object* object = create(220)) {
            D3DAdapterIdentifier8 id{};
            if (SUCCEEDED(object->GetAdapterIdentifier(0, 2, &id))) {
                // Terminates both texts at the end of their arrays, so the string assignments
                // below can't read past them.
                id.Driver[sizeof id.Driver - 1] = 0;
                id.Description[sizeof id.Description - 1] = 0;
                displayGuid = id.DeviceIdentifier;
                driverName = id.Driver;
                description = id.Description;
                ok = true;
            }
            // Released before FreeLibrary, because the object's code lives in the library.
            object->Release();
        }
    }
    FreeLibrary(module);
    return ok;
}

// Returns true only for a stored pass that matches the test version, both memory limits and the
// adapter. A matching stored failure also loads its texts but returns false, so the scenes run
// again. A missing value or one of the wrong size counts as no result.
bool D3DTester::ReadCachedResult()
{
    isNewResult = true;
    if (!registryKey)
        return false;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(registryKey, "Version", nullptr, nullptr, (LPBYTE)&value, &size) != ERROR_SUCCESS ||
        size != sizeof value || value != kTestVersion)
        return false;
    size = sizeof value;
    if (RegQueryValueExA(registryKey, "MinVidMemory", nullptr, nullptr, (LPBYTE)&value, &size) != ERROR_SUCCESS ||
        size != sizeof value || value != minVidMemoryMB)
        return false;
    size = sizeof value;
    if (RegQueryValueExA(registryKey, "RecVidMemory", nullptr, nullptr, (LPBYTE)&value, &size) != ERROR_SUCCESS ||
        size != sizeof value || value != recVidMemoryMB)
        return false;
    GUID stored{};
    size = sizeof stored;
    if (RegQueryValueExA(registryKey, "DisplayGUID", nullptr, nullptr, (LPBYTE)&stored, &size) != ERROR_SUCCESS ||
        size != sizeof stored || std::memcmp(&stored, &displayGuid, sizeof stored) != 0)
        return false;
    // Text values are read with room for a terminator; what comes back need not have one.
    char text[4097];
    // One byte less than the buffer, so text[size] stays inside it even for a value of the full
    // 4096 bytes. A longer value makes the query fail and the result is ignored.
    size = 4096;
    if (RegQueryValueExA(registryKey, "FailureReason", nullptr, nullptr, (LPBYTE)text, &size) != ERROR_SUCCESS)
        return false;
    text[size] = 0;
    failureReason = text;
    size = 4096;
    if (RegQueryValueExA(registryKey, "Warning", nullptr, nullptr, (LPBYTE)text, &size) != ERROR_SUCCESS)
        return false;
    text[size] = 0;
    warning = text;
    isNewResult = false;
    return failureReason.empty();
}

// Value names and sizes must agree with ReadCachedResult, which rejects the whole result if one of
// them doesn't fit. The text sizes include the terminator.
void D3DTester::WriteResult()
{
    if (!registryKey)
        return;
    DWORD version = kTestVersion;
    RegSetValueExA(registryKey, "Version", 0, REG_DWORD, (const BYTE*)&version, sizeof version);
    DWORD minimum = minVidMemoryMB;
    RegSetValueExA(registryKey, "MinVidMemory", 0, REG_DWORD, (const BYTE*)&minimum, sizeof minimum);
    DWORD recommended = recVidMemoryMB;
    RegSetValueExA(registryKey, "RecVidMemory", 0, REG_DWORD, (const BYTE*)&recommended, sizeof recommended);
    RegSetValueExA(registryKey, "DisplayGUID", 0, REG_BINARY, (const BYTE*)&displayGuid, sizeof displayGuid);
    RegSetValueExA(registryKey, "FailureReason", 0, REG_SZ, (const BYTE*)failureReason.c_str(),
                   (DWORD)failureReason.size() + 1);
    RegSetValueExA(registryKey, "Warning", 0, REG_SZ, (const BYTE*)warning.c_str(), (DWORD)warning.size() + 1);
}

// --- The scenes -------------------------------------------------------------------------

void D3DTester::Run()
{
    struct Blend {
        DWORD src;
        const char* srcText;
        DWORD dest;
        const char* destText;
        bool modulate;
        uint32_t fill1, vertex1, fill2, vertex2, expected;
        const char* failure;
        const char* doubt;
    };
    // Each row draws fill1, then fill2 over it. Row 1: red at alpha 0x80 over blue gives about
    // half of each, 0x7F007F. Row 2: 0x40 + 0x40 = 0x80. Row 3: half of 0x80 is 0x40, plus 0x40 is
    // 0x80. Row 4 takes its half alpha from the vertex color instead of the texture; a card
    // ignoring that would show plain red and fail.
    static const Blend tests[] = {
        {D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", false, 0xFF0000FF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF,
         0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform."},
        {D3DBLEND_ONE, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE", D3DBLEND_ONE, "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE",
         false, 0xFF404040, 0xFFFFFFFF, 0xFF404040, 0xFFFFFFFF, 0x808080, "Additive blend not supported.",
         "Additive blend test not uniform."},
        {D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_ONE,
         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false, 0xFF404040, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF, 0x808080,
         "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform."},
        {D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", true, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0x80FFFFFF,
         0x7F007F, "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform."},
    };
    // The first failure ends the run, so failureReason names the first blend that went wrong. The
    // clip scene is drawn only when all blends pass.
    for (const Blend& t : tests)
        if (!BlendTest(t.src, t.srcText, t.dest, t.destText, t.modulate, t.fill1, t.vertex1, t.fill2, t.vertex2,
                       t.expected, t.failure, t.doubt))
            return;
    ClipTest();
}

// Opens a scene that the caller must close with EndScene, on success as well as after an
// exception. The target is cleared to black, so nothing of the previous scene shows through.
void D3DTester::SetupScene(DWORD srcBlend, const char* srcText, DWORD destBlend, const char* destText,
                           bool modulateAlpha)
{
    ThrowIfDXFailed("", device->BeginScene());
    ThrowIfDXFailed("Clear", device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    ThrowIfDXFailed("D3DRENDERSTATE_ALPHABLENDENABLE, TRUE",
                    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE));
    ThrowIfDXFailed(srcText, device->SetRenderState(D3DRENDERSTATE_SRCBLEND, srcBlend));
    ThrowIfDXFailed(destText, device->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend));
    ThrowIfDXFailed("D3DRENDERSTATE_CULLMODE, D3DCULL_NONE", device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE));
    // Nothing switches this back, so the scenes that take alpha from the texture alone must come
    // before the modulating one. ClipTest runs after it unharmed, since its texture and vertex
    // alpha are both 0xFF.
    if (modulateAlpha)
        ThrowIfDXFailed("D3DTSS_ALPHAOP, D3DTOP_MODULATE",
                        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
}

bool D3DTester::BlendTest(DWORD srcBlend, const char* srcText, DWORD destBlend, const char* destText,
                          bool modulateAlpha, uint32_t fill1, uint32_t vertex1, uint32_t fill2, uint32_t vertex2,
                          uint32_t expected, const char* failure, const char* doubt)
{
    try {
        SetupScene(srcBlend, srcText, destBlend, destText, modulateAlpha);
        D3DTestImage image;
        image.Create(kTextureSize, kTextureSize);
        image.Fill(fill1);
        DrawTestImage(image, 0, 0, vertex1);
        image.Fill(fill2);
        DrawTestImage(image, 0, 0, vertex2);
        device->EndScene();
        CopyRenderTarget();
    } catch (const TestException& e) {
        // Closes the scene if a draw call threw. The result is ignored, because the scene has
        // already ended when CopyRenderTarget was what threw.
        device->EndScene();
        failureReason = e.what();
        return false;
    }
    bool uniform = true;
    // Samples the top left 10 x 10 pixels, well inside the 64 x 64 quad. One pixel beyond the
    // tolerance fails the test; pixels within it that differ from the first one only cause a
    // warning.
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 10; x++) {
            uint32_t p = screenCopy.pixels[y * screenCopy.width + x];
            if (ColorDistanceSquared(p, expected) > kMaxDistance) {
                failureReason = failure;
                return false;
            }
            if (p != screenCopy.pixels[0])
                uniform = false;
        }
    }
    if (!uniform)
        warning = doubt;
    return true;
}

// Draws one-pixel stripes two pixels beyond the top left corner, to see whether clipping shifts or
// smears the texture. A wrong picture only sets a warning; false is returned for DirectX errors.
bool D3DTester::ClipTest()
{
    try {
        SetupScene(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
                   "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", false);
        D3DTestImage stripes;
        stripes.Create(kTextureSize, kTextureSize);
        for (int y = 0; y < kTextureSize; y++)
            for (int x = 0; x < kTextureSize; x++)
                stripes.pixels[y * kTextureSize + x] = (x & 1) ? 0xFFFFFFFF : 0xFF000000;
        DrawTestImage(stripes, -2, -2, 0xFFFFFFFF);
        device->EndScene();
        CopyRenderTarget();
    } catch (const TestException& e) {
        device->EndScene();
        failureReason = e.what();
        return false;
    }
    // Of the 64 pixels, 62 remain visible in each direction. Screen column x shows texel x + 2,
    // and because the offset is even, odd columns must still be white.
    for (int y = 0; y < 62; y++) {
        for (int x = 0; x < 62; x++) {
            uint32_t want = (x & 1) ? 0xFFFFFF : 0x000000;
            if (ColorDistanceSquared(screenCopy.pixels[y * screenCopy.width + x], want) > kMaxDistance) {
                warning = "Clip problem detected.";
                return true;
            }
        }
    }
    return true;
}

// Cuts the image into tiles of the texture's size and sends each through texture1. Positions are
// target pixels and may be negative.
void D3DTester::DrawTestImage(D3DTestImage& image, int x, int y, uint32_t vertexColor)
{
    for (int ty = 0; ty < image.height; ty += kTextureSize) {
        for (int tx = 0; tx < image.width; tx += kTextureSize) {
            int w = image.width - tx < kTextureSize ? image.width - tx : kTextureSize;
            int h = image.height - ty < kTextureSize ? image.height - ty : kTextureSize;
            UploadTile(image, tx, ty, w, h);

            // Direct3D 7 has pixel centers at whole coordinates. Moving the quad by half a pixel
            // puts texel centers on them: a tile at 0 spans -0.5 to 63.5 and covers pixels 0 to 63
            // with one texel each. Without it, filtering could mix neighbouring texels.
            float x0 = (float)(x + tx) - 0.5f;
            float y0 = (float)(y + ty) - 0.5f;
            // Already in screen coordinates, ordered top left, bottom left, top right, bottom
            // right for the strip. The quad always has the full tile size, also for a partial
            // tile, whose unused part UploadTile has cleared.
            D3DTLVERTEX quad[4] = {
                {x0, y0, 0, 1.0f, vertexColor, 0, 0, 0},
                {x0, y0 + kTextureSize, 0, 1.0f, vertexColor, 0, 0, 1},
                {x0 + kTextureSize, y0, 0, 1.0f, vertexColor, 0, 1, 0},
                {x0 + kTextureSize, y0 + kTextureSize, 0, 1.0f, vertexColor, 0, 1, 1},
            };
            ThrowIfDXFailed("SetTexture theTexture", device->SetTexture(0, texture1));
            ThrowIfDXFailed("DrawPrimitive",
                            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT));
            // Unbinds the texture, so it isn't in use by the device when the next UploadTile locks
            // it.
            ThrowIfDXFailed("SetTexture NULL", device->SetTexture(0, nullptr));
        }
    }
}

void D3DTester::UploadTile(D3DTestImage& image, int tileX, int tileY, int tileWidth, int tileHeight)
{
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    ThrowIfDXFailed("Lock Texture", texture1->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr));
    uint8_t* bits = static_cast<uint8_t*>(desc.lpSurface);
    // A partial tile would otherwise show remains of the previous one. Zero words have alpha 0, so
    // under a source-alpha blend the padding leaves the target unchanged.
    if (tileWidth < kTextureSize || tileHeight < kTextureSize)
        for (int row = 0; row < kTextureSize; row++)
            std::memset(bits + (ptrdiff_t)row * desc.lPitch, 0, (size_t)kTextureSize * (gUse32BitTestTextures ? 4 : 2));
    for (int row = 0; row < tileHeight; row++) {
        const uint32_t* from = image.pixels + (size_t)(tileY + row) * image.width + tileX;
        uint8_t* to = bits + (ptrdiff_t)row * desc.lPitch;
        if (gUse32BitTestTextures) {
            std::memcpy(to, from, (size_t)tileWidth * 4);
        } else {
            for (int col = 0; col < tileWidth; col++) {
                uint32_t p = from[col];
                // Keeps the top four bits of each channel: 0x80FF0000 becomes 0x8F00 and
                // 0xFF404040 becomes 0xF444. The card expands 4 to 0x44, so the additive scene
                // gives 0x88 instead of 0x80, a distance of 3 * 64 = 192 and within kMaxDistance.
                uint16_t w = (uint16_t)(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) |
                                        ((p >> 4) & 0x000F));
                std::memcpy(to + col * 2, &w, 2);
            }
        }
    }
    ThrowIfDXFailed("Texture Unlock", texture1->Unlock(nullptr));
}

// Call it after EndScene, with screenCopy already sized by Init. Only 16- and 32-bit targets can
// be read; other depths end the test with a failure.
void D3DTester::CopyRenderTarget()
{
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    ThrowIfDXFailed("CopyPrimary Lock", renderSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    if (bits == 32 || bits == 16) {
        ReadSurfaceInto(screenCopy, desc, (int)bits / 8);
    } else if (bits == 24) {
        // Unlocked before throwing, since nothing further up would release the lock.
        renderSurface->Unlock(nullptr);
        throw TestException("Can't test 24-bit mode.");
    } else {
        renderSurface->Unlock(nullptr);
        throw TestException("Invalid Color Depth");
    }
    renderSurface->Unlock(nullptr);
}

} // namespace Lumo
