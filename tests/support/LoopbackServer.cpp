#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace Lumo {

namespace {

// Binds a socket to an unused loopback port; gives the socket and its port.
int BindLoopback(int& port)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at;
    // sin_port stays 0 after this, so bind picks a free port and getsockname below reads back
    // which one.
    std::memset(&at, 0, sizeof at);
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at));
    socklen_t size = sizeof at;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
    port = ntohs(at.sin_port);
    return s;
}

} // namespace

OneShotServer::OneShotServer(std::string answer, bool keepOpen, bool sendAnswer, std::string trickle)
    : mAnswer(std::move(answer)), mKeepOpen(keepOpen), mSendAnswer(sendAnswer), mTrickle(std::move(trickle))
{
    mListener = BindLoopback(mPort);
    EXPECT_EQ(0, ::listen(mListener, 1));
    mThread = std::thread([this] { Serve(); });
}

OneShotServer::~OneShotServer()
{
    ::shutdown(mListener, SHUT_RDWR); // ends a wait for a connection that never came
    // Once a client is connected with keepOpen, Serve returns only after that client has closed
    // its end.
    mThread.join();
    ::close(mListener);
}

std::string OneShotServer::Address() const
{
    return "127.0.0.1:" + std::to_string(mPort);
}

void OneShotServer::Serve()
{
    int c = ::accept(mListener, nullptr, nullptr);
    if (c < 0)
        return;
    char piece[4096];
    std::string request;
    for (;;) {
        size_t head = request.find("\r\n\r\n");
        if (head != std::string::npos) {
            // A match past head lies in the body and does not count as a header.
            size_t length = request.find("Content-Length: ");
            if (length == std::string::npos || length > head)
                break;
            // The 4 skips the blank line, the 16 is the length of "Content-Length: ". With head at
            // 60 and a length of 5, the request is whole at 69 bytes.
            size_t wanted = head + 4 + std::strtoul(request.c_str() + length + 16, nullptr, 10);
            if (request.size() >= wanted)
                break;
        }
        ssize_t got = ::recv(c, piece, sizeof piece, 0);
        if (got <= 0)
            break;
        request.append(piece, static_cast<size_t>(got));
    }
    mRequest = request;
    // Set after the text, so a reader that sees true finds mRequest complete.
    mGotRequest = true;
    if (mSendAnswer) {
        size_t at = 0;
        while (at < mAnswer.size()) {
            ssize_t sent = ::send(c, mAnswer.data() + at, mAnswer.size() - at, MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            at += static_cast<size_t>(sent);
        }
    }
    if (mKeepOpen && !mTrickle.empty()) {
        // Until the client closes: a send to a closed connection fails.
        while (::send(c, mTrickle.data(), mTrickle.size(), MSG_NOSIGNAL) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (mKeepOpen)
        while (::recv(c, piece, sizeof piece, 0) > 0) {
        }
    ::close(c);
}

int UnusedLoopbackPort()
{
    int port = 0;
    ::close(BindLoopback(port));
    return port;
}

} // namespace Lumo
