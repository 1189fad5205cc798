// A one-connection HTTP server on 127.0.0.1 for client tests.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace Lumo {

// Accepts one connection, reads the request (its head and, where it names a
// Content-Length, its body), sends the answer, then either closes or keeps the
// connection open until the client closes it (keepOpen). With a trickle, an
// open connection then gets those bytes again every few milliseconds.
class OneShotServer {
public:
    explicit OneShotServer(std::string answer, bool keepOpen = false, bool sendAnswer = true,
                           std::string trickle = std::string());
    ~OneShotServer();
    OneShotServer(const OneShotServer&) = delete;
    OneShotServer& operator=(const OneShotServer&) = delete;

    int Port() const { return mPort; }
    // "127.0.0.1:<port>", the form the client's server setting takes.
    std::string Address() const;
    // Once GotRequest() is true the request text no longer changes.
    bool GotRequest() const { return mGotRequest; }
    std::string Request() const { return mGotRequest ? mRequest : std::string(); }

private:
    void Serve();

    std::string mAnswer;
    bool mKeepOpen;
    bool mSendAnswer;
    std::string mTrickle;
    int mListener = -1;
    int mPort = 0;
    std::string mRequest;
    std::atomic<bool> mGotRequest{false};
    std::thread mThread;
};

// A loopback port nobody listens on: a listener bound and closed again.
int UnusedLoopbackPort();

} // namespace Lumo
