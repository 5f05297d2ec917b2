/*
 * Runs one TCP connection on a thread of its own and carries its events to the game thread.
 * Connect makes a session and starts the thread, which connects, posts the outcome and then splits
 * the received bytes into lines. Each posted task holds the session and checks bActive before it
 * touches the client, so clearing that flag silences tasks still in the queue. Close clears it,
 * wakes and joins the thread, and only then releases the socket.
 */
#include "Sockets/TcpLineClient.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"

#include <sys/socket.h>

namespace
{
// How long the reader sleeps in the system at most before it looks at the stop flag.
const FTimespan StopCheckInterval = FTimespan::FromMilliseconds(50.0);
// Only the size of one read, not a limit on lines: a line may span several chunks.
constexpr int32 ReadChunkBytes = 4096;
}

FTcpLineClient::~FTcpLineClient()
{
    Close();
}

bool FTcpLineClient::Connect(const FInternetAddr& address, float timeoutSeconds)
{
    // A session that ended by itself leaves its finished thread still joinable, and assigning to a
    // joinable std::thread ends the program. Hence the Close below, before a new thread is
    // started.
    if (m_session && m_session->bActive)
    {
        UE_LOG(LogSockets, Warning, "FTcpLineClient: already connected or connecting");
        return false;
    }
    // The last session is over (refused, or closed by the peer): clear it away.
    Close();
    if (!address.IsValid() || address.GetPort() <= 0)
    {
        UE_LOG(LogSockets, Warning, "FTcpLineClient: cannot connect to %s", *address.ToString(true));
        return false;
    }
    m_session = std::make_shared<FSession>();
    // The thread gets its own copies of the session and the address. It uses the client through
    // this, which holds because Close joins it before the members go.
    m_thread = std::thread([this, session = m_session, address, timeoutSeconds] { Run(session, address, timeoutSeconds); });
    return true;
}

void FTcpLineClient::Close()
{
    if (m_session)
    {
        // bActive stops delivery on the game thread, bStopping ends the loops on the client's
        // thread.
        m_session->bActive = false;
        m_session->bStopping = true;
    }
    {
        // Wakes a reader blocked in the system; the socket itself goes once the thread has ended.
        std::lock_guard lock(m_socketMutex);
        if (m_socket && m_socket->GetNativeSocket() >= 0) shutdown(m_socket->GetNativeSocket(), SHUT_RDWR);
    }
    // The mutex is already released here. ConnectSocket takes it to store the socket, so joining
    // while holding it could wait forever. ReadLines uses m_socket without the lock, so the reset
    // must follow the join.
    if (m_thread.joinable()) m_thread.join();
    m_socket.reset();
    m_session.reset();
    m_bConnected = false;
}

bool FTcpLineClient::SendLine(const FString& line)
{
    return SendText(line + "\n");
}

bool FTcpLineClient::SendText(const FString& text)
{
    // m_bConnected becomes true only in a task posted after the socket was stored, so no lock is
    // needed here.
    if (!m_bConnected || !m_socket) return false;
    const uint8* data = reinterpret_cast<const uint8*>(*text);
    int32 remaining = text.Len();
    // Blocking socket: a send returns once the system has taken everything or failed; loop for the
    // rare partial send all the same.
    while (remaining > 0)
    {
        int32 sent = 0;
        // Sending nothing counts as a failure too, or the loop might never end. Part of the text
        // may already have gone out when this returns false.
        if (!m_socket->Send(data, remaining, sent) || sent <= 0)
        {
            UE_LOG(LogSockets, Warning, "FTcpLineClient: send failed (%s)", ISocketSubsystem::Get()->GetSocketError());
            return false;
        }
        data += sent;
        remaining -= sent;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// the client's thread

void FTcpLineClient::Run(std::shared_ptr<FSession> session, FInternetAddr address, float timeoutSeconds)
{
    const bool bConnected = ConnectSocket(*session, address, timeoutSeconds);
    // Posted before reading starts, so the outcome is queued ahead of the first line.
    PostConnected(session, bConnected);
    if (bConnected) ReadLines(session);
}

bool FTcpLineClient::ConnectSocket(const FSession& session, const FInternetAddr& address, float timeoutSeconds)
{
    ISocketSubsystem* subsystem = ISocketSubsystem::Get();
    std::unique_ptr<FSocket> socket(subsystem->CreateSocket(NAME_Stream, "FTcpLineClient"));
    if (!socket) return false;
    // Non-blocking only for the connect, so it can be bounded; blocking afterwards for plain sends.
    if (!socket->SetNonBlocking(true) || !socket->Connect(address))
    {
        UE_LOG(LogSockets, Log, "FTcpLineClient: connect to %s failed (%s)", *address.ToString(true), subsystem->GetSocketError());
        return false;
    }
    const FTimespan timeout = FTimespan::FromSeconds(timeoutSeconds > 0.0f ? timeoutSeconds : 0.0);
    // A timeout of 2 s is waited in slices of 50 ms, at most 40 of them, with bStopping checked
    // between them; 0.02 s makes one slice of 20 ms. Zero or less skips the wait and the attempt
    // fails as timed out.
    const FTimespan slice = timeout < StopCheckInterval ? timeout : StopCheckInterval;
    FTimespan waited = FTimespan::Zero();
    bool bWritable = false;
    while (!session.bStopping && waited < timeout)
    {
        bWritable = socket->Wait(ESocketWaitConditions::WaitForWrite, slice);
        if (bWritable) break;
        waited += slice;
    }
    // A socket also turns writable when its connect fails, so the state decides.
    const ESocketConnectionState state = bWritable ? socket->GetConnectionState() : SCS_NotConnected;
    if (state != SCS_Connected)
    {
        UE_LOG(LogSockets, Log, "FTcpLineClient: connect to %s failed (%s)", *address.ToString(true),
               bWritable ? subsystem->GetSocketError() : "timed out");
        return false;
    }
    socket->SetNonBlocking(false);
    std::lock_guard lock(m_socketMutex);
    m_socket = std::move(socket);
    return true;
}

void FTcpLineClient::ReadLines(const std::shared_ptr<FSession>& session)
{
    FString line;
    // True from the byte that exceeds the limit until the next '\n', so the rest of a long line is
    // not taken for a new one.
    bool bDiscarding = false;
    uint8 chunk[ReadChunkBytes];
    while (!session->bStopping)
    {
        if (!m_socket->Wait(ESocketWaitConditions::WaitForRead, StopCheckInterval)) continue;
        int32 bytesRead = 0;
        if (!m_socket->Recv(chunk, ReadChunkBytes, bytesRead))
        {
            const ESocketErrors error = ISocketSubsystem::Get()->GetLastErrorCode();
            // Once bStopping is set, the failed read is the result of Close and is not reported.
            // Text after the last '\n' is not delivered.
            if (!session->bStopping) PostClosed(session, error == SE_NO_ERROR ? FString("closed by peer") : FString(ISocketSubsystem::Get()->GetSocketError(error)));
            return;
        }
        for (int32 i = 0; i < bytesRead; ++i)
        {
            const char c = static_cast<char>(chunk[i]);
            if (c == '\n')
            {
                if (!bDiscarding)
                {
                    if (!line.IsEmpty() && line[line.Len() - 1] == '\r') line = line.LeftChop(1);
                    PostLine(session, std::move(line));
                }
                line = FString();
                bDiscarding = false;
                continue;
            }
            if (bDiscarding) continue;
            // With a maximum of 4, "abcd\n" is delivered, while "abcde\n" is dropped at the 'e'. A
            // '\r' counts as well, since it is removed only at the '\n'.
            if (line.Len() >= m_maxLineLength)
            {
                UE_LOG(LogSockets, Warning, "FTcpLineClient: dropped a received line longer than %d bytes", m_maxLineLength);
                line = FString();
                bDiscarding = true;
                continue;
            }
            line.AppendChar(c);
        }
    }
}

void FTcpLineClient::PostConnected(const std::shared_ptr<FSession>& session, bool bConnected)
{
    FGameThreadTasks::Post([this, session, bConnected] {
        // After Close or destruction the client may be gone, so the session is checked before any
        // member is used.
        if (!session->bActive) return;
        m_bConnected = bConnected;
        // A failed attempt ends the session: Connect may be called again.
        if (!bConnected) session->bActive = false;
        m_onConnected.ExecuteIfBound(bConnected);
    });
}

void FTcpLineClient::PostLine(const std::shared_ptr<FSession>& session, FString line)
{
    FGameThreadTasks::Post([this, session, line = std::move(line)] {
        if (session->bActive) m_onLineReceived.ExecuteIfBound(line);
    });
}

void FTcpLineClient::PostClosed(const std::shared_ptr<FSession>& session, const FString& reason)
{
    FGameThreadTasks::Post([this, session, reason] {
        if (!session->bActive) return;
        // A later Connect may start a new session; this one is over.
        session->bActive = false;
        m_bConnected = false;
        // The delegate runs last, when the state is already settled, so its handler may call
        // Connect for a new session.
        m_onClosed.ExecuteIfBound(reason);
    });
}
