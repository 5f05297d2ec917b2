#include "AI/Pawns/QPawnAI.h"

#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "Animation/QAnimGraphInstance.h"
#include "Net/UnrealNetwork.h"
#include "RKGameModule.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QDamageType.h"
#include "GameFramework/DamageEvents.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_AITurnAnimation.h"
#include "Trait/QTrait_TurnToZombie.h"

IMPLEMENT_CLASS(AQPawnAI, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(QE_DecidedSpawningState, "/Script/RKGame", NotDecided, FromPool, Runtime)
IMPLEMENT_ENUM(QE_AICombatIdleStance, "/Script/RKGame", QAICIS_Idle, QAICIS_ReachHigh, QAICIS_ReachEyeLevel, QAICIS_ReachDefaultCombat,
               QAICIS_ReachDefaultIdle)

AQPawnAI::AQPawnAI(const FObjectInitializer& init)
    : Super(init.SetDefaultSubobjectClass<UQMovementComp_CharacterAI>(ACharacter::CharacterMovementComponentName))
{
    m_actorLevelComponent = CreateDefaultSubobject<UQActorLevelComponentPerPlayer>("ActorLevelComponent");
    m_stabilityComponent = CreateDefaultSubobject<UQStabilityComponent>("QStabilityComponent");
    m_aiDebugComponent = CreateDefaultSubobject<UQAIDebugComponent>("AI Debug Component");
}

void AQPawnAI::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorLevelComponent", &AQPawnAI::m_actorLevelComponent, CPF_InstancedReference);
    c.Property("m_stabilityComponent", &AQPawnAI::m_stabilityComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_enemyType", &AQPawnAI::m_enemyType, CPF_Edit);
    c.Property("m_isAIEnabled", &AQPawnAI::m_isAIEnabled, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_serverWantsBehaviorDebugData", &AQPawnAI::m_serverWantsBehaviorDebugData, CPF_Net | CPF_Transient);
    c.Property("m_aiDebugComponent", &AQPawnAI::m_aiDebugComponent);
    c.Function("EnableAI", &AQPawnAI::EnableAI, FUNC_BlueprintCallable);
    c.Property("m_teamIndex", &AQPawnAI::m_teamIndex, CPF_Edit);
    c.Property("m_characterAttribute", &AQPawnAI::m_characterAttribute, CPF_Edit);
    c.Property("m_isExposed", &AQPawnAI::m_isExposed, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_lastStumbleCascadeInstigator", &AQPawnAI::m_lastStumbleCascadeInstigator, CPF_Transient);
    c.Property("m_componentsToMoveToRagdoll", &AQPawnAI::m_componentsToMoveToRagdoll, CPF_Edit);
    c.Property("m_stance", &AQPawnAI::m_stance, CPF_Transient);
    c.Property("m_specialAction", &AQPawnAI::m_specialAction, CPF_Transient);
    c.Property("m_corpseSpawnVariation", &AQPawnAI::m_corpseSpawnVariation, CPF_Edit);
    c.Property("m_combatIdleStance", &AQPawnAI::m_combatIdleStance, CPF_Transient);
    c.Property("m_currentAttackTarget", &AQPawnAI::m_currentAttackTarget, CPF_Transient);
    c.Property("m_isFemale", &AQPawnAI::m_isFemale, CPF_Edit);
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
    c.Property("m_spawningState", &AQPawnAI::m_spawningState, CPF_Transient);
    c.Property("m_poolReplicationID", &AQPawnAI::m_poolReplicationID, CPF_Transient);
    c.Property("m_timestampAIStartedSeeingTarget", &AQPawnAI::m_timestampAIStartedSeeingTarget, CPF_Transient | CPF_BlueprintReadOnly)
        .RepNotify("OnRep_TimestampAIStartedSeeingTarget");
    c.Function("OnRep_TimestampAIStartedSeeingTarget", &AQPawnAI::OnRep_TimestampAIStartedSeeingTarget);
    c.Function("OnRep_CharacterDataNameSet", &AQPawnAI::OnRep_CharacterDataNameSet);
    c.Property("m_isAIReloading", &AQPawnAI::m_isAIReloading, CPF_Transient);
    c.Property("m_isAIShooting", &AQPawnAI::m_isAIShooting, CPF_Transient);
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
}

void AQPawnAI::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // the head direction only matters to an animation that looks where it points
    const UQAnimGraphInstance* anim = GetQAnimGraphInstance();
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_desiredLookAtDir, anim && anim->m_useLookAtDir);
}

AQAIController* AQPawnAI::GetAIController() const
{
    return m_aiCtrl.Get();
}

bool AQPawnAI::IsHumanType() const
{
    // a controller's spawn info decides; spawn infos come with the AI world's spawning, so none has one yet
    if (m_aiCtrl.IsValid()) return false;
    return IsHumanEnemyType(m_enemyType);
}

void AQPawnAI::SetTimeVisibleToTarget(float worldTime)
{
    if (worldTime == m_timestampAIStartedSeeingTarget) return;
    m_timestampAIStartedSeeingTarget = worldTime;
    OnTimestampAIStartedSeeingTarget();
}

void AQPawnAI::SetTeamIndex(QE_TeamIndex teamIndex)
{
    // the AI world keeps no per-team register yet: the pawn's own team is all there is to change
    if (teamIndex == m_teamIndex) return;
    m_teamIndex = teamIndex;
}

void AQPawnAI::OnRep_CharacterDataNameSet()
{
    const FQS_CharacterDataTableRow* row = m_characterDataIndex >= 0 ? FQS_CharacterDataTableRow::GetRowByIndex(m_characterDataIndex) : nullptr;
    if (row) m_ownCharacterData = *row;
    else if (m_characterDataIndex >= 0)
    {
        UE_LOG(LogQAI, Warning, "AQPawnAI::OnRep_CharacterDataNameSet: no character row %d for %s", m_characterDataIndex, *GetName());
        m_characterDataIndex = -1;
    }
}

void AQPawnAI::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    DOREPLIFETIME(AQPawnAI, m_spawningState);
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQPawnAI, m_stance);
    DOREPLIFETIME(AQPawnAI, m_specialAction);
    DOREPLIFETIME(AQPawnAI, m_isAIReloading);
    DOREPLIFETIME(AQPawnAI, m_isAIShooting);
    DOREPLIFETIME(AQPawnAI, m_characterDataIndex);
    DOREPLIFETIME(AQPawnAI, m_combatIdleStance);
    DOREPLIFETIME(AQPawnAI, m_teamIndex);
    DOREPLIFETIME(AQPawnAI, m_isLODDisabled);
    DOREPLIFETIME(AQPawnAI, m_lastPathSearchFailed);
    DOREPLIFETIME(AQPawnAI, m_enemyType);
    DOREPLIFETIME(AQPawnAI, m_corpseSpawnVariation);
    DOREPLIFETIME(AQPawnAI, m_timestampAIStartedSeeingTarget);
    DOREPLIFETIME(AQPawnAI, m_poolReplicationID);
    DOREPLIFETIME(AQPawnAI, m_desiredLookAtDir);
    DOREPLIFETIME(AQPawnAI, m_characterAttribute);
    DOREPLIFETIME(AQPawnAI, m_bUseCheapMovement);
    DOREPLIFETIME(AQPawnAI, m_serverWantsBehaviorDebugData);
}

void AQPawnAI::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    if (HasAuthority()) TickStabilityCurve();
    if (m_aiDebugComponent) m_aiDebugComponent->TickLogging();
}

void AQPawnAI::SetIsCharging(bool isCharging)
{
    if (m_isCharging == isCharging) return;
    m_isCharging = isCharging;
    if (UQAnimGraphInstance* animGraph = GetQAnimGraphInstance()) animGraph->m_isCharging = isCharging;
}

void AQPawnAI::TickStabilityCurve()
{
    const UQAnimGraphInstance* animGraph = GetQAnimGraphInstance();
    if (!animGraph || !m_stabilityComponent || !(animGraph->m_stabilityCurveValue > -1.0f)) return;
    const float alpha = FMath::Clamp(animGraph->m_stabilityCurveValue, 0.0f, 1.0f);
    UE_LOG(LogQStability, Verbose, "Stability curve updated to : %f", alpha);
    m_stabilityComponent->SetStabilityAlpha(alpha);
}

void AQPawnAI::UpdateActorLevel(int32 relativeLevel, int32 minimumLevel, int32 maximumLevel)
{
    if (!m_actorLevelComponent) return;
    m_actorLevelComponent->m_relativeLevel = relativeLevel;
    m_actorLevelComponent->m_minimumLevel = minimumLevel;
    m_actorLevelComponent->m_maximumLevel = maximumLevel;
    m_actorLevelComponent->GenerateLevelsForAllPlayers(true);
}

void AQPawnAI::PossessedBy(AController* newController)
{
    // the slot first: the possession steps after it may already move the pawn
    AcquireReplicationID();
    m_aiCtrl = Cast<AQAIController>(newController);
    Super::PossessedBy(newController);
}

bool AQPawnAI::IsAIControlled() const
{
    return Cast<AQAIController>(GetController()) != nullptr;
}

const FQS_CharacterDataTableRow* AQPawnAI::GetCharacterData() const
{
    if (m_characterDataIndex >= 0) return &m_ownCharacterData;
    const AQAIController* controller = Cast<AQAIController>(GetController());
    return controller ? controller->GetCharacterData() : nullptr;
}

bool AQPawnAI::ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                                    const UQDamageType* damageType)
{
    if (!m_stabilityComponent || IsDown() || !(stabilityDamage > 0.0f)) return false;
    return m_stabilityComponent->TakeStabilityDamage(stabilityDamage, damageType);
}

bool AQPawnAI::CanTakeStabilityDamage() const
{
    return bCanBeDamaged && !IsDown();
}

void AQPawnAI::GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const
{
    if (!m_stabilityComponent)
    {
        Super::GetStabilityLevelChange(stabilityDamage, outOldLevel, outNewLevel);
        return;
    }
    m_stabilityComponent->GetStabilityLevelChange(stabilityDamage, outOldLevel, outNewLevel);
}

// ---- character data and turning into a zombie ------------------------------------------------------

void AQPawnAI::SetCharacterData(FName rowName)
{
    const int32 index = FQS_CharacterDataTableRow::GetRowIndexByName(rowName);
    const FQS_CharacterDataTableRow* row = index >= 0 ? FQS_CharacterDataTableRow::GetRowByName(rowName) : nullptr;
    m_characterDataIndex = row ? static_cast<int16>(index) : -1;
    if (row) m_ownCharacterData = *row;
    UpdateFromCharacterData();
}

FName AQPawnAI::GetCharacterDataName() const
{
    return m_characterDataIndex < 0 ? NAME_None : FQS_CharacterDataTableRow::GetRowNameByIndex(m_characterDataIndex);
}

void AQPawnAI::UpdateFromCharacterData()
{
    if (m_characterDataIndex < 0)
    {
        UE_LOG(LogQAI, Error, "Invaid character data stored in pawn when trying to update it to new information %s", *GetName());
        return;
    }
    if (!HasAuthority()) return;
    m_maxHealth = m_ownCharacterData.m_maxHealth;
    // a pawn always starts its row at full health
    ResetHealth();
}

void AQPawnAI::FinishTurningIntoZombie()
{
    if (!HasAuthority()) return;
    if (AQInventory* inventory = m_inventory)
    {
        m_inventory = nullptr;
        inventory->Destroy();
    }
}

void AQPawnAI::BecomeZombie(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    if (m_wasTurnedIntoZombie || IsDead()) return;
    if (UQTrait_TurnToZombie* trait = Cast<UQTrait_TurnToZombie>(GetTraitByName(m_traitTurnToZombieName))) trait->StartTurnToZombie();
    const UDamageType* damageType = damageEvent.DamageTypeClass.Get() ? damageEvent.GetDamageTypeDefault() : nullptr;
    OnDied.Broadcast(damage, eventInstigator ? Cast<AQPawn>(eventInstigator->GetPawn()) : nullptr, damageType);
    StopFire(0);
}

void AQPawnAI::TryPlayTurnAnimation(const FVector& turnToLoc)
{
    UQTrait_AITurnAnimation* trait = Cast<UQTrait_AITurnAnimation>(GetTraitByName(m_traitAITurnAnimationName));
    if (!trait)
    {
        UE_LOG(LogQAI, Error, "TryPlayTurnAnimation: Can not find trait named %s on pawn %s", *m_traitAITurnAnimationName.ToString(), *GetName());
        return;
    }
    const USkeletalMeshComponent* mesh = GetMesh();
    UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
    // the actor's location and rotation are its root's
    trait->TryPlayTurnAnimation(GetActorLocation(), GetActorRotation(), anim, static_cast<uint8>(m_stance), turnToLoc);
}

bool AQPawnAI::IsBehaviorBlockedByTrait() const
{
    return m_foregroundTrait && m_foregroundTrait->m_disableAI;
}
