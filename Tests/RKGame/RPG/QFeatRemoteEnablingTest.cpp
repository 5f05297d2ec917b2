// Remotely enabled feats on the server: the target queries of EFR effects over the world's pawns
// (height, conditions, the pass interval, shared queries, pawns that die), the holds of EFS effects,
// the EFT case, and the levels of a feat family suppressing and restoring each other.
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/RPG/FeatTestSupport.h"

#include "GameFramework/CharacterMovementComponent.h"
#include "RPG/QFeat.h"

#include <gtest/gtest.h>

namespace
{
// Adds and Removes spell this name inside the log text they look for, so renaming the feat means
// changing those two strings as well.
const FName Rallied("Rallied");
}

class QFeatRemoteEnablingTest : public FPawnDamageNetTest
{
protected:
    void TearDown() override
    {
        m_tables.Release();
        FPawnDamageNetTest::TearDown();
    }
    // Each test calls this before StartServer and before it spawns a pawn, because the table is
    // handed over for components made from then on.
    void UseFeats(std::initializer_list<FQTestFeatRow> rows)
    {
        UQDataTable* table = m_tables.Make(rows);
        m_tables.UseForNewComponents({table});
    }
    // An AI pawn held still at the origin, 100 up, the source of the queries (a player's pawn goes
    // where its client moves it).
    AQTestDamagePawn* Source() { return Candidate(FVector(0.0f, 0.0f, 100.0f)); }
    AQTestDamagePawn* Candidate(const FVector& at)
    {
        // Movement is switched off so that gravity cannot pull the pawn down between ticks, and
        // the location is set again afterwards so that it stands exactly at the given point. The
        // height cases differ by only half a unit, so a small drop would change their outcome.
        AQTestDamagePawn* pawn = SpawnVictim(at);
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        pawn->SetActorLocation(at);
        return pawn;
    }
    static bool Enabled(const AQPawn* pawn, FName feat) { return pawn->m_featsComponent->IsFeatEnabled(feat); }
    // The log is the witness for how often a query acted on a pawn. The count runs from the last
    // m_log.Clear(), so where a test clears decides what the number means.
    int32 Adds(const AQPawn* source, const AQPawn* target) const
    {
        return m_log.Count("UQFeatsComponent::TickTargetQueries() : add pawn to query S: " + source->GetName() + " T: " + target->GetName() + " F: Rallied",
                           "LogQFeat", ELogVerbosity::Log);
    }
    int32 Removes(const AQPawn* source, const FString& target) const
    {
        return m_log.Count("UQFeatsComponent::TickTargetQueries() : remove pawn from query S: " + source->GetName() + " T: " + target + " F: Rallied", "LogQFeat",
                           ELogVerbosity::Log);
    }
    FQTestFeatTables m_tables;
};

TEST_F(QFeatRemoteEnablingTest, AnUnconditionedEffectReachesLivingPawnsWithin150UnitsOfHeightOncePerInterval)
{
    // Leader triggers on OnEnable, so enabling it is enough to start its EFR effect. Rallied has
    // no effects of its own and serves purely as a mark on the pawns that were reached.
    UseFeats({{"Leader", "ByRemote()", "OnEnable()", "EFR(Rallied)"}, {"Rallied", "ByRemote()", "Hit()", ""}});
    StartServer(1);
    AQTestDamagePawn* source = Source();
    AQTestDamagePawn* level = Candidate(FVector(300.0f, 0.0f, 100.0f));
    AQTestDamagePawn* above = Candidate(FVector(0.0f, 300.0f, 250.0f));
    AQTestDamagePawn* tooHigh = Candidate(FVector(0.0f, -300.0f, 250.5f));
    AQTestDamagePawn* below = Candidate(FVector(-300.0f, 0.0f, -50.0f));
    AQTestDamagePawn* far = Candidate(FVector(30000.0f, 0.0f, 100.0f));
    // Measures where the root components really are instead of relying on the spawn points. With
    // the source at 100, the pawn at 250.5 is 150.5 above it, just past the limit, while 250 and
    // -50 lie exactly on it and still count.
    const auto heightAboveSource = [source](const AQPawn* pawn) { return pawn->GetRootComponent()->GetComponentLocation().Z - source->GetRootComponent()->GetComponentLocation().Z; };
    ASSERT_FLOAT_EQ(heightAboveSource(above), 150.0f);
    ASSERT_FLOAT_EQ(heightAboveSource(tooHigh), 150.5f);
    ASSERT_FLOAT_EQ(heightAboveSource(below), -150.0f);
    ASSERT_TRUE(source->m_featsComponent->AddFeat(FName("Leader")));
    m_log.Clear();
    source->m_featsComponent->EnableFeat(FName("Leader"));  // registers the effect and forces a pass
    Tick();
    // The pawn 30000 units away is in this list because an effect without conditions has a height
    // limit but no horizontal one.
    for (const AQPawn* pawn : {static_cast<AQPawn*>(level), static_cast<AQPawn*>(above), static_cast<AQPawn*>(below), static_cast<AQPawn*>(far)})
    {
        EXPECT_TRUE(Enabled(pawn, Rallied)) << *pawn->GetName();
        EXPECT_EQ(Adds(source, pawn), 1) << *pawn->GetName();
    }
    // HasFeat is stricter than Enabled here: the feat must not even have been added and left
    // disabled.
    EXPECT_FALSE(tooHigh->m_featsComponent->HasFeat(Rallied)) << "150.5 units above";
    EXPECT_FALSE(source->m_featsComponent->HasFeat(Rallied)) << "the source is no candidate";

    // Spawned after the forced pass, so only a regular one can find it. Nothing has happened after
    // 0.2 s; the further 0.3 s brings the total to 0.5 s and the pass has run.
    AQTestDamagePawn* late = Candidate(FVector(600.0f, 0.0f, 100.0f));
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(late->m_featsComponent->HasFeat(Rallied)) << "no pass before the interval";
    AdvanceSeconds(0.3f);
    EXPECT_TRUE(Enabled(late, Rallied));
    // The log has not been cleared since Leader was enabled, so a count that is still 1 shows that
    // the later pass did not add the pawn a second time.
    EXPECT_EQ(Adds(source, level), 1) << "a pawn that stays costs no call";

    // a pawn that dies leaves at the next pass and its feat ends on its tick after that
    const FString dyingName = level->GetName();
    // Name and weak pointer are taken while the pawn lives: the name is needed to find the removal
    // in the log, and the weak pointer proves that the object still exists before its feats are
    // asked about.
    const TWeakObjectPtr<AQTestDamagePawn> dying(level);
    level->TakeDamage(1000.0f, PointHit(1000.0f, FName("Spine"), UQTestCutDamageType::StaticClass(), FVector(300.0f, 0.0f, 150.0f)), ServerPlayer(0), ServerPawn(0));
    ASSERT_TRUE(level->IsDead());
    AdvanceSeconds(0.5f);
    EXPECT_EQ(Removes(source, dyingName), 1);
    ASSERT_TRUE(dying.IsValid()) << "the dead pawn is still there to ask";
    EXPECT_FALSE(Enabled(level, Rallied));
    EXPECT_TRUE(level->m_featsComponent->HasFeat(Rallied)) << "disabled, still owned";
    EXPECT_TRUE(Enabled(above, Rallied));

    // one that climbs out of reach leaves the same way; one that leaves the world is no longer named
    above->SetActorLocation(FVector(0.0f, 300.0f, 400.0f));
    // Destroyed before the log is cleared and before the next pass, so the query meets an entry
    // whose pawn is gone. The other pawn now stands 300 above the source, twice the limit, and is
    // still removed under its own name.
    below->Destroy();
    m_log.Clear();
    AdvanceSeconds(0.5f);
    EXPECT_EQ(Removes(source, above->GetName()), 1);
    EXPECT_FALSE(Enabled(above, Rallied));
    EXPECT_EQ(Removes(source, "??"), 1);
    EXPECT_TRUE(Enabled(far, Rallied));
}

TEST_F(QFeatRemoteEnablingTest, TwoEffectsShareOneQueryAndTheLastOneToLeaveEndsEveryHold)
{
    // The position in this text is the index DisableFeatEffect takes: 0 is the effect limited to
    // 500 units, 1 the one without conditions. The pawn at 300 satisfies both, the one at 2000
    // only the second.
    UseFeats({{"Leader", "ByRemote()", "OnEnable()", "EFR(Rallied|CC(Distance<=500));EFR(Rallied)"}, {"Rallied", "ByRemote()", "Hit()", ""}});
    StartServer(1);
    AQTestDamagePawn* source = Source();
    AQTestDamagePawn* near = Candidate(FVector(300.0f, 0.0f, 100.0f));
    AQTestDamagePawn* far = Candidate(FVector(2000.0f, 0.0f, 100.0f));
    UQFeatsComponent* feats = source->m_featsComponent;
    ASSERT_TRUE(feats->AddFeat(FName("Leader")));
    feats->EnableFeat(FName("Leader"));
    Tick();
    // Both effects enable the same feat, so they feed one query instead of getting one each.
    ASSERT_EQ(feats->GetTargetQueries().Num(), 1);
    EXPECT_EQ(feats->GetRemotelyEnabledInRangeCount(Rallied), 2);
    EXPECT_TRUE(Enabled(near, Rallied));
    EXPECT_TRUE(Enabled(far, Rallied)) << "either effect accepts";

    m_log.Clear();
    // From here only the distance condition is left, and the pawn at 2000 fails it at the next
    // pass. The pawn at 300 must not lose its feat in between.
    feats->DisableFeatEffect(FName("Leader"), 1);  // the unconditioned one
    AdvanceSeconds(0.5f);
    EXPECT_EQ(Removes(source, far->GetName()), 1);
    EXPECT_FALSE(Enabled(far, Rallied));
    EXPECT_TRUE(Enabled(near, Rallied)) << "the other effect's reach stays";

    // A query keeps two sets and m_currentSet tells which one is live, 0 for the first and
    // otherwise the second. The size is read before the last effect goes, because the holds
    // counted here are about to end.
    const FQFeatTargetQuery& query = feats->GetTargetQueries()[0];
    const int32 held = query.m_currentSet == 0 ? query.m_firstSet.Num() : query.m_secondSet.Num();
    // Without this an empty set would let the later comparison pass as 0 equal to 0.
    ASSERT_GE(held, 1);
    m_log.Clear();
    feats->DisableFeatEffect(FName("Leader"), 0);
    // Two plain ticks instead of half a second: letting the holds go does not wait for the next
    // pass.
    Tick();
    Tick();
    EXPECT_FALSE(Enabled(near, Rallied)) << "every hold ended at once";
    EXPECT_EQ(Removes(source, "??"), held) << "the pawns of the holds let go are not named";
    EXPECT_EQ(feats->GetTargetQueries().Num(), 1) << "queries stay";
}

TEST_F(QFeatRemoteEnablingTest, LevelsOfAFamilySuppressAndRestoreEachOther)
{
    // The part before the underscore names the family and the number after it the level, so X_2
    // stands above X_1.
    UseFeats({{"X_1", "ByRemote()", "Hit()", "AM(PawnRageGainModifier +10%)"}, {"X_2", "ByRemote()", "Hit()", "AM(PawnRageGainModifier +10%)"}});
    StartServer(1);
    AQTestDamagePawn* pawn = Candidate(FVector(300.0f, 0.0f, 100.0f));
    UQFeatsComponent* feats = pawn->m_featsComponent;
    // The third argument of AddRemotelyEnabledFeat selects the behaviour: with EFS the caller gets
    // a handle that keeps the feat enabled, with EFT the returned pointer is empty even when the
    // feat was enabled.
    const FName EFS("EFS"), EFT("EFT"), X1("X_1"), X2("X_2");

    // The caller owns the hold through this pointer. Resetting the last reference gives it up, and
    // the feat is disabled on the component's next tick, which is why a Tick follows each Reset.
    TSharedPtr<FQRemotelyEnabledFeatHandle> low = feats->AddRemotelyEnabledFeat(X1, nullptr, EFS);
    ASSERT_TRUE(low.IsValid());
    EXPECT_TRUE(feats->IsFeatEnabled(X1));
    m_log.Clear();
    TSharedPtr<FQRemotelyEnabledFeatHandle> high = feats->AddRemotelyEnabledFeat(X2, nullptr, EFS);
    EXPECT_TRUE(feats->IsFeatEnabled(X2));
    EXPECT_FALSE(feats->IsFeatEnabled(X1)) << "the higher level suppresses the held lower one";
    EXPECT_EQ(m_log.Count("UQFeatsComponent::AddRemotelyEnabledFeat() : disable lower level feat(s) X_1 < X_2", "LogQFeat", ELogVerbosity::Log), 1);
    high.Reset();
    Tick();
    EXPECT_FALSE(feats->IsFeatEnabled(X2));
    EXPECT_TRUE(feats->IsFeatEnabled(X1)) << "restored when the higher hold ends";

    // an EFS for the lower level while the higher is enabled: added, held, left disabled
    low.Reset();
    Tick();
    // A feat whose hold has ended stays owned, so it is removed by hand. Otherwise the later
    // HasFeat check could be met by the old entry instead of the new call.
    feats->RemoveFeat(X1);
    high = feats->AddRemotelyEnabledFeat(X2, nullptr, EFS);
    m_log.Clear();
    low = feats->AddRemotelyEnabledFeat(X1, nullptr, EFS);
    EXPECT_TRUE(low.IsValid());
    EXPECT_TRUE(feats->HasFeat(X1));
    EXPECT_FALSE(feats->IsFeatEnabled(X1));
    EXPECT_EQ(m_log.Count("UQFeatsComponent::AddRemotelyEnabledFeat() : could not enable lower level feat named X_1 for actor " + pawn->GetName(), "LogQFeat",
                          ELogVerbosity::Log),
              1);

    // an EFT for the lower level: nothing while the higher is in use, added and enabled when not
    low.Reset();
    Tick();
    feats->RemoveFeat(X1);
    // The Hit activates X_2, and an active count of 1 is what turns the EFT away; the same number
    // appears as "ac: 1" in the log text.
    feats->HandleFeatTrigger(FName("Hit"), nullptr, nullptr);
    ASSERT_EQ(feats->FindFeat(X2)->GetActiveCount(), 1);
    m_log.Clear();
    EXPECT_FALSE(feats->AddRemotelyEnabledFeat(X1, nullptr, EFT).IsValid());
    EXPECT_FALSE(feats->HasFeat(X1));
    EXPECT_EQ(m_log.Count("could not enable lower level feat named X_1 for actor " + pawn->GetName() + " (ac: 1)", "LogQFeat", ELogVerbosity::Log), 1);
    // The hold in `high` is kept throughout, so it is the deactivation of X_2 and not the end of
    // its hold that lets the lower level in.
    feats->DeactivateFeat(X2);
    EXPECT_FALSE(feats->AddRemotelyEnabledFeat(X1, nullptr, EFT).IsValid()) << "EFT holds nothing";
    EXPECT_TRUE(feats->IsFeatEnabled(X1));
    // A released hold would disable the feat on this tick, so staying enabled shows that no hold
    // was behind it.
    Tick();
    EXPECT_TRUE(feats->IsFeatEnabled(X1)) << "and nothing ends it";
}

TEST_F(QFeatRemoteEnablingTest, AnEFSHoldsItsFeatUntilItsFeatDeactivates)
{
    UseFeats({{"Selfish", "OnAcquire()", "Hit()", "EFS(Boost)"}, {"Boost", "ByRemote()", "Hit()", ""}});
    StartServer(1);
    // Uses the player's own pawn, since no position matters here. Selfish is enabled by being
    // acquired, so adding it is enough for the Hit triggers to work.
    UQFeatsComponent* feats = ServerPawn(0)->m_featsComponent;
    ASSERT_TRUE(feats->AddFeat(FName("Selfish")));
    feats->HandleFeatTrigger(FName("Hit"), nullptr, nullptr);
    feats->HandleFeatTrigger(FName("Hit"), nullptr, nullptr);
    EXPECT_TRUE(feats->IsFeatRemotelyHeld(FName("Boost")));
    EXPECT_EQ(feats->FindFeat(FName("Selfish"))->GetActiveCount(), 1) << "one handle for the two activations";
    feats->DeactivateFeat(FName("Selfish"));
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Boost"))) << "until the next tick";
    Tick();
    EXPECT_FALSE(feats->IsFeatEnabled(FName("Boost")));
    EXPECT_TRUE(feats->HasFeat(FName("Boost")));
}

TEST(QFeatLevelsTest, TheHighestHigherLevelAndEveryLowerOneOfTheFamily)
{
    struct FCase
    {
        const char* name;
        TArray<FName> names;
        const char* higher;
        TArray<FName> lower;
    };
    // Levels compare as numbers, not as text: for X_3 the answer is X_10 and not X_4. The feat
    // itself and other families such as Y_1 are passed over. A candidate X_a counts as level 0,
    // but when the feat asked about has no underscore or no digits after it, both results stay
    // empty.
    const FCase cases[] = {
        {"X_2", {FName("X_1"), FName("X_3"), FName("X_5"), FName("Y_1"), FName("X_2")}, "X_5", {FName("X_1")}},
        {"X_3", {FName("X_10"), FName("X_4"), FName("X_0")}, "X_10", {FName("X_0")}},
        {"X_1", {FName("X_2"), FName("X_2b")}, "X_2", {}},  // a tie: the first
        {"X_1", {FName("X_a")}, "None", {FName("X_a")}},    // no digits: level 0
        {"X", {FName("X_1")}, "None", {}},
        {"X_b", {FName("X_1")}, "None", {}},
    };
    for (const FCase& c : cases)
    {
        // Both outputs start with a stale value, so a case that expects nothing also proves that
        // the function overwrites what it was given.
        FName higher("Stale");
        TArray<FName> lower{FName("Stale")};
        FindFeatLevels(c.name, c.names, higher, lower);
        EXPECT_EQ(higher, FName(c.higher)) << c.name;
        EXPECT_EQ(lower, c.lower) << c.name;
    }
}
