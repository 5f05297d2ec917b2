// AQPawnAI's spawn life cycle: what the AI world's spawn steps set on the pawn, the activation and its
// client mirror, despawning, the return to the actor pool and what the pawn does when it dies, is
// destroyed or falls out of the world.
#include "AI/Pawns/QPawnAI.h"
#include "CoreGame/QSessionTotalsComponent.h"

#include "Actor/QActorPoolManager.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIPoolComponent.h"
#include "AI/Spawning/QAISpawnPositionScripted.h"
#include "Components/CapsuleComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/QStatistics.h"
#include "Weapons/QWeapon.h"

namespace
{
AQGameReplicationInfo* SpawningGameStateOf(const AActor& actor)
{
    const UWorld* world = actor.GetWorld();
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}
}

// ---- activation ------------------------------------------------------------------------------------

void AQPawnAI::SetIsActive()
{
    // a second activation or an undecided one would enable and register the pawn twice
    if (!ensureMsgf(!m_finishedSpawning, "m_finishedSpawning == false")) return;
    if (!ensureMsgf(m_spawningState != QE_DecidedSpawningState::NotDecided, "m_spawningState != QE_DecidedSpawningState::NotDecided")) return;
    const bool fromPool = m_spawningState == QE_DecidedSpawningState::FromPool;
    m_shotsFired = 0;  // a life's count
    if (HasAuthority())
    {
        // falling settles the pawn onto the ground wherever it was placed
        if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->SetMovementMode(MOVE_Falling);
        if (fromPool)
            if (AQAIController* controller = m_aiCtrl.Get()) UQActorPoolManager::SetPooledActorEnabled(controller, true);
    }
    if (fromPool) UQActorPoolManager::SetPooledActorEnabled(this, true);
    if (AQGameReplicationInfo* gameState = SpawningGameStateOf(*this)) gameState->RegisterPawn(this);
    m_finishedSpawning = true;
}

void AQPawnAI::OnRep_DecidedSpawningState()
{
    switch (m_spawningState)
    {
    case QE_DecidedSpawningState::Runtime:
        // a runtime pawn is activated once; a repeat of the state is no new spawn
        if (!m_finishedSpawning) SetIsActive();
        break;
    case QE_DecidedSpawningState::FromPool:
        if (m_finishedSpawning)
        {
            // the server took the pawn back and handed it out again between two updates: this copy
            // still lives its last life, so it ends that one first
            PrepareAndReleaseActorToPool();
            m_spawningState = QE_DecidedSpawningState::FromPool;
        }
        OnTakenFromPool();
        SetIsActive();
        break;
    case QE_DecidedSpawningState::NotDecided:
        PrepareAndReleaseActorToPool();
        break;
    default:
        UE_LOG(LogQAI, Warning, "AQPawnAI::OnRep_DecidedSpawningState: unknown spawning state %d for %s", static_cast<int32>(m_spawningState),
               *GetName());
        m_spawningState = QE_DecidedSpawningState::NotDecided;
        break;
    }
}

// ---- the pool's hooks ----------------------------------------------------------------------------

void AQPawnAI::OnTakenFromPool()
{
    if (m_poolComponent) m_poolComponent->OnTakenFromPool(this);
}

void AQPawnAI::PrepareAndReleaseActorToPool()
{
    // the pool component is a default subobject of every AI pawn and does the whole return
    if (!ensureMsgf(m_poolComponent != nullptr, "AQPawnAI::PrepareAndReleaseActorToPool: %s has no pool component", *GetName())) return;
    m_poolComponent->OnReleasedToPool(this);
}

// ---- what the spawn steps set ----------------------------------------------------------------------

void AQPawnAI::SetThreatRating(float threatRating)
{
    m_threatRating = threatRating;
    if (m_pawnAIData) m_pawnAIData->m_threatRating = threatRating;
}

void AQPawnAI::CreatePawnAIData(AActor* spawnPositionScripted)
{
    UQPawnAIData* data = NewObject<UQPawnAIData>(GetTransientPackage(), UQPawnAIData::StaticClass());
    data->m_spawnPositionScripted = spawnPositionScripted;
    SetPawnAIData(data);
}

void AQPawnAI::SetPawnAIData(UQPawnAIData* pawnAIData)
{
    if (!pawnAIData)
    {
        UE_LOG(LogQAI, Warning, "AQPawnAI::SetPawnAIData - Tried to set pawnAIData to NULL");
        return;
    }
    m_pawnAIData = pawnAIData;
    pawnAIData->m_pawn = this;
    pawnAIData->m_threatRating = m_threatRating;
    pawnAIData->m_enemyType = m_enemyType;
}

// ---- the end of a life ------------------------------------------------------------------------------

void AQPawnAI::Despawn()
{
    if (!ensureMsgf(HasAuthority(), "Role == ROLE_Authority")) return;
    if (m_spawningState == QE_DecidedSpawningState::FromPool) DestroyOrReleaseBackToPool();
    else Destroy();
}

void AQPawnAI::DestroyOrReleaseBackToPool()
{
    if (!ensureMsgf(HasAuthority(), "Role == ROLE_Authority")) return;
    AQGameReplicationInfo* gameState = SpawningGameStateOf(*this);
    if (!gameState || !gameState->m_actorPoolManager)
    {
        UE_LOG(LogQAI, Error, "AQPawnAI::DestroyOrReleaseBackToPool Can not retrieve replication Info to release pooled pawn.");
        return;
    }
    gameState->m_actorPoolManager->ReleaseActor(this);
}

void AQPawnAI::OnDeathLifeCycleStep()
{
    if (HasAuthority() && m_spawningState == QE_DecidedSpawningState::FromPool) DestroyOrReleaseBackToPool();
}

bool AQPawnAI::Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser)
{
    if (!Super::Die(killingDamage, damageEvent, killer, damageCauser)) return false;
    if (HasAuthority())
    {
        UQSessionTotalsComponent::CountAIKilled(this);
        UE_LOG(LogQAI, Log, "AQPawnAI::Die - %s died, killed by %s", *GetName(), killer ? *killer->GetName() : "nobody");
    }
    if (AQAISpawnPositionScripted* position = m_pawnAIData ? Cast<AQAISpawnPositionScripted>(m_pawnAIData->m_spawnPositionScripted.Get()) : nullptr)
        position->OnQPawnDied.Broadcast(this);
    // the dying pawn says so, a comrade nearby answers, and the body stops blocking the living
    CallVoiceOverEventOnPawnNoAdditionalContext(FName("OnAIDied"));
    RequestOtherAIsToPlayReactionVoiceLine(FName("OnAIAllyDiedNearby"));
    UClass* damageClass = damageEvent.DamageTypeClass.Get();
    const UQDamageType* damageType = damageClass ? Cast<UQDamageType>(damageClass->GetDefaultObject()) : nullptr;
    if (Cast<AQPlayerController>(killer) && damageType && damageType->bCanCutOffHead && IsHeadRemoved())
        UQStatistics::PostZombieBeheadedEvent(killer);
    if (UCapsuleComponent* capsule = GetCapsuleComponent()) capsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // the weapon's loot falls where the weapon is, before a pooled pawn hands the weapon back
    if (HasAuthority()) DropWeaponLoot();
    OnDeathLifeCycleStep();
    return true;
}

void AQPawnAI::Destroyed()
{
    // a pooled pawn's controller lives on with the pool; any other goes with its pawn
    if (m_spawningState != QE_DecidedSpawningState::FromPool)
        if (AQAIController* controller = m_aiCtrl.Get()) controller->Destroy();
    // the weapon outlives its pawn in the pool
    if (HasAuthority() && m_weaponPooled)
    {
        if (m_weaponPooled->IsPendingKill()) m_weaponPooled = nullptr;  // the world goes with everything in it
        else TryReleasePooledWeapon();
    }
    Super::Destroyed();
}

void AQPawnAI::FellOutOfWorld(const UDamageType& damageType)
{
    const USceneComponent* root = GetRootComponent();
    const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
    UE_LOG(LogQAI, Error, "AI pawn falling out of world, %s at Location: %s. Finished Spawning: %s.", *GetName(),
           *FString::Printf("X=%3.3f Y=%3.3f Z=%3.3f", location.X, location.Y, location.Z), m_finishedSpawning ? "true" : "false");
    Super::FellOutOfWorld(damageType);
}

// ---- switches and movement ----------------------------------------------------------------------

void AQPawnAI::EnableAI(bool enable)
{
    m_isAIEnabled = enable;
    AQAIController* controller = Cast<AQAIController>(GetController());
    UQAIBehaviorComponent* behavior = controller ? controller->GetBehaviorComponent() : nullptr;
    if (!behavior) return;
    if (enable) behavior->Activate(false);
    else behavior->Deactivate();
}

void AQPawnAI::GatherCurrentMovement()
{
    // before activation the pawn may stand anywhere (parked, placed for the spawn): nothing of it is news
    if (m_finishedSpawning) Super::GatherCurrentMovement();
}

void AQPawnAI::SetClientReplicatedMovementProperties(const FVector& location, const FRotator& rotation, const FVector& velocity)
{
    if (HasAuthority())
    {
        UE_LOG(LogQAI, Error,
               "AQPawnAI::SetClientReplicatedMovementProperties. Tried changing the replicated values on server from this function. Server already does this on prereplication if bReplicatedMovement, aborting!");
        return;
    }
    m_replicatedMovementData.m_location = location;
    m_replicatedMovementData.m_velocity = velocity;
    // nearest of 256 steps, halves up; a full turn wraps to 0
    m_replicatedMovementData.m_yaw = static_cast<uint8>(static_cast<int32>(FMath::FloorToInt(rotation.Yaw * 256.0f / 360.0f + 0.5f)) & 0xFF);
}

void AQPawnAI::ResetReplicatedMovementData()
{
    m_replicatedMovementData.m_location = FQReplicatedMovementData::UnsetLocation;
    m_replicatedMovementData.m_velocity = FVector::ZeroVector;
    m_replicatedMovementData.m_yaw = 0;
    m_replicatedMovementData.m_rootMotionPosition = 0.0f;
    m_replicatedMovementData.m_rootMotionAnimMontage = nullptr;
}

void AQPawnAI::SetPawnCollision(bool collideWithAI, bool collideWithPlayers)
{
    // a proxy on cheap movement is not moved by the engine's collision: it must not hold other AIs up
    if (Role == ROLE_SimulatedProxy && m_bUseCheapMovement) collideWithPlayers = false;
    Super::SetPawnCollision(collideWithAI, collideWithPlayers);
}
