#include "Engine/QOutputDeviceUdpGelf.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/App.h"
#include "Core/Misc/DateTime.h"
#include "Core/Misc/Guid.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/TaskGraph.h"
#include "Engine/Engine.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"
#include "Sockets/UdpSocketBuilder.h"

#include <zlib.h>

#include <chrono>
#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogQLogServer, Log, All);

namespace QOutputDeviceUdpGelfText
{
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The longest prefix of text not above maxBytes that does not split a UTF-8 sequence.
size_t Utf8Prefix(std::string_view text, size_t maxBytes)
{
    if (maxBytes >= text.size()) return text.size();
    size_t length = maxBytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}
}  // namespace QOutputDeviceUdpGelfText

// ---------------------------------------------------------------------------------------------
// FQOutputDeviceUdpGelf::FQOutputDeviceUdpGelf
// ---------------------------------------------------------------------------------------------
FQOutputDeviceUdpGelf::FQOutputDeviceUdpGelf()
{
    m_appName = MakeAppName(FPlatformProcess::ExecutableName());
    m_instanceId = FApp::GetInstanceId().ToString();
    // the start-up loads the configuration before it makes the device; without one it stays off
    if (!GConfig || GEngineIni.IsEmpty()) return;
    FString serverName;
    if (!GConfig->GetString("Engine.QLogServer", "LogServerAddress", serverName, GEngineIni)) return;
    serverName = serverName.TrimStartAndEnd();
    if (serverName.IsEmpty()) return;

    ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
    if (!sockets) return;
    TSharedRef<FInternetAddr> address = sockets->CreateInternetAddr();
    const ESocketErrors lookup = sockets->GetHostByName(*serverName, *address);
    if (lookup != SE_NO_ERROR)
    {
        // not under GLog's lock yet: the operator hears why the collector gets nothing
        UE_LOG(LogQLogServer, Warning, "Remote log: LogServerAddress '%s' does not resolve (%s); warnings and errors stay local",
               *serverName, sockets->GetSocketError(lookup));
        return;
    }
    address->SetPort(GelfPort);
    m_logServerAddress = address;
    if (!sockets->GetHostName(m_hostName) || m_hostName.IsEmpty()) m_hostName = "unknown_host";
    m_socket.reset(FUdpSocketBuilder("GraylogServer").Build());
    m_enabled = true;
    UE_LOG(LogQLogServer, Log, "Remote log: warnings and errors go to %s as GELF%s", *address->ToString(true),
           m_socket ? "" : ", but the socket could not be made: nothing will be sent");
}

FQOutputDeviceUdpGelf::~FQOutputDeviceUdpGelf()
{
    if (GLog && GLog->IsRedirectingTo(this)) GLog->RemoveOutputDevice(this);
    m_socket.reset();
    if (m_deflate) deflateEnd(m_deflate.get());
}

FString FQOutputDeviceUdpGelf::MakeAppName(const FString& executableName)
{
    FString name = executableName;
    int32 dot = INDEX_NONE;
    if (name.FindLastChar('.', dot)) name = name.Left(dot);
    int32 cut = name.Find("-", ESearchCase::CaseSensitive);
    if (cut == INDEX_NONE) cut = name.Find(".", ESearchCase::CaseSensitive);
    return cut == INDEX_NONE ? name : name.Left(cut);
}

// ---------------------------------------------------------------------------------------------
// FQOutputDeviceUdpGelf::Serialize
// ---------------------------------------------------------------------------------------------
void FQOutputDeviceUdpGelf::Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category)
{
    using namespace QOutputDeviceUdpGelfText;
    if (!m_enabled) return;
    if (verbosity < ELogVerbosity::Fatal || verbosity > ELogVerbosity::Warning) return;
    const std::string_view lineText = text ? text : "";
    const std::string_view lineCategory = category ? category : "";
    if (verbosity == m_lastVerbosity && EqualsIgnoreCase(lineText, m_lastText.View()) && EqualsIgnoreCase(lineCategory, m_lastCategory.View()))
    {
        ++m_repeatCount;
        return;
    }
    if (m_repeatCount > 0)
    {
        m_repeatText = FString::Printf("Last message repeated %d times: %s", m_repeatCount, *m_lastText);
        SendLine(*m_repeatText, m_lastVerbosity, *m_lastCategory);
        m_repeatCount = 0;
    }
    SendLine(text ? text : "", verbosity, category ? category : "");
    // the last line sent, also when it did not go out: a failing send must not turn into a flood
    m_lastText.GetStd().assign(lineText);
    m_lastCategory.GetStd().assign(lineCategory);
    m_lastVerbosity = verbosity;
}

void FQOutputDeviceUdpGelf::TearDown()
{
    // a run of repeats at shutdown is worth its line: it is often what the operator looks for
    if (!m_enabled || m_repeatCount <= 0) return;
    m_repeatText = FString::Printf("Last message repeated %d times: %s", m_repeatCount, *m_lastText);
    SendLine(*m_repeatText, m_lastVerbosity, *m_lastCategory);
    m_repeatCount = 0;
}

bool FQOutputDeviceUdpGelf::SendLine(const char* text, int32 verbosity, const char* category)
{
    FQLogLine line;
    line.m_text = text;
    line.m_verbosity = verbosity;
    line.m_category = FName(category);
    return SendMessage(line);
}

// ---------------------------------------------------------------------------------------------
// FQOutputDeviceUdpGelf::SendMessage
// ---------------------------------------------------------------------------------------------
bool FQOutputDeviceUdpGelf::SendMessage(const FQLogLine& line)
{
    if (!m_socket || !m_logServerAddress)
    {
        m_droppedCount.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const FString category = line.m_category.IsNone() ? FString() : line.m_category.ToString();
    const FQGelfMessage::FContext context{m_hostName.View(), m_instanceId.View(), FApp::GetGameName(), CurrentMap().View(), m_appName.View()};
    const int64 now = NowUnixMillis();

    const std::string_view full = line.m_text.View();
    std::string_view text = full;
    size_t keptBytes = full.size();
    // A message past what 128 chunks carry keeps the part of its text that fits, and says so. The
    // ratio of the sizes tells where to cut; a few rounds settle it, since compression is not linear.
    for (int32 attempt = 0; attempt < 6; ++attempt)
    {
        m_json.Reset();
        FQGelfMessage(text, line.m_verbosity, category.View(), context, now).ToJson(m_json);
        if (!Compress()) break;
        const int32 size = m_compressed.Num();
        if (size <= MaxChunkedMessageSize)
        {
            const bool bSent = size <= MaxSingleDatagramSize ? SendDatagram(m_compressed.GetData(), size) : SendChunked();
            (bSent ? m_sentCount : m_droppedCount).fetch_add(1, std::memory_order_relaxed);
            return bSent;
        }
        const double ratio = static_cast<double>(MaxChunkedMessageSize) / static_cast<double>(size) * 0.9;
        keptBytes = QOutputDeviceUdpGelfText::Utf8Prefix(full, static_cast<size_t>(static_cast<double>(keptBytes) * ratio));
        m_cutText.GetStd().assign(full.substr(0, keptBytes));
        m_cutText.Append(CutMarker);
        text = m_cutText.View();
    }
    m_droppedCount.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool FQOutputDeviceUdpGelf::Compress()
{
    // zlib's compress at its default level, into a buffer of zlib's bound; one deflate state kept and
    // reset per message gives the same stream without allocating and clearing its tables each time
    if (!m_deflate)
    {
        m_deflate = std::make_unique<z_stream>();
        *m_deflate = z_stream{};
        if (deflateInit(m_deflate.get(), Z_DEFAULT_COMPRESSION) != Z_OK)
        {
            m_deflate.reset();
            return false;
        }
    }
    else if (deflateReset(m_deflate.get()) != Z_OK)
    {
        return false;
    }
    const uLong sourceLength = static_cast<uLong>(m_json.Len());
    const uLong bound = compressBound(sourceLength);
    m_compressed.SetNumUninitialized(static_cast<int32>(bound));
    m_deflate->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(*m_json));
    m_deflate->avail_in = static_cast<uInt>(sourceLength);
    m_deflate->next_out = m_compressed.GetData();
    m_deflate->avail_out = static_cast<uInt>(bound);
    if (deflate(m_deflate.get(), Z_FINISH) != Z_STREAM_END)
    {
        m_compressed.Reset();
        return false;
    }
    m_compressed.SetNumUninitialized(static_cast<int32>(m_deflate->total_out));
    return true;
}

bool FQOutputDeviceUdpGelf::SendDatagram(const uint8* data, int32 count)
{
    int32 bytesSent = 0;
    return m_socket->SendTo(data, count, bytesSent, *m_logServerAddress) && bytesSent == count;
}

bool FQOutputDeviceUdpGelf::SendChunked()
{
    const int32 size = m_compressed.Num();
    const int32 chunkCount = (size + MaxChunkPayloadSize - 1) / MaxChunkPayloadSize;
    // unique per message within this process, and apart from other processes' by the instance id's bits
    if (m_nextChunkedMessageId == 0)
    {
        const FGuid& instance = FApp::GetInstanceId();
        m_nextChunkedMessageId = (static_cast<uint64>(instance.A) << 32 | instance.B) ^ (static_cast<uint64>(instance.C) << 32 | instance.D);
    }
    const uint64 messageId = m_nextChunkedMessageId++;
    m_chunk.SetNumUninitialized(MaxChunkDatagramSize);
    uint8* chunk = m_chunk.GetData();
    chunk[0] = 0x1E;
    chunk[1] = 0x0F;
    for (int32 i = 0; i < 8; ++i) chunk[2 + i] = static_cast<uint8>(messageId >> (56 - 8 * i));
    chunk[11] = static_cast<uint8>(chunkCount);
    bool bAllSent = true;
    for (int32 index = 0; index < chunkCount; ++index)
    {
        const int32 offset = index * MaxChunkPayloadSize;
        const int32 length = FMath::Min(MaxChunkPayloadSize, size - offset);
        chunk[10] = static_cast<uint8>(index);
        std::memcpy(chunk + ChunkHeaderSize, m_compressed.GetData() + offset, static_cast<size_t>(length));
        // the collector drops a message with a chunk missing; the rest still costs nothing to try
        bAllSent = SendDatagram(chunk, ChunkHeaderSize + length) && bAllSent;
    }
    return bAllSent;
}

int64 FQOutputDeviceUdpGelf::NowUnixMillis() const
{
    if (m_clock) return m_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const FString& FQOutputDeviceUdpGelf::CurrentMap()
{
    // the map name changes on the game thread; a line logged on another thread takes the last one seen
    if (IsInGameThread()) m_map = GEngine ? GEngine->m_currentLoadedMap : FString();
    return m_map;
}
