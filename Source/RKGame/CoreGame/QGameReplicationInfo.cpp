/*
 * Holds the match state that server and clients share, and answers game-wide questions about
 * damage, teams, level scaling and what lies near a point. Start-up runs through
 * PreInitializeComponents, PostInitializeComponents and BeginPlay, where the server fills values
 * that replication carries to the clients' OnRep handlers. Pawns, vehicles, AI blocking components
 * and theme volumes register themselves or are collected at start-up. Tick rebuilds the pawn and
 * vehicle trees, while the blocking-component tree is rebuilt on demand through a dirty flag.
 * Destroyed undoes what was placed in objects that outlive this actor.
 */
#include "CoreGame/QGameReplicationInfo.h"

#include "Components/QBloodDecalManager.h"
#include "FireManager/QFireManager.h"

#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIBlockingComponent.h"
#include "AI/Volumes/QThemeVolume.h"
#include "AI/World/QAIWorld.h"
#include "Audio/QCommentatorComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "Components/SkeletalMeshComponent.h"
#include "Content/AsyncPackageLoader.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Misc/DateTime.h"
#include "Core/Platform/PlatformMemory.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QGameEngine.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "DataTable/QDataTable.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/SkeletalMesh.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Physics/PhysScene.h"
#include "GUI/Marker/QHUDMarkerComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Profile/QEZProfileHelper.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "Vehicle/QVehicle.h"

#include <cmath>
#include "Actor/QActorPoolManager.h"
#include "Actor/QInterface_PooledActor.h"
#include "Components/QDecoDamageManagerComponent.h"
#include "Components/QReplicatedComponentManager.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QTeamInfo.h"
#include "DialogueSystem/QDialogueManager.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/LocalPlayer.h"
#include "CoreGame/QWorldSettings.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "Loot/QLootManager.h"
#include "Net/NetTestHooks.h"
#include "Net/UnrealNetwork.h"
#include "RKGameModule.h"
#include "SlomoSystem/QSlomoManager.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/Challenges/QChallengesSystem.h"

IMPLEMENT_CLASS(AQGameReplicationInfo, "/Script/RKGame", CLASS_Config)

FOnGameReplicationInfoCreated AQGameReplicationInfo::OnGameReplicationInfoCreated;
FOnQuestDebugDataChanged AQGameReplicationInfo::OnQuestDebugDataChanged;
// Shared by all game states of the process. While set, the two tree rebuilds draw their boxes and
// Tick also refreshes and draws the collision debug data.
bool AQGameReplicationInfo::s_isKDTreeDebugEnabled = false;

namespace
{
// Process-wide: a second game state in a world is reported once per process.
bool s_wrongGameStateReported = false;

// The constructor of the one static instance adds the hook during static initialisation, so no
// start-up code has to call it. It hands over only the address of a static function and touches no
// other static object.
struct FRegisterGameStateReset
{
    FRegisterGameStateReset() { UE::Net::AddResetForTestsHook(&AQGameReplicationInfo::ResetForTests); }
} s_registerGameStateReset;
}

namespace QGameStateQuests
{
// the client game states that rebuilt their local players' quests: once per game state, so a new map
// (or another client world in the same process) rebuilds from its own collection
TArray<TWeakObjectPtr<AQGameReplicationInfo>>& Reloaded()
{
    // A function-local static is built on first use, so it does not depend on the initialisation
    // order of other source files. The weak pointers keep no finished game state alive.
    static TArray<TWeakObjectPtr<AQGameReplicationInfo>> gameStates;
    return gameStates;
}
}  // namespace QGameStateQuests

// Brings the process-wide state back to its starting values, which a new game state would not do
// by itself. The two static delegates lose their listeners here, so whoever still needs them must
// bind again.
void AQGameReplicationInfo::ResetForTests()
{
    s_wrongGameStateReported = false;
    s_isKDTreeDebugEnabled = false;
    QGameStateQuests::Reloaded().Reset();
    OnGameReplicationInfoCreated.Clear();
    OnQuestDebugDataChanged.Clear();
}

AQGameReplicationInfo::AQGameReplicationInfo(const FObjectInitializer& init) : Super(init)
{
    m_dialogueManager = CreateDefaultSubobject<UQDialogueManager>("DialogueManager");
    m_lootManager = CreateDefaultSubobject<UQLootManager>("LootManager");
    m_decoDamageEventManager = CreateDefaultSubobject<UQDecoDamageManagerComponent>("DecoDamageEventManager");
    m_slomoManager = CreateDefaultSubobject<UQSlomoManager>("SlomoManager");
    // The manager gets its way back to this actor right at construction, before any initialisation
    // step can use it.
    m_slomoManager->SetGameReplicationInfo(this);
    m_achievementSystem = CreateDefaultSubobject<UQAchievementsSystem>("AchievementsSystem");
    m_challengeSystem = CreateDefaultSubobject<UQChallengesSystem>("ChallengesSystem");
    m_replicatedComponentManager = CreateDefaultSubobject<UQReplicatedComponentManager>("ReplicatedComponentManager");
    m_actorPoolManager = CreateDefaultSubobject<UQActorPoolManager>("ActorPoolManager");
    m_automationComponent = CreateDefaultSubobject<UQAutomationComponent>("AutomationComponent");
    m_movementReplicationHandler = CreateDefaultSubobject<UQAIMovementReplicationHandler>("Movement replication handler");

    PrimaryActorTick.bCanEverTick = true;
    // Runs after the pre-physics group, so the trees take up the movement made there. A query made
    // earlier in the frame still sees the trees of the frame before.
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
}

// Tells the reflection system about the members by name. CPF_Net marks a property for the network,
// but it also needs its entry in GetLifetimeReplicatedProps to be sent. The RepNotify texts are
// looked up by name, so renaming a handler means changing the text here and its c.Function line
// together.
void AQGameReplicationInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_teams", &AQGameReplicationInfo::m_teams, CPF_Net | CPF_Transient).RepNotify("OnRep_Teams");
    c.Property("m_demoType", &AQGameReplicationInfo::m_demoType, CPF_Net | CPF_Transient);
    c.Property("m_commandLineFlags", &AQGameReplicationInfo::m_commandLineFlags, CPF_Net | CPF_Transient);
    c.Property("m_isPlayersFriendlyFireAllowed", &AQGameReplicationInfo::m_isPlayersFriendlyFireAllowed, CPF_Transient);
    c.Property("m_dialogueManager", &AQGameReplicationInfo::m_dialogueManager, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_lootManager", &AQGameReplicationInfo::m_lootManager, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_replicatedComponentManager", &AQGameReplicationInfo::m_replicatedComponentManager, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_decoDamageEventManager", &AQGameReplicationInfo::m_decoDamageEventManager, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_slomoManager", &AQGameReplicationInfo::m_slomoManager, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_actorPoolManager", &AQGameReplicationInfo::m_actorPoolManager, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_automationComponent", &AQGameReplicationInfo::m_automationComponent, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_movementReplicationHandler", &AQGameReplicationInfo::m_movementReplicationHandler);
    c.Property("m_fireManager", &AQGameReplicationInfo::m_fireManager, CPF_InstancedReference | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_bloodDecalManagerBlueprint", &AQGameReplicationInfo::m_bloodDecalManagerBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_dynamicLoot", &AQGameReplicationInfo::m_dynamicLoot);
    c.Property("m_lootPropertyOverrides", &AQGameReplicationInfo::m_lootPropertyOverrides);
    c.Property("m_bloodDecalManager", &AQGameReplicationInfo::m_bloodDecalManager, CPF_Transient | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    // reflected so that the collector clears the entries of destroyed pawns and vehicles
    c.Property("m_pawns", &AQGameReplicationInfo::m_pawns, CPF_Transient);
    c.Property("m_vehicles", &AQGameReplicationInfo::m_vehicles, CPF_Transient);
    c.Property("m_serverFrameTime", &AQGameReplicationInfo::m_serverFrameTime, CPF_Net);
    c.Property("m_numPhysSubsteps", &AQGameReplicationInfo::m_numPhysSubsteps, CPF_Net);
    c.Property("m_serverUsedMemMB", &AQGameReplicationInfo::m_serverUsedMemMB, CPF_Net);
    c.Property("m_serverAsyncLoads", &AQGameReplicationInfo::m_serverAsyncLoads, CPF_Net);
    c.Property("m_pendingAsyncRequests", &AQGameReplicationInfo::m_pendingAsyncRequests, CPF_Net);
    c.Property("m_serverNumAIs", &AQGameReplicationInfo::m_serverNumAIs, CPF_Net);
    c.Property("m_serverIsAnySpawnPriorityGroupAtCapacity", &AQGameReplicationInfo::m_serverIsAnySpawnPriorityGroupAtCapacity, CPF_Net);
    c.Property("m_maximumLevel", &AQGameReplicationInfo::m_maximumLevel, CPF_Config | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_maximumAILevel", &AQGameReplicationInfo::m_maximumAILevel, CPF_Config);
    c.Property("m_levelScalingFactor", &AQGameReplicationInfo::m_levelScalingFactor, CPF_Config);
    c.Property("m_xpLevelScalingFactor", &AQGameReplicationInfo::m_xpLevelScalingFactor, CPF_Config);
    c.Property("m_levelScalingFactorAI", &AQGameReplicationInfo::m_levelScalingFactorAI, CPF_Config);
    c.Property("m_maximumSerumPoints", &AQGameReplicationInfo::m_maximumSerumPoints, CPF_Config);
    c.Property("m_speedStatMinRetrigger", &AQGameReplicationInfo::m_speedStatMinRetrigger, CPF_Config);
    c.Property("m_speedStatMaxRetrigger", &AQGameReplicationInfo::m_speedStatMaxRetrigger, CPF_Config);
    c.Property("m_speedStatMinStat", &AQGameReplicationInfo::m_speedStatMinStat, CPF_Config);
    c.Property("m_speedStatMaxStat", &AQGameReplicationInfo::m_speedStatMaxStat, CPF_Config);
    c.Property("m_dotUpdateFrequency", &AQGameReplicationInfo::m_dotUpdateFrequency, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_realModSlotNames", &AQGameReplicationInfo::m_realModSlotNames, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_achievementSystem", &AQGameReplicationInfo::m_achievementSystem, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_challengeSystem", &AQGameReplicationInfo::m_challengeSystem, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_automationType", &AQGameReplicationInfo::m_automationType, CPF_Net | CPF_Transient).RepNotify("OnAutomationSettingChanged");
    c.Property("m_sessionId", &AQGameReplicationInfo::m_sessionId, CPF_Net).RepNotify("OnRep_SessionId");
    c.Property("m_characterDataTablePath", &AQGameReplicationInfo::m_characterDataTablePath, CPF_Net).RepNotify("OnRep_CharacterDataTablePath");
    // Being reflected also keeps the loaded table referenced for the collector while this actor
    // remembers it for Destroyed.
    c.Property("m_installedCharacterTable", &AQGameReplicationInfo::m_installedCharacterTable, CPF_Transient);
    c.Property("m_isServerProfiling", &AQGameReplicationInfo::m_isServerProfiling, CPF_Net | CPF_Transient);
    c.Property("m_questCollection", &AQGameReplicationInfo::m_questCollection, CPF_Net).RepNotify("OnRep_QuestCollection");
    c.Property("m_questStateShared", &AQGameReplicationInfo::m_questStateShared, CPF_Net).RepNotify("OnRep_QuestState");
    c.Property("m_achievementData", &AQGameReplicationInfo::m_achievementData, CPF_Net).RepNotify("OnRep_AchievementData");
    c.Property("m_challengeData", &AQGameReplicationInfo::m_challengeData, CPF_Net).RepNotify("OnRep_ChallengeData");
    c.Property("m_rewardsSystemData", &AQGameReplicationInfo::m_rewardsSystemData, CPF_Net);
    c.Property("m_questDebugData", &AQGameReplicationInfo::m_questDebugData, CPF_Net | CPF_Transient).RepNotify("OnRep_QuestDebugData");
    c.Property("m_hudMarkerGlobal", &AQGameReplicationInfo::m_hudMarkerGlobal, CPF_Net | CPF_Transient).RepNotify("OnRep_HudMarkerGlobal");
    c.Property("m_commentatorVOComponents", &AQGameReplicationInfo::m_commentatorVOComponents, CPF_Transient);
    c.Property("m_debugActiveColPoints", &AQGameReplicationInfo::m_debugActiveColPoints, CPF_Net | CPF_Transient);
    c.Property("m_debugInActiveColPoints", &AQGameReplicationInfo::m_debugInActiveColPoints, CPF_Net | CPF_Transient);
    c.Property("m_debugBlockingcomponents", &AQGameReplicationInfo::m_debugBlockingcomponents, CPF_Net | CPF_Transient);
    // The handlers named in the RepNotify calls above have to be registered here, since a plain
    // C++ method cannot be found by its name.
    c.Function("OnRep_Teams", &AQGameReplicationInfo::OnRep_Teams);
    c.Function("OnRep_SessionId", &AQGameReplicationInfo::OnRep_SessionId);
    c.Function("OnRep_CharacterDataTablePath", &AQGameReplicationInfo::OnRep_CharacterDataTablePath);
    c.Function("OnRep_QuestCollection", &AQGameReplicationInfo::OnRep_QuestCollection);
    c.Function("OnRep_QuestState", &AQGameReplicationInfo::OnRep_QuestState);
    c.Function("OnRep_HudMarkerGlobal", &AQGameReplicationInfo::OnRep_HudMarkerGlobal);
    c.Function("OnRep_QuestDebugData", &AQGameReplicationInfo::OnRep_QuestDebugData);
    c.Function("OnRep_AchievementData", &AQGameReplicationInfo::OnRep_AchievementData);
    c.Function("OnRep_ChallengeData", &AQGameReplicationInfo::OnRep_ChallengeData);
    c.Function("OnAutomationSettingChanged", &AQGameReplicationInfo::OnAutomationSettingChanged);
}

void AQGameReplicationInfo::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQGameReplicationInfo, m_questStateShared);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverFrameTime);
    DOREPLIFETIME(AQGameReplicationInfo, m_numPhysSubsteps);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverNumAIs);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverIsAnySpawnPriorityGroupAtCapacity);
    DOREPLIFETIME(AQGameReplicationInfo, m_isServerProfiling);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverUsedMemMB);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverAsyncLoads);
    DOREPLIFETIME(AQGameReplicationInfo, m_pendingAsyncRequests);
    DOREPLIFETIME(AQGameReplicationInfo, m_hudMarkerGlobal);
    DOREPLIFETIME(AQGameReplicationInfo, m_dynamicLoot);
    DOREPLIFETIME(AQGameReplicationInfo, m_lootPropertyOverrides);
    DOREPLIFETIME(AQGameReplicationInfo, m_teams);
    // Initial-only values reach a connection with the first update of this actor and not
    // afterwards. The server therefore has to set them before a client joins; a later change stays
    // unknown to clients that are already connected.
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_questCollection, COND_InitialOnly);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_achievementData, COND_InitialOnly);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_challengeData, COND_InitialOnly);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_rewardsSystemData, COND_InitialOnly);
    DOREPLIFETIME(AQGameReplicationInfo, m_demoType);
    DOREPLIFETIME(AQGameReplicationInfo, m_automationType);
    DOREPLIFETIME(AQGameReplicationInfo, m_questDebugData);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_sessionId, COND_InitialOnly);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_characterDataTablePath, COND_InitialOnly);
    DOREPLIFETIME(AQGameReplicationInfo, m_commandLineFlags);
    DOREPLIFETIME(AQGameReplicationInfo, m_debugActiveColPoints);
    DOREPLIFETIME(AQGameReplicationInfo, m_debugInActiveColPoints);
    DOREPLIFETIME(AQGameReplicationInfo, m_debugBlockingcomponents);
}

// ---------------------------------------------------------------------------------------------
// life cycle

void AQGameReplicationInfo::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    const char* commandLine = FCommandLine::Get();
    if (HasAuthority())
    {
        // without a game singleton of ours (a configuration error) the constructor's value stays
        if (UQRKGameSingleton* singleton = UQRKGameSingleton::Get()) m_demoType = singleton->GetDemoType();
        FString automationType;
        if (FParse::Value(commandLine, "-QAutomationType=", automationType))
        {
            checkf(m_automationComponent, "m_automationComponent");
            // Goes through the setter so that the component hears of the type at once; a
            // replication notify does not run on the server for its own assignment.
            SetAutomationType(UQAutomationComponent::FindAutomationType(automationType));
        }
    }
    // Outside the authority block, so a client started with this switch runs the automation as
    // well.
    if (FParse::Param(commandLine, "QMemoryTest"))
    {
        checkf(m_automationComponent, "m_automationComponent");
        m_automationComponent->StartAutomation();
    }
    FString flags;
    if (FParse::Value(commandLine, "-QFlag=", flags))
    {
        TArray<FString> parts;
        // The last argument drops empty parts: both "A;B" and "A;;B" give the two flags A and B. A
        // client parses its own command line too, and a list arriving from the server then
        // replaces that result.
        flags.ParseIntoArray(parts, ";", true);
        m_commandLineFlags.Reset(parts.Num());
        for (const FString& part : parts) m_commandLineFlags.Add(FName(*part));
    }
}

// Connects this actor with what already exists in the world. Objects created before it had no game
// state to report to, so the walks below collect them; objects created later have to register
// themselves.
void AQGameReplicationInfo::PostInitializeComponents()
{
    UE_LOG(LogQTeamGame, Log, "AQGameReplicationInfo::PostInitializeComponents()");
    Super::PostInitializeComponents();
    // The blood decal manager is optional: without a configured class the pointer stays null, and
    // an instance that is already there is kept.
    if (UClass* bloodDecalClass = m_bloodDecalManagerBlueprint.Get(); bloodDecalClass && !m_bloodDecalManager)
    {
        m_bloodDecalManager = NewObject<UQBloodDecalManager>(this, bloodDecalClass);
        checkf(m_bloodDecalManager, "m_bloodDecalManager");
        // A component made with NewObject at run time is not registered by the actor's own
        // start-up, so it has to be done by hand.
        m_bloodDecalManager->RegisterComponent();
    }
    if (HasAuthority())
    {
        // Set on the server alone; on a client the pointer arrives by replication and
        // OnRep_QuestCollection reacts to it.
        m_questCollection = UQQuestCollection::GetQuestCollection(this);
        RegisterExistingAIBlockingComponents();
        m_sessionId = FApp::GetSessionId();
        UE_LOG(LogQTeamGame, Display, "Server session id: %s", *m_sessionId.ToString());
    }
    else
    {
        // Only a client needs this walk: it matches actors that were replicated before the game
        // state with their pool index.
        RegisterExistingPooledActors();
    }
    if (UQGameEngine* engine = Cast<UQGameEngine>(GEngine); engine && engine->m_ezProfile)
    {
        UQEZProfileHelper* profile = engine->m_ezProfile;
        // The three handles are kept because the profile helper belongs to the engine and outlives
        // this actor; Destroyed needs them to remove exactly these bindings.
        m_reportHeaderHandle = profile->OnCollectContextHeader.AddUObject(this, &AQGameReplicationInfo::FillServerReportHeader);
        m_profileStartedHandle = profile->OnEZProfileStartedDelegate.AddUObject(this, &AQGameReplicationInfo::OnEZProfileStarted);
        m_profileFinishedHandle = profile->OnEZProfileFinishedDelegate.AddUObject(this, &AQGameReplicationInfo::OnEZProfileFinished);
    }
    RegisterExistingThemeVolumes();
    // Comes last so that listeners find the registries filled. The character table path is still
    // missing at this point, as BeginPlay sets it.
    OnGameReplicationInfoCreated.Broadcast(this);
}

// Walks every actor's components, which is affordable once at start-up. A component that has
// registered itself already does no harm here, because RegisterAIBlockingComponent ignores a
// second call.
void AQGameReplicationInfo::RegisterExistingAIBlockingComponents()
{
    UWorld* world = GetWorld();
    if (!world) return;
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        for (UActorComponent* component : actor->GetComponents())
        {
            if (UQAIBlockingComponent* blocking = Cast<UQAIBlockingComponent>(component)) RegisterAIBlockingComponent(blocking);
        }
    }
}

// Runs on server and clients alike. Volumes found here that also register themselves end up in the
// list once, since RegisterThemeVolume looks for an existing entry first.
void AQGameReplicationInfo::RegisterExistingThemeVolumes()
{
    UWorld* world = GetWorld();
    if (!world) return;
    TArray<AQThemeVolume*> volumes;
    world->GetActorsOfClass(volumes);
    for (AQThemeVolume* volume : volumes) RegisterThemeVolume(volume);
}

void AQGameReplicationInfo::RegisterExistingPooledActors()
{
    // pooled actors that arrived before the game state have reported their index to nobody yet
    UWorld* world = GetWorld();
    if (!world) return;
    checkf(m_actorPoolManager, "m_actorPoolManager");
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        const IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(actor);
        if (!pooled) continue;
        const int32 index = pooled->GetPoolReplicationIndex();
        // An index of -1 means the actor has no pool index to report, so it is left out.
        if (index != -1) m_actorPoolManager->RegisterReplicatedActor(index, actor);
    }
}

// Keeps the spatial data one tick old at most. Only the world's current game state does the work;
// a second instance leaves its own trees untouched and is reported once per process, so the
// warning cannot flood the log.
void AQGameReplicationInfo::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    UWorld* world = GetWorld();
    if (world && world->GetGameState() == this)
    {
        // Both trees are thrown away and rebuilt each tick, because their boxes are fixed when
        // added while pawns and vehicles move. Queries between two ticks answer from this
        // snapshot.
        RebuildPawnKDTree();
        RebuildVehicleKDTree();
        if (s_isKDTreeDebugEnabled)
        {
            // The refresh returns at once on a client, yet the drawing still runs there with the
            // replicated arrays.
            RefreshCollisionDebug();
            DrawCollisionDebug();
        }
        return;
    }
    if (!s_wrongGameStateReported)
    {
        s_wrongGameStateReported = true;
        UE_LOG(LogQTeamGame, Warning,
               "This game replication actor is different from UWorld::GameState. Possibly multiple game replication info actors are spawned. Skipping...");
    }
}

// ---------------------------------------------------------------------------------------------
// script queries

FQDemoType AQGameReplicationInfo::GetDemoType(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    // The game state comes first because on a client it carries the server's value, while the
    // local singleton knows only its own. A null context or a world without our game state falls
    // back to the singleton, which must then exist.
    if (AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr) return gameState->m_demoType;
    return UQRKGameSingleton::GetChecked().GetDemoType();
}

bool AQGameReplicationInfo::IsDemo(const UObject* worldContextObject, FQDemoType demoType)
{
    return GetDemoType(worldContextObject) == demoType;
}

// There is no fallback here, unlike GetDemoType: until the game state exists in the world, as on a
// client that is still joining, each flag counts as not set.
bool AQGameReplicationInfo::IsCommandLineFlagSet(const UObject* worldContextObject, FName flag)
{
    if (!worldContextObject)
    {
        UE_LOG(LogQPlayerController, Error, "AQGameReplicationInfo::IsCommandLineFlagSet: no world context object!");
        return false;
    }
    UWorld* world = worldContextObject->GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState && gameState->m_commandLineFlags.IndexOf(flag) != INDEX_NONE;
}

// ---------------------------------------------------------------------------------------------
// settings

void AQGameReplicationInfo::SetDemoType(const FString& demoTypeText)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQTeamGame, Warning, "AQGameReplicationInfo::SetDemoType: not called on server");
        return;
    }
    UQRKGameSingleton& singleton = UQRKGameSingleton::GetChecked();
    singleton.ParseDemoType(demoTypeText);
    m_demoType = singleton.GetDemoType();
}

// Stores the type for replication and informs the local component directly. Clients reach the same
// component call through OnAutomationSettingChanged when the value arrives.
void AQGameReplicationInfo::SetAutomationType(FQ_AutomationType type)
{
    checkf(m_automationComponent, "m_automationComponent");
    m_automationType = type;
    m_automationComponent->OnAutomationSettingChanged(m_automationType);
}

void AQGameReplicationInfo::OnAutomationSettingChanged()
{
    checkf(m_automationComponent, "m_automationComponent");
    m_automationComponent->OnAutomationSettingChanged(m_automationType);
}

// The server's way into the achievement system; clients take the other one, OnRep_AchievementData.
// The first data with a table wins, and a later call is refused with a warning.
void AQGameReplicationInfo::InitializeAchievementSystem(const FQAchievementData& data)
{
    if (m_demoType != FQDemoType::NoDemo) return;
    if (m_achievementData.HasTable())
    {
        UE_LOG(LogQStatistics, Warning, "AQGameReplicationInfo::InitializeAchievementSystem. Achievement system already initialized.");
        return;
    }
    if (m_achievementSystem) m_achievementSystem->Initialize(data);
    // Stored even when the system component is missing. The copy serves two ends: it is what
    // joining clients receive, and its table is the mark by which a second call is recognised.
    m_achievementData = data;
}

// Follows the same rules as the achievement system: nothing in a demo, and the first table wins.
// The second argument of Initialize is true here and false in OnRep_ChallengeData, which separates
// the server's start from the client's.
void AQGameReplicationInfo::InitializeChallengeSystem(const FQChallengeData& data)
{
    if (m_demoType != FQDemoType::NoDemo) return;
    if (m_challengeData.HasTable())
    {
        UE_LOG(LogQStatistics, Warning, "AQGameReplicationInfo::InitializeChallengeSystem. Challenge system already initialized.");
        return;
    }
    if (m_challengeSystem) m_challengeSystem->Initialize(data, true);
    m_challengeData = data;
}

// Gathers a snapshot of the server's load into replicated fields, so that clients can show figures
// they cannot measure themselves. A missing engine or physics scene leaves the previous value
// standing, while a missing world ends the update after the frame time.
void AQGameReplicationInfo::UpdateServerStatistics()
{
    // Scaled by 1000 for display: an average of 0.016 is stored as 16.
    if (GEngine) m_serverFrameTime = GEngine->GetAverageFrameTime() * 1000.0f;
    UWorld* world = GetWorld();
    if (!world) return;
    if (const FPhysScene* scene = world->GetPhysicsScene()) m_numPhysSubsteps = scene->GetNumSubstepsOfLastTick();
    int32 numAIs = 0;
    for (AController* controller : world->GetControllers())
    {
        // Both casts must succeed, so an AI controller that has no pawn at the moment, or steers
        // something other than an AQPawnAI, is not counted.
        if (Cast<AQAIController>(controller) && Cast<AQPawnAI>(controller->GetPawn())) ++numAIs;
    }
    m_serverNumAIs = numAIs;
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    m_serverIsAnySpawnPriorityGroupAtCapacity = aiWorld && aiWorld->IsAnySpawnPriorityGroupAtCapacity();
    // Bytes to units of 1024 * 1024: 3,221,225,472 bytes are stored as 3072.
    m_serverUsedMemMB = static_cast<float>(FPlatformMemory::GetStats().UsedPhysical) / (1024.0f * 1024.0f);
    m_serverAsyncLoads = GetNumAsyncPackages();
    UQContentStreamer* streamer = UQEngineGameSingleton::Get() ? UQEngineGameSingleton::GetContentStreamer() : nullptr;
    m_pendingAsyncRequests = streamer ? streamer->GetNumActiveRequests() : 0;
}

// ---------------------------------------------------------------------------------------------
// game-wide rules

bool AQGameReplicationInfo::CanDealDamage(AActor* injuredActor, AController* eventInstigator) const
{
    // Damage without an instigator has no side to judge, so it passes before the target is even
    // looked at, also for a target without health.
    if (!eventInstigator) return true;
    const UQHealthComponent* health = injuredActor ? injuredActor->FindComponentByClass<UQHealthComponent>() : nullptr;
    // With an instigator, the target needs a health component and must not be dying already; a
    // null target fails here too.
    if (!health || health->m_isDying) return false;
    AQPawn* instigatorPawn = eventInstigator->GetQPawn();
    if (!instigatorPawn) return true;  // no pawn, or one that is not ours (a vehicle)
    AQPawn* injuredPawn = Cast<AQPawn>(injuredActor);
    // A target with health that is not one of our pawns belongs to no team, so the rules below
    // cannot apply to it.
    if (!injuredPawn) return true;
    const QE_TeamIndex injuredTeam = injuredPawn->GetTeamIndex();
    const QE_TeamIndex instigatorTeam = instigatorPawn->GetTeamIndex();
    if (injuredTeam == QTI_NoTeam || instigatorTeam == QTI_NoTeam)
    {
        UE_LOG(LogQTeamGame, Warning, "Unable to deal damage due to pawn with no faction. Instigator: %d Injured: %d", static_cast<int32>(instigatorTeam),
               static_cast<int32>(injuredTeam));
        return false;
    }
    // Stands before the friendly-fire switch on purpose of order: zombies do not hurt zombies, nor
    // raiders raiders, even when players may hurt each other.
    if ((instigatorTeam == QTI_TeamZombies || instigatorTeam == QTI_TeamRaiders) && injuredTeam == instigatorTeam) return false;
    // With friendly fire allowed, neither the team nor the hostility of the players is asked any
    // more.
    if (m_isPlayersFriendlyFireAllowed) return true;
    const AQPlayerReplicationInfo* injuredPlayer = injuredPawn->GetQPRI();
    const AQPlayerReplicationInfo* instigatorPlayer = instigatorPawn->GetQPRI();
    if (injuredPlayer && instigatorPlayer)
    {
        // Within one team a player can hurt only himself, for example with his own explosion.
        if (injuredTeam == instigatorTeam) return injuredPawn == instigatorPawn;
        const EQHostileState injuredHostility = injuredPlayer->GetHostileState();
        const EQHostileState instigatorHostility = instigatorPlayer->GetHostileState();
        // Between teams a passive player on either side blocks the damage, whatever the other one
        // is. So Passive against Hostile gives false, Hostile against a player who is neither
        // gives true, and two players who are neither give false.
        if (injuredHostility == QHS_Passive || instigatorHostility == QHS_Passive) return false;
        return injuredHostility == QHS_Hostile || instigatorHostility == QHS_Hostile;
    }
    return true;  // an AI pawn on either side
}

namespace
{
// The team an actor stands for in AreOnSameTeam; false for an actor that has none of its own.
bool GetActorTeam(const AActor* actor, QE_TeamIndex& outTeam)
{
    // Pawn, player state and player controller each know their team, so AreOnSameTeam can compare
    // a pawn with a controller. For other actors outTeam stays as the caller set it.
    if (const AQPawn* pawn = Cast<AQPawn>(actor)) outTeam = pawn->GetTeamIndex();
    else if (const AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(actor)) outTeam = playerState->GetTeamIndex();
    else if (const AQPlayerController* controller = Cast<AQPlayerController>(actor)) outTeam = controller->GetTeamIndex();
    else return false;
    return true;
}
}

// Answers false whenever a team is not known for certain: for a null, for an actor without a team
// of its own, and for QTI_NoTeam.
bool AQGameReplicationInfo::AreOnSameTeam(const AActor* first, const AActor* second) const
{
    if (!first || !second) return false;
    QE_TeamIndex firstTeam = QTI_NoTeam;
    QE_TeamIndex secondTeam = QTI_NoTeam;
    if (!GetActorTeam(first, firstTeam) || !GetActorTeam(second, secondTeam)) return false;
    // Needed before the comparison, since two actors without a team would otherwise count as team
    // mates.
    if (firstTeam == QTI_NoTeam || secondTeam == QTI_NoTeam) return false;
    return firstTeam == secondTeam;
}

// Grows exponentially with the level: with a factor of 2, a value of 10 at level 3 becomes 10 *
// 2^3 = 80. Level 0 means no scaling. The level is unsigned, so a negative one must not be passed
// in.
float AQGameReplicationInfo::ScaleByLevel(float value, uint32 level, bool fromAI) const
{
    if (level == 0) return value;
    const float factor = fromAI ? m_levelScalingFactorAI : m_levelScalingFactor;
    return value * std::pow(factor, static_cast<float>(level));
}

// Raises the damage with the attacker's level and lowers it with the victim's. With both factors
// at 2, 10 damage from level 3 against level 1 becomes 10 * 8 / 2 = 40. A level of 0 or below on
// either side switches the scaling off altogether.
float AQGameReplicationInfo::ScaleDamageByLevel(float damage, int32 attackerLevel, bool attackerIsAI, int32 victimLevel, bool victimIsAI) const
{
    if (damage == 0.0f || attackerLevel <= 0 || victimLevel <= 0) return damage;
    // The AI factor counts for the attacker only in a fight between AIs. An AI attacking a player
    // uses the player factor on both sides, so equal levels cancel out. A player attacking an AI
    // mixes the two: with 2 for players and 3 for AIs, 10 damage at level 2 each becomes 10 * 4 /
    // 9, about 4.4.
    const float attackerFactor = (attackerIsAI && victimIsAI) ? m_levelScalingFactorAI : m_levelScalingFactor;
    const float victimFactor = victimIsAI ? m_levelScalingFactorAI : m_levelScalingFactor;
    return damage * std::pow(attackerFactor, static_cast<float>(attackerLevel)) / std::pow(victimFactor, static_cast<float>(victimLevel));
}

// ---------------------------------------------------------------------------------------------
// registries and spatial queries

void AQGameReplicationInfo::RegisterPawn(AQPawn* pawn)
{
    check(pawn);
    m_pawns.Add(pawn);
}

void AQGameReplicationInfo::UnregisterPawn(AQPawn* pawn)
{
    check(pawn);
    m_pawns.Remove(pawn);
}

void AQGameReplicationInfo::RegisterVehicle(AQVehicle* vehicle)
{
    check(vehicle);
    // Registering the same vehicle again changes nothing.
    m_vehicles.AddUnique(vehicle);
}

void AQGameReplicationInfo::RemoveVehicle(AQVehicle* vehicle)
{
    check(vehicle);
    m_vehicles.Remove(vehicle);
}

// Fills the tree with the capsule boxes of the living pawns. The list itself is left as it is, so
// a dead pawn stays registered and is merely left out of the tree.
void AQGameReplicationInfo::RebuildPawnKDTree()
{
    m_pawnKDTree.Empty();
    for (AQPawn* pawn : m_pawns)
    {
        // a pawn destroyed without unregistering is skipped, never read
        if (!pawn || pawn->IsPendingKill() || pawn->IsDead()) continue;
        const AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
        // A player at the wheel is represented by his vehicle in the other tree; adding him here
        // too would return him beside the vehicle in QueryPawnsInBox.
        if (player && player->m_vehicleDriving.IsValid()) continue;
        const FBox box = pawn->GetCapsuleBoundingBox();
        m_pawnKDTree.Add(box, pawn);
        if (s_isKDTreeDebugEnabled) DrawDebugBox(GetWorld(), pawn->GetActorLocation(), box.GetSize() * 0.5f, FColor::Green, false, 0.0f);
    }
    // Build has to follow the last Add, as it arranges the collected boxes for the queries.
    m_pawnKDTree.Build(3);
}

// Vehicles get a box around the root component's location, sized by the bounds of the skeletal
// mesh asset. A vehicle without a mesh is entered as a mere point at its location.
void AQGameReplicationInfo::RebuildVehicleKDTree()
{
    m_vehicleKDTree.Empty();
    for (AQVehicle* vehicle : m_vehicles)
    {
        if (!vehicle || vehicle->IsPendingKill()) continue;
        const USceneComponent* root = vehicle->GetRootComponent();
        const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
        FVector extent = FVector::ZeroVector;
        if (vehicle->VehicleMesh && vehicle->VehicleMesh->SkeletalMesh) extent = vehicle->VehicleMesh->SkeletalMesh->GetBounds().BoxExtent;
        // The box is not turned with the vehicle, so the larger of the two horizontal extents
        // serves for both axes.
        const float horizontal = 0.5f * FMath::Max(extent.X, extent.Y);
        const FVector halfSize(horizontal, horizontal, 0.5f * extent.Z);
        m_vehicleKDTree.Add(FBox(location - halfSize, location + halfSize), vehicle);
        if (s_isKDTreeDebugEnabled) DrawDebugBox(GetWorld(), location, halfSize, FColor::Blue, false, 0.0f);
    }
    m_vehicleKDTree.Build(3);
}

// Answers from the tree of the last Tick: a pawn that has registered since is missing, and one
// that has died since can still be returned. Callers that need the present state must test the
// result.
void AQGameReplicationInfo::GetPawnsInBox(TArray<AQPawn*>& outPawns, const FBox& box) const
{
    m_pawnKDTree.Query(outPawns, box);
}

void AQGameReplicationInfo::GetVehiclesInBox(TArray<AQVehicle*>& outVehicles, const FBox& box) const
{
    m_vehicleKDTree.Query(outVehicles, box);
}

// Returns vehicles as well as pawns, the pawns first. The two trees hold different types, so each
// is queried into its own array and then merged. Earlier content of outActors is dropped.
void AQGameReplicationInfo::QueryPawnsInBox(const FBox& box, TArray<AActor*>& outActors) const
{
    outActors.Reset();
    TArray<AQPawn*> pawns;
    m_pawnKDTree.Query(pawns, box);
    for (AQPawn* pawn : pawns) outActors.Add(pawn);
    TArray<AQVehicle*> vehicles;
    m_vehicleKDTree.Query(vehicles, box);
    for (AQVehicle* vehicle : vehicles) outActors.Add(vehicle);
}

// ---------------------------------------------------------------------------------------------
// AI blocking components

void AQGameReplicationInfo::RegisterAIBlockingComponent(UQAIBlockingComponent* comp)
{
    checkf(comp, "comp");
    // A component can be reached twice (its own registration and the start-up walk); a second entry
    // would outlive its unregistration and keep an unregistered component in the queries.
    for (const FQS_BlockingComponentKDTreeEntry& entry : m_blockingComponents)
    {
        if (entry.m_component.Get() == comp) return;
    }
    m_blockingComponents.Emplace_GetRef().m_component = comp;
    // The tree holds pointers into m_blockingComponents, and growing the array can move its
    // entries. The old tree must therefore not be queried again before a rebuild.
    m_isBlockingComponentKDTreeDirty = true;
}

// A component that is not registered is ignored. The search ends at the first match, which
// suffices because registration allows one entry per component.
void AQGameReplicationInfo::UnregisterAIBlockingComponent(UQAIBlockingComponent* comp)
{
    checkf(comp, "comp");
    for (int32 index = 0; index < m_blockingComponents.Num(); ++index)
    {
        if (m_blockingComponents[index].m_component.Get() != comp) continue;
        // Moves the last entry into the gap, so a tree pointer to that last entry no longer fits;
        // the dirty flag on the next line makes up for it.
        m_blockingComponents.RemoveAtSwap(index);
        m_isBlockingComponentKDTreeDirty = true;
        return;
    }
}

FBox AQGameReplicationInfo::GetBlockingComponentBox(const UQAIBlockingComponent& comp)
{
    const FVector location = comp.GetComponentLocation();
    // a mirrored (negatively scaled) box keeps its size: an inverted box would overlap nothing
    const FVector extent = comp.GetScaledBoxExtent();
    // The box stays aligned to the world axes and takes the larger horizontal extent both ways: a
    // scaled extent of (200, 50, 100) gives half sizes of (200, 200, 100).
    const float horizontal = FMath::Max(extent.X, extent.Y);
    const FVector halfSize(horizontal, horizontal, extent.Z);
    return FBox(location - halfSize, location + halfSize);
}

// Builds the tree anew and clears out components that were destroyed without unregistering. Called
// by the query alone, when the dirty flag is set.
void AQGameReplicationInfo::RebuildBlockingComponentKDTree()
{
    m_isBlockingComponentKDTreeDirty = false;
    m_blockingComponentKDTree.Empty();
    // The index advances only after an entry was kept; after a removal the same index holds a
    // different entry that must be checked too.
    for (int32 index = 0; index < m_blockingComponents.Num();)
    {
        const UQAIBlockingComponent* comp = m_blockingComponents[index].m_component.Get();
        if (!comp)
        {
            m_blockingComponents.RemoveAtSwap(index);  // visit the moved entry next
            continue;
        }
        // Stores the address of the array element, not a copy. It holds good only as long as the
        // array is unchanged, which is why register and unregister both set the dirty flag. The
        // box is the one the component has at this moment.
        m_blockingComponentKDTree.Add(GetBlockingComponentBox(*comp), &m_blockingComponents[index]);
        ++index;
    }
    m_blockingComponentKDTree.Build(3);
}

// Rebuilds first when something has changed, then searches. The returned pointers lead into
// m_blockingComponents, so use them before the next registration, unregistration or query, and do
// not store them.
void AQGameReplicationInfo::QueryAIBlockingComponents(TArray<FQS_BlockingComponentKDTreeEntry*>& outEntries, const FBox& box)
{
    if (m_isBlockingComponentKDTreeDirty) RebuildBlockingComponentKDTree();
    m_blockingComponentKDTree.Query(outEntries, box);
    for (int32 index = 0; index < outEntries.Num();)
    {
        // A component can be destroyed after the last rebuild without unregistering; its entry is
        // still in the tree, so it is taken out of the result here.
        if (outEntries[index]->m_component.IsValid())
        {
            ++index;
            continue;
        }
        outEntries.RemoveAtSwap(index);
        // The dead entry itself is left for the next query's rebuild. Rebuilding now would shift
        // the entries the result is pointing to.
        m_isBlockingComponentKDTreeDirty = true;
    }
}

// ---------------------------------------------------------------------------------------------
// theme volumes

DECLARE_CYCLE_STAT("GetEncompassingThemeVolumes", STAT_GetEncompassingThemeVolumes, STATGROUP_QGameplay);

// Keeps each volume once and reuses the slots of volumes that are gone, so that the list does not
// grow as volumes come and go.
void AQGameReplicationInfo::RegisterThemeVolume(AQThemeVolume* volume)
{
    if (!volume) return;
    // The search for a duplicate has to finish before a slot is reused. With a dead entry in slot
    // 0 and this volume in slot 1, a single loop would write the volume into slot 0 as well.
    for (const TWeakObjectPtr<AQThemeVolume>& entry : m_themeVolumes)
    {
        if (entry.Get() == volume) return;
    }
    for (TWeakObjectPtr<AQThemeVolume>& entry : m_themeVolumes)
    {
        if (!entry.IsValid())
        {
            entry = volume;
            return;
        }
    }
    m_themeVolumes.Add(volume);
}

// Tests the volumes one after the other, as they are few enough to need no tree of their own here;
// the order of the result is that of the list. Volumes may overlap, so several can be returned, or
// none.
void AQGameReplicationInfo::GetEncompassingThemeVolumes(TArray<AQThemeVolume*>& outVolumes, const FVector& location) const
{
    SCOPE_CYCLE_COUNTER(STAT_GetEncompassingThemeVolumes);
    outVolumes.Reset();
    for (const TWeakObjectPtr<AQThemeVolume>& entry : m_themeVolumes)
    {
        AQThemeVolume* volume = entry.Get();
        if (volume && volume->EncompassesPoint(location, 0.0f)) outVolumes.Add(volume);
    }
}

// Reduces the volumes around a point to the three values a choice between themes needs. It makes
// no choice itself: overlapping volumes each give an entry with its own weight and priority, and a
// point outside all of them gives an empty array.
void AQGameReplicationInfo::GetThemeTagsAtLocation(TArray<FQS_ThemeVolumeChoice>& outChoices, const FVector& location) const
{
    outChoices.Reset();
    TArray<AQThemeVolume*> volumes;
    GetEncompassingThemeVolumes(volumes, location);
    for (const AQThemeVolume* volume : volumes)
    {
        FQS_ThemeVolumeChoice& choice = outChoices.Emplace_GetRef();
        choice.m_weight = volume->m_weight;
        choice.m_priority = volume->m_priority;
        choice.m_themeTag = static_cast<uint8>(volume->m_themeTag);
    }
}

// Gives 0 when there is no world or its settings are not of our class.
uint8 AQGameReplicationInfo::GetThemeTagDefault() const
{
    const UWorld* world = GetWorld();
    const AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    return settings ? static_cast<uint8>(settings->m_themeTagDefault) : 0;
}

// ---------------------------------------------------------------------------------------------
// commentators

void AQGameReplicationInfo::RegisterCommentator(UQPlayVoiceLinesComponent* voiceComponent)
{
    if (!voiceComponent) return;
    m_commentatorVOComponents.AddUnique(voiceComponent);
    UWorld* world = GetWorld();
    if (!world) return;
    for (APlayerController* playerController : world->GetPlayerControllers())
    {
        AQPlayerController* controller = Cast<AQPlayerController>(playerController);
        if (controller && controller->m_commentatorComponent) controller->m_commentatorComponent->RegisterRadioman(voiceComponent);
    }
}

// ---------------------------------------------------------------------------------------------
// collision-debug display

namespace
{
constexpr float CollisionDebugInterval = 1.0f;  // seconds between refreshes
constexpr float CollisionDebugReach = 500.0f;  // units around each player's pawn
constexpr int32 CollisionDebugSphereSegments = 20;
const FColor ActiveColPointColor = FColor::Red;
const FColor InactiveColPointColor = FColor::Yellow;
const FColor BlockingBoxColor = FColor::Orange;
}

// Collects the blocking boxes and collision points near the players on the server; the three
// arrays replicate, so clients can draw what the server sees. Limited by world time, because the
// arrays are costly to gather and to send each tick.
void AQGameReplicationInfo::RefreshCollisionDebug()
{
    UWorld* world = GetWorld();
    if (!HasAuthority() || !world) return;
    const float now = world->GetTimeSeconds();
    if (now - m_lastCollisionDebugUpdateTime <= CollisionDebugInterval) return;
    // Emptied once before the loop over the players, not inside it, so that the results of all of
    // them add up.
    m_debugActiveColPoints.Reset();
    m_debugInActiveColPoints.Reset();
    m_debugBlockingcomponents.Reset();
    m_lastCollisionDebugUpdateTime = now;
    const FVector reach(CollisionDebugReach, CollisionDebugReach, CollisionDebugReach);
    TArray<FQS_BlockingComponentKDTreeEntry*> found;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        const APawn* pawn = controller ? controller->GetPawn() : nullptr;
        if (!pawn) continue;
        const FVector centre = pawn->GetActorLocation();
        found.Reset();
        // A reach of 500 to each side makes a cube 1000 units wide around the pawn. Where the
        // cubes of two players overlap, a component found by both is listed for both.
        QueryAIBlockingComponents(found, FBox(centre - reach, centre + reach));
        for (const FQS_BlockingComponentKDTreeEntry* entry : found)
        {
            const UQAIBlockingComponent* comp = entry->m_component.Get();
            // The query has filtered dead components already, but the weak pointer still has to be
            // resolved before use.
            if (!comp) continue;
            m_debugBlockingcomponents.Add(GetBlockingComponentBox(*comp));
            // A component's points go to one of the two lists as a whole, depending on its present
            // state; the lists later differ in colour alone.
            comp->AppendCollisionPoints(comp->IsBlockingActive() ? m_debugActiveColPoints : m_debugInActiveColPoints);
        }
    }
}

// The shapes are drawn with a lifetime of 0 and last for one frame, so this runs every tick
// although the data changes more slowly. The boxes and points come from the arrays alone, which is
// what lets a client draw them.
void AQGameReplicationInfo::DrawCollisionDebug() const
{
    const UWorld* world = GetWorld();
    for (const FBox& box : m_debugBlockingcomponents) DrawDebugBox(world, box.GetCenter(), box.GetExtent(), BlockingBoxColor, false, 0.0f);
    for (const FQS_CollisionPoint& point : m_debugActiveColPoints)
    {
        DrawDebugSphere(world, point.m_location, point.m_radius, CollisionDebugSphereSegments, ActiveColPointColor, false, 0.0f);
    }
    for (const FQS_CollisionPoint& point : m_debugInActiveColPoints)
    {
        DrawDebugSphere(world, point.m_location, point.m_radius, CollisionDebugSphereSegments, InactiveColPointColor, false, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// spawn replication ids

uint8 AQGameReplicationInfo::AcquireSpawnReplicationId()
{
    return m_spawnReplicationIds.Acquire();
}

void AQGameReplicationInfo::ReleaseSpawnReplicationId(uint8 id)
{
    m_spawnReplicationIds.Release(id);
}

// Server only; clients get the array by replication, which triggers OnRep_Teams.
void AQGameReplicationInfo::SetTeam(int32 index, AQTeamInfo* team)
{
    check(Role == ROLE_Authority);
    if (index < 0) return;
    // Lets the teams be set in any order: index 5 in an empty array makes six slots and fills the
    // last. Negative indices have been turned away before.
    if (index >= m_teams.Num()) m_teams.SetNum(index + 1);
    m_teams[index] = team;
}

// An index out of range is reported by the ensure and gives null, without halting. On a client the
// array is empty until the teams have arrived, so callers there must expect null.
AQTeamInfo* AQGameReplicationInfo::GetTeam(int32 index) const
{
    if (!ensure(index >= 0 && index < m_teams.Num())) return nullptr;
    return m_teams[index];
}

// ---------------------------------------------------------------------------------------------
// server profiling

namespace
{
constexpr double BytesPerGiB = 1024.0 * 1024.0 * 1024.0;

FString GiB(uint64 bytes)
{
    // Divides in double and narrows only the quotient, so a large byte count loses no precision
    // beforehand: 3,221,225,472 bytes give 3.
    return FString::SanitizeFloat(static_cast<float>(static_cast<double>(bytes) / BytesPerGiB));
}
}

// Called by the profile helper when it collects the context of a report. The keys are plain texts
// that readers of the report look up, so renaming one changes the report's format. Without a
// world, the map name is empty and the uptime 0.
void AQGameReplicationInfo::FillServerReportHeader(TMap<FString, FString>& header)
{
    UWorld* world = GetWorld();
    const FPlatformMemoryStats memory = FPlatformMemory::GetStats();
    header.Add("Date", FDateTime::Now().ToString("%Y.%m.%d-%H.%M.%S"));
    header.Add("Version", FApp::GetEngineVersionString());
    header.Add("GameName", FApp::GetGameName());
    header.Add("PlatformName", "WindowsServer");
    header.Add("BuildConfiguration", FApp::GetBuildConfigurationName());
    header.Add("Hostname", FPlatformProcess::ComputerName());
    header.Add("Username", FPlatformProcess::UserName());
    header.Add("CommandLine", FCommandLine::Get());
    header.Add("Map", world ? world->GetMapName() : FString());
    header.Add("UpTimeSeconds", FString::Printf("%d", world ? static_cast<int32>(world->GetTimeSeconds()) : 0));
    header.Add("PlayerNum", FString::Printf("%d", PlayerArray.Num()));
    header.Add("Physical Cores", FString::Printf("%d", FPlatformMisc::NumberOfCores()));
    header.Add("Logical Cores", FString::Printf("%d", FPlatformMisc::NumberOfCoresIncludingHyperthreads()));
    // the clock's resolution in nanoseconds per cycle
    header.Add("High Frequency Timer Resolution", FString::Printf("%d", static_cast<int32>(FPlatformTime::GetSecondsPerCycle() * 1e9)));
    header.Add("CPU Page Size (KB)", FString::Printf("%d", static_cast<int32>(FPlatformMemory::GetPageSize() / 1024)));
    header.Add("Physical Memory Total (GB)", GiB(memory.TotalPhysical));
    // The values are unsigned, so subtracting an available amount larger than the total would wrap
    // round to a huge number; the Min makes that case 0.
    header.Add("Physical Memory Allocated (GB)", GiB(memory.TotalPhysical - FMath::Min(memory.AvailablePhysical, memory.TotalPhysical)));
    header.Add("Used Physical (GB used)", GiB(memory.UsedPhysical));
    header.Add("Peak Used Physical (GB peak)", GiB(memory.PeakUsedPhysical));
    header.Add("Pagefile (GB)", GiB(memory.TotalVirtual() - memory.TotalPhysical));
    header.Add("Virtual Memory Total (GB)", GiB(memory.TotalVirtual()));
    header.Add("Used  Virtual (GB)", GiB(memory.UsedVirtual));
}

// Publishes that a profile is running. A second start is only warned about; the flag is set either
// way.
void AQGameReplicationInfo::OnEZProfileStarted()
{
    if (m_isServerProfiling) UE_LOG(LogQTeamGame, Warning, "OnEZProfileStarted: Profile is already in progress.");
    // Asks for this actor to be sent soon instead of at its usual rate. The sending happens after
    // this function returns, so it carries the flag set on the next line.
    ForceNetUpdate();
    m_isServerProfiling = true;
}

// Clears the flag and passes the report to the player who asked for it. A profile that no player
// requested, or whose requester has left, ends without a recipient.
void AQGameReplicationInfo::OnEZProfileFinished(const FString& report)
{
    if (!m_isServerProfiling) UE_LOG(LogQTeamGame, Warning, "OnEZProfileFinished: Profile was not in progress.");
    ForceNetUpdate();
    m_isServerProfiling = false;
    if (AQPlayerController* requester = m_playerRequestingServerProfile.Get())
    {
        requester->ClientReportUploadedServerProfile(report);
        // Frees the place for the next request; while it is occupied,
        // SetPlayerRequestingServerProfile refuses others.
        m_playerRequestingServerProfile.Reset();
    }
}

// One requester at a time, and the first one keeps the place until his profile has finished or his
// controller is gone. A refused caller is told nothing; the warning appears in the log only.
void AQGameReplicationInfo::SetPlayerRequestingServerProfile(AQPlayerController* controller)
{
    if (!m_playerRequestingServerProfile.IsValid())
    {
        m_playerRequestingServerProfile = controller;
        return;
    }
    UE_LOG(LogQTeamGame, Warning, "Server profile was already requested by a player (%s)", *m_playerRequestingServerProfile->GetName());
}

AQPlayerController* AQGameReplicationInfo::GetPlayerRequestingServerProfile() const
{
    return m_playerRequestingServerProfile.Get();
}

void AQGameReplicationInfo::BeginPlay()
{
    Super::BeginPlay();
    // the game mode's InitGame has handed the singleton its table by now
    const UQRKGameSingleton* singleton = HasAuthority() ? UQRKGameSingleton::Get() : nullptr;
    // Sent as a path because a client has to load its own copy of the table. With no table on the
    // server the path stays empty, and the handler on the client does nothing.
    if (const UQDataTable* table = singleton ? singleton->GetCharacterDataTable() : nullptr) m_characterDataTablePath = table->GetPathName();
}

// Gives a client the server's character table when it has none of its own, so that both sides look
// up the rows of AI characters in the same data. The load is synchronous and happens at most when
// the path arrives.
void AQGameReplicationInfo::OnRep_CharacterDataTablePath()
{
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    // A table the client already has takes precedence and is not replaced.
    if (!singleton || singleton->GetCharacterDataTable() || m_characterDataTablePath.IsEmpty()) return;
    UQDataTable* table = Cast<UQDataTable>(FStringAssetReference(m_characterDataTablePath).TryLoad());
    if (!table)
    {
        UE_LOG(LogQTeamGame, Warning, "AQGameReplicationInfo: the server's character table %s does not load here", *m_characterDataTablePath);
        return;
    }
    singleton->SetCharacterDataTable(table);
    // Remembered so that Destroyed takes back this table and no other.
    m_installedCharacterTable = table;
    UWorld* world = GetWorld();
    if (!world) return;
    TArray<AQPawnAI*> pawns;
    // AI pawns may have replicated before this table was there and so could not find their row.
    // Their notify is repeated now for those that have already received an index.
    world->GetActorsOfClass(pawns);
    for (AQPawnAI* pawn : pawns)
        if (pawn->m_characterDataIndex >= 0) pawn->OnRep_CharacterDataNameSet();
}

// Releases what this actor left in the singleton and the engine's profile helper, both of which
// live on after the map.
void AQGameReplicationInfo::Destroyed()
{
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    // Taken back only while it is still the one installed here; a table set by someone else in the
    // meantime stays.
    if (singleton && m_installedCharacterTable && singleton->GetCharacterDataTable() == m_installedCharacterTable) singleton->SetCharacterDataTable(nullptr);
    m_installedCharacterTable = nullptr;
    if (UQGameEngine* engine = Cast<UQGameEngine>(GEngine); engine && engine->m_ezProfile)
    {
        // Without the removal the helper would keep bindings to a destroyed actor.
        engine->m_ezProfile->OnCollectContextHeader.Remove(m_reportHeaderHandle);
        engine->m_ezProfile->OnEZProfileStartedDelegate.Remove(m_profileStartedHandle);
        engine->m_ezProfile->OnEZProfileFinishedDelegate.Remove(m_profileFinishedHandle);
    }
    Super::Destroyed();
}


// The body of a multicast call: run by the server, it is executed there and on the connected
// clients, each changing its own dialogue manager.
void AQGameReplicationInfo::MulticastSetDialogueManagerDefaultText_Implementation(FString text)
{
    if (m_dialogueManager) m_dialogueManager->SetDefaultText(text, false);
}

// ---------------------------------------------------------------------------------------------
// replication handlers

// The quest collection and shared quest state that need the teams come with the quest system.
void AQGameReplicationInfo::OnRep_Teams()
{
    // Teams, quest collection and quest state can arrive in any order, and both handlers give up
    // while the teams are missing. Calling them again from here completes the work when the teams
    // come last.
    OnRep_QuestCollection();
    OnRep_QuestState();
}

// Finds the quest components of the players sitting at this machine, which can be more than one.
// On a dedicated server no controller is local, so the result is empty there.
TArray<UQQuestStateComponent*> AQGameReplicationInfo::GetLocalQuestStateComponents() const
{
    TArray<UQQuestStateComponent*> components;
    UWorld* world = GetWorld();
    for (APlayerController* player : world ? world->GetPlayerControllers() : TArray<APlayerController*>())
    {
        const AQPlayerController* controller = Cast<AQPlayerController>(player);
        if (controller && controller->IsLocalController() && controller->m_questStateComponent) components.Add(controller->m_questStateComponent);
    }
    return components;
}


// Rebuilds the local quests from the server's collection once both the teams and the collection
// are here. OnRep_Teams calls this after each change of the teams, so the list of finished game
// states is what prevents a reload each time.
void AQGameReplicationInfo::OnRep_QuestCollection()
{
    TArray<TWeakObjectPtr<AQGameReplicationInfo>>& reloaded = QGameStateQuests::Reloaded();
    // Drops the game states of earlier maps, so that the list does not grow over a long session.
    reloaded.RemoveAll([](const TWeakObjectPtr<AQGameReplicationInfo>& gameState) { return !gameState.IsValid(); });
    if (m_teams.IsEmpty() || !m_questCollection || reloaded.Contains(TWeakObjectPtr<AQGameReplicationInfo>(this))) return;
    for (UQQuestStateComponent* component : GetLocalQuestStateComponents()) component->ReloadQuests(m_questCollection);
    reloaded.Add(TWeakObjectPtr<AQGameReplicationInfo>(this));
}

// Hands over the complete set of shared records on each update, not just the changed ones. Nothing
// is lost when the records come before the teams: the handler returns, and OnRep_Teams applies
// them later.
void AQGameReplicationInfo::OnRep_QuestState()
{
    if (m_teams.IsEmpty() || m_questStateShared.m_items.IsEmpty()) return;
    for (UQQuestStateComponent* component : GetLocalQuestStateComponents())
        component->ApplyQuestStateRecords(m_questStateShared.m_items, EQQuestChangeEventType::Replication);
}

void AQGameReplicationInfo::OnRep_HudMarkerGlobal()
{
    for (const FQHUDMarkerRepData& item : m_hudMarkerGlobal.m_items)
    {
        // The owner is a replicated reference and stays null while its component is not yet known
        // on this client; such an item is passed over in this round.
        if (item.m_owner) item.m_owner->SetShown(item.m_visible);
    }
}

void AQGameReplicationInfo::OnRep_QuestDebugData()
{
    // The delegate is static, so listeners need not bind again for each new game state; the
    // argument tells them whose data has changed.
    OnQuestDebugDataChanged.Broadcast(this);
}

void AQGameReplicationInfo::OnRep_SessionId()
{
    // The server writes the same id to its log in PostInitializeComponents, so the log of a client
    // can be matched with that of its server.
    UE_LOG(LogQTeamGame, Display, "Connected to server session: %s", *m_sessionId.ToString());
}

void AQGameReplicationInfo::OnRep_AchievementData()
{
    // Mirrors the server's rule that a demo has no achievements. The table test skips data from a
    // server that never initialised the system.
    if (m_demoType == FQDemoType::NoDemo && m_achievementData.HasTable() && m_achievementSystem) m_achievementSystem->Initialize(m_achievementData);
}

void AQGameReplicationInfo::OnRep_ChallengeData()
{
    // Same conditions as for the achievements, with false as the second argument where the server
    // passes true.
    if (m_demoType == FQDemoType::NoDemo && m_challengeData.HasTable() && m_challengeSystem) m_challengeSystem->Initialize(m_challengeData, false);
}
