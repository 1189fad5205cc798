/*
 * Serves file reads out of mounted packs and falls back to the disk. AddPakFile turns a pack's
 * directory into records in mEntries, keyed by upper-cased name; FOpen normalises the requested
 * name to the same form and returns a handle that points at the record, or at a disk file when
 * there is no match. Later calls branch on the handle's mEntry, and packed reads pass through
 * ReadEntry, which removes the mask. Packed handles point into mEntries and through it into
 * mArchives, so the interface must outlive them.
 */
#include "base/PakInterface.h"

#include "base/PakFile.h"
#include "platform/host/file_descriptors.h"
#include "platform/system/text_rules.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// Works on ASCII alone and ignores the locale, so a name yields the same key on every machine;
// other bytes pass unchanged.
char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Stored names change only in case here. To be found under NormalizePath's keys, a pack must
// therefore store them with single '\' separators.
std::string UpperKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = UpperAscii(c);
    return key;
}

bool IsReadMode(const char* mode)
{
    return mode && (SameIgnoringCase(mode, "r") || SameIgnoringCase(mode, "rb") || SameIgnoringCase(mode, "rt"));
}

// Length of the current folder plus one separator when `name` begins with it
// (letters compared without case, either separator), else 0.
size_t CurrentFolderPrefix(const char* name)
{
    char cwd[4096];
    DWORD length = GetCurrentDirectoryA(sizeof cwd, cwd);
    // A result as large as the buffer or larger means the folder did not fit, so cwd holds nothing
    // to compare with.
    if (length == 0 || length >= sizeof cwd)
        return 0;
    size_t len = strlen(cwd);
    for (size_t i = 0; i < len; ++i) {
        char a = name[i];
        char b = cwd[i];
        if (a == '\0')
            return 0;
        if (IsSeparator(a) && IsSeparator(b))
            continue;
        if (UpperAscii(a) != UpperAscii(b))
            return 0;
    }
    // The match must end at a component boundary: with the folder "\game", "\game\a.txt" gives 6,
    // while "\game2\a.txt" gives 0.
    return IsSeparator(name[len]) ? len + 1 : 0;
}

// XOR with the same mask undoes itself, so one pass restores the stored bytes; a count of zero or
// less touches nothing.
void Unmask(uint8_t* bytes, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        bytes[i] ^= kPakMask;
}

// Copies up to n unmasked bytes of the entry from the handle's position and
// moves past them. Small reads go through the handle's buffer. When the pack
// file holds fewer bytes than its directory said (it was cut short while
// mounted), the entry ends there.
int ReadEntry(PakFileHandle* file, uint8_t* out, int n)
{
    const PakEntry& entry = *file->mEntry;
    // Cuts the request to what is left of the entry, so a read never runs on into the bytes of the
    // next one.
    n = std::max(0, std::min(n, entry.mSize - file->mPos));
    int done = 0;
    while (done < n) {
        const int pos = file->mPos;
        // With 20000 bytes in the entry and the buffer filled from 0, a 5000-byte read at position
        // 1 takes 4095 bytes here, then refills the buffer at 4096 and takes the last 905.
        if (pos >= file->mBufferPos && pos < file->mBufferPos + file->mBufferLength) {
            int k = std::min(n - done, file->mBufferPos + file->mBufferLength - pos);
            std::memcpy(out + done, file->mBuffer + (pos - file->mBufferPos), size_t(k));
            done += k;
            file->mPos += k;
            continue;
        }
        const int fd = entry.mArchive->mFileHandle;
        const int left = n - done;
        // A remainder of at least a whole buffer goes straight into the caller's memory, which
        // saves a copy. The old buffer stays valid, as it is tied to mBufferPos and not to mPos.
        if (left >= PakFileHandle::kBufferSize) {
            int64_t got = ReadFileAt(fd, out + done, left, int64_t(entry.mStartPos) + pos);
            Unmask(out + done, got);
            done += int(got);
            file->mPos += int(got);
            // Moving the position to the end makes FEof true and later reads return nothing, so
            // callers' loops still finish.
            if (got < left) {
                file->mPos = entry.mSize;
                break;
            }
            continue;
        }
        int want = std::min(PakFileHandle::kBufferSize, entry.mSize - pos);
        int64_t got = ReadFileAt(fd, file->mBuffer, want, int64_t(entry.mStartPos) + pos);
        Unmask(file->mBuffer, got);
        file->mBufferPos = pos;
        file->mBufferLength = int(got);
        if (got == 0) {
            file->mPos = entry.mSize;
            break;
        }
    }
    return done;
}

// The next unmasked byte of the entry, or -1 at its end.
int ReadEntryByte(PakFileHandle* file)
{
    // Fast path for bytes already buffered; otherwise the one-byte ReadEntry refills the buffer,
    // so the calls that follow are served from memory.
    const int pos = file->mPos;
    if (pos >= file->mBufferPos && pos < file->mBufferPos + file->mBufferLength && pos < file->mEntry->mSize) {
        file->mPos++;
        return file->mBuffer[pos - file->mBufferPos];
    }
    uint8_t c;
    return ReadEntry(file, &c, 1) == 1 ? c : -1;
}

} // namespace

PakInterface::PakInterface()
{
    // The slot starts as a constant null, set before any constructor runs, so this test also holds
    // for an interface built during static initialisation.
    if (GetPakInterface() == nullptr)
        gPakInterfaceP = this;
}

PakInterface::~PakInterface()
{
    // Another interface may hold the slot, so it is cleared only when it points here.
    if (gPakInterfaceP == this)
        gPakInterfaceP = nullptr;
    for (PakArchive& archive : mArchives)
        CloseFileDescriptor(archive.mFileHandle);
}

bool PakInterface::FailMount(const std::string& why)
{
    mLastError = why;
    return false;
}

// Mounts in two stages: the directory is read and checked into a local list, and only a wholly
// valid one is copied to mEntries. The pack is first entered under its own name so that FOpen and
// FRead can unmask its directory.
bool PakInterface::AddPakFile(const std::string& path)
{
    mLastError.clear();
    std::string ownKey;
    if (!NormalizePath(path.c_str(), ownKey))
        return FailMount("Pack name too long: " + path);

    FILE* probe = PakOpenDiskFile(path.c_str(), "rb");
    if (!probe)
        return FailMount("Cannot open pack " + path);
    int64_t packSize = 0;
    // The descriptor is used long after the probe is closed; from here on each failing path has to
    // close it.
    int fd = KeepFileDescriptor(probe, &packSize);
    fclose(probe);
    if (fd < 0)
        return FailMount("Cannot open pack " + path);
    // Positions and sizes inside a pack are kept as int, which sets the upper limit.
    if (packSize <= 0 || packSize > INT_MAX) {
        CloseFileDescriptor(fd);
        return FailMount(packSize <= 0 ? "Pack is empty: " + path : "Pack is larger than 2 GB: " + path);
    }
    size_t fileSize = size_t(packSize);
    mArchives.push_back(PakArchive());
    // A std::list never moves its elements, so this pointer, copied into the entries, survives
    // later mounts.
    PakArchive* archive = &mArchives.back();
    archive->mFileHandle = fd;

    // The pack's own entry lets the directory be read like any packed file.
    bool hadOwnKey = mEntries.count(ownKey) != 0;
    PakEntry previousOwn = hadOwnKey ? mEntries[ownKey] : PakEntry();
    PakEntry& own = mEntries[ownKey];
    own.mArchive = archive;
    own.mFileName = path;
    own.mFileTime = FILETIME{0, 0};
    own.mStartPos = 0;
    own.mSize = int(fileSize);

    // Undoes the mount: puts back or removes the pack's own entry, closes the descriptor and drops
    // the archive. It relies on this archive still being the last in the list, and the handle
    // reading the directory is closed before it is called.
    auto refuse = [&](const std::string& why) {
        if (hadOwnKey)
            mEntries[ownKey] = previousOwn;
        else
            mEntries.erase(ownKey);
        CloseFileDescriptor(archive->mFileHandle);
        mArchives.pop_back();
        return FailMount(why + ": " + path);
    };

    PakFileHandle* file = FOpen(path.c_str(), "rb");
    // A handle without an entry would be the raw disk file, whose bytes are still masked.
    if (!file || file->mEntry == nullptr) {
        if (file)
            FClose(file);
        return refuse("Cannot read pack");
    }
    uint32_t magic = 0;
    uint32_t version = 0;
    if (FRead(&magic, 4, 1, file) != 1 || magic != kPakMagic) {
        FClose(file);
        return refuse("Not a pack file");
    }
    if (FRead(&version, 4, 1, file) != 1 || version != kPakVersion) {
        FClose(file);
        return refuse("Unknown pack version");
    }

    struct Found {
        std::string key;
        PakEntry entry;
        // Counted from the start of the data, whose place in the file is unknown until the whole
        // directory has been read.
        int64_t offset;
    };
    std::vector<Found> found;
    int64_t offset = 0;
    bool complete = false;
    // Each record is a flag byte, a name length byte, the name, a 4-byte size and an 8-byte time;
    // a flag byte with kPakEndFlag set closes the list. Running out of bytes earlier leaves
    // complete false.
    for (;;) {
        uint8_t flags = 0;
        if (FRead(&flags, 1, 1, file) != 1)
            break;
        if (flags & kPakEndFlag) {
            complete = true;
            break;
        }
        uint8_t nameLength = 0;
        char name[256];
        uint32_t size = 0;
        uint32_t time[2] = {0, 0};
        if (FRead(&nameLength, 1, 1, file) != 1)
            break;
        // FRead returns 0 for a zero element size, so an empty name has to skip the call or it
        // would look like a cut directory.
        if (nameLength > 0 && FRead(name, nameLength, 1, file) != 1)
            break;
        if (FRead(&size, 4, 1, file) != 1 || FRead(time, 8, 1, file) != 1)
            break;
        Found f;
        f.entry.mArchive = archive;
        f.entry.mFileName.assign(name, nameLength);
        f.entry.mFileTime = FILETIME{time[0], time[1]};
        f.entry.mSize = 0;
        f.key = UpperKey(f.entry.mFileName);
        f.offset = offset;
        // Checked before the cast, since a larger value would not fit the int size.
        if (size > uint32_t(INT_MAX)) {
            FClose(file);
            return refuse("Entry '" + f.entry.mFileName + "' lies outside the pack");
        }
        f.entry.mSize = int(size);
        found.push_back(f);
        offset += size;
    }
    // The data begins right after the end flag. Two entries with 5-letter names take 8 + 2 * 19 +
    // 1 = 47 bytes, so with sizes 100 and 50 they start at 47 and 147, and the file needs at least
    // 197 bytes.
    int64_t dataStart = FTell(file);
    FClose(file);
    if (!complete)
        return refuse("Pack directory is cut short");

    for (Found& f : found) {
        int64_t start = dataStart + f.offset;
        if (start + f.entry.mSize > int64_t(fileSize))
            return refuse("Entry '" + f.entry.mFileName + "' lies outside the pack");
        // Fits an int, because the check above keeps it within a file of at most INT_MAX bytes.
        f.entry.mStartPos = int(start);
    }
    // A repeated name, in this pack or one mounted before, takes the last one read.
    for (const Found& f : found)
        mEntries[f.key] = f.entry;
    return true;
}

// Builds the key in one pass, so "images\..//Sounds/a.ogg" becomes "SOUNDS\A.OGG". The key is
// filled in even when the result is false.
bool PakInterface::NormalizePath(const char* in, std::string& out)
{
    out.clear();
    size_t start = 0;
    if (IsSeparator(in[0]))
        start = CurrentFolderPrefix(in);
    for (size_t i = start; in[i] != '\0'; ++i) {
        char c = in[i];
        if (IsSeparator(c)) {
            if (out.empty() || out.back() != '\\')
                out += '\\';
            continue;
        }
        if (c == '.' && in[i + 1] == '.' && i > start && IsSeparator(in[i - 1]) &&
            (in[i + 2] == '\0' || IsSeparator(in[i + 2]))) {
            // Back to just after the separator before the last component; a
            // root separator stays, a relative first component goes.
            if (out.size() >= 2) {
                // Starting at size - 2 steps over the trailing separator: "A\B\" finds the one at
                // index 1 and shrinks to "A\".
                size_t sep = out.rfind('\\', out.size() - 2);
                if (sep == std::string::npos)
                    out.clear();
                else
                    out.resize(sep + 1);
            }
            ++i;
            // The key is now empty or ends in a separator, so those after ".." are swallowed;
            // otherwise "a\..\b" would become "\B" instead of "B".
            while (IsSeparator(in[i + 1]))
                ++i;
            continue;
        }
        out += UpperAscii(c);
    }
    return out.size() <= 259;
}

PakFileHandle* PakInterface::FOpen(const char* name, const char* mode)
{
    if (!name)
        return nullptr;
    if (IsReadMode(mode)) {
        std::string key;
        if (NormalizePath(name, key)) {
            auto it = mEntries.find(key);
            if (it != mEntries.end()) {
                PakFileHandle* file = new PakFileHandle;
                // Map nodes stay in place when others are added, so the pointer holds while
                // further packs are mounted.
                file->mEntry = &it->second;
                return file;
            }
        }
    }
    // Reached for other modes, for names too long for a key and for names in no pack; the disk
    // gets the name as the caller wrote it.
    FILE* disk = PakOpenDiskFile(name, mode);
    if (!disk)
        return nullptr;
    PakFileHandle* file = new PakFileHandle;
    file->mDiskFile = disk;
    return file;
}

int PakInterface::FClose(PakFileHandle* file)
{
    if (!file)
        return 0;
    // A packed handle owns no descriptor: the archive's is shared by all its entries and stays
    // open.
    if (!file->mEntry && file->mDiskFile)
        fclose(file->mDiskFile);
    delete file;
    return 0;
}

int PakInterface::FSeek(PakFileHandle* file, long offset, int origin)
{
    if (!file->mEntry)
        return fseek(file->mDiskFile, offset, origin);
    int64_t size = file->mEntry->mSize;
    int64_t pos = file->mPos;
    if (origin == SEEK_SET)
        pos = offset;
    else if (origin == SEEK_CUR)
        pos += offset;
    else if (origin == SEEK_END)
        pos = size + offset;
    // In an entry of 30 bytes, seeking to 50 lands on 30 and to -5 on 0. The buffer is kept, so a
    // seek inside it costs no new read.
    file->mPos = int(std::clamp<int64_t>(pos, 0, size));
    return 0;
}

long PakInterface::FTell(PakFileHandle* file)
{
    if (!file->mEntry)
        return ftell(file->mDiskFile);
    return file->mPos;
}

int PakInterface::FRead(void* buffer, int elementSize, int count, PakFileHandle* file)
{
    if (elementSize <= 0 || count <= 0)
        return 0;
    if (!file->mEntry)
        return int(fread(buffer, size_t(elementSize), size_t(count), file->mDiskFile));
    // Multiplied in 64 bits, as two large int arguments could overflow.
    int64_t wanted = int64_t(elementSize) * count;
    int n = ReadEntry(file, static_cast<uint8_t*>(buffer), int(std::min<int64_t>(wanted, INT_MAX)));
    // With 10 bytes left, a request for three 4-byte elements returns 2, though the position moves
    // by all 10.
    return n / elementSize;
}

int PakInterface::FGetC(PakFileHandle* file)
{
    if (!file->mEntry)
        return fgetc(file->mDiskFile);
    // Drops carriage returns wherever they stand, unlike FRead, which hands over the bytes as
    // stored.
    for (;;) {
        int c = ReadEntryByte(file);
        if (c != '\r')
            return c;
    }
}

int PakInterface::UnGetC(int character, PakFileHandle* file)
{
    if (!file->mEntry)
        return ungetc(character, file->mDiskFile);
    // The character itself is not stored: the position steps back one byte, so the next read
    // returns what the pack holds there.
    if (file->mPos > 0)
        --file->mPos;
    return character;
}

wchar_t* PakInterface::FGetSWide(wchar_t* buffer, int, PakFileHandle*)
{
    return buffer;
}

char* PakInterface::FGetS(char* buffer, int size, PakFileHandle* file)
{
    if (!file->mEntry)
        return size > 0 ? fgets(buffer, size, file->mDiskFile) : nullptr;
    if (file->mPos >= file->mEntry->mSize || size <= 0)
        return nullptr;
    int stored = 0;
    // One place is kept for the terminator, and a dropped CR uses none. "ab", CR, LF read with
    // size 3 gives "ab", and the next call gives the line feed alone.
    while (stored < size - 1) {
        int c = ReadEntryByte(file);
        if (c < 0) {
            if (stored == 0)
                return nullptr; // the pack was cut short before this line
            break;
        }
        if (c == '\r')
            continue;
        buffer[stored++] = char(c);
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    return buffer;
}

int PakInterface::FEof(PakFileHandle* file)
{
    if (!file->mEntry)
        return feof(file->mDiskFile);
    return file->mPos >= file->mEntry->mSize;
}

// Tries the packs first and starts a disk search only when they have no match. On failure the
// record is freed here, so the caller has nothing to close.
PakFindHandle* PakInterface::FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data)
{
    PakFindHandle* find = new PakFindHandle;
    NormalizePath(pattern ? pattern : "", find->mPattern);
    if (FindPakMatch(find, data))
        return find;
    find->mDiskFind = ::FindFirstFileA(find->mPattern.c_str(), data);
    if (find->mDiskFind == INVALID_HANDLE_VALUE) {
        delete find;
        return static_cast<PakFindHandle*>(INVALID_HANDLE_VALUE);
    }
    return find;
}

BOOL PakInterface::FindNextFile(PakFindHandle* find, WIN32_FIND_DATAA* data)
{
    // A valid disk handle marks the second phase, after which the packs are not searched again.
    // Nothing filters duplicates between the two phases.
    if (find->mDiskFind != INVALID_HANDLE_VALUE)
        return ::FindNextFileA(find->mDiskFind, data);
    if (FindPakMatch(find, data))
        return TRUE;
    find->mDiskFind = ::FindFirstFileA(find->mPattern.c_str(), data);
    return find->mDiskFind != INVALID_HANDLE_VALUE;
}

BOOL PakInterface::FindClose(PakFindHandle* find)
{
    if (find->mDiskFind != INVALID_HANDLE_VALUE)
        ::FindClose(find->mDiskFind);
    delete find;
    return TRUE;
}

bool PakInterface::FindPakMatch(PakFindHandle* find, WIN32_FIND_DATAA* data)
{
    auto it = mEntries.begin();
    // The walk resumes from the last reported key rather than a stored iterator, so entries added
    // between calls do no harm.
    if (!find->mLastFound.empty()) {
        it = mEntries.find(find->mLastFound);
        if (it == mEntries.end())
            return false;
        ++it;
    }
    // Without a '*' no packed entry matches, and the search is left to the disk.
    size_t star = find->mPattern.find('*');
    if (star == std::string::npos)
        return false;
    std::string prefix = find->mPattern.substr(0, star);
    std::string suffix = find->mPattern.substr(star + 1);
    for (; it != mEntries.end(); ++it) {
        const std::string& key = it->first;
        // A nameless entry is never listed: its empty key would restart the walk.
        if (key.empty() || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        // For "images\*.png" the prefix is "IMAGES\" and the suffix ".PNG". The star also spans
        // separators, so "IMAGES\UI\A.PNG" matches.
        if (!suffix.empty() && suffix != ".*" &&
            (key.size() < suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0))
            continue;
        const PakEntry& entry = it->second;
        memset(data, 0, sizeof(*data));
        // Entries are files; a match in a sub-folder is reported as a file too.
        data->dwFileAttributes = 0;
        data->ftCreationTime = entry.mFileTime;
        data->ftLastAccessTime = entry.mFileTime;
        data->ftLastWriteTime = entry.mFileTime;
        data->nFileSizeLow = DWORD(entry.mSize);
        size_t slash = entry.mFileName.rfind('\\');
        std::string name = slash == std::string::npos ? entry.mFileName : entry.mFileName.substr(slash + 1);
        snprintf(data->cFileName, sizeof(data->cFileName), "%s", name.c_str());
        find->mLastFound = key;
        return true;
    }
    return false;
}

} // namespace Lumo
