// The player loot manager's debug displays on a player's machine (a dedicated server and a headless
// client over loopback): the static pass's counters as an on-screen message, the state string of each
// position it evaluates, the names of weapon and recipe loot, and the crossing crate's texts, each
// shown only while the controller's switch for it is on. Nothing is rendered here: the engine keeps
// on-screen messages (FOnScreenDebugMessages) and world-space strings (the client world's
// FDebugDrawRecorder) while recording is on, and the tests read what would have been shown.
//
// Stand-ins, where a test says so: dynamic loot put into the player's game state by hand stands in for
// replicated loot; entries marked received with a definition set by hand stand in for the server's
// answer; positions added to the player's level by hand stand in for placed loot; a crate's state and
// definitions set by hand stand in for an evaluation (which a network client never runs).
#include "Core/Strings/Text.h"
#include "CoreGame/QGameDebugFlags.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Debug/DebugDrawRecorder.h"
#include "Debug/OnScreenDebugMessages.h"
#include "Engine/Level.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QPickup.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/LootPropertyOverrideRepArray.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "Loot/QSimpleLootContainerComponent.h"
#include "RKGameModule.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "TestUtilities/SampleMapWorld.h"
#include "Weapons/BP_SampleAxe.h"
#include "World/BP_SampleLoot.h"

#include <gtest/gtest.h>

// Loot items with names to look for: a weapon, a recipe and an item that is neither.
class UQTestDebugLootHatchet : public UBP_SampleAxeItem
{
    DECLARE_CLASS(UQTestDebugLootHatchet, UBP_SampleAxeItem)

public:
    explicit UQTestDebugLootHatchet(const FObjectInitializer& init) : Super(init) { m_itemDisplayName = FText::FromString("Debug Hatchet"); }
};
IMPLEMENT_CLASS(UQTestDebugLootHatchet, "/Script/RKGameContentTests", CLASS_None)

class UQTestDebugLootRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestDebugLootRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestDebugLootRecipe(const FObjectInitializer& init) : Super(init) { m_itemDisplayName = FText::FromString("Debug Recipe"); }
};
IMPLEMENT_CLASS(UQTestDebugLootRecipe, "/Script/RKGameContentTests", CLASS_None)

class UQTestDebugLootRag : public UQInventoryItem
{
    DECLARE_CLASS(UQTestDebugLootRag, UQInventoryItem)

public:
    explicit UQTestDebugLootRag(const FObjectInitializer& init) : Super(init) { m_itemDisplayName = FText::FromString("Debug Rag"); }
};
IMPLEMENT_CLASS(UQTestDebugLootRag, "/Script/RKGameContentTests", CLASS_None)

namespace
{
// far from every placed loot position and container of the sample map (the nearest is ~8900 away)
const FVector FarSpot(-6000.0f, -6000.0f, 0.0f);

class SampleMapPlayerLootDebugNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        FDebugDrawRecorder::SetRecordingEnabled(true);
        FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    }
    void TearDown() override
    {
        QGameDebugFlags::ResetForTests();
        FSampleMapNetTest::TearDown();
        FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
        FDebugDrawRecorder::SetRecordingEnabled(false);
    }
    UQPlayerLootManagerComponent* OwnLoot() const { return OwnPlayer(0)->m_playerLootManagerComp; }
    FDebugDrawRecorder* Recorder() const { return FDebugDrawRecorder::Get(ClientWorld(0)); }
    // The world-space strings drawn on the player's machine since the last clear.
    TArray<const FDebugDrawItem*> Strings() const { return Recorder()->GetItems(EDebugDrawShape::String); }
    static TArray<FString> TextsOf(const TArray<const FDebugDrawItem*>& items)
    {
        TArray<FString> texts;
        for (const FDebugDrawItem* item : items) texts.Add(item->Text);
        return texts;
    }
    // The strings of the next frame that draws any (at most a second of frames): one pass's, since
    // the strings of a pass expire with its period.
    TArray<const FDebugDrawItem*> NextDrawnStrings()
    {
        Recorder()->Clear();
        for (int32 frame = 0; frame < 30 && Strings().IsEmpty(); ++frame) TickFrames(1);
        return Strings();
    }
    // Whether a second of frames draws no string at all.
    bool DrawsNothingForASecond()
    {
        Recorder()->Clear();
        for (int32 frame = 0; frame < 30; ++frame)
        {
            TickFrames(1);
            if (!Strings().IsEmpty()) return false;
        }
        return true;
    }
    // The key -1 lines on screen that begin with the prefix, oldest first.
    static TArray<FString> ScreenLines(const char* prefix)
    {
        TArray<FString> lines;
        for (const FScreenMessageString& message : FOnScreenDebugMessages::Get().GetPriorityMessages())
            if (message.ScreenMessage.StartsWith(prefix)) lines.Insert(message.ScreenMessage, 0);
        return lines;
    }
    // The player alone at the far spot, no loot managed for him there.
    void StartFarAway()
    {
        StartPlayers(1);
        PlacePlayer(0, FarSpot, FRotator::ZeroRotator);
        TickFrames(5);
        ASSERT_EQ(OwnLoot()->GetNumManagedLootPositions(), 0);
        ASSERT_TRUE(OwnLoot()->GetLootVicinity().IsEmpty());
    }
    // A dynamic loot position this far ahead of the pawn (along +X) in the player's game state (by
    // hand, standing in for replicated loot) with its entry made by the component.
    QManagedLootEntry* AddDynamicLoot(int32 id, float distance, FQManagedLootPosition& r_position)
    {
        r_position.m_lootTransform = FTransform(OwnPawn(0)->GetActorLocation() + FVector(distance, 0.0f, 0.0f));
        FQDynamicLootPositionItem& item = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_dynamicLoot.m_items.Emplace_GetRef();
        item.m_dynamicLootID = id;
        item.m_positionData.m_lootTransform = r_position.m_lootTransform;
        TArray<FQLootRequestInfo> requests;
        OwnLoot()->EvaluateLootPosition(nullptr, id, &r_position, OwnPawn(0)->GetActorLocation(), requests);
        return OwnLoot()->FindManagedEntry(nullptr, id);
    }
    // Stands in for the server's answer: an axe pickup carrying the item class.
    static void AnswerWith(QManagedLootEntry& entry, UClass* itemClass, bool available = true)
    {
        entry.m_received = 1;
        entry.m_definition.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
        entry.m_definition.m_lootItemSetup.m_itemBlueprintAsset = itemClass;
        entry.m_definition.m_lootItemSetup.m_itemCount = 1;
        entry.m_definition.m_isLootAvailable = available;
    }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// the static pass's counters
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootDebugNetTest, AtTheStartTheCountersShowTheFivePlacedPositionsOnlyWhileTheSwitchIsOn)
{
    StartPlayers(1);
    TickFrames(20);
    // the crossing's two positions and the yard shelf's three lie within the request distance of the start
    ASSERT_EQ(OwnLoot()->GetNumManagedLootPositions(), 5);
    AdvanceSeconds(1.0f);
    TickFrames(2);
    EXPECT_TRUE(ScreenLines("StaticLoot:").IsEmpty()) << "off at start";

    OwnPlayer(0)->ToggleDebugLootManager();
    ASSERT_TRUE(QGameDebugFlags::s_debugLootManager);
    AdvanceSeconds(1.0f);
    TickFrames(2);
    const TArray<FString> lines = ScreenLines("StaticLoot:");
    // four static passes a second, one line each
    EXPECT_GE(lines.Num(), 3);
    EXPECT_LE(lines.Num(), 5);
    for (const FString& line : lines)
        EXPECT_EQ(line, FString("StaticLoot: Evaluated 5 positions; 0 requests; 5 currentPositions 0 outstanding 0 propertyOverrides"));
    for (const FScreenMessageString& message : FOnScreenDebugMessages::Get().GetPriorityMessages())
    {
        if (!message.ScreenMessage.StartsWith("StaticLoot:")) continue;
        EXPECT_EQ(message.DisplayColor, FColor::White);
        EXPECT_FLOAT_EQ(message.TimeToDisplay, OwnLoot()->m_processDelay);
    }

    OwnPlayer(0)->ToggleDebugLootManager();
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    AdvanceSeconds(1.0f);
    TickFrames(2);
    EXPECT_TRUE(ScreenLines("StaticLoot:").IsEmpty()) << "switched off again";
}

TEST_F(SampleMapPlayerLootDebugNetTest, TheCountersSayWhatThePassEvaluatedAskedForHoldsAndStillAwaits)
{
    StartFarAway();
    UQPlayerLootManagerComponent* own = OwnLoot();
    const FVector at = OwnPawn(0)->GetActorLocation();
    // four placed positions ahead, added to his level by hand (stand-in for placed loot): one answered,
    // one asked for a moment ago, one new, one within the vicinity but beyond the request distance
    ULevel* level = ClientWorld(0)->PersistentLevel;
    const int32 first = level->m_staticLootPositions.Num();
    for (const float distance : {100.0f, 300.0f, 1800.0f, 3000.0f})
    {
        FQManagedLootPosition& position = level->m_staticLootPositions.Emplace_GetRef();
        position.m_lootTransform = FTransform(at + FVector(distance, 0.0f, 0.0f));
    }
    QManagedLootEntry* answered = own->AddManagedEntry(level, first);
    answered->m_transform = level->m_staticLootPositions[first].m_lootTransform;
    answered->m_requested = 1;
    AnswerWith(*answered, UQTestDebugLootRag::StaticClass());
    QManagedLootEntry* waiting = own->AddManagedEntry(level, first + 1);
    waiting->m_requested = 1;
    waiting->m_requestTime = ClientWorld(0)->GetTimeSeconds();
    // two dynamic entries count among the managed ones, never among the evaluated
    FQManagedLootPosition dynamicPositions[2];
    ASSERT_NE(AddDynamicLoot(9101, 200.0f, dynamicPositions[0]), nullptr);
    ASSERT_NE(AddDynamicLoot(9102, 400.0f, dynamicPositions[1]), nullptr);
    // three overrides in his game state, by hand
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState());
    const int32 overridesBefore = gameState->m_lootPropertyOverrides.m_items.Num();
    ASSERT_EQ(overridesBefore, 0);
    for (int32 i = 0; i < 3; ++i) gameState->m_lootPropertyOverrides.m_items.Emplace();

    // the pass itself, called by hand so that its one request stays on this machine (the server has
    // no such positions): the vicinity is rebuilt because the levels changed
    own->HandleLevelsChanged();
    TArray<FQLootRequestInfo> requests;
    own->EvaluateLootVicinity(at, requests);
    ASSERT_EQ(requests.Num(), 1);
    EXPECT_EQ(requests[0].m_positionID, first + 2);
    EXPECT_EQ(own->FindManagedEntry(level, first + 3), nullptr) << "beyond the request distance";
    QGameDebugFlags::s_debugLootManager = true;
    own->DisplayStaticPassCounters();
    EXPECT_EQ(ScreenLines("StaticLoot:"),
              TArray<FString>{FString("StaticLoot: Evaluated 4 positions; 1 requests; 5 currentPositions 2 outstanding 3 propertyOverrides")});

    // the answer to the new one came: nothing is awaited but the one asked for a moment ago
    own->FindManagedEntry(level, first + 2)->m_received = 1;
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    requests.Reset();
    own->EvaluateLootVicinity(at, requests);
    own->DisplayStaticPassCounters();
    EXPECT_EQ(ScreenLines("StaticLoot:"),
              TArray<FString>{FString("StaticLoot: Evaluated 4 positions; 0 requests; 5 currentPositions 1 outstanding 3 propertyOverrides")});
    gameState->m_lootPropertyOverrides.m_items.Reset();
    level->m_staticLootPositions.SetNum(first);
    own->HandleLevelsChanged();
}

TEST_F(SampleMapPlayerLootDebugNetTest, WithoutTheGamesReplicationInfoTheCountersAreNotShownAndThatIsSaidOnce)
{
    StartFarAway();
    UQPlayerLootManagerComponent* own = OwnLoot();
    // his world's game state taken away for the moment: the counters have no overrides to count
    AGameState* gameState = ClientWorld(0)->GameState;
    ClientWorld(0)->GameState = nullptr;
    m_log.Clear();
    own->DisplayStaticPassCounters();
    own->DisplayStaticPassCounters();
    ClientWorld(0)->GameState = gameState;
    EXPECT_TRUE(ScreenLines("StaticLoot:").IsEmpty());
    EXPECT_EQ(m_log.Count("DisplayStaticPassCounters: the game state of", "LogQLoot", ELogVerbosity::Warning), 1);
    // with it back the counters show again
    own->DisplayStaticPassCounters();
    EXPECT_EQ(ScreenLines("StaticLoot:").Num(), 1);
}

// ---------------------------------------------------------------------------------------------
// the per-position string
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootDebugNetTest, EachEvaluatedPositionSaysYesOrNoToItsFiveQuestionsWhileTheSwitchIsOn)
{
    StartFarAway();
    UQPlayerLootManagerComponent* own = OwnLoot();
    enum class EAnswer
    {
        None,         // not received yet
        Empty,        // received: no loot here
        Loot,         // received: the axe
        Unavailable,  // received: the axe, not to be taken yet
    };
    struct FCase
    {
        int32 m_id;
        float m_distance;
        EAnswer m_answer;
        const char* m_text;  // null: none drawn
    };
    const FCase cases[] = {
        {9201, 100.0f, EAnswer::None, "9201: Received no, SpawnRange yes, Spawned no anyLoot no avail yes"},
        {9202, 200.0f, EAnswer::Empty, "9202: Received yes, SpawnRange yes, Spawned no anyLoot no avail yes"},
        {9203, 300.0f, EAnswer::Loot, "9203: Received yes, SpawnRange yes, Spawned yes anyLoot yes avail yes"},
        {9204, 400.0f, EAnswer::Unavailable, "9204: Received yes, SpawnRange yes, Spawned yes anyLoot yes avail no"},
        {9205, 1800.0f, EAnswer::Loot, "9205: Received yes, SpawnRange no, Spawned no anyLoot yes avail yes"},
        {9206, 1500.0f, EAnswer::Loot, "9206: Received yes, SpawnRange yes, Spawned yes anyLoot yes avail yes"},
        {9207, 1500.5f, EAnswer::None, "9207: Received no, SpawnRange no, Spawned no anyLoot no avail yes"},
        {9208, 2048.5f, EAnswer::None, nullptr},
    };
    const FVector at = OwnPawn(0)->GetActorLocation();
    for (const FCase& c : cases)
    {
        FQManagedLootPosition position;
        position.m_lootTransform = FTransform(at + FVector(c.m_distance, 0.0f, 0.0f));
        // stands in for replicated dynamic loot: the spawn looks its position up there
        FQDynamicLootPositionItem& item = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_dynamicLoot.m_items.Emplace_GetRef();
        item.m_dynamicLootID = c.m_id;
        item.m_positionData.m_lootTransform = position.m_lootTransform;
        TArray<FQLootRequestInfo> requests;
        // first without the switch: the entry is made, nothing is drawn
        Recorder()->Clear();
        own->EvaluateLootPosition(nullptr, c.m_id, &position, at, requests);
        EXPECT_TRUE(Strings().IsEmpty()) << c.m_id << ": the switch is off";
        if (QManagedLootEntry* entry = own->FindManagedEntry(nullptr, c.m_id))
        {
            if (c.m_answer == EAnswer::Empty) entry->m_received = 1;
            if (c.m_answer == EAnswer::Loot || c.m_answer == EAnswer::Unavailable)
                AnswerWith(*entry, UQTestDebugLootRag::StaticClass(), c.m_answer == EAnswer::Loot);
        }
        QGameDebugFlags::s_debugLootManager = true;
        own->EvaluateLootPosition(nullptr, c.m_id, &position, at, requests);
        QGameDebugFlags::s_debugLootManager = false;
        const TArray<const FDebugDrawItem*> strings = Strings();
        if (!c.m_text)
        {
            EXPECT_TRUE(strings.IsEmpty()) << c.m_id << ": beyond the request distance";
            continue;
        }
        ASSERT_EQ(strings.Num(), 1) << c.m_id;
        EXPECT_EQ(strings[0]->Text, FString(c.m_text));
        EXPECT_EQ(strings[0]->Color, FColor::White);
        EXPECT_FLOAT_EQ(strings[0]->LifeTime, own->m_processDelay);
        // at the spawned actor, else at the position
        const AActor* spawned = own->FindManagedEntry(nullptr, c.m_id)->m_spawnedActor;
        const FVector expected = spawned ? spawned->GetActorLocation() : position.m_lootTransform.GetTranslation();
        EXPECT_TRUE(strings[0]->Points[0].Equals(expected, 0.01f)) << c.m_id << ": " << *strings[0]->Points[0].ToString();
    }
}

TEST_F(SampleMapPlayerLootDebugNetTest, TheStaticPassDrawsTheStringOfEveryPlacedPositionNearTheStart)
{
    StartPlayers(1);
    TickFrames(20);
    ULevel* level = ClientWorld(0)->PersistentLevel;
    ASSERT_NE(OwnLoot()->FindManagedEntry(level, 0), nullptr);
    EXPECT_TRUE(DrawsNothingForASecond()) << "off at start";
    OwnPlayer(0)->ToggleDebugLootManager();
    const TArray<FString> texts = TextsOf(NextDrawnStrings());
    // one pass: the crossing's two positions and the yard shelf's three slots (its level's 0 to 2),
    // all answered; the crossing's table always gives loot, and it lies within the spawn distance
    EXPECT_EQ(texts.Num(), 5) << *FString::Join(texts, " | ");
    EXPECT_TRUE(texts.Contains(FString("0: Received yes, SpawnRange yes, Spawned yes anyLoot yes avail yes"))) << *FString::Join(texts, " | ");
    for (const FString& text : texts) EXPECT_TRUE(text.Contains(": Received yes, SpawnRange ")) << *text;
    OwnPlayer(0)->ToggleDebugLootManager();
    EXPECT_TRUE(DrawsNothingForASecond()) << "switched off";
}

// ---------------------------------------------------------------------------------------------
// weapon texts
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootDebugNetTest, AfterEachStaticPassTheWeaponAndRecipeLootIsNamedWhileTheSwitchIsOn)
{
    StartFarAway();
    struct FLoot
    {
        int32 m_id;
        float m_distance;
        UClass* m_item;
    };
    const FLoot loot[] = {
        {9301, 150.0f, UQTestDebugLootHatchet::StaticClass()},
        {9302, 300.0f, UQTestDebugLootRecipe::StaticClass()},
        {9303, 450.0f, UQTestDebugLootRag::StaticClass()},
        {9304, 1800.0f, UQTestDebugLootHatchet::StaticClass()},  // answered, but beyond the spawn distance: no actor
    };
    FQManagedLootPosition positions[4];
    for (int32 i = 0; i < 4; ++i)
    {
        QManagedLootEntry* entry = AddDynamicLoot(loot[i].m_id, loot[i].m_distance, positions[i]);
        ASSERT_NE(entry, nullptr);
        AnswerWith(*entry, loot[i].m_item);
    }
    // the dynamic pass spawns the three near ones
    TickFrames(3);
    for (int32 i = 0; i < 3; ++i) ASSERT_NE(OwnLoot()->FindManagedEntry(nullptr, loot[i].m_id)->m_spawnedActor, nullptr) << loot[i].m_id;
    ASSERT_EQ(OwnLoot()->FindManagedEntry(nullptr, 9304)->m_spawnedActor, nullptr);

    EXPECT_TRUE(DrawsNothingForASecond()) << "off at start";

    OwnPlayer(0)->ToggleDebugWeaponLoot();
    ASSERT_TRUE(QGameDebugFlags::s_debugWeaponLoot);
    // the timed pass names the hatchet and the recipe at their actors, not the rag
    const TArray<const FDebugDrawItem*> strings = NextDrawnStrings();
    TArray<FString> texts = TextsOf(strings);
    texts.Sort();
    EXPECT_EQ(texts, (TArray<FString>{FString("Debug Hatchet"), FString("Debug Recipe")}));
    for (const FDebugDrawItem* item : strings)
    {
        const int32 id = item->Text == FString("Debug Hatchet") ? 9301 : 9302;
        EXPECT_TRUE(item->Points[0].Equals(OwnLoot()->FindManagedEntry(nullptr, id)->m_spawnedActor->GetActorLocation(), 0.01f)) << *item->Text;
        EXPECT_EQ(item->Color, FColor::White);
        EXPECT_FLOAT_EQ(item->LifeTime, OwnLoot()->m_processDelay);
    }
    // and so does the next pass
    EXPECT_EQ(NextDrawnStrings().Num(), 2);

    OwnPlayer(0)->ToggleDebugWeaponLoot();
    EXPECT_TRUE(DrawsNothingForASecond()) << "switched off";
}

// ---------------------------------------------------------------------------------------------
// container texts
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootDebugNetTest, TheCrossingCrateShowsItsStateAndOnceEvaluatedItsWeaponsAndRecipes)
{
    StartPlayers(1);
    TickFrames(20);
    ABP_SampleLootCrate* crate = FindActorNamed<ABP_SampleLootCrate>(ServerWorld(), "LootCrate_Crossing");
    ASSERT_NE(crate, nullptr);
    ABP_SampleLootCrate* ownCrate = SeenBy(0, crate);
    ASSERT_NE(ownCrate, nullptr);
    UQSimpleLootContainerComponent* container = ownCrate->m_lootContainer;
    ASSERT_TRUE(OwnLoot()->GetSimpleContainers().Contains(container));
    const FVector crateAt = ownCrate->GetActorLocation();
    const auto stringsAtCrate = [&] {
        TArray<FString> texts;
        for (const FDebugDrawItem* item : Strings())
            if (item->Points[0].Equals(crateAt, 0.01f)) texts.Add(item->Text);
        return texts;
    };

    Recorder()->Clear();
    OwnLoot()->ProcessSimpleContainers();
    EXPECT_TRUE(stringsAtCrate().IsEmpty()) << "both switches off";

    // the loot-manager switch: the state; a network client never evaluates, so the crate waits
    OwnPlayer(0)->ToggleDebugLootManager();
    Recorder()->Clear();
    OwnLoot()->ProcessSimpleContainers();
    EXPECT_EQ(stringsAtCrate(), TArray<FString>{FString("None : 0 definitions")});
    for (const FDebugDrawItem* item : Strings())
    {
        EXPECT_EQ(item->Color, FColor::White);
        EXPECT_FLOAT_EQ(item->LifeTime, OwnLoot()->m_simpleContainerProcessDelay);
    }

    // stands in for an evaluation that succeeded: a hatchet, a recipe, a rag and an empty definition
    container->m_evaluationState = EQLootEvaluationState::EvaluationSuceeded;
    container->m_lootDefinitions.Reset();
    for (UClass* itemClass : {UQTestDebugLootHatchet::StaticClass(), UQTestDebugLootRecipe::StaticClass(), UQTestDebugLootRag::StaticClass()})
    {
        FQLootDefinition& definition = container->m_lootDefinitions.Emplace_GetRef();
        definition.SetLootActorAsset(itemClass);
        definition.m_lootItemSetup.m_itemCount = 1;
    }
    container->m_lootDefinitions.Emplace();
    Recorder()->Clear();
    OwnLoot()->ProcessSimpleContainers();
    EXPECT_EQ(stringsAtCrate(), TArray<FString>{FString("EvaluationSuceeded : 4 definitions")}) << "names only with the weapon-loot switch";

    OwnPlayer(0)->ToggleDebugWeaponLoot();
    Recorder()->Clear();
    OwnLoot()->ProcessSimpleContainers();
    EXPECT_EQ(stringsAtCrate(), (TArray<FString>{FString("EvaluationSuceeded : 4 definitions"), FString("Debug Hatchet"), FString("Debug Recipe")}));

    // the weapon-loot switch alone: the names, no state
    OwnPlayer(0)->ToggleDebugLootManager();
    Recorder()->Clear();
    OwnLoot()->ProcessSimpleContainers();
    EXPECT_EQ(stringsAtCrate(), (TArray<FString>{FString("Debug Hatchet"), FString("Debug Recipe")}));
    // an evaluation that is not done shows no names
    container->m_evaluationState = EQLootEvaluationState::Evaluating;
    Recorder()->Clear();
    OwnLoot()->ProcessSimpleContainers();
    EXPECT_TRUE(stringsAtCrate().IsEmpty());

    // beyond the request distance the crate shows nothing
    container->m_evaluationState = EQLootEvaluationState::EvaluationSuceeded;
    OwnPlayer(0)->ToggleDebugLootManager();
    PlacePlayer(0, FarSpot, FRotator::ZeroRotator);
    Recorder()->Clear();
    OwnLoot()->ProcessSimpleContainers();
    EXPECT_TRUE(stringsAtCrate().IsEmpty());
    container->m_evaluationState = EQLootEvaluationState::None;
    container->m_lootDefinitions.Reset();
}
