// The registry over files in the user's configuration folder (see registry.h).
#include "platform/system/registry.h"
#include "platform/system/text_rules.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kValuesFile[] = ".values";
const size_t kMaxNameLength = 255;

struct RegKey {
    // Components below "SOFTWARE", as the caller named them (empty: the "SOFTWARE" key).
    std::vector<std::string> path;
    REGSAM access = 0;
};

struct RegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

std::mutex gRegistryLock;
std::set<RegKey*> gOpenKeys;

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Letters, digits, space, '-', '_' and '.' stay; everything else (and a
// leading '.') becomes %XX. With forValueFile, space is encoded too, since
// it separates the fields of a values line.
std::string EncodeName(const std::string& name, bool forValueFile)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char c = (unsigned char)name[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || (c == '.' && i > 0) || (c == ' ' && !forValueFile);
        if (plain) {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool DecodeName(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        *out += (char)(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string ConfigFolder()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        struct passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return std::string();
    return std::string(home) + "/.config";
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder entry of parent that names component: the exact encoding when
// present, else the one entry equal to it without regard to case, else the
// exact encoding (to be created).
std::string FindEntry(const std::string& parent, const std::string& component)
{
    std::string encoded = EncodeName(component, false);
    if (IsFolder(parent + "/" + encoded))
        return encoded;
    std::string found;
    if (DIR* dir = opendir(parent.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (SameNoCase(name, encoded) && IsFolder(parent + "/" + name) && (found.empty() || name < found))
                found = name;
        }
        closedir(dir);
    }
    return found.empty() ? encoded : found;
}

// The folder of a key; creates missing folders when create is set. Empty
// when it does not exist (or cannot be made).
std::string KeyFolder(const std::vector<std::string>& path, bool create)
{
    std::string folder = ConfigFolder();
    if (folder.empty())
        return std::string();
    if (create) {
        // The configuration folder itself may be missing on a fresh account.
        std::string partial;
        size_t start = 1;
        while (start <= folder.size()) {
            size_t slash = folder.find('/', start);
            if (slash == std::string::npos)
                slash = folder.size();
            partial = folder.substr(0, slash);
            mkdir(partial.c_str(), 0700);
            start = slash + 1;
        }
    }
    if (!IsFolder(folder))
        return std::string();
    for (const std::string& component : path) {
        folder += "/" + FindEntry(folder, component);
        if (create)
            mkdir(folder.c_str(), 0700);
        if (!IsFolder(folder))
            return std::string();
    }
    return folder;
}

// Appends the components of subKey (split at backslashes); false for a name the registry refuses.
bool AppendPath(std::vector<std::string>* path, const char* subKey)
{
    if (subKey == nullptr)
        return true;
    std::string text = subKey;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string::npos)
            end = text.size();
        std::string component = text.substr(start, end - start);
        if (component.size() > kMaxNameLength)
            return false;
        if (!component.empty())
            path->push_back(component);
        start = end + 1;
    }
    return true;
}

// Resolves root + subKey to the components below "SOFTWARE". False (with
// the error) when the key lies outside it or the handle is bad.
LSTATUS ResolveKey(HKEY root, LPCSTR subKey, std::vector<std::string>* path, LSTATUS outside)
{
    std::vector<std::string> full;
    bool fromUserRoot = root == HKEY_CURRENT_USER;
    if (!fromUserRoot) {
        RegKey* key = reinterpret_cast<RegKey*>(root);
        if (gOpenKeys.count(key) == 0)
            return ERROR_INVALID_HANDLE;
        full = key->path;
    }
    if (!AppendPath(&full, subKey))
        return ERROR_INVALID_PARAMETER;
    if (fromUserRoot) {
        if (full.empty() || !SameNoCase(full[0], "SOFTWARE"))
            return outside;
        full.erase(full.begin());
    }
    *path = full;
    return ERROR_SUCCESS;
}

HKEY NewKey(const std::vector<std::string>& path, REGSAM access)
{
    RegKey* key = new RegKey;
    key->path = path;
    key->access = access;
    gOpenKeys.insert(key);
    return reinterpret_cast<HKEY>(key);
}

RegKey* FindKey(HKEY handle)
{
    RegKey* key = reinterpret_cast<RegKey*>(handle);
    return gOpenKeys.count(key) ? key : nullptr;
}

// One line of a values file: a value, or a line that does not parse, kept as
// it stands so that a change of another value never loses it.
struct ValueLine {
    bool parsed = false;
    RegValue value;
    std::string raw;
};

// A values file larger than this was not written by us; it is refused whole.
const off_t kMaxValuesFileBytes = 16 << 20;

bool ParseValueLine(const std::string& line, RegValue* value)
{
    size_t a = line.find(' ');
    size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos)
        return false;
    std::string name = line.substr(0, a);
    std::string type = line.substr(a + 1, b - a - 1);
    std::string hex = line.substr(b + 1);
    if (!(name == "@" || DecodeName(name, &value->name)) || type.empty() ||
        type.find_first_not_of("0123456789") != std::string::npos || type.size() > 10)
        return false;
    value->type = (DWORD)strtoul(type.c_str(), nullptr, 10);
    if (hex == "-")
        hex.clear();
    if (hex.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        value->data.push_back((BYTE)(hi * 16 + lo));
    }
    return true;
}

// Reads the values file into lines. A missing file has no values; a file that
// exists but cannot be read whole gives false, so that no write replaces it
// with the few values it would then know. Lines may end in CR LF.
bool ReadValues(const std::string& folder, std::vector<ValueLine>* lines)
{
    lines->clear();
    int fd = open((folder + "/" + kValuesFile).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxValuesFileBytes;
    std::string text;
    char chunk[4096];
    while (ok) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(chunk, (size_t)n);
        ok = text.size() <= (size_t)kMaxValuesFileBytes;
    }
    close(fd);
    if (!ok)
        return false;

    size_t start = 0;
    while (start < text.size()) {
        std::string line = NextLine(text, &start);
        if (line.empty() || line[0] == '#')
            continue;
        ValueLine entry;
        entry.parsed = ParseValueLine(line, &entry.value);
        if (!entry.parsed)
            entry.raw = line;
        lines->push_back(entry);
    }
    return true;
}

// "<values file>.XXXXXX", as mkstemp names the temporary file of a write.
bool IsValuesTemporary(const char* name)
{
    const size_t length = sizeof kValuesFile - 1;
    if (strncmp(name, kValuesFile, length) != 0 || name[length] != '.' || strlen(name) != length + 7)
        return false;
    for (size_t i = length + 1; i < length + 7; i++) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// A lock on a key's folder, -1 when none could be had: writers hold it shared
// from their temporary file's creation to its rename, so that one who holds it
// alone knows that no write is in flight in the folder.
int LockKeyFolder(const std::string& folder, int operation)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (flock(fd, operation) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Removes the temporary files that writes cut by a kill left in the folder.
// Skipped while another process writes there.
void RemoveCutWrites(const std::string& folder)
{
    int lock = LockKeyFolder(folder, LOCK_EX | LOCK_NB);
    if (lock < 0)
        return;
    std::vector<std::string> leftovers;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            struct stat info;
            std::string path = folder + "/" + entry->d_name;
            if (IsValuesTemporary(entry->d_name) && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                leftovers.push_back(path);
        }
        closedir(dir);
    }
    for (const std::string& path : leftovers)
        unlink(path.c_str());
    close(lock);
}

// Writes the lines through a temporary file renamed over the old one.
bool WriteValues(const std::string& folder, const std::vector<ValueLine>& lines)
{
    std::string text = "# Registry values: name, type, bytes in hexadecimal\n";
    static const char hex[] = "0123456789abcdef";
    for (const ValueLine& line : lines) {
        if (!line.parsed) {
            text += line.raw + '\n';
            continue;
        }
        const RegValue& value = line.value;
        text += value.name.empty() ? std::string("@") : EncodeName(value.name, true);
        text += ' ';
        text += std::to_string(value.type);
        text += ' ';
        if (value.data.empty())
            text += '-';
        for (BYTE b : value.data) {
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        text += '\n';
    }
    std::string target = folder + "/" + kValuesFile;
    std::string temp = folder + "/" + kValuesFile + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int lock = LockKeyFolder(folder, LOCK_SH);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        if (lock >= 0)
            close(lock);
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += (size_t)n;
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(name.data(), target.c_str()) == 0;
    if (!ok)
        unlink(name.data());
    if (lock >= 0)
        close(lock);
    return ok;
}

bool ValidValueName(LPCSTR name)
{
    return name == nullptr || strlen(name) <= 16383;
}

} // namespace

LSTATUS WINAPI RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD, REGSAM access, HKEY* result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(gRegistryLock);
    std::vector<std::string> path;
    LSTATUS status = ResolveKey(root, subKey, &path, ERROR_FILE_NOT_FOUND);
    if (status != ERROR_SUCCESS)
        return status;
    std::string folder = KeyFolder(path, false);
    if (folder.empty())
        return ERROR_FILE_NOT_FOUND;
    if (!path.empty())
        RemoveCutWrites(folder);
    *result = NewKey(path, access);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyExA(HKEY root, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, HKEY* result,
                               LPDWORD disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(gRegistryLock);
    std::vector<std::string> path;
    LSTATUS status = ResolveKey(root, subKey, &path, ERROR_ACCESS_DENIED);
    if (status != ERROR_SUCCESS)
        return status;
    std::string folder = KeyFolder(path, false);
    bool existed = !folder.empty();
    if (!existed && KeyFolder(path, true).empty())
        return ERROR_ACCESS_DENIED;
    if (existed && !path.empty())
        RemoveCutWrites(folder);
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewKey(path, access);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExA(HKEY handle, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD length)
{
    std::lock_guard<std::mutex> guard(gRegistryLock);
    RegKey* key = FindKey(handle);
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    if ((data != nullptr && length == nullptr) || !ValidValueName(name))
        return ERROR_INVALID_PARAMETER;
    std::string folder = KeyFolder(key->path, false);
    if (folder.empty() || key->path.empty())
        return ERROR_FILE_NOT_FOUND;
    std::string wanted = name ? name : "";
    std::vector<ValueLine> lines;
    if (!ReadValues(folder, &lines))
        return ERROR_ACCESS_DENIED;
    for (const ValueLine& line : lines) {
        if (!line.parsed || !SameNoCase(line.value.name, wanted))
            continue;
        const RegValue& value = line.value;
        DWORD size = (DWORD)value.data.size();
        if (type)
            *type = value.type;
        if (data != nullptr && *length < size) {
            *length = size;
            return ERROR_MORE_DATA;
        }
        if (data != nullptr && size > 0)
            memcpy(data, value.data.data(), size);
        if (length)
            *length = size;
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegSetValueExA(HKEY handle, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD length)
{
    std::lock_guard<std::mutex> guard(gRegistryLock);
    RegKey* key = FindKey(handle);
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_SET_VALUE) == 0 || key->path.empty())
        return ERROR_ACCESS_DENIED;
    if ((data == nullptr && length > 0) || !ValidValueName(name))
        return ERROR_INVALID_PARAMETER;
    std::string folder = KeyFolder(key->path, false);
    if (folder.empty())
        return ERROR_WRITE_FAULT;
    std::string wanted = name ? name : "";
    std::vector<ValueLine> lines;
    if (!ReadValues(folder, &lines))
        return ERROR_WRITE_FAULT;
    // The first line of the name takes the value (reads find that one); later
    // ones of the same name, in any letter case, go.
    ValueLine* slot = nullptr;
    for (size_t i = 0; i < lines.size();) {
        if (lines[i].parsed && SameNoCase(lines[i].value.name, wanted)) {
            if (slot == nullptr) {
                slot = &lines[i];
            } else {
                lines.erase(lines.begin() + (long)i);
                continue;
            }
        }
        i++;
    }
    if (slot == nullptr) {
        lines.push_back(ValueLine());
        slot = &lines.back();
        slot->parsed = true;
        slot->value.name = wanted;
    }
    slot->value.type = type;
    slot->value.data.assign(data, data + length);
    return WriteValues(folder, lines) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LSTATUS WINAPI RegDeleteValueA(HKEY handle, LPCSTR name)
{
    std::lock_guard<std::mutex> guard(gRegistryLock);
    RegKey* key = FindKey(handle);
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    std::string folder = KeyFolder(key->path, false);
    if (folder.empty() || key->path.empty())
        return ERROR_FILE_NOT_FOUND;
    std::string wanted = name ? name : "";
    std::vector<ValueLine> lines;
    if (!ReadValues(folder, &lines))
        return ERROR_WRITE_FAULT;
    size_t before = lines.size();
    for (size_t i = 0; i < lines.size();) {
        if (lines[i].parsed && SameNoCase(lines[i].value.name, wanted))
            lines.erase(lines.begin() + (long)i);
        else
            i++;
    }
    if (lines.size() == before)
        return ERROR_FILE_NOT_FOUND;
    return WriteValues(folder, lines) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LSTATUS WINAPI RegCloseKey(HKEY handle)
{
    std::lock_guard<std::mutex> guard(gRegistryLock);
    RegKey* key = FindKey(handle);
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    gOpenKeys.erase(key);
    delete key;
    return ERROR_SUCCESS;
}
