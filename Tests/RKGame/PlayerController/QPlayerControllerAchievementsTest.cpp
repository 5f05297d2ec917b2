// What a player earns when a weapon joins his inventory, over the loopback co-op game: the weapon
// achievement for a local player's orange weapon of level 50 and more, and the weapon category's
// crafting quest item on every machine; with the name colour, the crafting ids and the quest item's
// completion they rest on.
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/AchievementRowsScope.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGame/TestSupport/WeaponPowerTableScope.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/Engine.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestAutoCompletionCondition.h"
#include "QuestSystem/QQuestItem.h"
#include "Statistics/Achievements/QAchievementsSystem.h"

#include <memory>

namespace
{
// An orange slicer of level 60 (legendary power against the test's name colour row).
class UQTestAchievementSlicer : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestAchievementSlicer, UQInventoryItem_Weapon)
public:
    // The rarity, level and category are set in the constructor because the inventory test hands
    // over only the class: the item the inventory creates must already be a slicer that meets the
    // achievement's rarity and level.
    explicit UQTestAchievementSlicer(const FObjectInitializer& init) : Super(init)
    {
        m_inventoryWeaponCategory = QIWC_Slicer;
        m_weaponRarity = QIR_Legendary;
        m_hasLevelsAndRarity = true;
        m_weaponLevel = 60;
    }
};
IMPLEMENT_CLASS(UQTestAchievementSlicer, "/Script/RKGameTests", CLASS_None)

const FName NAME_TestBff("Bff");
// The same text the crafting id table below expects for QIWC_Slicer. The remote player test adds
// its quest item under this name, and the new weapon finds it only while the two stay equal.
const FName NAME_TestSlicerQuest("diyarsenal_slicer");

class QPlayerControllerAchievementsTest : public FPawnDamageNetTest
{
protected:
    // The power table goes first, while the server world it was built on still exists; the base
    // class then takes the network game down.
    void TearDown() override
    {
        m_powerTable.reset();
        FPawnDamageNetTest::TearDown();
    }
    // The weapon power table in the server world's settings, and that world as the engine's current
    // one (where weapons look their power up): rarity points 10..50, name colours from 20, 30, 40, 50.
    void UsePowerTable()
    {
        // Needs the server world, so call it after StartServer.
        m_powerTable = std::make_unique<FWeaponPowerTableScope>(ServerWorld(), false);
        ASSERT_TRUE(m_powerTable->IsReady());
    }
    // The weapon belongs to no inventory, so creating it notifies no controller. The default
    // category, katana, has no crafting id, which keeps crafting quests out of tests that are
    // about rarity and level.
    static UQInventoryItem_Weapon* MakeWeapon(EQItemRarity rarity, bool hasLevel, int32 level, QE_InventoryWeaponCategory category = QIWC_Katana)
    {
        UQInventoryItem_Weapon* weapon = NewObject<UQInventoryItem_Weapon>();
        weapon->m_weaponRarity = rarity;
        weapon->m_hasLevelsAndRarity = hasLevel;
        weapon->m_weaponLevel = level;
        weapon->m_inventoryWeaponCategory = category;
        return weapon;
    }
    // Server and Remote give the two ends of one player: the server's controller for that client,
    // and the client's own. Only the second is a local controller. Both give null when the
    // controller is of another class.
    AQPlayerController* Server(int32 client) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    AQPlayerController* Remote(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }

    std::unique_ptr<FWeaponPowerTableScope> m_powerTable;
};
}  // namespace

TEST_F(QPlayerControllerAchievementsTest, TheNameColourFollowsThePowerOfTheRarity)
{
    StartServer(1);
    UsePowerTable();
    struct FCase
    {
        EQItemRarity m_rarity;
        EQNameColor m_expected;
    };
    // With the points named at UsePowerTable, Common has 10, stays under the first threshold of 20
    // and is white, while Legendary has 50, meets the last threshold and is orange. The level is 1
    // in each case, so only the rarity varies.
    const FCase cases[] = {{QIR_Common, QNC_White}, {QIR_Uncommon, QNC_Green}, {QIR_Rare, QNC_Blue},
                           {QIR_Unique, QNC_Purple}, {QIR_Legendary, QNC_Orange}, {QIR_None, QNC_White}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.m_rarity));
        EXPECT_EQ(MakeWeapon(c.m_rarity, true, 1)->GetNameColor(), c.m_expected);
    }
    // a row the table lacks: white, and the log says which
    UQInventoryItem_Weapon* unknownRow = MakeWeapon(QIR_Legendary, true, 1);
    // The weapon is still legendary, which gave orange above, so white here can only come from the
    // missing row and not from low power.
    unknownRow->m_nameColorThresholdsTableRow = FName("NoSuchRow");
    m_log.Clear();
    EXPECT_EQ(unknownRow->GetNameColor(), QNC_White);
    EXPECT_EQ(m_log.Count("name color thresholds row NoSuchRow not found for weapon", "LogQWeapon", ELogVerbosity::Warning), 1);
    // no row named: white without a word
    unknownRow->m_nameColorThresholdsTableRow = NAME_None;
    m_log.Clear();
    EXPECT_EQ(unknownRow->GetNameColor(), QNC_White);
    EXPECT_EQ(m_log.Count("", "LogQWeapon"), 0);
}

TEST(QAchievementsSystemCraftedWeaponTest, EachCraftableCategoryHasItsIdAndNoOtherHasOne)
{
    // A null id marks a category that cannot be crafted; the loop turns it into NAME_None, the
    // value the lookup gives for it.
    const TPair<QE_InventoryWeaponCategory, const char*> cases[] = {
        {QIWC_Homestrike, "diyarsenal_homestrike"},   {QIWC_Adjudicator, "diyarsenal_adjudicator"},
        {QIWC_Grinder, "diyarsenal_grinder"},         {QIWC_Buzzkill, "diyarsenal_buzzkill"},
        {QIWC_Doublepounder, "diyarsenal_doublepounder"}, {QIWC_Fiestalauncher, "diyarsenal_fiestalauncher"},
        {QIWC_Slicer, "diyarsenal_slicer"},           {QIWC_Stinger, "diyarsenal_stinger"},
        {QIWC_Perforator, "diyarsenal_perforator"},   {QIWC_Katana, nullptr},
        {QIWC_LeverActionSawedOffShotgun, nullptr},   {QIWC_Rake, nullptr},
        {QIWC_None, nullptr}};
    for (const auto& [category, id] : cases)
    {
        SCOPED_TRACE(static_cast<int32>(category));
        UQInventoryItem_Weapon* weapon = NewObject<UQInventoryItem_Weapon>();
        weapon->m_inventoryWeaponCategory = category;
        EXPECT_EQ(UQAchievementsSystem::GetCraftedWeaponAchievementId(weapon), id ? FName(id) : NAME_None);
    }
    EXPECT_EQ(UQAchievementsSystem::GetCraftedWeaponAchievementId(nullptr), NAME_None);
    // the numbers stored content carries
    EXPECT_EQ(static_cast<int32>(QIWC_Homestrike), 25);
    // Moving or inserting enumerators so that one of these numbers shifts would make stored
    // content read as a different category.
    EXPECT_EQ(static_cast<int32>(QIWC_Adjudicator), 44);
    EXPECT_EQ(static_cast<int32>(QIWC_Perforator), 64);
    EXPECT_EQ(static_cast<int32>(QIWC_None), 68);
}

namespace
{
// A condition the test fulfils by hand (a stand-in for the quest conditions).
class FQTestSwitchCondition : public FQQuestAutoCompletionCondition
{
public:
    bool IsFulfilled() const override { return m_fulfilled; }
    // Starts unfulfilled. The quest item shares this object through the pointer given to
    // AddCondition, so changing the flag later affects the item's next completion attempt.
    bool m_fulfilled = false;
};
}  // namespace

TEST(QQuestItemTest, CompletingWaitsForLinkedQuestsAndConditionsAndRecordsEachChangeOnce)
{
    UQQuestStateComponent* quests = NewObject<UQQuestStateComponent>();
    EXPECT_EQ(quests->AddQuestItem(NAME_None), nullptr);
    FQS_QuestItem* linked = quests->AddQuestItem("linked");
    FQS_QuestItem* item = quests->AddQuestItem("item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(quests->AddQuestItem("item"), item) << "one item per id";
    EXPECT_EQ(quests->GetQuestItem("item"), item);
    EXPECT_EQ(quests->GetQuestItem("unknown"), nullptr);
    EXPECT_EQ(quests->GetQuestItem(NAME_None), nullptr);
    // Makes the linked quest a prerequisite: the item refuses an ordinary completion while the
    // linked one is open.
    item->m_linkedQuests.Add(linked);
    const TSharedPtr<FQTestSwitchCondition> condition = MakeShared<FQTestSwitchCondition>();
    // Uses the Default event type, for which the prerequisites count. The result tells whether the
    // request was accepted, not whether anything changed: completing a completed item also returns
    // true.
    const auto complete = [](FQS_QuestItem* quest, bool value, FQQuestStateChangesTracker& changes) {
        return quest->SetCompleted(value, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    };
    // Lists the recorded items in order, so one comparison checks which items changed, how often
    // and in what sequence.
    const auto recorded = [](const FQQuestStateChangesTracker& changes) {
        TArray<FQS_QuestItem*> items;
        for (const FQQuestStateChangesTracker::FRecord& record : changes.m_records) items.Add(record.m_item);
        return items;
    };

    FQQuestStateChangesTracker changes;
    EXPECT_FALSE(complete(item, true, changes));
    EXPECT_FALSE(item->IsCompleted()) << "its linked quest is open";
    EXPECT_TRUE(changes.IsEmpty());
    EXPECT_TRUE(complete(linked, true, changes));
    // Added only once the linked quest is complete, so the next refusal can come from this
    // condition alone.
    item->AddCondition(condition);
    EXPECT_FALSE(complete(item, true, changes));
    EXPECT_FALSE(item->IsCompleted()) << "its own conditions are not met";
    condition->m_fulfilled = true;
    EXPECT_TRUE(complete(item, true, changes));
    EXPECT_TRUE(item->IsCompleted());
    EXPECT_TRUE(complete(item, true, changes));
    EXPECT_EQ(recorded(changes), TArray<FQS_QuestItem*>({linked, item})) << "completing it again changes nothing";
    // Two accepted completions of the item count as one, because the second found it already
    // completed.
    EXPECT_EQ(item->m_amountCompleted, 1);
    EXPECT_TRUE(complete(item, false, changes));
    EXPECT_FALSE(item->IsCompleted());
    changes.m_records.Reset();

    // a shared, replicated or loaded completion is the server's record and skips the prerequisites
    linked->SetCompleted(false);
    // The linked quest has just been reopened, so a Default completion would be refused again;
    // each of these types must succeed in spite of it.
    for (EQQuestChangeEventType type : {EQQuestChangeEventType::Shared, EQQuestChangeEventType::Replication, EQQuestChangeEventType::Load})
    {
        FQQuestStateChangesTracker taken(type);
        EXPECT_TRUE(item->SetCompleted(true, nullptr, taken, type, nullptr, true)) << static_cast<int32>(type);
        EXPECT_TRUE(item->IsCompleted()) << static_cast<int32>(type);
        // Reopens the item so that the next type starts from an open one; otherwise its completion
        // would be a mere repeat and prove nothing.
        item->SetCompleted(false, nullptr, taken, EQQuestChangeEventType::Replication, nullptr, true);
        taken.m_records.Reset();
    }
    // The count was 1 from the Default completion and the Shared one makes it 2. The replicated
    // and loaded completions leave it there, and reopening the item takes nothing off.
    EXPECT_EQ(item->m_amountCompleted, 2) << "a loaded completion is not counted; the shared one is";
}

TEST_F(QPlayerControllerAchievementsTest, ALocalPlayerEarnsBffOnlyForAnOrangeWeaponOfLevelFiftyOrMore)
{
    StartServer(1);
    UsePowerTable();
    TickFrames(3);
    AQPlayerController* local = Remote(0);
    ASSERT_NE(local, nullptr);
    ASSERT_TRUE(local->IsLocalController());
    UQAchievementsSystem* achievements = ClientGameState(0) ? ClientGameState(0)->GetAchievementSystem() : nullptr;
    ASSERT_NE(achievements, nullptr);
    // Kept in a named variable so that the achievement row stays in place until the test ends.
    const FAchievementRowsScope rows(achievements, {"Bff"});
    struct FCase
    {
        const char* m_name;
        EQItemRarity m_rarity;
        bool m_hasLevel;
        int32 m_level;
        bool m_awards;
    };
    // The awarding case must stay last, since the achievement, once unlocked, would spoil the
    // cases after it. Each earlier case misses one requirement only: 49 is one level short, purple
    // is one rarity short, and the third has a level of 60 that does not count because its level
    // flag is off.
    const FCase cases[] = {
        {"orange, level 49", QIR_Legendary, true, 49, false},
        {"purple, level 60", QIR_Unique, true, 60, false},
        {"orange without a level", QIR_Legendary, false, 60, false},
        {"orange, level 50", QIR_Legendary, true, 50, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        local->OnWeaponItemAdded(MakeWeapon(c.m_rarity, c.m_hasLevel, c.m_level));
        EXPECT_EQ(achievements->IsAchievementUnlocked(local, NAME_TestBff), c.m_awards);
    }
    // A null weapon must be tolerated; the check is simply that the call returns.
    local->OnWeaponItemAdded(nullptr);
}

TEST_F(QPlayerControllerAchievementsTest, ARemotePlayersNewWeaponCompletesItsCraftingQuestOnTheServerWithoutTheAchievement)
{
    // Two players, so that the second one's quest can show that a weapon affects only its owner.
    StartServer(2);
    UsePowerTable();
    TickFrames(3);
    AQPlayerController* server = Server(0);
    ASSERT_NE(server, nullptr);
    ASSERT_FALSE(server->IsLocalController());
    ASSERT_NE(server->m_questStateComponent, nullptr);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    // Added without linked quests or conditions, so nothing but the new weapon decides when it
    // completes.
    FQS_QuestItem* slicerQuest = server->m_questStateComponent->AddQuestItem(NAME_TestSlicerQuest);
    FQS_QuestItem* otherPlayersQuest = Server(1)->m_questStateComponent->AddQuestItem(NAME_TestSlicerQuest);
    UQAchievementsSystem* achievements = ServerGameState()->GetAchievementSystem();
    ASSERT_NE(achievements, nullptr);

    // a katana has no crafting id: nothing changes
    UQInventoryItem_Weapon* katana = MakeWeapon(QIR_Legendary, true, 60, QIWC_Katana);
    server->OnWeaponItemAdded(katana);
    EXPECT_FALSE(slicerQuest->IsCompleted());

    // the inventory tells the owner of each new weapon
    UQInventoryItem* added = inventory->AddInventoryItemFromClass(UQTestAchievementSlicer::StaticClass(), 1, false, false, QIR_Legendary, false);
    // The cast gives null both when nothing was added and when the item is of another class, so
    // this covers either failure.
    ASSERT_NE(Cast<UQTestAchievementSlicer>(added), nullptr);
    // Confirms that the weapon is orange, so that the achievement missing below is not down to its
    // colour.
    ASSERT_EQ(Cast<UQInventoryItem_Weapon>(added)->GetNameColor(), QNC_Orange);
    EXPECT_TRUE(slicerQuest->IsCompleted());
    EXPECT_FALSE(otherPlayersQuest->IsCompleted()) << "only the owner's quest";
    EXPECT_FALSE(achievements->IsAchievementUnlocked(server, NAME_TestBff)) << "the achievement is the local player's";

    // a second one leaves the completed quest item completed
    inventory->AddInventoryItemFromClass(UQTestAchievementSlicer::StaticClass(), 1, false, false, QIR_Legendary, false);
    EXPECT_TRUE(slicerQuest->IsCompleted());
}
