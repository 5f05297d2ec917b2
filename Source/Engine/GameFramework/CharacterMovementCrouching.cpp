// Crouching: the capsule shrinks to the crouched height and grows back when there is room.
#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementInternal.h"
#include "Net/UnrealNetwork.h"

using CharacterMovementInternal::MIN_FLOOR_DIST;

// Shrinks and regrows the character's capsule, and keeps bIsCrouched and the crouch notifications
// in step with it. UpdateCharacterStateBeforeMovement compares the wish in bWantsToCrouch with the
// actual state and calls Crouch or UnCrouch with bClientSimulation false. With true, both still
// resize and notify, but test no room, move nothing and leave bIsCrouched alone. The standing size
// is not saved while crouched; it is read back from the capsule of the class default object.
bool UCharacterMovementComponent::CanCrouchInCurrentState() const
{
    if (!CanEverCrouch() || !HasValidData()) return false;
    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()) return false;
    // Other modes, such as flying or swimming, do not allow a crouch.
    return IsFalling() || IsMovingOnGround();
}

void UCharacterMovementComponent::UpdateCharacterStateBeforeMovement(float deltaSeconds)
{
    const bool bIsCrouching = IsCrouching();
    // A crouched character that enters a disallowed mode is stood up even while bWantsToCrouch
    // stays true, and the second branch crouches it again once the mode allows. A refused UnCrouch
    // leaves IsCrouching true, so this branch is taken again on the next call.
    if (bIsCrouching && (!bWantsToCrouch || !CanCrouchInCurrentState())) UnCrouch(false);
    else if (!bIsCrouching && bWantsToCrouch && CanCrouchInCurrentState()) Crouch(false);
}

void UCharacterMovementComponent::Crouch(bool bClientSimulation)
{
    if (!HasValidData()) return;
    if (!bClientSimulation && !CanCrouchInCurrentState()) return;
    UCapsuleComponent* capsule = GetCapsule();
    if (!capsule) return;

    // An exact comparison with the unclamped setting. With a radius of 42 and CrouchedHalfHeight
    // 40 the capsule ends up at 42, so this shortcut is not taken.
    if (capsule->GetUnscaledCapsuleHalfHeight() == CrouchedHalfHeight)
    {
        // Already that small.
        if (!bClientSimulation)
        {
            CharacterOwner->bIsCrouched = true;
            MARK_PROPERTY_DIRTY_FROM_NAME(ACharacter, bIsCrouched, CharacterOwner);
        }
        // Zero adjustments, because nothing was resized; the owner is still told.
        CharacterOwner->OnStartCrouch(0.0f, 0.0f);
        return;
    }

    // Starting from the default size rather than the current one makes the adjustment the full
    // standing-to-crouched difference, whatever size the capsule has now.
    const UCapsuleComponent* defaultCapsule = CharacterOwner->GetClass()->GetDefaultObject<ACharacter>()->GetCapsuleComponent();
    const float componentScale = capsule->GetShapeScale();
    const float oldUnscaledHalfHeight = defaultCapsule ? defaultCapsule->GetUnscaledCapsuleHalfHeight() : capsule->GetUnscaledCapsuleHalfHeight();
    const float oldUnscaledRadius = defaultCapsule ? defaultCapsule->GetUnscaledCapsuleRadius() : capsule->GetUnscaledCapsuleRadius();
    // The capsule never gets shorter than it is wide.
    const float clampedCrouchedHalfHeight = FMath::Max3(0.0f, oldUnscaledRadius, CrouchedHalfHeight);
    capsule->SetCapsuleSize(oldUnscaledRadius, clampedCrouchedHalfHeight);
    const float halfHeightAdjust = oldUnscaledHalfHeight - clampedCrouchedHalfHeight;
    // Unscaled sizes go to SetCapsuleSize, while moves need world units. Standing 88, crouched 60
    // and scale 1.5 give an adjustment of 28 and a scaled one of 42.
    const float scaledHalfHeightAdjust = halfHeightAdjust * componentScale;

    if (!bClientSimulation)
    {
        // Happens when CrouchedHalfHeight exceeds the standing half height, say 100 against 88.
        // The capsule already has its new size here, so the shape read from it below is the bigger
        // one.
        if (clampedCrouchedHalfHeight > oldUnscaledHalfHeight)
        {
            // A "crouch" that grows: only where the bigger capsule fits.
            const FCollisionShape shape = capsule->GetCollisionShape();
            if (OverlapTest(UpdatedComponent->GetComponentLocation(), FQuat::Identity, GetCollisionChannel(), shape, CharacterOwner))
            {
                // Puts the standing size back and leaves before the flag or the notification, so a
                // refused crouch changes nothing.
                capsule->SetCapsuleSize(oldUnscaledRadius, oldUnscaledHalfHeight);
                return;
            }
        }
        // Without this move the capsule shrinks around its centre, and its bottom rises by the
        // scaled adjustment.
        if (bCrouchMaintainsBaseLocation)
        {
            // Down by the shrink, so that the feet stay on the floor.
            UpdatedComponent->MoveComponent(FVector(0.0f, 0.0f, -scaledHalfHeightAdjust), UpdatedComponent->GetComponentQuat(), true, nullptr,
                                            ETeleportType::TeleportPhysics);
        }
        // Set before OnStartCrouch, so that its handler already sees the crouched state.
        CharacterOwner->bIsCrouched = true;
        MARK_PROPERTY_DIRTY_FROM_NAME(ACharacter, bIsCrouched, CharacterOwner);
    }
    // The last floor result was measured with the old capsule, so it must not be reused.
    bForceNextFloorCheck = true;
    CharacterOwner->OnStartCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}

void UCharacterMovementComponent::UnCrouch(bool bClientSimulation)
{
    if (!HasValidData()) return;
    UCapsuleComponent* capsule = GetCapsule();
    const UCapsuleComponent* defaultCapsule = CharacterOwner->GetClass()->GetDefaultObject<ACharacter>()->GetCapsuleComponent();
    // Crouch can fall back on the current size, but here there is no standing size to return to
    // without the default capsule.
    if (!capsule || !defaultCapsule) return;

    if (capsule->GetUnscaledCapsuleHalfHeight() == defaultCapsule->GetUnscaledCapsuleHalfHeight())
    {
        if (!bClientSimulation)
        {
            CharacterOwner->bIsCrouched = false;
            MARK_PROPERTY_DIRTY_FROM_NAME(ACharacter, bIsCrouched, CharacterOwner);
        }
        CharacterOwner->OnEndCrouch(0.0f, 0.0f);
        return;
    }

    const float currentCrouchedHalfHeight = capsule->GetScaledCapsuleHalfHeight();
    const float componentScale = capsule->GetShapeScale();
    const float oldUnscaledHalfHeight = capsule->GetUnscaledCapsuleHalfHeight();
    // Positive when the character grows: 88 standing less 60 crouched gives 28.
    const float halfHeightAdjust = defaultCapsule->GetUnscaledCapsuleHalfHeight() - oldUnscaledHalfHeight;
    const float scaledHalfHeightAdjust = halfHeightAdjust * componentScale;
    const FVector pawnLocation = UpdatedComponent->GetComponentLocation();

    if (!bClientSimulation)
    {
        // The standing capsule, a hair taller so that resting on something does not pass as fitting.
        const float sweepInflation = KINDA_SMALL_NUMBER * 10.0f;
        const float pawnRadius = capsule->GetScaledCapsuleRadius();
        // Built from the crouched height plus the growth, so the real capsule stays small until
        // the space has been tested.
        const FCollisionShape standingShape = FCollisionShape::MakeCapsule(pawnRadius, currentCrouchedHalfHeight + scaledHalfHeightAdjust + sweepInflation);
        const ECollisionChannel channel = GetCollisionChannel();
        bool bEncroached = true;

        if (!bCrouchMaintainsBaseLocation)
        {
            // In the air: grow around the centre, or failing that, up from what is below.
            bEncroached = OverlapTest(pawnLocation, FQuat::Identity, channel, standingShape, CharacterOwner);
            if (bEncroached && scaledHalfHeightAdjust > 0.0f)
            {
                const float shrinkHalfHeight = currentCrouchedHalfHeight - pawnRadius;
                // This works out to the radius. With a crouched half height of 60 and a radius of
                // 34, the short shape has a half height of 26 and is swept down 34, which together
                // reach the crouched capsule's bottom at 60.
                const float traceDist = currentCrouchedHalfHeight - shrinkHalfHeight;
                const FCollisionShape shortShape = FCollisionShape::MakeCapsule(pawnRadius, shrinkHalfHeight);
                FHitResult hit(1.0f);
                static const FName CrouchTraceTag("CrouchTrace");
                FCollisionQueryParams params(CrouchTraceTag, false, CharacterOwner);
                FCollisionResponseParams responseParams;
                InitCollisionParams(params, responseParams);
                FloorSweepTest(hit, pawnLocation, pawnLocation + FVector(0.0f, 0.0f, -traceDist), channel, shortShape, params, responseParams);
                // A sweep that starts inside something gives no usable distance, so bEncroached
                // stays true from the first test.
                if (!hit.bStartPenetrating)
                {
                    // Distance from the centre down to what is below. With the numbers above, a
                    // hit at Time 0.5 gives 17 + 26 = 43; no hit gives the full 60. A standing
                    // half height of 88 then raises the centre by about 45, plus small gaps that
                    // keep the shape off the base.
                    const float distanceToBase = hit.Time * traceDist + shortShape.GetCapsuleHalfHeight();
                    const FVector newLoc(pawnLocation.X, pawnLocation.Y,
                                         pawnLocation.Z - distanceToBase + standingShape.GetCapsuleHalfHeight() + sweepInflation + MIN_FLOOR_DIST / 2.0f);
                    bEncroached = OverlapTest(newLoc, FQuat::Identity, channel, standingShape, CharacterOwner);
                    if (!bEncroached)
                    {
                        // No sweep is needed, as the destination has just passed the overlap test.
                        UpdatedComponent->MoveComponent(newLoc - pawnLocation, UpdatedComponent->GetComponentQuat(), false, nullptr,
                                                        ETeleportType::TeleportPhysics);
                    }
                }
            }
        }
        else
        {
            // On the ground: grow upward from the feet.
            FVector standingLocation = pawnLocation + FVector(0.0f, 0.0f, standingShape.GetCapsuleHalfHeight() - currentCrouchedHalfHeight);
            bEncroached = OverlapTest(standingLocation, FQuat::Identity, channel, standingShape, CharacterOwner);
            if (bEncroached && IsMovingOnGround())
            {
                // Something just overhead: standing a little closer to the floor may clear it.
                const float minFloorDist = KINDA_SMALL_NUMBER * 10.0f;
                // Only a known floor with a gap to spare helps. A FloorDist of 2.0 lowers the test
                // position by 1.999, leaving 0.001.
                if (CurrentFloor.bBlockingHit && CurrentFloor.FloorDist > minFloorDist)
                {
                    standingLocation.Z -= CurrentFloor.FloorDist - minFloorDist;
                    bEncroached = OverlapTest(standingLocation, FQuat::Identity, channel, standingShape, CharacterOwner);
                }
            }
            if (!bEncroached)
            {
                UpdatedComponent->MoveComponent(standingLocation - pawnLocation, UpdatedComponent->GetComponentQuat(), false, nullptr,
                                                ETeleportType::TeleportPhysics);
                bForceNextFloorCheck = true;
            }
        }
        // No room to stand: stay crouched (and try again next tick).
        if (bEncroached) return;
        // Reached only once the standing shape fits; a refusal above leaves the capsule, the flag
        // and the owner untouched.
        CharacterOwner->bIsCrouched = false;
        MARK_PROPERTY_DIRTY_FROM_NAME(ACharacter, bIsCrouched, CharacterOwner);
    }

    // Growing comes after the move, so that the capsule expands at the location that was tested.
    capsule->SetCapsuleSize(defaultCapsule->GetUnscaledCapsuleRadius(), defaultCapsule->GetUnscaledCapsuleHalfHeight());
    CharacterOwner->OnEndCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}
