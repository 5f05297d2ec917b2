// The quest state component's reward loader is in the engine-extension object list from the
// component's registration to its unregistration, so the item classes its requests drew stay
// loaded while the player plays and no entry outlives the component.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/QEngineObjectList.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"

#include <gtest/gtest.h>

TEST(QQuestRewardLoaderListTest, TheLoaderIsListedWhileItsComponentIsRegistered)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/RewardLoaderListMap");
    AQPlayerController* player = world->SpawnActor<AQPlayerController>();
    UQQuestStateComponent* component = player->m_questStateComponent;
    ASSERT_NE(component, nullptr);
    const void* loader = &component->m_rewardPackageLoader;
    EXPECT_TRUE(QIsInEngineObjectList(loader));
    // a collection while listed walks the loader's entries without harm
    component->m_rewardPackageLoader.m_entries.AddDefaulted();
    CollectGarbage();
    EXPECT_TRUE(QIsInEngineObjectList(loader));
    component->UnregisterComponent();
    EXPECT_FALSE(QIsInEngineObjectList(loader));
    component->RegisterComponent();
    EXPECT_TRUE(QIsInEngineObjectList(loader)) << "registered again";
    player->Destroy();
    EXPECT_FALSE(QIsInEngineObjectList(loader)) << "a destroyed controller's component leaves the list";
    world->DestroyWorld();
    CollectGarbage();
}

TEST(QQuestRewardLoaderListTest, TheListReplacesAndRemovesByAddress)
{
    int32 reported = 0;
    int32 owner = 0;
    QAddToEngineObjectList(&owner, [&reported](FReferenceCollector&) { ++reported; });
    QAddToEngineObjectList(&owner, [&reported](FReferenceCollector&) { reported += 10; });
    CollectGarbage();
    EXPECT_EQ(reported, 10) << "one entry per address, the last reporter";
    QRemoveFromEngineObjectList(&owner);
    QRemoveFromEngineObjectList(&owner);
    CollectGarbage();
    EXPECT_EQ(reported, 10);
    EXPECT_FALSE(QIsInEngineObjectList(&owner));
    QAddToEngineObjectList(nullptr, [](FReferenceCollector&) {});
    EXPECT_FALSE(QIsInEngineObjectList(nullptr));
}
