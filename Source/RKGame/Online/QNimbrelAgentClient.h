// QNimbrelAgentClient: the server's side of the link to the hosting agent that runs beside it on a
// compute host (TCP on 127.0.0.1). Start registers the server (its session id and log folder); the
// upload requests name performance-capture files for the agent to upload. Each command is a block of
// lines ended by "\n", sent as UTF-8 in one send; the agent's answers are never read. There is no
// reconnect: a client whose connection failed refuses the requests, and its owner makes a new one.
// Game thread only; Start blocks while it connects.
#pragma once

#include "Core/CoreMinimal.h"

class FSocket;

class QNimbrelAgentClient
{
public:
    QNimbrelAgentClient() = default;
    ~QNimbrelAgentClient();
    QNimbrelAgentClient(const QNimbrelAgentClient&) = delete;
    QNimbrelAgentClient& operator=(const QNimbrelAgentClient&) = delete;

    // Connects to the agent on 127.0.0.1:port and sends "register\n<firstValue>\n<abs logDir>\n";
    // true only when that was sent. A second Start only warns.
    bool Start(int32 port, const FString& firstValue, const FString& logDirectory);
    // "ezprofile\n<count>\n" and one absolute path per line; false without a connection or files.
    bool RequestEZProfileUpload(const TArray<FString>& fileNames);
    // "eznetprofile\n<abs path>\n"; false without a connection.
    bool RequestEZNetProfileUpload(const FString& fileName);

    bool IsStarted() const { return m_socket != nullptr; }

private:
    bool SendCommand(const FString& text);
    bool CheckConnected();
    static FString AbsolutePath(const FString& path);

    FSocket* m_socket = nullptr;
};
