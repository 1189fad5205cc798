// A minimal HTTP/1.x client: sends one ready-made request on a worker thread and
// reads the status, headers and body (plain, with a length, or chunked). Its
// result goes through the demo stream like every other outside event.
#pragma once

#include "platform/system/winsock.h"

#include <atomic>
#include <string>

namespace Lumo {

// Host of the crash-report endpoint, optionally ":port". Empty: no server.
extern std::string gCrashReportServer;

enum HTTPTransferResult {
    HTTP_RESULT_DONE = 0,
    HTTP_RESULT_IDLE = 1,
    HTTP_RESULT_IN_PROGRESS = 2,
    HTTP_RESULT_NOT_FOUND = 3,
    HTTP_RESULT_HTTP_ERROR = 4,
    HTTP_RESULT_ABORTED = 5,
    HTTP_RESULT_SOCKET_ERROR = 6,
    HTTP_RESULT_HOST_NOT_FOUND = 7,
    HTTP_RESULT_CONNECT_FAILED = 8,
    HTTP_RESULT_SEND_FAILED = 9,
};

class HTTPTransfer {
public:
    // Limits a hostile or stuck server cannot push past: the unparsed bytes held
    // and the body kept; how long no byte may move, and how long the whole
    // transfer may take (ms of GetTickCount), before it fails as a socket error.
    static const size_t kMaxBufferedBytes = 1 << 20;
    static const size_t kMaxContentBytes = 16 << 20;
    static const DWORD kMaxIdleMs = 30000;
    static const DWORD kMaxTransferMs = 60000;

    int transferId;
    SOCKET socket = 0;
    std::string request;
    std::string url;
    std::string scheme;
    std::string host;
    int port = 80;
    std::string path;
    int contentLength = 0;
    std::string content;
    std::atomic<bool> running{false};
    std::atomic<bool> workerAlive{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> aborted{false};
    std::atomic<int> result{HTTP_RESULT_IDLE};
    int lastReportedResult = HTTP_RESULT_IDLE;

    HTTPTransfer();
    virtual ~HTTPTransfer();

    void Reset();
    void PrepareTransfer();
    void StartTransfer();
    // request must be complete: head and body.
    void SendRequestString(const std::string& requestText);
    void Abort();
    HTTPTransferResult GetResultCode();
    void WaitFor();
    void UpdateStatus();

protected:
    // Reads the reply from socket into content and result, within the limits
    // above counted from the two ticks. The worker's last step; open to a
    // subclass so that the reply reader can be driven over any socket.
    void Receive();
    DWORD mStartTick = 0;
    DWORD mLastProgressTick = 0;
    bool mStatusSeen = false; // a status line came: the reply is an HTTP reply

private:
    static void WorkerThreadProc(void* self);
    void Work();
    void SetResult(int code);
    bool WaitForSocket(bool reading);
    bool ResolveAndConnect();
};

// The process-wide transfer of the crash-report upload.
extern HTTPTransfer gHTTPTransfer;

} // namespace Lumo
