// The AI inventory acts for the pawn that owns it.
#include "AI/Pawns/QPawnAI.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Inventory/QInventoryAI.h"

#include <gtest/gtest.h>

TEST(QInventoryAITest, ItsPawnQueriesAreItsOwners)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/InventoryMap");
    AQPawnAI* pawn = world->SpawnActor<AQPawnAI>();
    ASSERT_NE(pawn, nullptr);
    AQInventoryAI* inventory = world->SpawnActor<AQInventoryAI>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->GetQPawn(), nullptr);
    EXPECT_EQ(inventory->GetQPawnPlayer(), nullptr);
    inventory->SetOwner(pawn);
    EXPECT_EQ(inventory->GetQPawn(), pawn);
    EXPECT_EQ(inventory->GetQPawnPlayer(), nullptr);  // an AI pawn is no player pawn
    world->DestroyWorld();
    CollectGarbage();
}
