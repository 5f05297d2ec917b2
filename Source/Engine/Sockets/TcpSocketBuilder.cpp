/*
 * Turns the settings gathered by the chained calls into a live stream socket; one that fails
 * part-way through configuration is destroyed here, so the caller never receives it.
 */
#include "Sockets/TcpSocketBuilder.h"

#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"

FSocket* FTcpSocketBuilder::Build() const
{
    ISocketSubsystem* subsystem = ISocketSubsystem::Get();
    FSocket* socket = subsystem ? subsystem->CreateSocket(NAME_Stream, m_description) : nullptr;
    if (!socket)
    {
        UE_LOG(LogSockets, Warning, "FTcpSocketBuilder: Failed to create the socket %s as configured", *m_description);
        return nullptr;
    }
    int32 granted = 0;
    // The chain stops at the first refusal. Address reuse is set before Bind, where it matters,
    // and Bind runs before Listen. Buffer sizes of 0 or less are skipped, but a backlog of 0 still
    // calls Listen.
    const bool bOk = socket->SetReuseAddr(m_bReusable) && socket->SetLinger(m_bLinger, m_lingerTimeout) && socket->SetRecvErr() &&
                     (m_blocking == EMode::SystemDefault || socket->SetNonBlocking(m_blocking == EMode::NonBlocking)) &&
                     (m_receiveBufferSize <= 0 || socket->SetReceiveBufferSize(m_receiveBufferSize, granted)) &&
                     (m_sendBufferSize <= 0 || socket->SetSendBufferSize(m_sendBufferSize, granted)) &&
                     (!m_bBound || socket->Bind(m_bindAddress)) && (m_listenBacklog < 0 || socket->Listen(m_listenBacklog));
    if (!bOk)
    {
        UE_LOG(LogSockets, Warning, "FTcpSocketBuilder: Failed to create the socket %s as configured", *m_description);
        subsystem->DestroySocket(socket);
        return nullptr;
    }
    return socket;
}
