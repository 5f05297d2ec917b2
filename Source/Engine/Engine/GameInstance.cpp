/*
 * Picks the first map and sends the engine to it. InitializeStandalone has to run first, because
 * it obtains the world context that GetWorld reads and StartGameInstance passes to Browse.
 * StartGameInstance merges the command line with the configured default map into one FURL, then
 * adjusts the port or the player name depending on whether the target is remote. A failed Browse
 * is logged and not reported to the caller.
 */
#include "Engine/GameInstance.h"

#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/LocalPlayer.h"

IMPLEMENT_CLASS(UGameInstance, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogGameInstance, Log, All);

UGameInstance::UGameInstance(const FObjectInitializer& init) : Super(init) {}

void UGameInstance::DeclareReflection(FClassBuilder& c)
{
    c.Property("LocalPlayers", &UGameInstance::LocalPlayers, CPF_Transient);
}

UGameEngine* UGameInstance::GetEngine() const
{
    return Cast<UGameEngine>(GetOuter());
}

void UGameInstance::InitializeStandalone()
{
    UEngine* engine = GetEngine();
    // Without an engine Init is skipped too, and the null context makes StartGameInstance return
    // early.
    if (!engine) return;
    m_worldContext = &engine->CreateNewWorldContext(EWorldType::Game);
    // Set before Init, so an override already finds the context linked both ways.
    m_worldContext->OwningGameInstance = this;
    Init();
}

UWorld* UGameInstance::GetWorld() const
{
    return m_worldContext ? m_worldContext->World() : nullptr;
}

void UGameInstance::StartGameInstance()
{
    UEngine* engine = GetEngine();
    if (!engine || !m_worldContext) return;
    // the first word of the command line, when it is not a switch, is the URL: "/Game/Maps/Sample?Listen"
    FString url;
    const char* cmd = FCommandLine::Get();
    while (*cmd == ' ') ++cmd;
    while (*cmd && *cmd != ' ') url += *cmd++;
    // "-log -port=7777" yields "-log" here, which is cleared so that the default map is used.
    if (url.StartsWith("-")) url.Empty();
    FString defaultMap;
    if (GConfig)
    {
        const char* key = FApp::IsRunningDedicatedServer() ? "ServerDefaultMap" : "GameDefaultMap";
        if (!GConfig->GetString("/Script/EngineSettings.GameMapsSettings", key, defaultMap, GEngineIni))
        {
            // A dedicated server without its own entry falls back to the game's map.
            GConfig->GetString("/Script/EngineSettings.GameMapsSettings", "GameDefaultMap", defaultMap, GEngineIni);
        }
    }
    FURL defaultURL;
    defaultURL.Map = defaultMap;
    FURL target(&defaultURL, *url, TRAVEL_Partial);
    if (!target.Valid)
    {
        UE_LOG(LogGameInstance, Error, "Bad URL on the command line: %s", *url);
        target = defaultURL;
    }
    if (target.Map.IsEmpty()) target.Map = defaultMap;
    const bool bRemote = !target.Host.IsEmpty() && !target.IsLocalInternal();
    int32 port = 0;
    // Only a local target takes the switch; a remote URL keeps the port of the server to join.
    // With -port=70000 the range check fails and target.Port stays as it was.
    if (!bRemote && FParse::Value(FCommandLine::Get(), "-port=", port))
    {
        if (port > 0 && port <= 65535) target.Port = port;
        else UE_LOG(LogGameInstance, Error, "-port=%d is not a port; listening on %d", port, target.Port);
    }
    // the player's name goes to the server with the login
    FString name;
    if (bRemote && FParse::Value(FCommandLine::Get(), "-Name=", name) && !name.IsEmpty())
    {
        target.AddOption(*FString::Printf("Name=%s", *name));
    }
    FString error;
    if (!engine->Browse(*m_worldContext, target, error))
    {
        UE_LOG(LogGameInstance, Error, "Failed to enter %s: %s. Please check the log for errors.", *target.Map, *error);
    }
}
