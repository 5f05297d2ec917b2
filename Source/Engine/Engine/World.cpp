/*
 * Carries a world from creation to teardown: it builds the physics scene and persistent level,
 * shows and hides streamed levels, spawns and destroys actors, and advances time each frame. The
 * expected order is CreateWorld, InitializeActorsForPlay, BeginPlay, Tick once per frame, then
 * DestroyWorld. GetAllActors walks the visible entries of m_levels and supplies the actor lists
 * for cleanup, the end-of-frame checks and a BeginPlay without a game mode. Level loading and
 * spawn collision are reached through static function pointers, and other layers join in through
 * broadcast events. Once m_cleanedUp is set, spawning, ticking and a second cleanup are refused.
 */
#include "Engine/World.h"

#include "Engine/EngineDelegates.h"

#include "Audio/AudioDevice.h"
#include "Core/Misc/Paths.h"
#include "Debug/DebugDrawRecorder.h"
#include "Engine/GameInstance.h"
#include "Engine/WorldSettings.h"
#include "Physics/PhysicsCollisionHandler.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PhysicsVolume.h"
#include "GameFramework/OnlineReplStructs.h"
#include "GameFramework/Player.h"
#include "GameFramework/PlayerController.h"
#include "Navigation/NavigationSystem.h"
#include "Net/NetDriver.h"

IMPLEMENT_CLASS(UWorld, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(ULevelStreaming, "/Script/Engine", CLASS_None)
IMPLEMENT_ENUM(ENetMode, "/Script/Engine", NM_Standalone, NM_DedicatedServer, NM_ListenServer, NM_Client)
IMPLEMENT_ENUM(ENetRole, "/Script/Engine", ROLE_None, ROLE_SimulatedProxy, ROLE_AutonomousProxy, ROLE_Authority)
IMPLEMENT_ENUM(ETickingGroup, "/Script/Engine", TG_PrePhysics, TG_StartPhysics, TG_DuringPhysics, TG_EndPhysics, TG_PostPhysics,
               TG_PostUpdateWork, TG_LastDemotable, TG_NewlySpawned)

DEFINE_LOG_CATEGORY_STATIC(LogWorld, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogSpawn, Warning, All);

FWorldDelegates::FWorldEvent FWorldDelegates::OnPostWorldInitialization;
FWorldDelegates::FWorldEvent FWorldDelegates::OnPostWorldCreation;
FWorldDelegates::FWorldCleanupEvent FWorldDelegates::OnWorldCleanup;
FWorldDelegates::FWorldLevelEvent FWorldDelegates::LevelAddedToWorld;
FWorldDelegates::FWorldLevelEvent FWorldDelegates::LevelRemovedFromWorld;
FWorldDelegates::FWorldEvent FWorldDelegates::OnPostLoadMap;

// Both hooks are null until another layer installs them. Without the encroach test, spawning
// ignores collision; without the level loader, a request to stream in a level that is not loaded
// yet fails with a warning.
UWorld::FEncroachTest UWorld::s_encroachTest = nullptr;
UWorld::FLevelLoader UWorld::s_levelLoader = nullptr;

namespace
{
// A frame longer than this is taken as this long: a stall must not teleport everything.
constexpr float MaxFrameDelta = 0.4f;

// the URL's options as the game mode takes them: "?Key=Value?Key"
FString JoinOptions(const FURL& url)
{
    FString options;
    // Each option gets its own leading "?", so the entries "Game=X" and "Restart" become
    // "?Game=X?Restart", and a URL without options gives an empty string.
    for (const FString& op : url.Op) options += "?" + op;
    return options;
}
}

UWorld::UWorld(const FObjectInitializer& init) : Super(init) {}

UWorld::~UWorld()
{
    // DestroyWorld makes the same call, so a world that went through it gets here a second time;
    // this one covers a world collected without DestroyWorld.
    WorldCollision::TermWorldPhysics(this);
}

void UWorld::DeclareReflection(FClassBuilder& c)
{
    c.Property("PersistentLevel", &UWorld::PersistentLevel);
    c.Property("StreamingLevels", &UWorld::StreamingLevels);
    c.Property("AuthorityGameMode", &UWorld::AuthorityGameMode);
    c.Property("GameState", &UWorld::GameState);
    c.Property("DefaultPhysicsVolume", &UWorld::DefaultPhysicsVolume, CPF_Transient);
}

void UWorld::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // The loops bind references to the stored pointers so that the collector can clear an entry in
    // place. The lists can therefore hold nulls, which is why code walking them tests each
    // pointer. The members reported here are those DeclareReflection does not list as properties.
    for (ULevel*& level : m_levels) collector.AddReferencedObject(level, this);
    for (AController*& controller : m_controllers) collector.AddReferencedObject(controller, this);
    for (APlayerController*& controller : m_playerControllers) collector.AddReferencedObject(controller, this);
    for (APawn*& pawn : m_pawns) collector.AddReferencedObject(pawn, this);
    collector.AddReferencedObject(NavigationSystem, this);
    collector.AddReferencedObject(m_physicsCollisionHandler, this);
    collector.AddReferencedObject(OwningGameInstance, this);
    collector.AddReferencedObject(NetDriver, this);
}

UPhysicsCollisionHandler* UWorld::GetPhysicsCollisionHandler()
{
    // The handler is cached, so the settings' class is read only when the handler is made and a
    // later change of class has no effect. A null result is not cached: a call made before the
    // world settings exist can succeed later.
    if (m_physicsCollisionHandler) return m_physicsCollisionHandler;
    const AWorldSettings* settings = GetWorldSettings(false, false);
    if (!settings) return nullptr;
    UClass* handlerClass = settings->PhysicsCollisionHandlerClass.Get();
    if (!handlerClass) handlerClass = UPhysicsCollisionHandler::StaticClass();
    m_physicsCollisionHandler = NewObject<UPhysicsCollisionHandler>(this, handlerClass);
    return m_physicsCollisionHandler;
}

UWorld* UWorld::CreateWorld(EWorldType::Type type, const FString& packageName, UClass* worldSettingsClass)
{
    UPackage* package = CreatePackage(nullptr, *packageName);
    // The world is named after the last part of the package path: "/Game/Maps/Sample" gives
    // "Sample", which GetMapName returns and InitGame receives.
    UWorld* world = NewObject<UWorld>(package, FName(*FPaths::GetCleanFilename(packageName)));
    // Rooting keeps the garbage collector from taking the world. DestroyWorld removes the root
    // again; CleanupWorld alone does not.
    world->AddToRoot();
    world->WorldType = type;
    // the scene comes first: the world settings actor spawned below may already have bodies
    WorldCollision::InitWorldPhysics(world);
    world->PersistentLevel = NewObject<ULevel>(world, FName("PersistentLevel"));
    world->PersistentLevel->OwningWorld = world;
    world->PersistentLevel->bIsPersistent = true;
    // The level must be in place before the spawn below, because SpawnActor puts actors into
    // PersistentLevel by default and returns null without one.
    world->m_levels.Add(world->PersistentLevel);
    FActorSpawnParameters params;
    params.Name = FName("WorldSettings");
    UClass* settingsClass = worldSettingsClass ? worldSettingsClass : AWorldSettings::StaticClass();
    // While this spawn runs, PersistentLevel->WorldSettings is still null, so code reached from it
    // must call GetWorldSettings with bChecked false.
    world->PersistentLevel->WorldSettings = Cast<AWorldSettings>(world->SpawnActor(settingsClass, static_cast<const FVector*>(nullptr), nullptr, params));
    // The persistent level does not go through AddToWorld, so it is marked visible by hand; until
    // then GetAllActors skips it.
    world->PersistentLevel->bIsVisible = true;
    world->URL.Map = packageName;
    FWorldDelegates::OnPostWorldCreation.Broadcast(world);
    FWorldDelegates::OnPostWorldInitialization.Broadcast(world);
    return world;
}

void UWorld::CleanupWorld(bool bSessionEnded)
{
    if (m_cleanedUp) return;
    // Set before the broadcast, so a listener that calls CleanupWorld again returns at once and
    // nothing new can be spawned during teardown.
    m_cleanedUp = true;
    FWorldDelegates::OnWorldCleanup.Broadcast(this, bSessionEnded, true);
    if (NavigationSystem)
    {
        NavigationSystem->CleanUp();
        NavigationSystem = nullptr;
    }
    TArray<AActor*> actors;
    // Works on a snapshot, because EndPlay code may destroy actors and so change the levels' own
    // lists.
    GetAllActors(actors);
    for (AActor* actor : actors)
    {
        if (actor) actor->RouteEndPlay(EEndPlayReason::Quit);
    }
    // A second pass, so that every actor in the list has ended play before the first one loses its
    // components; EndPlay code can still reach its neighbours.
    for (AActor* actor : actors)
    {
        if (!actor) continue;
        actor->UnregisterAllComponents();
        actor->MarkPendingKill();
        for (UActorComponent* component : actor->GetComponents())
        {
            if (component) component->MarkPendingKill();
        }
    }
    m_controllers.Reset();
    m_playerControllers.Reset();
    m_pawns.Reset();
    AuthorityGameMode = nullptr;
    GameState = nullptr;
}

FEngineDelegates::FWorldDestroyedEvent FEngineDelegates::OnWorldDestroyed;
FEngineDelegates::FTravelFailureEvent FEngineDelegates::OnTravelFailure;
FEngineDelegates::FNetworkFailureEvent FEngineDelegates::OnNetworkFailure;

void UWorld::DestroyWorld()
{
    // Sent before the cleanup, so that listeners still find the levels in m_levels.
    FEngineDelegates::OnWorldDestroyed.Broadcast(this);
    // Does nothing if the world was cleaned up earlier; the steps below run either way.
    CleanupWorld(true);
    // every component has let go of its body by now
    WorldCollision::TermWorldPhysics(this);
    FDebugDrawRecorder::RemoveWorld(this);
    for (ULevel* level : m_levels)
    {
        if (level) level->MarkPendingKill();
    }
    m_levels.Reset();
    PersistentLevel = nullptr;
    // Undoes the AddToRoot of CreateWorld; without it the world would stay in memory although
    // marked pending kill.
    RemoveFromRoot();
    MarkPendingKill();
}

// ---------------------------------------------------------------------------------------------
// levels

void UWorld::AddToWorld(ULevel* level)
{
    // Only a level that is both visible and listed is skipped. One that is listed but hidden goes
    // on, and AddUnique keeps it from being entered twice.
    if (!level || (level->bIsVisible && m_levels.Contains(level))) return;
    level->OwningWorld = this;
    m_levels.AddUnique(level);
    level->bIsVisible = true;
    WorldCollision::AddLevelGeometry(this, level);
    // placed actors come alive: components registered, initialised, begun if play has
    const TArray<AActor*> actors = level->Actors;
    // Components of all the level's actors are registered before any actor is initialised in the
    // second loop, so initialisation code can rely on its neighbours being registered. Both loops
    // use a copy of the list, as this code may spawn or destroy actors.
    for (AActor* actor : actors)
    {
        if (!actor || actor->IsPendingKill()) continue;
        actor->SetLevel(level);
        actor->RegisterAllComponents();
    }
    // The old value is saved and restored instead of being reset to false, so that an AddToWorld
    // nested inside an actor's initialisation does not clear the flag for the outer call.
    const bool bWasInitializing = m_bInitializingAddedLevelActors;
    m_bInitializingAddedLevelActors = true;
    for (AActor* actor : actors)
    {
        // Tested again here, because initialising one actor may have destroyed or initialised
        // another that comes later in the copy.
        if (!actor || actor->IsPendingKill() || actor->IsActorInitialized()) continue;
        actor->PostActorConstruction();
    }
    m_bInitializingAddedLevelActors = bWasInitializing;
    FWorldDelegates::LevelAddedToWorld.Broadcast(level, this);
    OnLevelsChanged.Broadcast();
}

void UWorld::RemoveFromWorld(ULevel* level)
{
    // The persistent level can't be removed this way, and a level that is already hidden is left
    // alone.
    if (!level || !level->bIsVisible || level == PersistentLevel) return;
    const TArray<AActor*> actors = level->Actors;
    for (AActor* actor : actors)
    {
        if (actor) actor->RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    }
    // Actors are unregistered but not killed, so AddToWorld can show the same level again.
    // UpdateLevelStreaming marks them pending kill when the level is to be unloaded.
    for (AActor* actor : actors)
    {
        if (actor) actor->UnregisterAllComponents();
    }
    WorldCollision::RemoveLevelGeometry(this, level);
    level->bIsVisible = false;
    m_levels.RemoveSingle(level);
    FWorldDelegates::LevelRemovedFromWorld.Broadcast(level, this);
    OnLevelsChanged.Broadcast();
}

ULevelStreaming* UWorld::GetLevelStreamingForPackageName(FName packageName) const
{
    for (ULevelStreaming* streaming : StreamingLevels)
    {
        if (streaming && streaming->PackageName == packageName) return streaming;
    }
    return nullptr;
}

void UWorld::UpdateLevelStreaming()
{
    // The array is walked in place, so code run by the level events or by actors starting and
    // ending play must not add or remove StreamingLevels entries.
    for (ULevelStreaming* streaming : StreamingLevels)
    {
        if (!streaming) continue;
        if (streaming->bShouldBeLoaded && !streaming->LoadedLevel)
        {
            streaming->LoadedLevel = s_levelLoader ? s_levelLoader(this, streaming->PackageName) : nullptr;
            if (!streaming->LoadedLevel)
            {
                UE_LOG(LogWorld, Warning, "UpdateLevelStreaming: could not load level %s", *streaming->PackageName.ToString());
                // A failed load withdraws the request; otherwise the load would be tried and the
                // warning logged again every frame. To try again, the caller has to set
                // bShouldBeLoaded once more.
                streaming->bShouldBeLoaded = false;
                continue;
            }
        }
        ULevel* level = streaming->LoadedLevel;
        if (!level) continue;
        // Being loaded is a condition for being visible. Loaded without visible keeps the level in
        // memory but hidden; visible without loaded hides it and then unloads it below.
        const bool wantVisible = streaming->bShouldBeLoaded && streaming->bShouldBeVisible;
        if (wantVisible && !level->bIsVisible) AddToWorld(level);
        if (!wantVisible && level->bIsVisible) RemoveFromWorld(level);
        // By now RemoveFromWorld has ended play and unregistered components for a level that was
        // visible, so its actors can be marked for collection. Clearing LoadedLevel lets a later
        // request load the package afresh.
        if (!streaming->bShouldBeLoaded)
        {
            for (AActor* actor : level->Actors)
            {
                if (actor && !actor->IsPendingKill()) actor->MarkPendingKill();
            }
            level->MarkPendingKill();
            streaming->LoadedLevel = nullptr;
        }
    }
}

AWorldSettings* UWorld::GetWorldSettings(bool bCheckStreamingPersistent, bool bChecked) const
{
    AWorldSettings* settings = PersistentLevel ? PersistentLevel->WorldSettings : nullptr;
    // A missing settings actor is a failed check only when bChecked is true, which is the default.
    // The calls in this file pass false and handle null themselves.
    if (bChecked) checkf(settings, "UWorld::GetWorldSettings: %s has no world settings", *GetName());
    return settings;
}

FString UWorld::GetMapName() const
{
    return GetOutermost() ? GetName() : FString();
}

// ---------------------------------------------------------------------------------------------
// actors

AActor* UWorld::SpawnActor(UClass* cls, const FVector* location, const FRotator* rotation, const FActorSpawnParameters& params)
{
    // A missing location or rotation keeps the identity value, so with both null the actor is
    // spawned at the origin, unrotated.
    FTransform transform;
    if (location) transform.SetLocation(*location);
    if (rotation) transform.SetRotation(rotation->Quaternion());
    return SpawnActor(cls, &transform, params);
}

AActor* UWorld::SpawnActor(UClass* cls, const FTransform* userTransform, const FActorSpawnParameters& params)
{
    if (!cls)
    {
        UE_LOG(LogSpawn, Warning, "SpawnActor failed because no class was specified");
        return nullptr;
    }
    if (!cls->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogSpawn, Warning, "SpawnActor failed because %s is not an actor class", *cls->GetName());
        return nullptr;
    }
    if (cls->HasAnyClassFlags(CLASS_Abstract))
    {
        UE_LOG(LogSpawn, Warning, "SpawnActor failed because class %s is abstract", *cls->GetName());
        return nullptr;
    }
    // The template supplies the new object's initial values, so its class has to match exactly; a
    // template of a derived class is refused too.
    if (params.Template && params.Template->GetClass() != cls)
    {
        UE_LOG(LogSpawn, Warning, "SpawnActor failed because template class (%s) does not match spawn class (%s)",
               *params.Template->GetClass()->GetName(), *cls->GetName());
        return nullptr;
    }
    if (m_cleanedUp)
    {
        UE_LOG(LogSpawn, Warning, "SpawnActor failed because the world is being torn down");
        return nullptr;
    }
    ULevel* level = params.OverrideLevel ? params.OverrideLevel : PersistentLevel;
    if (!level) return nullptr;

    FTransform transform = userTransform ? *userTransform : FTransform();
    // The collision test runs before the new actor exists, so the template or the class default
    // object stands in for its shape.
    AActor* defaults = params.Template ? params.Template : cls->GetDefaultObject<AActor>();
    ESpawnActorCollisionHandlingMethod collision = params.SpawnCollisionHandlingOverride;
    if (collision == ESpawnActorCollisionHandlingMethod::Undefined)
    {
        // Undefined counts as AlwaysSpawn, which skips the collision test below altogether.
        collision = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    }
    if (s_encroachTest && collision != ESpawnActorCollisionHandlingMethod::AlwaysSpawn && defaults && defaults->GetRootComponent())
    {
        // Starts as the requested location, so an unchanged value after the test means that no
        // free spot was found.
        FVector adjusted = transform.GetLocation();
        const bool wantsAdjust = collision == ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn ||
                                 collision == ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButDontSpawnIfColliding;
        // True means the spot is blocked. If (0,0,0) is blocked and the test proposes (0,0,50),
        // both adjusting methods spawn at (0,0,50). Without a proposal,
        // AdjustIfPossibleButAlwaysSpawn still spawns at (0,0,0), while the other methods that
        // reach this test fail with null.
        if (s_encroachTest(this, defaults, transform.GetLocation(), transform.Rotator(), wantsAdjust ? &adjusted : nullptr))
        {
            if (wantsAdjust && adjusted != transform.GetLocation())
            {
                transform.SetLocation(adjusted);
            }
            else if (collision != ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn)
            {
                UE_LOG(LogSpawn, Log, "SpawnActor failed because of collision at the spawn location [%s] for [%s]",
                       *transform.GetLocation().ToString(), *cls->GetName());
                return nullptr;
            }
        }
    }

    AActor* actor = NewObject<AActor>(level, cls, params.Name, params.ObjectFlags, params.Template);
    if (!actor) return nullptr;
    // The actor joins its level before it is initialised, so code run from PostSpawnInitialize can
    // find the level, and a DestroyActor from there can take the actor out again.
    AddActorToLevel(actor, level);
    actor->PostSpawnInitialize(transform, params.Owner, params.Instigator, params.bDeferConstruction);
    // An actor may destroy itself while being initialised. The caller then gets null and
    // OnActorSpawned is not raised, unless bNoFail asks for the actor regardless.
    if (actor->IsPendingKill() && !params.bNoFail) return nullptr;
    // With bDeferConstruction this goes out before the caller has called FinishSpawning, so
    // listeners may see an actor that is not set up yet.
    OnActorSpawned.Broadcast(actor);
    return actor;
}

void UWorld::AddActorToLevel(AActor* actor, ULevel* level)
{
    actor->SetLevel(level);
    level->AddActor(actor);
}

bool UWorld::DestroyActor(AActor* actor, bool bNetForce, bool bShouldModifyLevel)
{
    if (!actor) return false;
    if (actor->IsPendingKill()) return true;
    // Catches re-entry: Destroyed() or a detach below may lead back here before the actor is
    // marked pending kill. Both early exits report success, since the actor is already going away.
    if (actor->m_beingDestroyed) return true;
    // a copy of a server actor on a client is the server's to destroy
    if (actor->GetRemoteRole() == ROLE_Authority && !bNetForce && !actor->bNetTemporary && actor->Role != ROLE_Authority)
    {
        // With Role ROLE_SimulatedProxy and remote role ROLE_Authority the call is refused, unless
        // bNetForce is passed or the actor is bNetTemporary.
        return false;
    }
    actor->m_beingDestroyed = true;
    actor->Destroyed();
    if (actor->GetOwner()) actor->SetOwner(nullptr);
    // Copied, because changing a child's owner may edit the Children array during the loop.
    const TArray<AActor*> children = actor->Children;
    for (AActor* child : children)
    {
        if (child && child->GetOwner() == actor) child->SetOwner(nullptr);
    }
    // detach what hangs on us, and us from what we hang on
    if (USceneComponent* root = actor->GetRootComponent())
    {
        const TArray<USceneComponent*> attached = root->GetAttachChildren();
        for (USceneComponent* child : attached)
        {
            // Components owned by this actor are left attached, as they go away with it. Those of
            // other actors are cut loose and stay where they are in the world.
            if (child && child->GetOwner() != actor) child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
        }
        root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    }
    // Timers bound to the actor are dropped so that none fires on it after its destruction.
    GetTimerManager().ClearAllTimersForObject(actor);
    actor->UnregisterAllComponents();
    if (ULevel* level = actor->GetLevel()) level->RemoveActor(actor);
    for (UActorComponent* component : actor->GetComponents())
    {
        if (component) component->MarkPendingKill();
    }
    // Comes last, so that the steps above work on an actor not yet marked. The memory stays until
    // the collector runs, so holders of the pointer should test IsPendingKill.
    actor->MarkPendingKill();
    return true;
}

void UWorld::GetAllActors(TArray<AActor*>& out) const
{
    // Earlier contents of the array are dropped. The result is a snapshot: its pointers are
    // non-null and not pending kill now, but an actor may be destroyed while the caller walks the
    // list.
    out.Reset();
    for (ULevel* level : m_levels)
    {
        if (!level || !level->bIsVisible) continue;
        for (AActor* actor : level->Actors)
        {
            if (actor && !actor->IsPendingKill()) out.Add(actor);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// controllers and pawns

void UWorld::AddController(AController* controller)
{
    if (!controller || m_controllers.Contains(controller)) return;
    m_controllers.Add(controller);
    // Appending to both lists in the same call keeps the player controllers in the order they have
    // in m_controllers.
    if (APlayerController* pc = Cast<APlayerController>(controller)) m_playerControllers.Add(pc);
}

void UWorld::RemoveController(AController* controller)
{
    m_controllers.RemoveSingle(controller);
    if (APlayerController* pc = Cast<APlayerController>(controller)) m_playerControllers.RemoveSingle(pc);
}

void UWorld::AddPawn(APawn* pawn)
{
    if (pawn) m_pawns.AddUnique(pawn);
}

void UWorld::RemovePawn(APawn* pawn)
{
    m_pawns.RemoveSingle(pawn);
}

TArray<APlayerController*> UWorld::GetPlayerControllers() const
{
    // Returns a separate array, so callers may add or remove controllers while walking it.
    TArray<APlayerController*> result;
    result.Reserve(m_playerControllers.Num());
    // the collector clears references to destroyed controllers in both lists alike
    for (APlayerController* pc : m_playerControllers)
    {
        if (pc) result.Add(pc);
    }
    return result;
}

APlayerController* UWorld::GetFirstPlayerController() const
{
    for (APlayerController* pc : m_playerControllers)
    {
        if (pc) return pc;
    }
    return nullptr;
}

int32 UWorld::GetNumPlayerControllers() const
{
    return GetPlayerControllers().Num();
}

// ---------------------------------------------------------------------------------------------
// play

void UWorld::InitializeActorsForPlay(const FURL& url, bool bResetTime)
{
    if (bResetTime)
    {
        // Only the three clocks are reset; FrameCounter runs on.
        TimeSeconds = 0.0f;
        RealTimeSeconds = 0.0f;
        AudioTimeSeconds = 0.0f;
    }
    URL = url;
    if (AuthorityGameMode)
    {
        FString error;
        AuthorityGameMode->InitGame(GetMapName(), JoinOptions(url), error);
        // An error from InitGame is only logged; initialisation continues.
        if (!error.IsEmpty()) UE_LOG(LogWorld, Warning, "InitGame: %s", *error);
    }
    // after InitGame, with the placed actors: the navigation data initialises in a world whose game
    // mode has made what it registers with
    UNavigationSystem::InitializeForWorld(this);
    // placed actors of every visible level
    for (ULevel* level : TArray<ULevel*>(m_levels))
    {
        if (!level) continue;
        // Both loops walk copies, since initialising an actor may spawn others or change the set
        // of levels. Actors added to a level after its copy was taken are not visited here.
        for (AActor* actor : TArray<AActor*>(level->Actors))
        {
            if (actor && !actor->IsPendingKill() && !actor->IsActorInitialized()) actor->PostActorConstruction();
        }
    }
}

void UWorld::BeginPlay()
{
    if (m_begunPlay) return;
    // Set before play starts, so actors and the game mode already see HasBegunPlay as true, and a
    // nested call returns at once.
    m_begunPlay = true;
    if (AuthorityGameMode)
    {
        // With a game mode, starting the actors is left to StartPlay; a world without one, such as
        // a client's, dispatches BeginPlay to them itself.
        AuthorityGameMode->StartPlay();
    }
    else
    {
        TArray<AActor*> actors;
        GetAllActors(actors);
        for (AActor* actor : actors) actor->DispatchBeginPlay();
    }
}

// ---------------------------------------------------------------------------------------------
// frame

ENetMode UWorld::GetNetMode() const
{
    return m_netMode;
}

void UWorld::Tick(ELevelTick tickType, float deltaSeconds)
{
    if (m_cleanedUp) return;
    m_inTick = true;
    ++FrameCounter;
    // The cap applies before time dilation. A 2 second stall counts as 0.4; at dilation 0.5,
    // RealTimeSeconds gains 0.4 and TimeSeconds 0.2. At dilation 2 the delta is 0.8, so game time
    // can move by more than the cap.
    const float realDelta = FMath::Min(deltaSeconds, MaxFrameDelta);
    AWorldSettings* settings = GetWorldSettings(false, false);
    float dilation = settings ? settings->GetEffectiveTimeDilation() : 1.0f;
    if (settings) dilation = FMath::Clamp(dilation, settings->MinGlobalTimeDilation, settings->MaxGlobalTimeDilation);
    const float delta = realDelta * dilation;
    RealTimeSeconds += realDelta;
    // While paused only real time advances, but delta is still computed, stored in
    // DeltaTimeSeconds and handed to the events and tick groups.
    if (!m_paused)
    {
        TimeSeconds += delta;
        AudioTimeSeconds += delta;
    }
    DeltaTimeSeconds = delta;

    // Packets are received and levels streamed before StartFrame, so the first tick group already
    // runs with their results.
    TickDispatchEvent.Broadcast(delta);
    UpdateLevelStreaming();

    m_tickTaskManager.StartFrame(delta, tickType, m_paused);
    const ETickingGroup beforeTimers[] = {TG_PrePhysics, TG_StartPhysics, TG_DuringPhysics, TG_EndPhysics, TG_PostPhysics};
    for (ETickingGroup group : beforeTimers)
    {
        TickGroup = group;
        // Raised before the group's own tick functions. When paused the physics step is left out,
        // but the group still runs.
        if (group == TG_StartPhysics && !m_paused) StartPhysicsEvent.Broadcast(delta);
        m_tickTaskManager.RunTickGroup(group);
    }
    // Navigation ticks during a pause as well; timers do not. Both run while TickGroup still reads
    // TG_PostPhysics, so timer callbacks see the positions this frame's physics produced.
    if (NavigationSystem) NavigationSystem->Tick(delta);
    if (!m_paused) m_timerManager.Tick(delta);
    TickGroup = TG_PostUpdateWork;
    m_tickTaskManager.RunTickGroup(TG_PostUpdateWork);
    TickGroup = TG_LastDemotable;
    m_tickTaskManager.RunTickGroup(TG_LastDemotable);
    TickGroup = TG_NewlySpawned;
    m_tickTaskManager.RunNewlySpawned();
    m_tickTaskManager.EndFrame();
    TickGroup = TG_PrePhysics;

    // Runs after all tick groups, when actors have finished moving, and before the flush, so that
    // what the checks change can go out with this frame's network send.
    RunEndOfFrameChecks();
    // Uses TimeSeconds, so the recorder's clock stands still during a pause.
    if (FDebugDrawRecorder* recorder = FDebugDrawRecorder::Get(this)) recorder->SetWorldTime(TimeSeconds);
    TickFlushEvent.Broadcast(delta);
    PostTickFlushEvent.Broadcast(delta);
    m_inTick = false;
}

void UWorld::RunEndOfFrameChecks()
{
    AWorldSettings* settings = GetWorldSettings(false, false);
    // Clients skip the checks and leave the decision to the server.
    if (!settings || !settings->bEnableWorldBoundsChecks || !IsServer()) return;
    TArray<AActor*> actors;
    GetAllActors(actors);
    const UDamageType& killType = *UDamageType::StaticClass()->GetDefaultObject<UDamageType>();
    for (AActor* actor : actors)
    {
        // The list was taken before the loop, so an actor may have begun its destruction through
        // an earlier one's handler. Actors that have not begun play are left alone too.
        if (!actor->GetRootComponent() || actor->IsActorBeingDestroyed() || !actor->HasActorBegunPlay()) continue;
        const FVector location = actor->GetActorLocation();
        // The comparison is strict: with KillZ at -1000, an actor at -1000 stays and one at -1001
        // falls out. An actor that is also outside the world bounds gets only FellOutOfWorld.
        if (location.Z < settings->KillZ)
        {
            actor->FellOutOfWorld(killType);
        }
        else if (IsOutsideWorldBounds(location))
        {
            actor->OutsideWorldBounds();
        }
    }
}

// ---------------------------------------------------------------------------------------------

void ULevelStreaming::DeclareReflection(FClassBuilder& c)
{
    c.Property("PackageName", &ULevelStreaming::PackageName, CPF_Edit);
    c.Property("bShouldBeLoaded", &ULevelStreaming::bShouldBeLoaded, CPF_Edit);
    c.Property("bShouldBeVisible", &ULevelStreaming::bShouldBeVisible, CPF_Edit);
    // Transient, because the pointer describes the running session and should not be saved with
    // the streaming entry.
    c.Property("LoadedLevel", &ULevelStreaming::LoadedLevel, CPF_Transient);
}

// ---------------------------------------------------------------------------------------------
// joining players

APlayerController* UWorld::SpawnPlayActor(UPlayer* newPlayer, ENetRole remoteRole, const FURL& url, const TSharedPtr<const FUniqueNetId>& uniqueId,
                                          FString& error, uint8 netPlayerIndex)
{
    // Cleared first, so that text left from an earlier attempt is not taken for a failure of this
    // one.
    error.Empty();
    AGameMode* gameMode = GetAuthGameMode();
    if (!gameMode || !newPlayer)
    {
        error = "No game mode to log in to";
        return nullptr;
    }
    APlayerController* pc = gameMode->Login(newPlayer, remoteRole, url.Portal, JoinOptions(url), uniqueId, error);
    if (!pc)
    {
        UE_LOG(LogSpawn, Warning, "Login failed: %s", *error);
        return nullptr;
    }
    UE_LOG(LogSpawn, Log, "%s got player %s [%s]", *pc->GetName(), *newPlayer->GetName(), uniqueId.IsValid() ? *uniqueId->ToString() : "Invalid");
    pc->NetPlayerIndex = netPlayerIndex;
    pc->SetRole(ROLE_Authority);
    // A remoteRole of ROLE_None means nobody remote owns the controller, so it does not replicate.
    pc->SetReplicates(remoteRole != ROLE_None);
    // Set after SetReplicates so that this value has the last word on the remote role.
    if (remoteRole == ROLE_AutonomousProxy) pc->SetRemoteRole(ROLE_AutonomousProxy);
    // The player is attached before PostLogin, so the game mode can already reach the player
    // through the controller there.
    pc->SetPlayer(newPlayer);
    gameMode->PostLogin(pc);
    return pc;
}

// ---------------------------------------------------------------------------------------------
// physics volumes

APhysicsVolume* UWorld::GetDefaultPhysicsVolume() const
{
    // Made on first use and reused until it is destroyed; the next call then spawns a new one. The
    // member is mutable because this getter is const.
    if (DefaultPhysicsVolume && !DefaultPhysicsVolume->IsPendingKillPending()) return DefaultPhysicsVolume;
    DefaultPhysicsVolume = nullptr;
    // After cleanup the answer is null without a spawn attempt, which SpawnActor would refuse with
    // a warning.
    if (m_cleanedUp || !PersistentLevel) return nullptr;
    FActorSpawnParameters params;
    params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    // Transient keeps the volume from being saved with the level, since it is made again on
    // demand.
    params.ObjectFlags = static_cast<EObjectFlags>(params.ObjectFlags | RF_Transient);
    DefaultPhysicsVolume = const_cast<UWorld*>(this)->SpawnActor<APhysicsVolume>(params);
    if (DefaultPhysicsVolume)
    {
        // every placed volume wins over the space around it
        DefaultPhysicsVolume->Priority = -1000000;
        // it stands for everywhere, so its brush must not take part in overlaps at the origin
        DefaultPhysicsVolume->SetActorEnableCollision(false);
    }
    return DefaultPhysicsVolume;
}

FAudioDevice* UWorld::GetAudioDevice() const
{
    return FAudioDeviceManager::GetAudioDeviceForWorld(this);
}
