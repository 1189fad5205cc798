// Settings in the registry and file access, each result routed through the
// demo stream: recorded while a demo records, taken from the stream while one
// plays, so a replay sees what the recording saw.
#include "app/LumoAppBase.h"

#include "app/Buffer.h"
#include "app/Common.h"
#include "app/PakFile.h"
#include "app/Paths.h"
#include "platform/system/files.h"
#include "platform/host/file_status.h"
#include "platform/system/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace Lumo {

namespace {

// The whole of an open file. A size that cannot be measured, or that a
// buffer cannot hold, is a failed read.
bool ReadWholeFile(PakFileHandle* file, std::vector<uint8_t>* bytes)
{
    // The size is measured by seeking to the end, so the position must go back to the start before
    // reading.
    if (PakFSeek(file, 0, SEEK_END) != 0)
        return false;
    long size = PakFTell(file);
    if (size < 0 || size > Buffer::kMaxBytes || PakFSeek(file, 0, SEEK_SET) != 0)
        return false;
    try {
        bytes->resize((size_t)size);
    } catch (const std::bad_alloc&) {
        // Running out of memory for a large file becomes an ordinary failed read instead of an
        // exception that reaches the caller.
        return false;
    }
    // What was actually read counts, whatever the size said.
    int read = bytes->empty() ? 0 : PakFRead(bytes->data(), 1, (int)bytes->size(), file);
    // A short read still succeeds with what arrived: 70 bytes out of a measured 100 leave a vector
    // of 70.
    bytes->resize(read > 0 ? (size_t)read : 0);
    return true;
}

} // namespace

// "SOFTWARE\" + the registry key; a value name with backslashes puts its
// last part under the sub key before it.
void LumoAppBase::RegistryKeyAndValue(const std::string& name, std::string* keyPath, std::string* valueName)
{
    *keyPath = "SOFTWARE\\" + RemoveTrailingSlash(mRegistryKey);
    // The split is at the last backslash: "Scores\Top\First" adds "\Scores\Top" to the key path
    // and leaves "First" as the value name.
    size_t slash = name.rfind('\\');
    if (slash == std::string::npos) {
        *valueName = name;
    } else {
        *keyPath += "\\" + name.substr(0, slash);
        *valueName = name.substr(slash + 1);
    }
}

bool LumoAppBase::RegistryWrite(const std::string& name, uint32_t type, const uint8_t* data, uint32_t length)
{
    // Without a registry key the call neither records nor takes anything from the demo stream.
    if (mRegistryKey.empty())
        return false;
    if (mDemoPlaying) {
        bool written = false;
        // A playing demo never touches the registry. When it supplies no results, the write is
        // simply reported as done.
        if (!DemoSuppliesResults())
            return true;
        return ReplayDemoBit(DEMO_REGISTRY_WRITE, &written) && written;
    }

    std::string keyPath, valueName;
    RegistryKeyAndValue(name, &keyPath, &valueName);
    HKEY key = nullptr;
    // An existing key is opened first and created only if that fails. When both fail the handle is
    // set to null, so that neither the write nor the close uses it.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, (LPSTR) "Key", REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        key = nullptr;
    // A value that could not be stored is reported (and recorded) as not written.
    bool written = key != nullptr && RegSetValueExA(key, valueName.c_str(), 0, type, data, length) == ERROR_SUCCESS;
    if (key)
        RegCloseKey(key);
    // Failures are recorded too: a replay takes one bit per call, and a missing one would shift
    // all later results.
    RecordDemoBit(DEMO_REGISTRY_WRITE, written);
    return written;
}

bool LumoAppBase::RegistryWriteString(const std::string& name, const std::string& text)
{
    return RegistryWrite(name, REG_SZ, reinterpret_cast<const uint8_t*>(text.data()), (uint32_t)text.size());
}

bool LumoAppBase::RegistryWriteInteger(const std::string& name, int32_t value)
{
    // The bytes are laid out lowest first by hand, whatever the machine's own order: 258 is stored
    // as 02 01 00 00. RegistryReadInteger puts them together the same way.
    uint8_t bytes[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    return RegistryWrite(name, REG_DWORD, bytes, 4);
}

bool LumoAppBase::RegistryWriteBoolean(const std::string& name, bool value)
{
    return RegistryWriteInteger(name, value ? 1 : 0);
}

// A value larger than the capacity (*length on entry) is not copied: false,
// with *length the size it would need (live and replayed alike).
bool LumoAppBase::RegistryRead(const std::string& name, uint32_t* type, uint8_t* data, uint32_t* length)
{
    if (mRegistryKey.empty())
        return false;
    uint32_t capacity = *length;
    if (mDemoPlaying) {
        bool found = false;
        // Both must hold: the stream had an entry for this read, and that entry says the value was
        // found.
        return DemoSuppliesResults() && ReplayDemoRegistryRead(&found, type, data, length) && found;
    }

    std::string keyPath, valueName;
    RegistryKeyAndValue(name, &keyPath, &valueName);
    HKEY key = nullptr;
    bool found = false;
    DWORD foundType = 0;
    // RegQueryValueExA takes the buffer's capacity here and replaces it with the value's size, so
    // a copy is passed and the caller's length changes only in the cases below.
    DWORD foundLength = capacity;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        LSTATUS status = RegQueryValueExA(key, valueName.c_str(), nullptr, &foundType, data, &foundLength);
        found = status == ERROR_SUCCESS;
        if (status == ERROR_MORE_DATA)
            *length = foundLength;
        RegCloseKey(key);
    }
    // The caller's type is set only for a value that was found.
    if (found) {
        *type = foundType;
        *length = foundLength;
    }
    RecordDemoRegistryRead(found, foundType, data, foundLength);
    return found;
}

bool LumoAppBase::RegistryReadInteger(const std::string& name, int32_t* value)
{
    uint32_t type = 0;
    uint8_t bytes[4] = {};
    uint32_t length = 4;
    // A value of another type counts as missing. The bytes start at zero, so a stored value
    // shorter than four bytes reads with zeros at the top.
    if (!RegistryRead(name, &type, bytes, &length) || type != REG_DWORD)
        return false;
    *value = (int32_t)((uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) |
                       ((uint32_t)bytes[3] << 24));
    return true;
}

bool LumoAppBase::RegistryReadBoolean(const std::string& name, bool* value)
{
    int32_t number = 0;
    // On failure *value is left alone, so a caller can keep its default. Any number other than 0
    // reads as true.
    if (!RegistryReadInteger(name, &number))
        return false;
    *value = number != 0;
    return true;
}

// --- Files ---------------------------------------------------------------------------

bool LumoAppBase::WriteBytesToFile(const std::string& path, const uint8_t* data, int32_t length)
{
    // This runs before the demo branch, so it is called in a replay as well, and before the
    // outcome of the write is known.
    NotifyFileWrite(path, data, length);
    if (mDemoPlaying) {
        bool written = false;
        if (!DemoSuppliesResults())
            return true;
        return ReplayDemoBit(DEMO_FILE_WRITE, &written) && written;
    }
    std::string folder;
    const bool folderMade = MakeFolders(GetFileDir(path, false), &folder);
    // The error is saved at once, because the calls that follow change errno.
    const int folderError = errno;
    // Bad arguments skip WriteFileAtomically altogether, so errno is set beforehand to give
    // mLastWriteError a fitting reason. A length of 0 is valid even with null data.
    errno = EINVAL;
    bool written = length >= 0 && (length == 0 || data != nullptr) && WriteFileAtomically(path, data, (size_t)length);
    mLastWriteError = written ? std::string() : std::string(std::strerror(errno));
    // A folder that could not be made is the cause, not the file missing from it.
    if (!written && !folderMade && errno == ENOENT)
        mLastWriteError = std::string(std::strerror(folderError)) + " (the folder " + HostPath(folder) +
                          " could not be made)";
    RecordDemoBit(DEMO_FILE_WRITE, written);
    return written;
}

bool LumoAppBase::WriteBufferToFile(const std::string& path, const Buffer& data)
{
    return WriteBytesToFile(path, data.GetDataPtr(), data.GetDataLen());
}

bool LumoAppBase::ReadBufferFromFile(const std::string& path, Buffer* out, bool skipDemo)
{
    // With skipDemo the file is read live even during a replay, and the result isn't recorded
    // either, which keeps the stream in step.
    if (mDemoPlaying && !skipDemo) {
        bool read = false;
        return DemoSuppliesResults() && ReplayDemoFileRead(&read, out) && read;
    }

    bool record = !skipDemo;
    std::vector<uint8_t> bytes;
    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    // A device reads as no bytes at all: it is refused, never taken for an empty file.
    bool read = file != nullptr && (file->mDiskFile == nullptr || IsRegularFileStream(file->mDiskFile)) &&
                ReadWholeFile(file, &bytes);
    if (file)
        PakFClose(file);
    // A failed live read leaves *out as it was; it is cleared only once the new bytes are in hand.
    if (!read) {
        if (record)
            RecordDemoFileRead(false, nullptr, 0);
        return false;
    }
    out->Clear();
    out->SetData(bytes.data(), (int32_t)bytes.size());
    if (record)
        RecordDemoFileRead(true, bytes.data(), (int32_t)bytes.size());
    return true;
}

bool LumoAppBase::FileExists(const std::string& path)
{
    if (mDemoPlaying) {
        bool exists = false;
        if (!DemoSuppliesResults())
            return true;
        return ReplayDemoBit(DEMO_FILE_EXISTS, &exists) && exists;
    }
    // Existing means that the file can be opened for reading, so one that is there but can't be
    // opened gives false.
    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    RecordDemoBit(DEMO_FILE_EXISTS, file != nullptr);
    if (file)
        PakFClose(file);
    return file != nullptr;
}

bool LumoAppBase::FileUnreadable(const std::string& path, std::string* reason)
{
    reason->clear();
    bool present = false;
    if (mDemoPlaying) {
        // The stream holds the flag first and the reason only when the flag is true. The live path
        // below writes in the same order, and the two must stay matched.
        if (!DemoSuppliesResults() || !ReplayDemoBit(DEMO_FILE_EXISTS, &present) || !present)
            return false;
        RouteStringThroughDemo(*reason);
        return true;
    }
    std::string why;
    present = PresentButUnreadable(path, Buffer::kMaxBytes, &why);
    RecordDemoBit(DEMO_FILE_EXISTS, present);
    if (!present)
        return false;
    *reason = why;
    RouteStringThroughDemo(*reason);
    return true;
}

bool LumoAppBase::EraseFile(const std::string& path)
{
    // A replay leaves the file in place and reports success. No result is recorded for this call,
    // so none is taken from the stream.
    if (mDemoPlaying)
        return true;
    return DeleteFileA(path.c_str()) != FALSE;
}

// --- The framework's own settings ------------------------------------------------------

void LumoAppBase::SaveSettings()
{
    // Volumes are stored as whole percents with the fraction cut off: 0.755 becomes 75 and loads
    // as 0.75.
    RegistryWriteInteger("MusicVolume", (int32_t)(mMusicVolume * 100));
    RegistryWriteInteger("SfxVolume", (int32_t)(mSfxVolume * 100));
    // Automatic mutes are taken off first, so only the others are remembered: a count of 2 with 1
    // automatic saves 1, and 1 with 1 automatic saves 0.
    RegistryWriteInteger("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    RegistryWriteInteger("ScreenMode", mWindowed ? 0 : 1);
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteInteger("CustomCursors", mCustomCursors ? 1 : 0);
    // This clears the mark that LoadSettings sets, and so tells the next start that the last run
    // ended in order.
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
}

// Values outside their range (a hand-edited registry) are brought into it:
// volumes 0 to 1, the mute state 0 or 1.
void LumoAppBase::LoadSettings()
{
    mSettingsRead = true;
    // The key has to be settled first, since registry reads and writes fail while it is empty. The
    // present key serves as the default.
    mRegistryKey = GetString("RegistryKey", mRegistryKey);
    if (mRegistryKey.empty())
        return;

    int32_t value = 0;
    // A setting that is missing keeps its current value. For those found, 75 gives 0.75, 150 gives
    // 1.0 and -5 gives 0.0.
    if (RegistryReadInteger("MusicVolume", &value))
        mMusicVolume = value < 0 ? 0.0 : value > 100 ? 1.0 : value / 100.0;
    if (RegistryReadInteger("SfxVolume", &value))
        mSfxVolume = value < 0 ? 0.0 : value > 100 ? 1.0 : value / 100.0;
    if (RegistryReadInteger("Muted", &value))
        mMuteCount = value > 0 ? 1 : 0;
    if (RegistryReadInteger("ScreenMode", &value))
        mWindowed = value == 0;
    if (RegistryReadInteger("PreferredX", &value))
        mPreferredX = value;
    if (RegistryReadInteger("PreferredY", &value))
        mPreferredY = value;
    if (RegistryReadInteger("CustomCursors", &value)) {
        mCustomCursors = value != 0;
        // The cursor is chosen again at once, because this setting decides between a picture and
        // the system cursor.
        ApplyCursor();
    }
    bool vsync = false;
    if (RegistryReadBoolean("WaitForVSync", &vsync))
        mWaitForVSync = vsync;
    // The old mark must be read before the write below, or this run would find its own mark and
    // take the last run for an unclean one.
    if (RegistryReadInteger("InProgress", &value))
        mLastRunClean = value == 0;

    // A screen saver run doesn't set the mark, so it can't make the next start look like one after
    // a crash.
    if (!IsScreenSaver())
        RegistryWriteInteger("InProgress", 1);
}

} // namespace Lumo
