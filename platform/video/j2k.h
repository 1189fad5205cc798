// The JPEG 2000 codec library "j2k-codec.dll", built in over openjpeg.
// Callers load it with LoadLibraryA and find each export with GetProcAddress by
// its decorated name ("_J2K_getVersion@0", "_J2K_OpenCustom@8", ...); the
// functions below are those exports.
//
// A handle from J2K_OpenCustom holds the whole file, read through the caller's
// callbacks when it is opened, and the decoded header. Every call on a handle
// must come from one thread at a time; different handles are independent.
// Failures return non-zero (null for the open calls) and set the calling
// thread's last error code.
#pragma once

#include "platform/system/win32_types.h"

// The version J2K_getVersion reports.
#define J2K_VERSION 0x120000

// Error codes of J2K_getLastError.
enum {
    J2KERR_SUCCESS = 0,
    J2KERR_BAD_ARGUMENT = 1,  // null pointer, unknown handle, bad level
    J2KERR_READ = 2,          // the file could not be read
    J2KERR_TOO_LARGE = 3,     // file or picture beyond the library's limits
    J2KERR_FORMAT = 4,        // neither a JPEG 2000 codestream nor a JP2 file
    J2KERR_UNSUPPORTED = 5,   // layout the library does not convert
    J2KERR_DECODE = 6,        // damaged data
    J2KERR_BUFFER = 7,        // output buffer or pitch too small
    J2KERR_OPTIONS = 8,       // option text not understood
    J2KERR_MEMORY = 9,
};

// File access the library calls back into, in this order.
struct J2K_Callbacks {
    int (*seek)(void* file, int offset);            // absolute offset; 0 on success
    int (*read)(void* buffer, int size, void* file); // bytes read, short at the end
    void (*reserved)(void* file);                    // never called
};

// J2K_VERSION.
int WINAPI J2K_getVersion();
// Reads the whole file through the callbacks (from offset 0) and its header.
// Null on failure.
void* WINAPI J2K_OpenCustom(void* file, J2K_Callbacks* callbacks);
// The same for a file on disk.
void* WINAPI J2K_OpenFile(const char* fileName);
// Frees the handle. 0 on success.
int WINAPI J2K_Close(void* handle);
// Width, height and number of components of the full picture. 0 on success.
int WINAPI J2K_GetInfo(void* handle, int* width, int* height, int* components);
// The picture's size at resolution level (0 = full size, each level halves). 0 on success.
int WINAPI J2K_GetResolutionDimensions(void* handle, int level, int* width, int* height);
// Decodes the full-size picture into the caller's buffer: rows *pitch bytes
// apart, each pixel the bytes B, G, R, A (one component grey, two grey and
// alpha, three RGB, four RGBA; pictures without alpha get 255). *size is the
// buffer's length in bytes and must hold height x *pitch; *pitch must hold
// width x 4. Options: "bpp=4" (the only pixel size) and "rl=0" (full size),
// comma separated. A handle decodes once. 0 on success.
int WINAPI J2K_Decode(void* handle, unsigned char** buffer, int* size, const char* options, int* pitch);
// The calling thread's last error code, and a text for a code.
int WINAPI J2K_getLastError();
const char* WINAPI J2K_getErrorStr(int code);

// Enters "j2k-codec.dll" with its exports into the module table (again, after a
// test replaced an export).
void RegisterJ2KModule();
