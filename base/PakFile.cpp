#include "base/PakFile.h"

#include "platform/system/files.h"
#include "platform/sound/music_channel.h"

#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

using Lumo::PakFileHandle;
using Lumo::PakInterface;

// A plain pointer stands in for the named shared slot: the program is one
// module, so one process-wide variable is what every reader shares.
Lumo::PakInterface* gPakInterfaceP = nullptr;

namespace {

// The music stand-ins' reader: all bytes of a file through the file layer.
bool PakReadMusicFile(const char* name, std::vector<uint8_t>& out)
{
    PakFileHandle* file = PakFOpen(name, "rb");
    if (!file)
        return false;
    bool ok = PakFSeek(file, 0, SEEK_END) == 0;
    long size = ok ? PakFTell(file) : -1;
    // A size the reads cannot take, or memory cannot hold, is a failed read.
    ok = ok && size >= 0 && size <= INT_MAX && PakFSeek(file, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            out.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    ok = ok && (size == 0 || PakFRead(out.data(), 1, int(size), file) == int(size));
    PakFClose(file);
    return ok;
}

} // namespace

namespace Lumo {
// Defined beside the slot so that every program reading a file has it.
PakInterface& gPakInterface = *new PakInterface;
// Music reads through the file layer in every program that has it.
[[maybe_unused]] const bool gMusicReaderPublished = (SetMusicFileReader(&PakReadMusicFile), true);

FILE* PakOpenDiskFile(const char* name, const char* mode)
{
    return crt_fopen(name, mode);
}
} // namespace Lumo

PakInterface* GetPakInterface()
{
    return gPakInterfaceP;
}

PakFileHandle* PakFOpen(const char* path, const char* mode)
{
    if (PakInterface* pak = GetPakInterface())
        return pak->FOpen(path, mode);
    if (!path || !mode)
        return nullptr;
    FILE* disk = Lumo::PakOpenDiskFile(path, mode);
    if (!disk)
        return nullptr;
    PakFileHandle* file = new PakFileHandle;
    file->mDiskFile = disk;
    return file;
}

int PakFClose(PakFileHandle* file)
{
    if (!file)
        return EOF;
    if (PakInterface* pak = GetPakInterface())
        return pak->FClose(file);
    int result = file->mDiskFile ? fclose(file->mDiskFile) : 0;
    delete file;
    return result;
}

int PakFSeek(PakFileHandle* file, long offset, int origin)
{
    if (PakInterface* pak = GetPakInterface())
        return pak->FSeek(file, offset, origin);
    return fseek(file->mDiskFile, offset, origin);
}

long PakFTell(PakFileHandle* file)
{
    if (PakInterface* pak = GetPakInterface())
        return pak->FTell(file);
    return ftell(file->mDiskFile);
}

int PakFRead(void* buffer, int elementSize, int count, PakFileHandle* file)
{
    if (PakInterface* pak = GetPakInterface())
        return pak->FRead(buffer, elementSize, count, file);
    if (elementSize <= 0 || count <= 0)
        return 0;
    return int(fread(buffer, size_t(elementSize), size_t(count), file->mDiskFile));
}

int PakFGetC(PakFileHandle* file)
{
    if (PakInterface* pak = GetPakInterface())
        return pak->FGetC(file);
    return fgetc(file->mDiskFile);
}

int PakUnGetC(int character, PakFileHandle* file)
{
    if (PakInterface* pak = GetPakInterface())
        return pak->UnGetC(character, file);
    return ungetc(character, file->mDiskFile);
}

int PakFEof(PakFileHandle* file)
{
    if (PakInterface* pak = GetPakInterface())
        return pak->FEof(file);
    return feof(file->mDiskFile);
}
