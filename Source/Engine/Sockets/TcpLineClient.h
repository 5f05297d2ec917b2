// FTcpLineClient: a TCP connection that speaks lines of text, for services that talk to a local agent
// in a line protocol. Connecting and reading happen on the client's own thread; what happens (the
// connect's outcome, each received line, the peer closing) is posted to the game thread through
// FGameThreadTasks and reaches the delegates there, in order. Sending is done on the game thread.
//
//   client.OnConnected().BindLambda([](bool bOk) { ... });
//   client.OnLineReceived().BindLambda([](const FString& line) { ... });
//   client.OnClosed().BindLambda([](const FString& reason) { ... });
//   client.Connect(address, 2.0f);
//   ... later, once connected: client.SendLine("register");
//
// Lines end with "\n" (a "\r" before it is dropped); text is UTF-8. A received line longer than the
// maximum is dropped with a warning, up to its end. Make, use and destroy the client on the game
// thread; destroying it (or Close) ends the connection without calling OnClosed, and drops whatever
// was posted but not yet delivered.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Sockets/InternetAddr.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class FSocket;

DECLARE_DELEGATE_OneParam(FOnTcpLineConnected, bool /*bConnected*/);
DECLARE_DELEGATE_OneParam(FOnTcpLineReceived, const FString& /*line*/);
DECLARE_DELEGATE_OneParam(FOnTcpLineClosed, const FString& /*reason*/);

class FTcpLineClient
{
public:
    static constexpr int32 DefaultMaxLineLength = 64 * 1024;

    FTcpLineClient() = default;
    ~FTcpLineClient();
    FTcpLineClient(const FTcpLineClient&) = delete;
    FTcpLineClient& operator=(const FTcpLineClient&) = delete;

    // events, on the game thread
    FOnTcpLineConnected& OnConnected() { return m_onConnected; }
    FOnTcpLineReceived& OnLineReceived() { return m_onLineReceived; }
    FOnTcpLineClosed& OnClosed() { return m_onClosed; }

    // Starts connecting; OnConnected follows with the outcome, within about timeoutSeconds. False (and
    // no event) when a connection is already running or the address is not usable. After a failed
    // attempt or a close by the peer (once its event has run), Connect may be called again.
    bool Connect(const FInternetAddr& address, float timeoutSeconds);
    // Sends line + "\n". False when not connected (OnConnected(true) has not run yet, or the connection
    // is gone) or the send fails.
    bool SendLine(const FString& line);
    // Sends text as it is, in one go (a block of lines the caller has ended).
    bool SendText(const FString& text);
    // Ends the connection and waits for the client's thread. Idempotent.
    void Close();

    // True between OnConnected(true) and OnClosed (or Close), as the game thread has seen it.
    bool IsConnected() const { return m_bConnected; }
    // Before Connect.
    void SetMaxLineLength(int32 bytes) { m_maxLineLength = bytes > 0 ? bytes : 1; }

private:
    // Shared by the thread and the tasks it posts: the tasks deliver only while it is the current one.
    struct FSession
    {
        std::atomic<bool> bActive{true};
        std::atomic<bool> bStopping{false};
    };

    void Run(std::shared_ptr<FSession> session, FInternetAddr address, float timeoutSeconds);
    bool ConnectSocket(const FSession& session, const FInternetAddr& address, float timeoutSeconds);
    void ReadLines(const std::shared_ptr<FSession>& session);
    void PostConnected(const std::shared_ptr<FSession>& session, bool bConnected);
    void PostLine(const std::shared_ptr<FSession>& session, FString line);
    void PostClosed(const std::shared_ptr<FSession>& session, const FString& reason);

    FOnTcpLineConnected m_onConnected;
    FOnTcpLineReceived m_onLineReceived;
    FOnTcpLineClosed m_onClosed;
    int32 m_maxLineLength = DefaultMaxLineLength;
    // Made by the thread before it posts OnConnected(true); the game thread sends on it after that.
    std::unique_ptr<FSocket> m_socket;
    // Guards m_socket while the thread may still be making it.
    std::mutex m_socketMutex;
    std::shared_ptr<FSession> m_session;
    std::thread m_thread;
    bool m_bConnected = false;
};
