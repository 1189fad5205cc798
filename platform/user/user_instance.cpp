// Broadcasts between our processes: a registered message posted to
// HWND_BROADCAST also reaches the top-level windows of the user's other running
// programs on this stand-in (the single-instance hand-over: a second start asks
// the first to show itself). Each process with a top-level window reads an inbox,
// a datagram socket in a folder only the user can write to; a broadcast is sent
// to every other inbox there. The receiver posts the message only when it has
// registered the same name itself.
#include "platform/host/forked_children.h"
#include "platform/user/handover.h"
#include "platform/user/user_internal.h"
#include "platform/user/user_kernel.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "lumo-inbox-";
const char kMagic[] = "LUMO-BROADCAST";
// A hand-over's answer: where it is awaited, and what it says.
const char kAnswerPrefix[] = "lumo-answer-";
const char kAnswer[] = "LUMO-TAKEN";
// How often a hand-over that reached no inbox is sent again.
constexpr int kHandOverRetryMs = 100;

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

// A datagram socket that reads what is sent to the path; -1 when none can be had.
int BoundSocket(const std::string& path)
{
    sockaddr_un address;
    if (!FillAddress(path, &address))
        return -1;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    unlink(path.c_str());  // left by an earlier process of the same id
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void CloseInbox()
{
    Inbox& inbox = TheInbox();
    if (inbox.fd >= 0 && inbox.owner == getpid()) {
        Lumo::ForgetForForkedChildren(inbox.fd);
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
    int fd = BoundSocket(path);
    if (fd < 0)
        return;
    static bool registered = false;
    if (!registered) {
        std::atexit(CloseInboxAtExit);
        registered = true;
    }
    // A forked child (a message box) that outlives this process must not
    // take a later start's hand-over in its place.
    Lumo::KeepFromForkedChildren(fd);
    inbox.fd = fd;
    inbox.owner = getpid();
    inbox.folder = folder;
    inbox.path = path;
}

namespace {

// The last hand-over this process broadcast, and where its answer comes.
struct HandOver {
    int fd = -1;
    std::string path;   // the answer socket
    std::string folder; // the inboxes' folder
    std::string packet;
    int reached = 0; // the inboxes it was sent to
};

HandOver& TheHandOver()
{
    static HandOver* handOver = new HandOver;
    return *handOver;
}

void CloseHandOver()
{
    HandOver& h = TheHandOver();
    if (h.fd >= 0) {
        close(h.fd);
        unlink(h.path.c_str());
    }
    h = HandOver();
}

// A socket the running copies answer the hand-over on, beside the inboxes.
void OpenHandOverAnswer(const std::string& folder)
{
    HandOver& h = TheHandOver();
    if (h.fd >= 0 && h.folder == folder)
        return;
    CloseHandOver();
    std::string path = folder + "/" + kAnswerPrefix + std::to_string(getpid()) + ".sock";
    int fd = BoundSocket(path);
    if (fd < 0)
        return;
    static bool registered = false;
    if (!registered) {
        std::atexit(CloseHandOver);
        registered = true;
    }
    h.fd = fd;
    h.path = path;
    h.folder = folder;
}

// Sends the packet to every other process's inbox in the folder; how many took it.
int SendToInboxes(const std::string& folder, const std::string& packet)
{
    std::string own = std::string(kPrefix) + std::to_string(getpid()) + ".sock";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int reached = 0;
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
                   sizeof(address)) >= 0)
            reached++;
        else if (errno == ECONNREFUSED)
            unlink(path.c_str());  // nobody reads it any more
    }
    if (fd >= 0)
        close(fd);
    closedir(dir);
    return reached;
}

// Tells the process that broadcast a message it has been taken: the answer
// socket's name as the packet gave it, in the inboxes' folder.
void AnswerHandOver(const std::string& folder, const std::string& answer)
{
    if (answer.compare(0, sizeof(kAnswerPrefix) - 1, kAnswerPrefix) != 0 || answer.find('/') != std::string::npos)
        return;
    sockaddr_un address;
    if (!FillAddress(folder + "/" + answer, &address))
        return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sendto(fd, kAnswer, sizeof(kAnswer) - 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    close(fd);
}

int64_t NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

void ForwardToRunningInstance(const char* name, WPARAM wParam, LPARAM lParam)
{
    std::string folder = InboxFolder();
    if (folder.empty())
        return;
    OpenHandOverAnswer(folder);
    HandOver& h = TheHandOver();
    h.packet = std::string(kMagic) + "\n" + name + "\n" + std::to_string(static_cast<uint64_t>(wParam)) + "\n" +
               std::to_string(static_cast<int64_t>(lParam));
    if (h.fd >= 0)
        h.packet += "\n" + h.path.substr(folder.size() + 1);
    h.reached = SendToInboxes(folder, h.packet);
}

bool BroadcastAnswered(DWORD waitMs)
{
    HandOver& h = TheHandOver();
    if (h.fd < 0)
        return h.reached > 0; // nowhere to be answered: sent is all that can be told
    const int64_t end = NowMs() + waitMs;
    bool answered = false;
    for (int64_t now = NowMs(); !answered && now < end; now = NowMs()) {
        pollfd ready = {h.fd, POLLIN, 0};
        poll(&ready, 1, int(std::min<int64_t>(end - now, kHandOverRetryMs)));
        char buffer[64];
        ssize_t n;
        while (!answered && (n = recv(h.fd, buffer, sizeof(buffer), MSG_DONTWAIT)) >= 0)
            answered = size_t(n) == sizeof(kAnswer) - 1 && std::memcmp(buffer, kAnswer, size_t(n)) == 0;
        // A copy still starting has no inbox yet: sent again until one takes it.
        if (!answered && h.reached == 0)
            h.reached = SendToInboxes(h.folder, h.packet);
    }
    CloseHandOver();
    return answered;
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
        // magic \n name \n wParam \n lParam [\n answer socket]; anything
        // else is dropped.
        std::string text(buffer, static_cast<size_t>(n));
        size_t a = text.find('\n');
        size_t b = a == std::string::npos ? a : text.find('\n', a + 1);
        size_t c = b == std::string::npos ? b : text.find('\n', b + 1);
        if (c == std::string::npos || text.compare(0, a, kMagic) != 0 || b == a + 1)
            continue;
        size_t d = text.find('\n', c + 1);
        std::string name = text.substr(a + 1, b - a - 1);
        std::string wText = text.substr(b + 1, c - b - 1);
        std::string lText = text.substr(c + 1, d == std::string::npos ? d : d - c - 1);
        std::string answer = d == std::string::npos ? std::string() : text.substr(d + 1);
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
        {
            UserState& s = User();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            for (auto& entry : s.windows)
                if (!entry.second->destroying && entry.second->parent == nullptr)
                    s.posted.push_back(MSG{entry.second->handle, message, static_cast<WPARAM>(w),
                                           static_cast<LPARAM>(l), 0, {0, 0}});
        }
        if (!answer.empty())
            AnswerHandOver(inbox.folder, answer);
    }
}
