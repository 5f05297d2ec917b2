// AQPawn: compact movement replication by slot id, root-motion bookkeeping and scripted
// interpolation.
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontageInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/AIController.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

#include <cmath>


namespace
{
// Both thresholds are measured against the last stored record, not against the last frame. Slow
// drift therefore adds up until it crosses the limit: a velocity that grows by 0.06 per gather is
// skipped at 0.06 and recorded at 0.12.
constexpr float LocationChangeThreshold = 0.0001f;  // units on any axis
constexpr float VelocityChangeThreshold = 0.1f;     // units per second on any axis

AQGameReplicationInfo* GetGameReplicationInfo(const AActor* actor)
{
    const UWorld* world = actor->GetWorld();
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}

bool IsServerWorld(const UWorld* world)
{
    const ENetMode mode = world ? world->GetNetMode() : NM_Standalone;
    return mode == NM_ListenServer || mode == NM_DedicatedServer;
}

// Moves value toward target by at most step on each axis, both in (-180, 180] relative terms.
float StepAngleToward(float current, float difference, float step)
{
    // Clamping the difference keeps a step from passing the target, and normalising handles the
    // seam: current 170, difference 30 and step 15 give 185, returned as -175.
    return FRotator::NormalizeAxis(current + FMath::Clamp(difference, -step, step));
}
}

void AQPawn::DeclareMovementReflection(FClassBuilder& c)
{
    // The record is registered without CPF_Net and has no lifetime entry below: a client's copy is
    // filled by ApplyReplicatedMovement. m_replicationID is the part that goes through property
    // replication.
    c.Property("m_replicatedMovementData", &AQPawn::m_replicatedMovementData);
    c.Property("m_replicationID", &AQPawn::m_replicationID, CPF_Net).RepNotify("OnRep_ReplicationID");
    c.Function("OnRep_ReplicationID", &AQPawn::OnRep_ReplicationID);
    c.Function("OnRep_ReplicatedLocation", &AQPawn::OnRep_ReplicatedLocation);
    c.Function("OnRep_ReplicatedRotation", &AQPawn::OnRep_ReplicatedRotation);
    c.Function("OnRep_ReplicatedVelocity", &AQPawn::OnRep_ReplicatedVelocity);
}

void AQPawn::GetMovementLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    // Push-based means the engine compares the id only after it is marked dirty. New code that
    // writes m_replicationID has to call MARK_PROPERTY_DIRTY_FROM_NAME, as SetReplicationID and
    // ReleaseReplicationID do, or clients keep the old id.
    FDoRepLifetimeParams marked;
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_replicationID, marked);
}

// ---------------------------------------------------------------------------------------------
// slot id
// ---------------------------------------------------------------------------------------------
void AQPawn::SetReplicationID(uint8 replicationID)
{
    // Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT is the "no slot" value and can not be assigned here; a
    // slot is given up through ReleaseReplicationID, which also returns it to the game state.
    if (!ensureMsgf(replicationID != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT, "replicationID != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT")) return;
    // Setting the same id again must not reach the reset below, which would throw away the record
    // the next gather compares against.
    if (replicationID == m_replicationID) return;
    m_replicationID = replicationID;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_replicationID, this);
    // The new slot's record was reset when its last owner gave it back: start from the unset record,
    // so that the next gather sends every part that differs from it.
    m_replicatedMovementData = FQReplicatedMovementData();
}

void AQPawn::ReleaseReplicationID()
{
    if (m_replicationID == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return;
    // The id is copied because the member is cleared first. From here on the pawn holds no slot,
    // even when a missing game state ends the method early.
    const uint8 id = m_replicationID;
    m_replicationID = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_replicationID, this);
    m_replicatedMovementData = FQReplicatedMovementData();
    AQGameReplicationInfo* gameState = GetGameReplicationInfo(this);
    if (!gameState)
    {
        UE_LOG(LogQPawn, Warning, "AQPawn::ReleaseReplicationID: %s has no game state of the game; slot id %d is not returned", *GetName(),
               static_cast<int32>(id));
        return;
    }
    // The handler drops the id before the pool gets it back, so it is not handed to another pawn
    // while still registered for this one.
    if (gameState->m_movementReplicationHandler) gameState->m_movementReplicationHandler->UnregisterMovementId(id);
    gameState->ReleaseSpawnReplicationId(id);
}

// The slot is returned just for an actor destroyed during play on a listen or dedicated server.
// Other reasons, such as a level being unloaded, leave the id in place, while the client tables
// are cleaned up whatever the reason.
void AQPawn::EndPlay(EEndPlayReason::Type reason)
{
    // a pawn that goes away gives its slot back, so that slots do not run out as pawns come and go
    if (reason == EEndPlayReason::Destroyed && HasAuthority() && IsServerWorld(GetWorld())) ReleaseReplicationID();
    // a client's copy leaves the tables while its world is still there
    UnregisterFromMovementTables();
    Super::EndPlay(reason);
}

// ---------------------------------------------------------------------------------------------
// AQPawn::GatherCurrentMovement
// ---------------------------------------------------------------------------------------------
bool AQPawn::AcquireReplicationID()
{
    if (m_replicationID != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return true;
    if (!IsServerWorld(GetWorld())) return false;
    AQGameReplicationInfo* gameState = GetGameReplicationInfo(this);
    if (!gameState)
    {
        UE_LOG(LogQPawn, Error, "AQPawn::AcquireReplicationID: no game state of the game; %s gets no movement replication slot", *GetName());
        return false;
    }
    if (gameState->GetSpawnReplicationIds().NumFree() == 0)
    {
        UE_LOG(LogQPawn, Error, "AQPawn::AcquireReplicationID: every movement replication slot is taken; %s gets none", *GetName());
        return false;
    }
    const uint8 id = gameState->AcquireSpawnReplicationId();
    // The pool's answer is checked as well, since SetReplicationID would raise its ensure on the
    // "no slot" value.
    if (id == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return false;
    SetReplicationID(id);
    return true;
}

bool AQPawn::ReplicatesTransformThroughChannel() const
{
    return m_replicationID == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT && bReplicateMovement;
}

void AQPawn::GatherCurrentMovement()
{
    if (m_replicationID == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)
    {
        // Without a slot the compact records can not name the pawn: the engine's own movement
        // replication carries it instead, so clients still see it move.
        if (!m_warnedNoReplicationID && bReplicateMovement)
        {
            m_warnedNoReplicationID = true;
            UE_LOG(LogQPawn, Warning, "AQPawn::GatherCurrentMovement: %s has no movement replication slot; its movement goes through the engine's replication",
                   *GetName());
        }
        Super::GatherCurrentMovement();
        return;
    }
    AQGameReplicationInfo* gameState = GetGameReplicationInfo(this);
    if (!gameState) return;
    // The copy has to equal the stored record when passed in, because
    // CheckForNewReplicatedMovementData refuses a pair that differs. Parts that have not changed
    // thus keep their stored values.
    FQReplicatedMovementData destination = m_replicatedMovementData;
    uint8 changeMask = 0;
    if (!CheckForNewReplicatedMovementData(m_replicatedMovementData, destination, changeMask)) return;
    if (changeMask == 0) return;
    // The record is stored before the handler is told, as the call passes the pawn and the mask
    // but not the values.
    m_replicatedMovementData = destination;
    if (gameState->m_movementReplicationHandler) gameState->m_movementReplicationHandler->RegisterMovementReplicationChange(this, changeMask);
}

// ---------------------------------------------------------------------------------------------
// AQPawn::CheckForNewReplicatedMovementData
// ---------------------------------------------------------------------------------------------
bool AQPawn::CheckForNewReplicatedMovementData(const FQReplicatedMovementData& source, FQReplicatedMovementData& destination, uint8& inOutChangeMask) const
{
    if (destination != source)
    {
        UE_LOG(LogQPawn, Warning, "AQPawn::CheckForNewReplicatedMovementData Did not have equal properties as source and destionation on input. Aborting");
        return false;
    }
    const FVector location = GetActorLocation();
    if (FMath::Abs(location.X - source.m_location.X) > LocationChangeThreshold || FMath::Abs(location.Y - source.m_location.Y) > LocationChangeThreshold ||
        FMath::Abs(location.Z - source.m_location.Z) > LocationChangeThreshold)
    {
        inOutChangeMask |= QReplicatedMovementBit(QE_ReplicatedMovementType::Location);
        destination.m_location = location;
    }
    const FVector velocity = GetVelocity();
    if (FMath::Abs(velocity.X - source.m_velocity.X) >= VelocityChangeThreshold || FMath::Abs(velocity.Y - source.m_velocity.Y) >= VelocityChangeThreshold ||
        FMath::Abs(velocity.Z - source.m_velocity.Z) >= VelocityChangeThreshold)
    {
        inOutChangeMask |= QReplicatedMovementBit(QE_ReplicatedMovementType::Velocity);
        destination.m_velocity = velocity;
    }
    // Yaw is compared in its one-byte form, the form that is stored. A turn too small to change
    // the byte raises no bit, but it is not lost: the comparison stays against the old byte until
    // the turn adds up.
    const uint8 yaw = FQReplicatedMovementData::CompressYaw(GetActorRotation().Yaw);
    if (yaw != source.m_yaw)
    {
        inOutChangeMask |= QReplicatedMovementBit(QE_ReplicatedMovementType::Rotation);
        destination.m_yaw = yaw;
    }
    const UAnimInstance* animInstance = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    const FAnimMontageInstance* rootMotionInstance = animInstance ? animInstance->GetRootMotionMontageInstance() : nullptr;
    if (rootMotionInstance)
    {
        // the position goes with every gather while the montage plays
        inOutChangeMask |= QReplicatedMovementBit(QE_ReplicatedMovementType::RootMotionPosition);
        // The position bit alone keeps the mask from being zero, so a pawn in a montage is
        // registered on each gather even when it stands still.
        destination.m_rootMotionPosition = rootMotionInstance->GetPosition();
        if (rootMotionInstance->Montage != source.m_rootMotionAnimMontage)
        {
            inOutChangeMask |= QReplicatedMovementBit(QE_ReplicatedMovementType::RootMotionMontage);
            destination.m_rootMotionAnimMontage = rootMotionInstance->Montage;
        }
    }
    else if (source.m_rootMotionAnimMontage)
    {
        // The end of a montage is reported once: the bit goes out with a null montage,
        // GatherCurrentMovement stores that null, and the next gather no longer enters this
        // branch.
        inOutChangeMask |= QReplicatedMovementBit(QE_ReplicatedMovementType::RootMotionMontage);
        destination.m_rootMotionAnimMontage = nullptr;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// client
// ---------------------------------------------------------------------------------------------
bool AQPawn::IsReplicatedMovementUnset() const
{
    // Zero location, velocity and yaw together count as unset, next to the record's own test. A
    // pawn resting exactly at the world origin with yaw 0 is therefore reported as unset too.
    const FQReplicatedMovementData& data = m_replicatedMovementData;
    const bool bAllZero = data.m_location == FVector::ZeroVector && data.m_velocity == FVector::ZeroVector && data.m_yaw == 0;
    return bAllZero || data.IsUnset();
}

void AQPawn::OnRep_ReplicationID()
{
    if (m_replicationID == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)
    {
        UnregisterFromMovementTables();
        return;
    }
    if (m_registeredReplicationID == m_replicationID) return;
    // A pawn is registered under one id at a time: one that moves straight to another id (a player
    // pawn re-possessed) would otherwise also take the records of whichever pawn gets the old one.
    UnregisterFromMovementTables();
    // This field holds the id the tables know. When the notify runs, m_replicationID has already
    // been overwritten; on a change from 5 to 9, the 5 to unregister is found here alone.
    m_registeredReplicationID = m_replicationID;
    UQAIMovementReplicationHandler::RegisterAIPawn(this, m_replicationID);
}

void AQPawn::UnregisterFromMovementTables()
{
    if (m_registeredReplicationID == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return;
    UQAIMovementReplicationHandler::UnregisterAIPawn(this, m_registeredReplicationID);
    m_registeredReplicationID = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;
}

namespace
{
// A simulated proxy takes the compact record's velocity, yaw and location.
void ApplyCompactRecordToProxy(AQPawn& pawn, const FQReplicatedMovementData& record)
{
    if (pawn.Role != ROLE_SimulatedProxy) return;
    // Velocity comes from the argument, but the two calls below read the pawn's own
    // m_replicatedMovementData. The record passed in must therefore be that member, as it is in
    // both callers.
    if (UCharacterMovementComponent* movement = pawn.GetCharacterMovement()) movement->PostNetReceiveVelocity(record.m_velocity);
    // Each of these two calls fills the half it does not own from the actor's current transform,
    // so after both the new yaw and the new location stand.
    pawn.OnRep_ReplicatedRotation();
    pawn.OnRep_ReplicatedLocation();
}
}

void AQPawn::ApplyReplicatedMovement(const FQReplicatedMovementData& record)
{
    m_replicatedMovementData = record;
    OnRep_CompressedRootMotion();
    // With a montage in the record, placement is left to the root motion data handed over above;
    // velocity, yaw and location are applied directly when there is none.
    if (!record.m_rootMotionAnimMontage) ApplyCompactRecordToProxy(*this, m_replicatedMovementData);
}

// Copies the compact record into the engine's RepRootMotion and calls its notify by hand, so the
// engine handles it as if the struct had been replicated. This runs without a montage as well,
// which passes the null on.
void AQPawn::OnRep_CompressedRootMotion()
{
    RepRootMotion.m_useCheapMovement = true;
    RepRootMotion.Location = m_replicatedMovementData.m_location;
    RepRootMotion.Position = m_replicatedMovementData.m_rootMotionPosition;
    RepRootMotion.AnimMontage = m_replicatedMovementData.m_rootMotionAnimMontage;
    RepRootMotion.Rotation.Yaw = FQReplicatedMovementData::DecompressYaw(m_replicatedMovementData.m_yaw);
    OnRep_RootMotion();
}

void AQPawn::OnRep_ReplicatedMovement()
{
    if (Role != ROLE_SimulatedProxy) return;
    // a pawn without a slot moves by the engine's record (the server's fallback)
    if (m_replicationID == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)
    {
        Super::OnRep_ReplicatedMovement();
        return;
    }
    // With a slot, the engine's notify is answered from the last compact record, and the engine's
    // own movement data is not applied.
    ApplyCompactRecordToProxy(*this, m_replicatedMovementData);
}

void AQPawn::OnRep_ReplicatedLocation()
{
    if (Role != ROLE_SimulatedProxy) return;
    // The proxy is placed where the server has it; the mesh would be smoothed toward it from the old
    // place, which needs a renderer.
    SetActorLocationAndRotation(m_replicatedMovementData.m_location, GetActorRotation(), false, nullptr, ETeleportType::TeleportPhysics);
}

void AQPawn::OnRep_ReplicatedRotation()
{
    if (Role != ROLE_SimulatedProxy) return;
    const FRotator rotation(0.0f, FQReplicatedMovementData::DecompressYaw(m_replicatedMovementData.m_yaw), 0.0f);
    SetActorLocationAndRotation(GetActorLocation(), rotation, false, nullptr, ETeleportType::TeleportPhysics);
}

void AQPawn::OnRep_ReplicatedVelocity()
{
    if (Role != ROLE_SimulatedProxy) return;
    if (CharacterMovement) CharacterMovement->PostNetReceiveVelocity(m_replicatedMovementData.m_velocity);
}

// ---------------------------------------------------------------------------------------------
// root motion
// ---------------------------------------------------------------------------------------------
bool AQPawn::IsPlayingRootMotion() const
{
    const UAnimInstance* animInstance = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    return animInstance && animInstance->GetRootMotionMontageInstance() != nullptr;
}

void AQPawn::TickRootMotion()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QPawn TickRootMotion Time", STAT_QPawn_TickRootMotion, STATGROUP_QPawn);
    UAnimInstance* animInstance = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    if (!animInstance || !CharacterMovement) return;

    ERootMotionMode::Type mode = ERootMotionMode::RootMotionFromMontagesOnly;
    bool bTranslation = false;
    bool bRotation = false;
    if (animInstance->GetRootMotionMontageInfo(mode, bTranslation, bRotation))
    {
        // root motion that is not extracted leaves the movement physics running
        m_isRootMotionPhysicsEnabled = mode == ERootMotionMode::IgnoreRootMotion || mode == ERootMotionMode::NoRootMotionExtraction;
        m_hasRootMotionTranslation = bTranslation;
        m_hasRootMotionRotation = bRotation;
    }
    else
    {
        m_isRootMotionPhysicsEnabled = false;
    }

    const bool bCustom = CharacterMovement->MovementMode == MOVE_Custom;
    // With extracted root motion that has translation, the mode becomes MOVE_Custom. A pawn in
    // custom mode whose physics are enabled, or whose montage has no translation, goes to
    // MOVE_Falling, from which the movement component can land it. A walking pawn whose root
    // motion is not extracted matches neither branch and keeps its mode.
    if (bCustom && (m_isRootMotionPhysicsEnabled || !m_hasRootMotionTranslation)) CharacterMovement->SetMovementMode(MOVE_Falling);
    else if (!m_isRootMotionPhysicsEnabled && m_hasRootMotionTranslation) CharacterMovement->SetMovementMode(MOVE_Custom);

    if (CharacterMovement->MovementMode == MOVE_Custom && Controller)
    {
        const FRotator actorRotation = GetActorRotation();
        Controller->SetControlRotation(FRotator(Controller->GetControlRotation().Pitch, actorRotation.Yaw, actorRotation.Roll));
    }
}

// ---------------------------------------------------------------------------------------------
// interpolation
// ---------------------------------------------------------------------------------------------
void AQPawn::InterpolateToLocation(const FVector& target, float speed)
{
    m_isInterpolatingLocation = true;
    m_interpolationTargetLocation = target;
    m_interpolationLocationSpeed = speed;
}

void AQPawn::InterpolateToRotation(const FRotator& target, float speed)
{
    m_isInterpolatingRotation = true;
    m_interpolationRotationSpeed = speed;
    // ClampAxis brings each angle into [0, 360), so -90 is stored as 270. TickInterpolation
    // normalises the differences, so this range does not affect the direction of the turn.
    m_interpolationTargetRotation = FRotator(FRotator::ClampAxis(target.Pitch), FRotator::ClampAxis(target.Yaw), FRotator::ClampAxis(target.Roll));
}

// ---------------------------------------------------------------------------------------------
// AQPawn::TickInterpolation
// ---------------------------------------------------------------------------------------------
void AQPawn::TickInterpolation(float deltaSeconds)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QPawn TickInterpolation Time", STAT_QPawn_TickInterpolation, STATGROUP_QPawn);
    // Remembered because the flag may be cleared below, and the last line has to tell "was idle"
    // from "finished on this tick".
    const bool bWasInterpolatingLocation = m_isInterpolatingLocation;
    bool bLocationFinished = false;
    if (m_isInterpolatingLocation)
    {
        const FVector current = GetActorLocation();
        const FVector delta = m_interpolationTargetLocation - current;
        // Arrival is tested before moving, so the tick that reaches the target does not finish the
        // interpolation; the following one does.
        if (FMath::Abs(delta.X) < InterpolationLocationTolerance && FMath::Abs(delta.Y) < InterpolationLocationTolerance &&
            FMath::Abs(delta.Z) < InterpolationLocationTolerance)
        {
            m_isInterpolatingLocation = false;
            bLocationFinished = true;
        }
        else
        {
            const float distance = delta.Size();
            const float step = FMath::Max(0.0f, m_interpolationLocationSpeed * deltaSeconds);
            // At speed 300 and 0.1 seconds the step is 30: a target 120 away is approached by a
            // quarter of delta, one 20 away is taken exactly. Taking the target itself prevents
            // overshoot and keeps a zero distance out of the division.
            const FVector next = (distance <= step || distance <= 0.0f) ? m_interpolationTargetLocation : current + delta * (step / distance);
            // The move sweeps, so an obstacle can stop the pawn short. The interpolation then
            // stays active and tries again on the next tick, which also holds back the pending
            // montage.
            SetActorLocation(next, true);
        }
    }

    if (m_isInterpolatingRotation)
    {
        FRotator current = GetActorRotation();
        const APlayerController* playerController = Cast<APlayerController>(Controller);
        if (playerController) current.Pitch = playerController->GetControlRotation().Pitch;
        // Normalising picks the shorter way round: from 10 to 350 the raw difference is 340, which
        // becomes -20.
        const FRotator difference(FRotator::NormalizeAxis(m_interpolationTargetRotation.Pitch - current.Pitch),
                                  FRotator::NormalizeAxis(m_interpolationTargetRotation.Yaw - current.Yaw),
                                  FRotator::NormalizeAxis(m_interpolationTargetRotation.Roll - current.Roll));
        if (FMath::Abs(difference.Pitch) < InterpolationRotationTolerance && FMath::Abs(difference.Yaw) < InterpolationRotationTolerance &&
            FMath::Abs(difference.Roll) < InterpolationRotationTolerance)
        {
            m_isInterpolatingRotation = false;
        }
        else
        {
            const float step = FMath::Max(0.0f, m_interpolationRotationSpeed * deltaSeconds);
            const FRotator next(StepAngleToward(current.Pitch, difference.Pitch, step), StepAngleToward(current.Yaw, difference.Yaw, step),
                                StepAngleToward(current.Roll, difference.Roll, step));
            if (!Controller)
            {
                SetActorRotation(next);
            }
            else
            {
                Controller->SetControlRotation(next);
                // An AI controller with a focus turns its control rotation toward it and would
                // work against the step, so the gameplay focus is dropped; other priorities stay.
                if (AAIController* aiController = Cast<AAIController>(Controller)) aiController->ClearFocus(EAIFocusPriority::Gameplay);
            }
        }
    }

    // Reached on each tick that ends with no interpolation left, including ticks where none was
    // running. A pending montage thus waits until both location and rotation have arrived.
    if ((!bWasInterpolatingLocation || bLocationFinished) && !m_isInterpolatingRotation) StartPendingCustomMontage();
}
