// Single instance: a named mutex as an flock'ed lock file in a private folder,
// and the hand-over of a registered message from a later instance to the one
// that runs, over a datagram socket beside the lock file.
#include "platform/user_internal.h"
#include "platform/user_kernel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Its address is the HANDLE the caller gets. An unnamed mutex keeps both descriptors at -1;
// socketFd is set only in the instance that holds the lock.
struct NamedMutex {
    int lockFd = -1;
    bool owner = false;
    int socketFd = -1;
    std::string socketPath;
};

struct InstanceState {
    std::set<NamedMutex*> mutexes;
    std::set<std::string> peers;  // sockets of running instances found by CreateMutexA
};

// Never deleted, so calls made while static objects are destroyed at exit still find it.
InstanceState& Instances()
{
    static InstanceState* state = new InstanceState;
    return *state;
}

// A folder only we can write to: a real directory (no link), ours, with no
// write permission for group or others.
bool IsPrivateFolder(const std::string& path)
{
    // lstat looks at a link itself, not its target, so a link fails the directory test. Mode 0755
    // passes, 0775 does not.
    struct stat st;
    if (path.empty() || path[0] != '/' || lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the folder and its missing parents with mode 0700.
bool MakeFolders(const std::string& path)
{
    // Starts at 1 to pass over the leading slash: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4.
    // EEXIST is also what a plain file gives, so LockFolder checks the result with
    // IsPrivateFolder.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

// Instances see each other only if they arrive at the same folder, so the choice rests on the
// environment alone. An empty result makes CreateMutexA fail for named mutexes.
std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && IsPrivateFolder(runtime))
        return runtime;
    std::string data;
    const char* xdgData = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdgData != nullptr && xdgData[0] == '/')
        data = xdgData;
    else if (home != nullptr && home[0] == '/')
        data = std::string(home) + "/.local/share";
    else
        return "";
    std::string folder = data + "/lumo-locks";
    if (!MakeFolders(folder) || !IsPrivateFolder(folder))
        return "";
    return folder;
}

// A slash becomes '_' too, so the name stays a single file in the folder: "Local\My App" gives
// "lumo-Local_My_App". The result is cut at 100 characters, prefix included.
std::string SafeName(const char* name)
{
    std::string out = "lumo-";
    for (const char* p = name; *p != 0 && out.size() < 100; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        out += plain ? static_cast<char>(c) : '_';
    }
    return out;
}

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // The terminator must fit as well: with the 108 bytes of Linux, a path of 107 characters is
    // the longest.
    if (path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The first instance listens for hand-overs.
void Listen(NamedMutex& m)
{
    // Each failure here leaves socketFd at -1: the mutex is still owned, but no hand-overs are
    // received.
    sockaddr_un address;
    if (!FillAddress(m.socketPath, &address))
        return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    unlink(m.socketPath.c_str());  // left by a run that ended without closing; we hold the lock
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return;
    }
    m.socketFd = fd;
}

// First line of each packet; PollInstanceMessages drops packets that start with anything else.
const char kMagic[] = "LUMO-NOTIFY";

}  // namespace

HANDLE WINAPI CreateMutexA(void*, BOOL, LPCSTR name)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    NamedMutex* m = new NamedMutex;
    // Without a name there is nothing to share, so the mutex gets no files and is owned at once.
    if (name == nullptr) {
        m->owner = true;
        Instances().mutexes.insert(m);
        SetLastError(0);
        return m;
    }
    std::string folder = LockFolder();
    if (folder.empty()) {
        delete m;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string base = folder + "/" + SafeName(name);
    std::string lockPath = base + ".lock";
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // the lock held after this process closed it.
    m->lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m->lockFd < 0) {
        delete m;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    m->socketPath = base + ".sock";
    Instances().mutexes.insert(m);
    // Does not wait for the holder. The lock belongs to this open of the file, so a second mutex
    // of the same name in one process also ends up in the else branch.
    if (flock(m->lockFd, LOCK_EX | LOCK_NB) == 0) {
        m->owner = true;
        Listen(*m);
        SetLastError(0);
    } else {
        // The caller still gets a handle, and ForwardToRunningInstance now knows where to send.
        Instances().peers.insert(m->socketPath);
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    return m;
}

BOOL CloseMutex(HANDLE mutex)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    NamedMutex* m = static_cast<NamedMutex*>(mutex);
    // Compares addresses without reading through the handle, so a handle of another kind just
    // gives FALSE.
    if (Instances().mutexes.erase(m) == 0)
        return FALSE;
    // Done while the lock is still held. After its release a new owner may have bound the same
    // path, and the unlink would remove that one's socket.
    if (m->socketFd >= 0) {
        close(m->socketFd);
        unlink(m->socketPath.c_str());
    }
    if (!m->owner)
        Instances().peers.erase(m->socketPath);
    // The lock file itself stays: if it were removed, one process could hold the lock on the old
    // file while another locked a new one of the same name.
    if (m->lockFd >= 0)
        close(m->lockFd);  // releases the lock
    delete m;
    return TRUE;
}

bool IsNamedMutex(HANDLE handle)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return Instances().mutexes.count(static_cast<NamedMutex*>(handle)) != 0;
}

// Reaches only instances that an earlier CreateMutexA found running. The name must not be null or
// contain a newline, since the receiver splits there.
void ForwardToRunningInstance(const char* name, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    // "Show" with 1 and -2 becomes the lines LUMO-NOTIFY, Show, 1 and -2. lParam is written
    // signed, so negative values survive.
    std::string packet = std::string(kMagic) + "\n" + name + "\n" + std::to_string(static_cast<uint64_t>(wParam)) +
                         "\n" + std::to_string(static_cast<int64_t>(lParam));
    for (const std::string& peer : Instances().peers) {
        sockaddr_un address;
        if (!FillAddress(peer, &address))
            continue;
        int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        // The result is not looked at: if the receiver is gone or its queue is full, the message
        // is lost rather than holding up this instance.
        sendto(fd, packet.data(), packet.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
               sizeof(address));
        close(fd);
    }
}

// Hand-overs that arrived: each becomes the registered message of that name,
// posted to every top-level window. Malformed packets are dropped.
void PollInstanceMessages()
{
    std::vector<MSG> arrived;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        for (NamedMutex* m : Instances().mutexes) {
            if (m->socketFd < 0)
                continue;
            char buffer[512];
            for (;;) {
                // Each call takes one datagram; one byte of the buffer is kept for the terminator.
                ssize_t n = recv(m->socketFd, buffer, sizeof(buffer) - 1, MSG_DONTWAIT);
                if (n <= 0)
                    break;
                buffer[n] = 0;
                std::string text(buffer, static_cast<size_t>(n));
                // The ends of the first three lines; a missing one carries npos through to c, so
                // one test covers all three. For the packet LUMO-NOTIFY, Show, 1, -2 they are 11,
                // 16 and 18. b == a + 1 means an empty name.
                size_t a = text.find('\n');
                size_t b = a == std::string::npos ? a : text.find('\n', a + 1);
                size_t c = b == std::string::npos ? b : text.find('\n', b + 1);
                if (c == std::string::npos || text.compare(0, a, kMagic) != 0 || b == a + 1)
                    continue;
                std::string name = text.substr(a + 1, b - a - 1);
                char* end = nullptr;
                std::string wText = text.substr(b + 1, c - b - 1);
                std::string lText = text.substr(c + 1);
                unsigned long long w = std::strtoull(wText.c_str(), &end, 10);
                // The whole line must be a number: "12x" stops at the x. An empty line needs its
                // own test, because there end already points at the terminator.
                if (wText.empty() || *end != 0)
                    continue;
                long long l = std::strtoll(lText.c_str(), &end, 10);
                if (lText.empty() || *end != 0)
                    continue;
                // The name travels instead of a number, and this process's own registration turns
                // it into one.
                UINT message = RegisterWindowMessageA(name.c_str());
                if (message != 0)
                    arrived.push_back(MSG{nullptr, message, static_cast<WPARAM>(w), static_cast<LPARAM>(l), 0, {0, 0}});
            }
        }
    }
    for (const MSG& m : arrived) {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        // Windows with a parent or already being destroyed are passed over. Two hand-overs and
        // three top-level windows add six messages.
        for (auto& entry : User().windows)
            if (!entry.second->destroying && entry.second->parent == nullptr)
                User().posted.push_back(MSG{entry.second->handle, m.message, m.wParam, m.lParam, 0, {0, 0}});
    }
}
