/*
 * Sends one prepared HTTP request over a TCP socket from a worker thread and keeps the reply's
 * body, while the owner polls for the outcome. SendRequestString splits the server text into host,
 * port and path, then starts Work, which connects, sends, runs Receive and settles result. The two
 * sides share atomic flags: stopRequested ends the worker's loops, running keeps a waiter waiting,
 * and workerAlive says whether a thread exists. UpdateStatus, driven by polling, writes new
 * outcomes to a demo being recorded, or in playback takes them from the demo in place of a worker.
 */
#include "app/HTTPTransfer.h"

#include "app/LumoAppBase.h"
#include "platform/system/win32.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Lumo {

std::string gCrashReportServer;

namespace {

std::atomic<int> gNextTransferId{1};

int NextTransferId()
{
    return gNextTransferId++;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

HTTPTransfer gHTTPTransfer;

HTTPTransfer::HTTPTransfer() : transferId(NextTransferId()) {}

// Waits on workerAlive, not running: a transfer that expects its result from a demo has running
// set but no worker that would ever clear it.
HTTPTransfer::~HTTPTransfer()
{
    Abort();
    while (workerAlive)
        Sleep(20);
}

void HTTPTransfer::Reset()
{
    if (workerAlive) {
        Abort();
        WaitFor();
    }
    transferId = NextTransferId();
    result = HTTP_RESULT_IDLE;
    lastReportedResult = HTTP_RESULT_IDLE;
    content.clear();
    url.clear();
    request.clear();
    path.clear();
    stopRequested = false;
    aborted = false;
}

void HTTPTransfer::PrepareTransfer()
{
    Reset();
    // A second id on top of the one Reset took: the first object made gets 1, and its first
    // request runs as 3. Recordings store these ids, so playback must draw them in the same
    // sequence or its records no longer match.
    transferId = NextTransferId();
    url = gCrashReportServer;
    contentLength = 0;
    stopRequested = false;
    aborted = false;
    result = HTTP_RESULT_IN_PROGRESS;
    content.clear();
    port = 80;

    // "host:8080/up" has no "//", so the host starts at 0; the slash at 9 gives host "host:8080"
    // and path "/up", and the colon then leaves host "host" and port 8080. Without a slash the
    // path is "/", without a colon the port stays 80.
    size_t hostStart = 0;
    size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        scheme = slashes > 0 ? url.substr(0, slashes - 1) : std::string();
        hostStart = slashes + 2;
    }
    size_t slash = url.find('/', hostStart);
    if (slash == std::string::npos) {
        host = url.substr(hostStart);
        path = "/";
    } else {
        host = url.substr(hostStart, slash - hostStart);
        path = url.substr(slash);
    }
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
        port = std::atoi(host.c_str() + colon + 1);
        host.erase(colon);
    }
}

void HTTPTransfer::StartTransfer()
{
    running = true;
    // Leaves running set with workerAlive clear, the very state UpdateStatus looks for when a demo
    // stops giving results.
    if (gAppBase && gAppBase->mDemoPlaying)
        return; // the result comes from the demo
    // Raised before the thread exists. The worker clears it when it ends, so raising it afterwards
    // could undo that and leave the destructor waiting for ever.
    workerAlive = true;
    if (_beginthread(&HTTPTransfer::WorkerThreadProc, 0, this) == static_cast<uintptr_t>(-1)) {
        SetResult(HTTP_RESULT_SOCKET_ERROR);
        workerAlive = false;
        running = false;
    }
}

// The request is stored after PrepareTransfer, whose Reset clears it, and before the thread
// starts, since the worker consumes that same string.
void HTTPTransfer::SendRequestString(const std::string& requestText)
{
    PrepareTransfer();
    request = requestText;
    StartTransfer();
}

// Only raises flags; the worker sees them at its next check, at most about 100 ms later while in
// select, but a running name lookup is not cut short. aborted goes first, so a worker that stops
// because of this call already finds it set.
void HTTPTransfer::Abort()
{
    aborted = true;
    stopRequested = true;
}

HTTPTransferResult HTTPTransfer::GetResultCode()
{
    UpdateStatus();
    return static_cast<HTTPTransferResult>(result.load());
}

// Polls UpdateStatus on each round because in playback nothing else clears running. Work stores
// its final result before it clears running, so the code is settled when this returns.
void HTTPTransfer::WaitFor()
{
    while (running) {
        UpdateStatus();
        Sleep(20);
    }
}

void HTTPTransfer::UpdateStatus()
{
    LumoAppBase* app = gAppBase;
    if (!app)
        return;
    if (app->mDemoRecording) {
        // One reading of the atomic serves the test and the record, so a worker changing it
        // meanwhile cannot make them disagree. Content is left out while in progress, as the
        // worker may still be appending to it.
        int now = result;
        if (now != lastReportedResult) {
            app->WriteDemoResultHeader(DEMO_HTTP_RESULT);
            app->mDemoStream.WriteLong(transferId);
            app->mDemoStream.WriteByte((uint8_t)now);
            app->mDemoStream.WriteString(now == HTTP_RESULT_IN_PROGRESS ? std::string() : content);
            lastReportedResult = now;
        }
        return;
    }
    if (running && !workerAlive && app->mDemoPlaying && !app->DemoSuppliesResults()) {
        // Started for a demo that no longer gives results (closed, or out of sync): none will come.
        SetResult(HTTP_RESULT_SOCKET_ERROR);
        running = false;
        return;
    }
    // A result for this transfer, due now; another transfer's stays in the stream.
    if (!app->DemoRecordDueIs(DEMO_HTTP_RESULT))
        return;
    // The id can be checked only by reading it, so the position is kept and put back when the
    // record belongs to another transfer. The fields are read in the order the recording branch
    // writes them: id, code, content.
    int32_t at = app->mDemoStream.mReadBit;
    if (app->mDemoStream.ReadLong() != transferId) {
        app->mDemoStream.mReadBit = at;
        return;
    }
    result = app->mDemoStream.ReadByte();
    content = app->mDemoStream.ReadString();
    lastReportedResult = result;
    app->mDemoHeaderPending = true;
    if (result != HTTP_RESULT_IN_PROGRESS)
        running = false;
}

// Also stops the worker's loops, so every code set here ends the transfer. A later call replaces
// the code: a failed connect is first a socket error from WaitForSocket, then
// HTTP_RESULT_CONNECT_FAILED from ResolveAndConnect.
void HTTPTransfer::SetResult(int code)
{
    result = code;
    stopRequested = true;
}

void HTTPTransfer::WorkerThreadProc(void* self)
{
    static_cast<HTTPTransfer*>(self)->Work();
}

void HTTPTransfer::Work()
{
    WSADATA data;
    WSAStartup(0x101, &data);
    mStartTick = mLastProgressTick = GetTickCount();
    mStatusSeen = false;
    int fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) {
        SetResult(HTTP_RESULT_SOCKET_ERROR);
    } else {
        socket = static_cast<SOCKET>(fd);
        // With a blocking socket, connect or send could hang past the time limits; this way the
        // waiting is done in WaitForSocket, which checks them.
        u_long nonBlocking = 1;
        ioctlsocket(socket, FIONBIO, &nonBlocking);
        if (!stopRequested && ResolveAndConnect()) {
            while (!request.empty() && !stopRequested) {
                if (!WaitForSocket(false))
                    break;
                if (stopRequested)
                    break;
                // send may take only part of the request, so just the accepted bytes are erased
                // and the loop goes on with the rest. MSG_NOSIGNAL turns a closed peer into an
                // error return instead of a signal that could end the process.
                ssize_t sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                if (sent > 0)
                    request.erase(0, static_cast<size_t>(sent));
                else
                    SetResult(HTTP_RESULT_SEND_FAILED);
            }
            if (!stopRequested)
                Receive();
        }
        closesocket(socket);
        socket = 0;
    }
    WSACleanup();
    // A connection that ended before any status line brought no reply at all.
    if (aborted)
        SetResult(HTTP_RESULT_ABORTED);
    else if (result == HTTP_RESULT_IN_PROGRESS)
        result = mStatusSeen ? HTTP_RESULT_DONE : HTTP_RESULT_SOCKET_ERROR;
    workerAlive = false;
    running = false;
}

bool HTTPTransfer::ResolveAndConnect()
{
    // A dotted address is used as it is; INADDR_NONE means the text is a name to look up. The
    // lookup asks for IPv4 because the result goes into a sockaddr_in.
    in_addr_t address = inet_addr(host.c_str());
    if (address == INADDR_NONE) {
        // The lookup gethostbyname would make, without its shared static result.
        addrinfo hints;
        std::memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            SetResult(HTTP_RESULT_HOST_NOT_FOUND);
            return false;
        }
        // Copied out before the list is freed. It is already in network byte order, unlike the
        // port, which needs htons.
        address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(found);
        if (address == 0xFFFFFFFFu) {
            SetResult(HTTP_RESULT_HOST_NOT_FOUND);
            return false;
        }
    }
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(static_cast<uint16_t>(port));
    // A non-blocking connect normally reports WSAEWOULDBLOCK and completes later, when the socket
    // turns writable. Any other error has raised stopRequested, so the final return yields false.
    if (::connect(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            SetResult(HTTP_RESULT_CONNECT_FAILED);
        if (!WaitForSocket(false) && !aborted)
            SetResult(HTTP_RESULT_CONNECT_FAILED);
    }
    return !stopRequested;
}

// Returns true when the socket is ready but also when a stop was requested, so callers test
// stopRequested again. False means that a failure code has been set.
bool HTTPTransfer::WaitForSocket(bool reading)
{
    int fd = static_cast<int>(socket);
    // An fd_set has room for descriptors below FD_SETSIZE; FD_SET with a larger one would write
    // outside it.
    if (fd >= FD_SETSIZE) {
        SetResult(HTTP_RESULT_SOCKET_ERROR);
        return false;
    }
    while (!stopRequested) {
        DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100
        // gives 0x200, or 512 ms.
        if (now - mStartTick > kMaxTransferMs || now - mLastProgressTick > kMaxIdleMs) {
            SetResult(HTTP_RESULT_SOCKET_ERROR);
            return false;
        }
        fd_set readSet, writeSet, errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        if (reading)
            FD_SET(fd, &readSet);
        else
            FD_SET(fd, &writeSet);
        FD_SET(fd, &errorSet);
        // 100000 microseconds, so a stop request and the time limits are looked at about ten times
        // a second. The sets are rebuilt each round because select overwrites them.
        timeval timeout = {0, 100000};
        int ready = ::select(fd + 1, &readSet, &writeSet, &errorSet, &timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        // A failed connect shows as ready here; its error is the socket's pending error.
        int pending = 0;
        socklen_t size = sizeof pending;
        bool failed = ready < 0 || FD_ISSET(fd, &errorSet) ||
                      (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 && pending != 0);
        if (failed) {
            SetResult(HTTP_RESULT_SOCKET_ERROR);
            return false;
        }
        if (FD_ISSET(fd, &readSet) || FD_ISSET(fd, &writeSet)) {
            mLastProgressTick = GetTickCount();
            return true;
        }
    }
    return true;
}

// Parses the reply as a state machine. buffer holds received bytes and at marks the first unparsed
// one; each pass takes one step, a header line or a piece of body, and sets advanced if it got
// anywhere.
void HTTPTransfer::Receive()
{
    std::string buffer;
    size_t at = 0;
    bool headersDone = false;
    bool chunked = false;
    bool chunkOpen = false;
    size_t chunkLeft = 0;
    size_t skipAfterChunk = 0;
    size_t remaining = 0;
    bool finished = false;

    auto readMore = [&]() {
        if (at > 0) {
            buffer.erase(0, at); // parsed bytes are not needed again
            at = 0;
        }
        if (!WaitForSocket(true) || stopRequested)
            return false;
        char piece[256];
        // Zero means the peer closed the connection. That sets no code here: Work judges the
        // outcome by whether a status line was seen.
        ssize_t got = ::recv(static_cast<int>(socket), piece, sizeof piece, 0);
        if (got <= 0)
            return false;
        buffer.append(piece, static_cast<size_t>(got));
        if (buffer.size() > kMaxBufferedBytes) {
            SetResult(HTTP_RESULT_SOCKET_ERROR);
            return false;
        }
        return true;
    };
    // The limit is tested after the append, so content may exceed it by up to one buffer when the
    // transfer fails.
    auto appendContent = [&](size_t count) {
        content.append(buffer, at, count);
        at += count;
        if (content.size() > kMaxContentBytes) {
            SetResult(HTTP_RESULT_SOCKET_ERROR);
            return false;
        }
        return true;
    };

    while (!stopRequested && !finished) {
        bool advanced = false;
        if (!headersDone) {
            size_t end = buffer.find("\r\n", at);
            if (end != std::string::npos) {
                std::string line = buffer.substr(at, end - at);
                at = end + 2;
                advanced = true;
                if (StartsWith(line, "HTTP/1.")) {
                    mStatusSeen = true;
                    // In "HTTP/1.1 200 OK" the code is the three characters at 9, so the line
                    // needs at least 12. Any code but 200 sets a failure, which ends the loop
                    // before the body.
                    std::string status = line.size() >= 12 ? line.substr(9, 3) : std::string();
                    if (status == "404")
                        SetResult(HTTP_RESULT_NOT_FOUND);
                    else if (status != "200")
                        SetResult(HTTP_RESULT_HTTP_ERROR);
                } else if (StartsWith(line, "Transfer-Encoding: ")) {
                    if (line.substr(19) != "identity")
                        chunked = true;
                } else if (StartsWith(line, "Content-Length: ")) {
                    contentLength = std::atoi(line.c_str() + 16);
                    remaining = contentLength > 0 ? static_cast<size_t>(contentLength) : 0;
                } else if (line.empty()) {
                    headersDone = true;
                    if (!mStatusSeen)
                        SetResult(HTTP_RESULT_HTTP_ERROR); // headers without a status line: no HTTP reply
                }
            }
        } else if (chunked) {
            // The line end after a chunk's data may arrive split over two reads, so its two bytes
            // are counted down rather than expected together.
            if (skipAfterChunk > 0) {
                size_t n = std::min(skipAfterChunk, buffer.size() - at);
                at += n;
                skipAfterChunk -= n;
                advanced = n > 0;
            } else if (!chunkOpen) {
                size_t end = buffer.find("\r\n", at);
                if (end != std::string::npos) {
                    std::string line = buffer.substr(at, end - at);
                    size_t first = line.find_first_not_of(" \t");
                    size_t last = line.find_last_not_of(" \t");
                    line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
                    // "1a" gives 26. Eight digits at most keep the size within 32 bits. A zero
                    // size ends the body, and what follows it is left unread.
                    bool hex = !line.empty() && line.size() <= 8;
                    for (char c : line)
                        hex = hex && std::isxdigit(static_cast<unsigned char>(c));
                    size_t size = hex ? std::strtoul(line.c_str(), nullptr, 16) : 0;
                    if (size == 0) {
                        finished = true;
                    } else {
                        at = end + 2;
                        chunkOpen = true;
                        chunkLeft = size;
                        advanced = true;
                    }
                }
            } else {
                // With 26 bytes due and 10 buffered, 10 are taken and 16 stay due; the next pass
                // finds nothing, which leads to another read.
                size_t n = std::min(chunkLeft, buffer.size() - at);
                if (n > 0) {
                    if (!appendContent(n))
                        break;
                    chunkLeft -= n;
                    advanced = true;
                }
                if (chunkLeft == 0) {
                    chunkOpen = false;
                    skipAfterChunk = 2;
                    advanced = true;
                }
            }
        } else if (contentLength > 0) {
            size_t n = std::min(remaining, buffer.size() - at);
            if (n > 0) {
                if (!appendContent(n))
                    break;
                remaining -= n;
                advanced = true;
            }
            if (remaining == 0)
                finished = true;
        } else if (at < buffer.size()) {
            // With neither chunks nor a positive length, the body is whatever arrives until the
            // connection closes.
            if (!appendContent(buffer.size() - at))
                break;
            advanced = true;
        }
        // Reads only when the buffered bytes allow no further step. Reading sooner could wait for
        // the idle limit although the whole reply is already here.
        if (!advanced && !finished && !stopRequested && !readMore())
            break;
    }
}

} // namespace Lumo
