// Custom montages of AQPawn: one-off montages that traits, AI and scripts play on the pawn, with
// their side effects (hit reactions off, world collision off, root-motion flags), the start, blend-out
// and end events and the one-shot callbacks for the end or blend-out of a montage. The state resets
// itself when the montage blends out.
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimMontageInstance.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QAlignedMeleeAttack.h"

namespace
{
// The slowest a custom montage plays: a rate of 0 would never end.
constexpr float MinCustomMontageRate = 0.001f;
constexpr float StopCustomMontageBlendOut = 0.25f;

// Runs and removes the entries queued for this montage, newest first. Going backwards keeps the
// lower indices valid after a removal, and an entry that a callback merely registers lands at or
// above the current index, so it waits for a later run.
void RunQueuedCallbacks(TArray<FQCustomMontageCallbackEntry>& callbacks, const UAnimMontage* montage)
{
    for (int32 index = callbacks.Num() - 1; index >= 0; --index)
    {
        // A callback can shrink the array, for instance by ending another montage, so the index is
        // checked again before each access.
        if (index >= callbacks.Num() || callbacks[index].m_montage != montage) continue;
        // Removed first: the callback may register or play again.
        const FQPlayCustomMontageCallback callback = callbacks[index].m_callback;
        // The callback was copied above because removal destroys the entry. An entry whose object
        // is gone is removed too, without being called.
        callbacks.RemoveAt(index);
        const UObject* object = callback.GetUObject();
        if (object && !object->IsPendingKill() && callback.IsBound()) callback.ExecuteIfBound();
    }
}
}

// Stores the request in members, which PlayCustomMontageInternal and the montage events then read.
// Returns the play time in seconds at the final rate, or 0 when nothing started.
float AQPawn::PlayCustomMontage(UAnimMontage* montage, float rootMotionScale, FVector worldLoc, FRotator worldRot, float interpSpeed,
                                FRotator rotationRate, bool disableHitReactions, bool disableCollision, float inPlayRate, bool disableAvoidance)
{
    m_customMontageDisablesHitReactions = false;
    m_customMontageDisablesCollision = false;
    m_customMontageRootMotionScale = rootMotionScale;
    m_customMontagePlayRate = inPlayRate;
    m_pendingMontage = montage;
    m_customMontageDisablesHitReactions = disableHitReactions;
    m_customMontageDisablesCollision = disableCollision;
    // The asset is shared: the last caller's rate applies to every pawn that plays it.
    if (montage) montage->m_rootMotionRotationRate = rotationRate;
    UE_LOG(LogQMontage, Verbose, "QPawn::PlayCustomMontage %s on %s", montage ? *montage->GetName() : TEXT("None"), *GetName());
    return PlayCustomMontageInternal(montage);
}

// Relies on the play rate and collision flag that PlayCustomMontage has just stored. It needs only
// a plain UAnimInstance, whereas StopCustomMontage needs a UQAnimGraphInstance.
float AQPawn::PlayCustomMontageInternal(UAnimMontage* montage)
{
    USkeletalMeshComponent* mesh = GetMesh();
    if (!ensureMsgf(mesh != nullptr, "GetMesh()")) return 0.0f;
    UAnimInstance* animInstance = mesh->GetAnimInstance();
    if (!animInstance)
    {
        UE_LOG(LogQPawn, Error, "AQPawn::PlayCustomMontageInternal: pawn %s has no animScriptInstance!", *GetName());
        return 0.0f;
    }
    // Only montages that take time dilation are slowed by it; SetTimeDilation and ResetTimeDilation
    // scale the same ones, so a reset brings the rate back.
    const float dilation = montage && montage->bEnableTimeDilation ? m_montageTimeDilationApplied : 1.0f;
    float rate = dilation * m_customMontagePlayRate;
    // Written as a negated comparison so that a NaN rate also falls to the minimum, along with
    // zero and negative ones. The division at the end therefore never sees 0.
    if (!(rate > MinCustomMontageRate)) rate = MinCustomMontageRate;

    const float length = animInstance->Montage_Play(montage, rate);
    if (length > 0.0f)
    {
        OnCustomMontageStarted.Broadcast(montage, this);
        FOnMontageEnded ended = FOnMontageEnded::CreateUObject(this, &AQPawn::OnMontageEnded);
        // Both delegates belong to the running montage instance, so they can be bound only after
        // Montage_Play has created it.
        animInstance->Montage_SetEndDelegate(ended, montage);
        FOnMontageBlendingOutStarted blendingOut = FOnMontageBlendingOutStarted::CreateUObject(this, &AQPawn::OnMontageBlendingOut);
        animInstance->Montage_SetBlendingOutDelegate(blendingOut, montage);
        // The flags accumulate over montages: one without root motion does not clear what an
        // earlier one set. StopMontageRootMotion clears both.
        m_hasRootMotionTranslation |= montage->bEnableRootMotionTranslation;
        m_hasRootMotionRotation |= montage->bEnableRootMotionRotation;
        UE_LOG(LogQMontage, Verbose, "QPawn::PlayCustomMontageInternal %s on %s mesh %s %p", *montage->GetName(), *GetName(), *mesh->GetName(),
               static_cast<const void*>(animInstance));
        if (m_customMontageDisablesCollision)
        {
            // SetWorldCollision(false) counts the request and lets the capsule overlap the world.
            SetWorldCollision(false);
            // Records that the request was really made. ResetCustomMontageState tests this flag,
            // not the caller's wish, so a montage that failed to start gives back no collision
            // request.
            m_customMontageDisabledWorldCollision = true;
        }
    }
    else
    {
        UE_LOG(LogQMontage, Error, "Tried to play an animation in anim instance: %s with a calculated sequence length 0. Montage: %s Pawn %s",
               *animInstance->GetName(), montage ? *montage->GetName() : TEXT("None"), *GetName());
        // No delegate was bound on this path, so no blend-out of this montage will come to clear
        // these.
        m_pendingMontage = nullptr;
        m_customMontagePlayRate = 1.0f;
    }
    // With a dilation of 0.5 and a play rate of 0.8 the rate is 0.4, so a length of 2 seconds
    // returns 5.
    return length / rate;
}

// Runs for natural and interrupted blend-outs alike. The reset comes last, so listeners and queued
// callbacks still see the custom montage state.
void AQPawn::OnMontageBlendingOut(UAnimMontage* montage, bool interrupted)
{
    UE_LOG(LogQMontage, Verbose, "QPawn::OnMontageBlendingOut %s on %s", montage ? *montage->GetName() : TEXT("None"), *GetName());
    OnCustomMontageBlendingOut.Broadcast(montage);
    RunQueuedCallbacks(m_queuedMontageBlendingOutCallbacks, montage);
    ResetCustomMontageState();
}

// Leaves the montage state alone, since the reset belongs to the blend-out.
void AQPawn::OnMontageEnded(UAnimMontage* montage, bool interrupted)
{
    OnCustomMontageEnded.Broadcast(montage, this);
    RunQueuedCallbacks(m_queuedMontageEndedCallbacks, montage);
}

// Reached from the blend-out event, or directly from StopCustomMontage when that has unbound the
// events.
void AQPawn::ResetCustomMontageState()
{
    m_customMontageDisablesHitReactions = false;
    m_pendingMontage = nullptr;
    m_customMontagePlayRate = 1.0f;
    UCharacterMovementComponent* movement = GetCharacterMovement();
    const USkeletalMeshComponent* mesh = GetMesh();
    // A character left in MOVE_None would not move again by itself. Falling lets the movement
    // component find the floor and land; a mesh that simulates physics is left to the simulation.
    if (movement && movement->MovementMode == MOVE_None && !(mesh && mesh->BodyInstance.bSimulatePhysics)) movement->SetMovementMode(MOVE_Falling);
    if (m_customMontageDisabledWorldCollision)
    {
        SetWorldCollision(true);
        // Clearing the flag keeps a second reset from giving back the same counted request twice.
        m_customMontageDisabledWorldCollision = false;
    }
}

void AQPawn::StopCustomMontage(UAnimMontage* montage, bool ignoreDelegates, bool blendOut)
{
    UQAnimGraphInstance* animInstance = GetQAnimGraphInstance();
    // An inactive montage is ignored, so a late stop request cannot reset the state of another
    // montage.
    if (!animInstance || !montage || !animInstance->Montage_IsActive(montage)) return;
    UE_LOG(LogQMontage, Verbose, "QPawn::StopCustomMontage %s on %s (ignoreDelegates: %i)", *montage->GetName(), *GetName(), ignoreDelegates ? 1 : 0);
    if (ignoreDelegates)
    {
        if (FOnMontageEnded* ended = animInstance->Montage_GetEndedDelegate(montage)) ended->Unbind();
        if (FOnMontageBlendingOutStarted* blending = animInstance->Montage_GetBlendingOutDelegate(montage)) blending->Unbind();
        // With the delegates unbound OnMontageBlendingOut will not run, so its reset has to be
        // done here; otherwise world collision would stay off.
        ResetCustomMontageState();
    }
    animInstance->StopAllMontages(blendOut ? 0.0f : StopCustomMontageBlendOut);
}

// Entries are matched by montage pointer and run once. Registering the same pair twice runs the
// callback twice.
void AQPawn::RegisterMontageEndedCallback(UAnimMontage* montage, FQPlayCustomMontageCallback callback)
{
    if (!montage)
    {
        UE_LOG(LogQPawn, Error, "AQPawn::RegisterMontageEndedCallback: called with null animmontage, pawn %s", *GetName());
        return;
    }
    m_queuedMontageEndedCallbacks.Add({montage, callback});
}

// These run before the state reset, and so earlier than the callbacks registered for the end.
void AQPawn::RegisterMontageBlendingOutCallback(UAnimMontage* montage, FQPlayCustomMontageCallback callback)
{
    if (!montage)
    {
        UE_LOG(LogQPawn, Error, "AQPawn::RegisterMontageBlendingOutCallback: called with null animmontage, pawn %s", *GetName());
        return;
    }
    m_queuedMontageBlendingOutCallbacks.Add({montage, callback});
}

bool AQPawn::IsPlayingCustomMontageNotBlendingOut() const
{
    const USkeletalMeshComponent* mesh = GetMesh();
    const UAnimInstance* animInstance = mesh ? mesh->GetAnimInstance() : nullptr;
    if (!animInstance) return false;
    bool any = false;
    for (const FAnimMontageInstance* instance : animInstance->MontageInstances)
    {
        if (!instance) continue;
        // One instance that was asked to stop is enough for false, even while another plays on.
        // With no instances the result is false as well.
        if (instance->IsStopRequested()) return false;
        any = true;
    }
    return any;
}

void AQPawn::StopMontageRootMotion()
{
    m_hasRootMotionTranslation = false;
    m_hasRootMotionRotation = false;
}

// Sets the actor's rotation so that, axis by axis, it and the montage's current root rotation add
// up to the argument. If several montages are active, the last one in the list decides.
void AQPawn::ChangeRotationOfCurrentAnimationMontage(FRotator rotationAdd)
{
    UQAnimGraphInstance* animInstance = GetQAnimGraphInstance();
    if (!animInstance) return;
    for (const FAnimMontageInstance* instance : animInstance->MontageInstances)
    {
        if (!instance || !instance->IsActive()) continue;
        const UAnimMontage* montage = instance->Montage;
        FRotator target = rotationAdd;
        // With translation only, root stays zero and the argument is used unchanged.
        if (montage->bEnableRootMotionTranslation || montage->bEnableRootMotionRotation)
        {
            FRotator root = FRotator::ZeroRotator;
            if (montage->bEnableRootMotionRotation)
            {
                root = montage->ExtractRootTrackTransform(instance->GetPosition()).Rotator();
                // Brings each axis into -180 to 180 before subtracting: a root yaw of 350 becomes
                // -10, so an argument yaw of 0 gives 10 rather than -350.
                root.Pitch = FRotator::NormalizeAxis(root.Pitch);
                root.Yaw = FRotator::NormalizeAxis(root.Yaw);
                root.Roll = FRotator::NormalizeAxis(root.Roll);
            }
            target = FRotator(rotationAdd.Pitch - root.Pitch, rotationAdd.Yaw - root.Yaw, rotationAdd.Roll - root.Roll);
        }
        SetActorRotation(target);
    }
}

// Null without a mesh, without an animation instance, or when the instance is of another class;
// callers must check.
UQAnimGraphInstance* AQPawn::GetQAnimGraphInstance() const
{
    const USkeletalMeshComponent* mesh = GetMesh();
    return mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
}
