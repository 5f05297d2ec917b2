/*
 * Turns physics collision notifications into contact effects, at a limited rate. The batch method
 * passes usable notifications to HandleCollision, which filters them by actors, materials and
 * impact speed, then asks the contact manager for particles, decal and sound. An impact that
 * passes the filters stamps LastImpactSoundTime, and the batch loop reads that stamp before each
 * entry. The two bodies are not treated alike: the first supplies the contact type, the effects'
 * rotation and the actor they are spawned for, the second only the surface material.
 */
#include "Components/QPhysicsCollisionHandler.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/QPhysicalMaterial.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "PhysContact/QPhysContactManager.h"
#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(UQPhysicsCollisionHandler, "/Script/RKGame", CLASS_None)

UQPhysicsCollisionHandler::UQPhysicsCollisionHandler(const FObjectInitializer& init) : Super(init)
{
    // An impact must be faster than this; the delay below is in seconds of world time.
    ImpactThreshold = 20.0f;
    ImpactReFireDelay = 0.05f;
}

// ---------------------------------------------------------------------------------------------
// UQPhysicsCollisionHandler::HandlePhysicsCollisions_AssumesLocked
// ---------------------------------------------------------------------------------------------
void UQPhysicsCollisionHandler::HandlePhysicsCollisions_AssumesLocked(TArray<FCollisionNotifyInfo>& pendingNotifyInfos)
{
    const UWorld* world = GetWorld();
    if (!world) return;
    for (const FCollisionNotifyInfo& notify : pendingNotifyInfos)
    {
        // within the delay the rest of the batch waits for nothing: it is dropped
        if (world->GetTimeSeconds() - LastImpactSoundTime < ImpactReFireDelay) return;
        // An unusable entry is skipped without ending the batch, unlike one that arrives within
        // the delay.
        if (notify.IsValidForNotify() && notify.RigidCollisionData.ContactInfos.Num() > 0)
        {
            HandleCollision(notify.Info0, notify.Info1, notify.RigidCollisionData);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// UQPhysicsCollisionHandler::HandleCollision
// ---------------------------------------------------------------------------------------------
void UQPhysicsCollisionHandler::HandleCollision(const FRigidBodyCollisionInfo& myInfo, const FRigidBodyCollisionInfo& otherInfo,
                                                const FCollisionImpactData& rigidCollisionData)
{
    // Checked again because this method is public and reads the first contact without going
    // through the batch loop.
    if (rigidCollisionData.ContactInfos.IsEmpty()) return;
    const FRigidBodyContactInfo& contact = rigidCollisionData.ContactInfos[0];
    AActor* actor0 = myInfo.Actor.Get();
    AActor* actor1 = otherInfo.Actor.Get();
    // The actor references can come back null, and contacts between parts of one actor give no
    // effects.
    if (!actor0 || !actor1 || actor0 == actor1 || !HasBody(myInfo) || !HasBody(otherInfo)) return;
    const UQPhysicalMaterial* material0 = Cast<UQPhysicalMaterial>(contact.PhysMaterial[0]);
    const UQPhysicalMaterial* material1 = Cast<UQPhysicalMaterial>(contact.PhysMaterial[1]);
    // Only the first material needs a contact type, since the second serves as the surface in the
    // lookups.
    if (!material0 || !material1 || material0->m_collisionContactType.IsNone()) return;
    UWorld* world = GetWorld();
    const AQPhysContactManager* manager = AQPhysContactManager::GetPhysContactManager(world);
    if (!world || !manager) return;

    FVector velocity0, velocity1;
    if (!GetBodyVelocityAtPoint(myInfo, contact.ContactPosition, velocity0) || !GetBodyVelocityAtPoint(otherInfo, contact.ContactPosition, velocity1)) return;
    const FVector relative = velocity1 - velocity0;
    // Comparing squares saves the root for impacts that pass: at threshold 20, a speed of 20 gives
    // 400 and is dropped, 21 gives 441 and goes on.
    if (relative.SizeSquared() <= FMath::Square(ImpactThreshold)) return;
    const float impactSpeed = relative.Size();

    const FName contactType = material0->m_collisionContactType;
    const FRotator rotation = actor0->GetRootComponent() ? actor0->GetRootComponent()->GetComponentRotation() : FRotator::ZeroRotator;
    if (UParticleSystem* particles = manager->GetPhysContactFX_Particles(nullptr, contactType, material1, impactSpeed))
    {
        SpawnContactParticles(actor0, particles, contact.ContactPosition, rotation);
    }
    if (UMaterialInterface* decal = manager->GetPhysContactFX_Decals(nullptr, contactType, material1, impactSpeed))
    {
        SpawnContactDecal(actor0, decal, contact.ContactPosition, rotation);
    }
    // A sound asset that is not a UQAudioEvent becomes null in the cast and is skipped.
    if (UQAudioEvent* sound = Cast<UQAudioEvent>(manager->GetPhysContactFX_Sounds(nullptr, contactType, material1, impactSpeed)))
    {
        PlayContactSound(actor0, sound, contact.ContactPosition);
    }
    // Stamped even when the lookups found nothing. World time stands still during the batch, so
    // the next entry sees 0 seconds elapsed, less than 0.05, and the loop ends.
    LastImpactSoundTime = world->GetTimeSeconds();
    ++m_numContactEffects;

    AQPawn* pawn = Cast<AQPawn>(actor0);
    // Only the first actor is considered, so a pawn that comes second keeps its notifications.
    // Nothing in this class turns them on again.
    if (pawn && !Cast<AQPawn>(actor1) && pawn->GetMesh()) pawn->GetMesh()->SetNotifyRigidBodyCollision(false);
}

void UQPhysicsCollisionHandler::PlayContactSound(AActor* actor, UQAudioEvent* sound, const FVector& location)
{
    // Without an audio device for the actor's world the sound is dropped silently.
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(actor)) device->PostEventAtLocation(sound, location, actor->GetWorld());
}
