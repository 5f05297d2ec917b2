/*
 * Holds the AI pawn's state that the server decides and clients follow: spawn data, levels, team,
 * animation variations and debug switches. The constructor sets up components and collision, and
 * possession takes a replication slot and remembers the AI controller. Replicated properties are
 * push-based, so a setter pairs its write with MARK_PROPERTY_DIRTY_FROM_NAME, without which the
 * change is not picked up for sending. On clients the OnRep functions rebuild levels and register
 * the pawn with the pool manager. Queries such as GetCharacterData choose between the pawn's own
 * data and its controller's.
 */
#include "AI/Pawns/QPawnAI.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Covers/QAITakeCoverComponent.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/PawnComponent/QAIPoolComponent.h"
#include "Animation/QAnimGraphInstance.h"
#include "Net/UnrealNetwork.h"
#include "RKGameModule.h"
#include "Actor/QActorPoolManager.h"
#include "Components/CapsuleComponent.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "AI/World/QAIWorldZone.h"
#include "Trait/QTrait.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "GameFramework/DamageEvents.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RPG/QSkillsComponent.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_AITurnAnimation.h"
#include "Trait/QTrait_TurnToZombie.h"

#include <cstring>

IMPLEMENT_CLASS(AQPawnAI, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQPawnAIData, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQSPawnSpawnReplicationData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AISpawnRuleParameters, "/Script/RKGame")
IMPLEMENT_ENUM(QE_DecidedSpawningState, "/Script/RKGame", NotDecided, FromPool, Runtime)
IMPLEMENT_ENUM(QE_AICombatIdleStance, "/Script/RKGame", QAICIS_Idle, QAICIS_ReachHigh, QAICIS_ReachEyeLevel, QAICIS_ReachDefaultCombat,
               QAICIS_ReachDefaultIdle)

AQPawnAI::AQPawnAI(const FObjectInitializer& init)
    : Super(init.SetDefaultSubobjectClass<UQMovementComp_CharacterAI>(ACharacter::CharacterMovementComponentName))
{
    // The quoted names identify the subobjects, and blueprint defaults are matched to components
    // by them, so renaming one would lose what content has set on it.
    m_levelComponent = CreateDefaultSubobject<UQActorLevelComponentPerPlayer>("PawnLevelComponent");
    m_stabilityComponent = CreateDefaultSubobject<UQStabilityComponent>("QStabilityComponent");
    m_aiDebugComponent = CreateDefaultSubobject<UQAIDebugComponent>("AI Debug Component");
    m_poolComponent = CreateDefaultSubobject<UQAIPoolComponent>("AI Pool Component");
    // an AI's skills stay on the server: clients never read them
    if (m_skillsComponent) m_skillsComponent->SetIsReplicated(false);
    // zombies until possession says otherwise: pawns placed without a controller fight as zombies
    m_teamIndex = QTI_TeamZombies;
    // One entry for each value below MAX, so a buff state can serve directly as the index into the
    // array.
    m_buffStates.Init(EQUiZombieBuffActiveStates::Inactive, static_cast<int32>(EQUiZombieBuffStates::MAX));
    // AI pawns have a channel of their own (other pawns and the AI's traces tell them apart by it)
    if (UCapsuleComponent* capsule = GetCapsuleComponent())
    {
        // RestoreCapsuleObjectType puts back this same channel, so the two have to change
        // together.
        capsule->SetCollisionObjectType(ECC_GameTraceChannel2);
        capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel4, ECR_Block);
        capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel3, ECR_Ignore);
        capsule->SetCollisionResponseToChannel(ECC_Destructible, ECR_Ignore);
        // a driven vehicle's chassis finds AI pawns by overlap; the AI's own moves still update none
        capsule->bGenerateOverlapEvents = true;
        capsule->m_bShouldUpdateOverlaps = false;
        capsule->bCheckAsyncSceneOnMove = false;
    }
    if (USkeletalMeshComponent* mesh = GetMesh()) mesh->m_bShouldUpdateOverlaps = false;
}

// UpdateActorLevel fills these three with authority, and OnRep_SpawnReplicationData feeds them
// into UpdateActorLevel again on the receiving side.
void FQSPawnSpawnReplicationData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_relativeLevel", &FQSPawnSpawnReplicationData::m_relativeLevel);
    c.Property("m_minimumLevel", &FQSPawnSpawnReplicationData::m_minimumLevel);
    c.Property("m_maximumLevel", &FQSPawnSpawnReplicationData::m_maximumLevel);
}

void FQS_AISpawnRuleParameters::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_seed", &FQS_AISpawnRuleParameters::m_seed);
    c.Property("m_visualDefinitionSpawnRule", &FQS_AISpawnRuleParameters::m_visualDefinitionSpawnRule);
}

void UQPawnAIData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pawn", &UQPawnAIData::m_pawn, CPF_Transient);
    c.Property("m_spawnPositionScripted", &UQPawnAIData::m_spawnPositionScripted, CPF_Transient);
}

// A name given to RepNotify has to match a function declared to reflection. Each one used in this
// body has its own Function line, often far from the property, so renaming an OnRep function means
// changing both places.
void AQPawnAI::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_levelComponent", &AQPawnAI::m_levelComponent, CPF_InstancedReference);
    c.Property("m_poolComponent", &AQPawnAI::m_poolComponent, CPF_InstancedReference);
    c.Function("Despawn", &AQPawnAI::Despawn, FUNC_BlueprintCallable);
    c.Function("IsRuntimeSpawned", &AQPawnAI::IsRuntimeSpawned, FUNC_BlueprintCallable);
    c.Property("m_stabilityComponent", &AQPawnAI::m_stabilityComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_enemyType", &AQPawnAI::m_enemyType, CPF_Edit);
    c.Property("m_isAIEnabled", &AQPawnAI::m_isAIEnabled, CPF_Transient | CPF_BlueprintReadOnly);
    DeclareDebugDataReflection(c);
    DeclareActionsReflection(c);
    DeclareAppearanceReflection(c);
    c.Function("EnableAI", &AQPawnAI::EnableAI, FUNC_BlueprintCallable);
    c.Property("m_teamIndex", &AQPawnAI::m_teamIndex, CPF_Edit);
    c.Property("m_characterAttribute", &AQPawnAI::m_characterAttribute, CPF_Edit).RepNotify("OnRep_CharacterAttribute");
    c.Property("m_isExposed", &AQPawnAI::m_isExposed, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_lastStumbleCascadeInstigator", &AQPawnAI::m_lastStumbleCascadeInstigator, CPF_Transient);
    c.Property("m_componentsToMoveToRagdoll", &AQPawnAI::m_componentsToMoveToRagdoll, CPF_Edit);
    c.Property("m_stance", &AQPawnAI::m_stance, CPF_Transient).RepNotify("OnRep_AIChangedStance");
    c.Property("m_specialAction", &AQPawnAI::m_specialAction, CPF_Transient);
    c.Property("m_corpseSpawnVariation", &AQPawnAI::m_corpseSpawnVariation, CPF_Edit);
    c.Property("m_combatIdleStance", &AQPawnAI::m_combatIdleStance, CPF_Transient);
    c.Property("m_currentAttackTarget", &AQPawnAI::m_currentAttackTarget, CPF_Transient);
    c.Property("m_desiredLookAtDir", &AQPawnAI::m_desiredLookAtDir, CPF_Transient | CPF_Net);
    c.Property("m_currentGroundSpeedModifier", &AQPawnAI::m_currentGroundSpeedModifier, CPF_Transient);
    c.Property("m_currentDistanceToTargetSpeedModifier", &AQPawnAI::m_currentDistanceToTargetSpeedModifier, CPF_Transient);
    c.Property("m_bUseCheapMovement", &AQPawnAI::m_bUseCheapMovement, CPF_Net | CPF_Edit | CPF_BlueprintReadOnly).RepNotify("OnRep_bUseCheapMovement");
    c.Property("m_pawnToPawnCollisionHalfExtent", &AQPawnAI::m_pawnToPawnCollisionHalfExtent, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_deathQTEStruggleBlueprint", &AQPawnAI::m_deathQTEStruggleBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_zombieAnimBlueprint", &AQPawnAI::m_zombieAnimBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_zombieCharacterData", &AQPawnAI::m_zombieCharacterData, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_characterDataIndex", &AQPawnAI::m_characterDataIndex, CPF_Transient).RepNotify("OnRep_CharacterDataNameSet");
    c.Function("OnRep_bUseCheapMovement", &AQPawnAI::OnRep_bUseCheapMovement);
    c.Function("GetCharacterDataName", &AQPawnAI::GetCharacterDataName, FUNC_BlueprintCallable);
    c.Function("SetUseCheapMovement", &AQPawnAI::SetUseCheapMovement, FUNC_BlueprintCallable);
    c.Function("RunDefaultBehavior", &AQPawnAI::RunDefaultBehavior, FUNC_BlueprintCallable);
    c.Property("m_traitAITurnAnimationName", &AQPawnAI::m_traitAITurnAnimationName, CPF_Edit | CPF_BlueprintVisible);
    c.Function("SetSpecialAction", &AQPawnAI::SetSpecialAction, FUNC_BlueprintCallable);
    c.Function("TryPlayTurnAnimation", &AQPawnAI::TryPlayTurnAnimation, FUNC_BlueprintCallable);

    // replicated state
    c.Property("m_spawningState", &AQPawnAI::m_spawningState, CPF_Transient).RepNotify("OnRep_DecidedSpawningState");
    c.Property("m_spawningPriority", &AQPawnAI::m_spawningPriority, CPF_Transient);
    c.Property("m_poolReplicationID", &AQPawnAI::m_poolReplicationID, CPF_Transient).RepNotify("OnRep_ReplicationIDPool");
    c.Property("m_timestampAIStartedSeeingTarget", &AQPawnAI::m_timestampAIStartedSeeingTarget, CPF_Transient | CPF_BlueprintReadOnly)
        .RepNotify("OnRep_TimestampAIStartedSeeingTarget");
    c.Function("OnRep_TimestampAIStartedSeeingTarget", &AQPawnAI::OnRep_TimestampAIStartedSeeingTarget);
    c.Function("OnRep_CharacterDataNameSet", &AQPawnAI::OnRep_CharacterDataNameSet);
    c.Property("m_isAIReloading", &AQPawnAI::m_isAIReloading, CPF_Transient).RepNotify("OnRep_IsAIReloading");
    c.Property("m_isAIShooting", &AQPawnAI::m_isAIShooting, CPF_Transient).RepNotify("OnRep_IsAIShooting");
    c.Function("OnRep_DecidedSpawningState", &AQPawnAI::OnRep_DecidedSpawningState);
    c.Function("OnRep_IsAIReloading", &AQPawnAI::OnRep_IsAIReloading);
    c.Function("OnRep_IsAIShooting", &AQPawnAI::OnRep_IsAIShooting);
    c.Function("IsSpawnedFromPool", &AQPawnAI::IsSpawnedFromPool, FUNC_BlueprintCallable);
    c.Function("IsShooting", &AQPawnAI::IsShooting, FUNC_BlueprintCallable);
    c.Function("OnHealthChanged", &AQPawnAI::OnHealthChanged);
    c.Property("m_shootPattern", &AQPawnAI::m_shootPattern, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_visualDefinition", &AQPawnAI::m_visualDefinition, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_animBlueprintGeneratedClasses", &AQPawnAI::m_animBlueprintGeneratedClasses, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_isLODDisabled", &AQPawnAI::m_isLODDisabled, CPF_None);
    c.Property("m_lastPathSearchFailed", &AQPawnAI::m_lastPathSearchFailed, CPF_None);
    c.Property("m_isPlayingSpawnAnimation", &AQPawnAI::m_isPlayingSpawnAnimation, CPF_Transient | CPF_BlueprintVisible);
    c.Property("m_isStuckState", &AQPawnAI::m_isStuckState, CPF_Transient);
    c.Property("m_shouldResetAttackCount", &AQPawnAI::m_shouldResetAttackCount, CPF_Transient);
    c.Property("m_canTakeStumbleDamage", &AQPawnAI::m_canTakeStumbleDamage, CPF_Edit | CPF_Transient);
    c.Property("m_tempNotRotateTowardsTargetShooting", &AQPawnAI::m_tempNotRotateTowardsTargetShooting, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_weaponLootTimeout", &AQPawnAI::m_weaponLootTimeout, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_timeDurationUntilWallStumbleAgain", &AQPawnAI::m_timeDurationUntilWallStumbleAgain, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_wallStumbleFrequency", &AQPawnAI::m_wallStumbleFrequency, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_wallBounceHitForce", &AQPawnAI::m_wallBounceHitForce, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_lastStumbleCascadeTimeStamp", &AQPawnAI::m_lastStumbleCascadeTimeStamp, CPF_Transient);
    c.Property("m_transitionTimeOutFromCorpse", &AQPawnAI::m_transitionTimeOutFromCorpse, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_transitionTimeOutFromFeasting", &AQPawnAI::m_transitionTimeOutFromFeasting, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_aimOffsetVertical", &AQPawnAI::m_aimOffsetVertical, CPF_Transient);
    c.Property("m_aimOffsetHorizontal", &AQPawnAI::m_aimOffsetHorizontal, CPF_Transient);
    c.Property("m_pathFlags", &AQPawnAI::m_pathFlags, CPF_Transient);
    c.Property("m_noiseRangeCallForSupport", &AQPawnAI::m_noiseRangeCallForSupport, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_traitSpecialIdleInteractionName", &AQPawnAI::m_traitSpecialIdleInteractionName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_shootAtLocation", &AQPawnAI::m_shootAtLocation, CPF_Transient);
    c.Property("m_hitData", &AQPawnAI::m_hitData, CPF_Transient);
    c.Function("IsHumanType", &AQPawnAI::IsHumanType, FUNC_BlueprintCallable);
    c.Function("IsLODDisabled", &AQPawnAI::IsLODDisabled, FUNC_BlueprintCallable);
    c.Function("IsLastPathSearchFailed", &AQPawnAI::IsLastPathSearchFailed, FUNC_BlueprintCallable);
    c.Function("GetCombatIdleStance", &AQPawnAI::GetCombatIdleStance, FUNC_BlueprintCallable);
    c.Function("GetEnemyType", &AQPawnAI::GetEnemyType, FUNC_BlueprintCallable);

    // data model: the rest of the replicated set and the edit properties
    c.Property("m_spawnReplicationData", &AQPawnAI::m_spawnReplicationData, CPF_Transient).RepNotify("OnRep_SpawnReplicationData");
    c.Function("OnRep_SpawnReplicationData", &AQPawnAI::OnRep_SpawnReplicationData);
    c.Property("m_spawnRuleParameters", &AQPawnAI::m_spawnRuleParameters, CPF_Transient).RepNotify("OnRep_SpawnRuleParameters");
    c.Function("OnRep_SpawnRuleParameters", &AQPawnAI::OnRep_SpawnRuleParameters);
    c.Function("OnRep_ReplicationIDPool", &AQPawnAI::OnRep_ReplicationIDPool);
    c.Function("OnRep_AIChangedStance", &AQPawnAI::OnRep_AIChangedStance);
    c.Function("OnRep_CharacterAttribute", &AQPawnAI::OnRep_CharacterAttribute);
    c.Property("m_buffStates", &AQPawnAI::m_buffStates);
    c.Property("m_movementMode", &AQPawnAI::m_movementMode, CPF_Transient);
    c.Property("m_pawnAIData", &AQPawnAI::m_pawnAIData, CPF_Transient);
    c.Property("m_weaponLootDatatable", &AQPawnAI::m_weaponLootDatatable, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_weaponLootRarity", &AQPawnAI::m_weaponLootRarity, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_stumbleDamageTypeBlueprint", &AQPawnAI::m_stumbleDamageTypeBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_nonEligablePathfindingFlag", &AQPawnAI::m_nonEligablePathfindingFlag, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_enemyName", &AQPawnAI::m_enemyName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_zombieWeaponClass", &AQPawnAI::m_zombieWeaponClass, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_visualDefinitionDatatable", &AQPawnAI::m_visualDefinitionDatatable, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_spawnRuleOptions", &AQPawnAI::m_spawnRuleOptions, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_defaultAssetVDSpawnRule", &AQPawnAI::m_defaultAssetVDSpawnRule, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_idleAnimationVariation", &AQPawnAI::m_idleAnimationVariation, CPF_Transient);
    c.Property("m_alertAnimationVariation", &AQPawnAI::m_alertAnimationVariation, CPF_Transient);
    c.Property("m_specialEffectAnimationVariation", &AQPawnAI::m_specialEffectAnimationVariation, CPF_Transient);
    c.Property("m_combatAnimationVariation", &AQPawnAI::m_combatAnimationVariation, CPF_Transient);
    c.Property("m_calmAnimationVariation", &AQPawnAI::m_calmAnimationVariation, CPF_Transient);
    c.Property("m_corpseAnimationVariation", &AQPawnAI::m_corpseAnimationVariation, CPF_Transient);
    c.Property("m_movementAnimationVariation", &AQPawnAI::m_movementAnimationVariation, CPF_Transient);
    c.Function("GetBecomeVisibleTime", &AQPawnAI::GetBecomeVisibleTime, FUNC_BlueprintCallable);
}

// Decides before replication which of the COND_Custom properties from GetLifetimeReplicatedProps
// may be sent at present.
void AQPawnAI::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // the head direction only matters to an animation that looks where it points
    const UQAnimGraphInstance* anim = GetQAnimGraphInstance();
    // A pawn without an animation instance counts as not looking, so its direction is not sent.
    const bool bLookAt = anim && anim->m_useLookAtDir;
    // Packs both switches into one number: bit 0 for the look direction, bit 1 for debug data, so
    // looking while being debugged gives 1 | 2 = 3. A further switch needs a bit of its own, or a
    // change of that switch alone would go unnoticed here.
    if (!m_aiSwitches.NeedsSet(changedPropertyTracker, (bLookAt ? 1u : 0u) | (m_serverWantsBehaviorDebugData ? 2u : 0u))) return;
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_desiredLookAtDir, bLookAt);
    SwitchDebugDataReplication(changedPropertyTracker);
}

AQAIController* AQPawnAI::GetAIController() const
{
    // PossessedBy sets this. IsAIControlled and GetCharacterData cast GetController() instead and
    // do not depend on it.
    return m_aiCtrl.Get();
}

bool AQPawnAI::IsHumanType() const
{
    // a controller's spawn info decides, and only while it controls an AI pawn
    if (const AQAIController* controller = m_aiCtrl.Get()) return controller->IsHumanType() && controller->GetPawnAI() != nullptr;
    // Reached only when no AI controller is remembered. A controller without an AI pawn has
    // already answered false above, whatever the enemy type says.
    return IsHumanEnemyType(m_enemyType);
}

void AQPawnAI::SetTimeVisibleToTarget(float worldTime)
{
    // Setting the same time again neither marks the property nor calls the hook. The comparison is
    // exact, so the smallest difference counts as a new time.
    if (worldTime == m_timestampAIStartedSeeingTarget) return;
    m_timestampAIStartedSeeingTarget = worldTime;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_timestampAIStartedSeeingTarget, this);
    // Replication notifies run where the value is received, so the machine that sets it has to
    // call the hook itself.
    OnTimestampAIStartedSeeingTarget();
}

void AQPawnAI::SetTeamIndex(QE_TeamIndex teamIndex)
{
    if (teamIndex == m_teamIndex) return;
    // Written before the zone is called: RefileTarget gets only the pawn, so the new team must
    // already be on it.
    m_teamIndex = teamIndex;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_teamIndex, this);
    // the zone files a target under the teams that attack it
    if (AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this)) zone->RefileTarget(this);
}

void AQPawnAI::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    // every one is marked where it is written: an unchanged AI pawn is not compared
    FDoRepLifetimeParams marked;
    marked.bIsPushBased = true;
    // Copied after the push flag is set, so the switched properties are push-based too and
    // additionally wait for their switch.
    FDoRepLifetimeParams markedSwitched = marked;
    markedSwitched.Condition = COND_Custom;
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_spawningState, marked);
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_stance, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_specialAction, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_isAIReloading, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_isAIShooting, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_characterDataIndex, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_combatIdleStance, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_teamIndex, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_isLODDisabled, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_lastPathSearchFailed, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_enemyType, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_corpseSpawnVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_timestampAIStartedSeeingTarget, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_currentAttackTarget, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_spawnReplicationData, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_spawnRuleParameters, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_poolReplicationID, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_pathDebugData, markedSwitched);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_debugData, markedSwitched);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_targetDebugData, markedSwitched);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_behaviorDebugNodes, markedSwitched);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_behaviorDebugProcedures, markedSwitched);
    // Its switch follows the animation's m_useLookAtDir in PreReplication. While that is off,
    // SetDesiredLookAtDir may store and mark new directions, but none is sent.
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_desiredLookAtDir, markedSwitched);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_characterAttribute, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_idleAnimationVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_alertAnimationVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_specialEffectAnimationVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_combatAnimationVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_calmAnimationVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_corpseAnimationVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_movementAnimationVariation, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_bUseCheapMovement, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_buffStates, marked);
    // Not behind a switch, unlike the debug data it controls, so clients also learn that debugging
    // has stopped.
    DOREPLIFETIME_WITH_PARAMS(AQPawnAI, m_serverWantsBehaviorDebugData, marked);
}

void AQPawnAI::TickStabilityCurve()
{
    const UQAnimGraphInstance* animGraph = GetQAnimGraphInstance();
    // A curve value of -1 or less leaves the stability alone, and the negated comparison turns
    // away NaN as well. A value of -0.5 passes and is clamped to 0, 0.4 is used as it is, and 1.7
    // becomes 1.
    if (!animGraph || !m_stabilityComponent || !(animGraph->m_stabilityCurveValue > -1.0f)) return;
    UE_LOG(LogQStability, VeryVerbose, "Stability curve updated to : %f", animGraph->m_stabilityCurveValue);
    m_stabilityComponent->SetStabilityAlpha(FMath::Clamp(animGraph->m_stabilityCurveValue, 0.0f, 1.0f));
}

// Runs on both sides: with authority it also records the rule for replication, while clients get
// here from OnRep_SpawnReplicationData and only rebuild their levels.
void AQPawnAI::UpdateActorLevel(int32 relativeLevel, int32 minimumLevel, int32 maximumLevel)
{
    // the rule travels so that clients rebuild the same levels
    if (HasAuthority())
    {
        m_spawnReplicationData.m_relativeLevel = relativeLevel;
        // The replicated limits are unsigned. Without the Max, a minimum of -1 would travel as
        // 4294967295; with it, 0 is sent.
        m_spawnReplicationData.m_minimumLevel = static_cast<uint32>(FMath::Max(minimumLevel, 0));
        m_spawnReplicationData.m_maximumLevel = static_cast<uint32>(FMath::Max(maximumLevel, 0));
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawnReplicationData, this);
    }
    if (m_levelComponent)
    {
        // The rule has to be in the component before GenerateLevelsForAllPlayers, which is not
        // given these numbers as arguments.
        m_levelComponent->m_relativeLevel = relativeLevel;
        m_levelComponent->m_minimumLevel = minimumLevel;
        m_levelComponent->m_maximumLevel = maximumLevel;
        m_levelComponent->GenerateLevelsForAllPlayers(true);
    }
    // The data object keeps its own copy of the threat rating, brought up to date here after the
    // levels have been generated.
    if (m_pawnAIData) m_pawnAIData->m_threatRating = m_threatRating;
}

void AQPawnAI::PossessedBy(AController* newController)
{
    // the slot first: the possession steps after it may already move the pawn
    AcquireReplicationID();
    // Set before the base class runs, so that anything its possession steps call can already use
    // GetAIController. A controller of another class leaves it null.
    m_aiCtrl = Cast<AQAIController>(newController);
    Super::PossessedBy(newController);
}

bool AQPawnAI::IsAIControlled() const
{
    // Looks at the controller the pawn has now: false for a player's controller and false without
    // one.
    return Cast<AQAIController>(GetController()) != nullptr;
}

const FQS_CharacterDataTableRow* AQPawnAI::GetCharacterData() const
{
    // An index of 0 or more means the pawn carries its own row, which then wins over the
    // controller's. With a negative index the controller's row is used, and without an AI
    // controller the result is null, so callers have to check it.
    if (m_characterDataIndex >= 0) return &m_ownCharacterData;
    const AQAIController* controller = Cast<AQAIController>(GetController());
    return controller ? controller->GetCharacterData() : nullptr;
}

bool AQPawnAI::ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                                    const UQDamageType* damageType)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative damage.
    // The causer, hit location and shot direction do not affect the outcome here.
    if (!m_stabilityComponent || IsDown() || !(stabilityDamage > 0.0f)) return false;
    return m_stabilityComponent->TakeStabilityDamage(stabilityDamage, damageType);
}

bool AQPawnAI::CanTakeStabilityDamage() const
{
    // Takes bCanBeDamaged into account, which ApplyStabilityDamage does not look at; both refuse a
    // pawn that is down.
    return bCanBeDamaged && !IsDown();
}

void AQPawnAI::GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const
{
    // A pawn without the component still gets an answer, from the base class.
    if (!m_stabilityComponent)
    {
        Super::GetStabilityLevelChange(stabilityDamage, outOldLevel, outNewLevel);
        return;
    }
    m_stabilityComponent->GetStabilityLevelChange(stabilityDamage, outOldLevel, outNewLevel);
}

UQAITakeCoverComponent* AQPawnAI::GetTakeCoverComponent() const
{
    // Searches the pawn's components on each call and gives null when there is none, so code that
    // needs it repeatedly should keep the result.
    return FindComponentByClass<UQAITakeCoverComponent>();
}

bool AQPawnAI::IsOccupyingCover(const FQAICoverPoint& cover) const
{
    // A dead pawn occupies no cover, even if its component still has one set.
    if (IsDead()) return false;
    const UQAITakeCoverComponent* takeCover = GetTakeCoverComponent();
    // Compares addresses, not contents: the argument must be the very cover point the component
    // refers to, and a copy with equal values does not match.
    return takeCover && takeCover->GetCurrentCover() == &cover;
}

// ---- turning ---------------------------------------------------------------------------------------

void AQPawnAI::TryPlayTurnAnimation(const FVector& turnToLoc)
{
    // content whose pawn has no turn trait says so with the name None: it turns without an animation
    if (m_traitAITurnAnimationName.IsNone()) return;
    // The cast gives null both for a missing trait and for a trait of another class, so the error
    // below covers either case.
    UQTrait_AITurnAnimation* trait = Cast<UQTrait_AITurnAnimation>(GetTraitByName(m_traitAITurnAnimationName));
    if (!trait)
    {
        UE_LOG(LogQAI, Error, "TryPlayTurnAnimation: Can not find trait named %s on pawn %s", *m_traitAITurnAnimationName.ToString(), *GetName());
        return;
    }
    const USkeletalMeshComponent* mesh = GetMesh();
    // Null when there is no mesh or when it runs another animation class. The trait is still
    // called then and receives the null.
    UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
    // the actor's location and rotation are its root's
    trait->TryPlayTurnAnimation(GetActorLocation(), GetActorRotation(), anim, static_cast<uint8>(m_stance), turnToLoc);
}

bool AQPawnAI::IsBehaviorBlockedByTrait() const
{
    // Only the foreground trait counts; other traits with m_disableAI set do not block the
    // behaviour.
    return m_foregroundTrait && m_foregroundTrait->m_disableAI;
}

// ---- data model: pooling answers, collision, landing, notifications ---------------------------------

void AQPawnAI::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    for (const QE_AIPathFindFlag flag : m_nonEligablePathfindingFlag)
    {
        // Each listed flag becomes one bit of the 16-bit mask, so flags 0 and 3 add 1 | 8 = 9.
        // Values of 16 and above have no bit there and are skipped. Bits are only added, so
        // whatever m_pathFlags held before stays.
        if (static_cast<uint32>(flag) < 16u) m_pathFlags |= static_cast<uint16>(1u << static_cast<uint32>(flag));
    }
    BindHealthChanged();
}

void AQPawnAI::Landed(const FHitResult& hit)
{
    // The trait hears of the landing first, while the pawn is still in the state it had before the
    // base class handles it.
    if (m_foregroundTrait) m_foregroundTrait->OnOwnerLanded();
    Super::Landed(hit);
}

FRotator AQPawnAI::GetFacingRotation() const
{
    const USceneComponent* root = GetRootComponent();
    // Without a root component the pawn counts as facing along the zero rotation.
    return root ? root->GetComponentRotation() : FRotator::ZeroRotator;
}

void AQPawnAI::RestoreCapsuleObjectType()
{
    // Restores the object type only; the channel responses set in the constructor are not touched.
    if (UCapsuleComponent* capsule = GetCapsuleComponent()) capsule->SetCollisionObjectType(ECC_GameTraceChannel2);
}

float AQPawnAI::GetBecomeVisibleTime() const
{
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    // A result of 0 may mean either that there is no character data or that the row itself says 0.
    return row ? row->m_becomeVisibleTime : 0.0f;
}

void AQPawnAI::OnRep_SpawnReplicationData()
{
    // The limits come back from unsigned to signed. 0x7FFFFFFF is 2147483647, the largest int32,
    // and capping there keeps a bigger value from turning negative in the cast.
    UpdateActorLevel(m_spawnReplicationData.m_relativeLevel, static_cast<int32>(FMath::Min(m_spawnReplicationData.m_minimumLevel, 0x7FFFFFFFu)),
                     static_cast<int32>(FMath::Min(m_spawnReplicationData.m_maximumLevel, 0x7FFFFFFFu)));
}

void AQPawnAI::OnRep_ReplicationIDPool()
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Files the pawn under the slot number the server gave it. This happens only if the game state
    // and its pool manager are both present when the notify runs.
    if (gameState && gameState->m_actorPoolManager) gameState->m_actorPoolManager->RegisterReplicatedActor(static_cast<int32>(m_poolReplicationID), this);
}

// Reads the field that SetAnimVariation writes for the same kind, so a new kind needs a case in
// both. An unknown kind gives 0, which looks the same as a stored variation of 0.
uint8 AQPawnAI::GetAnimVariation(int32 kind) const
{
    switch (kind)
    {
    case IdleVariation: return m_idleAnimationVariation;
    case AlertVariation: return m_alertAnimationVariation;
    case SpecialEffectVariation: return m_specialEffectAnimationVariation;
    case CombatVariation: return m_combatAnimationVariation;
    case CalmVariation: return m_calmAnimationVariation;
    case CorpseVariation: return m_corpseAnimationVariation;
    case MovementVariation: return m_movementAnimationVariation;
    default: return 0;
    }
}

void AQPawnAI::SetAnimVariation(int32 kind, uint8 variation)
{
    // Each case marks its own property, because the dirty mark goes by property name and one mark
    // after the switch could not cover them all. An unknown kind changes nothing.
    switch (kind)
    {
    case IdleVariation:
        m_idleAnimationVariation = variation;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_idleAnimationVariation, this);
        break;
    case AlertVariation:
        m_alertAnimationVariation = variation;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_alertAnimationVariation, this);
        break;
    case SpecialEffectVariation:
        m_specialEffectAnimationVariation = variation;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_specialEffectAnimationVariation, this);
        break;
    case CombatVariation:
        m_combatAnimationVariation = variation;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_combatAnimationVariation, this);
        break;
    case CalmVariation:
        m_calmAnimationVariation = variation;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_calmAnimationVariation, this);
        break;
    case CorpseVariation:
        m_corpseAnimationVariation = variation;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_corpseAnimationVariation, this);
        break;
    case MovementVariation:
        m_movementAnimationVariation = variation;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_movementAnimationVariation, this);
        break;
    default: break;
    }
}

// Writes and marks without comparing, as SetEnemyType and SetSpecialAction do, whereas
// SetTeamIndex returns early on an equal value.
void AQPawnAI::SetCombatIdleStance(QE_AICombatIdleStance stance)
{
    m_combatIdleStance = static_cast<uint8>(stance);
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_combatIdleStance, this);
}

void AQPawnAI::SetDesiredLookAtDir(const FVector& dir)
{
    // the animation sets it every frame: only a new direction is news (by its bytes, as it travels:
    // -0 is not 0 there)
    if (std::memcmp(&m_desiredLookAtDir, &dir, sizeof(FVector)) == 0) return;
    // For example, (-0, 0, 1) after (0, 0, 1) would be equal by value, but the sign bit differs,
    // so it gets here and is stored and marked.
    m_desiredLookAtDir = dir;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_desiredLookAtDir, this);
}

void AQPawnAI::SetEnemyType(uint8 enemyType)
{
    // The number is cast without a range check, so the caller must pass a value of QE_EnemyType.
    // IsHumanType falls back on this type when the pawn has no AI controller.
    m_enemyType = static_cast<QE_EnemyType>(enemyType);
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_enemyType, this);
}

void AQPawnAI::SetSpecialAction(uint8 specialAction)
{
    // Scripts can call this too, and the number is taken as it comes, so it has to be a valid
    // QE_AISpecialAction.
    m_specialAction = static_cast<QE_AISpecialAction>(specialAction);
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_specialAction, this);
}

void AQPawnAI::SetCorpseSpawnVariation(EQCorpseSpawnVariation variation)
{
    // Only records and replicates the pose; nothing is played or moved from here.
    m_corpseSpawnVariation = variation;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_corpseSpawnVariation, this);
}

void AQPawnAI::SetPoolReplicationIndex(uint32 index)
{
    // On clients the arrival of this number triggers OnRep_ReplicationIDPool, which registers the
    // pawn under it.
    m_poolReplicationID = index;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_poolReplicationID, this);
}

void AQPawnAI::StopDebugging()
{
    // PreReplication reads this flag as bit 1 of its switch value, so the change reaches the debug
    // properties the next time the pawn replicates.
    m_serverWantsBehaviorDebugData = false;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_serverWantsBehaviorDebugData, this);
}

void AQPawnAI::StartDebugging()
{
    m_serverWantsBehaviorDebugData = true;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_serverWantsBehaviorDebugData, this);
    // Asked for after the flag is up, so the refresh runs with debugging already switched on.
    // Without an AI controller or behaviour component the flag stays on and only the refresh is
    // left out.
    if (AQAIController* controller = GetAIController())
        if (UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent()) behavior->RequestDebugDataRefresh();
}
