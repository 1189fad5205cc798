// Broadcasts between our processes: a registered message posted to
// HWND_BROADCAST also reaches the top-level windows of the user's other running
// programs on this stand-in (the single-instance hand-over: a second start asks
// the first to show itself). Each process with a top-level window reads an inbox,
// a datagram socket in a folder only the user can write to; a broadcast is sent
// to every other inbox there. The receiver posts the message only when it has
// registered the same name itself.
#include "platform/user/user_internal.h"
#include "platform/user/user_kernel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "lumo-inbox-";
const char kMagic[] = "LUMO-BROADCAST";

struct Inbox {
    int fd = -1;
    pid_t owner = 0;  // the process that made it (a forked child is not its owner)
    std::string folder;
    std::string path;
};

Inbox& TheInbox()
{
    static Inbox* inbox = new Inbox;
    return *inbox;
}

// A folder only we can write to: a real directory (no link), ours, with no
// write permission for group or others.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st;
    if (path.empty() || path[0] != '/' || lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// $XDG_RUNTIME_DIR when it is private, else a private folder in the
// application-data folder; empty when neither can be had.
std::string InboxFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && IsPrivateFolder(runtime))
        return runtime;
    char appData[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK)
        return "";
    std::string folder = std::string(appData) + "/lumo-inboxes";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    return IsPrivateFolder(folder) ? folder : "";
}

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

void CloseInbox()
{
    Inbox& inbox = TheInbox();
    if (inbox.fd >= 0 && inbox.owner == getpid()) {
        close(inbox.fd);
        unlink(inbox.path.c_str());
    }
    inbox.fd = -1;
    inbox.path.clear();
    inbox.folder.clear();
}

void CloseInboxAtExit()
{
    CloseInbox();
}

}  // namespace

void OpenBroadcastInbox()
{
    std::string folder = InboxFolder();
    Inbox& inbox = TheInbox();
    if (inbox.fd >= 0 && inbox.owner == getpid() && inbox.folder == folder)
        return;
    CloseInbox();
    if (folder.empty())
        return;
    std::string path = folder + "/" + kPrefix + std::to_string(getpid()) + ".sock";
    sockaddr_un address;
    if (!FillAddress(path, &address))
        return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    unlink(path.c_str());  // left by an earlier process of the same id
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return;
    }
    static bool registered = false;
    if (!registered) {
        std::atexit(CloseInboxAtExit);
        registered = true;
    }
    inbox.fd = fd;
    inbox.owner = getpid();
    inbox.folder = folder;
    inbox.path = path;
}

void ForwardToRunningInstance(const char* name, WPARAM wParam, LPARAM lParam)
{
    std::string folder = InboxFolder();
    if (folder.empty())
        return;
    std::string own = std::string(kPrefix) + std::to_string(getpid()) + ".sock";
    std::string packet = std::string(kMagic) + "\n" + name + "\n" + std::to_string(static_cast<uint64_t>(wParam)) +
                         "\n" + std::to_string(static_cast<int64_t>(lParam));
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    while (dirent* entry = readdir(dir)) {
        std::string file = entry->d_name;
        if (fd < 0 || file.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0 || file == own)
            continue;
        std::string path = folder + "/" + file;
        struct stat st;
        sockaddr_un address;
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || !FillAddress(path, &address))
            continue;
        if (sendto(fd, packet.data(), packet.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
                   sizeof(address)) < 0 &&
            errno == ECONNREFUSED)
            unlink(path.c_str());  // nobody reads it any more
    }
    if (fd >= 0)
        close(fd);
    closedir(dir);
}

void PollInstanceMessages()
{
    Inbox& inbox = TheInbox();
    if (inbox.fd < 0 || inbox.owner != getpid())
        return;
    char buffer[512];
    for (;;) {
        ssize_t n = recv(inbox.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n <= 0)
            break;
        // magic \n name \n wParam \n lParam; anything else is dropped.
        std::string text(buffer, static_cast<size_t>(n));
        size_t a = text.find('\n');
        size_t b = a == std::string::npos ? a : text.find('\n', a + 1);
        size_t c = b == std::string::npos ? b : text.find('\n', b + 1);
        if (c == std::string::npos || text.compare(0, a, kMagic) != 0 || b == a + 1)
            continue;
        std::string name = text.substr(a + 1, b - a - 1);
        std::string wText = text.substr(b + 1, c - b - 1);
        std::string lText = text.substr(c + 1);
        char* end = nullptr;
        unsigned long long w = std::strtoull(wText.c_str(), &end, 10);
        if (wText.empty() || *end != 0)
            continue;
        long long l = std::strtoll(lText.c_str(), &end, 10);
        if (lText.empty() || *end != 0)
            continue;
        UINT message = RegisteredMessageId(name.c_str());
        if (message == 0)
            continue;  // not a name this program knows
        UserState& s = User();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        for (auto& entry : s.windows)
            if (!entry.second->destroying && entry.second->parent == nullptr)
                s.posted.push_back(MSG{entry.second->handle, message, static_cast<WPARAM>(w),
                                       static_cast<LPARAM>(l), 0, {0, 0}});
    }
}
