// JPEG 2000 reader through the codec library "j2k-codec.dll", loaded at run time.
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"

#include "platform/video/j2k.h"
#include "platform/system/win32.h"

#include <mutex>

namespace Lumo {
namespace ImageLib {

namespace {

// The argument types fix how many bytes each call pops under WINAPI, and the number after the @ in
// the export names is that count on 32-bit Windows: two pointers give _J2K_OpenCustom@8. Change a
// signature here and its name in LibraryReady together.
typedef int(WINAPI* GetVersionProc)();
typedef void*(WINAPI* OpenCustomProc)(void*, J2K_Callbacks*);
typedef void*(WINAPI* OpenFileProc)(const char*);
typedef int(WINAPI* CloseProc)(void*);
typedef int(WINAPI* GetInfoProc)(void*, int*, int*, int*);
typedef int(WINAPI* GetResolutionDimensionsProc)(void*, int, int*, int*);
typedef int(WINAPI* DecodeProc)(void*, unsigned char**, int*, const char*, int*);
typedef int(WINAPI* GetLastErrorProc)();
typedef const char*(WINAPI* GetErrorStrProc)(int);

constexpr int kMinimumVersion = 0x120000;

// The module, the flag that its exports were looked up and the entry points.
// The lock makes the first-use look-up safe from two threads.
std::mutex gJ2KLock;
HMODULE gJ2KModule = nullptr;
bool gJ2KLookedUp = false;
struct {
    GetVersionProc getVersion;
    OpenCustomProc openCustom;
    OpenFileProc openFile;
    CloseProc close;
    GetInfoProc getInfo;
    GetResolutionDimensionsProc getResolutionDimensions;
    DecodeProc decode;
    GetLastErrorProc getLastError;
    GetErrorStrProc getErrorStr;
} gJ2K;

// The caller must already hold gJ2KLock. LibraryReady calls this while holding it, and a
// std::mutex cannot be locked twice by one thread. Clearing the flag along with the module makes a
// library loaded later have its exports looked up afresh.
void CloseLocked()
{
    if (gJ2KModule)
        FreeLibrary(gJ2KModule);
    gJ2KModule = nullptr;
    gJ2KLookedUp = false;
    gJ2K = {};
}

// Proc is deduced from the field passed in, so nothing checks that the named export really has
// that signature.
template <typename Proc>
bool Find(Proc& proc, const char* name)
{
    proc = reinterpret_cast<Proc>(reinterpret_cast<void (*)(void)>(GetProcAddress(gJ2KModule, name)));
    return proc != nullptr;
}

// True when the library is loaded and usable; looks the exports up on first use
// and unloads a library that lacks one or is too old.
bool LibraryReady()
{
    std::lock_guard<std::mutex> lock(gJ2KLock);
    if (!gJ2KModule)
        return false;
    if (gJ2KLookedUp)
        return true;
    // Every export is looked up, whether or not one before was found.
    bool found = true;
    for (bool one : {Find(gJ2K.getVersion, "_J2K_getVersion@0"), Find(gJ2K.openCustom, "_J2K_OpenCustom@8"),
                     Find(gJ2K.openFile, "_J2K_OpenFile@4"), Find(gJ2K.close, "_J2K_Close@4"),
                     Find(gJ2K.getInfo, "_J2K_GetInfo@16"),
                     Find(gJ2K.getResolutionDimensions, "_J2K_GetResolutionDimensions@16"),
                     Find(gJ2K.decode, "_J2K_Decode@20"), Find(gJ2K.getLastError, "_J2K_getLastError@0"),
                     Find(gJ2K.getErrorStr, "_J2K_getErrorStr@4")})
        found = found && one;
    // The order of the test matters: getVersion is called only once every export was found, as its
    // pointer could be null otherwise.
    if (!found || gJ2K.getVersion() < kMinimumVersion) {
        CloseLocked();
        return false;
    }
    gJ2KLookedUp = true;
    return true;
}

int SeekCallback(void* file, int offset) { return static_cast<ImageSource*>(file)->Seek(offset); }

// Returns fewer bytes than asked for at the end of the source, and 0 for a size that is not
// positive. Without that test a negative size would turn into a huge size_t.
int ReadCallback(void* buffer, int size, void* file)
{
    if (size <= 0)
        return 0;
    return int(static_cast<ImageSource*>(file)->Read(buffer, size_t(size)));
}

// Leaves the source alone: it belongs to the caller of ReadJPEG2000.
void NothingCallback(void*) {}

} // namespace

// Repeated calls load the library once. When loading fails the module stays null, LibraryReady
// answers false and the readers here return null.
void InitJPEG2000()
{
    std::lock_guard<std::mutex> lock(gJ2KLock);
    if (!gJ2KModule)
        gJ2KModule = LoadLibraryA("j2k-codec.dll");
}

void CloseJPEG2000()
{
    std::lock_guard<std::mutex> lock(gJ2KLock);
    CloseLocked();
}

Image* ReadJPEG2000(ImageSource& src)
{
    if (!LibraryReady())
        return nullptr;
    J2K_Callbacks callbacks = {SeekCallback, ReadCallback, NothingCallback};
    // The source goes in as the opaque pointer that the callbacks receive as file and cast back to
    // ImageSource.
    void* handle = gJ2K.openCustom(&src, &callbacks);
    if (!handle) {
        gJ2K.getErrorStr(gJ2K.getLastError());
        return nullptr;
    }

    Image* image = nullptr;
    int infoWidth = 0, infoHeight = 0, components = 0;
    int width = 0, height = 0;
    // Any failed step leaves image null and falls through to the close below. The picture's size
    // comes from getResolutionDimensions at level 0, not from getInfo.
    if (gJ2K.getInfo(handle, &infoWidth, &infoHeight, &components) == 0 &&
        gJ2K.getResolutionDimensions(handle, 0, &width, &height) == 0 && src.PixelsAllowed(width, height))
        image = NewImage(width, height);
    if (image) {
        unsigned char* buffer = reinterpret_cast<unsigned char*>(image->mBits);
        // The product fits an int because NewImage has accepted the size: at most 256 MiB, as for
        // 8192 x 8192 x 4 = 268435456.
        int size = width * height * 4;
        int pitch = width * 4;
        if (gJ2K.decode(handle, &buffer, &size, "bpp=4,rl=0", &pitch) == 0) {
            size_t count = size_t(width) * size_t(height);
            // Forces every pixel opaque, whatever the decoder left in the top byte.
            for (size_t i = 0; i < count; i++)
                image->mBits[i] |= 0xFF000000u;
        } else {
            delete image;
            image = nullptr;
        }
    }
    gJ2K.close(handle);
    return image;
}

Image* GetJPEG2000Image(const std::string& path)
{
    // Tested before the file is opened. ReadJPEG2000 tests again because it can be called
    // directly.
    if (!LibraryReady())
        return nullptr;
    return ReadImageFile(path, ReadJPEG2000);
}

} // namespace ImageLib
} // namespace Lumo
