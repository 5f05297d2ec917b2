/*
 * Turns each request into one text command and hands it to a single TCP socket, created in Start
 * and released in the destructor. The upload requests pass CheckConnected first, while Start goes
 * straight from a successful Connect to SendCommand, which insists on an open connection.
 */
#include "Online/QNimbrelAgentClient.h"

#include "Core/Misc/Paths.h"
#include "RKGameModule.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"
#include "Sockets/TcpSocketBuilder.h"

QNimbrelAgentClient::~QNimbrelAgentClient()
{
    if (!m_socket) return;
    m_socket->Close();
    if (ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)) sockets->DestroySocket(m_socket);
    else delete m_socket;
    m_socket = nullptr;
}

FString QNimbrelAgentClient::AbsolutePath(const FString& path)
{
    // The agent is a separate process, so a relative path could be read against a different
    // working directory there.
    return FPaths::ConvertRelativePathToFull(path);
}

bool QNimbrelAgentClient::Start(int32 port, const FString& firstValue, const FString& logDirectory)
{
    // Tests for a socket, not a connection: after a failed Connect m_socket stays set, so
    // IsStarted is true and a further Start is refused.
    if (m_socket)
    {
        UE_LOG(LogQOnline, Warning, "NimbrelAgentClient: Already started.");
        return false;
    }
    m_socket = FTcpSocketBuilder("QNimbrelAgentClient").Build();
    if (!m_socket) return false;
    FInternetAddr address;
    address.SetLoopbackAddress();
    address.SetPort(port);
    if (!m_socket->Connect(address))
    {
        UE_LOG(LogQOnline, Warning, "Start failed. Connection failed to %s", *address.ToString(true));
        return false;
    }
    return SendCommand(FString::Printf("register\n%s\n%s\n", *firstValue, *AbsolutePath(logDirectory)));
}

bool QNimbrelAgentClient::CheckConnected()
{
    if (!m_socket)
    {
        UE_LOG(LogQOnline, Warning, "RequestEZProfileUpload failed: Not started.");
        return false;
    }
    if (m_socket->GetConnectionState() != SCS_Connected)
    {
        UE_LOG(LogQOnline, Warning, "RequestEZProfileUpload failed. Not connected.");
        return false;
    }
    return true;
}

bool QNimbrelAgentClient::RequestEZProfileUpload(const TArray<FString>& fileNames)
{
    if (!CheckConnected()) return false;
    if (fileNames.IsEmpty())
    {
        UE_LOG(LogQOnline, Warning, "RequestEZProfileUpload failed. Filename list is empty.");
        return false;
    }
    FString command = "ezprofile\n";
    // The count precedes the paths, so two files give "ezprofile", "2" and then two path lines.
    command += FString::Printf("%d\n", fileNames.Num());
    for (const FString& fileName : fileNames) command += AbsolutePath(fileName) + "\n";
    return SendCommand(command);
}

bool QNimbrelAgentClient::RequestEZNetProfileUpload(const FString& fileName)
{
    if (!CheckConnected()) return false;
    return SendCommand(FString::Printf("eznetprofile\n%s\n", *AbsolutePath(fileName)));
}

bool QNimbrelAgentClient::SendCommand(const FString& text)
{
    // Callers must hold a connected socket by now; unlike CheckConnected, these checks treat a
    // missing one as a programming error.
    check(m_socket);
    check(m_socket->GetConnectionState() == SCS_Connected);
    // FString is UTF-8 already; no terminator goes out
    int32 sent = 0;
    return m_socket->Send(reinterpret_cast<const uint8*>(*text), text.Len(), sent);
}
