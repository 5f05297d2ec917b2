/*
 * Runs the engine: Tick takes each world context through its travel and its world's frame, then
 * does the work the whole process shares. Travel is split in steps: SetClientTravel records a
 * request, IsTravelDue decides when it goes, and TravelNow resolves the URL for LoadMap or Browse.
 * LoadMap builds a world in this process, while Browse opens a connection whose world
 * TickWorldTravel adopts later. Both drop the context's old connection through
 * ShutdownWorldNetDriver first. UGameEngine adds the game instance, which Init must create before
 * Start can use it, and the last functions choose a world's game mode.
 */
#include "Engine/Engine.h"
#include "Engine/EngineDelegates.h"
#include "Engine/FrameWork.h"

#include "Audio/AudioDevice.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogSuppression.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Guid.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformTime.h"
#include "Debug/OnScreenDebugMessages.h"
#include "Engine/GameInstance.h"
#include "Engine/MapLoader.h"
#include "Engine/Tickable.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "CoreUObject/Package.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/Player.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTransportFactory.h"
#include "Net/NetTypes.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include "Net/PendingNetGame.h"
#include "Net/ServerNetworkNotify.h"

// Abstract, so the engine object is always of a derived class such as UGameEngine.
IMPLEMENT_CLASS(UEngine, "/Script/Engine", CLASS_Abstract | CLASS_Config)
IMPLEMENT_CLASS(UGameEngine, "/Script/Engine", CLASS_Config)

DEFINE_LOG_CATEGORY_STATIC(LogEngine, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogLoad, Log, All);

UEngine* GEngine = nullptr;

namespace EngineHeap
{
// Hands the allocator's free pages back to the system.
void ReleaseFreeHeapMemory()
{
#if defined(__GLIBC__)
    // With 0, glibc keeps no spare room at the top of the heap. With another C library this
    // function does nothing.
    malloc_trim(0);
#endif
}
}  // namespace EngineHeap

UEngine::UEngine(const FObjectInitializer& init) : Super(init)
{
    // A default that the engine settings may replace, since the property is CPF_Config.
    GameInstanceClass = UGameInstance::StaticClass();
}

void UEngine::DeclareReflection(FClassBuilder& c)
{
    c.Property("TimeBetweenPurgingPendingKillObjects", &UEngine::TimeBetweenPurgingPendingKillObjects, CPF_Config);
    c.Property("GameInstanceClass", &UEngine::GameInstanceClass, CPF_Config);
    c.Property("GameSingletonClassName", &UEngine::GameSingletonClassName, CPF_Config);
    c.Property("LocalPlayerClassName", &UEngine::LocalPlayerClassName, CPF_Config);
    c.Property("m_currentLoadedMap", &UEngine::m_currentLoadedMap, CPF_Transient);
    c.Property("MinDesiredFrameRate", &UEngine::MinDesiredFrameRate, CPF_Config);
}

void UEngine::Init()
{
    FMapLoader::Install();
    InitializeAudioDevice();
    const FString singletonClassName = GameSingletonClassName.ToString();
    // An empty setting is normal and logs nothing. The test on GameSingleton keeps an existing
    // object if Init runs again.
    if (!singletonClassName.IsEmpty() && !GameSingleton)
    {
        if (UClass* singletonClass = LoadClass<UObject>(nullptr, *singletonClassName))
        {
            // The engine is the outer, and AddReferencedObjects reports the object to the
            // collector; without that report nothing here would keep it alive.
            GameSingleton = NewObject<UObject>(this, singletonClass, FName("GameSingleton"));
        }
        else
        {
            UE_LOG(LogEngine, Error, "Engine config value GameSingletonClassName '%s' is not a valid class name.", *singletonClassName);
        }
    }
}

// Never returns null and always returns ULocalPlayer or a subclass, so GetOrMakeLocalPlayer can
// create the object without checking the class again.
UClass* UEngine::GetLocalPlayerClass() const
{
    const FString className = LocalPlayerClassName.ToString();
    if (className.IsEmpty()) return ULocalPlayer::StaticClass();
    // Loaded as any UObject class and checked afterwards, so a name that loads nothing and a class
    // of the wrong base end in the same logged fallback.
    UClass* playerClass = LoadClass<UObject>(nullptr, *className);
    if (playerClass && playerClass->IsChildOf(ULocalPlayer::StaticClass())) return playerClass;
    UE_LOG(LogEngine, Error, "Engine config value LocalPlayerClassName '%s' is not a local player class; using LocalPlayer.", *className);
    return ULocalPlayer::StaticClass();
}

void UEngine::InitializeAudioDevice()
{
    if (GConfig) GConfig->GetString("Audio", "AudioDeviceModuleName", AudioDeviceModuleName, GEngineIni);
    // An existing device is kept, so a repeated call creates no second one.
    if (AudioDeviceModuleName.IsEmpty() || FAudioDeviceManager::GetMainAudioDevice()) return;
    FAudioDeviceManager::CreateMainAudioDevice(FName(*AudioDeviceModuleName));
}

FAudioDevice* UEngine::GetMainAudioDevice() const
{
    return FAudioDeviceManager::GetMainAudioDevice();
}

void UEngine::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObject(GameSingleton, this);
    // the contexts are plain structs: what they point at lives only through the engine
    for (FWorldContext* context : m_worldContexts)
    {
        // The context keeps its world pointer private, so the collector works on a local copy. If
        // it changes the copy, the new value is written back; otherwise the context would go on
        // pointing at the old object.
        UWorld* world = context->World();
        collector.AddReferencedObject(world, this);
        if (world != context->World()) context->SetCurrentWorld(world);
        collector.AddReferencedObject(context->OwningGameInstance, this);
        collector.AddReferencedObject(context->PendingNetGame, this);
    }
}

void UEngine::PreExit()
{
    // For each context the connection goes first, then the world, then the context itself, because
    // ShutdownWorldNetDriver still needs the world to find its driver.
    for (FWorldContext* context : m_worldContexts)
    {
        ShutdownWorldNetDriver(*context);
        if (UWorld* world = context->World()) world->DestroyWorld();
        context->SetCurrentWorld(nullptr);
        delete context;
    }
    // The loop leaves freed pointers in the array, so it must be emptied before anything searches
    // the contexts again.
    m_worldContexts.Reset();
    FAudioDeviceManager::ShutdownMainAudioDevice();
}

FWorldContext& UEngine::CreateNewWorldContext(uint8 worldType)
{
    // Each context is allocated on its own and the array holds only pointers, so the returned
    // reference stays valid when the array grows. DestroyWorldContext or PreExit frees it.
    FWorldContext* context = new FWorldContext;
    context->WorldType = worldType;
    // The number is the count before adding: the first context is Context_0, the next Context_1.
    context->ContextHandle = FName(*FString::Printf("Context_%d", m_worldContexts.Num()));
    m_worldContexts.Add(context);
    return *context;
}

void UEngine::DestroyWorldContext(UWorld* world)
{
    for (int32 i = 0; i < m_worldContexts.Num(); ++i)
    {
        if (m_worldContexts[i]->World() == world)
        {
            // Closes the connection and frees the context, but does not destroy the world, which
            // remains the caller's concern.
            ShutdownWorldNetDriver(*m_worldContexts[i]);
            delete m_worldContexts[i];
            m_worldContexts.RemoveAt(i);
            return;
        }
    }
}

// A null world would match a context that has no world at the moment, so a caller such as
// SetClientTravel rules out null first.
FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* world)
{
    for (FWorldContext* context : m_worldContexts)
    {
        if (context->World() == world) return context;
    }
    return nullptr;
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* object, bool bChecked) const
{
    UWorld* world = object ? object->GetWorld() : nullptr;
    // With bChecked a missing world is a fatal check that names the object. A caller that passes
    // false must handle a null result.
    if (bChecked) checkf(world, "No world was found for object (%s) passed in to UEngine::GetWorldFromContextObject().",
                         object ? *object->GetPathName() : "None");
    return world;
}

void UEngine::RecordFrameTime(float seconds)
{
    // a running average over about a second of frames
    ++m_frameSamples;
    // The weight is 1/n for the first 30 frames, which gives their plain mean, and 1/30 from then
    // on, so old frames fade out. Frames of 0.02 and 0.04 s: the first has weight 1 and gives
    // 0.02, the second weight 1/2 and gives 0.03.
    const float weight = 1.0f / static_cast<float>(FMath::Min(m_frameSamples, 30));
    m_averageFrameTime = m_averageFrameTime * (1.0f - weight) + seconds * weight;
}

void UEngine::Tick(float deltaSeconds, bool bIdleMode)
{
    const double workStart = FPlatformTime::Seconds();
    // The loop runs over a copy of the pointer list, so a context created during a tick cannot
    // move the array under it. The contexts themselves are not copied.
    for (FWorldContext* context : TArray<FWorldContext*>(m_worldContexts))
    {
        // Travel comes before the world's tick, and the world is read only afterwards, so a map
        // loaded or adopted here gets its first tick in this same frame.
        TickWorldTravel(*context, deltaSeconds);
        if (UWorld* world = context->World()) world->Tick(LEVELTICK_All, deltaSeconds);
    }
    RunExecCmdsWhenReady();
    FGameThreadTasks::Pump();
    // after the pump, so what completed this frame is handed on this frame
    FTickableGameObject::TickObjects(deltaSeconds);
    if (FAudioDevice* audioDevice = FAudioDeviceManager::GetMainAudioDevice()) audioDevice->Update(deltaSeconds);
    FOnScreenDebugMessages::Get().Tick(deltaSeconds);
    m_timeSinceLastPurge += deltaSeconds;
    // Zero or a negative interval turns the periodic collection off. The timer restarts from zero
    // instead of keeping the excess, so one very long frame leads to one collection, not several.
    // It runs here because the worlds have finished their frame.
    if (TimeBetweenPurgingPendingKillObjects > 0.0f && m_timeSinceLastPurge >= TimeBetweenPurgingPendingKillObjects)
    {
        m_timeSinceLastPurge = 0.0f;
        CollectGarbage();
        const int32 destroyed = GetLastGarbageCollectionDestroyedCount();
        UE_LOG(LogEngine, Log, "Collected garbage: %d objects destroyed", destroyed);
        // what players who left and despawned actors held stays with the process otherwise: the
        // allocator keeps freed pages between live blocks, and a server runs for days
        if (destroyed > 0) EngineHeap::ReleaseFreeHeapMemory();
    }
    // Raised after the worlds and tickable objects have run, so they all see the same number
    // during a frame.
    ++GFrameCounter;
    RecordFrameTime(deltaSeconds);
    // The measured work includes a collection made in this frame, which can therefore show up as
    // the period's worst tick.
    FFrameWork::Get().Record(FPlatformTime::Seconds() - workStart, deltaSeconds);
}

void UEngine::AddOnScreenDebugMessage(int32 key, float timeToDisplay, FColor displayColor, const FString& debugMessage, bool bNewerOnTop,
                                      const FVector2D& textScale)
{
    FOnScreenDebugMessages::Get().AddOnScreenDebugMessage(key, timeToDisplay, displayColor, debugMessage, bNewerOnTop, textScale);
}

void UEngine::AddOnScreenDebugMessage(uint64 key, float timeToDisplay, FColor displayColor, const FString& debugMessage, bool bNewerOnTop,
                                      const FVector2D& textScale)
{
    FOnScreenDebugMessages::Get().AddOnScreenDebugMessage(key, timeToDisplay, displayColor, debugMessage, bNewerOnTop, textScale);
}

void UEngine::ClearOnScreenDebugMessages()
{
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
}

bool UEngine::Browse(FWorldContext& context, FURL url, FString& error)
{
    if (!url.Valid)
    {
        error = "Invalid URL";
        return false;
    }
    // Without a remote host the URL names a map for this process, so no connection is made.
    if (url.Host.IsEmpty() || url.IsLocalInternal()) return LoadMap(context, url, error);
    // Nothing has been changed up to here: an invalid URL or an unknown protocol leaves the
    // present connection as it was.
    if (!url.IsInternal())
    {
        error = FString::Printf("Unknown protocol '%s'", *url.Protocol);
        return false;
    }
    // a new server replaces the one we were joining or playing on
    ShutdownWorldNetDriver(context);
    UPendingNetGame* pending = NewObject<UPendingNetGame>(GetTransientPackage());
    // The engine's own id wins, then the one kept in the context. Only when both are empty is one
    // made, such as "Player-" and a new GUID for a URL without a name, and only that one is stored
    // in the context.
    FString uniqueId = ClientUniqueId.IsEmpty() ? context.LoginUniqueId : ClientUniqueId;
    if (uniqueId.IsEmpty())
    {
        // one player, one id: a travel to the next server keeps it
        uniqueId = FString::Printf("%s-%s", url.GetOption("Name=", "Player"), *FGuid::NewGuid().ToString());
        context.LoginUniqueId = uniqueId;
    }
    pending->SetUniqueId(uniqueId);
    UE_LOG(LogNet, Log, "Browse: connecting to %s", *url.GetHostPortString());
    // The context takes the object only after the driver has started. On failure it is left with
    // no connection, since the old one has already been shut down.
    if (!pending->InitNetDriver(url, error)) return false;
    context.PendingNetGame = pending;
    context.LastRemoteURL = url;
    // True means that connecting has begun, not that the server accepted; TickWorldTravel follows
    // it from here.
    return true;
}

bool UEngine::IsConnectingOrConnected() const
{
    for (const FWorldContext* context : m_worldContexts)
    {
        // The object stays in the context for the whole session, so this is true while joining and
        // while playing.
        if (context->PendingNetGame) return true;
    }
    return false;
}

void UEngine::RequestExitWithStatus(int32 exitCode)
{
    // A later call replaces the status of an earlier one. Nothing stops here: the flag lets the
    // current frame finish.
    m_requestedExitStatus = exitCode;
    GIsRequestingExit = true;
}

void UEngine::ShutdownWorldNetDriver(FWorldContext& context)
{
    if (UPendingNetGame* pending = context.PendingNetGame)
    {
        // Cleared before Shutdown, so code that runs during the shutdown finds no connection in
        // the context.
        context.PendingNetGame = nullptr;
        // the world it made stays the context's until the context lets go of it
        pending->Shutdown(false);
    }
    if (UWorld* world = context.World())
    {
        // Handles a driver the world still holds after that, such as a server's, which has no
        // pending net game.
        if (UNetDriver* driver = world->GetNetDriver())
        {
            driver->Shutdown();
            world->SetNetDriver(nullptr);
        }
    }
    // With these marks cleared, the join, controller and pawn of the next server are logged again.
    context.ReportedPlayerController = nullptr;
    context.ReportedPawn = nullptr;
    context.bJoinReported = false;
}

bool UEngine::SetClientTravel(UWorld* world, const char* url, ETravelType travelType)
{
    FWorldContext* context = world ? GetWorldContextFromWorld(world) : nullptr;
    // An empty URL is refused because an empty TravelURL is how a context says that no travel is
    // waiting.
    if (!context || !url || !*url)
    {
        UE_LOG(LogEngine, Warning, "Travel to '%s' asked for a world the engine does not run; ignored", url ? url : "");
        return false;
    }
    // Only notes the request. A second one made before the travel begins replaces the first and
    // restarts the wait.
    context->TravelURL = url;
    context->TravelType = static_cast<uint8>(travelType);
    context->TravelWaitSeconds = 0.0f;
    return true;
}

// The method is const for the engine but advances the context's wait time, so it must be called
// just once per context and frame.
bool UEngine::IsTravelDue(FWorldContext& context, float deltaSeconds) const
{
    if (context.TravelURL.IsEmpty()) return false;
    const UPendingNetGame* pending = context.PendingNetGame;
    const bool bPlayingOnAServer = pending && pending->HasJoined() && !pending->HasFailed();
    // the same server's next map: it closes our connection when it changes, and listens again after
    if (bPlayingOnAServer && context.TravelType == TRAVEL_Relative && context.TravelWaitSeconds < ClientTravelWaitSeconds)
    {
        // At 30 frames a second this holds the travel back for about 300 calls, until 10 seconds
        // have passed. It ends sooner when the connection fails, because bPlayingOnAServer is then
        // false. An absolute travel does not wait at all.
        context.TravelWaitSeconds += deltaSeconds;
        return false;
    }
    return true;
}

void UEngine::TravelNow(FWorldContext& context)
{
    const FString text = context.TravelURL;
    // A stored value outside the enum is treated as a relative travel.
    const ETravelType travelType = context.TravelType < TRAVEL_MAX ? static_cast<ETravelType>(context.TravelType) : TRAVEL_Relative;
    // Emptied before the travel starts, so a failed travel is not tried again in the next frame,
    // and a request made during it is not wiped out.
    context.TravelURL.Empty();
    context.TravelWaitSeconds = 0.0f;
    // The context's last URL is the base, so the text may give only the parts that change.
    FURL url(&context.LastURL, *text, travelType);
    // "Restart" reloads the current map as it was loaded, whatever else the URL says; the option itself
    // does not stick to the next travel
    if (url.Valid && url.HasOption("Restart")) url = context.LastURL;
    // the player's name is the player's, not the server's: it goes along to the next server
    const char* name = context.LastURL.GetOption("Name=", nullptr);
    // A name given in the new URL wins over the old one.
    if (name && !url.HasOption("Name")) url.AddOption(*FString::Printf("Name=%s", name));
    UE_LOG(LogEngine, Log, "Travelling to %s", *url.ToString());
    // a server changing its own map loads it, whatever host its URL names
    UWorld* world = context.World();
    // A server has no pending net game, so that test together with the net mode tells it from a
    // client. For a server LoadMap is called directly, as Browse would try to connect to a host in
    // the URL.
    const bool bServerMapChange = !context.PendingNetGame && world && (world->IsNetMode(NM_DedicatedServer) || world->IsNetMode(NM_ListenServer));
    FString error;
    if (bServerMapChange ? LoadMap(context, url, error) : Browse(context, url, error)) return;
    UE_LOG(LogEngine, Error, "Travel to %s failed: %s", *url.ToString(), *error);
    FEngineDelegates::OnTravelFailure.Broadcast(world, FString("ClientTravelFailure"), error);
    RequestExitWithStatus(1);
}

void UEngine::TickWorldTravel(FWorldContext& context, float deltaSeconds)
{
    // a server's own map change, once its clients have been told
    UWorld* current = context.World();
    // A client is left out: its map follows the server's, through the connection.
    if (current && !current->NextURL.IsEmpty() && !current->IsNetMode(NM_Client))
    {
        current->NextSwitchCountdown -= deltaSeconds;
        if (current->NextSwitchCountdown <= 0.0f)
        {
            // Copied first because the field is emptied before the text is used. Emptying it also
            // lets UWorld::ServerTravel accept the next travel.
            const FString next = current->NextURL;
            current->NextURL.Empty();
            // With no pending net game IsTravelDue agrees at once, so the map changes within this
            // same call.
            SetClientTravel(current, *next, current->NextTravelType);
        }
    }
    if (IsTravelDue(context, deltaSeconds))
    {
        TravelNow(context);
        // TravelNow may have replaced the connection and the world, so the rest waits for the next
        // frame.
        return;
    }
    UPendingNetGame* pending = context.PendingNetGame;
    if (!pending) return;
    pending->Tick(deltaSeconds);
    UWorld* clientWorld = pending->ClientWorld;
    // True only when the connection has produced a world the context does not hold yet, so the
    // adoption below runs once for each such world.
    if (clientWorld && context.World() != clientWorld)
    {
        // The world shown so far, such as a menu map, is destroyed before the context lets go of
        // its pointer.
        if (UWorld* old = context.World()) old->DestroyWorld();
        context.SetCurrentWorld(clientWorld);
        clientWorld->OwningGameInstance = context.OwningGameInstance;
        // The server's URL becomes the base for later relative travels, with the map replaced by
        // the package actually loaded.
        context.LastURL = pending->URL;
        context.LastURL.Map = clientWorld->GetOutermost() ? clientWorld->GetOutermost()->GetName() : FString();
        // Drops the path: "/Game/Maps/Arena" becomes "Arena".
        m_currentLoadedMap = FPaths::GetCleanFilename(context.LastURL.Map);
        UE_LOG(LogLoad, Log, "Loaded %s as a client of %s", *context.LastURL.Map, *pending->URL.GetHostPortString());
        FWorldDelegates::OnPostLoadMap.Broadcast(clientWorld);
    }
    if (pending->HasJoined() && !context.bJoinReported)
    {
        context.bJoinReported = true;
        UE_LOG(LogNet, Log, "Joined server %s as %s", *pending->URL.GetHostPortString(), pending->URL.GetOption("Name=", "Player"));
    }
    ReportClientPlayer(context);
    if (!pending->HasFailed()) return;
    if (!context.TravelURL.IsEmpty())
    {
        // the server let us go for the map we were told to follow it to
        TravelNow(context);
        return;
    }
    // What the messages need is read now, because ShutdownWorldNetDriver takes the pending net
    // game away from the context.
    const FString server = pending->URL.GetHostPortString();
    const FString reason = pending->GetConnectionError();
    const bool bHadJoined = pending->HasJoined();
    // This text must match the one GetConnectionError gives for a lost connection; any other text
    // counts as the server's answer.
    const bool bHadWorld = pending->ClientWorld != nullptr;
    // a refusal before the map (an incompatible version) still came with the server's text
    const bool bWasAnswered = reason != "connection lost";
    // Sent before the shutdown, so listeners still receive the context's world and the driver.
    FEngineDelegates::OnNetworkFailure.Broadcast(context.World(), pending->NetDriver,
                                                 FString(bHadJoined ? "ConnectionLost" : (bWasAnswered ? "PendingConnectionFailure" : "ConnectionTimeout")), reason);
    ShutdownWorldNetDriver(context);
    // Three outcomes: a session that had begun ends with status 0; no world and no answer is
    // reported as a failed connection with status 1; anything else, such as a refusal or a loss
    // after the map but before the join, is reported as a failed join with status 1.
    if (bHadJoined)
    {
        // the server ended a session that had begun: the end of this client's game, not an error
        UE_LOG(LogNet, Log, "Server %s ended the connection: %s", *server, *reason);
        RequestExitWithStatus(0);
    }
    else if (!bHadWorld && !bWasAnswered)
    {
        UE_LOG(LogNet, Error, "Could not connect to %s: no answer within %.1f seconds (%s)", *server, FNetTransportFactory::GetInitialConnectTimeout(),
               *reason);
        RequestExitWithStatus(1);
    }
    else
    {
        UE_LOG(LogNet, Error, "Could not join %s: %s", *server, *reason);
        RequestExitWithStatus(1);
    }
}

namespace GameEngineLocalPlayer
{
// The game instance's first local player, made (of the game's class) on first need.
ULocalPlayer* GetOrMakeLocalPlayer(const UEngine& engine, FWorldContext& context)
{
    // Used without a null test, so the context must have a game instance; both callers check that
    // first.
    UGameInstance* instance = context.OwningGameInstance;
    ULocalPlayer* player = instance->GetFirstGamePlayer();
    if (player) return player;
    player = NewObject<ULocalPlayer>(instance, engine.GetLocalPlayerClass());
    // The instance gets the player before PlayerAdded runs, and the next call finds it through
    // GetFirstGamePlayer instead of making another.
    instance->AddLocalPlayer(player);
    // added as a viewport adds its player, without a viewport: its online session with it
    player->PlayerAdded(nullptr, 0);
    UE_LOG(LogNet, Log, "Made local player %s (%s)", *player->GetName(), *player->GetClass()->GetName());
    return player;
}
}  // namespace GameEngineLocalPlayer

void UEngine::ReportClientPlayer(FWorldContext& context)
{
    // Every link of this chain may still be null while the client is joining, and then the
    // function does nothing. It runs each frame until the links appear.
    UNetDriver* driver = context.PendingNetGame ? context.PendingNetGame->NetDriver : nullptr;
    UNetConnection* connection = driver ? driver->ServerConnection : nullptr;
    APlayerController* controller = connection ? connection->PlayerController : nullptr;
    if (controller && controller != context.ReportedPlayerController)
    {
        context.ReportedPlayerController = controller;
        UE_LOG(LogNet, Log, "Received player controller %s (%s)", *controller->GetName(), *controller->GetClass()->GetName());
    }
    // a client process is a player at this machine: the server's controller for it takes the game
    // instance's local player (made on first need, of the game's class), so that the player's input
    // and console reach it
    if (controller && !controller->Player && context.OwningGameInstance) controller->SetPlayer(GameEngineLocalPlayer::GetOrMakeLocalPlayer(*this, context));
    APawn* pawn = controller ? controller->GetPawn() : nullptr;
    // Compared with the last pawn reported, so a new pawn after a respawn is logged once as well.
    if (pawn && pawn != context.ReportedPawn)
    {
        context.ReportedPawn = pawn;
        UE_LOG(LogNet, Log, "Possessed pawn %s (%s)", *pawn->GetName(), *pawn->GetClass()->GetName());
    }
}


bool UEngine::LoadMap(FWorldContext& context, FURL url, FString& error)
{
    // The name is checked before anything is torn down, so a bad map name leaves the running world
    // untouched.
    const FString mapPackage = FMapLoader::NormalizeMapName(url.Map);
    if (mapPackage.IsEmpty())
    {
        error = FString::Printf("'%s' is not a map", *url.Map);
        return false;
    }
    UE_LOG(LogLoad, Log, "LoadMap: %s", *url.ToString());
    const double loadStart = FPlatformTime::Seconds();
    ShutdownWorldNetDriver(context);
    if (UWorld* old = context.World())
    {
        old->DestroyWorld();
        context.SetCurrentWorld(nullptr);
        // Collects the old world before the new one loads, so that both maps need not be in memory
        // together.
        CollectGarbage();
    }
    // A context whose type was left at 0 gets a game world.
    const EWorldType::Type worldType = context.WorldType ? static_cast<EWorldType::Type>(context.WorldType) : EWorldType::Game;
    UWorld* world = FMapLoader::LoadWorld(mapPackage, worldType, error);
    // From here on a failure leaves the context without a world, because the old one is already
    // gone.
    if (!world) return false;
    url.Map = mapPackage;
    context.SetCurrentWorld(world);
    world->OwningGameInstance = context.OwningGameInstance;
    // Must come before SetGameMode, which reads the mode. A dedicated server process stays
    // dedicated even if the URL has the Listen option.
    world->SetNetMode(FApp::IsRunningDedicatedServer() ? NM_DedicatedServer : url.HasOption("Listen") ? NM_ListenServer : NM_Standalone);
    world->SetGameMode(url);
    // The actors are initialised before the server listens, so no client can connect to a
    // half-prepared world.
    world->InitializeActorsForPlay(url);
    if (world->GetNetMode() == NM_DedicatedServer || world->GetNetMode() == NM_ListenServer)
    {
        // Listen works on a copy and only its port is taken back, so LastURL records the port the
        // listener reports.
        FURL listenURL = url;
        if (!FServerNetworkNotify::Listen(world, listenURL, error))
        {
            // A server that cannot listen is of no use to clients, so the world is destroyed and
            // the load counts as failed.
            world->DestroyWorld();
            context.SetCurrentWorld(nullptr);
            return false;
        }
        url.Port = listenURL.Port;
    }
    // a client process on a map of its own (the menu) plays there itself
    if (GIsClient && world->GetNetMode() == NM_Standalone && context.OwningGameInstance)
    {
        FString playerError;
        // A missing player only causes a warning; the map still starts.
        if (!GameEngineLocalPlayer::GetOrMakeLocalPlayer(*this, context)->SpawnPlayActor(url.ToString(), playerError, world))
        {
            UE_LOG(LogLoad, Warning, "LoadMap: no player on %s: %s", *mapPackage, *playerError);
        }
    }
    world->UpdateLevelStreaming();
    world->BeginPlay();
    // Written only after success, so a failed load does not become the base of the next relative
    // travel.
    context.LastURL = url;
    m_currentLoadedMap = FPaths::GetCleanFilename(mapPackage);
    // Sent after BeginPlay and after the map name is set, so listeners see a running world and its
    // new name.
    FWorldDelegates::OnPostLoadMap.Broadcast(world);
    UE_LOG(LogLoad, Log, "Took %.3f seconds to LoadMap(%s)", FPlatformTime::Seconds() - loadStart, *mapPackage);
    return true;
}

namespace
{
// "ke <object name|*> <function> [arguments]": calls a reflected function by name on the world's
// actors and their components of that name (every one for "*"), as a script would.
bool ExecCallFunction(UWorld* world, const char* stream, FOutputDevice& out)
{
    FString objectName;
    // Wrong usage also returns true: the command was recognised, and false would mean that it is
    // unknown.
    if (!world || !FParse::Token(stream, objectName, false) || objectName.IsEmpty())
    {
        out.Log("ke: usage: ke <object name|*> <function> [arguments]");
        return true;
    }
    while (*stream == ' ' || *stream == '\t') ++stream;
    // Holds the function and its arguments together. For "ke * SetHealth 50" the object name is
    // "*", this is "SetHealth 50" and the function name is "SetHealth".
    const FString call(stream);
    FString functionName = call;
    if (const int32 space = call.Find(" "); space != INDEX_NONE) functionName = call.Left(space);
    // FNAME_Find looks the name up without adding it to the name table. A name nobody has used
    // gives None, and then nothing is called.
    const FName function(*functionName, FNAME_Find);
    int32 called = 0;
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        if (!actor) continue;
        // The actor and its components are gathered before any call, so a function that adds or
        // removes components does not disturb the loop.
        TArray<UObject*> candidates = {actor};
        for (UActorComponent* component : actor->GetComponents()) candidates.Add(component);
        for (UObject* object : candidates)
        {
            if (!object || (objectName != "*" && !object->GetName().Equals(objectName, ESearchCase::IgnoreCase))) continue;
            if (function.IsNone() || !object->FindFunction(function)) continue;
            // Counts only calls that report success, so the logged number can be lower than the
            // number of matching objects.
            if (object->CallFunctionByNameWithArguments(*call, out, nullptr, true)) ++called;
        }
    }
    UE_LOG(LogEngine, Log, "ke %s %s: called on %d objects", *objectName, *call, called);
    return true;
}
}

bool UEngine::RunExecCmdsWhenReady()
{
    if (m_execCmdsDone) return true;
    FString commands;
    // The false keeps the value from ending at its first comma, since commas separate the commands
    // here. A missing or blank option marks the work as done, so the command line is not parsed
    // again each frame.
    if (!FParse::Value(FCommandLine::Get(), "ExecCmds=", commands, false) || commands.TrimStartAndEnd().IsEmpty())
    {
        m_execCmdsDone = true;
        return true;
    }
    UWorld* world = m_worldContexts.IsEmpty() ? nullptr : m_worldContexts[0]->World();
    // False means not yet: Tick asks again next frame.
    if (!world || !world->HasBegunPlay()) return false;
    APlayerController* localController = nullptr;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        // The Player test matters because the commands go through that player's console.
        if (controller && controller->IsLocalController() && controller->Player)
        {
            localController = controller;
            break;
        }
    }
    // Only a client waits for a controller and pawn; a server or standalone game runs the commands
    // once play has begun.
    if (world->IsNetMode(NM_Client))
    {
        if (!localController) return false;
        if (!localController->GetPawn())
        {
            const float now = world->GetTimeSeconds();
            // A negative value means that the controller has not been seen. If it appears at 4 s
            // of world time and gets no pawn, the commands run at 14 s.
            if (m_execCmdsControllerSeenAt < 0.0f) m_execCmdsControllerSeenAt = now;
            if (now - m_execCmdsControllerSeenAt < ExecCmdsPawnWaitSeconds) return false;
            UE_LOG(LogEngine, Warning, "ExecCmds: no pawn after %.0f s; the commands run without one", ExecCmdsPawnWaitSeconds);
        }
    }
    // Set before the commands run, so they cannot be started a second time from within one of
    // them.
    m_execCmdsDone = true;
    TArray<FString> lines;
    commands.ParseIntoArray(lines, ",", true);
    for (const FString& line : lines)
    {
        const FString command = line.TrimStartAndEnd();
        // The parser drops empty entries, but one made only of spaces, as in "a, ,b", becomes
        // empty only after trimming.
        if (command.IsEmpty()) continue;
        UE_LOG(LogEngine, Log, "ExecCmds: %s", *command);
        // the player's console reaches the engine's commands too, after the game's own
        if (localController && localController->Player) localController->Player->Exec(world, *command, *GLog);
        else Exec(world, *command, *GLog);
    }
    return true;
}

bool UEngine::Exec(UWorld* world, const char* cmd, FOutputDevice& out)
{
    // Each successful match moves stream past its word, leaving the arguments for the handler. cmd
    // stays whole, so the console manager at the end receives the full line.
    const char* stream = cmd;
    if (FParse::Command(&stream, "KE")) return ExecCallFunction(world, stream, out);
    if (FParse::Command(&stream, "EXIT") || FParse::Command(&stream, "QUIT"))
    {
        UE_LOG(LogEngine, Log, "Exit requested by console command");
        // Leaves the exit status alone, so it stays 0 unless RequestExitWithStatus has set
        // another.
        GIsRequestingExit = true;
        return true;
    }
    if (FParse::Command(&stream, "FLUSHLOG"))
    {
        // a hosting service collects the log file while the server runs: write out what is buffered
        if (GLog) GLog->Flush();
        return true;
    }
    if (FParse::Command(&stream, "LOG"))
    {
        return FLogSuppression::ExecLogCommand(stream, out);
    }
    if (FParse::Command(&stream, "FRAMEWORK"))
    {
        FFrameWork::Get().Print(out);
        return true;
    }
    return IConsoleManager::Get().ProcessUserConsoleInput(cmd, out, world);
}

// ---------------------------------------------------------------------------------------------

UGameEngine::UGameEngine(const FObjectInitializer& init) : Super(init) {}

void UGameEngine::DeclareReflection(FClassBuilder& c)
{
    c.Property("NetServerMaxTickRate", &UGameEngine::NetServerMaxTickRate, CPF_Config);
    c.Property("GameInstance", &UGameEngine::GameInstance, CPF_Transient);
}

void UGameEngine::Init()
{
    // The base goes first, so the map loader is installed and the game singleton made before the
    // game instance exists.
    Super::Init();
    // Falls back to the plain class when the configured one resolves to nothing.
    UClass* cls = GameInstanceClass.Get() ? GameInstanceClass.Get() : UGameInstance::StaticClass();
    GameInstance = NewObject<UGameInstance>(this, cls, FName("GameInstance"));
    GameInstance->InitializeStandalone();
    UE_LOG(LogEngine, Log, "Game Engine Initialized.");
}

void UGameEngine::Start()
{
    if (GameInstance) GameInstance->StartGameInstance();
}

void UGameEngine::PreExit()
{
    if (GameInstance)
    {
        // The instance shuts down while the world contexts still exist. Its pointer is then
        // cleared because Super::PreExit deletes them.
        GameInstance->Shutdown();
        GameInstance->m_worldContext = nullptr;
    }
    Super::PreExit();
}

bool UGameEngine::Exec(UWorld* world, const char* cmd, FOutputDevice& out)
{
    // A command given without a world acts on the game world, which "ke" needs to find its
    // objects.
    return Super::Exec(world ? world : GetGameWorld(), cmd, out);
}

UWorld* UGameEngine::GetGameWorld() const
{
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

float UGameEngine::GetMaxTickRate(float deltaTime, bool bAllowFrameRateSmoothing) const
{
    // A setting of zero or less gives 30, so the result is always positive.
    return NetServerMaxTickRate > 0 ? static_cast<float>(NetServerMaxTickRate) : 30.0f;
}

// ---------------------------------------------------------------------------------------------
// the game mode of a map

bool UWorld::ServerTravel(const FString& url, bool bAbsolute)
{
    // Only a world that has a game mode can lead a travel; a client's request is refused.
    if (!AuthorityGameMode || IsNetMode(NM_Client) || url.IsEmpty()) return false;
    // NextURL stays set until TickWorldTravel takes it, so a second travel cannot replace one that
    // is counting down.
    if (!NextURL.IsEmpty())
    {
        UE_LOG(LogLoad, Warning, "ServerTravel to %s while travelling to %s; ignored", *url, *NextURL);
        return false;
    }
    AuthorityGameMode->ProcessServerTravel(url, bAbsolute);
    // True means that the game mode was given the request, not that the new map is loaded.
    return true;
}

bool UWorld::SetGameMode(const FURL& url)
{
    // A second call keeps the existing game mode. A client has none of its own and gets false.
    if (AuthorityGameMode || IsNetMode(NM_Client)) return AuthorityGameMode != nullptr;
    UClass* cls = nullptr;
    const char* option = url.GetOption("Game=", nullptr);
    // The first class found wins: the URL's Game option, the map's world settings, the configured
    // global default, then plain AGameMode. A class that fails to load counts as not found, so the
    // search goes on.
    if (option && *option) cls = StaticLoadClass(AGameMode::StaticClass(), nullptr, option);
    AWorldSettings* settings = GetWorldSettings(false, false);
    if (!cls && settings) cls = settings->DefaultGameMode.Get();
    if (!cls && GConfig)
    {
        FString configured;
        if (GConfig->GetString("/Script/EngineSettings.GameMapsSettings", "GlobalDefaultGameMode", configured, GEngineIni) && !configured.IsEmpty())
        {
            cls = StaticLoadClass(AGameMode::StaticClass(), nullptr, *configured);
        }
    }
    if (!cls) cls = AGameMode::StaticClass();
    FActorSpawnParameters params;
    // Transient, because the game mode is made anew for each loaded map and must not be saved with
    // the level.
    params.ObjectFlags = RF_Transient;
    // unfinished: InitGame runs before the game mode's initialisation (which spawns the game state)
    params.bDeferConstruction = true;
    AuthorityGameMode = Cast<AGameMode>(SpawnActor(cls, static_cast<const FVector*>(nullptr), nullptr, params));
    if (!AuthorityGameMode)
    {
        UE_LOG(LogLoad, Error, "Failed to spawn the game mode %s", *cls->GetName());
        return false;
    }
    UE_LOG(LogLoad, Log, "Game class is '%s'", *cls->GetName());
    return true;
}
