// The evaluation parameters on a dedicated server's map with theme volumes: the effective rarity with
// the place's offset, the loot theme and its lazy look-up, and the volume that decides where volumes
// overlap. The director sits on a plain actor: it only gives the parameters their world here.
#include "AI/Volumes/QThemeVolume.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/Package.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "CoreTypes/QLootRarity.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootPool.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

namespace
{
class QLootEvaluationParamsTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        StartServer(0);
        AActor* holder = ServerWorld()->SpawnActor<AActor>();
        m_director = NewObject<UQLootDirectorComponent>(holder);
        m_director->RegisterComponent();
    }

    AQThemeVolume* AddVolume(const FVector& location, float halfSize, EQLootThemeTag tag, int32 rarityModifier, int32 priority = 0, float weight = 1.0f)
    {
        AQThemeVolume* volume = ServerWorld()->SpawnActor<AQThemeVolume>(AQThemeVolume::StaticClass(), location, FRotator::ZeroRotator);
        volume->SetBrushBounds(FBox(FVector(-halfSize), FVector(halfSize)));
        volume->m_lootThemeTag = tag;
        volume->m_lootRarityModifier = rarityModifier;
        volume->m_priority = priority;
        volume->m_weight = weight;
        return volume;
    }

    QLootEvaluationParams At(const FVector& location, int32 rarity = QLR_Common) const
    {
        QLootEvaluationParams params;
        params.m_lootDirector = m_director;
        params.m_location = location;
        params.SetLootRarity(rarity);
        return params;
    }

    UQLootDirectorComponent* m_director = nullptr;
};

TEST_F(QLootEvaluationParamsTest, TheRarityTakesThePlacesOffsetWithinTheRarities)
{
    AddVolume(FVector(1000, 0, 0), 200, EQLootThemeTag::GasStation, 2);
    AddVolume(FVector(-1000, 0, 0), 200, EQLootThemeTag::Pharmacy, -1);
    struct FCase
    {
        FVector at;
        int32 base;
        int32 effective;
    };
    const FCase cases[] = {
        {FVector(1000, 0, 0), QLR_Unique, QLR_Legendary},     // 3 + 2
        {FVector(1000, 0, 0), QLR_Legendary, QLR_Legendary},  // 4 + 2, within the rarities
        {FVector(-1000, 0, 0), QLR_Common, QLR_Common},       // 0 - 1
        {FVector(-1000, 0, 0), QLR_Rare, QLR_Uncommon},
        {FVector(1000, 0, 0), QLR_None, QLR_None},            // no rarity stays none
        {FVector(0, 3000, 0), QLR_Rare, QLR_Rare},            // no volume: no offset
        {FVector::ZeroVector, QLR_Rare, QLR_Rare},            // no location
    };
    for (const FCase& c : cases)
    {
        QLootEvaluationParams params = At(c.at, c.base);
        EXPECT_EQ(params.GetLootRarity(), c.effective) << c.at.ToString().GetStd() << " " << c.base;
    }

    // the offset is looked up once; a new base rarity looks it up again
    QLootEvaluationParams params = At(FVector(1000, 0, 0), QLR_Rare);
    EXPECT_EQ(params.GetLootRarity(), QLR_Legendary);
    params.m_location = FVector(-1000, 0, 0);
    EXPECT_EQ(params.GetLootRarity(), QLR_Legendary);
    params.SetLootRarity(QLR_Rare);
    EXPECT_EQ(params.GetLootRarity(), QLR_Uncommon);
}

TEST_F(QLootEvaluationParamsTest, TheThemeIsThePlacesOrTheCallers)
{
    AddVolume(FVector(1000, 0, 0), 200, EQLootThemeTag::GasStation, 1);
    QLootEvaluationParams atStation = At(FVector(1000, 0, 0));
    EXPECT_EQ(atStation.GetLootTheme(), FName("GasStation"));
    EXPECT_EQ(atStation.m_lootRarityModifier, 1);

    // no location: no theme and no offset, without looking
    QLootEvaluationParams nowhere;
    EXPECT_TRUE(nowhere.GetLootTheme().IsNone());
    EXPECT_EQ(nowhere.m_lootRarityModifier, 0);

    // a theme the caller set stays, also through the rarity's look-up
    QLootEvaluationParams dummy = At(FVector(1000, 0, 0), QLR_Rare);
    dummy.m_lootTheme = FName("DummyTheme");
    EXPECT_EQ(dummy.GetLootRarity(), QLR_Unique);
    EXPECT_EQ(dummy.GetLootTheme(), FName("DummyTheme"));

    // a location without a director has no world to look in
    FLogCapture capture;
    QLootEvaluationParams lost;
    lost.m_location = FVector(1000, 0, 0);
    EXPECT_TRUE(lost.GetLootTheme().IsNone());
    EXPECT_EQ(lost.m_lootRarityModifier, 0);
    EXPECT_EQ(capture.Count("QLootEvaluationParams::PullDataFromThemeVolume: location specified but no world available!", "LogQItemRandomizer",
                            ELogVerbosity::Error),
              1);
}

TEST_F(QLootEvaluationParamsTest, TheSmallestPriorityDecidesAndEqualOnesShareByWeight)
{
    AQThemeVolume* second = AddVolume(FVector(0, 0, 0), 500, EQLootThemeTag::Forest, 0, 2, 100.0f);
    AQThemeVolume* first = AddVolume(FVector(100, 0, 0), 300, EQLootThemeTag::Beach, 0, 1, 1.0f);
    for (int32 draw = 0; draw < 50; ++draw) EXPECT_EQ(UQLootPool::GetLootTheme(ServerWorld(), FVector(100, 0, 0)), first);
    EXPECT_EQ(UQLootPool::GetLootTheme(ServerWorld(), FVector(-300, 0, 0)), second);  // only the wide one
    EXPECT_EQ(UQLootPool::GetLootTheme(ServerWorld(), FVector(0, 5000, 0)), nullptr);

    // equal priorities whose weights are both 0: the first of the game state's list
    AQThemeVolume* earlier = AddVolume(FVector(0, 3000, 0), 300, EQLootThemeTag::Kitchen, 0, 5, 0.0f);
    AddVolume(FVector(0, 3000, 0), 300, EQLootThemeTag::Garden, 0, 5, 0.0f);
    for (int32 draw = 0; draw < 50; ++draw) EXPECT_EQ(UQLootPool::GetLootTheme(ServerWorld(), FVector(0, 3000, 0)), earlier);

    // equal priorities share the draw by weight
    AQThemeVolume* light = AddVolume(FVector(0, -3000, 0), 300, EQLootThemeTag::Camping, 0, 0, 1.0f);
    AQThemeVolume* heavy = AddVolume(FVector(0, -3000, 0), 300, EQLootThemeTag::Industrial, 0, 0, 3.0f);
    int32 heavyDraws = 0;
    for (int32 draw = 0; draw < 4000; ++draw)
    {
        const AQThemeVolume* chosen = UQLootPool::GetLootTheme(ServerWorld(), FVector(0, -3000, 0));
        ASSERT_TRUE(chosen == light || chosen == heavy);
        heavyDraws += chosen == heavy;
    }
    EXPECT_NEAR(heavyDraws, 3000, 150);
}

TEST_F(QLootEvaluationParamsTest, LevelAndDemoConditionsReadTheWorld)
{
    const FString package = m_director->GetOutermost()->GetName();
    ASSERT_GT(package.Len(), 3);
    // a piece of the map's package name, in other letters
    const FString piece = package.Right(3).ToUpper();
    UQDataTable* pool = NewObject<UQDataTable>(GetTransientPackage());
    const FString text = FString("RowStruct=QItemPoolTableRow\n") + "[OnThisMap]\nm_excludeConditions=LevelName=" + piece + "\n" +
                         "[OffThisMap]\nm_excludeConditions=LevelName!=" + piece + "\n" + "[NoDemoRun]\nm_excludeConditions=Demo=nodemo\n" +
                         "[EventDemoRun]\nm_excludeConditions=Demo=EventDemo\n" + "[NotEventDemo]\nm_excludeConditions=Demo!=EventDemo\n" +
                         "[UnknownWord]\nm_excludeConditions=Demo=Milestone\n";
    ASSERT_TRUE(pool->ReadFromText(text, "world conditions"));
    auto stays = [&](const char* rowName, UObject* context) {
        const FQItemPoolTableRow* row = pool->FindRowOverride<FQItemPoolTableRow>(FName(rowName), FString());
        EXPECT_NE(row, nullptr) << rowName;
        QLootEvaluationParams params;
        params.m_worldContextObject = context;
        return row && UQLootPool::EvaluateExcludeConditions(*row, params, 0, FName(rowName));
    };
    // this run is no demo
    const TPair<const char*, bool> rows[] = {{"OnThisMap", false}, {"OffThisMap", true}, {"NoDemoRun", false}, {"EventDemoRun", true},
                                             {"NotEventDemo", false}, {"UnknownWord", true}};
    for (const auto& [row, expected] : rows) EXPECT_EQ(stays(row, m_director), expected) << row;
    // without a world the condition fails and the row stays
    FLogCapture capture;
    EXPECT_TRUE(stays("OnThisMap", nullptr));
    EXPECT_TRUE(stays("NoDemoRun", nullptr));
    EXPECT_EQ(capture.Count("Failed to evaluate exclude condition 'LevelName=", "LogQLootPool", ELogVerbosity::Error), 1);
    EXPECT_EQ(capture.Count("Failed to evaluate exclude condition 'Demo=nodemo'", "LogQLootPool", ELogVerbosity::Error), 1);
}
}  // namespace
