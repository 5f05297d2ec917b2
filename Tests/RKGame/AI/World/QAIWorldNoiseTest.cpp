// Noise for AI on a small level: the AI world's noise ranges, a sprinting player's footsteps and the
// script library's noises reaching the hearing of real AI agents within range (and not beyond), a
// controller's noise attributed to its pawn, noises of makers without a team, the bounds on what a
// noise may be, and the noise debug logs.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawnPlayer.h"
#include "CoreTypes/QPawnTypes.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
// Drives noises through the AI world and reads the outcome in two places: the world's own record
// (noise count, last range, debug logs) and the target lists of the listening AI. The fixture
// builds a floor with navigation, gives the AI world a zone and starts the clock at 10; its spawn
// helpers add the pawns they make to that zone. A test then places a player and listeners at
// chosen distances and makes noises. A target can appear as soon as the noise is made, but what a
// listener concludes from it is checked after TickLists has moved the clock and ticked its list.
FQS_CharacterDataTableRow NoiseTestRow()
{
    FQS_CharacterDataTableRow row;
    // With a multiplier of 1 the distances in these tests compare directly with the noise ranges:
    // a listener 1900 away is inside a range of 2000, one 2121 away is not.
    row.m_hearingRangeMultiplier = 1.0f;
    row.m_recentlyHeardTime = 5.0f;
    row.m_maxAge = 30.0f;
    return row;
}

class QAIWorldNoiseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_zone = World()->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The zone has to be in place before a noise is made. The bounds test below shows that
        // MakeNoiseForAI records nothing while the AI world has none.
        AIWorld()->SetAIWorldZone(m_zone);
        // A fatal failure in SetUp makes gtest skip the test body, so no test places agents on a
        // level that did not build.
        ASSERT_TRUE(m_nav.Build(QAINavTest::MakeFloorInput()));
        // A time stamp left at 0 would be 10 seconds old here, more than the 5 seconds of
        // m_recentlyHeardTime in NoiseTestRow.
        World()->TimeSeconds = 10.0f;
    }
    UWorld* World() const { return m_nav.GetWorld(); }
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }

    // Returns a listener that is ready to hear: its pawn is marked as finished spawning by hand,
    // it gets the fixed row of NoiseTestRow, and its pawn joins the zone. The row is set before
    // UpdateCharacterData is called, so the update works with these values.
    AQAIController* SpawnAI(const FVector& feet)
    {
        AQAIController* controller = m_nav.SpawnAgent(feet);
        controller->GetPawnAI()->m_finishedSpawning = true;
        controller->SetCharacterData(NoiseTestRow());
        controller->UpdateCharacterData();
        m_zone->AddTarget(controller->GetPawn());
        return controller;
    }
    AQPawnPlayer* SpawnPlayer(const FVector& feet)
    {
        AQPawnPlayer* pawn = m_nav.SpawnPlayer(feet);
        m_zone->AddTarget(pawn);
        return pawn;
    }
    static UQAITargetListComponent* List(const AQAIController* controller) { return controller->GetTargetListComponent(); }
    // Null means the list holds no target for that actor, which the tests read as "did not hear
    // it".
    static FQAITarget* TargetOf(const AQAIController* controller, const AActor* actor) { return List(controller)->GetTargetByActorSearch(actor); }
    // Moves the world's clock before it ticks the lists, so they see the new time. Lists that are
    // not passed in stay as they are, so a test has to name each listener whose state it checks
    // afterwards.
    void TickLists(const TArray<AQAIController*>& controllers, float deltaTime = 0.1f)
    {
        World()->TimeSeconds += deltaTime;
        for (AQAIController* controller : controllers) List(controller)->TickComponent(deltaTime, LEVELTICK_All, nullptr);
    }
    // The -1 for an empty record cannot be mistaken for a noise, because ranges of 0 and below are
    // not recorded.
    float LastNoiseRange() const { return AIWorld()->GetRecentNoises().Num() ? AIWorld()->GetRecentNoises().Last().m_range : -1.0f; }

    FQAINavTestWorld m_nav;
    AQAIWorldZone* m_zone = nullptr;
};
}  // namespace

TEST_F(QAIWorldNoiseTest, NoiseLevelsGiveTheClassDefaultRanges)
{
    struct Case
    {
        QE_AINoiseRange level;
        float range;
        bool warns;
    };
    // The last row casts a number outside the named levels. It gives -1 like QAINR_NoNoise, but
    // with a warning, so the two differ in the log and not in the result.
    const Case cases[] = {
        {QAINR_Low, 1000.0f, false},
        {QAINR_Medium, 2000.0f, false},
        {QAINR_High, 3000.0f, false},
        {QAINR_NoNoise, -1.0f, false},
        {static_cast<QE_AINoiseRange>(7), -1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << int(c.level));
        m_nav.m_logs.Clear();
        EXPECT_FLOAT_EQ(AIWorld()->GetNoiseRange(c.level), c.range);
        EXPECT_EQ(m_nav.m_logs.Contains("Requested an invalid noiseRange in AQAIWorld::GetNoiseRange enum value: 7", "LogQAI", ELogVerbosity::Warning),
                  c.warns);
    }
}

TEST_F(QAIWorldNoiseTest, ASprintingPlayersFootstepsAreHeardByTheAIInRangeOnly)
{
    AQPawnPlayer* player = SpawnPlayer(FVector::ZeroVector);
    player->m_noiseRangeFootstepSprint = QAINR_Medium;  // 2000
    // The four listeners lie around the range of 2000. Both far ones have each coordinate below
    // 2000 while the straight distance is larger (1800 and 1800 give 2546), so a check made per
    // axis would wrongly let them hear.
    AQAIController* close = SpawnAI(FVector(600.0f, 0.0f, 0.0f));
    AQAIController* edge = SpawnAI(FVector(0.0f, 1900.0f, 0.0f));
    AQAIController* beyond = SpawnAI(FVector(-1500.0f, -1500.0f, 0.0f));  // 2121 away
    AQAIController* farAway = SpawnAI(FVector(1800.0f, 1800.0f, 0.0f));
    UQMovementComp_Character* movement = player->GetQMovementComponent();
    ASSERT_NE(movement, nullptr);
    // A zero rotation looks along +X, the direction of the velocity set below, so the player is
    // moving forward when the sprint is asked for.
    Cast<AQPlayerController>(player->GetController())->SetControlRotation(FRotator::ZeroRotator);
    movement->SetMovementMode(MOVE_Walking);
    movement->Velocity = FVector(300.0f, 0.0f, 0.0f);
    // The noise call is silent for a player who does not sprint, as the end of this test shows, so
    // a refused sprint has to stop the test here.
    ASSERT_TRUE(movement->StartSprinting());

    movement->TryMakeSprintingFootstepNoise();
    TickLists({close, edge, beyond, farAway});
    struct Case
    {
        const char* name;
        AQAIController* listener;
        bool hears;
    };
    const Case cases[] = {{"600 away", close, true}, {"1900 away", edge, true}, {"2121 away", beyond, false}, {"2546 away", farAway, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FQAITarget* target = TargetOf(c.listener, player);
        // Compares whether a target exists with whether one is expected. It is fatal because the
        // checks below read through the pointer.
        ASSERT_EQ(target != nullptr, c.hears);
        if (!c.hears) continue;
        EXPECT_EQ(target->m_kind, EQAITargetKind::PlayerPawn);
        EXPECT_EQ(target->m_lastSensedLocation, player->GetActorLocation());
        EXPECT_TRUE(target->IsRecentlyHeard()) << "heard once the reaction delay ran out";
        EXPECT_TRUE(target->m_needsInvestigation);
        EXPECT_FALSE(target->m_isInSight);
        EXPECT_EQ(List(c.listener)->GetTargetWithHighestAggro(), target);
    }

    // a player who walks makes no sprint noise
    movement->StopSprinting();
    // The count is compared and not the last range, since that range would still be the one of the
    // sprint noise.
    const int32 noises = AIWorld()->GetNoiseCount();
    movement->TryMakeSprintingFootstepNoise();
    EXPECT_EQ(AIWorld()->GetNoiseCount(), noises);
}

TEST_F(QAIWorldNoiseTest, TheScriptLibraryTakesTheOverrideOnlyAboveOne)
{
    AQPawnPlayer* player = SpawnPlayer(FVector::ZeroVector);
    struct Case
    {
        QE_AINoiseRange level;
        float rangeOverride;
        float expected;  // < 0: no noise
    };
    // Exactly 1 still counts as no override, while 1.5 is taken literally and makes a Low noise
    // far quieter than its level. An override also gives a range to QAINR_NoNoise, which alone
    // makes no noise.
    const Case cases[] = {
        {QAINR_Low, 0.0f, 1000.0f}, {QAINR_Low, 1.0f, 1000.0f}, {QAINR_Low, 1.5f, 1.5f},
        {QAINR_High, 2500.0f, 2500.0f}, {QAINR_NoNoise, 0.0f, -1.0f}, {QAINR_NoNoise, 400.0f, 400.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << int(c.level) << ", override " << c.rangeOverride);
        const int32 noises = AIWorld()->GetNoiseCount();
        UQKismetFunctionLibrary::MakeNoiseForAI(player, c.level, c.rangeOverride, uint8(QTI_NoTeam));
        if (c.expected < 0.0f)
        {
            EXPECT_EQ(AIWorld()->GetNoiseCount(), noises) << "no noise";
            continue;
        }
        // Fatal, because without a new noise LastNoiseRange would return the range of an earlier
        // case.
        ASSERT_EQ(AIWorld()->GetNoiseCount(), noises + 1);
        EXPECT_FLOAT_EQ(LastNoiseRange(), c.expected);
    }
}

TEST_F(QAIWorldNoiseTest, AControllersNoiseIsItsPawnsAndItsAttributeScalesTheRange)
{
    AQPawnPlayer* player = SpawnPlayer(FVector::ZeroVector);
    // 1200 lies between the plain range of 1000 and the raised one of 1500, so the same listener
    // misses the first noise and hears the second.
    AQAIController* listener = SpawnAI(FVector(1200.0f, 0.0f, 0.0f));
    AIWorld()->MakeNoiseForAI(player->GetController(), 1000.0f, uint8(QTI_NoTeam));
    ASSERT_GT(AIWorld()->GetRecentNoises().Num(), 0);
    EXPECT_EQ(AIWorld()->GetRecentNoises().Last().m_noiseMaker.Get(), player);
    EXPECT_EQ(TargetOf(listener, player), nullptr) << "1200 away, beyond 1000";

    UQGameplayAttributeComponent* attributes = player->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // The base value is 0, so the modifier added next is the whole change to the range.
    if (!attributes->FindAttribute(QGameplayNames::PawnMakeNoiseRangeModifier)) attributes->AddAttribute(QGameplayNames::PawnMakeNoiseRangeModifier, 0.0f);
    ASSERT_GE(attributes->AddAttributeModifier(FString("AM(PawnMakeNoiseRangeModifier +50%)"), FName("Test")), 0);
    AIWorld()->MakeNoiseForAI(player->GetController(), 1000.0f, uint8(QTI_NoTeam));
    // 1000 raised by 50% is 1500. The controller was passed as the maker, yet the attribute that
    // counts is the one on its pawn.
    EXPECT_FLOAT_EQ(LastNoiseRange(), 1500.0f);
    EXPECT_NE(TargetOf(listener, player), nullptr) << "the louder noise carries to it";
}

TEST_F(QAIWorldNoiseTest, AMakerWithoutATeamLeavesALocationNamedAfterIt)
{
    AQAIController* listener = SpawnAI(FVector(300.0f, 0.0f, 0.0f));
    AActor* crate = m_nav.SpawnMarker(FVector(0.0f, 0.0f, 50.0f));
    AIWorld()->MakeNoiseForAI(crate, 1000.0f, uint8(QTI_NoTeam));
    EXPECT_EQ(TargetOf(listener, crate), nullptr) << "not the maker";
    // The crate cannot be found by actor, so the target is fetched as the list's first noise
    // target. It carries the crate's name and position but is of kind Location.
    FQAITarget* location = List(listener)->GetFirstNoiseTarget();
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->m_name, crate->GetFName());
    EXPECT_EQ(location->m_kind, EQAITargetKind::Location);
    EXPECT_EQ(location->m_lastSensedLocation, crate->GetActorLocation());
    TickLists({listener});
    EXPECT_TRUE(location->IsValidTarget());
    EXPECT_FLOAT_EQ(List(listener)->GetTargetAggro(*location), 1.0f);
}

TEST_F(QAIWorldNoiseTest, ANoiseNeedsAZoneAMakerAndARangeAndIsBounded)
{
    AQPawnPlayer* player = SpawnPlayer(FVector::ZeroVector);
    AQAIController* listener = SpawnAI(FVector(300.0f, 0.0f, 0.0f));
    AIWorld()->m_isNoiseDebugEnabled = true;
    struct Case
    {
        const char* name;
        AActor* maker;
        float range;
        bool withZone;
        float heardRange;  // < 0: no noise
        const char* log;   // expected warning, or null
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // Not-a-number needs its own row because comparisons with it are false: a test for "range <=
    // 0" would let it pass. Infinity is refused with a warning, while a large finite range is
    // accepted and cut to 10000.
    const Case cases[] = {
        {"a plain noise", player, 800.0f, true, 800.0f, nullptr},
        {"no zone", player, 800.0f, false, -1.0f, nullptr},
        {"a range of 0", player, 0.0f, true, -1.0f, nullptr},
        {"a negative range", player, -1.0f, true, -1.0f, nullptr},
        {"not a number", player, std::numeric_limits<float>::quiet_NaN(), true, -1.0f, nullptr},
        {"no maker", nullptr, 800.0f, true, -1.0f, "AQAIWorld::MakeNoiseForAI - noiseMaker is null!"},
        {"an endless range", player, infinity, true, -1.0f, "that is not finite"},
        {"louder than the limit", player, 50000.0f, true, 10000.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one world, so the traces of the previous one go first: the heard target,
        // the made-noise log and the captured messages. The zone is set again each time because
        // the "no zone" case takes it away.
        List(listener)->ClearTargets();
        AIWorld()->m_madeNoiseLog = FQAINoiseDebugLog();
        AIWorld()->SetAIWorldZone(c.withZone ? m_zone : nullptr);
        m_nav.m_logs.Clear();
        const int32 noises = AIWorld()->GetNoiseCount();
        AIWorld()->MakeNoiseForAI(c.maker, c.range, uint8(QTI_NoTeam));
        const bool made = c.heardRange >= 0.0f;
        EXPECT_EQ(AIWorld()->GetNoiseCount(), noises + (made ? 1 : 0));
        EXPECT_EQ(TargetOf(listener, player) != nullptr, made);
        EXPECT_EQ(AIWorld()->m_madeNoiseLog.m_entries.Num(), made ? 1 : 0);
        if (made)
        {
            EXPECT_FLOAT_EQ(LastNoiseRange(), c.heardRange);
        }
        if (c.log)
        {
            EXPECT_TRUE(m_nav.m_logs.Contains(c.log, "LogQAI", ELogVerbosity::Warning)) << c.log;
        }
    }

    // environmental noises keep the same bounds
    AIWorld()->SetAIWorldZone(m_zone);
    // The last case left the player in the list. Without clearing it, GetFirstNoiseTarget could
    // not speak for the environmental noises alone.
    List(listener)->ClearTargets();
    AIWorld()->MakeEnvironmentalNoise(FVector(infinity, 0.0f, 0.0f), 800.0f, FName("Bolt"));
    EXPECT_EQ(List(listener)->GetFirstNoiseTarget(), nullptr);
    // The listener stands 200 from this point, well within the capped range of 10000.
    AIWorld()->MakeEnvironmentalNoise(FVector(100.0f, 0.0f, 0.0f), 50000.0f, FName("Bolt"));
    EXPECT_FLOAT_EQ(LastNoiseRange(), 10000.0f);
    EXPECT_NE(List(listener)->GetFirstNoiseTarget(), nullptr);
}

TEST_F(QAIWorldNoiseTest, TheDebugLogsKeepMadeAndHeardNoisesWhileDebuggingIsOn)
{
    AQPawnPlayer* player = SpawnPlayer(FVector::ZeroVector);
    AQAIController* listener = SpawnAI(FVector(300.0f, 0.0f, 0.0f));
    AIWorld()->MakeNoiseForAI(player, 800.0f, uint8(QTI_NoTeam));
    EXPECT_EQ(AIWorld()->m_madeNoiseLog.m_entries.Num(), 0) << "off by default";
    EXPECT_EQ(AIWorld()->m_heardNoiseLog.m_entries.Num(), 0);

    AIWorld()->m_isNoiseDebugEnabled = true;
    AIWorld()->MakeNoiseForAI(player, 800.0f, uint8(QTI_NoTeam));
    AIWorld()->MakeNoiseForAI(player, 900.0f, uint8(QTI_NoTeam));
    // This is a reference, so the checks further down see entries added after this line.
    const FQAINoiseDebugLog& made = AIWorld()->m_madeNoiseLog;
    ASSERT_EQ(made.m_entries.Num(), 2);
    EXPECT_FLOAT_EQ(made.m_entries[0].m_kind, 2.0f);
    EXPECT_EQ(made.m_entries[0].m_noiseMaker.Get(), player);
    EXPECT_EQ(made.m_entries[0].m_position, player->GetActorLocation());
    // The newest entry is kept per maker name, so the noises of 800 and 900 are two entries in the
    // list but one here.
    const FQAINoiseDebugEntry* latest = made.m_latestByMaker.Find(player->GetName());
    ASSERT_NE(latest, nullptr);
    EXPECT_FLOAT_EQ(latest->m_range, 900.0f) << "the newest replaces the older";
    const FQAINoiseDebugLog& heard = AIWorld()->m_heardNoiseLog;
    ASSERT_EQ(heard.m_entries.Num(), 2) << "the listener heard both";
    EXPECT_FLOAT_EQ(heard.m_entries[0].m_kind, 1.0f);
    // In the heard log m_noiseMaker holds the pawn that heard the noise, not the one that made it.
    // m_kind tells the logs apart: 1 here, 2 in the made log.
    EXPECT_EQ(heard.m_entries[0].m_noiseMaker.Get(), listener->GetPawn());

    // Adds to the heard log directly, without a maker. The entry joins the list, but
    // m_latestByMaker keeps just the listener's name.
    AIWorld()->CreateNoiseDebugEntry(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(heard.m_entries.Last().m_range, 16.0f) << "a range of 0 shows as 16";
    EXPECT_EQ(heard.m_latestByMaker.Num(), 1) << "no maker, no name";

    // nobody reading them must not grow the server without end
    for (int32 i = 0; i < FQAINoiseDebugLog::MaxEntries + 10; ++i) AIWorld()->AddNoiseMadeDebugEntry(player, 100.0f, FVector::ZeroVector);
    // With the two entries from before, MaxEntries + 12 were added in total, and the log still
    // holds MaxEntries.
    EXPECT_EQ(made.m_entries.Num(), FQAINoiseDebugLog::MaxEntries);

    AIWorld()->m_isNoiseDebugEnabled = false;
    AIWorld()->MakeNoiseForAI(player, 800.0f, uint8(QTI_NoTeam));
    EXPECT_EQ(made.m_entries.Num(), FQAINoiseDebugLog::MaxEntries) << "switched off: kept, no growth";
}
