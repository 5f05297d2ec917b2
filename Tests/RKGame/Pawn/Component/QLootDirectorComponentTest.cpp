// The loot director on a real player pawn: a dedicated server with one joined player whose pawn the
// game mode spawned with a director among its components. One table of need factors over the pawn's
// health, health packs carried and lying near, ammunition carried and lying near, class, carried and
// equipped items and luck; the exclude questions; the player's quests as a pool's QuestActive need
// reads them; and what is left when the pawn goes. Loot lying near is dynamic loot the manager
// publishes for the player, with the player's definition written in by hand (standing in for his
// request's answer).
#include "Core/Logging/LogCapture.h"
#include "CoreTypes/QLootRarity.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Inventory/QPickupStatic.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootPool.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RPG/QCharacterClassComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// SetUp names this class as the world's health pack, so carrying one or having one lie near is
// what the director's health need counts.
class UQTestDirectorMedkit : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQTestDirectorMedkit, UQInventoryItem_Consumable)

public:
    explicit UQTestDirectorMedkit(const FObjectInitializer& init) : Super(init)
    {
        m_isStackable = true;
        m_itemName = FName("TestMedkit");
    }
};

// The rifle below names this class as its ammunition, and the ammunition cases ask the director
// for it by the item name TestRounds.
class UQTestDirectorRounds : public UQInventoryItem_Ammo
{
    DECLARE_CLASS(UQTestDirectorRounds, UQInventoryItem_Ammo)

public:
    explicit UQTestDirectorRounds(const FObjectInitializer& init) : Super(init)
    {
        m_isStackable = true;
        m_itemName = FName("TestRounds");
        // With a maximum of 1000, the 20 % limit falls at 200 rounds, so the cases with 201 and
        // 199 rounds sit just on either side of it. Changing this number moves the limit away from
        // them.
        m_maximumAmmo = 1000;
    }
};

class UQTestDirectorRifle : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestDirectorRifle, UQInventoryItem_Weapon)

public:
    explicit UQTestDirectorRifle(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("TestRifle");
        // This link is what gives the rounds a user. Without a carried rifle the ammunition need
        // stays at 1, however few rounds the player has.
        m_ammoItem = UQTestDirectorRounds::StaticClass();
    }
};

// The director is created here but not stored. The fixture reads it through
// m_lootDirectorComponent, which the base pawn fills in, so the tests also depend on that hookup.
class AQTestDirectorPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestDirectorPawn, AQPawnPlayer)

public:
    explicit AQTestDirectorPawn(const FObjectInitializer& init) : Super(init)
    {
        m_inventoryBlueprint = AQInventoryPlayer::StaticClass();
        CreateDefaultSubobject<UQLootDirectorComponent>("LootDirector");
        CreateDefaultSubobject<UQCharacterClassComponent>("CharacterClass");
    }
};

class AQTestDirectorGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestDirectorGameInfo, AQTestGameInfo)

public:
    // Setting the default pawn class in the constructor makes the joined player's pawn an
    // AQTestDirectorPawn. With any other class the cast in Pawn() would give null and SetUp would
    // stop.
    explicit AQTestDirectorGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQTestDirectorPawn::StaticClass(); }
};
}  // namespace

IMPLEMENT_CLASS(UQTestDirectorMedkit, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDirectorRounds, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDirectorRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDirectorPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDirectorGameInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
// LayNear measures from Here(), the same point the need questions pass in, so 400 lies inside the
// 500 reach and 600 outside it.
constexpr float LootNear = 400.0f;  // within the director's 500
constexpr float LootFar = 600.0f;
// Every luck modifier is added under this one key, so a single removal by key at the start of a
// case clears whatever an earlier case added.
const FName LuckKey("TestLuck");

// The helpers look up the player and his pawn again on each call instead of keeping pointers.
// Director(), Inventory() and Here() use the pawn unchecked, so they may be called only while the
// player has one.
class QLootDirectorComponentTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        // The game mode class and the world settings hook have to be in place before StartServer,
        // which brings up the world and spawns the player's pawn from them.
        m_gameModeClass = AQTestDirectorGameInfo::StaticClass();
        m_setUpWorldSettings = [](AQWorldSettings& settings) { settings.m_healthInventoryBlueprintPtr = UQTestDirectorMedkit::StaticClass(); };
        StartServer(1);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the pawn
        // and its inventory without checking them again.
        ASSERT_NE(Pawn(), nullptr);
        if (!Pawn()->GetInventory()) Pawn()->SpawnInventory();
        ASSERT_NE(Pawn()->GetInventory(), nullptr);
    }

    AQPlayerController* Player() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }
    AQTestDirectorPawn* Pawn() const { return Player() ? Cast<AQTestDirectorPawn>(Player()->GetPawn()) : nullptr; }
    UQLootDirectorComponent* Director() const { return Pawn()->m_lootDirectorComponent; }
    AQInventory* Inventory() const { return Pawn()->GetInventory(); }
    FVector Here() const { return Pawn()->GetActorLocation() + FVector(0.0f, 0.0f, 1.0f); }

    void SetHealthFraction(float fraction)
    {
        // ModifyHealth takes a change, not a target, so the difference is passed: going from 100
        // of 100 to a fraction of 0.05 passes 5 - 100 = -95. The assertion below confirms that the
        // change arrived in full. Being fatal, it leaves only this helper, and the calling test
        // goes on.
        Pawn()->ModifyHealth(fraction * Pawn()->GetMaxHealth() - Pawn()->GetHealth(), true);
        ASSERT_NEAR(Pawn()->GetHealthPercentage(), fraction, 1e-6f);
    }
    UQInventoryItem* Give(UClass* itemClass, int32 count, uint8 rarity = QLR_None)
    {
        // Stacks and single items both go through here. The rarity matters to the carried-item
        // questions, which match it exactly; cases that don't care leave it at QLR_None.
        return Inventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(itemClass), count, false, false, rarity, false);
    }
    // Dynamic loot of the item for the player at that distance from the pawn; its id.
    int32 LayNear(UClass* itemClass, int32 count, float distance)
    {
        FQDynamicLootPosition position;
        position.m_lootTransform.SetLocation(Here() + FVector(distance, 0.0f, 0.0f));
        position.m_onlyForPlayers.Add(Player());
        FQLootDefinition definition;
        definition.m_lootActor = AQPickupStatic::StaticClass();
        definition.m_lootItemSetup.m_itemBlueprintAsset = TSubclassOf<UQInventoryItem>(itemClass);
        // The count is narrowed to 16 bits, so a value above 65535 would wrap. The cases lay 1 or
        // 5.
        definition.m_lootItemSetup.m_itemCount = static_cast<uint16>(count);
        UQLootManager* manager = UQLootManager::GetInstance(ServerWorld());
        const int32 id = manager->AddDynamicLoot(position, definition);
        // The checks here are non-fatal because gtest's fatal assertions need a function returning
        // void, and this one returns the id. That is also why info is tested again before it is
        // used.
        EXPECT_NE(id, -1);
        // The id is kept so that the next case's reset can take this loot away. Otherwise a medkit
        // laid near would cancel the health need of later cases.
        m_laid.Add(id);
        // stands in for the player's request, whose answer gives him the definition there
        FQLootPositionInfo* info = manager->GetLootInfo(nullptr, id);
        EXPECT_NE(info, nullptr);
        if (info) info->m_lootDefinitionsPerPlayer.Add(Player(), definition);
        return id;
    }

    TArray<int32> m_laid;  // dynamic loot laid by the current case
};

TEST_F(QLootDirectorComponentTest, ThePlayersPawnConnectsItsDirector)
{
    UQLootDirectorComponent* director = Director();
    ASSERT_NE(director, nullptr);
    // The cast turns the pawn pointer into a pointer to its interface part, which is what the
    // director holds. The two can then be compared as the same type.
    EXPECT_EQ(director->GetQueryInterface(), static_cast<IQLootDirectorQueryInterface*>(Pawn()));
    EXPECT_EQ(director->GetLootQueryInterface(), static_cast<IQLootQueryInterface*>(UQLootManager::GetInstance(ServerWorld())));
    EXPECT_EQ(director->m_healthInventoryBlueprint.Get(), UQTestDirectorMedkit::StaticClass());
    EXPECT_EQ(director->GetPlayerLevel(), Pawn()->GetLevel(Player()));
}

// All rows share one server and one pawn, so each depends on the reset in the loop below. A row
// first arranges its state, and its factor is computed afterwards from the live pawn.
TEST_F(QLootDirectorComponentTest, NeedFactorsFollowThePlayer)
{
    UQLootDirectorComponent* director = Director();
    ASSERT_NE(director, nullptr);
    const FName rounds("TestRounds");
    struct FCase
    {
        const char* what;
        std::function<void()> arrange;
        std::function<float()> factor;
        float expected;
    };
    // The shared questions are lambdas so that Here() and the need are evaluated when the row
    // runs, not when the table is built.
    auto health = [&] { return director->GetHealthNeed(Here()); };
    auto ammo = [&] { return director->GetAmmoNeed(Here(), rounds); };
    auto setRounds = [&](int32 count) {
        // The rifle is given even for a count of 0. That row then means a weapon without
        // ammunition, with a need of 50, and not the case where no weapon uses the rounds, with a
        // need of 1.
        Give(UQTestDirectorRifle::StaticClass(), 1);
        if (count > 0) Give(UQTestDirectorRounds::StaticClass(), count);
    };
    // The health limits are strict: exactly 0.5 still gives 1 and 0.49 gives 2, exactly 0.1 still
    // gives 2 and 0.09 gives 10. One pack carried or near brings even critical health back to 1.
    // Rounds lying near are added to those carried: 199 + 5 = 204 of 1000 is above 20 %, so the
    // need drops from 50 to 1. The class is matched without regard to case, since FName comparison
    // ignores it.
    const FCase cases[] = {
        {"full health", [&] { SetHealthFraction(1.0f); }, health, 1.0f},
        {"health at the low threshold", [&] { SetHealthFraction(0.5f); }, health, 1.0f},
        {"health just below the low threshold", [&] { SetHealthFraction(0.49f); }, health, 2.0f},
        {"health at the critical threshold", [&] { SetHealthFraction(0.1f); }, health, 2.0f},
        {"health just below the critical threshold", [&] { SetHealthFraction(0.09f); }, health, 10.0f},
        {"critical with a health pack carried", [&] { SetHealthFraction(0.05f); Give(UQTestDirectorMedkit::StaticClass(), 1); }, health, 1.0f},
        {"critical with a health pack lying near", [&] { SetHealthFraction(0.05f); LayNear(UQTestDirectorMedkit::StaticClass(), 1, LootNear); }, health, 1.0f},
        {"critical with a health pack lying far", [&] { SetHealthFraction(0.05f); LayNear(UQTestDirectorMedkit::StaticClass(), 1, LootFar); }, health, 10.0f},
        {"no weapon uses the ammunition", [] {}, ammo, 1.0f},
        {"ammunition full", [&] { setRounds(1000); }, ammo, 1.0f},
        {"ammunition empty", [&] { setRounds(0); }, ammo, 50.0f},
        {"one round above 20 %", [&] { setRounds(201); }, ammo, 1.0f},
        {"one round below 20 %", [&] { setRounds(199); }, ammo, 50.0f},
        {"one round below, topped up by rounds lying near", [&] { setRounds(199); LayNear(UQTestDirectorRounds::StaticClass(), 5, LootNear); }, ammo, 1.0f},
        {"one round below, the rounds lying far", [&] { setRounds(199); LayNear(UQTestDirectorRounds::StaticClass(), 5, LootFar); }, ammo, 50.0f},
        {"the player's class", [&] { Pawn()->GetCharacterClassComponent()->SetCurrentClass(FName("Speeder")); },
         [&] { return director->GetPlayerClassNeed(FName("speeder")); }, 5.0f},
        {"another class", [&] { Pawn()->GetCharacterClassComponent()->SetCurrentClass(FName("Berserker")); },
         [&] { return director->GetPlayerClassNeed(FName("Speeder")); }, 1.0f},
        {"item carried at the rarity", [&] { Give(UQTestDirectorRifle::StaticClass(), 1, QLR_Rare); },
         [&] { return director->GetItemCarriedNeed(FName("TestRifle"), QLR_Rare); }, 0.0f},
        {"item carried at another rarity", [&] { Give(UQTestDirectorRifle::StaticClass(), 1, QLR_Rare); },
         [&] { return director->GetItemCarriedNeed(FName("TestRifle"), QLR_Legendary); }, 1.0f},
        {"item not carried", [] {}, [&] { return director->GetItemCarriedNeed(FName("TestRifle"), QLR_Rare); }, 1.0f},
        {"item equipped",
         [&] {
             // The item pointer is needed to put this very rifle into slot 0. Merely carrying it
             // leaves the equipped need at 1, as the next row shows. A failed assertion leaves
             // only this lambda, and the factor is still checked.
             UQInventoryItem* rifle = Give(UQTestDirectorRifle::StaticClass(), 1);
             ASSERT_NE(rifle, nullptr);
             ASSERT_TRUE(Inventory()->GetEquipSlots()->SetItemInSlot(rifle, 0, false));
         },
         [&] { return director->GetEquippedNeed(FName("TestRifle")); }, 20.0f},
        {"item not equipped", [&] { Give(UQTestDirectorRifle::StaticClass(), 1); }, [&] { return director->GetEquippedNeed(FName("TestRifle")); }, 1.0f},
        {"no luck attribute modifier", [] {}, [&] { return director->GetLuckNeed(); }, 1.0f},
        {"luck raised by half",
         [&] { ASSERT_NE(Pawn()->GetGameplayAttributeComponent()->AddAttributeModifier("AM(LootRarityLuckModifier +50%)", LuckKey), -1); },
         [&] { return director->GetLuckNeed(); }, 1.5f},
    };
    // The player's class is not reset here, so the last one set carries over into later rows. A
    // new row that asks about the class must set it itself, as the two class rows do.
    for (const FCase& c : cases)
    {
        // The trace puts the row's name into each failure message, including those raised inside
        // the helpers and the arrange lambdas.
        SCOPED_TRACE(c.what);
        // each case starts from a full, empty-handed player with nothing lying around
        SetHealthFraction(1.0f);
        Inventory()->RemoveAllItems();
        UQLootManager* manager = UQLootManager::GetInstance(ServerWorld());
        // The loot is removed from the manager before the list is emptied, because the ids are the
        // only handle the fixture keeps on it.
        for (int32 id : m_laid) manager->RemoveDynamicLoot(id);
        m_laid.Reset();
        Pawn()->GetGameplayAttributeComponent()->RemoveAttributeModifier(LuckKey);
        c.arrange();
        EXPECT_FLOAT_EQ(c.factor(), c.expected);
    }
}

// The weights come from UQLootPool::GetSpawnWeight, so these rows check the parsed condition text
// together with the director's answers: a need multiplies the row's weight, and a matching exclude
// condition makes it 0.
TEST_F(QLootDirectorComponentTest, ThePoolReadsThePlayerThroughTheDirector)
{
    UQDataTable* pool = NewObject<UQDataTable>(GetTransientPackage());
    // Rows without m_spawnWeight weigh 1, as the Medkit row shows at full health. Reward weighs
    // 0.00002 x 5000 = 0.1 while its quest is active. ClassAndLuck lists two needs, whose factors
    // are multiplied.
    ASSERT_TRUE(pool->ReadFromText("RowStruct=QItemPoolTableRow\n"
                                   "[Medkit]\nm_itemRaw=Medkit\nm_needUsed=LowHealth\n"
                                   "[Reward]\nm_itemRaw=Reward\nm_spawnWeight=0.00002\nm_needUsed=QuestActive(Q_FindTheDoctor, 5000)\n"
                                   "[NotForRareRifles]\nm_itemRaw=Other\nm_excludeConditions=ItemCarried(TestRifle&rare)\n"
                                   "[NotForSpeeders]\nm_itemRaw=Other\nm_excludeConditions=PlayerClass=Speeder\n"
                                   "[ClassAndLuck]\nm_itemRaw=Other\nm_needUsed=PlayerClass(Speeder); Luck\n",
                                   "director pool"));
    // The parameters are built anew for each call, so they carry the pawn's present location. A
    // row name that isn't found gives -1, a value no case expects, so the comparison fails as
    // well.
    auto weight = [&](const char* rowName) {
        const FQItemPoolTableRow* row = pool->FindRowOverride<FQItemPoolTableRow>(FName(rowName), FString());
        EXPECT_NE(row, nullptr) << rowName;
        QLootEvaluationParams params;
        params.m_lootDirector = Director();
        params.m_location = Here();
        return row ? UQLootPool::GetSpawnWeight(*row, params, 1, FName(rowName)) : -1.0f;
    };
    // The quest is added once and its flags are not part of the loop's reset. Each quest row
    // therefore sets both flags itself. The completed row leaves the quest active too, which shows
    // that completion outweighs activity.
    FQS_QuestItem* quest = Player()->m_questStateComponent->AddQuestItem(FName("Q_FindTheDoctor"));
    ASSERT_NE(quest, nullptr);
    UQCharacterClassComponent* classComponent = Pawn()->GetCharacterClassComponent();
    ASSERT_NE(classComponent, nullptr);
    struct FCase
    {
        const char* what;
        std::function<void()> arrange;
        const char* row;
        float expected;
    };
    const FCase cases[] = {
        {"full health", [&] { SetHealthFraction(1.0f); }, "Medkit", 1.0f},
        {"critical health", [&] { SetHealthFraction(0.05f); }, "Medkit", 10.0f},
        {"quest not started", [&] { quest->SetCompleted(false); quest->SetActive(false); }, "Reward", 0.0f},  // 0.00002 alone counts as none
        {"quest active", [&] { quest->SetCompleted(false); quest->SetActive(true); }, "Reward", 0.1f},
        {"quest completed", [&] { quest->SetActive(true); quest->SetCompleted(true); }, "Reward", 0.0f},
        {"a rare rifle carried", [&] { Give(UQTestDirectorRifle::StaticClass(), 1, QLR_Rare); }, "NotForRareRifles", 0.0f},
        {"a common rifle carried", [&] { Give(UQTestDirectorRifle::StaticClass(), 1, QLR_Common); }, "NotForRareRifles", 1.0f},
        {"a speeder", [&] { classComponent->SetCurrentClass(FName("Speeder")); }, "NotForSpeeders", 0.0f},
        {"a berserker", [&] { classComponent->SetCurrentClass(FName("Berserker")); }, "NotForSpeeders", 1.0f},
        {"a lucky speeder",
         [&] {
             // The speeder's factor of 5 times a luck of 1 + 100 % = 2 gives the expected 10.
             classComponent->SetCurrentClass(FName("Speeder"));
             ASSERT_NE(Pawn()->GetGameplayAttributeComponent()->AddAttributeModifier("AM(LootRarityLuckModifier +100%)", LuckKey), -1);
         },
         "ClassAndLuck", 10.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetHealthFraction(1.0f);
        Inventory()->RemoveAllItems();
        Pawn()->GetGameplayAttributeComponent()->RemoveAttributeModifier(LuckKey);
        // The class has to be cleared here because one row's class would otherwise change the
        // weights of later rows that exclude or favour speeders.
        classComponent->SetCurrentClass(NAME_None);
        c.arrange();
        // The tolerance is smaller than Reward's own weight. If 0.00002 came through instead of 0,
        // the difference of 0.00002 would exceed 0.00001 and the row would fail.
        EXPECT_NEAR(weight(c.row), c.expected, 1e-5f);
    }
}

TEST_F(QLootDirectorComponentTest, TheExcludeQuestionsAndAGonePawn)
{
    UQLootDirectorComponent* director = Director();
    ASSERT_NE(director, nullptr);
    Give(UQTestDirectorRifle::StaticClass(), 1, QLR_Unique);
    // The lower-case name still matches, as FName ignores case, but the rarity must be the same:
    // the unique rifle does not answer for a rare one.
    EXPECT_TRUE(director->HasItem(FName("testrifle"), QLR_Unique));
    EXPECT_FALSE(director->HasItem(FName("TestRifle"), QLR_Rare));
    {
        // The capture has its own block so that it listens only while the null class is asked
        // about. That question must answer false and warn exactly once.
        FLogCapture capture;
        EXPECT_FALSE(director->IsPlayerClass(NAME_None));
        EXPECT_EQ(capture.Count("Passed a null ClassName while trying to evaluate Player Class", "LogQLootDirector", ELogVerbosity::Warning), 1);
    }
    // A need of 10 is established first, so the 1 expected after the pawn is gone can't come from
    // a healthy player.
    SetHealthFraction(0.05f);
    ASSERT_FLOAT_EQ(director->GetHealthNeed(Here()), 10.0f);

    // the pawn goes: every need falls back to its value without a player
    Pawn()->Destroy();
    // From here on the pointer taken at the start is used, since Director() and Here() both go
    // through the player's pawn. That is also why the questions below pass a fixed location.
    ASSERT_EQ(director->GetQueryInterface(), nullptr);
    EXPECT_FLOAT_EQ(director->GetHealthNeed(FVector(1.0f)), 1.0f);
    EXPECT_FLOAT_EQ(director->GetAmmoNeed(FVector(1.0f), FName("TestRounds")), 1.0f);
    // The equipped need falls back to 0, unlike the other factors, which fall back to the neutral
    // 1. A weight multiplied by it vanishes.
    EXPECT_FLOAT_EQ(director->GetEquippedNeed(FName("TestRifle")), 0.0f);
    EXPECT_FLOAT_EQ(director->GetItemCarriedNeed(FName("TestRifle"), QLR_Unique), 1.0f);
    EXPECT_FLOAT_EQ(director->GetPlayerClassNeed(FName("Speeder")), 1.0f);
    EXPECT_FALSE(director->HasItem(FName("TestRifle"), QLR_Unique));
    EXPECT_EQ(director->GetNumHealthPacksInRange(FVector(1.0f)), 0);
}
}  // namespace
