/*
 * Wraps the POSIX socket calls around one owned descriptor. Addresses change between host and
 * network byte order at this boundary, and every timed wait goes through poll. Failures are told
 * by the return value with errno left as the reason, so a failure path that makes further system
 * calls has to save and restore errno. The socket type given at construction decides what a read
 * of 0 bytes means: the end of a stream, or a valid empty datagram.
 */
#include "Sockets/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace
{
sockaddr_in ToNative(const FInternetAddr& address)
{
    sockaddr_in native{};
    native.sin_family = AF_INET;
    native.sin_addr.s_addr = htonl(address.GetIp());
    // Narrowing the port loses nothing, because FInternetAddr keeps it within 0..65535.
    native.sin_port = htons(static_cast<uint16_t>(address.GetPort()));
    return native;
}

void FromNative(const sockaddr_in& native, FInternetAddr& outAddress)
{
    outAddress.SetIp(ntohl(native.sin_addr.s_addr));
    outAddress.SetPort(ntohs(native.sin_port));
}

// A zero or negative wait becomes 0, which makes poll look once and return; a negative value
// passed through would make it wait forever. For example 0.1 ms becomes 1 (1.099 cut), and 2.0 ms
// stays 2 (2.999 cut). Very long waits are capped at the largest int, about 24.8 days.
int ToPollTimeoutMs(const FTimespan& waitTime)
{
    const double ms = waitTime.GetTotalMilliseconds();
    if (ms <= 0.0) return 0;
    // Rounded up, so a wait of 0.1 ms still waits instead of only looking.
    return ms >= 2147483647.0 ? 2147483647 : static_cast<int>(ms + 0.999);
}

// poll() that starts over after a signal (with the whole timeout again).
int PollRetrying(pollfd& entry, int timeoutMs)
{
    for (;;)
    {
        const int result = poll(&entry, 1, timeoutMs);
        if (result >= 0 || errno != EINTR) return result;
    }
}
}

FSocket::FSocket(int descriptor, ESocketType type, const FString& description)
    : m_descriptor(descriptor), m_type(type), m_description(description)
{
}

FSocket::~FSocket()
{
    Close();
}

bool FSocket::Close()
{
    if (m_descriptor < 0) return false;
    const int result = close(m_descriptor);
    // Forgotten even when close reports an error: Linux has released the number by then, and a
    // second close could hit a descriptor that another thread has just been given.
    m_descriptor = -1;
    return result == 0;
}

// ---------------------------------------------------------------------------------------------------
// addresses

bool FSocket::Bind(const FInternetAddr& address)
{
    const sockaddr_in native = ToNative(address);
    return bind(m_descriptor, reinterpret_cast<const sockaddr*>(&native), sizeof(native)) == 0;
}

bool FSocket::Connect(const FInternetAddr& address)
{
    const sockaddr_in native = ToNative(address);
    int result;
    do
    {
        result = connect(m_descriptor, reinterpret_cast<const sockaddr*>(&native), sizeof(native));
    } while (result != 0 && errno == EINTR);
    // These two codes mean that a non-blocking connect has started, not that it has succeeded; the
    // outcome comes later.
    return result == 0 || errno == EINPROGRESS || errno == EWOULDBLOCK;
}

bool FSocket::Listen(int32 maxBacklog)
{
    return listen(m_descriptor, maxBacklog) == 0;
}

FSocket* FSocket::Accept(const FString& description)
{
    FInternetAddr ignored;
    return Accept(ignored, description);
}

FSocket* FSocket::Accept(FInternetAddr& outAddress, const FString& description)
{
    sockaddr_in native{};
    socklen_t length = sizeof(native);
    const int accepted = accept(m_descriptor, reinterpret_cast<sockaddr*>(&native), &length);
    if (accepted < 0) return nullptr;
    FromNative(native, outAddress);
    // The new socket takes over the listener's type. On Linux an accepted descriptor does not
    // inherit O_NONBLOCK, so a caller that needs it calls SetNonBlocking on the new socket too.
    return new FSocket(accepted, m_type, description);
}

// The return value only tells whether the poll worked. A timeout returns true with
// bHasPendingConnection false, so callers have to test the flag as well.
bool FSocket::WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& waitTime)
{
    bHasPendingConnection = false;
    pollfd entry{m_descriptor, POLLIN, 0};
    const int result = PollRetrying(entry, ToPollTimeoutMs(waitTime));
    if (result < 0) return false;
    bHasPendingConnection = result > 0 && (entry.revents & POLLIN) != 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// sending

bool FSocket::SendTo(const uint8* data, int32 count, int32& bytesSent, const FInternetAddr& destination)
{
    bytesSent = 0;
    // Null data is accepted with a count of 0, which on a datagram socket sends an empty datagram.
    if (count < 0 || (count > 0 && !data))
    {
        // No system call has run yet, so the reason is set by hand for a caller that asks for the
        // last error.
        errno = EINVAL;
        return false;
    }
    const sockaddr_in native = ToNative(destination);
    ssize_t result;
    do
    {
        result = sendto(m_descriptor, data, static_cast<size_t>(count), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&native), sizeof(native));
    } while (result < 0 && errno == EINTR);
    if (result < 0) return false;
    bytesSent = static_cast<int32>(result);
    return true;
}

bool FSocket::Send(const uint8* data, int32 count, int32& bytesSent)
{
    bytesSent = 0;
    if (count < 0 || (count > 0 && !data))
    {
        errno = EINVAL;
        return false;
    }
    ssize_t result;
    do
    {
        // Without MSG_NOSIGNAL, writing to a stream whose peer has gone raises SIGPIPE, which by
        // default ends the process. With it the call fails with EPIPE instead.
        result = send(m_descriptor, data, static_cast<size_t>(count), MSG_NOSIGNAL);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return false;
    // A stream may take less than was offered, above all when non-blocking. If count is 1000 and
    // bytesSent comes back as 600, the call still returns true and the caller has to send the
    // other 400.
    bytesSent = static_cast<int32>(result);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// receiving

int FSocket::TranslateFlags(ESocketReceiveFlags::Type flags)
{
    int native = 0;
    if (flags & ESocketReceiveFlags::Peek) native |= MSG_PEEK;
    if (flags & ESocketReceiveFlags::WaitAll) native |= MSG_WAITALL;
    return native;
}

bool FSocket::RecvFrom(uint8* data, int32 bufferSize, int32& bytesRead, FInternetAddr& outSource, ESocketReceiveFlags::Type flags)
{
    bytesRead = 0;
    if (bufferSize < 0 || (bufferSize > 0 && !data))
    {
        errno = EINVAL;
        return false;
    }
    sockaddr_in native{};
    socklen_t length = sizeof(native);
    ssize_t result;
    do
    {
        result = recvfrom(m_descriptor, data, static_cast<size_t>(bufferSize), TranslateFlags(flags), reinterpret_cast<sockaddr*>(&native), &length);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
    {
        // Draining normally ends on a recvmsg that fails, which overwrites errno, so the receive's
        // own error is kept and put back.
        const int error = errno;
        DrainErrorQueue();
        errno = error;
        if (m_type == SOCKTYPE_Streaming && (error == EAGAIN || error == EWOULDBLOCK)) return true;
        return false;
    }
    bytesRead = static_cast<int32>(result);
    FromNative(native, outSource);
    // The bufferSize test matters because asking for 0 bytes also returns 0 on an open stream and
    // must not pass for a close. An empty datagram falls through and returns true with bytesRead
    // 0.
    if (m_type == SOCKTYPE_Streaming && result == 0 && bufferSize > 0)
    {
        errno = 0;
        return false;
    }
    return true;
}

// Gives the same results as RecvFrom, apart from the source address, so a change to what one
// returns belongs in the other too.
bool FSocket::Recv(uint8* data, int32 bufferSize, int32& bytesRead, ESocketReceiveFlags::Type flags)
{
    bytesRead = 0;
    if (bufferSize < 0 || (bufferSize > 0 && !data))
    {
        errno = EINVAL;
        return false;
    }
    ssize_t result;
    do
    {
        result = recv(m_descriptor, data, static_cast<size_t>(bufferSize), TranslateFlags(flags));
    } while (result < 0 && errno == EINTR);
    if (result < 0)
    {
        const int error = errno;
        DrainErrorQueue();
        errno = error;
        // Nothing yet on a non-blocking stream is not a failure; the connection is still there.
        return m_type == SOCKTYPE_Streaming && (error == EAGAIN || error == EWOULDBLOCK);
    }
    bytesRead = static_cast<int32>(result);
    // 0 from a stream is the peer's orderly close: a failed call, but no error to report.
    if (m_type == SOCKTYPE_Streaming && result == 0 && bufferSize > 0)
    {
        errno = 0;
        return false;
    }
    return true;
}

bool FSocket::HasPendingData(uint32& pendingDataSize)
{
    pendingDataSize = 0;
    pollfd entry{m_descriptor, POLLIN, 0};
    // The POLLIN test is needed because poll also returns a positive count for an error or hang-up
    // alone.
    if (PollRetrying(entry, 0) <= 0 || (entry.revents & POLLIN) == 0) return false;
    int available = 0;
    if (ioctl(m_descriptor, FIONREAD, &available) != 0) return false;
    // An empty datagram ends up as true with pendingDataSize 0, so callers should go by the return
    // value, not the size.
    pendingDataSize = static_cast<uint32>(available > 0 ? available : 0);
    // A stream that is readable with nothing to read has been closed by its peer: not data.
    return m_type != SOCKTYPE_Streaming || available > 0;
}

bool FSocket::Wait(ESocketWaitConditions::Type condition, FTimespan waitTime)
{
    short events = 0;
    if (condition == ESocketWaitConditions::WaitForRead || condition == ESocketWaitConditions::WaitForReadOrWrite) events |= POLLIN;
    if (condition == ESocketWaitConditions::WaitForWrite || condition == ESocketWaitConditions::WaitForReadOrWrite) events |= POLLOUT;
    pollfd entry{m_descriptor, events, 0};
    const int result = PollRetrying(entry, ToPollTimeoutMs(waitTime));
    // The reported events are not examined, since poll adds errors and hang-ups unasked. A refused
    // connection therefore also ends WaitForWrite with true, and GetConnectionState tells the two
    // apart. False covers both a timeout and a failed poll.
    return result > 0;
}

void FSocket::DrainErrorQueue()
{
    // Unless SetRecvErr has switched the queue on there is nothing to drain, which spares a system
    // call on each failed receive.
    if (!m_bUsesErrorQueue) return;
    // Bounded: the kernel caps the queue, the loop only needs to empty what is there now.
    char buffer[512];
    for (int32 i = 0; i < 64; ++i)
    {
        iovec io{buffer, sizeof(buffer)};
        char control[512];
        // Built anew on each pass, because recvmsg overwrites msg_controllen with the length it
        // returned.
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        if (recvmsg(m_descriptor, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
    }
}

// ---------------------------------------------------------------------------------------------------
// state

ESocketConnectionState FSocket::GetConnectionState()
{
    // The checks go from the descriptor to a pending error, then to the peer's name and, for
    // streams, to the receiving side. Asking consumes a pending error, so the next call can give a
    // different answer.
    if (m_descriptor < 0) return SCS_NotConnected;
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return SCS_ConnectionError;
    if (error != 0)
    {
        // Reading SO_ERROR cleared it; keep it as the thread's last error for whoever asks next.
        errno = error;
        return SCS_ConnectionError;
    }
    sockaddr_in peer{};
    socklen_t peerLength = sizeof(peer);
    // This also fails while a non-blocking connect is still under way, so SCS_NotConnected is not
    // final for a caller waiting on one. A datagram socket has a peer only after Connect.
    if (getpeername(m_descriptor, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) return SCS_NotConnected;
    if (m_type == SOCKTYPE_Streaming)
    {
        pollfd entry{m_descriptor, POLLIN, 0};
        if (PollRetrying(entry, 0) > 0)
        {
            if (entry.revents & (POLLERR | POLLHUP)) return SCS_ConnectionError;
            // Readable with nothing to read: the peer has closed its side.
            char probe = 0;
            // MSG_PEEK leaves the byte for the next Recv, and MSG_DONTWAIT keeps a blocking socket
            // from stalling here. While unread bytes remain this returns 1, so the state stays
            // SCS_Connected even if the peer has already closed its sending side.
            const ssize_t peeked = recv(m_descriptor, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            if (peeked == 0) return SCS_NotConnected;
            if (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return SCS_ConnectionError;
        }
    }
    return SCS_Connected;
}

namespace
{
// getsockname or getpeername into an engine address.
bool QueryAddress(int (*query)(int, sockaddr*, socklen_t*), int descriptor, FInternetAddr& outAddress)
{
    sockaddr_in native{};
    socklen_t length = sizeof(native);
    // On failure outAddress keeps its old value.
    if (query(descriptor, reinterpret_cast<sockaddr*>(&native), &length) != 0) return false;
    FromNative(native, outAddress);
    return true;
}
}

bool FSocket::GetAddress(FInternetAddr& outAddress)
{
    return QueryAddress(&getsockname, m_descriptor, outAddress);
}

bool FSocket::GetPeerAddress(FInternetAddr& outAddress)
{
    return QueryAddress(&getpeername, m_descriptor, outAddress);
}

int32 FSocket::GetPortNo()
{
    FInternetAddr address;
    // After a Bind to port 0 this gives the port that the system picked.
    return GetAddress(address) ? address.GetPort() : 0;
}

// ---------------------------------------------------------------------------------------------------
// options

bool FSocket::SetOption(int level, int name, int value)
{
    return setsockopt(m_descriptor, level, name, &value, sizeof(value)) == 0;
}

bool FSocket::SetNonBlocking(bool bIsNonBlocking)
{
    // The current flags are read first so that only O_NONBLOCK changes and the others survive.
    const int flags = fcntl(m_descriptor, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(m_descriptor, F_SETFL, bIsNonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

bool FSocket::SetBroadcast(bool bAllowBroadcast)
{
    return SetOption(SOL_SOCKET, SO_BROADCAST, bAllowBroadcast ? 1 : 0);
}

bool FSocket::SetReuseAddr(bool bAllowReuse)
{
    return SetOption(SOL_SOCKET, SO_REUSEADDR, bAllowReuse ? 1 : 0);
}

bool FSocket::SetLinger(bool bShouldLinger, int32 timeout)
{
    // The timeout is in seconds. With the default arguments (on, 0) closing a TCP connection
    // discards unsent data and resets it; with (on, 5) the close may wait up to 5 seconds for the
    // data to go out.
    linger value{bShouldLinger ? 1 : 0, timeout};
    return setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) == 0;
}

bool FSocket::SetRecvErr(bool bUseErrorQueue)
{
    if (!SetOption(IPPROTO_IP, IP_RECVERR, bUseErrorQueue ? 1 : 0)) return false;
    // Changed only once the system has accepted the option, so that DrainErrorQueue matches the
    // socket's real setting.
    m_bUsesErrorQueue = bUseErrorQueue;
    return true;
}

bool FSocket::SetSendBufferSize(int32 size, int32& newSize)
{
    const bool bOk = SetOption(SOL_SOCKET, SO_SNDBUF, size);
    socklen_t length = sizeof(newSize);
    // Read back even when the request failed, so the caller sees the size in force. If this call
    // fails too, newSize stays as it was.
    getsockopt(m_descriptor, SOL_SOCKET, SO_SNDBUF, &newSize, &length);
    return bOk;
}

bool FSocket::SetReceiveBufferSize(int32 size, int32& newSize)
{
    // For TCP this should come before Listen or Connect, because the window scale is settled
    // during the handshake.
    const bool bOk = SetOption(SOL_SOCKET, SO_RCVBUF, size);
    socklen_t length = sizeof(newSize);
    getsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &newSize, &length);
    return bOk;
}
