/*
 * Sets up the directory service on top of the NULL one: it settles the directory's URL and the
 * request timeout, then installs a session interface that uses them.
 */
#include "Online/OnlineSubsystemDirectory.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Online/OnlineSessionDirectory.h"

FString FOnlineSubsystemDirectory::GetConfiguredDirectoryUrl()
{
    FString url;
    if (FParse::Value(FCommandLine::Get(), "-SessionDirectoryUrl=", url) && !url.IsEmpty()) return url;
    if (GConfig) GConfig->GetString("OnlineSubsystemDirectory", "DirectoryUrl", url, GEngineIni);
    return url;
}

// The nullptr argument picks the base constructor that leaves m_sessions empty for the body to
// fill.
FOnlineSubsystemDirectory::FOnlineSubsystemDirectory(FName instanceName) : FOnlineSubsystemNull(instanceName, nullptr)
{
    float timeout = DefaultRequestTimeout;
    if (GConfig) GConfig->GetFloat("OnlineSubsystemDirectory", "RequestTimeout", timeout, GEngineIni);
    // Written as a negated test so that NaN falls back to the default as well as zero and negative
    // values.
    if (!(timeout > 0.0f)) timeout = DefaultRequestTimeout;
    const FString url = GetConfiguredDirectoryUrl();
    if (url.IsEmpty()) UE_LOG(LogOnline, Warning, "Session directory: no DirectoryUrl is configured; sessions cannot be created or found");
    else UE_LOG(LogOnline, Log, "Session directory at %s", *url);
    m_sessions = TSharedPtr<FOnlineSessionNull>(new FOnlineSessionDirectory(this, url, timeout));
}
