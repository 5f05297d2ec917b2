// FSocket: one operating-system socket (UDP or TCP, IPv4) with the engine's calls, so the game's
// services (metrics and log datagrams, the QoS ping, the hosting agent's TCP link) and the helpers
// built on them read the same everywhere. Make one with ISocketSubsystem::CreateSocket or a socket
// builder and give it back with ISocketSubsystem::DestroySocket (or delete it); destruction closes it.
//
// Calls return false on failure and leave the reason in ISocketSubsystem::GetLastErrorCode (per
// thread). A peer that closes or resets is a failed call or a state, never a crash. One thread may
// receive while another sends; anything else needs the caller's own lock.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Misc/Timespan.h"
#include "Sockets/InternetAddr.h"
#include "Sockets/SocketTypes.h"

class FSocket
{
public:
    // Takes ownership of an open descriptor.
    FSocket(int descriptor, ESocketType type, const FString& description);
    ~FSocket();
    FSocket(const FSocket&) = delete;
    FSocket& operator=(const FSocket&) = delete;

    // lifetime
    // Closes the descriptor; later calls fail with SE_EBADF. Idempotent.
    bool Close();

    // addresses
    bool Bind(const FInternetAddr& address);
    // Blocking sockets wait for the outcome; a non-blocking one returns true when the connection is
    // under way (GetConnectionState or Wait(WaitForWrite) tells when it is made or has failed).
    bool Connect(const FInternetAddr& address);
    bool Listen(int32 maxBacklog);
    // The next pending connection, as a new socket the caller owns; nullptr when none (non-blocking)
    // or on error.
    FSocket* Accept(const FString& description);
    FSocket* Accept(FInternetAddr& outAddress, const FString& description);
    // True when a connection waits within waitTime.
    bool WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& waitTime);

    // sending
    bool SendTo(const uint8* data, int32 count, int32& bytesSent, const FInternetAddr& destination);
    bool Send(const uint8* data, int32 count, int32& bytesSent);

    // receiving; at most bufferSize bytes are written, a longer datagram is cut to it
    // Datagram sockets: false when nothing waits (non-blocking) or on error. Stream sockets: false when
    // the peer has closed (the last error is then SE_NO_ERROR) or on error; true with bytesRead 0 when
    // nothing waits yet.
    bool RecvFrom(uint8* data, int32 bufferSize, int32& bytesRead, FInternetAddr& outSource,
                  ESocketReceiveFlags::Type flags = ESocketReceiveFlags::None);
    bool Recv(uint8* data, int32 bufferSize, int32& bytesRead, ESocketReceiveFlags::Type flags = ESocketReceiveFlags::None);
    // True when data can be read now; pendingDataSize is what the next read can take (for a datagram
    // socket, the size of the next datagram).
    bool HasPendingData(uint32& pendingDataSize);
    // True when the condition holds within waitTime (an error or a closed peer counts: the next call
    // reports it).
    bool Wait(ESocketWaitConditions::Type condition, FTimespan waitTime);

    // state
    ESocketConnectionState GetConnectionState();
    bool GetAddress(FInternetAddr& outAddress);
    bool GetPeerAddress(FInternetAddr& outAddress);
    // The local port, 0 when not bound.
    int32 GetPortNo();

    // options
    bool SetNonBlocking(bool bIsNonBlocking = true);
    bool SetBroadcast(bool bAllowBroadcast = true);
    bool SetReuseAddr(bool bAllowReuse = true);
    bool SetLinger(bool bShouldLinger = true, int32 timeout = 0);
    // Asks the system to report network errors (ICMP) on this socket.
    bool SetRecvErr(bool bUseErrorQueue = true);
    // newSize is what the system granted (Linux reports double the request).
    bool SetSendBufferSize(int32 size, int32& newSize);
    bool SetReceiveBufferSize(int32 size, int32& newSize);

    ESocketType GetSocketType() const { return m_type; }
    const FString& GetDescription() const { return m_description; }
    int GetNativeSocket() const { return m_descriptor; }

private:
    bool SetOption(int level, int name, int value);
    // Drops queued ICMP reports, which otherwise keep the socket readable-with-error forever.
    void DrainErrorQueue();
    static int TranslateFlags(ESocketReceiveFlags::Type flags);

    int m_descriptor;
    ESocketType m_type;
    FString m_description;
    bool m_bUsesErrorQueue = false;
};
