/*
 * Opens a JPEG 2000 picture from memory, checks its size and layout, and converts it to rows of
 * 8-bit B, G, R, A pixels. Opening reads the input into a Decoder, which then serves as the stream
 * openjpeg reads from, both for the header and later for the pixel data. The other handle calls
 * turn the pointer back into a Decoder through FromHandle and work from its image header. Decoding
 * lets openjpeg fill the component planes, then samples them pixel by pixel into the caller's
 * buffer. Error codes and openjpeg's error text are kept per thread, outside the handle, so they
 * outlive a failed open.
 */
#include "platform/video/j2k.h"

#include "platform/system/files.h"
#include "platform/system/modules.h"

#include <openjpeg.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kReadChunk = 64u << 10;
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPictureBytes = 256ll << 20;  // width x height x 4
// Counts 4 bytes per sample, as openjpeg stores samples as 32-bit integers whatever their
// precision.
constexpr int64_t kMaxDecodedBytes = 512ll << 20;  // all component planes
constexpr int kMaxComponents = 4;
constexpr uint32_t kHandleMagic = 0x4A324B48;

// Set by Fail, and reset only by a successful open or decode. A successful J2K_Close or
// J2K_GetInfo leaves an earlier error in place.
thread_local int tLastError = J2KERR_SUCCESS;
thread_local std::string tLastMessage;

// Owns the file bytes and the openjpeg objects. The stream's user pointer is the Decoder itself,
// so it must stay at one address while the stream exists.
struct Decoder {
    uint32_t magic = kHandleMagic;
    std::vector<uint8_t> data;
    size_t pos = 0;
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    bool decoded = false;

    // Each pointer is tested because an open can fail before the codec, stream or image has been
    // created.
    ~Decoder()
    {
        magic = 0;
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

int Fail(int code)
{
    tLastError = code;
    return code;
}

// Null and pointers without the magic value give null, which callers report as
// J2KERR_BAD_ARGUMENT.
Decoder* FromHandle(void* handle)
{
    Decoder* d = static_cast<Decoder*>(handle);
    if (!d || d->magic != kHandleMagic)
        return nullptr;
    return d;
}

// openjpeg's stream over the bytes held in memory.
OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* user)
{
    Decoder* d = static_cast<Decoder*>(user);
    // openjpeg takes -1, not 0, as the end of the stream. With 100 bytes left and 65536 wanted,
    // this call returns 100 and the next one -1.
    if (d->pos >= d->data.size())
        return OPJ_SIZE_T(-1);
    size_t n = count < d->data.size() - d->pos ? count : d->data.size() - d->pos;
    std::memcpy(buffer, d->data.data() + d->pos, n);
    d->pos += n;
    return n;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user)
{
    Decoder* d = static_cast<Decoder*>(user);
    // A backward skip stops at the start and returns the distance really moved, as a negative
    // number: from pos 10, a skip of -25 returns -10.
    if (count < 0) {
        OPJ_OFF_T back = OPJ_OFF_T(d->pos) < -count ? OPJ_OFF_T(d->pos) : -count;
        d->pos -= size_t(back);
        return -back;
    }
    size_t left = d->data.size() - d->pos;
    size_t n = uint64_t(count) < left ? size_t(count) : left;
    d->pos += n;
    return OPJ_OFF_T(n);
}

OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void* user)
{
    Decoder* d = static_cast<Decoder*>(user);
    // An offset equal to the size is accepted; the next read then reports the end.
    if (offset < 0 || uint64_t(offset) > d->data.size())
        return OPJ_FALSE;
    d->pos = size_t(offset);
    return OPJ_TRUE;
}

// Each error replaces the one before, so the last one reported is kept. Trailing newlines are cut
// so that the text can be shown as it is.
void KeepMessage(const char* message, void*)
{
    tLastMessage = message ? message : "";
    while (!tLastMessage.empty() && tLastMessage.back() == '\n')
        tLastMessage.pop_back();
}

void IgnoreMessage(const char*, void*) {}

bool IsCodestream(const std::vector<uint8_t>& b)
{
    // The length is tested first, so an empty or very short file gives false without an index past
    // the end.
    return b.size() >= 4 && b[0] == 0xFF && b[1] == 0x4F && b[2] == 0xFF && b[3] == 0x51;
}

bool IsJP2(const std::vector<uint8_t>& b)
{
    static const uint8_t kSignature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    return b.size() >= 12 && std::memcmp(b.data(), kSignature, 12) == 0;
}

// Widened to 64 bits before subtracting: unsigned 32-bit values would wrap when x1 is below x0,
// while here the result is negative and Acceptable refuses it.
int64_t Width(const opj_image_t* image) { return int64_t(image->x1) - int64_t(image->x0); }
int64_t Height(const opj_image_t* image) { return int64_t(image->y1) - int64_t(image->y0); }

// Component planes that the picture's size and layout allow.
bool Acceptable(const opj_image_t* image)
{
    int64_t w = Width(image), h = Height(image);
    // The area limit is tighter than the side limit: 8192 x 8192 x 4 is exactly 256 MiB and
    // passes, 16384 x 16384 does not.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h * 4 > kMaxPictureBytes)
        return false;
    if (image->numcomps < 1 || image->numcomps > kMaxComponents)
        return false;
    int64_t planes = 0;
    for (OPJ_UINT32 c = 0; c < image->numcomps; c++) {
        const opj_image_comp_t& comp = image->comps[c];
        // Guards the divisions just below and the shifts by precision in Sample.
        if (comp.dx == 0 || comp.dy == 0 || comp.prec < 1 || comp.prec > 31)
            return false;
        // The + 1 covers a partly filled last column or row of a subsampled plane, so the estimate
        // errs on the high side.
        planes += (w / comp.dx + 1) * (h / comp.dy + 1) * 4;
    }
    return planes <= kMaxDecodedBytes;
}

// One sample of component c at picture pixel (x, y), scaled to 0..255; nearest
// sample for components stored at a lower resolution.
int Sample(const opj_image_t* image, int c, int64_t x, int64_t y)
{
    const opj_image_comp_t& comp = image->comps[c];
    // comp.x0 is in the component's own, subsampled units, so the grid position is divided by dx
    // before subtracting. With image x0 = 1, dx = 2 and comp.x0 = 1, pixel 0 gives 0 - 1 = -1,
    // which is why the result is clamped to the plane.
    int64_t cx = (int64_t(image->x0) + x) / comp.dx - int64_t(comp.x0);
    int64_t cy = (int64_t(image->y0) + y) / comp.dy - int64_t(comp.y0);
    if (cx < 0)
        cx = 0;
    if (cy < 0)
        cy = 0;
    if (cx >= int64_t(comp.w))
        cx = int64_t(comp.w) - 1;
    if (cy >= int64_t(comp.h))
        cy = int64_t(comp.h) - 1;
    int64_t v = comp.data[cy * int64_t(comp.w) + cx];
    int prec = int(comp.prec);
    // Moves signed samples to start at 0: for 8 bits, -128 becomes 0 and 127 becomes 255.
    if (comp.sgnd)
        v += int64_t(1) << (prec - 1);
    int64_t max = (int64_t(1) << prec) - 1;
    if (v < 0)
        v = 0;
    if (v > max)
        v = max;
    // High precision drops its low bits (12-bit 4095 >> 4 = 255). Below 8 bits the value is
    // stretched so that the maximum still reaches 255: 4-bit 7 gives 7 * 255 / 15 = 119.
    if (prec >= 8)
        return int(v >> (prec - 8));
    return int(v * 255 / max);
}

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The option text: "bpp=4" and "rl=0", comma separated, in any order.
bool OptionsSupported(const char* options)
{
    // Null counts as empty text, and empty items are skipped, so both null and "bpp=4," pass.
    // Items are compared exactly: a space after the comma makes the option unknown.
    std::string text = options ? options : "";
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        if (!item.empty() && item != "bpp=4" && item != "rl=0")
            return false;
        start = end + 1;
    }
    return true;
}

int FileSeek(void* file, int offset) { return std::fseek(static_cast<FILE*>(file), offset, SEEK_SET); }
int FileRead(void* buffer, int size, void* file)
{
    return size <= 0 ? 0 : int(std::fread(buffer, 1, size_t(size), static_cast<FILE*>(file)));
}

} // namespace

int WINAPI J2K_getVersion() { return J2K_VERSION; }

void* WINAPI J2K_OpenCustom(void* file, J2K_Callbacks* callbacks)
{
    // Cleared so that a failure of this open cannot show openjpeg's text from an earlier picture.
    tLastMessage.clear();
    if (!callbacks || !callbacks->seek || !callbacks->read) {
        Fail(J2KERR_BAD_ARGUMENT);
        return nullptr;
    }
    Decoder* d = new (std::nothrow) Decoder();
    if (!d) {
        Fail(J2KERR_MEMORY);
        return nullptr;
    }
    // Deleting the Decoder also frees whatever openjpeg objects it holds by then. d is dangling
    // afterwards, so each use must return at once.
    auto fail = [d](int code) -> void* {
        delete d;
        Fail(code);
        return nullptr;
    };

    if (callbacks->seek(file, 0) != 0)
        return fail(J2KERR_READ);
    // Only a read of 0 bytes ends the loop; a short read just makes the next chunk start earlier.
    // The limit is tested before each read, including the one that finds the end, so a file must
    // be smaller than 64 MiB to pass.
    for (;;) {
        size_t have = d->data.size();
        if (have >= kMaxFileBytes)
            return fail(J2KERR_TOO_LARGE);
        d->data.resize(have + kReadChunk);
        int n = callbacks->read(d->data.data() + have, int(kReadChunk), file);
        // A count above the requested size is refused, since the resize below would otherwise take
        // in bytes the callback had no room to write.
        if (n < 0 || size_t(n) > kReadChunk)
            return fail(J2KERR_READ);
        d->data.resize(have + size_t(n));
        if (n == 0)
            break;
    }

    OPJ_CODEC_FORMAT format = IsCodestream(d->data) ? OPJ_CODEC_J2K : IsJP2(d->data) ? OPJ_CODEC_JP2 : OPJ_CODEC_UNKNOWN;
    if (format == OPJ_CODEC_UNKNOWN)
        return fail(J2KERR_FORMAT);
    d->codec = opj_create_decompress(format);
    d->stream = opj_stream_create(kReadChunk, OPJ_TRUE);
    if (!d->codec || !d->stream)
        return fail(J2KERR_MEMORY);
    opj_set_error_handler(d->codec, KeepMessage, nullptr);
    opj_set_warning_handler(d->codec, IgnoreMessage, nullptr);
    opj_set_info_handler(d->codec, IgnoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(d->codec, &parameters))
        return fail(J2KERR_DECODE);
    // The null is the function that would free the user data. The Decoder owns the stream and
    // destroys it, so the stream must not free the Decoder in turn.
    opj_stream_set_user_data(d->stream, d, nullptr);
    // openjpeg works out from this length how many bytes are left in the stream.
    opj_stream_set_user_data_length(d->stream, d->data.size());
    opj_stream_set_read_function(d->stream, StreamRead);
    opj_stream_set_skip_function(d->stream, StreamSkip);
    opj_stream_set_seek_function(d->stream, StreamSeek);
    if (!opj_read_header(d->stream, d->codec, &d->image) || !d->image)
        return fail(J2KERR_DECODE);
    if (Width(d->image) > kMaxSide || Height(d->image) > kMaxSide)
        return fail(J2KERR_TOO_LARGE);
    if (!Acceptable(d->image))
        return fail(J2KERR_UNSUPPORTED);
    tLastError = J2KERR_SUCCESS;
    return d;
}

void* WINAPI J2K_OpenFile(const char* fileName)
{
    FILE* file = fileName ? crt_fopen(fileName, "rb") : nullptr;
    if (!file) {
        Fail(J2KERR_READ);
        return nullptr;
    }
    J2K_Callbacks callbacks = {FileSeek, FileRead, nullptr};
    void* handle = J2K_OpenCustom(file, &callbacks);
    // The file can be closed at once, whether or not the open succeeded, because the Decoder keeps
    // its own copy of the bytes and never calls back again.
    std::fclose(file);
    return handle;
}

int WINAPI J2K_Close(void* handle)
{
    Decoder* d = FromHandle(handle);
    if (!d)
        return Fail(J2KERR_BAD_ARGUMENT);
    delete d;
    return J2KERR_SUCCESS;
}

int WINAPI J2K_GetInfo(void* handle, int* width, int* height, int* components)
{
    Decoder* d = FromHandle(handle);
    if (!d || !width || !height || !components)
        return Fail(J2KERR_BAD_ARGUMENT);
    *width = int(Width(d->image));
    *height = int(Height(d->image));
    *components = int(d->image->numcomps);
    return J2KERR_SUCCESS;
}

int WINAPI J2K_GetResolutionDimensions(void* handle, int level, int* width, int* height)
{
    Decoder* d = FromHandle(handle);
    if (!d || !width || !height || level < 0 || level > 31)
        return Fail(J2KERR_BAD_ARGUMENT);
    // Each level halves the picture's area on the reference grid, rounding up.
    int64_t scale = int64_t(1) << level;
    // Both edges are rounded up and then subtracted, so the result depends on the picture's
    // position as well as its width. At level 1, edges 0 and 5 give 3 - 0 = 3, but edges 1 and 6
    // give 3 - 1 = 2.
    auto reduce = [scale](OPJ_UINT32 v) { return (int64_t(v) + scale - 1) / scale; };
    *width = int(reduce(d->image->x1) - reduce(d->image->x0));
    *height = int(reduce(d->image->y1) - reduce(d->image->y0));
    return J2KERR_SUCCESS;
}

int WINAPI J2K_Decode(void* handle, unsigned char** buffer, int* size, const char* options, int* pitch)
{
    Decoder* d = FromHandle(handle);
    if (!d || !buffer || !*buffer || !size || !pitch)
        return Fail(J2KERR_BAD_ARGUMENT);
    if (!OptionsSupported(options))
        return Fail(J2KERR_OPTIONS);
    // Taken before decoding and used for the loops below, so the area written is the one checked
    // against the buffer here.
    int64_t w = Width(d->image), h = Height(d->image);
    // The last row needs its full pitch too: 101 x 50 pixels at a pitch of 408 need 20400 bytes. A
    // negative pitch fails the first test.
    if (*pitch < w * 4 || *size < 0 || int64_t(*size) < h * int64_t(*pitch))
        return Fail(J2KERR_BUFFER);
    if (d->decoded)
        return Fail(J2KERR_BAD_ARGUMENT);
    // Set before the attempt, because decoding consumes the stream: a failed decode also uses up
    // the handle. The checks above leave it usable, so a call with too small a buffer can be
    // repeated.
    d->decoded = true;
    if (!opj_decode(d->codec, d->stream, d->image) || !opj_end_decompress(d->codec, d->stream))
        return Fail(J2KERR_DECODE);

    opj_image_t* image = d->image;
    // A JP2 palette may have expanded the components while decoding: the first
    // four are used.
    if (image->numcomps < 1)
        return Fail(J2KERR_UNSUPPORTED);
    int used = image->numcomps < uint32_t(kMaxComponents) ? int(image->numcomps) : kMaxComponents;
    // Checked again after decoding because the components may differ from those Acceptable saw,
    // and Sample divides by dx and dy, shifts by the precision and clamps to w - 1 and h - 1.
    for (int c = 0; c < used; c++) {
        const opj_image_comp_t& comp = image->comps[c];
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.dx == 0 || comp.dy == 0 || comp.prec < 1 ||
            comp.prec > 31)
            return Fail(J2KERR_DECODE);
    }
    bool ycc = image->color_space == OPJ_CLRSPC_SYCC && used >= 3;

    for (int64_t y = 0; y < h; y++) {
        unsigned char* out = *buffer + y * int64_t(*pitch);
        for (int64_t x = 0; x < w; x++, out += 4) {
            int r, g, b, a = 255;
            if (used <= 2) {
                r = g = b = Sample(image, 0, x, y);
                if (used == 2)
                    a = Sample(image, 1, x, y);
            } else {
                r = Sample(image, 0, x, y);
                g = Sample(image, 1, x, y);
                b = Sample(image, 2, x, y);
                if (used == 4)
                    a = Sample(image, 3, x, y);
                if (ycc) {
                    // Fixed-point YCC to RGB with factors scaled by 65536 (91881 is about 1.402).
                    // With yy = 100 and cr = 100, red is 100 + 140 = 240. Strong colours can leave
                    // 0..255, hence the clamps.
                    int yy = r, cb = g - 128, cr = b - 128;
                    r = Clamp255(yy + (91881 * cr + 32768) / 65536);
                    g = Clamp255(yy - (22554 * cb + 46802 * cr - 32768) / 65536);
                    b = Clamp255(yy + (116130 * cb + 32768) / 65536);
                }
            }
            out[0] = uint8_t(b);
            out[1] = uint8_t(g);
            out[2] = uint8_t(r);
            out[3] = uint8_t(a);
        }
    }
    tLastError = J2KERR_SUCCESS;
    return J2KERR_SUCCESS;
}

int WINAPI J2K_getLastError() { return tLastError; }

const char* WINAPI J2K_getErrorStr(int code)
{
    switch (code) {
    case J2KERR_SUCCESS:
        return "No error";
    case J2KERR_BAD_ARGUMENT:
        return "Invalid argument";
    case J2KERR_READ:
        return "Cannot read the file";
    case J2KERR_TOO_LARGE:
        return "File or image too large";
    case J2KERR_FORMAT:
        return "Not a JPEG 2000 file";
    case J2KERR_UNSUPPORTED:
        return "Unsupported image layout";
    case J2KERR_DECODE:
        // The text is that of the calling thread's latest openjpeg error, whichever handle caused
        // it. The pointer stays valid only until that thread's message changes, so a caller that
        // keeps the text must copy it.
        return tLastMessage.empty() ? "Damaged JPEG 2000 data" : tLastMessage.c_str();
    case J2KERR_BUFFER:
        return "Output buffer too small";
    case J2KERR_OPTIONS:
        return "Unknown decoding option";
    case J2KERR_MEMORY:
        return "Out of memory";
    default:
        return "Unknown error";
    }
}

void RegisterJ2KModule()
{
    // The number after @ is the size of the arguments in bytes under 32-bit stdcall: five
    // arguments of 4 bytes make J2K_Decode "@20". A changed parameter list needs a changed name
    // here.
    static const ModuleExport kExports[] = {
        {"_J2K_getVersion@0", ModuleProc(J2K_getVersion)},
        {"_J2K_OpenCustom@8", ModuleProc(J2K_OpenCustom)},
        {"_J2K_OpenFile@4", ModuleProc(J2K_OpenFile)},
        {"_J2K_Close@4", ModuleProc(J2K_Close)},
        {"_J2K_GetInfo@16", ModuleProc(J2K_GetInfo)},
        {"_J2K_GetResolutionDimensions@16", ModuleProc(J2K_GetResolutionDimensions)},
        {"_J2K_Decode@20", ModuleProc(J2K_Decode)},
        {"_J2K_getLastError@0", ModuleProc(J2K_getLastError)},
        {"_J2K_getErrorStr@4", ModuleProc(J2K_getErrorStr)},
    };
    RegisterModule("j2k-codec.dll", kExports, sizeof kExports / sizeof kExports[0]);
}
