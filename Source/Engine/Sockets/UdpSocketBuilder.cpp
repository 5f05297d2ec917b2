/*
 * Creates a datagram socket and applies the builder's settings in order, ending with Bind, so
 * address reuse is already set when the address is claimed.
 */
#include "Sockets/UdpSocketBuilder.h"

#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"

FSocket* FUdpSocketBuilder::Build() const
{
    ISocketSubsystem* subsystem = ISocketSubsystem::Get();
    FSocket* socket = subsystem ? subsystem->CreateSocket(NAME_DGram, m_description, true) : nullptr;
    if (!socket)
    {
        UE_LOG(LogSockets, Warning, "FUdpSocketBuilder: Failed to create the socket %s as configured", *m_description);
        return nullptr;
    }
    int32 granted = 0;
    // The blocking mode is set explicitly on each build, while buffer sizes of 0 or less leave the
    // system's own in place.
    const bool bOk = socket->SetNonBlocking(!m_bBlocking) && socket->SetReuseAddr(m_bReusable) && socket->SetBroadcast(m_bBroadcast) &&
                     (m_receiveBufferSize <= 0 || socket->SetReceiveBufferSize(m_receiveBufferSize, granted)) &&
                     (m_sendBufferSize <= 0 || socket->SetSendBufferSize(m_sendBufferSize, granted)) &&
                     (!m_bBound || socket->Bind(m_bindAddress));
    if (!bOk)
    {
        // The error is read before DestroySocket, so that closing the socket cannot replace it
        // first.
        UE_LOG(LogSockets, Warning, "FUdpSocketBuilder: Failed to create the socket %s as configured (%s)", *m_description,
               subsystem->GetSocketError());
        subsystem->DestroySocket(socket);
        return nullptr;
    }
    return socket;
}
