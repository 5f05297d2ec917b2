// FQOutputDeviceUdpGelf: the remote log output. Every warning, error or fatal line of the engine log
// goes to a log collector as one zlib-compressed GELF datagram over UDP (port 12201), so the
// operators of many hosted servers read their problems in one place. Runs of identical lines (a
// warning logged every frame) cost one comparison each and go out as one summary line,
// "Last message repeated N times: <text>", when a different line follows or the device is torn down.
//
// The engine start-up makes one right after the configuration is loaded and adds it to GLog. It
// enables itself only when the engine configuration names a collector:
//   [Engine.QLogServer]
//   LogServerAddress=graylog.example.net
// A message whose compressed form does not fit one datagram goes as GELF chunks (at most 128); a
// longer one has its short message cut. What still cannot be sent is counted, never logged: the
// device runs under GLog's lock, and a line of its own would come back to it.
//
// Threads: GLog calls Serialize under its one lock, so the device keeps no lock of its own;
// TearDown and the destructor run once GLog no longer calls it. The counters may be read anywhere.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Logging/OutputDevice.h"
#include "Engine/QGelfMessage.h"
#include "Sockets/InternetAddr.h"

#include <atomic>
#include <functional>
#include <memory>

class FSocket;
struct z_stream_s;

class FQOutputDeviceUdpGelf : public FOutputDevice
{
public:
    static constexpr int32 GelfPort = 12201;
    // A compressed message shorter than this goes as one plain datagram.
    static constexpr int32 MaxSingleDatagramSize = 8154;
    // Chunks: 1E 0F, an 8-byte message id, sequence number and count, then the piece of the message.
    static constexpr int32 MaxChunkDatagramSize = 8192;
    static constexpr int32 ChunkHeaderSize = 12;
    static constexpr int32 MaxChunkPayloadSize = MaxChunkDatagramSize - ChunkHeaderSize;
    static constexpr int32 MaxChunks = 128;
    static constexpr int32 MaxChunkedMessageSize = MaxChunks * MaxChunkPayloadSize;
    // Put after a short message that was cut to fit MaxChunks.
    static constexpr const char* CutMarker = " [message cut]";

    // Reads [Engine.QLogServer] LogServerAddress of GEngineIni, resolves it and builds the socket.
    FQOutputDeviceUdpGelf();
    // Detaches itself from GLog if still attached, then closes the socket.
    ~FQOutputDeviceUdpGelf() override;
    FQOutputDeviceUdpGelf(const FQOutputDeviceUdpGelf&) = delete;
    FQOutputDeviceUdpGelf& operator=(const FQOutputDeviceUdpGelf&) = delete;

    // FOutputDevice
    // Sends Fatal, Error and Warning lines; folds repeats (same text ignoring case, same verbosity and
    // category). Other lines, and every line while disabled, leave the device as it was.
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override;
    // Sends the summary of lines still held back.
    void TearDown() override;

    // Renders, compresses and sends one line; false when it did not go out (no socket, the send
    // failed, or it stayed too long even cut), which the dropped count then holds.
    virtual bool SendMessage(const FQLogLine& line);

    // state
    bool IsEnabled() const { return m_enabled; }
    bool HasSocket() const { return m_socket != nullptr; }
    // The collector's address with port 12201; null while disabled.
    TSharedPtr<FInternetAddr> GetLogServerAddress() const { return m_logServerAddress; }
    const FString& GetAppName() const { return m_appName; }
    const FString& GetHostName() const { return m_hostName; }
    // Messages that went out, and messages that did not (counted from any thread).
    int64 GetSentCount() const { return m_sentCount.load(std::memory_order_relaxed); }
    int64 GetDroppedCount() const { return m_droppedCount.load(std::memory_order_relaxed); }
    // Identical lines held back since the last one sent.
    int32 GetHeldBackCount() const { return m_repeatCount; }

    // "DAVadiDevezo-Win64-Shipping.exe" -> "DAVadiDevezo": without the extension, cut before the first
    // "-", or when there is none before the first ".".
    static FString MakeAppName(const FString& executableName);

    // The send time in milliseconds since 1970 (UTC); a test puts its own clock in (empty: the wall clock).
    void SetClockForTests(std::function<int64()> unixMillis) { m_clock = std::move(unixMillis); }

private:
    bool SendLine(const char* text, int32 verbosity, const char* category);
    // Compresses m_json into m_compressed; false when zlib fails.
    bool Compress();
    bool SendDatagram(const uint8* data, int32 count);
    bool SendChunked();
    int64 NowUnixMillis() const;
    const FString& CurrentMap();

    std::unique_ptr<FSocket> m_socket;                // owned; null while disabled or when it failed to build
    TSharedPtr<FInternetAddr> m_logServerAddress;     // the collector, port 12201
    FString m_appName;
    bool m_enabled = false;

    FString m_hostName;       // asked of the socket layer once; "unknown_host" when it could not say
    FString m_instanceId;     // the application's instance id, 32 hex digits
    FString m_map;            // the engine's current map, as last read on the game thread
    std::function<int64()> m_clock;
    uint64 m_nextChunkedMessageId = 0;

    // repeat folding: the last line sent and how many identical ones followed it
    FString m_lastText;
    FString m_lastCategory;
    int32 m_lastVerbosity = 0;
    int32 m_repeatCount = 0;

    // buffers kept between messages
    FString m_json;
    FString m_cutText;
    FString m_repeatText;
    TArray<uint8> m_compressed;
    TArray<uint8> m_chunk;
    std::unique_ptr<z_stream_s> m_deflate;  // made at the first message

    std::atomic<int64> m_sentCount = 0;
    std::atomic<int64> m_droppedCount = 0;
};
