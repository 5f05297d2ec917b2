// The AI's melee attack choice: the attack list its weapon's table gives, and the rows tested in
// order by context, cooldown, check interval, arms, range, crawler state, zombie grab and chance, the
// reach test of the row that passed, and the arc drawn for the attacking arm; the chosen attack
// starts on the AI pawn's weapon.
#include "RKGame/Pawn/QPawnTestSupport.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/DataTable.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/TestGeometry.h"
#include "Weapons/Components/QWeaponComponentAIAttackSelection.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Trait/QTrait_Melee.h"

#include <limits>
#include <utility>

namespace
{
// A weapon whose script names the AI attack table the test gives it, and remembers what it was asked.
class AQTestAIMeleeWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestAIMeleeWeapon, AQWeapon)
public:
    using Super::Super;
    // Hands out whatever table the test has set, null included, and records the AI's traits it was
    // asked about. The request count tells how often the attack list was built.
    UDataTable* DetermineDataTableAIMeleeAttacks(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute, bool isFemale) override
    {
        ++m_tableRequests;
        m_askedEnemyType = enemyType;
        m_askedAttribute = characterAttribute;
        m_askedFemale = isFemale;
        return m_table;
    }
    UDataTable* m_table = nullptr;
    int32 m_tableRequests = 0;
    // The starting values differ from those the list test gives its AI, so a request that never
    // came, or came with defaults, shows up.
    QE_EnemyType m_askedEnemyType = QET_Invalid;
    QE_CharacterAttribute m_askedAttribute = QCA_None;
    bool m_askedFemale = false;
};

// An AI pawn whose arms the test takes away.
class AQTestArmedAI : public AQPawnAI
{
    DECLARE_CLASS(AQTestArmedAI, AQPawnAI)
public:
    using Super::Super;
    // Sets the pawn's two flags directly, without dismemberment or damage, so a test can also give
    // an arm back.
    void SetArms(bool right, bool left)
    {
        m_canAttackWithRightArm = right;
        m_canAttackWithLeftArm = left;
    }
};

IMPLEMENT_CLASS(AQTestAIMeleeWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestArmedAI, "/Script/RKGameTests", CLASS_None)

FQAIMeleeAttackRow MakeRow(const char* attackName, const char* context, float maxRange2D = 1000.0f)
{
    // A permissive row: the Z band of 500 either way and the 2D reach of 1000 admit the default
    // target 100 away, so a test restricts just the field it is about. The context is an
    // enumerator's name as text, and a row whose text matches no context is dropped when the list
    // is built.
    FQAIMeleeAttackRow row;
    row.m_meleeAttackName = FName(attackName);
    row.m_attackType = FName(context);
    row.m_maxRange2D = maxRange2D;
    row.m_minRangeZ = -500.0f;
    row.m_maxRangeZ = 500.0f;
    return row;
}

// The attack name is the key that joins these arcs to table rows; a row without a matching entry
// is left out of the list. The fallback names serve when the attacking arm has none of its own.
FQAIMeleeAttackArcNameLookUp MakeArcs(const char* attackName, TArray<FName> right, TArray<FName> left, TArray<FName> fallback)
{
    FQAIMeleeAttackArcNameLookUp arcs;
    arcs.m_meleeAttackName = FName(attackName);
    arcs.m_meleeArcNames_RightArm = std::move(right);
    arcs.m_meleeArcNames_LeftArm = std::move(left);
    arcs.m_meleeArcNames_Fallback = std::move(fallback);
    return arcs;
}
}

class QWeaponComponentAIAttackSelectionTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        // Set before StartServer, which populates the world, so the floor is there when the pawns
        // are spawned.
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
        StartServer(0);
        m_table = NewObject<UDataTable>(GetTransientPackage());
        // The table is held by plain pointers that the garbage collector doesn't see. Rooting
        // keeps it alive between frames; TearDown has to undo it.
        m_table->AddToRoot();
        // The row struct has to be known before rows are added, because the table stores them by
        // that type.
        m_table->SetRowStruct(FQAIMeleeAttackRow::StaticStruct());
        m_ai = SpawnPawn<AQTestArmedAI>(FVector(0.0f, 0.0f, 0.0f));
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The selection refuses to choose for a pawn without an AI controller, so the other tests
        // depend on this.
        m_controller->Possess(m_ai);
        m_target = SpawnPawn<AQTestPawn>(FVector(100.0f, 0.0f, 0.0f));
        TickFrames(30);  // both stand on the floor
    }
    void TearDown() override
    {
        // Unrooted before the base class tears the world down. The check covers a SetUp that ended
        // before the table was made.
        if (m_table) m_table->RemoveFromRoot();
        FQPawnTest::TearDown();
    }

    // The AI's weapon with an attack selection of these arcs over the rows (registered after them).
    UQWeaponComponentAIAttackSelection* Equip(const TArray<TPair<FName, FQAIMeleeAttackRow>>& rows, TArray<FQAIMeleeAttackArcNameLookUp> arcs,
                                             int32 seed = 7)
    {
        // The one table is reused by tests that equip several times, so old rows have to go first
        // or they would be chosen ahead of the new ones.
        m_table->EmptyTable();
        for (const auto& row : rows) m_table->AddRow(row.Key, row.Value);
        FActorSpawnParameters params;
        params.Owner = m_ai;
        params.Instigator = m_ai;
        params.bNoFail = true;
        m_weapon = ServerWorld()->SpawnActor<AQTestAIMeleeWeapon>(AQTestAIMeleeWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The table, the arcs and the seed have to be in place before RegisterComponent below,
        // because registering asks the weapon for its table and builds the attack list. Arcs set
        // later would be too late to keep their rows.
        m_weapon->m_table = m_table;
        UQWeaponComponentAIAttackSelection* selection =
            NewObject<UQWeaponComponentAIAttackSelection>(m_weapon, UQWeaponComponentAIAttackSelection::StaticClass(), FName("AIAttacks"));
        selection->m_attackArcs = std::move(arcs);
        selection->m_randomSeed = seed;
        selection->RegisterComponent();
        return selection;
    }
    // A shorthand for rows of one arc name each.
    UQWeaponComponentAIAttackSelection* EquipSimple(const TArray<FQAIMeleeAttackRow>& rows)
    {
        TArray<TPair<FName, FQAIMeleeAttackRow>> named;
        TArray<FQAIMeleeAttackArcNameLookUp> arcs;
        for (int32 i = 0; i < rows.Num(); ++i)
        {
            // Row keys are numbered, so two rows may share an attack name without one replacing
            // the other in the table.
            named.Add({FName(*FString::Printf("Row%d", i)), rows[i]});
            // A row named Swipe yields SwipeArc, which is how the tests recognise the row that was
            // chosen.
            const FString arc = rows[i].m_meleeAttackName.ToString() + "Arc";
            // Rows that share an attack name share one arc entry, so a name is added once.
            if (!arcs.ContainsByPredicate([&](const FQAIMeleeAttackArcNameLookUp& e) { return e.m_meleeAttackName == rows[i].m_meleeAttackName; }))
            {
                // The arc goes into the fallback list with both arm lists empty, so it is found
                // whichever arm attacks and the arms can't affect tests about other conditions.
                arcs.Add(MakeArcs(*rows[i].m_meleeAttackName.ToString(), {}, {}, {FName(*arc)}));
            }
        }
        return Equip(named, std::move(arcs));
    }
    void PlaceTarget(const FVector& at) { m_target->SetActorLocation(at); }

    UDataTable* m_table = nullptr;
    AQTestArmedAI* m_ai = nullptr;
    AQAIController* m_controller = nullptr;
    AQTestPawn* m_target = nullptr;
    AQTestAIMeleeWeapon* m_weapon = nullptr;
};

TEST_F(QWeaponComponentAIAttackSelectionTest, TheListKeepsTheTablesUsableRowsInOrderWithTheirContexts)
{
    // The pawn's traits are set before Equip, since building the list is what passes them to the
    // weapon.
    m_ai->m_enemyType = QET_Runner;
    m_ai->m_characterAttribute = QCA_Fat;
    m_ai->m_visualDefinition.m_isFemale = true;
    FQAIMeleeAttackRow grab = MakeRow("Grab", "QAIAC_Charge");
    grab.m_isZombieGrabAttack = true;
    // The capture starts before Equip because the warnings about unusable rows are logged while
    // the list is built.
    FLogCapture capture;
    // Five rows go in and three come out. BadContext names an unknown context and Kick has no arc
    // entry; the rest keep their table order, so Stuck, Door and Grab land at 0, 1 and 2.
    UQWeaponComponentAIAttackSelection* selection = Equip(
        {
            {"Stuck", MakeRow("Bash", "QAIAC_Stuck")},
            {"BadContext", MakeRow("Bash", "QAIAC_Sleeping")},
            {"NoArcs", MakeRow("Kick", "QAIAC_Generic")},
            {"Door", MakeRow("Bash", "QAIAC_Interaction")},
            {"Grab", grab},
        },
        {MakeArcs("Bash", {}, {}, {"BashArc"}), MakeArcs("Grab", {}, {}, {"GrabArc"})});

    EXPECT_EQ(m_weapon->m_attackAISelectionComponent, selection);
    EXPECT_EQ(m_weapon->m_tableRequests, 1);
    EXPECT_EQ(m_weapon->m_askedEnemyType, QET_Runner);
    EXPECT_EQ(m_weapon->m_askedAttribute, QCA_Fat);
    EXPECT_TRUE(m_weapon->m_askedFemale);
    const TArray<FQAIMeleeAttack>& attacks = selection->GetMeleeAttacks();
    ASSERT_EQ(attacks.Num(), 3);
    EXPECT_EQ(attacks[0].m_context, QAIAC_Stuck);
    EXPECT_EQ(attacks[1].m_context, QAIAC_Interaction);
    EXPECT_EQ(attacks[2].m_context, QAIAC_Charge);
    EXPECT_TRUE(selection->HasZombieGrabAttack());
    EXPECT_EQ(capture.Count("Cannot retrieve AttackContext from data table entry. m_meleeAttackName: Bash, m_attackType: QAIAC_Sleeping.", "LogQAISpawn",
                            ELogVerbosity::Warning),
              1);
    EXPECT_EQ(capture.Count("Cannot find a Melee Arc Name definition for AI Melee Attack: Kick of weapon:", "LogQAI", ELogVerbosity::Warning), 1);

    // a pooled weapon handed to a new owner builds the list again
    m_table->RemoveRow("Grab");
    // Removing the row changes the table, not the list already built. The new owner call asks the
    // weapon again, hence the second request and two attacks left.
    m_weapon->InitForAIOwner(m_ai);
    EXPECT_EQ(m_weapon->m_tableRequests, 2);
    EXPECT_EQ(selection->GetMeleeAttacks().Num(), 2);

    // no table: an empty list, said once, and no attack
    m_weapon->m_table = nullptr;
    m_weapon->InitForAIOwner(m_ai);
    // The old two attacks must be gone, not kept from the previous owner, so the Stuck row can no
    // longer be chosen.
    EXPECT_EQ(selection->GetMeleeAttacks().Num(), 0);
    EXPECT_EQ(capture.Count("Cannot create melee attacks. DetermineDataTable retunred no Datatable.", "LogQAI", ELogVerbosity::Error), 1);
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Stuck), NAME_None);
}

TEST_F(QWeaponComponentAIAttackSelectionTest, RowsServeTheirContextWithinTheirRangesBothEndsIncluded)
{
    struct FCase
    {
        const char* what;
        FVector target;  // the pawn stands at the origin, its root 88 above the floor top... wherever it is
        float min2D, max2D, minZ, maxZ;
        EQAIAttackContext asked;
        bool expected;
    };
    // Each end of the 100 to 200 band has a case on the limit and one a unit outside it. The far
    // end lies along Y, so the distance is not just an X difference. A row with zero limits
    // accepts a target at distance 0 and refuses one at 1.
    const FCase cases[] = {
        {"inside the band", {150, 0, 0}, 100, 200, -50, 50, QAIAC_Generic, true},
        {"at the near end", {100, 0, 0}, 100, 200, -50, 50, QAIAC_Generic, true},
        {"at the far end", {0, 200, 0}, 100, 200, -50, 50, QAIAC_Generic, true},
        {"too near", {99, 0, 0}, 100, 200, -50, 50, QAIAC_Generic, false},
        {"too far", {201, 0, 0}, 100, 200, -50, 50, QAIAC_Generic, false},
        {"target above the band", {150, 0, 60}, 100, 200, -50, 50, QAIAC_Generic, false},
        {"target below: pawn above it", {150, 0, -50}, 100, 200, -50, 50, QAIAC_Generic, true},
        {"another context", {150, 0, 0}, 100, 200, -50, 50, QAIAC_Charge, false},
        {"default row at distance 0", {0, 0, 0}, 0, 0, 0, 0, QAIAC_Generic, true},
        {"default row just off 0", {1, 0, 0}, 0, 0, 0, 0, QAIAC_Generic, false},
    };
    for (const FCase& c : cases)
    {
        FQAIMeleeAttackRow row = MakeRow("Swipe", "QAIAC_Generic");
        row.m_minRange2D = c.min2D;
        row.m_maxRange2D = c.max2D;
        row.m_minRangeZ = c.minZ;
        row.m_maxRangeZ = c.maxZ;
        // Without the reach test, context and range alone decide the result.
        row.m_skipLineChecks = true;
        // A new weapon and list per case, so no test or use time carries over from the case
        // before.
        UQWeaponComponentAIAttackSelection* selection = EquipSimple({row});
        // Measured from where the pawn really stands after landing. The choice follows at once,
        // before a frame could let the raised or lowered target move.
        PlaceTarget(m_ai->GetActorLocation() + c.target);
        EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, c.asked) == FName("SwipeArc"), c.expected) << c.what;
    }
}

TEST_F(QWeaponComponentAIAttackSelectionTest, ARowOfChancePointThreeLosesSevenInTenRollsToTheNextRowInTheSameCall)
{
    FQAIMeleeAttackRow rare = MakeRow("Rare", "QAIAC_Generic");
    // Rare stands first and is rolled first. A lost roll goes on to Common, whose default chance
    // lets it pass, so each call yields one of the two names.
    rare.m_chance = 0.3f;
    rare.m_skipLineChecks = true;
    FQAIMeleeAttackRow common = MakeRow("Common", "QAIAC_Generic");
    common.m_skipLineChecks = true;
    UQWeaponComponentAIAttackSelection* selection = EquipSimple({rare, common});

    TArray<FName> first;
    int32 rareCount = 0;
    int32 commonCount = 0;
    constexpr int32 Calls = 2000;
    for (int32 i = 0; i < Calls; ++i)
    {
        const FName chosen = selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic);
        if (i < 50) first.Add(chosen);
        rareCount += chosen == FName("RareArc") ? 1 : 0;
        commonCount += chosen == FName("CommonArc") ? 1 : 0;
    }
    EXPECT_EQ(rareCount + commonCount, Calls) << "every call takes one of the two";
    // About 600 of the 2000 calls should be rare, and 0.04 allows 520 to 680, nearly four standard
    // deviations. The seed is fixed, so the outcome doesn't vary from run to run.
    EXPECT_NEAR(static_cast<double>(rareCount) / Calls, 0.3, 0.04);

    // the same seed gives the same choices
    selection->SetRandomSeed(7);
    for (int32 i = 0; i < first.Num(); ++i) EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), first[i]) << i;
}

TEST_F(QWeaponComponentAIAttackSelectionTest, ACheckIntervalThrottlesTheRowEvenAfterAFailedTestAndACooldownFollowsAUse)
{
    FQAIMeleeAttackRow lunge = MakeRow("Lunge", "QAIAC_Generic");
    lunge.m_minRange2D = 300.0f;
    lunge.m_maxRange2D = 400.0f;
    // The interval runs from the last test, passed or not. The row stands ahead of Swipe, so it is
    // tried first whenever its interval allows.
    lunge.m_checkInterval = 2.0f;
    lunge.m_skipLineChecks = true;
    FQAIMeleeAttackRow swipe = MakeRow("Swipe", "QAIAC_Generic", 500.0f);
    swipe.m_cooldown = 1.0f;
    swipe.m_skipLineChecks = true;
    UQWeaponComponentAIAttackSelection* selection = EquipSimple({lunge, swipe});

    PlaceTarget(m_ai->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("SwipeArc")) << "lunge out of range: tested, failed";
    PlaceTarget(m_ai->GetActorLocation() + FVector(350.0f, 0.0f, 0.0f));
    // The target is now inside Lunge's 300 to 400, so range no longer explains a refusal; the two
    // waits do.
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), NAME_None) << "lunge waits its interval, swipe its cooldown";
    AdvanceSeconds(1.2f);
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("SwipeArc")) << "lunge still waits";
    // 1.2 + 1.0 = 2.2 seconds since Lunge was tested, past its interval of 2. The calls in between
    // must not have restarted the wait: counted from the one at 1.2, it would still have a second
    // to go.
    AdvanceSeconds(1.0f);
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("LungeArc")) << "two seconds after its failed test";
}

TEST_F(QWeaponComponentAIAttackSelectionTest, ABlockedReachEndsTheChoiceWithNoneThoughALaterRowWouldPass)
{
    FQAIMeleeAttackRow traced = MakeRow("Traced", "QAIAC_Generic");
    // This row would pass without a trace, so it would be chosen if a blocked reach moved on to
    // the next row the way a lost chance roll does.
    FQAIMeleeAttackRow untraced = MakeRow("Untraced", "QAIAC_Generic");
    untraced.m_skipLineChecks = true;
    UQWeaponComponentAIAttackSelection* selection = EquipSimple({traced, untraced});
    PlaceTarget(m_ai->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));

    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("TracedArc")) << "nothing in the way";
    const float used = selection->GetMeleeAttacks()[0].m_lastUseTime;
    // The box stands halfway between the pawn and the target at 400, across the line of reach.
    ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(m_ai->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f), FVector(10.0f, 500.0f, 500.0f)));
    TickFrames(2);
    // The target is put back at its exact distance because the two frames that bring in the box
    // may have moved it.
    PlaceTarget(m_ai->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), NAME_None);
    // Time has passed since the first choice, so a fresh use would have changed this value.
    EXPECT_EQ(selection->GetMeleeAttacks()[0].m_lastUseTime, used) << "a blocked row is not used";
    // The lowest float is the mark of a row not yet tested. It still stands after both calls: in
    // the first the traced row won, in the second its blocked reach ended the search.
    EXPECT_EQ(selection->GetMeleeAttacks()[1].m_lastTestTime, std::numeric_limits<float>::lowest()) << "the later row was never tried";
}

TEST_F(QWeaponComponentAIAttackSelectionTest, TheArmsAlternateAndALostArmOrNoArmsPickTheirNames)
{
    FQAIMeleeAttackRow armed = MakeRow("Claw", "QAIAC_Generic");
    armed.m_needsAtLeastOneArm = true;
    armed.m_skipLineChecks = true;
    FQAIMeleeAttackRow bite = MakeRow("Bite", "QAIAC_Generic");
    bite.m_skipLineChecks = true;
    // Claw has a distinct name per arm, so the result shows which arm was picked. F1 must not
    // appear, because an arm that can attack has its own name.
    UQWeaponComponentAIAttackSelection* selection =
        Equip({{"Claw", armed}, {"Bite", bite}}, {MakeArcs("Claw", {"R1"}, {"L1"}, {"F1"}), MakeArcs("Bite", {}, {}, {"Bite1"})});

    TArray<FName> both;
    for (int32 i = 0; i < 4; ++i) both.Add(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic));
    // With both arms the right one starts and each use switches sides.
    EXPECT_EQ(both, (TArray<FName>{"R1", "L1", "R1", "L1"}));

    m_ai->SetArms(false, true);
    // Asked twice, since alternation would show on the second call: the remaining arm has to
    // repeat.
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("L1"));
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("L1"));
    m_ai->SetArms(true, false);
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("R1"));
    m_ai->SetArms(false, false);
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("Bite1")) << "the armed row is skipped";
    EXPECT_EQ(selection->GetLastAttackLimb(), EQAttackLimb::NoArms);

    // a chosen row with no names for the arm and no fallback names
    FLogCapture capture;
    // Index 1 is Bite, the row left for an armless pawn. The list is not rebuilt, so emptying the
    // names now shows that they are looked up at the time of choice. The row passes its tests but
    // there is nothing to draw.
    selection->m_attackArcs[1].m_meleeArcNames_Fallback.Reset();
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), NAME_None);
    EXPECT_EQ(capture.Count("GetRandomizedArcName: MeleeAttack has no support for limb type: 2", "LogQAI", ELogVerbosity::Warning), 1);
}

TEST_F(QWeaponComponentAIAttackSelectionTest, CrawlerRowsServeOnlyCrawlersAndGrabsOnlyAPlayerThatFacesTheAttacker)
{
    FQAIMeleeAttackRow crawl = MakeRow("Crawl", "QAIAC_Generic");
    crawl.m_isOnlyUsableByCrawler = true;
    crawl.m_skipLineChecks = true;
    FQAIMeleeAttackRow grab = MakeRow("Grab", "QAIAC_Charge");
    grab.m_isZombieGrabAttack = true;
    grab.m_skipLineChecks = true;
    // The rows serve different contexts, so asking for Generic tests the crawler rule and asking
    // for Charge tests the grab rule, without one standing in for the other.
    UQWeaponComponentAIAttackSelection* selection = EquipSimple({crawl, grab});

    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), NAME_None) << "a walking pawn";
    m_ai->SetIsCrawler(true);
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), FName("CrawlArc"));
    m_ai->SetIsCrawler(false);

    // a player that can be grabbed, 100 in front of the attacker
    PlaceTarget(m_ai->GetActorLocation() + FVector(0.0f, 600.0f, 0.0f));
    AQPawnPlayer* player = SpawnPawn<AQPawnPlayer>(m_ai->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
    player->GetCharacterMovement()->bRunPhysicsWithNoController = true;  // it stands on the floor without a player
    // Starting in the falling mode lets the player drop onto the floor; the assertions after the
    // frames make sure it landed and did not drift.
    player->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
    TickFrames(30);
    ASSERT_TRUE(player->GetCharacterMovement()->IsMovingOnGround());
    ASSERT_NEAR(FVector::Dist2D(player->GetActorLocation(), m_ai->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f)), 0.0f, 1.0f);
    UQTestFireTrait* victim = AddRunningTrait(player, "GrabVictim", false);
    // The helper adds a running trait, and the player can be grabbed when its victim trait is
    // stopped. The trait is found by the name set on the next line.
    victim->m_state = QTS_Stopped;
    player->m_traitZombieGrabVictimName = FName("GrabVictim");
    // Checked up front, or the cases that expect a refusal could pass for the wrong reason.
    ASSERT_TRUE(player->GetIsZombieGrabAvailable());
    struct FCase
    {
        const char* what;
        float playerYaw;  // the attacker stands at -X of the player
        bool expected;
    };
    // The attacker lies in the direction of yaw 180. At 130 the player is 50 degrees off, cos 50 =
    // 0.64, and is refused; at 140 it is 40 degrees off, cos 40 = 0.77, and is accepted. The limit
    // lies between the two.
    const FCase cases[] = {
        {"faces the attacker", 180.0f, true},
        {"looks away", 0.0f, false},
        {"at 50 degrees: dot 0.64", 130.0f, false},
        {"at 40 degrees: dot 0.77", 140.0f, true},
    };
    for (const FCase& c : cases)
    {
        player->SetActorRotation(FRotator(0.0f, c.playerYaw, 0.0f));
        EXPECT_EQ(selection->EvaluateAIMeleeAttack(player, QAIAC_Charge) == FName("GrabArc"), c.expected) << c.what;
    }
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Charge), NAME_None) << "never an AI or other pawn";
    m_ai->SetArms(true, false);
    // The player is turned to face the attacker fully again, so the missing left arm is the one
    // reason left to refuse.
    player->SetActorRotation(FRotator(0.0f, 180.0f, 0.0f));
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(player, QAIAC_Charge), NAME_None) << "a grab needs both arms";
}

TEST_F(QWeaponComponentAIAttackSelectionTest, WithoutAnAIControllerThereIsNoChoice)
{
    FQAIMeleeAttackRow row = MakeRow("Swipe", "QAIAC_Generic");
    row.m_skipLineChecks = true;
    // The controller leaves before the weapon is equipped, so the selection has no earlier moment
    // at which it could have remembered one.
    m_controller->UnPossess();
    UQWeaponComponentAIAttackSelection* selection = EquipSimple({row});
    // Started after equipping, so the count covers the warning of the evaluation itself.
    FLogCapture capture;
    EXPECT_EQ(selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic), NAME_None);
    EXPECT_EQ(capture.Count("EnsureCachingVariablesAreSetAndValid: Can not evaluate AI Melee Attacks.", "LogQAI", ELogVerbosity::Warning), 1);
}

TEST_F(QWeaponComponentAIAttackSelectionTest, TheChosenAttackStartsOnTheAIPawnsWeapon)
{
    FQAIMeleeAttackRow row = MakeRow("Swipe", "QAIAC_Generic");
    row.m_skipLineChecks = true;
    // Two names are in play: Swipe is the table's attack, Slash the arc that is returned. Both
    // arms are given Slash, so the result doesn't depend on which arm attacks.
    UQWeaponComponentAIAttackSelection* selection = Equip({{"Swipe", row}}, {MakeArcs("Swipe", {"Slash"}, {"Slash"}, {})});
    UQWeaponComponentMelee* melee = NewObject<UQWeaponComponentMelee>(m_weapon, UQWeaponComponentMelee::StaticClass(), FName("Melee"));
    FQMeleeAttackDefinition slash;
    slash.m_meleeAttackBlueprint = UQMeleeAttack::StaticClass();
    // This has to equal the arc name, not the row name, because the chosen arc is what
    // StartMeleeAttack is given to look up.
    slash.m_meleeAttackName = FName("Slash");
    melee->m_meleeAttackDefinitions.Add(slash);
    melee->RegisterComponent();
    UQTrait_Melee* trait = NewObject<UQTrait_Melee>(m_ai, UQTrait_Melee::StaticClass(), FName("MeleeTrait"));
    trait->m_name = FName("QTrait_Melee");
    m_ai->m_traits.Add(trait);
    // The pawn refers to its melee trait by name, so this and the trait's own m_name have to
    // agree.
    m_ai->m_traitMeleeName = trait->m_name;
    trait->RegisterComponent();
    if (!m_ai->GetInventory()) m_ai->SpawnInventory();
    // The weapon goes into the main hand first, is then activated there, and its melee component
    // after that; the attack below is started on that same slot.
    m_ai->GetInventory()->SetActiveItemActor(QIST_MainHand, m_weapon);
    ASSERT_TRUE(m_weapon->ActivateItem(m_ai, QIST_MainHand, true));
    m_weapon->ActivateComponentMelee(melee);
    TickFrames(2);

    const FName chosen = selection->EvaluateAIMeleeAttack(m_target, QAIAC_Generic);
    ASSERT_EQ(chosen, FName("Slash"));
    EXPECT_TRUE(m_ai->StartMeleeAttack(chosen, m_target, QIST_MainHand, true));
    TickFrames(1);
    EXPECT_TRUE(melee->IsAttackActive(chosen));
    // A name that no melee definition carries is turned down through the return value, so a caller
    // has to check it.
    EXPECT_FALSE(m_ai->StartMeleeAttack(FName("NoSuchAttack"), m_target, QIST_MainHand, true));
}
