// The socket layer's small vocabulary, with the engine's names: what kind a socket is, what a
// connection's state is, what to wait for, and the portable error codes every socket call reports
// through ISocketSubsystem::GetLastErrorCode.
#pragma once

#include "Core/CoreTypes.h"

enum ESocketType
{
    SOCKTYPE_Unknown,
    SOCKTYPE_Datagram,
    SOCKTYPE_Streaming,
};

enum ESocketConnectionState
{
    SCS_NotConnected,
    SCS_Connected,
    // The connection failed or broke (refused, reset, timed out).
    SCS_ConnectionError,
};

namespace ESocketWaitConditions
{
enum Type
{
    WaitForRead,
    WaitForWrite,
    WaitForReadOrWrite,
};
}

namespace ESocketReceiveFlags
{
enum Type
{
    None = 0,
    // Read without taking the data off the socket.
    Peek = 2,
    // Block until the whole buffer is filled (stream sockets).
    WaitAll = 0x100,
};
}

enum ESocketErrors
{
    SE_NO_ERROR,
    SE_EINTR,
    SE_EBADF,
    SE_EACCES,
    SE_EFAULT,
    SE_EINVAL,
    SE_EMFILE,
    SE_EWOULDBLOCK,
    SE_EINPROGRESS,
    SE_EALREADY,
    SE_ENOTSOCK,
    SE_EDESTADDRREQ,
    SE_EMSGSIZE,
    SE_EPROTOTYPE,
    SE_ENOPROTOOPT,
    SE_EPROTONOSUPPORT,
    SE_ESOCKTNOSUPPORT,
    SE_EOPNOTSUPP,
    SE_EPFNOSUPPORT,
    SE_EAFNOSUPPORT,
    SE_EADDRINUSE,
    SE_EADDRNOTAVAIL,
    SE_ENETDOWN,
    SE_ENETUNREACH,
    SE_ENETRESET,
    SE_ECONNABORTED,
    SE_ECONNRESET,
    SE_ENOBUFS,
    SE_EISCONN,
    SE_ENOTCONN,
    SE_ESHUTDOWN,
    SE_ETOOMANYREFS,
    SE_ETIMEDOUT,
    SE_ECONNREFUSED,
    SE_ELOOP,
    SE_ENAMETOOLONG,
    SE_EHOSTDOWN,
    SE_EHOSTUNREACH,
    SE_ENOTEMPTY,
    SE_EPROCLIM,
    SE_EUSERS,
    SE_EDQUOT,
    SE_ESTALE,
    SE_EREMOTE,
    SE_EDISCON,
    SE_SYSNOTREADY,
    SE_VERNOTSUPPORTED,
    SE_NOTINITIALISED,
    SE_HOST_NOT_FOUND,
    SE_TRY_AGAIN,
    SE_NO_RECOVERY,
    SE_NO_DATA,
    SE_UDP_ERR_PORT_UNREACH,
    SE_ADDRFAMILY,
    SE_SYSTEM,
    SE_NODEV,
    // Not an error: asks GetSocketError for the calling thread's last one.
    SE_GET_LAST_ERROR_CODE,
};
