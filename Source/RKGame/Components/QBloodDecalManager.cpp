/*
 * Works out where a dying blood particle would leave a decal and with which material.
 * OnParticleDied drives it: ComputeDecalTransformOnParticlePath traces the particle's path against
 * static geometry, GetRandomBloodDecalMaterial picks a material, and SpawnPooledBloodDecal
 * receives both. The spawn methods here hold nothing but a cycle counter, so the path ends there
 * and no actor is created. Sizes, lifetime and materials come from the reflected fields; the
 * methods change none of them, so calls do not depend on one another.
 */
#include "Components/QBloodDecalManager.h"

#include "Actor/QPooledBloodDecalActor.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "Materials/MaterialInterface.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"

IMPLEMENT_CLASS(UQBloodDecalManager, "/Script/RKGame", CLASS_None)

void UQBloodDecalManager::DeclareReflection(FClassBuilder& c)
{
    // Shared by all the properties below: they are edited on class defaults, not on placed
    // instances, and blueprints may read but not write them.
    const EPropertyFlags flags = CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_defaultBloodDecalActor", &UQBloodDecalManager::m_defaultBloodDecalActor, flags);
    c.Property("m_bloodDecalMaterials", &UQBloodDecalManager::m_bloodDecalMaterials, flags);
    c.Property("m_maxSpawnDistance", &UQBloodDecalManager::m_maxSpawnDistance, flags);
    c.Property("m_defaultBloodDecalLifetime", &UQBloodDecalManager::m_defaultBloodDecalLifetime, flags);
    c.Property("m_defaultTraceDistance", &UQBloodDecalManager::m_defaultTraceDistance, flags);
    c.Property("m_defaultDecalSizeMin", &UQBloodDecalManager::m_defaultDecalSizeMin, flags);
    c.Property("m_defaultDecalSizeMax", &UQBloodDecalManager::m_defaultDecalSizeMax, flags);
    c.Property("m_defaultDecalHeight", &UQBloodDecalManager::m_defaultDecalHeight, flags);
    c.Property("m_poolDecalSizeMin", &UQBloodDecalManager::m_poolDecalSizeMin, flags);
    c.Property("m_poolDecalSizeMax", &UQBloodDecalManager::m_poolDecalSizeMax, flags);
    c.Property("m_poolDecalHeight", &UQBloodDecalManager::m_poolDecalHeight, flags);
    c.Property("m_poolDecalFadeDuration", &UQBloodDecalManager::m_poolDecalFadeDuration, flags);
    c.Property("m_headStompDecalSizeMin", &UQBloodDecalManager::m_headStompDecalSizeMin, flags);
    c.Property("m_headStompDecalSizeMax", &UQBloodDecalManager::m_headStompDecalSizeMax, flags);
    c.Property("m_bodyExplosionDecalSizeMin", &UQBloodDecalManager::m_bodyExplosionDecalSizeMin, flags);
    c.Property("m_bodyExplosionDecalSizeMax", &UQBloodDecalManager::m_bodyExplosionDecalSizeMax, flags);
    c.Property("m_dismembermentDecalTraceDirection", &UQBloodDecalManager::m_dismembermentDecalTraceDirection, flags);
    c.Property("m_bodySplitDecalTraceDirection", &UQBloodDecalManager::m_bodySplitDecalTraceDirection, flags);
    c.Function("SpawnBloodDecalOnHit", &UQBloodDecalManager::SpawnBloodDecalOnHit, FUNC_BlueprintCallable);
    c.Function("SpawnBloodPoolDecal", &UQBloodDecalManager::SpawnBloodPoolDecal, FUNC_BlueprintCallable);
    c.Function("SpawnBodyExplosionDecal", &UQBloodDecalManager::SpawnBodyExplosionDecal, FUNC_BlueprintCallable);
    c.Function("SpawnBodySplitDecal", &UQBloodDecalManager::SpawnBodySplitDecal, FUNC_BlueprintCallable);
    c.Function("SpawnDismembermentDecal", &UQBloodDecalManager::SpawnDismembermentDecal, FUNC_BlueprintCallable);
    c.Function("SpawnHeadStompDecal", &UQBloodDecalManager::SpawnHeadStompDecal, FUNC_BlueprintCallable);
    c.Function("SpawnPooledBloodDecal", &UQBloodDecalManager::SpawnPooledBloodDecal, FUNC_BlueprintCallable);
    c.Function("RegisterParticlesForBloodDecalManager", &UQBloodDecalManager::RegisterParticlesForBloodDecalManager, FUNC_BlueprintCallable);
    // Unlike the functions above, this one is not offered to blueprints as a call; it is
    // registered by name as the handler for particle deaths.
    c.Function("OnParticleDied", &UQBloodDecalManager::OnParticleDied, FUNC_Private);
}

void UQBloodDecalManager::SpawnBloodDecalOnHit(const FVector& hitLocation, AActor* damageCauser, UDamageType* damageType)
{
    // The scoped counter is the whole body, here and in the other spawn methods: it times the
    // call, and the arguments are not read, so null pointers do no harm.
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_SpawnBloodDecalOnHit);
}

void UQBloodDecalManager::SpawnBloodPoolDecal(UMaterialInterface* material, const FVector& forLocation)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_SpawnBloodPoolDecal);
}

void UQBloodDecalManager::SpawnBodyExplosionDecal(UMaterialInterface* material, const FVector& fromLocation)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_SpawnBodyExplosionDecal);
}

void UQBloodDecalManager::SpawnBodySplitDecal(UMaterialInterface* material, const FVector& fromDirection, const FVector& fromLocation)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_SpawnBodySplitDecal);
}

void UQBloodDecalManager::SpawnDismembermentDecal(const FVector& hitLocation, const FVector& direction)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_SpawnDismembermentDecal);
}

void UQBloodDecalManager::SpawnHeadStompDecal(UMaterialInterface* material, const FVector& fromLocation)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_SpawnHeadStompDecal);
}

void UQBloodDecalManager::SpawnPooledBloodDecal(UMaterialInterface* material, const FTransform& spawnTransform, float lifetime, float fadeDuration,
                                                float initialDelay, bool playMaterialAnimation)
{
    // Last stop of OnParticleDied, which may pass a null material when the list is empty.
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_SpawnPooledBloodDecal);
}

bool UQBloodDecalManager::ComputeDecalTransformOnParticlePath(const FVector& location, const FVector& velocity, FTransform& outTransform) const
{
    const UWorld* world = GetWorld();
    // Refused before the trace, since a NaN would spread into its end points and from there into
    // the transform.
    if (!world || location.ContainsNaN() || velocity.ContainsNaN()) return false;
    FHitResult hit;
    // Velocity serves as an offset to both sides, so a surface the particle has just passed is
    // found too. A particle at height 50 with a velocity of -100 along Z is traced from 150 down
    // to -50 and meets a floor at 0.
    if (!world->LineTraceSingleByObjectType(hit, location - velocity, location + velocity, FCollisionObjectQueryParams(ECC_WorldStatic)) ||
        !hit.bBlockingHit)
    {
        // outTransform is left unwritten on both false paths, so callers must test the result
        // before using it.
        return false;
    }
    FRotator rotation = FVector(hit.ImpactNormal).Rotation();
    // Turns the forward axis from the surface's normal to its opposite, into the surface. On a
    // floor the normal gives pitch 90, and 270 points straight down; on a wall 0 becomes 180,
    // pointing back into the wall.
    rotation.Pitch += 180.0f;
    // A random turn about the projection axis, so that decals with the same material do not all
    // look alike. Draws from 0 to 32767 give 0 to 359 degrees.
    rotation.Roll = 359.0f * (static_cast<float>(FMath::Rand()) / 32767.0f);
    const float fraction = static_cast<float>(FMath::Rand()) / 32767.0f;
    // Blends between the limits: with the default 32 and 96, a fraction of 0.25 gives 32 + 0.25 *
    // 64 = 48.
    const float size = m_defaultDecalSizeMin + fraction * (m_defaultDecalSizeMax - m_defaultDecalSizeMin);
    // X is the axis that points into the surface, so it takes the decal's height as depth. Y and Z
    // share one size, which keeps the decal square.
    outTransform = FTransform(rotation, hit.Location, FVector(m_defaultDecalHeight, size, size));
    return true;
}

UMaterialInterface* UQBloodDecalManager::GetRandomBloodDecalMaterial() const
{
    // Also keeps the index below valid: with no entries, Num() - 1 would be -1.
    if (m_bloodDecalMaterials.IsEmpty()) return nullptr;
    // Dividing by 32768 rather than 32767 keeps the largest draw below 1. With four materials a
    // draw of 16384 gives 0.5 * 4 = 2, and 32767 gives 3.99, cut to 3. The Min still holds the
    // index to the last entry should rounding or a larger draw reach the count.
    const int32 index = FMath::Min(m_bloodDecalMaterials.Num() - 1,
                                   static_cast<int32>(static_cast<float>(FMath::Rand()) / 32768.0f * m_bloodDecalMaterials.Num()));
    return m_bloodDecalMaterials[index];
}

void UQBloodDecalManager::OnParticleDied(FName EventName, float EmitterTime, int32 ParticleTime, FVector Location, FVector Velocity, FVector Direction)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_SpawnDecalOnParticleDeath);
    FTransform transform;
    // A particle that dies away from static geometry ends here, before a material is drawn.
    if (!ComputeDecalTransformOnParticlePath(Location, Velocity, transform)) return;
    // The lifetime is the default one, with no fade, no delay and no material animation.
    SpawnPooledBloodDecal(GetRandomBloodDecalMaterial(), transform, m_defaultBloodDecalLifetime, 0.0f, 0.0f, false);
}
