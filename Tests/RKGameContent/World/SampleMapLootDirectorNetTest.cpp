// The sample map's player pawn carries the loot director: on a dedicated server with a player's
// machine over the loopback network, the pawn the game mode spawned connects its director to itself
// and to the loot manager, and the manager's evaluation of a loot pool weighs the pool's rows by what
// the director reports of the player. The evaluation is asked for directly, standing in for the
// player's request for the loot around him.
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Weapons/BP_SampleAxe.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
class SampleMapLootDirectorNetTest : public FSampleMapNetTest
{
protected:
    AQPawnPlayer* Player(int32 client) const { return Cast<AQPawnPlayer>(ServerPawn(client)); }
    UQLootManager* Manager() const { return UQLootManager::GetInstance(ServerWorld()); }
};

TEST_F(SampleMapLootDirectorNetTest, ThePlayersPawnReportsItsNeedsToTheLootPool)
{
    StartPlayers(1);
    AQPawnPlayer* pawn = Player(0);
    ASSERT_NE(pawn, nullptr);
    UQLootDirectorComponent* director = pawn->m_lootDirectorComponent;
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->GetQueryInterface(), static_cast<IQLootDirectorQueryInterface*>(pawn));
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(director->GetLootQueryInterface(), static_cast<IQLootQueryInterface*>(Manager()));
    // the player's own machine has a copy of the pawn and its director, which the server's loot never asks
    AQPawnPlayer* own = Cast<AQPawnPlayer>(OwnPawn(0));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->m_lootDirectorComponent, nullptr);

    // an axe so light that only a player in need draws it (the class set by hand: tables name content paths)
    UQDataTable* pool = NewObject<UQDataTable>(GetTransientPackage());
    pool->AddToRoot();
    ASSERT_TRUE(pool->ReadFromText("RowStruct=QItemPoolTableRow\n[Axe]\nm_spawnWeight=0.00005\nm_needUsed=LowHealth\n", "sample pool"));
    pool->FindRowOverride<FQItemPoolTableRow>(FName("Axe"), FString())->m_item = ABP_SampleAxePickup::StaticClass();

    auto evaluate = [&]() -> std::optional<FQLootDefinition> {
        QLootEvaluationParams params;
        params.m_lootDirector = director;
        params.m_location = pawn->GetActorLocation();
        std::optional<FQLootDefinition> answer;
        EXPECT_TRUE(Manager()->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(pool), params,
                                                          FQLootDefinitionCreatedDelegate::CreateLambda([&](const FQLootDefinition& d) { answer = d; })));
        EXPECT_FALSE(answer.has_value());  // never inside the call
        // the evaluation runs on a worker: its answer comes at the first tick after it finished
        EXPECT_TRUE(Manager()->WaitForRunningEvaluations(10.0));
        TickFrames(2);
        return answer;
    };
    const std::optional<FQLootDefinition> healthy = evaluate();
    ASSERT_TRUE(healthy.has_value());
    EXPECT_EQ(healthy->m_lootActor.Get(), nullptr);

    pawn->ModifyHealth(0.05f * pawn->GetMaxHealth() - pawn->GetHealth(), true);
    const std::optional<FQLootDefinition> hurt = evaluate();
    ASSERT_TRUE(hurt.has_value());
    EXPECT_EQ(hurt->m_lootActor.Get(), ABP_SampleAxePickup::StaticClass());
    pool->RemoveFromRoot();
}
}  // namespace
