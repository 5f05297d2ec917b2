/*
 * Checks how mesh components are lent out and taken back through a per-world pool actor, and how
 * the world's net mode decides whether that pool exists. Each test calls Start first to get a
 * world, then compares component ownership, visibility and the free count after calls to the
 * pool's static functions. TearDown destroys the world and collects garbage between tests. The
 * last test uses the same fixture for a skeletal mesh actor instead of the pool.
 */
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/QComponentPoolManager.h"
#include "Engine/SkeletalMeshActor.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"

#include <gtest/gtest.h>

class ComponentPoolTest : public ::testing::Test
{
protected:
    // Called from the test body, not from SetUp, because the net mode differs by test and has to
    // be set before anything asks for the pool.
    void Start(ENetMode netMode)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ComponentPoolTest");
        m_world->SetNetMode(netMode);
        m_mesh = NewObject<UStaticMesh>();
    }
    void TearDown() override
    {
        // m_world is still null if a test never reached Start.
        if (m_world) m_world->DestroyWorld();
        CollectGarbage();
    }
    UWorld* m_world = nullptr;
    UStaticMesh* m_mesh = nullptr;
};

TEST_F(ComponentPoolTest, AGivenBackComponentIsHandedOutAgainHiddenUntilThen)
{
    Start(NM_ListenServer);
    AQComponentPoolManager* pool = AQComponentPoolManager::GetInstance(m_world);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(AQComponentPoolManager::GetInstance(m_world), pool);  // one per world

    UStaticMeshComponent* first = AQComponentPoolManager::GetPooledStaticMeshComponent(m_world, m_mesh, FTransform(FVector(10, 20, 30)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_isPooledComponent);
    EXPECT_TRUE(first->IsRegistered());
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(first->GetStaticMesh(), m_mesh);
    EXPECT_EQ(first->GetComponentLocation(), FVector(10, 20, 30));

    AActor* user = m_world->SpawnActor<AActor>();
    ASSERT_NE(user, nullptr);
    // Ownership moves completely: the component leaves the pool's component list and joins the
    // user's, so it is never listed by both.
    AQComponentPoolManager::SetNewComponentOwner(first, user);
    EXPECT_EQ(first->GetOwner(), user);
    EXPECT_TRUE(user->GetComponents().Contains(first));
    EXPECT_FALSE(pool->GetComponents().Contains(first));

    EXPECT_TRUE(AQComponentPoolManager::ReleasePooledComponent(m_world, first));
    EXPECT_EQ(first->GetOwner(), pool);
    EXPECT_FALSE(user->GetComponents().Contains(first));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(pool->GetNumFreeStaticMeshComponents(), 1);
    // One component is free, so the same pointer must come back and the count drop from 1 to 0; a
    // newly made component would leave it at 1.
    EXPECT_EQ(AQComponentPoolManager::GetPooledStaticMeshComponent(m_world, m_mesh, FTransform()), first);
    EXPECT_EQ(pool->GetNumFreeStaticMeshComponents(), 0);
}

TEST_F(ComponentPoolTest, AComponentThatIsNotPooledIsNotTakenBack)
{
    Start(NM_ListenServer);
    AActor* user = m_world->SpawnActor<AActor>();
    UStaticMeshComponent* own = NewObject<UStaticMeshComponent>(user);
    user->AddOwnedComponent(own);
    // A refusal changes nothing: the call returns false and user still owns the component. Null
    // gets the same false.
    EXPECT_FALSE(AQComponentPoolManager::ReleasePooledComponent(m_world, own));
    EXPECT_EQ(own->GetOwner(), user);
    EXPECT_FALSE(AQComponentPoolManager::ReleasePooledComponent(m_world, nullptr));
}

TEST_F(ComponentPoolTest, ADedicatedServerHasNoPoolAndGetsNoComponents)
{
    Start(NM_DedicatedServer);
    EXPECT_EQ(AQComponentPoolManager::GetInstance(m_world), nullptr);
    EXPECT_EQ(AQComponentPoolManager::GetPooledStaticMeshComponent(m_world, m_mesh, FTransform()), nullptr);
    // Searches the world itself, since both calls above could return null and still have spawned a
    // pool actor.
    TArray<AQComponentPoolManager*> pools;
    m_world->GetActorsOfClass(pools);
    EXPECT_TRUE(pools.IsEmpty());
}

TEST_F(ComponentPoolTest, ASkeletalMeshActorIsItsMesh)
{
    Start(NM_Standalone);
    ASkeletalMeshActor* actor = m_world->SpawnActor<ASkeletalMeshActor>();
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->GetSkeletalMeshComponent(), nullptr);
    EXPECT_EQ(actor->GetRootComponent(), actor->GetSkeletalMeshComponent());
    EXPECT_EQ(actor->GetSkeletalMeshComponent()->GetFName(), FName("SkeletalMeshComponent0"));
}
