/*
 * Connects the engine's analytics interface to the telemetry library's session. A start installs
 * the engine allocator in the value codec, resolves the configured server and hands the library
 * its address and this program's names; ticks then pump the library, and ending or destroying the
 * provider cleans it up. The library calls come from the function table that FAnalyticsGDS holds,
 * and each is checked for null before use. GDSToSingleByte, which the requests use for their texts
 * too, turns engine strings into the single-byte text passed to the library.
 */
#include "AnalyticsProviderGDS.h"

#include "AnalyticsGDS.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/UnrealMemory.h"
#include "GDSRequest.h"
#include "GDSValue.h"
#include "Sockets/SocketSubsystem.h"

namespace AnalyticsProviderGDSMemory
{
// The engine allocator, in the codec's shapes.
void* Allocate(size_t size) { return FMemory::Malloc(size); }
void Release(void* block) { FMemory::Free(block); }
void* Reallocate(void* block, size_t size) { return FMemory::Realloc(block, size); }
size_t BlockSize(void* block) { return FMemory::GetAllocSize(block); }
}  // namespace AnalyticsProviderGDSMemory

FAnalyticsProviderGDS::FAnalyticsProviderGDS(const FAnalyticsProviderGDSConfig& config)
{
    UE_LOG(LogAnalytics, Verbose, "Initializing GDS Analytics provider");
    m_apiServer = config.APIServer.IsEmpty() ? FString(DefaultAPIServer) : config.APIServer;
    const FString engineVersion(FApp::GetEngineVersionString());
    m_appVersion = config.AppVersion.IsEmpty() ? engineVersion : FString::Printf("%s.%s", *config.AppVersion, *engineVersion);
    UE_LOG(LogAnalytics, Log, "GDSServer = %s. AppVersion = %s", *m_apiServer, *m_appVersion);
    FString commandLineUserId;
    // SetUserID reads the command line again and stores that same value, so the override is in
    // place before a caller sets an id of its own.
    if (FParse::Value(FCommandLine::Get(), "ANALYTICSUSERID=", commandLineUserId)) SetUserID(commandLineUserId);
}

FAnalyticsProviderGDS::~FAnalyticsProviderGDS()
{
    UE_LOG(LogAnalytics, Verbose, "Destroying GDS Analytics provider");
    const FGDSClientApi& client = FAnalyticsGDS::Get().GetClient();
    if (client.Cleanup) client.Cleanup();
    m_sessionStarted = false;
}

// The closing 04 is written out here apart from ClientVersion, so changing one leaves the other as
// it was.
FString FAnalyticsProviderGDS::MakeClientId(const FString& computerName) { return FString::Printf("PC SERVER MX2 %s 04", *computerName); }

std::string GDSToSingleByte(const FString& text)
{
    // the text is UTF-8: each character (each UTF-16 unit of it) past 127 is one '?'
    std::string out;
    const std::string_view bytes = text.View();
    for (size_t i = 0; i < bytes.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80)
        {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // The lead byte tells how many bytes the character has. C3 A9 gives one '?', F0 9F 98 80
        // gives two; a stray continuation byte counts as one.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is taken byte by byte: a final E2 82 gives two
        // '?'.
        if (i + length > bytes.size()) length = 1;
        out.append(length == 4 ? 2 : 1, '?');  // past the BMP: a surrogate pair, two units
        i += length;
    }
    return out;
}

bool FAnalyticsProviderGDS::StartSession(const TArray<FAnalyticsEventAttribute>& attributes)
{
    FAnalyticsGDS& module = FAnalyticsGDS::Get();
    if (!module.IsTelemetryEnabled()) return true;
    // Done before the library starts, because request texts come from FMemory::Malloc and a text
    // the library takes over is released through the codec, which must then use FMemory::Free.
    GDS_set_allocator(&AnalyticsProviderGDSMemory::Allocate, &AnalyticsProviderGDSMemory::Release, &AnalyticsProviderGDSMemory::Reallocate,
                      &AnalyticsProviderGDSMemory::BlockSize);
    const FString computerName(FPlatformProcess::ComputerName());
    if (computerName.IsEmpty())
    {
        UE_LOG(LogAnalytics, Warning, "Start session failed. Hostname was not resolved");
        return false;
    }
    FString host;
    if (!GConfig || !GConfig->GetString("Analytics", "GDSServer", host, GEngineIni) || host.IsEmpty()) host = DefaultGDSServer;
    FString addressText;
    if (ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM))
    {
        TSharedRef<FInternetAddr> address = sockets->CreateInternetAddr();
        const std::string hostText = GDSToSingleByte(host);
        sockets->GetHostByName(hostText.c_str(), *address);  // a failed look-up leaves 0.0.0.0, which the library refuses
        addressText = address->ToString(false);
    }
    // Named strings keep the buffers alive while InitAdv reads them. Without a socket subsystem
    // the server text is empty.
    const std::string title = Title, version = ClientVersion, server = GDSToSingleByte(addressText), clientId = GDSToSingleByte(MakeClientId(computerName));
    const FGDSClientApi& client = module.GetClient();
    if (!client.InitAdv || client.InitAdv(title.c_str(), version.c_str(), server.c_str(), clientId.c_str(), ClientMode) == -1)
    {
        UE_LOG(LogAnalytics, Warning, "AnalyticsGDS client init failed");
    }
    m_sessionStarted = true;
    return true;
}

void FAnalyticsProviderGDS::EndSession()
{
    const FGDSClientApi& client = FAnalyticsGDS::Get().GetClient();
    if (client.Cleanup) client.Cleanup();
    m_sessionStarted = false;
}

void FAnalyticsProviderGDS::SetUserID(const FString& userId)
{
    FString commandLineUserId;
    // Read on every call, so the command line wins over later ids too. The comparison below
    // ignores case and decides only whether the override is logged.
    if (FParse::Value(FCommandLine::Get(), "ANALYTICSUSERID=", commandLineUserId))
    {
        if (!commandLineUserId.Equals(userId, ESearchCase::IgnoreCase))
        {
            UE_LOG(LogAnalytics, Log, "Overriding SetUserId %s with cmdline UserId of %s.", *userId, *commandLineUserId);
        }
        m_userId = commandLineUserId;
        return;
    }
    UE_LOG(LogAnalytics, Log, "SetUserId %s", *userId);
    m_userId = userId;
}

void FAnalyticsProviderGDS::Tick(float deltaSeconds)
{
    const FGDSClientApi& client = FAnalyticsGDS::Get().GetClient();
    if (client.DoFrame) client.DoFrame();
}
