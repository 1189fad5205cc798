// Any bytes as the values file of the game's settings key (a text file the
// player may edit): read by the framework's settings, which bring each value
// into its range; then by name through the registry (the names the lines
// begin with, and a few others), before and after a change of one value and
// its removal: the changed value reads back as written, a removed one is
// gone, and every other value reads as it did. Saved settings read back as
// they were saved.
#include "app/LumoAppBase.h"
#include "platform/system/registry.h"
#include "support/FuzzScratch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kKey[] = "SOFTWARE\\Fuzz\\Game";

struct Reading {
    LSTATUS status = ERROR_SUCCESS;
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const Reading& other) const
    {
        return status == other.status && type == other.type && data == other.data;
    }
};

Reading Read(const std::string& name)
{
    Reading reading;
    HKEY key = nullptr;
    reading.status = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key);
    if (reading.status != ERROR_SUCCESS)
        return reading;
    DWORD length = 0;
    reading.status = RegQueryValueExA(key, name.c_str(), nullptr, &reading.type, nullptr, &length);
    if (reading.status == ERROR_SUCCESS) {
        reading.data.resize(length + 1);
        DWORD capacity = length + 1;
        reading.status = RegQueryValueExA(key, name.c_str(), nullptr, &reading.type, reading.data.data(), &capacity);
        if (reading.status != ERROR_SUCCESS || capacity != length)
            abort();
        reading.data.resize(length);
        // A buffer one byte short is refused with the size it needs.
        if (length > 0) {
            DWORD shortLength = length - 1;
            std::vector<BYTE> small(length);
            if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr, small.data(), &shortLength) != ERROR_MORE_DATA ||
                shortLength != length)
                abort();
        }
    }
    RegCloseKey(key);
    return reading;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return false;
    return true;
}

// The framework's settings as read, each in its range.
void CheckSettings(const Lumo::LumoAppBase& app)
{
    if (!(app.mMusicVolume >= 0.0 && app.mMusicVolume <= 1.0) || !(app.mSfxVolume >= 0.0 && app.mSfxVolume <= 1.0) ||
        app.mMuteCount < 0 || app.mMuteCount > 1)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    static const std::string folder = FuzzScratch::Folder("settings_fuzz", "config/Fuzz/Game") + "/config/Fuzz/Game";
    static Lumo::LumoAppBase* app = new Lumo::LumoAppBase();
    FILE* file = fopen((folder + "/.values").c_str(), "wb");
    if (!file || (size > 0 && fwrite(data, 1, size, file) != size))
        abort();
    fclose(file);

    app->mRegistryKey = "Fuzz\\Game";
    app->mMusicVolume = app->mSfxVolume = 0.85;
    app->mMuteCount = app->mAutoMuteCount = 0;
    app->LoadSettings();
    CheckSettings(*app);

    // The names the lines begin with, and some the file may not hold.
    std::vector<std::string> names = {"", "MusicVolume", "Muted", "InProgress", "@", "new value"};
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start < text.size() && names.size() < 40;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // A name ends at its first zero byte, as the registry reads it.
        names.push_back(line.substr(0, std::min(line.find(' '), line.find('\0'))));
        start = end + 1;
    }
    std::vector<Reading> before;
    for (const std::string& name : names)
        before.push_back(Read(name));

    // One value changed (a name of the file when it has one), then removed.
    const std::string changed = names.size() > 6 ? names[6] : "new value";
    std::vector<BYTE> bytes(data, data + std::min<size_t>(size, 24));
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        abort();
    LSTATUS set = RegSetValueExA(key, changed.c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
    LSTATUS removed = set == ERROR_SUCCESS ? RegDeleteValueA(key, changed.c_str()) : ERROR_SUCCESS;
    RegCloseKey(key);
    if (set == ERROR_SUCCESS) {
        if (removed != ERROR_SUCCESS || Read(changed).status != ERROR_FILE_NOT_FOUND)
            abort();
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            abort();
        set = RegSetValueExA(key, changed.c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        Reading wanted;
        wanted.type = REG_BINARY;
        wanted.data = bytes;
        if (set != ERROR_SUCCESS || !(Read(changed) == wanted))
            abort();
    }
    for (size_t i = 0; i < names.size(); i++)
        if (!SameNoCase(names[i], changed) && !(Read(names[i]) == before[i]))
            abort();

    // Saved settings read back as saved.
    app->mMusicVolume = 0.5;
    app->mSfxVolume = 0.25;
    app->mPreferredX = int32_t(size);
    app->mWindowed = size % 2 == 0;
    app->SaveSettings();
    app->mMusicVolume = app->mSfxVolume = 0.85;
    app->mPreferredX = -1;
    app->mWindowed = size % 2 != 0;
    app->LoadSettings();
    if (set == ERROR_SUCCESS &&
        (app->mMusicVolume != 0.5 || app->mSfxVolume != 0.25 || app->mPreferredX != int32_t(size) ||
         app->mWindowed != (size % 2 == 0)))
        abort();
    CheckSettings(*app);
    return 0;
}
