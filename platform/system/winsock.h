// WinSock stand-in over POSIX sockets. The Berkeley calls (socket, connect,
// send, recv, select, inet_addr, gethostbyname, htons) and their structures are
// the system's own; this adds the Windows-only ones: start-up and clean-up,
// closesocket, ioctlsocket and WinSock error codes.
//
// A SOCKET is the descriptor. select's first argument counts on POSIX: pass the
// highest descriptor + 1, and only descriptors below FD_SETSIZE fit a set.
#pragma once

#include "platform/system/win32_types.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>

typedef UINT_PTR SOCKET;
typedef unsigned long u_long;

#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEADDRINUSE 10048
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

// Counts start-ups; the first one makes writes to a closed connection fail with
// an error instead of raising SIGPIPE (SIGPIPE is ignored when it is at its default).
int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data);
int WINAPI WSACleanup(void);
// The calling thread's last socket error as a WinSock code (errno mapped; 0 when none).
int WINAPI WSAGetLastError(void);
int WINAPI closesocket(SOCKET s);
// FIONBIO only: a non-zero *argp makes the socket non-blocking.
int WINAPI ioctlsocket(SOCKET s, long command, u_long* argp);
