/*
 * Turns an AI's release into a volley when more than one throw is configured. Each run of
 * ThrowWeapon rewrites the local throw record from the bone, passes it to the base release, counts
 * it and sets the timer for the next one. The repeats use the base class's release timer, so
 * stopping a pending release also stops the rest of the volley.
 */
#include "Weapons/Components/QWeaponComponentThrowingAI.h"

#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QProjectile.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentThrowingAI, "/Script/RKGame", CLASS_Config)

void UQWeaponComponentThrowingAI::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentThrowingAI;
    c.Config("Weapon");
    c.Property("m_nrOfTimesShouldBeThrown", &T::m_nrOfTimesShouldBeThrown, CPF_Edit);
    c.Property("m_multipleProjectileThrowStartVelocity", &T::m_multipleProjectileThrowStartVelocity, CPF_Edit);
    c.Property("m_throwMultipleProjectileFromBoneName", &T::m_throwMultipleProjectileFromBoneName, CPF_Edit);
    c.Property("m_multipleThrowingProjectileDelay", &T::m_multipleThrowingProjectileDelay, CPF_Edit);
}

void UQWeaponComponentThrowingAI::ThrowWeapon()
{
    const AQWeapon* weapon = GetOwningWeapon();
    const AQPawn* pawn = weapon ? Cast<AQPawn>(weapon->GetOwner()) : nullptr;
    // This runs again for each release, so a pawn that dies mid-volley ends it here, before
    // another timer is set.
    if (!pawn || pawn->IsPendingKillPending() || pawn->IsDead()) return;
    const AQProjectile* projectile = m_throwingLocalData.m_thrownProjectile;
    if (!projectile || projectile->IsPendingKillPending()) return;
    if (m_nrOfTimesShouldBeThrown <= 1)
    {
        Super::ThrowWeapon();
        return;
    }
    FTransform bone;
    if (pawn->GetBoneTransformByName(m_throwMultipleProjectileFromBoneName, bone))
    {
        // The bone is read afresh each time, so the volley follows the animation. A start velocity
        // of (1000, 0, 0) on a bone yawed 90 degrees launches along (0, 1000, 0).
        m_throwingLocalData.m_throwingLocation = bone.GetLocation();
        m_throwingLocalData.m_desiredProjectileVelocity = bone.GetRotation().RotateVector(m_multipleProjectileThrowStartVelocity);
        m_throwingLocalData.m_thrownProjectile = m_cachedProjectile;
    }
    else
    {
        UE_LOG(LogQWeapon, Error, "INVALID bone name to throw from: %s", *m_throwMultipleProjectileFromBoneName.ToString());
    }
    Super::ThrowWeapon();
    ++m_throwingLocalData.m_nrOfTimesThrown;
    UWorld* world = GetWorld();
    // With 3 throws and a count starting at 0, the timer is set after releases one and two, not
    // after the third. The tiny minimum matters because SetTimer with a rate of zero clears the
    // timer instead of firing.
    if (m_throwingLocalData.m_nrOfTimesThrown < m_nrOfTimesShouldBeThrown && world)
        world->GetTimerManager().SetTimer(m_releaseTimer, this, &UQWeaponComponentThrowingAI::ThrowWeapon, FMath::Max(m_multipleThrowingProjectileDelay, 0.0001f), false);
}
