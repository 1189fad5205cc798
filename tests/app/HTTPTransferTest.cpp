// The HTTP client against a small server on 127.0.0.1 run by the test.
#include "app/HTTPTransfer.h"
#include "platform/system/clock.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

const char* kRequest = "POST /report HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4\r\n\r\nbody";

struct Outcome {
    int result;
    std::string content;
};

Outcome Transfer(OneShotServer& server)
{
    gCrashReportServer = server.Address();
    HTTPTransfer transfer;
    transfer.SendRequestString(kRequest);
    transfer.WaitFor();
    Outcome out{transfer.GetResultCode(), transfer.content};
    return out;
}

} // namespace

TEST(HTTPTransfer, TargetIsSplitFromTheServerSetting)
{
    struct Case {
        const char* server;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"reports.example", "", "reports.example", 80, "/"},
        {"reports.example:8080", "", "reports.example", 8080, "/"},
        {"http://reports.example/up/load", "http", "reports.example", 80, "/up/load"},
        {"https://reports.example:444/", "https", "reports.example", 444, "/"},
    };
    for (const Case& c : cases) {
        gCrashReportServer = c.server;
        HTTPTransfer t;
        int before = t.transferId;
        t.PrepareTransfer();
        EXPECT_GT(t.transferId, before) << c.server;
        EXPECT_EQ(c.scheme, t.scheme) << c.server;
        EXPECT_EQ(c.host, t.host) << c.server;
        EXPECT_EQ(c.port, t.port) << c.server;
        EXPECT_EQ(c.path, t.path) << c.server;
        EXPECT_EQ(HTTP_RESULT_IN_PROGRESS, t.result.load());
        t.Reset();
        EXPECT_EQ(HTTP_RESULT_IDLE, t.GetResultCode());
    }
    gCrashReportServer.clear();
}

TEST(HTTPTransfer, ResponsesOfEveryShape)
{
    struct Case {
        const char* name;
        std::string answer;
        bool keepOpen;
        int result;
        std::string content;
    } cases[] = {
        {"length, kept alive", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, 0, "hello"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n5\r\n01234\r\n0\r\n\r\n",
         true, 0, "abcdefghijklmnopqrstuvwxyz01234"},
        {"chunk extension ends it", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n4;x=1\r\ndefg\r\n0\r\n\r\n",
         true, 0, "abc"},
        {"8-digit chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0000000a\r\n0123456789\r\n0\r\n\r\n",
         true, 0, "0123456789"},
        {"chunk size beyond 32 bits ends it",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n100000000\r\ndefg\r\n0\r\n\r\n", true, 0, "abc"},
        {"identity is not chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 3\r\n\r\n1\r\n", true, 0,
         "1\r\n"},
        {"no length: until closed", "HTTP/1.0 200 OK\r\n\r\neverything until the end", false, 0, "everything until the end"},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", true, 3, ""},
        {"status line without a reason phrase", "HTTP/1.1 200\r\nContent-Length: 5\r\n\r\nhello", true, 0, "hello"},
        {"404 without a reason phrase", "HTTP/1.1 404\r\nContent-Length: 4\r\n\r\ngone", true, 3, ""},
        {"status cut short", "HTTP/1.1 20\r\nContent-Length: 4\r\n\r\nabcd", true, 4, ""},
        {"500", "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nfail", true, 4, ""},
        {"closed mid-body keeps what came", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\npartial", false, 0, "partial"},
        // No status line: no HTTP reply, never "done".
        {"headers without a status line", "garbage\r\n\r\nmore", false, 4, ""},
        {"closed without a reply", "", false, 6, ""},
        {"closed amid the headers", "X-Early: 1\r\n", false, 6, ""},
    };
    for (const Case& c : cases) {
        OneShotServer server(c.answer, c.keepOpen);
        Outcome out = Transfer(server);
        EXPECT_EQ(c.result, out.result) << c.name;
        EXPECT_EQ(c.content, out.content) << c.name;
        std::string head(kRequest, std::strlen(kRequest) - 4);
        EXPECT_EQ(head, server.Request().substr(0, head.size())) << c.name;
    }
    gCrashReportServer.clear();
}

TEST(HTTPTransfer, ConnectionFailuresAndAbort)
{
    {
        // A port nobody listens on: the listener is closed before connecting.
        gCrashReportServer = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
        HTTPTransfer t;
        t.SendRequestString(kRequest);
        t.WaitFor();
        EXPECT_EQ(HTTP_RESULT_CONNECT_FAILED, t.GetResultCode());
    }
    for (const char* host : {"255.255.255.255", "no-such-host.invalid"}) {
        gCrashReportServer = host;
        HTTPTransfer t;
        t.SendRequestString(kRequest);
        t.WaitFor();
        EXPECT_EQ(HTTP_RESULT_HOST_NOT_FOUND, t.GetResultCode()) << host;
    }
    {
        // The server takes the request and never answers: an abort ends the wait.
        OneShotServer server("", true, false);
        gCrashReportServer = server.Address();
        HTTPTransfer t;
        t.SendRequestString(kRequest);
        while (!server.GotRequest() && t.running)
            usleep(1000);
        t.Abort();
        t.WaitFor();
        EXPECT_EQ(HTTP_RESULT_ABORTED, t.GetResultCode());
        EXPECT_FALSE(t.workerAlive);
    }
    gCrashReportServer.clear();
}

TEST(HTTPTransfer, AHeaderWithoutEndIsCutOffAsASocketError)
{
    std::string endless = "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(HTTPTransfer::kMaxBufferedBytes + 1024, 'x');
    OneShotServer server(endless, true);
    Outcome out = Transfer(server);
    EXPECT_EQ(HTTP_RESULT_SOCKET_ERROR, out.result);
    gCrashReportServer.clear();
}

namespace {

// Polls (in real time, without the clock the test may hold) until the
// transfer has ended; false when it has not within a minute.
bool Ends(HTTPTransfer& transfer)
{
    for (int i = 0; i < 60000 && transfer.running; i++)
        usleep(1000);
    return !transfer.running;
}

} // namespace

// The time limits run on the program's clock: a server that answers nothing
// fails the transfer once 30 seconds pass without a byte; one that keeps
// sending header lines, once the whole transfer has taken 60 seconds.
TEST(HTTPTransfer, TimeLimitsEndStuckAndEndlessReplies)
{
    {
        ScopedManualClock clock(100000);
        OneShotServer server("", true, false);
        gCrashReportServer = server.Address();
        HTTPTransfer t;
        t.SendRequestString(kRequest);
        for (int i = 0; i < 60000 && !server.GotRequest(); i++)
            usleep(1000);
        ClockAdvance(HTTPTransfer::kMaxIdleMs - 1000);
        usleep(300000); // a few of the worker's 100 ms waits
        EXPECT_TRUE(t.running) << "not yet idle long enough";
        ClockAdvance(2000);
        ASSERT_TRUE(Ends(t));
        EXPECT_EQ(HTTP_RESULT_SOCKET_ERROR, t.GetResultCode());
    }
    {
        ScopedManualClock clock(100000);
        OneShotServer server("HTTP/1.1 200 OK\r\n", true, true, "X-Filler: 1\r\n");
        gCrashReportServer = server.Address();
        HTTPTransfer t;
        t.SendRequestString(kRequest);
        // The worker takes its start time when it runs: the clock moves only once it has.
        for (int i = 0; i < 60000 && !server.GotRequest(); i++)
            usleep(1000);
        // Bytes keep coming: no wait is ever idle for long, but the transfer ends at its limit.
        for (DWORD passed = 0; passed <= HTTPTransfer::kMaxTransferMs && t.running; passed += 10000) {
            usleep(150000);
            EXPECT_TRUE(t.running) << passed;
            ClockAdvance(10000);
        }
        ASSERT_TRUE(Ends(t));
        EXPECT_EQ(HTTP_RESULT_SOCKET_ERROR, t.GetResultCode());
    }
    gCrashReportServer.clear();
}

TEST(HTTPTransfer, ABodyBeyondItsBoundIsCutOffAsASocketError)
{
    std::string big = "HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\n\r\n" +
                      std::string(HTTPTransfer::kMaxContentBytes + 4096, 'x');
    OneShotServer server(big, true);
    Outcome out = Transfer(server);
    EXPECT_EQ(HTTP_RESULT_SOCKET_ERROR, out.result);
    EXPECT_LE(out.content.size(), HTTPTransfer::kMaxContentBytes + 256);
    gCrashReportServer.clear();
}

// A socket numbered beyond what select can watch is refused, not watched.
TEST(HTTPTransfer, ASocketBeyondTheSelectSetIsASocketError)
{
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit raised = limit;
    raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, FD_SETSIZE + 64);
    if (raised.rlim_cur <= FD_SETSIZE + 8 || setrlimit(RLIMIT_NOFILE, &raised) != 0)
        GTEST_SKIP() << "no file numbers beyond FD_SETSIZE here";
    // Every free number below FD_SETSIZE is taken, so the socket gets one above.
    std::vector<int> taken;
    int nothing = open("/dev/null", O_RDONLY);
    for (int fd = 0; fd < FD_SETSIZE; fd++)
        if (fcntl(fd, F_GETFD) == -1 && dup2(nothing, fd) == fd)
            taken.push_back(fd);
    {
        // Refused at once: the clock stands, so no time limit ends it instead.
        ScopedManualClock clock(100000);
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true);
        gCrashReportServer = server.Address();
        HTTPTransfer t;
        t.SendRequestString(kRequest);
        bool ended = Ends(t);
        t.Abort();
        Ends(t);
        EXPECT_TRUE(ended);
        // The wait fails while connecting (8) or, on a connection made at once, while sending (6).
        int result = t.GetResultCode();
        EXPECT_TRUE(result == HTTP_RESULT_CONNECT_FAILED || result == HTTP_RESULT_SOCKET_ERROR) << result;
    }
    for (int fd : taken)
        close(fd);
    close(nothing);
    setrlimit(RLIMIT_NOFILE, &limit);
    gCrashReportServer.clear();
}
