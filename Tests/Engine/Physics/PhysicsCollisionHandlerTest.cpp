// The world's physics collision handler: made from the world settings' class, it hears of each
// contact a physics tick began, with both sides, their bodies and materials.
#include <gtest/gtest.h>

#include "Engine/Components/ComponentTestClasses.h"
#include "Engine/WorldSettings.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysicalMaterial.h"
#include "Physics/PhysicsCollisionHandler.h"

namespace
{
// Keeps a copy of every notification and then lets the base class handle them as usual, so the
// test can look at them once the ticks are over.
class UTestCollisionHandler : public UPhysicsCollisionHandler
{
    DECLARE_CLASS(UTestCollisionHandler, UPhysicsCollisionHandler)

public:
    using Super::Super;
    void HandlePhysicsCollisions_AssumesLocked(TArray<FCollisionNotifyInfo>& notifies) override
    {
        // Copied before the base call, which gets the array by non-const reference and could
        // change it.
        for (const FCollisionNotifyInfo& notify : notifies) m_notifies.Add(notify);
        Super::HandlePhysicsCollisions_AssumesLocked(notifies);
    }
    // Never cleared, so its count covers the whole run and not just the last tick.
    TArray<FCollisionNotifyInfo> m_notifies;
};
}

IMPLEMENT_CLASS(UTestCollisionHandler, "/Script/EngineTests", CLASS_None)

TEST(PhysicsCollisionHandlerTest, TheWorldsHandlerHearsOfEachBegunContactWithBothSides)
{
    FCollisionTestWorld world("CollisionHandler");
    // Set before the first tick and before the handler is asked for; the cast below fails if the
    // world made its handler from another class.
    world->GetWorldSettings()->PhysicsCollisionHandlerClass = UTestCollisionHandler::StaticClass();
    // The top of the ground is at -50 + 50 = 0. The crate's underside starts at 100 - 20 = 80, so
    // it falls 80 cm and lands well within the second.
    world.AddGroundBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
    ABoxTestActor* crate = world.Spawn<ABoxTestActor>(FVector(0, 0, 100));
    crate->Box->SetBoxExtent(FVector(20, 20, 20));
    crate->Box->SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
    UPhysicalMaterial* wood = NewObject<UPhysicalMaterial>();
    crate->Box->SetPhysMaterialOverride(wood);
    crate->Box->SetNotifyRigidBodyCollision(true);
    crate->Box->SetSimulatePhysics(true);
    world.TickSeconds(1.f);

    auto* handler = Cast<UTestCollisionHandler>(world->GetPhysicsCollisionHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetWorld(), world.World);
    ASSERT_EQ(handler->m_notifies.Num(), 1);  // one contact began; resting on the ground is not new
    const FCollisionNotifyInfo& notify = handler->m_notifies[0];
    // Either body may come first in the pair, so the sides are told apart by actor. The same flag
    // picks the index into PhysMaterial, where 0 belongs to Info0.
    const bool crateFirst = notify.Info0.Actor.Get() == crate;
    const FRigidBodyCollisionInfo& crateSide = crateFirst ? notify.Info0 : notify.Info1;
    const FRigidBodyCollisionInfo& groundSide = crateFirst ? notify.Info1 : notify.Info0;
    EXPECT_EQ(crateSide.Component.Get(), crate->Box);
    // Level geometry has no actor of its own; the world settings stand as its owner.
    EXPECT_EQ(groundSide.Actor.Get(), world->GetWorldSettings());
    EXPECT_TRUE(handler->HasBody(crateSide));
    ASSERT_EQ(notify.RigidCollisionData.ContactInfos.Num(), 1);
    EXPECT_EQ(notify.RigidCollisionData.ContactInfos[0].PhysMaterial[crateFirst ? 0 : 1], wood);
    EXPECT_NEAR(notify.RigidCollisionData.ContactInfos[0].ContactPosition.Z, 0.0f, 2.0f);
    EXPECT_FALSE(notify.IsValidForNotify());  // level geometry has no component
    EXPECT_LT(crateSide.ImpactLinearVelocity.Z, -100.0f);  // as it met the ground, not after
}

TEST(PhysicsCollisionHandlerTest, TheEnginesHandlerStampsOnlyHardImpactsWithADefaultSound)
{
    FCollisionTestWorld world("DefaultCollisionHandler");
    UPhysicsCollisionHandler* handler = world->GetPhysicsCollisionHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetClass(), UPhysicsCollisionHandler::StaticClass());
    EXPECT_EQ(UPhysicsCollisionHandler::StaticClass()->GetDefaultObject()->GetWorld(), nullptr);
    // a floor with a component: level geometry has none, and a notification needs both
    ABoxTestActor* floor = world.Spawn<ABoxTestActor>(FVector(0, 0, -50));
    floor->Box->SetBoxExtent(FVector(1000, 1000, 50));
    floor->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    // Each call adds a crate and two seconds of world time. Earlier crates stay on the floor, so
    // the drops use different X positions to keep them from landing on each other.
    auto drop = [&](const FVector& from) {
        ABoxTestActor* crate = world.Spawn<ABoxTestActor>(from);
        crate->Box->SetBoxExtent(FVector(20, 20, 20));
        crate->Box->SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
        crate->Box->SetNotifyRigidBodyCollision(true);
        crate->Box->SetSimulatePhysics(true);
        world.TickSeconds(2.f);
    };
    drop(FVector(0, 0, 2000));
    EXPECT_EQ(handler->LastImpactSoundTime, 0.0f);  // no default sound: nothing

    // Set only after the first hard drop, so that drop tests the missing sound alone and the next
    // one tests the speed alone.
    handler->DefaultImpactSound = NewObject<UPhysicalMaterial>();  // any object stands for a sound
    drop(FVector(200, 0, 25));                                      // lands at about 90 cm/s
    // The underside started at 25 - 20 = 5 cm, too short a fall to count as a hard impact even
    // with a sound set.
    EXPECT_EQ(handler->LastImpactSoundTime, 0.0f);
    drop(FVector(-200, 0, 2000));                                   // about 2000 cm/s
    // The two earlier drops took two seconds each, so a stamp later than 4 can only come from this
    // one.
    EXPECT_GT(handler->LastImpactSoundTime, 4.0f);
}
