// The pack file "main.pak" and the process's one pack interface.
//
// A pack is a directory of named entries followed by their bytes, every byte
// stored XOR kPakMask. A mounted pack stays open for the life of the process
// and entries are read from its descriptor with pread (never through a
// mapping, which would fault if the file were cut short while the game runs);
// files it holds shadow loose files for reading, anything else is opened from
// disk.
#pragma once

#include "platform/system/files.h"
#include "platform/system/win32_types.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>

namespace Lumo {

// Format constants, shared with the pack writer.
const uint32_t kPakMagic = 0xBAC04AC0u;
const uint32_t kPakVersion = 0;
const uint8_t kPakMask = 0xF7;
const uint8_t kPakEndFlag = 0x80;

struct PakArchive {
    int mFileHandle = -1; // the open pack file, kept until the interface goes
};

struct PakEntry {
    PakArchive* mArchive = nullptr;
    std::string mFileName; // as stored, case kept
    FILETIME mFileTime = {0, 0};
    int mStartPos = 0; // from the start of the pack file
    int mSize = 0;
};

// A search in progress: packed entries first, in key order, then the disk's matches.
struct PakFindHandle {
    HANDLE mDiskFind = INVALID_HANDLE_VALUE; // the disk search, once started
    std::string mLastFound;                  // key of the last packed entry reported
    std::string mPattern;                    // the pattern as a lookup key
};

// The open-file record every reader holds between open and close.
struct PakFileHandle {
    PakEntry* mEntry = nullptr; // null for a disk file
    int mPos = 0;               // read position inside the entry
    FILE* mDiskFile = nullptr;  // null for a packed entry

    // Unmasked bytes of the entry from mBufferPos on, so that character reads
    // cost no system call each.
    static constexpr int kBufferSize = 4096;
    int mBufferPos = 0;
    int mBufferLength = 0;
    uint8_t mBuffer[kBufferSize];
};

class PakInterfaceBase {
public:
    virtual int Reserved(int, int) { return 0; }
    virtual PakFileHandle* FOpen(const char* name, const char* mode) = 0;
    virtual int FClose(PakFileHandle* file) = 0;
    virtual int FSeek(PakFileHandle* file, long offset, int origin) = 0;
    virtual long FTell(PakFileHandle* file) = 0;
    virtual int FRead(void* buffer, int elementSize, int count, PakFileHandle* file) = 0;
    virtual int FGetC(PakFileHandle* file) = 0;
    virtual int UnGetC(int character, PakFileHandle* file) = 0;
    virtual wchar_t* FGetSWide(wchar_t* buffer, int size, PakFileHandle* file) = 0;
    virtual char* FGetS(char* buffer, int size, PakFileHandle* file) = 0;
    virtual int FEof(PakFileHandle* file) = 0;
    virtual PakFindHandle* FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) = 0;
    virtual BOOL FindNextFile(PakFindHandle* find, WIN32_FIND_DATAA* data) = 0;
    virtual BOOL FindClose(PakFindHandle* find) = 0;

protected:
    ~PakInterfaceBase() = default;
};

class PakInterface : public PakInterfaceBase {
public:
    // Publishes itself as the process's pack interface when none is published yet.
    PakInterface();
    // Unpublishes itself; closes its packs. The process-wide instance is never destroyed.
    virtual ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Mounts a pack. False when the file is missing, empty, larger than 2 GB,
    // or not a valid pack (wrong magic or version, a directory that is cut
    // short, an entry that lies outside the file); a refused pack leaves
    // nothing behind and GetLastError() says why.
    bool AddPakFile(const std::string& path);
    const std::string& GetLastError() const { return mLastError; }

    // The lookup key of a name: separators made '\', runs of them folded, ".."
    // components applied, ASCII letters upper-cased; an absolute name inside the
    // current folder made relative. False when the key would hold 260 characters
    // or more (such a name is never in a pack).
    static bool NormalizePath(const char* in, std::string& out);

    // Read modes ("r", "rb", "rt") look in the mounted packs first; everything
    // else goes to the disk. A pack file that is cut short while mounted ends
    // each entry where its bytes end (FEof is then true); one replaced by a
    // new file under the same name keeps serving the old file's bytes.
    PakFileHandle* FOpen(const char* name, const char* mode) override;
    int FClose(PakFileHandle* file) override;
    int FSeek(PakFileHandle* file, long offset, int origin) override;
    long FTell(PakFileHandle* file) override;
    int FRead(void* buffer, int elementSize, int count, PakFileHandle* file) override;
    int FGetC(PakFileHandle* file) override;
    int UnGetC(int character, PakFileHandle* file) override;
    wchar_t* FGetSWide(wchar_t* buffer, int size, PakFileHandle* file) override;
    char* FGetS(char* buffer, int size, PakFileHandle* file) override;
    int FEof(PakFileHandle* file) override;

    // Packed matches of "prefix*suffix" (a suffix of ".*" matches any key
    // with the prefix), then the disk's. INVALID_HANDLE_VALUE when neither has one.
    PakFindHandle* FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) override;
    BOOL FindNextFile(PakFindHandle* find, WIN32_FIND_DATAA* data) override;
    BOOL FindClose(PakFindHandle* find) override;
    bool FindPakMatch(PakFindHandle* find, WIN32_FIND_DATAA* data);

    std::list<PakArchive> mArchives;
    std::map<std::string, PakEntry> mEntries;

private:
    bool FailMount(const std::string& why);
    std::string mLastError;
};

// Opens a loose file for the layer and the interface (host path rules).
FILE* PakOpenDiskFile(const char* name, const char* mode);

// The process's pack interface, made before main runs and never destroyed.
extern PakInterface& gPakInterface;

} // namespace Lumo
