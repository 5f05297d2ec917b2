// FTcpSocketBuilder: a TCP socket configured in one expression, as the hosting-agent link makes its:
//   FSocket* socket = FTcpSocketBuilder("QNimbrelAgentClient").Build();
// Defaults: the system's (blocking) mode, address not reusable, no linger, receive-error reporting on,
// not bound, not listening, the system's buffer sizes. Build returns nullptr, logging
// "FTcpSocketBuilder: Failed to create the socket <description> as configured", when any setting fails;
// the caller owns the socket it returns.
#pragma once

#include "Core/CoreMinimal.h"
#include "Sockets/InternetAddr.h"

class FSocket;

class FTcpSocketBuilder
{
public:
    explicit FTcpSocketBuilder(const FString& description) : m_description(description) {}

    FTcpSocketBuilder& AsBlocking() { m_blocking = EMode::Blocking; return *this; }
    FTcpSocketBuilder& AsNonBlocking() { m_blocking = EMode::NonBlocking; return *this; }
    FTcpSocketBuilder& AsReusable() { m_bReusable = true; return *this; }
    FTcpSocketBuilder& BoundToAddress(const FInternetAddr& address) { m_bindAddress.SetIp(address.GetIp()); m_bBound = true; return *this; }
    FTcpSocketBuilder& BoundToEndpoint(const FInternetAddr& endpoint) { m_bindAddress = endpoint; m_bBound = true; return *this; }
    FTcpSocketBuilder& BoundToPort(int32 port) { m_bindAddress.SetPort(port); m_bBound = true; return *this; }
    FTcpSocketBuilder& Listening(int32 maxBacklog) { m_listenBacklog = maxBacklog; return *this; }
    FTcpSocketBuilder& Lingering(int32 timeout) { m_bLinger = true; m_lingerTimeout = timeout; return *this; }
    FTcpSocketBuilder& WithReceiveBufferSize(int32 size) { m_receiveBufferSize = size; return *this; }
    FTcpSocketBuilder& WithSendBufferSize(int32 size) { m_sendBufferSize = size; return *this; }

    FSocket* Build() const;

private:
    enum class EMode : uint8
    {
        SystemDefault,
        Blocking,
        NonBlocking,
    };

    FString m_description;
    FInternetAddr m_bindAddress;
    EMode m_blocking = EMode::SystemDefault;
    bool m_bBound = false;
    bool m_bReusable = false;
    bool m_bLinger = false;
    int32 m_lingerTimeout = 0;
    // Below 0: not listening.
    int32 m_listenBacklog = -1;
    int32 m_receiveBufferSize = 0;
    int32 m_sendBufferSize = 0;
};
