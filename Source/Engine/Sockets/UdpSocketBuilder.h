// FUdpSocketBuilder: a UDP socket configured in one expression, as the game's services make theirs
// ("QOS", "GraylogServer", the metrics sender):
//   FSocket* socket = FUdpSocketBuilder("QOS").BoundToPort(0).WithReceiveBufferSize(65536).Build();
// Defaults: non-blocking, not bound (the system picks the port at the first send), no broadcast,
// address not reusable, the system's buffer sizes. Build returns nullptr, with a log line, when any
// setting fails; the caller owns the socket it returns.
#pragma once

#include "Core/CoreMinimal.h"
#include "Sockets/InternetAddr.h"

class FSocket;

class FUdpSocketBuilder
{
public:
    explicit FUdpSocketBuilder(const FString& description) : m_description(description) {}

    FUdpSocketBuilder& AsBlocking() { m_bBlocking = true; return *this; }
    FUdpSocketBuilder& AsNonBlocking() { m_bBlocking = false; return *this; }
    FUdpSocketBuilder& AsReusable() { m_bReusable = true; return *this; }
    // Binds to this address's ip (keeping the port chosen so far).
    FUdpSocketBuilder& BoundToAddress(const FInternetAddr& address) { m_bindAddress.SetIp(address.GetIp()); m_bBound = true; return *this; }
    FUdpSocketBuilder& BoundToEndpoint(const FInternetAddr& endpoint) { m_bindAddress = endpoint; m_bBound = true; return *this; }
    // 0 lets the system pick.
    FUdpSocketBuilder& BoundToPort(int32 port) { m_bindAddress.SetPort(port); m_bBound = true; return *this; }
    FUdpSocketBuilder& WithBroadcast() { m_bBroadcast = true; return *this; }
    FUdpSocketBuilder& WithReceiveBufferSize(int32 size) { m_receiveBufferSize = size; return *this; }
    FUdpSocketBuilder& WithSendBufferSize(int32 size) { m_sendBufferSize = size; return *this; }

    FSocket* Build() const;

private:
    FString m_description;
    FInternetAddr m_bindAddress;
    bool m_bBlocking = false;
    bool m_bBound = false;
    bool m_bBroadcast = false;
    bool m_bReusable = false;
    int32 m_receiveBufferSize = 0;
    int32 m_sendBufferSize = 0;
};
