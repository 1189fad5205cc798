// Any bytes as the crash-report server's reply, read by the upload's reply
// reader from one end of a socket pair whose other end holds the bytes and is
// then shut: status line, headers, a body plain, with a length or chunked.
// The reader ends with one of its results, and the body it keeps is made of
// the reply's own bytes, in order, within its limit.
#include "app/HTTPTransfer.h"
#include "platform/system/win32.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class ReplyReader : public Lumo::HTTPTransfer {
public:
    void Read(int fd)
    {
        socket = static_cast<SOCKET>(fd);
        mStartTick = mLastProgressTick = GetTickCount();
        mStatusSeen = false;
        content.clear();
        contentLength = 0;
        result = Lumo::HTTP_RESULT_IN_PROGRESS;
        stopRequested = false;
        aborted = false;
        Receive();
        socket = 0;
    }
};

// Every byte of part appears in whole, in the same order.
bool IsSubsequence(const std::string& part, const std::string& whole)
{
    size_t at = 0;
    for (char ch : part) {
        at = whole.find(ch, at);
        if (at == std::string::npos)
            return false;
        at++;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 15)
        return 0;
    static ReplyReader* reader = new ReplyReader();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        abort();
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = write(ends[1], data + sent, size - sent);
        if (n <= 0)
            abort();
        sent += size_t(n);
    }
    shutdown(ends[1], SHUT_WR);
    reader->Read(ends[0]);
    close(ends[0]);
    close(ends[1]);

    int result = reader->result;
    if (result != Lumo::HTTP_RESULT_IN_PROGRESS && result != Lumo::HTTP_RESULT_NOT_FOUND &&
        result != Lumo::HTTP_RESULT_HTTP_ERROR && result != Lumo::HTTP_RESULT_SOCKET_ERROR)
        abort();
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (reader->content.size() > Lumo::HTTPTransfer::kMaxContentBytes || !IsSubsequence(reader->content, reply))
        abort();
    return 0;
}
