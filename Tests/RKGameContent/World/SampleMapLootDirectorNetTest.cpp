// The sample map's player pawn carries the loot director: on a dedicated server with a player's
// machine over the loopback network, the pawn the game mode spawned connects its director to itself
// and to the loot manager, and the manager's evaluation of a loot pool weighs the pool's rows by what
// the director reports of the player. The evaluation is asked for directly, standing in for the
// player's request for the loot around him. A pool row naming a randomizer table gives the sample
// axe with its level, rarity, a mod and the feat configurations of both rarities.
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Inventory/QItemRandomizer.h"
#include "RKGame/TestSupport/WeaponItemTestSupport.h"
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
// A barrel with a feat configuration table per rarity (set by the test).
class UQTestSampleLootBarrel : public UQWeaponModification
{
    DECLARE_CLASS(UQTestSampleLootBarrel, UQWeaponModification)
public:
    explicit UQTestSampleLootBarrel(const FObjectInitializer& init) : Super(init) { m_compatibleSlotNames = {FName("Barrel")}; }
};
}  // namespace

IMPLEMENT_CLASS(UQTestSampleLootBarrel, "/Script/RKGameContentTests", CLASS_None)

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
TEST_F(SampleMapLootDirectorNetTest, APoolRowNamingARandomizerTableGivesTheSampleAxeWithLevelRarityModsAndFeatConfigurations)
{
    StartPlayers(1);
    AQPawnPlayer* pawn = Player(0);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(pawn->m_lootDirectorComponent, nullptr);
    ASSERT_NE(Manager(), nullptr);

    // the feat configuration tables of each rarity, standing in for content (the sample axe names none)
    FFeatConfigTables configTables;
    UQDataTable* axeCommon = configTables.Table({{"Keen", "10:20"}});
    UQDataTable* axeLegendary = configTables.Table({{"Keen", "30:40"}});
    UQDataTable* barrelCommon = configTables.Table({{"Spread", "1:2"}});
    UQDataTable* barrelRare = configTables.Table({{"Spread", "3:4"}});
    UQInventoryItem_Weapon* axeDefaults = Cast<UQInventoryItem_Weapon>(UBP_SampleAxeItem::StaticClass()->GetDefaultObject());
    UQWeaponModification* barrelDefaults = Cast<UQWeaponModification>(UQTestSampleLootBarrel::StaticClass()->GetDefaultObject());
    ASSERT_NE(axeDefaults, nullptr);
    ASSERT_NE(barrelDefaults, nullptr);
    const TArray<FQItemRarityConfig> axeConfigsBefore = axeDefaults->m_weaponRarityConfigs;
    axeDefaults->m_weaponRarityConfigs = {FFeatConfigTables::Config(QIR_Common, axeCommon), FFeatConfigTables::Config(QIR_Legendary, axeLegendary)};
    barrelDefaults->m_itemRarityConfigs = {FFeatConfigTables::Config(QIR_Common, barrelCommon), FFeatConfigTables::Config(QIR_Rare, barrelRare)};

    UQDataTable* randomizer = NewObject<UQDataTable>(GetTransientPackage());
    randomizer->AddToRoot();
    ASSERT_TRUE(randomizer->ReadFromText("RowStruct=QItemRandomizerDataTableRow\n"
                                         "[Blueprint]\nm_value=/Script/RKGameContent.BP_SampleAxeItem\n"
                                         "[LevelRangeAbs]\nm_valueRaw=3\n"
                                         "[BaseWeaponRarity]\nm_valueRaw=Legendary\n"
                                         "[QSlotBarrel]\nm_value=/Script/RKGameContentTests.QTestSampleLootBarrel\n"
                                         "[QSlotBarrel_Rarity]\nm_valueRaw=Rare\n",
                                         "sample axe randomizer"));
    UQDataTable* pool = NewObject<UQDataTable>(GetTransientPackage());
    pool->AddToRoot();
    ASSERT_TRUE(pool->ReadFromText("RowStruct=QItemPoolTableRow\n[Axe]\nm_itemRaw=Axe\n", "sample weapon pool"));
    // tables name content paths: the randomizer is set by hand
    pool->FindRowOverride<FQItemPoolTableRow>(FName("Axe"), FString())->m_item = randomizer;

    QLootEvaluationParams params;
    params.m_lootDirector = pawn->m_lootDirectorComponent;
    params.m_location = pawn->GetActorLocation();
    std::optional<FQLootDefinition> answer;
    EXPECT_TRUE(Manager()->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(pool), params,
                                                      FQLootDefinitionCreatedDelegate::CreateLambda([&](const FQLootDefinition& d) { answer = d; })));
    EXPECT_TRUE(Manager()->WaitForRunningEvaluations(10.0));
    TickFrames(2);
    ASSERT_TRUE(answer.has_value());
    const FQInvItemRepData& axe = answer->m_lootItemSetup;
    EXPECT_EQ(axe.GetItemBlueprint(), UBP_SampleAxeItem::StaticClass());
    EXPECT_EQ(axe.m_itemLevel, 3);
    EXPECT_EQ(axe.m_itemRarity, QIR_Legendary);
    EXPECT_EQ(axe.m_featConfigs.m_generatingDataTable, FStringAssetReference(axeLegendary));
    ASSERT_EQ(axe.m_weaponMods.Num(), 1);
    EXPECT_EQ(axe.m_weaponMods[0].m_weaponModBlueprint.Get(), UQTestSampleLootBarrel::StaticClass());
    EXPECT_EQ(axe.m_weaponMods[0].m_itemRarity, QIR_Rare);
    EXPECT_EQ(axe.m_weaponMods[0].m_featConfigs.m_generatingDataTable, FStringAssetReference(barrelRare));

    axeDefaults->m_weaponRarityConfigs = axeConfigsBefore;
    barrelDefaults->m_itemRarityConfigs.Reset();
    pool->RemoveFromRoot();
    randomizer->RemoveFromRoot();
}
}  // namespace
