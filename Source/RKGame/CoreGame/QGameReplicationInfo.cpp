#include "CoreGame/QGameReplicationInfo.h"

#include "AI/Replication/QAIMovementReplicationHandler.h"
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
#include "Engine/World.h"
#include "Loot/QLootManager.h"
#include "Net/NetTestHooks.h"
#include "Net/UnrealNetwork.h"
#include "RKGameModule.h"
#include "SlomoSystem/QSlomoManager.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/Challenges/QChallengesSystem.h"

IMPLEMENT_CLASS(AQGameReplicationInfo, "/Script/RKGame", CLASS_Config)

FOnGameReplicationInfoCreated AQGameReplicationInfo::OnGameReplicationInfoCreated;

namespace
{
// Process-wide: a second game state in a world is reported once per process.
bool s_wrongGameStateReported = false;

struct FRegisterGameStateReset
{
    FRegisterGameStateReset() { UE::Net::AddResetForTestsHook(&AQGameReplicationInfo::ResetForTests); }
} s_registerGameStateReset;
}

void AQGameReplicationInfo::ResetForTests()
{
    s_wrongGameStateReported = false;
    OnGameReplicationInfoCreated.Clear();
}

AQGameReplicationInfo::AQGameReplicationInfo(const FObjectInitializer& init) : Super(init)
{
    m_dialogueManager = CreateDefaultSubobject<UQDialogueManager>("DialogueManager");
    m_lootManager = CreateDefaultSubobject<UQLootManager>("LootManager");
    m_decoDamageEventManager = CreateDefaultSubobject<UQDecoDamageManagerComponent>("DecoDamageEventManager");
    m_slomoManager = CreateDefaultSubobject<UQSlomoManager>("SlomoManager");
    m_slomoManager->SetGameReplicationInfo(this);
    m_achievementSystem = CreateDefaultSubobject<UQAchievementsSystem>("AchievementsSystem");
    m_challengeSystem = CreateDefaultSubobject<UQChallengesSystem>("ChallengesSystem");
    m_replicatedComponentManager = CreateDefaultSubobject<UQReplicatedComponentManager>("ReplicatedComponentManager");
    m_actorPoolManager = CreateDefaultSubobject<UQActorPoolManager>("ActorPoolManager");
    m_automationComponent = CreateDefaultSubobject<UQAutomationComponent>("AutomationComponent");
    m_movementReplicationHandler = CreateDefaultSubobject<UQAIMovementReplicationHandler>("Movement replication handler");

    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
}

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
    c.Property("m_achievementSystem", &AQGameReplicationInfo::m_achievementSystem, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_challengeSystem", &AQGameReplicationInfo::m_challengeSystem, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_automationType", &AQGameReplicationInfo::m_automationType, CPF_Net | CPF_Transient).RepNotify("OnAutomationSettingChanged");
    c.Property("m_sessionId", &AQGameReplicationInfo::m_sessionId, CPF_Net).RepNotify("OnRep_SessionId");
    c.Property("m_isServerProfiling", &AQGameReplicationInfo::m_isServerProfiling, CPF_Net | CPF_Transient);
    c.Property("m_achievementData", &AQGameReplicationInfo::m_achievementData, CPF_Net).RepNotify("OnRep_AchievementData");
    c.Property("m_challengeData", &AQGameReplicationInfo::m_challengeData, CPF_Net).RepNotify("OnRep_ChallengeData");
    c.Property("m_rewardsSystemData", &AQGameReplicationInfo::m_rewardsSystemData, CPF_Net);
    c.Function("OnRep_Teams", &AQGameReplicationInfo::OnRep_Teams);
    c.Function("OnRep_SessionId", &AQGameReplicationInfo::OnRep_SessionId);
    c.Function("OnRep_AchievementData", &AQGameReplicationInfo::OnRep_AchievementData);
    c.Function("OnRep_ChallengeData", &AQGameReplicationInfo::OnRep_ChallengeData);
    c.Function("OnAutomationSettingChanged", &AQGameReplicationInfo::OnAutomationSettingChanged);
}

void AQGameReplicationInfo::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverFrameTime);
    DOREPLIFETIME(AQGameReplicationInfo, m_numPhysSubsteps);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverNumAIs);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverIsAnySpawnPriorityGroupAtCapacity);
    DOREPLIFETIME(AQGameReplicationInfo, m_isServerProfiling);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverUsedMemMB);
    DOREPLIFETIME(AQGameReplicationInfo, m_serverAsyncLoads);
    DOREPLIFETIME(AQGameReplicationInfo, m_pendingAsyncRequests);
    DOREPLIFETIME(AQGameReplicationInfo, m_teams);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_achievementData, COND_InitialOnly);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_challengeData, COND_InitialOnly);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_rewardsSystemData, COND_InitialOnly);
    DOREPLIFETIME(AQGameReplicationInfo, m_demoType);
    DOREPLIFETIME(AQGameReplicationInfo, m_automationType);
    DOREPLIFETIME_CONDITION(AQGameReplicationInfo, m_sessionId, COND_InitialOnly);
    DOREPLIFETIME(AQGameReplicationInfo, m_commandLineFlags);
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
            SetAutomationType(UQAutomationComponent::FindAutomationType(automationType));
        }
    }
    if (FParse::Param(commandLine, "QMemoryTest"))
    {
        checkf(m_automationComponent, "m_automationComponent");
        m_automationComponent->StartAutomation();
    }
    FString flags;
    if (FParse::Value(commandLine, "-QFlag=", flags))
    {
        TArray<FString> parts;
        flags.ParseIntoArray(parts, ";", true);
        m_commandLineFlags.Reset(parts.Num());
        for (const FString& part : parts) m_commandLineFlags.Add(FName(*part));
    }
}

void AQGameReplicationInfo::PostInitializeComponents()
{
    UE_LOG(LogQTeamGame, Log, "AQGameReplicationInfo::PostInitializeComponents()");
    Super::PostInitializeComponents();
    if (HasAuthority())
    {
        m_sessionId = FApp::GetSessionId();
        UE_LOG(LogQTeamGame, Display, "Server session id: %s", *m_sessionId.ToString());
    }
    else
    {
        RegisterExistingPooledActors();
    }
    OnGameReplicationInfoCreated.Broadcast(this);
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
        if (index != -1) m_actorPoolManager->RegisterReplicatedActor(index, actor);
    }
}

void AQGameReplicationInfo::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    UWorld* world = GetWorld();
    if (world && world->GetGameState() == this) return;  // the registries' per-frame work comes with them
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
    if (AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr) return gameState->m_demoType;
    return UQRKGameSingleton::GetChecked().GetDemoType();
}

bool AQGameReplicationInfo::IsDemo(const UObject* worldContextObject, FQDemoType demoType)
{
    return GetDemoType(worldContextObject) == demoType;
}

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

void AQGameReplicationInfo::InitializeAchievementSystem(const FQAchievementData& data)
{
    if (m_demoType != FQDemoType::NoDemo) return;
    if (m_achievementData.HasTable())
    {
        UE_LOG(LogQStatistics, Warning, "AQGameReplicationInfo::InitializeAchievementSystem. Achievement system already initialized.");
        return;
    }
    if (m_achievementSystem) m_achievementSystem->Initialize(data);
    m_achievementData = data;
}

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

// The statistics themselves come with the game-wide rules and server statistics.
void AQGameReplicationInfo::UpdateServerStatistics()
{
    if (GEngine) m_serverFrameTime = GEngine->GetAverageFrameTime();
}

// Teams, friendly fire and dying pawns come with the game-wide rules.
bool AQGameReplicationInfo::CanDealDamage(AQPawn* damagedPawn, AController* eventInstigator) const
{
    return true;
}

void AQGameReplicationInfo::SetTeam(int32 index, AQTeamInfo* team)
{
    check(Role == ROLE_Authority);
    if (index < 0) return;
    if (index >= m_teams.Num()) m_teams.SetNum(index + 1);
    m_teams[index] = team;
}

AQTeamInfo* AQGameReplicationInfo::GetTeam(int32 index) const
{
    if (!ensure(index >= 0 && index < m_teams.Num())) return nullptr;
    return m_teams[index];
}

void AQGameReplicationInfo::MulticastSetDialogueManagerDefaultText_Implementation(FString text)
{
    if (m_dialogueManager) m_dialogueManager->SetDefaultText(text, false);
}

// ---------------------------------------------------------------------------------------------
// replication handlers

// The quest collection and shared quest state that need the teams come with the quest system.
void AQGameReplicationInfo::OnRep_Teams() {}

void AQGameReplicationInfo::OnRep_SessionId()
{
    UE_LOG(LogQTeamGame, Display, "Connected to server session: %s", *m_sessionId.ToString());
}

void AQGameReplicationInfo::OnRep_AchievementData()
{
    if (m_demoType == FQDemoType::NoDemo && m_achievementData.HasTable() && m_achievementSystem) m_achievementSystem->Initialize(m_achievementData);
}

void AQGameReplicationInfo::OnRep_ChallengeData()
{
    if (m_demoType == FQDemoType::NoDemo && m_challengeData.HasTable() && m_challengeSystem) m_challengeSystem->Initialize(m_challengeData, false);
}
