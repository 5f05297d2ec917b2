// UWorld: the running map. It holds the persistent level and the streamed ones, the actors, the
// timers and tick functions, the time, the net mode, and the authority game mode and game state.
// Every frame Tick receives network packets, runs the tick groups up to post-physics (the physics
// scene steps in the start-physics group), then the timers, then the remaining groups and the newly
// spawned, then the end-of-frame checks (kill height, world bounds), then sends network packets.
#pragma once

#include "Core/Misc/Url.h"
#include "Engine/Actor.h"
#include "Engine/Level.h"
#include "Engine/TickFunction.h"
#include "Engine/TimerManager.h"
#include "Engine/WorldCollision.h"

class FAudioDevice;
class AController;
class AGameMode;
class AGameState;
class APawn;
class APhysicsVolume;
class APlayerController;
class AWorldSettings;
class UGameInstance;
class ULevelStreaming;
class UNetDriver;
class FPhysScene;
class UNavigationSystem;
class UPhysicsCollisionHandler;
class UPlayer;
class FUniqueNetId;

namespace EWorldType
{
enum Type : uint8
{
    None,
    Game,
    Editor,
    PIE,
    Preview,
    Inactive,
};
}

DECLARE_MULTICAST_DELEGATE(FOnLevelsChangedEvent);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnWorldTickEvent, float);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnActorSpawned, AActor*);

class UWorld : public UObject
{
    DECLARE_CLASS(UWorld, UObject)

public:
    explicit UWorld(const FObjectInitializer& init);
    ~UWorld() override;
    static void DeclareReflection(FClassBuilder& c);

    // A world with an empty persistent level in the package packageName ("/Game/Maps/Sample").
    static UWorld* CreateWorld(EWorldType::Type type, const FString& packageName, UClass* worldSettingsClass = nullptr);
    // Cleans up: ends play of every actor, removes the world's timers and ticks. The world can then be collected.
    void CleanupWorld(bool bSessionEnded = true);
    void DestroyWorld();

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

    // ---- levels ----------------------------------------------------------------------------
    ULevel* PersistentLevel = nullptr;
    const TArray<ULevel*>& GetLevels() const { return m_levels; }
    ULevel* GetCurrentLevel() const { return PersistentLevel; }
    // Adds a loaded level's actors to the world and marks it visible (or hides it again).
    void AddToWorld(ULevel* level);
    // Set while AddToWorld initialises the actors of the level it adds.
    bool m_bInitializingAddedLevelActors = false;
    void RemoveFromWorld(ULevel* level);
    // Levels that may be streamed in and out.
    TArray<ULevelStreaming*> StreamingLevels;
    ULevelStreaming* GetLevelStreamingForPackageName(FName packageName) const;
    // Loads and shows the streamed levels whose wishes changed (runs in Tick; callable directly).
    void UpdateLevelStreaming();
    FOnLevelsChangedEvent OnLevelsChanged;
    AWorldSettings* GetWorldSettings(bool bCheckStreamingPersistent = false, bool bChecked = true) const;
    FString GetMapName() const;
    // What a play-in-editor copy of the world puts before its level names; empty on a server.
    FString StreamingLevelsPrefix;
    FURL URL;

    // ---- actors ----------------------------------------------------------------------------
    AActor* SpawnActor(UClass* cls, const FTransform* transform, const FActorSpawnParameters& params = FActorSpawnParameters());
    AActor* SpawnActor(UClass* cls, const FVector* location = nullptr, const FRotator* rotation = nullptr,
                       const FActorSpawnParameters& params = FActorSpawnParameters());
    template <typename T>
    T* SpawnActor(UClass* cls, const FVector& location, const FRotator& rotation, const FActorSpawnParameters& params = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(cls ? cls : T::StaticClass(), &location, &rotation, params));
    }
    template <typename T>
    T* SpawnActor(const FActorSpawnParameters& params = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(T::StaticClass(), static_cast<const FVector*>(nullptr), nullptr, params));
    }
    template <typename T>
    T* SpawnActor(UClass* cls, const FActorSpawnParameters& params = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(cls ? cls : T::StaticClass(), static_cast<const FVector*>(nullptr), nullptr, params));
    }
    // Made but not finished: set it up, then call FinishSpawning on it.
    template <typename T>
    T* SpawnActorDeferred(UClass* cls, const FTransform& transform, AActor* owner = nullptr, APawn* instigator = nullptr,
                          ESpawnActorCollisionHandlingMethod collision = ESpawnActorCollisionHandlingMethod::Undefined)
    {
        FActorSpawnParameters params;
        params.Owner = owner;
        params.Instigator = instigator;
        params.SpawnCollisionHandlingOverride = collision;
        params.bDeferConstruction = true;
        return Cast<T>(SpawnActor(cls ? cls : T::StaticClass(), &transform, params));
    }
    bool DestroyActor(AActor* actor, bool bNetForce = false, bool bShouldModifyLevel = true);
    // Every actor of the loaded levels, in a stable order (level, then spawn order).
    void GetAllActors(TArray<AActor*>& out) const;
    template <typename T>
    void GetActorsOfClass(TArray<T*>& out) const
    {
        out.Reset();
        TArray<AActor*> all;
        GetAllActors(all);
        for (AActor* actor : all)
        {
            if (T* typed = Cast<T>(actor)) out.Add(typed);
        }
    }
    FOnActorSpawned OnActorSpawned;
    // The map layer loads a streamed level's package into this world (null when it can not).
    using FLevelLoader = ULevel* (*)(UWorld* world, FName packageName);
    static void SetLevelLoader(FLevelLoader loader) { s_levelLoader = loader; }
    // Whether spawning may refuse a location that collides: answered by the physics layer.
    using FEncroachTest = bool (*)(UWorld* world, AActor* actor, const FVector& location, const FRotator& rotation, FVector* outAdjusted);
    static void SetEncroachTest(FEncroachTest test) { s_encroachTest = test; }

    // ---- controllers and pawns -------------------------------------------------------------
    void AddController(AController* controller);
    void RemoveController(AController* controller);
    void AddPawn(APawn* pawn);
    void RemovePawn(APawn* pawn);
    const TArray<AController*>& GetControllers() const { return m_controllers; }
    TArray<APlayerController*> GetPlayerControllers() const;
    const TArray<APawn*>& GetPawns() const { return m_pawns; }
    APlayerController* GetFirstPlayerController() const;
    int32 GetNumPawns() const { return m_pawns.Num(); }
    int32 GetNumPlayerControllers() const;
    // A joining player (local player or connection) gets its controller: the game mode's Login with
    // the URL's options and portal, then the player is attached (ReceivedPlayer) and PostLogin runs.
    // Null, with error set, when the game mode refuses.
    APlayerController* SpawnPlayActor(UPlayer* newPlayer, ENetRole remoteRole, const FURL& url, const TSharedPtr<const FUniqueNetId>& uniqueId,
                                      FString& error, uint8 netPlayerIndex = 0);

    // ---- game ------------------------------------------------------------------------------
    AGameMode* GetAuthGameMode() const { return AuthorityGameMode; }
    template <typename T>
    T* GetAuthGameMode() const { return Cast<T>(AuthorityGameMode); }
    AGameState* GetGameState() const { return GameState; }
    template <typename T>
    T* GetGameState() const { return Cast<T>(GameState); }
    UGameInstance* GetGameInstance() const { return OwningGameInstance; }
    // Spawns the game mode for the URL (options "Game=" or the world settings' or the project's default).
    bool SetGameMode(const FURL& url);
    // Runs InitGame, then the actors' initialisation; then BeginPlay.
    void InitializeActorsForPlay(const FURL& url, bool bResetTime = true);
    void BeginPlay();
    bool HasBegunPlay() const { return m_begunPlay; }
    // The server moves to another map: the game mode tells every remote player to follow
    // (ProcessServerTravel), then, NextSwitchCountdown seconds later, the engine loads NextURL in this
    // world's place; a URL with the option "Restart" reloads the current map. False without a game
    // mode, on a client, or while a travel is under way.
    bool ServerTravel(const FString& url, bool bAbsolute = false);
    // The map the server changes to ("" when it stays), how its URL relates to this one's, and the
    // seconds left before the change.
    FString NextURL;
    ETravelType NextTravelType = TRAVEL_Relative;
    float NextSwitchCountdown = 0.0f;
    AGameMode* AuthorityGameMode = nullptr;
    AGameState* GameState = nullptr;
    UGameInstance* OwningGameInstance = nullptr;

    // ---- time and frames -------------------------------------------------------------------
    void Tick(ELevelTick tickType, float deltaSeconds);
    float GetTimeSeconds() const { return TimeSeconds; }
    float GetRealTimeSeconds() const { return RealTimeSeconds; }
    float GetAudioTimeSeconds() const { return AudioTimeSeconds; }
    // The audio device this world plays through: none in a dedicated-server world (FAudioDeviceManager).
    FAudioDevice* GetAudioDevice() const;
    float GetDeltaSeconds() const { return DeltaTimeSeconds; }
    float TimeSince(float time) const { return TimeSeconds - time; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool bPaused) { m_paused = bPaused; }
    FTimerManager& GetTimerManager() { return m_timerManager; }
    const FTimerManager& GetTimerManager() const { return m_timerManager; }
    FTickTaskManager& GetTickTaskManager() { return m_tickTaskManager; }
    bool IsInActualTick() const { return m_inTick; }
    ETickingGroup TickGroup = TG_PrePhysics;  // the group running now
    float TimeSeconds = 0.0f;
    float RealTimeSeconds = 0.0f;
    float AudioTimeSeconds = 0.0f;
    float DeltaTimeSeconds = 0.0f;
    uint64 FrameCounter = 0;
    // Hooks of the layers that run inside a frame: the net driver receives at dispatch and sends at
    // flush; the physics scene steps at start-physics.
    FOnWorldTickEvent TickDispatchEvent;
    FOnWorldTickEvent StartPhysicsEvent;
    FOnWorldTickEvent TickFlushEvent;
    FOnWorldTickEvent PostTickFlushEvent;

    // ---- networking ------------------------------------------------------------------------
    ENetMode GetNetMode() const;
    bool IsNetMode(ENetMode mode) const { return GetNetMode() == mode; }
    bool IsServer() const { const ENetMode mode = GetNetMode(); return mode != NM_Client; }
    void SetNetMode(ENetMode mode) { m_netMode = mode; }
    UNetDriver* GetNetDriver() const { return NetDriver; }
    void SetNetDriver(UNetDriver* driver) { NetDriver = driver; }
    UNetDriver* NetDriver = nullptr;

    // ---- physics and navigation -------------------------------------------------------------
    // The world's physics scene: made with the world, stepped at start-physics, gone with the world.
    FPhysScene* GetPhysicsScene() const { return m_physScene; }
    // The handler of the contacts each physics tick began, made on first use from the world
    // settings' class (the engine's own without one); null while the world has no world settings.
    UPhysicsCollisionHandler* GetPhysicsCollisionHandler();
    void SetPhysicsScene(FPhysScene* scene) { m_physScene = scene; }

    // ---- collision queries (WorldCollision.cpp) ---------------------------------------------
    // By channel: what blocks the channel stops the query; multi forms add the overlaps before it.
    bool LineTraceSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                  const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                  const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                 const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                 const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceTestByChannel(const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    // By object type: every body of the listed types counts, whatever its responses.
    bool LineTraceSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end, const FCollisionObjectQueryParams& objectQueryParams,
                                     const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool LineTraceMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end,
                                    const FCollisionObjectQueryParams& objectQueryParams,
                                    const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool LineTraceTestByObjectType(const FVector& start, const FVector& end, const FCollisionObjectQueryParams& objectQueryParams,
                                   const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel traceChannel,
                              const FCollisionShape& collisionShape, const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                              const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                             ECollisionChannel traceChannel, const FCollisionShape& collisionShape,
                             const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                             const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepTestByChannel(const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel traceChannel,
                            const FCollisionShape& collisionShape, const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                            const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot,
                                 const FCollisionObjectQueryParams& objectQueryParams, const FCollisionShape& collisionShape,
                                 const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                const FCollisionObjectQueryParams& objectQueryParams, const FCollisionShape& collisionShape,
                                const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepTestByObjectType(const FVector& start, const FVector& end, const FQuat& rot, const FCollisionObjectQueryParams& objectQueryParams,
                               const FCollisionShape& collisionShape, const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool OverlapMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot, ECollisionChannel traceChannel,
                               const FCollisionShape& collisionShape, const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                               const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot,
                                  const FCollisionObjectQueryParams& objectQueryParams, const FCollisionShape& collisionShape,
                                  const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool OverlapBlockingTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel traceChannel, const FCollisionShape& collisionShape,
                                      const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                      const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel traceChannel, const FCollisionShape& collisionShape,
                                 const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                 const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByObjectType(const FVector& pos, const FQuat& rot, const FCollisionObjectQueryParams& objectQueryParams,
                                    const FCollisionShape& collisionShape,
                                    const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    // Bodies whose bounds meet the box, without a shape test (FPhysScene::OverlapBoundsMultiByChannel).
    bool OverlapBoundsMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FBox& box, ECollisionChannel traceChannel,
                                     const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                     const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapBoundsMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FBox& box, const FCollisionObjectQueryParams& objectQueryParams,
                                        const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    // A component's own shape: moved from start to end, or placed at pos (the component excluded).
    bool ComponentSweepMulti(TArray<FHitResult>& outHits, UPrimitiveComponent* primComp, const FVector& start, const FVector& end,
                             const FQuat& rot, const FComponentQueryParams& params = FComponentQueryParams::DefaultQueryParam) const;
    bool ComponentOverlapMulti(TArray<FOverlapResult>& outOverlaps, const UPrimitiveComponent* primComp, const FVector& pos, const FQuat& rot,
                               const FComponentQueryParams& params = FComponentQueryParams::DefaultQueryParam,
                               const FCollisionObjectQueryParams& objectQueryParams = FCollisionObjectQueryParams::DefaultObjectQueryParam) const;
    // Asynchronous queries run in the next frame's physics step; read with QueryTraceData.
    FTraceHandle AsyncLineTraceByChannel(EAsyncTraceType inTraceType, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                         const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                         const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam,
                                         const FTraceDelegate* inDelegate = nullptr, uint32 userData = 0);
    FTraceHandle AsyncSweepByChannel(EAsyncTraceType inTraceType, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                     const FCollisionShape& collisionShape,
                                     const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                     const FCollisionResponseParams& responseParam = FCollisionResponseParams::DefaultResponseParam,
                                     const FTraceDelegate* inDelegate = nullptr, uint32 userData = 0);
    FTraceHandle AsyncLineTraceByObjectType(EAsyncTraceType inTraceType, const FVector& start, const FVector& end,
                                            const FCollisionObjectQueryParams& objectQueryParams,
                                            const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                            const FTraceDelegate* inDelegate = nullptr, uint32 userData = 0);
    bool QueryTraceData(const FTraceHandle& handle, FTraceDatum& outData) const;
    bool IsTraceHandleValid(const FTraceHandle& handle, bool bOverlapTrace = false) const;
    // Whether the actor's colliding components, placed at the test location, sit in blocking
    // geometry; proposedAdjustment, when given, gets a push that would free them.
    bool EncroachingBlockingGeometry(AActor* testActor, FVector testLocation, FRotator testRotation, FVector* proposedAdjustment = nullptr);
    // Moves testLocation to where the actor's root shape fits; false (unchanged) when nowhere near does.
    bool FindTeleportSpot(AActor* testActor, FVector& testLocation, FRotator testRotation);

    // Made for game worlds by InitializeActorsForPlay (UNavigationSystem::InitializeForWorld), ticked
    // every frame after the post-physics group, dropped by CleanupWorld.
    UNavigationSystem* GetNavigationSystem() const { return NavigationSystem; }
    UNavigationSystem* NavigationSystem = nullptr;
    // The physics of the space outside every physics volume (spawned on first use, lowest priority).
    APhysicsVolume* GetDefaultPhysicsVolume() const;
    mutable APhysicsVolume* DefaultPhysicsVolume = nullptr;

    // ---- maker's debug lists (WorldDebugLists.cpp) ------------------------------------------
    // The actors the net driver may send (replicated, with a remote role, not being destroyed), and
    // of those the ones loaded with the map.
    void GetNetworkActorList(TArray<AActor*>& out) const;
    void GetStaticNetworkActorList(TArray<AActor*>& out) const;
    // Counts per class written to fileName in the log directory: with aggregation "Base Class, Count"
    // and "%s, %d" lines (by nearest native class), without "Actor Class, Base Class, Count" and
    // "%s, %s, %d". The object list says "Nearest Native Class, Count" / "Class, Nearest Native
    // Class, Count". Lines by count, largest first, at most MaxDebugListLines of them. False (logged)
    // for a name that is not a plain file name of the log directory, or when the file can not be written.
    bool DumpNetworkList(const TArray<AActor*>& actors, bool bBaseClassAggregation, const FString& fileName) const;
    bool DumpObjectList(const TArray<UObject*>& objects, bool bNativeClassAggregation, const FString& fileName) const;
    static constexpr int32 MaxDebugListLines = 4096;
    // A plain name ([A-Za-z0-9_.-], no leading dot, at most 128 characters): it can only name a file
    // directly inside the folder it is written to.
    static bool IsPlainDebugListFileName(const FString& fileName);
    // The net driver writes its consider list once, at its next update ("net_consider_list_base.csv"
    // or "net_consider_list_actor.csv").
    void RequestConsiderListDump(bool bBaseClassAggregation);
    bool bConsiderListDumpPending = false;
    bool bConsiderListDumpBaseClassAggregation = false;
    // The actor-replication level-of-detail switch (nothing reads it yet).
    bool bActorReplicationLOD = false;

    EWorldType::Type WorldType = EWorldType::None;
    void AddReferencedObjects(FReferenceCollector& collector) override;

private:
    void RunEndOfFrameChecks();
    void AddActorToLevel(AActor* actor, ULevel* level);

    TArray<ULevel*> m_levels;
    TArray<AController*> m_controllers;
    // the player controllers among m_controllers, in their order: asked for many times a frame
    TArray<APlayerController*> m_playerControllers;
    TArray<APawn*> m_pawns;
    FTimerManager m_timerManager;
    FTickTaskManager m_tickTaskManager;
    FPhysScene* m_physScene = nullptr;
    UPhysicsCollisionHandler* m_physicsCollisionHandler = nullptr;  // owned by the world (outer)
    ENetMode m_netMode = NM_Standalone;
    bool m_begunPlay = false;
    bool m_paused = false;
    bool m_inTick = false;
    bool m_cleanedUp = false;
    static FEncroachTest s_encroachTest;
    static FLevelLoader s_levelLoader;
};

// Process-wide world events.
struct FWorldDelegates
{
    DECLARE_MULTICAST_DELEGATE_OneParam(FWorldEvent, UWorld*);
    DECLARE_MULTICAST_DELEGATE_TwoParams(FWorldLevelEvent, ULevel*, UWorld*);
    DECLARE_MULTICAST_DELEGATE_ThreeParams(FWorldCleanupEvent, UWorld*, bool, bool);
    static FWorldEvent OnPostWorldInitialization;
    static FWorldEvent OnPostWorldCreation;
    static FWorldCleanupEvent OnWorldCleanup;
    static FWorldLevelEvent LevelAddedToWorld;
    static FWorldLevelEvent LevelRemovedFromWorld;
    static FWorldEvent OnPostLoadMap;
};

// A level that can be streamed in and shown: the client reports what it has visible.
class ULevelStreaming : public UObject
{
    DECLARE_CLASS(ULevelStreaming, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    FName PackageName;
    bool bShouldBeLoaded = false;
    bool bShouldBeVisible = false;
    bool bShouldBlockOnLoad = false;
    FTransform LevelTransform;
    ULevel* LoadedLevel = nullptr;

    bool IsLevelLoaded() const { return LoadedLevel != nullptr; }
    bool IsLevelVisible() const { return LoadedLevel && LoadedLevel->bIsVisible; }
    ULevel* GetLoadedLevel() const { return LoadedLevel; }
    FName GetWorldAssetPackageFName() const { return PackageName; }
};
