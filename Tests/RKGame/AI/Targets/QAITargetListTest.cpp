// The AI controller's target list on a small level: real AI controllers and pawns, players and plain
// actors as targets. Creating and evicting targets in a full list, the aggro of a record and the
// choice of the best target, the per-tick refresh (heard noises, outdating, validity) and the
// validity rules of a record.
#include "AI/Controllers/QAIController.h"
#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QPawnAIDebugRecords.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "Vehicle/QVehicle.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <limits>

namespace
{
// The clock starts well above zero so that stamps can lie in the past and stay positive: Now - 6
// is 94, just outside the row's 5 second windows, and a stamp of 1.0 is set but 99 seconds old.
constexpr float Now = 100.0f;

// Bonuses of distinct powers of two, so that a sum names the addends it holds.
FQS_CharacterDataTableRow TargetTestRow()
{
    // Some addends count twice or by share, and then two sums can meet: a player both heard and
    // spotted gives 4 + 1 + 2 + 1 = 8, the same as the attack target bonus alone. The expected
    // values below are therefore written as sums where that helps.
    FQS_CharacterDataTableRow row;
    row.m_maxAge = 20.0f;
    row.m_recentlyHeardTime = 5.0f;
    row.m_recentlyCausedDamageTime = 5.0f;
    row.m_sharedReactToSharedTarget = 5.0f;
    // Counted from the pawn's death stamp, not from the last time it was sensed.
    row.m_timeToForgetDeadTargets = 3.0f;
    row.m_aggroPlayerBonus = 1.0f;
    row.m_aggroVisibleBonus = 2.0f;
    row.m_aggroRecentlyHeardBonus = 4.0f;
    row.m_aggroCurrentAttackTargetBonus = 8.0f;
    row.m_aggroBonusRecentlyCausingDamage = 16.0f;
    row.m_aggroBonusForceTargetToCombat = 32.0f;
    // Paid by share of the AI's health: 50 points of damage, half its health, give 64 * 0.5 = 32.
    row.m_aggroBonusRelativeDamageDealt = 64.0f;
    row.m_aggroDistanceBonus = 128.0f;
    // The distance bonus falls linearly to nothing at this distance: sensed 250 away, a target
    // gets 128 * (1 - 250 / 1000) = 96.
    row.m_maximumDistanceToGrantAggroBonus = 1000.0f;
    return row;
}

// Gives each test a fresh world with one AI at the origin, whose list is under test. Tests write
// the fields of records directly and move the clock by hand, so a result depends on the stamps
// they set and not on real time.
class QAITargetListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_zone = World()->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_nav.m_aiWorld->SetAIWorldZone(m_zone);
        // Set before the AI is spawned, so that the controller and its list never see an earlier
        // time than the tests count from.
        World()->TimeSeconds = Now;
        m_controller = SpawnAI(FVector::ZeroVector);
        m_list = m_controller->GetTargetListComponent();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_list without
        // checking it again.
        ASSERT_NE(m_list, nullptr);
    }
    UWorld* World() const { return m_nav.GetWorld(); }

    // Spawns an agent and hands it a row, which its list needs for aggro and for its tick. Tests
    // that want an AI without a row call m_nav.SpawnAgent directly instead.
    AQAIController* SpawnAI(const FVector& feet, const FQS_CharacterDataTableRow& row = TargetTestRow())
    {
        AQAIController* controller = m_nav.SpawnAgent(feet);
        controller->GetPawnAI()->m_finishedSpawning = true;
        // The row has to be in place before UpdateCharacterData is called on the next line.
        controller->SetCharacterData(row);
        controller->UpdateCharacterData();
        return controller;
    }
    // A plain actor standing at location: a valid target for anyone.
    AActor* SpawnThing(const FVector& location = FVector(3000.0f, 0.0f, 0.0f)) { return m_nav.SpawnMarker(location); }
    // Every slot holds a valid plain actor sensed at the given times (slot order).
    void FillList(const float (&sensedTimes)[UQAITargetListComponent::NumTargets])
    {
        // Writes the records straight into the slots, past GetAndCreateTarget: whatever the list
        // held is overwritten, and neither m_targetsChanged nor m_bestTargetIndex is brought up to
        // date.
        for (int32 slot = 0; slot < UQAITargetListComponent::NumTargets; ++slot)
        {
            m_list->m_targets[slot] = FQAITarget(m_list, SpawnThing());
            m_list->m_targets[slot].m_lastSensedTime = sensedTimes[slot];
            // A failing ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(m_list->m_targets[slot].IsValidTarget());
        }
    }
    void TickList(float deltaTime = 0.1f)
    {
        // The clock moves first, so the list ticks at the new time and stamps it into its records.
        // A test that needs the clock to stand still calls TickComponent itself.
        World()->TimeSeconds += deltaTime;
        m_list->TickComponent(deltaTime, LEVELTICK_All, nullptr);
    }

    // Declared first and so destroyed last. The raw pointers below own nothing; they point at
    // objects living in this fixture's world.
    FQAINavTestWorld m_nav;
    AQAIWorldZone* m_zone = nullptr;
    AQAIController* m_controller = nullptr;
    UQAITargetListComponent* m_list = nullptr;
};
}  // namespace

// ---- creating and evicting ----

TEST_F(QAITargetListTest, ANewListHoldsNoTargetAndTicksOnItsOwn)
{
    // Index -1 and a null best target go together: both mean that no slot was chosen.
    EXPECT_EQ(m_list->m_bestTargetIndex, -1);
    EXPECT_EQ(m_list->GetTargetWithHighestAggro(), nullptr);
    EXPECT_FALSE(m_list->HasAnyValidTarget());
    EXPECT_TRUE(m_list->IsActive());
    // The other tests call TickComponent by hand and would pass even if the engine never ticked
    // the list, so the registration is checked here.
    EXPECT_TRUE(m_list->PrimaryComponentTick.IsTickFunctionRegistered());
    for (const FQAITarget& slot : m_list->m_targets)
    {
        EXPECT_EQ(slot.m_name, FName("No target"));
        EXPECT_EQ(slot.m_kind, EQAITargetKind::None);
    }
}

TEST_F(QAITargetListTest, EverySlotOfASpawnedListStartsACacheLine)
{
    // a slot's per-frame fields share one line only while the object system honours the record's
    // alignment; a few lists, since a 16-byte aligned block is 64-aligned by chance once in four
    const UQAITargetListComponent* lists[] = {m_list, SpawnAI(FVector(300.0f, 0.0f, 0.0f))->GetTargetListComponent(),
                                              SpawnAI(FVector(600.0f, 0.0f, 0.0f))->GetTargetListComponent()};
    for (const UQAITargetListComponent* list : lists)
    {
        ASSERT_NE(list, nullptr);
        for (const FQAITarget& slot : list->m_targets)
        {
            // Slots lie next to each other in one array, so this holds for all of them only if the
            // array starts on a multiple of 64 and the record's size is one too. With three lists,
            // blocks aligned to 16 bytes would pass by luck only once in 4 * 4 * 4 = 64 runs.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&slot) % 64, 0u) << *list->GetName() << " slot " << (&slot - list->m_targets);
        }
    }
}

// Slot 0 is the first candidate whatever its kind; a later slot takes over only if it holds no
// player and was sensed strictly earlier. With {5, 6, 7, 2, 4, ...} and a player in slot 3, the 2
// is passed over and the 4 in slot 4 beats the 5 of slot 0. With {5, 3, 3, ...} slot 1 takes over
// and slot 2, being equal, does not.
TEST_F(QAITargetListTest, TheSlotToReplaceIsTheLeastRecentlySensedNonPlayerWhenSensedBeforeSlotZero)
{
    struct Case
    {
        const char* name;
        float sensed[UQAITargetListComponent::NumTargets];
        int32 playerSlot;  // -1: none
        int32 expected;
    };
    const Case cases[] = {
        {"all sensed at once: slot 0", {5, 5, 5, 5, 5, 5, 5, 5}, -1, 0},
        {"slot 3 sensed first", {5, 6, 7, 2, 4, 8, 9, 9}, -1, 3},
        {"slot 3 sensed first but a player: the next oldest", {5, 6, 7, 2, 4, 8, 9, 9}, 3, 4},
        {"slot 0 sensed first", {1, 6, 7, 2, 4, 8, 9, 9}, -1, 0},
        {"slot 0 a player sensed first: slot 0 whatever it holds", {1, 6, 7, 2, 4, 8, 9, 9}, 0, 0},
        {"a tie with the candidate keeps the earlier slot", {5, 3, 3, 6, 6, 6, 6, 6}, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FillList(c.sensed);
        // Only the kind is changed, the record still points at a plain actor: the search goes by
        // m_kind and not by the class of the actor.
        if (c.playerSlot >= 0) m_list->m_targets[c.playerSlot].m_kind = EQAITargetKind::PlayerPawn;
        EXPECT_EQ(m_list->FindSlotToReplace(), c.expected);
    }
}

TEST_F(QAITargetListTest, AFullListTakesOnlyPlayersAndForcedActorsInTheSlotToReplace)
{
    // Slot 3, sensed at 20, is the oldest and holds no player, so it is the one to give up in
    // every case.
    const float sensed[UQAITargetListComponent::NumTargets] = {50, 60, 70, 20, 40, 80, 90, 90};
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(500.0f, 0.0f, 0.0f));
    struct Case
    {
        const char* name;
        bool player;
        bool force;
        bool taken;
    };
    const Case cases[] = {
        {"a ninth actor", false, false, false},
        {"a ninth actor, forced", false, true, true},
        {"a ninth player", true, false, true},
        {"a ninth player, forced", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Refilling also removes the player left by the case before. Otherwise the second player
        // case would get its existing record back and replace nothing.
        FillList(sensed);
        // Taken before the call, since a replacement overwrites the slot and with it the only link
        // to the old actor.
        AActor* replacedActor = m_list->m_targets[3].m_actor.Get();
        AActor* newcomer = c.player ? static_cast<AActor*>(player) : SpawnThing();
        // Lowered by hand, so that finding it still low afterwards says something about this call
        // alone.
        m_list->m_targetsChanged = false;
        FQAITarget* target = m_list->GetAndCreateTarget(newcomer, c.force);
        if (!c.taken)
        {
            EXPECT_EQ(target, nullptr);
            EXPECT_EQ(m_list->m_targets[3].m_actor.Get(), replacedActor) << "nothing replaced";
            continue;
        }
        ASSERT_EQ(target, &m_list->m_targets[3]) << "slot 3 was sensed first";
        EXPECT_EQ(target->m_actor.Get(), newcomer);
        EXPECT_EQ(target->m_kind, c.player ? EQAITargetKind::PlayerPawn : EQAITargetKind::Actor);
        EXPECT_FALSE(m_list->m_targetsChanged) << "a replacement is no new slot";
        EXPECT_EQ(m_list->GetTargetByActorSearch(replacedActor), nullptr) << "the least important one is gone";
    }
}

TEST_F(QAITargetListTest, ANewTargetTakesTheFirstFreeSlotAndAnExistingRecordIsReturnedAsItIs)
{
    const float sensed[UQAITargetListComponent::NumTargets] = {1, 2, 3, 4, 5, 6, 7, 8};
    FillList(sensed);
    AActor* lapsed = m_list->m_targets[2].m_actor.Get();
    // A slot is free when this flag is down, even though the record still names its actor. That
    // actor's data can be found until another target takes the slot.
    m_list->m_targets[2].m_isValidTarget = false;  // let go, data kept
    // A second free slot further up, so that the result tells the first free one from the last.
    m_list->m_targets[6].m_isValidTarget = false;

    AActor* newcomer = SpawnThing();
    FQAITarget* target = m_list->GetAndCreateTarget(newcomer, false);
    EXPECT_EQ(target, &m_list->m_targets[2]) << "the first slot not in use";
    EXPECT_TRUE(m_list->m_targetsChanged);
    EXPECT_TRUE(target->IsValidTarget());

    m_list->m_targets[5].m_isValidTarget = false;
    // Slot 5 is now also the first free slot, so the address alone would not prove that the actor
    // was searched for first. The flag does: a newly made record is valid, as the one above, while
    // this one comes back still not valid.
    FQAITarget* again = m_list->GetAndCreateTarget(m_list->m_targets[5].m_actor.Get(), false);
    EXPECT_EQ(again, &m_list->m_targets[5]) << "a record not in use is still the actor's";
    EXPECT_FALSE(again->IsValidTarget());
    EXPECT_EQ(m_list->GetTargetByActorSearch(lapsed), nullptr) << "overwritten";
}

TEST_F(QAITargetListTest, TheListHasOneLocationTargetAndAFullListTakesItOnlyWhenForced)
{
    FQAITarget* location = m_list->GetAndCreateTargetForLocation(FName("Bolt"), false);
    ASSERT_EQ(location, &m_list->m_targets[0]);
    EXPECT_EQ(location->m_kind, EQAITargetKind::None) << "a location once the noise says so";
    location->UpdateFromEnvironmentalNoise(Now, FVector(100.0f, 0.0f, 0.0f), 100.0f);
    // The existing location record is returned although the name differs: there is one per list,
    // and it is not looked up by name.
    EXPECT_EQ(m_list->GetAndCreateTargetForLocation(FName("Other"), false), location);
    TickList();
    EXPECT_TRUE(location->IsValidTarget());

    const float sensed[UQAITargetListComponent::NumTargets] = {5, 6, 7, 2, 4, 8, 9, 9};
    // This also overwrites the location record in slot 0. The list is now full of actors, and
    // without that the next request would just return the old location.
    FillList(sensed);
    EXPECT_EQ(m_list->GetAndCreateTargetForLocation(FName("Bolt"), false), nullptr);
    FQAITarget* forced = m_list->GetAndCreateTargetForLocation(FName("Bolt"), true);
    // Forcing uses the same choice as for actors: slot 3, sensed at 2, is the oldest.
    EXPECT_EQ(forced, &m_list->m_targets[3]);
    EXPECT_EQ(forced->m_name, FName("Bolt"));
}

// ---- aggro and the best target ----

TEST_F(QAITargetListTest, AggroSumsTheRowsBonusesOfWhatIsKnownOfTheTarget)
{
    // The player and the thing stand 3000 away, three times the reach of the distance bonus. The
    // cases that expect a share of it set a nearer sensed location themselves.
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(3000.0f, 0.0f, 0.0f));
    AActor* thing = SpawnThing();
    const FVector ownFeet = m_controller->GetPawn()->GetActorLocation();
    struct Case
    {
        const char* name;
        AActor* actor;  // null: a location
        // A plain function pointer, so the lambdas must not capture anything; the AI's position
        // reaches them as a parameter for that reason.
        void (*setup)(FQAITarget&, const FVector&);
        float expected;
    };
    const Case cases[] = {
        {"a location", nullptr, [](FQAITarget&, const FVector&) {}, 1.0f},
        {"an actor known for nothing", thing, [](FQAITarget&, const FVector&) {}, 0.0f},
        {"a player spotted", player, [](FQAITarget& t, const FVector&) { t.m_isSpotted = true; }, 2.0f + 1.0f},
        {"a player heard and spotted: the player bonus twice", player,
         [](FQAITarget& t, const FVector&) {
             t.m_isSpotted = true;
             // Being heard and being seen each bring the player bonus along, 4 + 1 and 2 + 1, so
             // it is counted twice here.
             t.m_lastHeardTime = Now - 1.0f;
         },
         4.0f + 1.0f + 2.0f + 1.0f},
        {"an actor heard", thing, [](FQAITarget& t, const FVector&) { t.m_lastHeardTime = Now - 1.0f; }, 4.0f},
        {"an actor heard too long ago", thing, [](FQAITarget& t, const FVector&) { t.m_lastHeardTime = Now - 6.0f; }, 0.0f},
        {"forced into combat", thing, [](FQAITarget& t, const FVector&) { t.m_isForcedToCombat = true; }, 32.0f},
        {"damaged the AI lately: half its health", thing,
         [](FQAITarget& t, const FVector&) {
             t.m_lastDamageTime = Now - 1.0f;
             // Recent damage gives its flat 16, and the share of health lost adds 64 * 0.5 = 32.
             t.m_damageDealt = 50.0f;
         },
         16.0f + 32.0f},
        {"known, sensed where the AI stands", thing,
         [](FQAITarget& t, const FVector& feet) {
             // Heard 99 seconds ago is too long for the heard bonus but enough to count as known,
             // and only known targets get the distance bonus. The unknown actor further down is
             // sensed at the same spot and gets 0.
             t.m_lastHeardTime = 1.0f;
             t.m_lastSensedLocation = feet;
         },
         128.0f},
        {"known, sensed half the distance away", thing,
         [](FQAITarget& t, const FVector& feet) {
             t.m_lastHeardTime = 1.0f;
             // Half of the 1000 allowed leaves half the bonus: 128 * (1 - 500 / 1000) = 64.
             t.m_lastSensedLocation = feet + FVector(500.0f, 0.0f, 0.0f);
         },
         64.0f},
        {"known, sensed at the maximum distance", thing,
         [](FQAITarget& t, const FVector& feet) {
             t.m_lastHeardTime = 1.0f;
             // At exactly the maximum distance the share has reached 0.
             t.m_lastSensedLocation = feet + FVector(0.0f, 1000.0f, 0.0f);
         },
         0.0f},
        {"unknown, sensed where the AI stands", thing, [](FQAITarget& t, const FVector& feet) { t.m_lastSensedLocation = feet; }, 0.0f},
        {"shared lately and sensed near", thing,
         [](FQAITarget& t, const FVector& feet) {
             // A recent share makes the target known and so opens the distance bonus, 128 * 0.75 =
             // 96, but adds nothing of its own.
             t.m_lastSharedTime = Now - 1.0f;
             t.m_lastSensedLocation = feet + FVector(250.0f, 0.0f, 0.0f);
         },
         96.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The record lives outside the list's slots. Aggro is worked out from the record passed
        // in, so the cases cannot influence each other through the list.
        FQAITarget target = c.actor ? FQAITarget(m_list, c.actor) : FQAITarget(m_list, FName("Bolt"));
        // A record made from a name starts with kind None, so the kind has to be set before it is
        // rated as a location.
        if (!c.actor) target.m_kind = EQAITargetKind::Location;
        c.setup(target, ownFeet);
        EXPECT_FLOAT_EQ(m_list->GetTargetAggro(target), c.expected);
    }
}

TEST_F(QAITargetListTest, TheCurrentAttackTargetGetsItsBonusAndTheBreakdownNamesEachAddend)
{
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(3000.0f, 0.0f, 0.0f));
    FQAITarget target(m_list, player);
    target.m_isSpotted = true;
    target.m_lastHeardTime = Now - 1.0f;
    // The bonus depends on what the AI's pawn is attacking at the moment, not on a field of the
    // record.
    m_controller->GetPawnAI()->m_currentAttackTarget = player;
    TArray<FString> breakdown;
    EXPECT_FLOAT_EQ(m_list->GetTargetAggro(target, &breakdown), 8.0f + 4.0f + 1.0f + 2.0f + 1.0f);
    EXPECT_TRUE(breakdown.Contains(FString("m_aggroCurrentAttackTargetBonus:8.000000")));
    EXPECT_TRUE(breakdown.Contains(FString("m_aggroVisibleBonus:2.000000")));
    int32 playerLines = 0;
    // Counted rather than looked up, because Contains would not show that the line appears twice.
    for (const FString& line : breakdown) playerLines += line == FString("m_aggroPlayerBonus:1.000000") ? 1 : 0;
    EXPECT_EQ(playerLines, 2);

    // without a row there is no aggro to speak of
    AQAIController* blank = m_nav.SpawnAgent(FVector(200.0f, 0.0f, 0.0f));
    // -1 lies below the 0 of a target known for nothing, so the two can be told apart.
    EXPECT_FLOAT_EQ(blank->GetTargetListComponent()->GetTargetAggro(target), -1.0f);
}

TEST_F(QAITargetListTest, ThePawnsAggroAttributeAddsToItsAggro)
{
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(3000.0f, 0.0f, 0.0f));
    UQGameplayAttributeComponent* attributes = player->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // The modifier needs an attribute to work on, so one with base 0 is added where the pawn has
    // none; the modifier then accounts for the whole value.
    if (!attributes->FindAttribute(QGameplayNames::PawnAggroBonus)) attributes->AddAttribute(QGameplayNames::PawnAggroBonus, 0.0f);
    ASSERT_GE(attributes->AddAttributeModifier(FString("AM(PawnAggroBonus +5)"), FName("Test")), 0);
    // Neither heard nor spotted, the player earns no bonus from the row, not even the player
    // bonus, so the sum is the attribute's 5 alone.
    FQAITarget target(m_list, player);
    EXPECT_FLOAT_EQ(m_list->GetTargetAggro(target), 5.0f);
}

TEST_F(QAITargetListTest, TheBestTargetIsTheValidSlotOfHighestAggroAndTiesKeepTheLowerSlot)
{
    struct Case
    {
        const char* name;
        float aggro[UQAITargetListComponent::NumTargets];  // < -100: slot not in use
        int32 expected;
    };
    // Marks a slot not in use in the table; the loop below tests against -100, which lies far
    // below the real values listed.
    constexpr float Free = -1000.0f;
    const Case cases[] = {
        {"none in use", {Free, Free, Free, Free, Free, Free, Free, Free}, -1},
        {"one of aggro 0 beats none", {Free, Free, Free, Free, 0.0f, Free, Free, Free}, 4},
        {"the highest", {1.0f, 7.0f, 3.0f, Free, 2.0f, 6.0f, Free, 0.0f}, 1},
        {"a tie keeps the lower slot", {1.0f, 3.0f, 7.0f, Free, 2.0f, 7.0f, Free, 0.0f}, 2},
        {"a slot not in use does not count", {1.0f, 3.0f, 2.0f, Free, 2.0f, 3.5f, Free, 0.0f}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int32 slot = 0; slot < UQAITargetListComponent::NumTargets; ++slot)
        {
            FQAITarget& target = m_list->m_targets[slot];
            target = FQAITarget(m_list, SpawnThing());
            // Sensed before m_aggroTime, so the aggro written below counts as current and is not
            // computed anew from the row.
            target.m_lastSensedTime = Now - 1.0f;
            target.m_aggroTime = Now;  // computed since: kept as it is
            // Slots not in use get 1000, more than any real entry, so a choice that ignored
            // validity would pick one of them and fail the case.
            target.m_aggro = c.aggro[slot] < -100.0f ? 1000.0f : c.aggro[slot];
            target.m_isValidTarget = c.aggro[slot] >= -100.0f;
        }
        m_list->CalcTargetWithHighestAggro();
        EXPECT_EQ(m_list->m_bestTargetIndex, c.expected);
        EXPECT_EQ(m_list->GetTargetWithHighestAggro(), c.expected >= 0 ? &m_list->m_targets[c.expected] : nullptr);
    }
}

TEST_F(QAITargetListTest, AggroIsRecomputedForTargetsSensedSinceOrMarkedDirty)
{
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(3000.0f, 0.0f, 0.0f));
    FQAITarget* target = m_list->GetAndCreateTarget(player, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(m_list->m_bestTargetIndex, -1) << "not sensed yet: no aggro computed";
    // Creating a record does not stamp it as sensed. With this stamp the first aggro is computed,
    // and even an aggro of 0 is enough to become the best target.
    target->m_lastSensedTime = Now;  // as the sensor that created it does
    m_list->CalcTargetWithHighestAggro();
    EXPECT_EQ(m_list->m_bestTargetIndex, 0);
    EXPECT_FLOAT_EQ(target->m_aggro, 0.0f);

    target->m_isSpotted = true;
    // Sensed and computed both at Now: an equal stamp does not trigger a new computation, only a
    // later one does, so the old 0 stays.
    m_list->CalcTargetWithHighestAggro();
    EXPECT_FLOAT_EQ(target->m_aggro, 0.0f) << "not sensed since its last computation";
    target->m_isAggroDirty = true;
    m_list->CalcTargetWithHighestAggro();
    EXPECT_FLOAT_EQ(target->m_aggro, 3.0f);
    // Lowered by hand so that the next computation can only come from the newer sensed time.
    target->m_isAggroDirty = false;
    target->m_isInSight = false;
    target->m_isSpotted = false;
    // Lies ahead of the clock, which still stands at Now, and so is later than the last
    // computation.
    target->m_lastSensedTime = Now + 1.0f;
    m_list->CalcTargetWithHighestAggro();
    EXPECT_FLOAT_EQ(target->m_aggro, 0.0f) << "sensed since: recomputed";

    FString text = "unchanged";
    m_list->GetCurrentTargetDebugString(text);
    EXPECT_EQ(text, FString("TARGET:  ") + player->GetName());
}

// ---- the tick ----

TEST_F(QAITargetListTest, TheTickTurnsAPendingNoiseIntoAHeardTarget)
{
    AActor* thing = SpawnThing();
    FQAITarget* target = m_list->GetAndCreateTarget(thing, false);
    ASSERT_NE(target, nullptr);
    target->UpdateFromTargetNoise(Now, FVector(3000.0f, 0.0f, 10.0f), 3000.0f);  // the row gives no delay: 0
    // A delay of 0 is still a noise waiting to be handled; only a negative value means that
    // nothing is pending.
    EXPECT_FLOAT_EQ(target->m_noiseReactionDelay, 0.0f);
    EXPECT_FALSE(target->IsRecentlyHeard());
    TickList(0.1f);
    EXPECT_TRUE(target->m_needsInvestigation);
    // The stamp is the time of the tick that handled the noise, 100.1, not the Now at which the
    // noise was made.
    EXPECT_FLOAT_EQ(target->m_lastHeardTime, World()->GetTimeSeconds());
    EXPECT_TRUE(target->IsRecentlyHeard());
    EXPECT_LT(target->m_noiseReactionDelay, 0.0f);

    // a longer pending delay counts down over the ticks
    target->m_needsInvestigation = false;
    // Ticks of 0.1 take 0.25 to about 0.15, 0.05 and -0.05, so the third one brings the reaction.
    target->m_noiseReactionDelay = 0.25f;
    TickList(0.1f);
    TickList(0.1f);
    EXPECT_FALSE(target->m_needsInvestigation);
    TickList(0.1f);
    EXPECT_TRUE(target->m_needsInvestigation);
}

TEST_F(QAITargetListTest, ATargetSensedLongerAgoThanTheMaximumAgeIsForgotten)
{
    struct Case
    {
        float sensedAgo;
        bool kept;
    };
    // The limit itself still counts as young enough: an age of 20 is kept, one of 20.5 is not.
    const Case cases[] = {{19.0f, true}, {20.0f, true}, {20.5f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sensed " << c.sensedAgo << " s ago");
        m_list->ClearTargets();
        FQAITarget* target = m_list->GetAndCreateTarget(SpawnThing(), false);
        ASSERT_NE(target, nullptr);
        // Measured against the current clock, which does not move during this test.
        target->m_lastSensedTime = World()->GetTimeSeconds() - c.sensedAgo;
        target->m_name = FName("Remembered");
        // Ticked directly with no time passing. TickList would add 0.1 seconds, and the target
        // sensed exactly 20 seconds ago would be too old.
        m_list->TickComponent(0.0f, LEVELTICK_All, nullptr);
        EXPECT_EQ(target->m_actor.IsValid(), c.kept);
        EXPECT_EQ(target->IsValidTarget(), c.kept);
        EXPECT_EQ(target->m_name, FName("Remembered")) << "a reset keeps the name";
        EXPECT_EQ(m_list->HasAnyValidTarget(), c.kept);
    }
}

TEST_F(QAITargetListTest, TheTickRefreshesValidityAndANewTargetUpdatesTheControllersActivation)
{
    AActor* thing = SpawnThing();
    FQAITarget* target = m_list->GetAndCreateTarget(thing, false);
    ASSERT_NE(target, nullptr);
    target->m_lastSensedTime = Now;  // as the sensor that created it does
    EXPECT_TRUE(m_list->m_targetsChanged);
    TickList();
    // Raised when a target takes a free slot and lowered by the tick once the change has been
    // passed on.
    EXPECT_FALSE(m_list->m_targetsChanged) << "the controller was told";
    EXPECT_EQ(m_list->m_bestTargetIndex, 0);
    EXPECT_TRUE(m_controller->HasValidTarget());

    // The list is not told; the record notices only at its next tick that its actor is gone.
    thing->Destroy();
    TickList();
    EXPECT_FALSE(target->IsValidTarget());
    EXPECT_EQ(m_list->m_bestTargetIndex, -1);
    EXPECT_FALSE(m_list->HasAnyValidTarget());
}

TEST_F(QAITargetListTest, WithoutARowTheTickOnlyComplainsAndStaysActive)
{
    // SpawnAgent gives no row, unlike SpawnAI.
    AQAIController* blank = m_nav.SpawnAgent(FVector(200.0f, 0.0f, 0.0f));
    UQAITargetListComponent* list = blank->GetTargetListComponent();
    FQAITarget* target = list->GetAndCreateTarget(SpawnThing(), false);
    ASSERT_NE(target, nullptr);
    // Less than one tick of 0.1, so a single countdown step would already show in the last check.
    target->m_noiseReactionDelay = 0.01f;
    m_nav.m_logs.Clear();
    list->TickComponent(0.1f, LEVELTICK_All, nullptr);
    list->TickComponent(0.1f, LEVELTICK_All, nullptr);
    const FString line = FString("UQAITargetListComponentTickComponentUpdateVision - Character Data is nullptr: ") + blank->GetName() + ": deactivating";
    // One line per tick: the complaint is repeated as long as the row is missing.
    EXPECT_EQ(m_nav.m_logs.Count(line, "LogQAI", ELogVerbosity::Error), 2);
    EXPECT_TRUE(list->IsActive());
    EXPECT_FLOAT_EQ(target->m_noiseReactionDelay, 0.01f) << "nothing counted down";
}

TEST_F(QAITargetListTest, ForcingAnInvestigationStampsTheSensedTimeAndRefusesForeignRecords)
{
    FQAITarget* target = m_list->GetAndCreateTarget(SpawnThing(), false);
    ASSERT_NE(target, nullptr);
    m_list->ForceTargetToBeInvestigated(target);
    EXPECT_TRUE(target->m_needsInvestigation);
    EXPECT_FLOAT_EQ(target->m_lastSensedTime, Now);

    m_nav.m_logs.Clear();
    m_list->ForceTargetToBeInvestigated(nullptr);
    EXPECT_TRUE(m_nav.m_logs.Contains("UQAITargetListComponent::ForceTargetToBeInvestigated target is nullptr", "LogQAI", ELogVerbosity::Error));
    // It names m_list as its list but is not one of its slots, and that is what gets it refused.
    FQAITarget foreign(m_list, SpawnThing());
    m_list->ForceTargetToBeInvestigated(&foreign);
    EXPECT_FALSE(foreign.m_needsInvestigation);
}

TEST_F(QAITargetListTest, AListWithoutWorldSaysSoAndChangesNothing)
{
    // Created in the transient package, without an owning actor, and so without a world.
    auto* loose = NewObject<UQAITargetListComponent>(GetTransientPackage(), UQAITargetListComponent::StaticClass(), FName("LooseList"));
    ASSERT_EQ(loose->GetWorld(), nullptr);
    FQAITarget& target = loose->m_targets[0];
    // Set by hand so that the slot counts as in use, and the refusals below come from the missing
    // world.
    target.m_isValidTarget = true;
    m_nav.m_logs.Clear();
    FQS_DebugTargetData record;
    loose->GetTargetListState(record, 0);
    EXPECT_EQ(record.m_targetName, FString("[INVALID]"));
    EXPECT_TRUE(m_nav.m_logs.Contains("UQAITargetListComponent::GetTargetListState World is nullptr", "LogQAI", ELogVerbosity::Error));
    loose->ForceTargetToBeInvestigated(&target);
    EXPECT_FALSE(target.m_needsInvestigation);
    EXPECT_TRUE(m_nav.m_logs.Contains("UQAITargetListComponent::ForceTargetToBeInvestigated m_world is nullptr", "LogQAI", ELogVerbosity::Error));
}

TEST_F(QAITargetListTest, DamageFromATargetCountsForItsAggro)
{
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(3000.0f, 0.0f, 0.0f));
    FQAITarget* target = m_list->GetAndCreateTarget(player, false);
    ASSERT_NE(target, nullptr);
    // Damage named by a controller goes to the record of the pawn it controls, so 30 here and 20
    // on the pawn itself add up to 50 on one target.
    m_list->NotifyDamageTaken(player->GetController(), 30.0f);  // through its controller
    m_list->NotifyDamageTaken(player, 20.0f);
    // Must be dropped: a single NaN in the sum would make it NaN for good, and the -5 below would
    // bring it down to 45.
    m_list->NotifyDamageTaken(player, std::numeric_limits<float>::quiet_NaN());
    m_list->NotifyDamageTaken(player, -5.0f);
    EXPECT_FLOAT_EQ(target->m_damageDealt, 50.0f);
    EXPECT_FLOAT_EQ(target->m_lastDamageTime, Now);
    EXPECT_TRUE(target->HasRecentlyCausedDamage());
}

// ---- validity ----

TEST_F(QAITargetListTest, ARecordStaysValidWhileItsThingMayBeTargeted)
{
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(3000.0f, 0.0f, 0.0f));
    AQAIController* friendAI = SpawnAI(FVector(400.0f, 0.0f, 0.0f));
    AQAIController* raider = SpawnAI(FVector(-400.0f, 0.0f, 0.0f));
    // AIs from SpawnAI start on the same side; changing the team makes this one hostile to the AI
    // under test.
    raider->GetPawnAI()->SetTeamIndex(QTI_TeamRaiders);
    AActor* barricade = SpawnThing();
    // A plain actor is a valid target, but once it carries this component its attackable state
    // decides, and that starts out as no.
    UQAIAttackTargetComponent* attackTarget = NewObject<UQAIAttackTargetComponent>(barricade, UQAIAttackTargetComponent::StaticClass(), FName("AttackTarget"));
    attackTarget->RegisterComponent();

    FQAITarget location(m_list, FName("Bolt"));
    location.m_kind = EQAITargetKind::Location;
    EXPECT_TRUE(location.IsValidTargetCheck()) << "a location always";
    // IsValidTargetCheck works out the answer anew on each call, so a temporary record will do.
    // IsValidTarget only reads the flag stored by the last refresh.
    EXPECT_TRUE(FQAITarget(m_list, player).IsValidTargetCheck()) << "a hostile player";
    EXPECT_FALSE(FQAITarget(m_list, friendAI->GetPawn()).IsValidTargetCheck()) << "a friend";
    FQAITarget forcedFriend(m_list, friendAI->GetPawn());
    // Outweighs friendship: the same pawn without the flag was refused just above.
    forcedFriend.m_isForcedToCombat = true;
    EXPECT_TRUE(forcedFriend.IsValidTargetCheck()) << "forced by a sensing volume";
    EXPECT_TRUE(FQAITarget(m_list, raider->GetPawn()).IsValidTargetCheck()) << "a hostile AI";
    EXPECT_FALSE(FQAITarget(m_list, barricade).IsValidTargetCheck()) << "an attack target not attackable";
    attackTarget->SetIsAttackable(true);
    EXPECT_TRUE(FQAITarget(m_list, barricade).IsValidTargetCheck());

    // a corpse is the list's refusal, not the record's
    raider->GetPawnAI()->SetSpecialAction(QAISA_Corpse);
    EXPECT_TRUE(FQAITarget(m_list, raider->GetPawn()).IsValidTargetCheck());
    // The list asks more than the record does: it also refuses corpses and the AI's own pawn.
    EXPECT_FALSE(m_list->IsValidTarget(raider->GetPawn()));
    // With the action taken back the raider is accepted again, so the corpse state was the only
    // reason for the refusal.
    raider->GetPawnAI()->SetSpecialAction(QAISA_NoAction);
    EXPECT_TRUE(m_list->IsValidTarget(raider->GetPawn()));
    EXPECT_FALSE(m_list->IsValidTarget(m_controller->GetPawn())) << "never its own pawn";
    EXPECT_FALSE(m_list->IsValidTarget(friendAI->GetPawn()));

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQVehicle* vehicle = World()->SpawnActor<AQVehicle>(AQVehicle::StaticClass(), FVector(0.0f, 800.0f, 100.0f), FRotator::ZeroRotator, params);
    // The refusals below mean something only if the vehicle really has no driver.
    ASSERT_FALSE(vehicle->IsControlled());
    EXPECT_FALSE(FQAITarget(m_list, vehicle).IsValidTargetCheck()) << "a vehicle nobody drives";
    EXPECT_FALSE(m_list->IsValidTarget(vehicle));
}

TEST_F(QAITargetListTest, ADeadPawnStaysATargetUntilTheTimeToForgetItHasPassed)
{
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector(3000.0f, 0.0f, 0.0f));
    FQAITarget* target = m_list->GetAndCreateTarget(player, false);
    ASSERT_NE(target, nullptr);
    player->m_pawnHealth->m_health = 0.0f;
    // The death is set up by hand, health and stamp together; the time to forget the pawn runs
    // from this stamp.
    player->m_pawnDiedTimeStamp = Now;
    ASSERT_TRUE(player->IsDead());
    struct Case
    {
        float at;
        bool valid;
    };
    // With 3 seconds to forget, the pawn is still valid at exactly 103 and no longer at 103.5.
    const Case cases[] = {{Now + 1.0f, true}, {Now + 3.0f, true}, {Now + 3.5f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.at);
        World()->TimeSeconds = c.at;
        // Moved along with the clock, so that only the time since death differs between the cases.
        target->m_lastSensedTime = c.at;
        EXPECT_EQ(target->IsValidTargetCheck(), c.valid);
    }

    // a death without its time stamp is reported and judged by the lowest time
    player->m_pawnDiedTimeStamp = -100000.0f;
    m_nav.m_logs.Clear();
    // The clock still stands at 103.5, where the pawn was already forgotten with its proper stamp,
    // so this result alone proves little; the logged error shows that the missing stamp was
    // noticed.
    EXPECT_FALSE(target->IsValidTargetCheck());
    EXPECT_TRUE(m_nav.m_logs.Contains("AI Target considered dead, but timestamp of death is not set!", "LogQAI", ELogVerbosity::Error));
}
