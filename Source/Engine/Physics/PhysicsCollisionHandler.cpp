/*
 * Reduces a step's contact notifications to at most a time stamp: batches pass the re-fire delay,
 * single impacts the speed threshold, and a hit that clears both sets LastImpactSoundTime, which
 * holds back those that follow. World and scene are looked up afresh through the outer on each
 * call.
 */
#include "Physics/PhysicsCollisionHandler.h"

#include "Engine/World.h"
#include "Physics/PhysScene.h"

IMPLEMENT_CLASS(UPhysicsCollisionHandler, "/Script/Engine", CLASS_None)

void UPhysicsCollisionHandler::DeclareReflection(FClassBuilder& c)
{
    c.Property("ImpactThreshold", &UPhysicsCollisionHandler::ImpactThreshold, CPF_Edit);
    c.Property("ImpactReFireDelay", &UPhysicsCollisionHandler::ImpactReFireDelay, CPF_Edit);
    c.Property("DefaultImpactSound", &UPhysicsCollisionHandler::DefaultImpactSound, CPF_Edit);
    // Run-time state, so it is not editable like the settings above.
    c.Property("LastImpactSoundTime", &UPhysicsCollisionHandler::LastImpactSoundTime, CPF_None);
}

UWorld* UPhysicsCollisionHandler::GetWorld() const
{
    if (HasAnyFlags(RF_ClassDefaultObject)) return nullptr;
    return Cast<UWorld>(GetOuter());
}

void UPhysicsCollisionHandler::HandlePhysicsCollisions(TArray<FCollisionNotifyInfo>& pendingNotifyInfos)
{
    HandlePhysicsCollisions_AssumesLocked(pendingNotifyInfos);
}

void UPhysicsCollisionHandler::HandlePhysicsCollisions_AssumesLocked(TArray<FCollisionNotifyInfo>& pendingNotifyInfos)
{
    const UWorld* world = GetWorld();
    if (!world) return;
    for (const FCollisionNotifyInfo& notify : pendingNotifyInfos)
    {
        // Tested for each notification because handling one may set the stamp: with a delay of 0.1
        // s the next sees 0 < 0.1, and the rest of the batch is dropped.
        if (world->GetTimeSeconds() - LastImpactSoundTime < ImpactReFireDelay) return;
        if (notify.IsValidForNotify() && notify.RigidCollisionData.ContactInfos.Num() > 0)
        {
            DefaultHandleCollision(notify.Info0, notify.Info1, notify.RigidCollisionData);
        }
    }
}

void UPhysicsCollisionHandler::DefaultHandleCollision(const FRigidBodyCollisionInfo& myInfo, const FRigidBodyCollisionInfo& otherInfo,
                                                      const FCollisionImpactData& rigidCollisionData)
{
    const UWorld* world = GetWorld();
    if (!world || !DefaultImpactSound || rigidCollisionData.ContactInfos.IsEmpty()) return;
    const FVector point = rigidCollisionData.ContactInfos[0].ContactPosition;
    FVector velocity0, velocity1;
    if (!GetBodyVelocityAtPoint(myInfo, point, velocity0) || !GetBodyVelocityAtPoint(otherInfo, point, velocity1)) return;
    // With a threshold of 1000, bodies meeting head-on at 700 and 400 give 1100 and pass; exactly
    // 1000 does not.
    if ((velocity1 - velocity0).SizeSquared() <= FMath::Square(ImpactThreshold)) return;
    LastImpactSoundTime = world->GetTimeSeconds();
}

bool UPhysicsCollisionHandler::HasBody(const FRigidBodyCollisionInfo& info) const
{
    const UWorld* world = GetWorld();
    const FPhysScene* scene = world ? world->GetPhysicsScene() : nullptr;
    return scene && scene->IsValidBody(info.Body);
}

bool UPhysicsCollisionHandler::GetBodyVelocityAtPoint(const FRigidBodyCollisionInfo& info, const FVector& point, FVector& r_velocity) const
{
    // HasBody also proves world and scene non-null, so the next line can dereference them
    // unchecked.
    if (!HasBody(info)) return false;
    const FPhysScene* scene = GetWorld()->GetPhysicsScene();
    const FVector arm = point - scene->GetBodyTransform(info.Body).GetLocation();
    // After the step the bodies may already have bounced, so velocities recorded at the contact
    // are preferred.
    const FVector linear = info.bHasImpactVelocity ? info.ImpactLinearVelocity : scene->GetLinearVelocity(info.Body);
    const FVector angular = info.bHasImpactVelocity ? info.ImpactAngularVelocity : scene->GetAngularVelocityInRadians(info.Body);
    // Spin adds the cross product of angular and arm: (0, 0, 2) rad/s at (50, 0, 0) cm adds (0,
    // 100, 0) cm/s.
    r_velocity = linear + (angular ^ arm);
    return true;
}
