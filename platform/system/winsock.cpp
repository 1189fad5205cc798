/*
 * Supplies the Windows-only socket calls on top of POSIX descriptors. Failures travel through
 * errno: a call returns SOCKET_ERROR, and WSAGetLastError then translates the calling thread's
 * errno, so it has to be asked before another call changes that value. Start-ups and clean-ups are
 * balanced in one atomic counter, which also decides when the process-wide SIGPIPE setting is
 * looked at.
 */
#include "platform/system/winsock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> gStartups{0};

} // namespace

int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested;
        // Reports 2.2 (0x0202) whatever was requested; the fields not set here stay zero from the
        // memset.
        data->wHighVersion = MAKEWORD(2, 2);
        std::strcpy(data->szDescription, "WinSock over POSIX sockets");
        std::strcpy(data->szSystemStatus, "Running");
    }
    // The old value decides, so of several threads starting at once just one sees 0. A handler the
    // program installed itself is kept, since only the default action is replaced.
    if (gStartups++ == 0) {
        struct sigaction current;
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore;
            std::memset(&ignore, 0, sizeof ignore);
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(SIGPIPE, &ignore, nullptr);
        }
    }
    return 0;
}

int WINAPI WSACleanup(void)
{
    int count = gStartups.load();
    // A failed exchange reloads count, so the counter cannot drop below zero: if two threads race
    // at 1, one takes it to 0 and the other reloads 0 and leaves the loop. After a successful
    // exchange count still holds the old, positive value.
    while (count > 0 && !gStartups.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0) {
        errno = 0;
        return SOCKET_ERROR;
    }
    return 0;
}

int WINAPI WSAGetLastError(void)
{
    // Successful calls need not clear errno, so the result means something only after a failure.
    // Codes without a case read as WSAEINVAL.
    switch (errno) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: return WSAEMFILE;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS: return WSAEWOULDBLOCK; // a non-blocking connect in progress reads as "would block"
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    // Writing to a closed connection arrives here as EPIPE only while SIGPIPE does not end the
    // process first.
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

int WINAPI closesocket(SOCKET s)
{
    // INVALID_SOCKET narrows to -1, which close rejects with EBADF.
    return close(static_cast<int>(s)) == 0 ? 0 : SOCKET_ERROR;
}

int WINAPI ioctlsocket(SOCKET s, long command, u_long* argp)
{
    if (static_cast<unsigned long>(command) != static_cast<unsigned long>(FIONBIO) || !argp) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    int fd = static_cast<int>(s);
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return SOCKET_ERROR;
    // Changes one bit of the flags just read, so the descriptor's other status flags survive.
    flags = *argp ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0 ? 0 : SOCKET_ERROR;
}
