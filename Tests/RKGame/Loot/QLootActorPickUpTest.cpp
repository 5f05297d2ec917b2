// The loot actor's pick-up and its place in the actor pools: the listeners hear of a pick-up while the
// actor still lives, it is destroyed only when it was spawned outside the loot system, and a pickup
// class is held, handed out and taken back by the actor pool manager like any pooled actor.
#include "Actor/QActorPoolManager.h"
#include "Actor/QInterface_PooledActor.h"
#include "Inventory/QPickupStatic.h"
#include "RKGame/Actor/QActorPoolTestFixture.h"

namespace
{
class UQTestPickUpListener : public UObject
{
    DECLARE_CLASS(UQTestPickUpListener, UObject)
public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c) { c.Function("OnPickedUp", &UQTestPickUpListener::OnPickedUp); }
    void OnPickedUp(AQLootActor* lootActor)
    {
        m_heard.Add(lootActor);
        m_wasAlive = lootActor && !lootActor->IsPendingKillPending();
    }
    TArray<AQLootActor*> m_heard;
    bool m_wasAlive = false;
};
}

IMPLEMENT_CLASS(UQTestPickUpListener, "/Script/RKGameTests", CLASS_None)

namespace
{
class QLootActorPickUpTest : public FQActorPoolTestBase
{
};
}

TEST_F(QLootActorPickUpTest, ListenersHearFirstAndOnlyALootActorSpawnedOutsideTheLootSystemIsDestroyed)
{
    StartWorld();
    for (const bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroyed when picked up" : "left to its listeners");
        AQPickupStatic* pickup = m_world->SpawnActor<AQPickupStatic>();
        ASSERT_NE(pickup, nullptr);
        pickup->m_destroyWhenPickedUp = destroy;
        UQTestPickUpListener* listener = NewObject<UQTestPickUpListener>(GetTransientPackage());
        pickup->OnLootActorPickedUp.AddDynamic(listener, &UQTestPickUpListener::OnPickedUp);
        pickup->FireOnLootActorPickedUp();
        EXPECT_EQ(listener->m_heard, TArray<AQLootActor*>({pickup}));
        EXPECT_TRUE(listener->m_wasAlive) << "the broadcast comes before any destruction";
        EXPECT_EQ(pickup->IsPendingKillPending(), destroy);
        if (!destroy)
        {
            EXPECT_FALSE(pickup->IsHidden()) << "its owner decides its fate";
            pickup->Destroy();
        }
    }
}

TEST_F(QLootActorPickUpTest, APickupClassIsHeldInTheActorPools)
{
    StartWorld();
    EXPECT_TRUE(AQPickupStatic::StaticClass()->ImplementsInterface(UQInterface_PooledActor::StaticClass()));
    AQPickupStatic* first = Take<AQPickupStatic>(FVector(10.0f, 20.0f, 30.0f));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetActorLocation(), FVector(10.0f, 20.0f, 30.0f));
    ASSERT_NE(PoolOf(AQPickupStatic::StaticClass()), nullptr);
    EXPECT_TRUE(m_manager->ReleaseActor(first));
    EXPECT_FALSE(m_log.Contains("no pool found"));
    CollectGarbage();  // a released actor is handed out again after the next collection
    EXPECT_EQ(Take<AQPickupStatic>(FVector(50.0f, 0.0f, 0.0f)), first) << "the same actor comes back out";
    EXPECT_FALSE(m_log.Contains("doesn't implement QInterface_PooledActor"));
}
