// The HTTP client against a small server on 127.0.0.1 run by the test.
#include "app/HTTPTransfer.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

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
        {"identity is not chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 3\r\n\r\n1\r\n", true, 0,
         "1\r\n"},
        {"no length: until closed", "HTTP/1.0 200 OK\r\n\r\neverything until the end", false, 0, "everything until the end"},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", true, 3, ""},
        {"500", "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nfail", true, 4, ""},
        {"closed mid-body keeps what came", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\npartial", false, 0, "partial"},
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
