// The shooting agent through the game's classes on the dedicated-server loopback game: an AI pawn
// with a rifle (or a shotgun) runs a one-node tree that shoots its blackboard target, a player, in
// bursts from its shoot pattern. The hit plan of each burst goes through the rifle's real trace and
// damage to the player's health; a friend in the line of fire holds the fire; the magazine budget
// starts the pawn's reload; a target lost for too long is handed to investigation.
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "AI/Behavior/Nodes/QAIShootWeaponNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "QAkAudioEngineModule.h"
#include "CoreGame/QGameInfo.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventory.h"
#include "TestUtilities/WeaponHitBox.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Net/UnrealNetwork.h"

namespace
{
// What a test sets on the node the factory builds, and what the node did.
struct FShooterSetup
{
    // Zero means that there is no budget, and the node never reloads on its own account.
    int32 m_shotsPerReload = 0;
    float m_minReloadDistanceSquared = 0.0f;
    int32 m_leadingMisses = 0;
    // Long enough that the target is not lost during a case; the test of lost targets sets 5
    // instead.
    float m_notVisTargetCombatTime = 100.0f;
};
struct FShooterRecord
{
    TArray<int32> m_bursts;  // shots of each burst that started
    int32 m_reloads = 0;
    int32 m_failedChecks = 0;
};
// The builder is handed over as a plain function and can capture nothing, so the tests reach the
// node through these two globals. They outlive a test, so SetUp resets them.
FShooterSetup g_shooterSetup;
FShooterRecord g_shooterRecord;

// The least fight a shooting node can have: check the target, finish a reload, reload when the
// budget says so, otherwise aim and fire a burst whenever the pause is over.
class QAITestBurstNode : public QAIShootWeaponNode
{
public:
    // The link to the parent's type is what lets IsA find QAIShootWeaponNode from a node of this
    // class.
    static inline const QAINodeType s_type = {"QAITestBurstNode", &QAIShootWeaponNode::s_type};
    const QAINodeType* GetType() const override { return &s_type; }

    // Refreshes the pawn and the target before each run. Execute relies on them, and fails here if
    // either is gone. An aborted update is answered first and changes neither.
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override
    {
        if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
        AQAIController* controller = GetController();
        m_pawn = controller ? controller->GetPawnAI() : nullptr;
        m_target = GetBlackboardTarget();
        return m_pawn.IsValid() && m_target.IsValid() ? QAINRS_Succeeded : QAINRS_Failed;
    }
    // Stays pending for as long as the fight goes on. The order matters: a lost target ends it
    // before anything else, a running reload holds the fire, and a used budget is dealt with
    // before the next burst is considered.
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override
    {
        if (updateType == QAIUT_Aborted)
        {
            m_shootProcedure.Stop();
            return QAINRS_Aborted;
        }
        // A failed check also stops the shooting, so the pawn does not go on aiming at a target
        // the node has given up.
        if (!CheckTarget())
        {
            ++g_shooterRecord.m_failedChecks;
            m_shootProcedure.Stop();
            return QAINRS_Failed;
        }
        AQPawnAI* pawn = m_pawn.Get();
        AActor* target = m_target.Get();
        // The pawn clears m_isAIReloading when its reload is over. The update that sees this goes
        // straight on and may aim and fire at once.
        if (m_reloadProcedure.m_isActive)
        {
            if (pawn->m_isAIReloading) return QAINRS_Pending;
            m_reloadProcedure.m_isActive = false;
        }
        if (m_reloadProcedure.NeedsReload(FVector::DistSquared(pawn->GetActorLocation(), target->GetActorLocation())))
        {
            // The shooting stops before the reload starts, so the pawn no longer aims during it.
            // Marking the procedure active makes the following updates wait.
            m_shootProcedure.Stop();
            pawn->StartAIReload();
            m_reloadProcedure.m_isActive = true;
            ++g_shooterRecord.m_reloads;
            return QAINRS_Pending;
        }
        FQAITarget* record = GetTargetRecord();
        m_shootProcedure.UpdateAim(pawn, target, record);
        int32 shots = 0;
        // The pause is counted down first, and a burst is tried only when it has run out.
        // FireBurst can still refuse, as with a friend in the way; nothing is then added to the
        // budget.
        if (m_shootProcedure.TickShotDelay(pawn, deltaTime) && m_shootProcedure.FireBurst(pawn, target, record, shots))
        {
            // This is what NeedsReload sees on the next update: with a budget of 3 and bursts of
            // two, the count goes 2, then 4, and the reload begins one update after the second
            // burst.
            pawn->AddShotsFiredWithoutReload(shots);
            g_shooterRecord.m_bursts.Add(shots);
        }
        return QAINRS_Pending;
    }
};

// Copies g_shooterSetup into the new node, so a test must fill it before the behaviour is run.
// Later changes to it do not touch a node already built.
QAIBehaviorNode* BuildBurstShooter(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Selector, "Test Shoot", "");
    QAITestBurstNode* node = QAIBuildNode<QAITestBurstNode>(behavior, "burst");
    if (!node) return nullptr;
    node->m_targetEntry = QAIBBE_Target;
    node->m_reloadProcedure.m_shotsPerReload = g_shooterSetup.m_shotsPerReload;
    node->m_reloadProcedure.m_minReloadDistanceSquared = g_shooterSetup.m_minReloadDistanceSquared;
    node->m_shootProcedure.m_leadingMisses = g_shooterSetup.m_leadingMisses;
    node->m_notVisTargetCombatTime = g_shooterSetup.m_notVisTargetCombatTime;
    // Without a parent the behaviour is the root of its tree and has to be finished here; with one
    // it is returned as it is.
    return parent ? behavior : QAIFinishBehavior(behavior);
}

// The next FMath::Rand() gives value: the shoot procedure's accuracy draw comes first in a burst.
void SeedNextDraw(int32 value)
{
    for (int32 seed = 0; seed < (1 << 24); ++seed)
    {
        FMath::RandInit(seed);
        if (FMath::Rand() == value)
        {
            // The trial has already consumed the draw, so the same seed is set again to make it
            // the next one.
            FMath::RandInit(seed);
            return;
        }
    }
    ADD_FAILURE() << "no seed gives " << value;
}

// A curve with a single key has that key's value at every distance, so the tests need not care how
// far apart the two stand.
UCurveFloat* ConstantCurve(UObject* outer, float value)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(outer);
    curve->FloatCurve.AddKey(0.0f, value);
    return curve;
}

// An AI shooter aiming from its eyes, 50 above its root (the test rifles have no muzzle mesh); the
// AI pawn's own plan turns each aim towards the shoot-at point or a planned miss beside it.
class AQTestBurstShooterAI : public AQPawnAI
{
    DECLARE_CLASS(AQTestBurstShooterAI, AQPawnAI)

public:
    explicit AQTestBurstShooterAI(const FObjectInitializer& init) : Super(init) { m_enemyType = QET_Assaulter; }
    using AQPawnAI::GetAimOrigin;
    // A fixed origin above the root takes the place of a muzzle. The using line before it keeps
    // the base's other overloads visible, which this override would otherwise hide.
    void GetAimOrigin(FVector& r_location, FRotator& r_rotation) const override
    {
        r_location = GetActorLocation() + FVector(0.0f, 0.0f, 50.0f);
        r_rotation = GetActorRotation();
    }
};
}  // namespace
IMPLEMENT_CLASS(AQTestBurstShooterAI, "/Script/RKGameTests", CLASS_None)

class QAIShootWeaponNodeTest : public FWeaponNetTest
{
protected:
    // The server must be running before its pawn can be fetched. m_row is filled here but read by
    // SpawnShooter, so a test may change it until it spawns a shooter.
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(1);
        g_shooterSetup = FShooterSetup();
        g_shooterRecord = FShooterRecord();
        m_row.m_recentlyAttackedTime = 100.0f;
        m_row.m_damageAIvsPlayer = 10.0f;
        // a pawn's voice events that find no voice set are told at Verbose
        LogQVoicePlayback.SetVerbosity(ELogVerbosity::Verbose);
        // Planned misses are aimed 400 to the left or to the right of the player, so that they
        // pass him by and cost him no health.
        m_row.m_shootingMissPointLeftOffsetY = 400.0f;
        m_row.m_shootingMissPointRightOffsetY = -400.0f;
        m_player = ServerPawn(0);
        Hover(m_player, FVector(1000.0f, 0.0f, 100.0f));
        // The shots need something on the player to hit. The box is attached to his root before it
        // is registered, so it follows him when he is moved.
        UBoxComponent* box = NewObject<UBoxComponent>(m_player, UBoxComponent::StaticClass(), FName("TestHitBox"));
        AttachPawnWeaponHitBox(box, m_player->GetRootComponent());
        box->RegisterComponent();
    }
    void TearDown() override
    {
        // The list of behaviour factories is shared between tests, so it is emptied here, and the
        // log level that SetUp changed is set back.
        QAIBehaviorFactoryList::Reset();
        LogQVoicePlayback.SetVerbosity(ELogVerbosity::Display);
        FWeaponNetTest::TearDown();
    }
    // Without gravity or speed the pawn stays at the given height, so the line of fire is the same
    // in each case. A pawn without a character movement component is just moved.
    void Hover(AQPawn* pawn, const FVector& location)
    {
        pawn->SetActorLocation(location);
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement())
        {
            movement->GravityScale = 0.0f;
            movement->Velocity = FVector::ZeroVector;
        }
    }
    // A shooter facing +X from location with the weapon of class T drawn, under an AI controller with
    // the test row.
    template <typename T>
    AQTestBurstShooterAI* SpawnShooter(const FVector& location = FVector(0.0f, 0.0f, 100.0f))
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestBurstShooterAI* pawn = ServerWorld()->SpawnActor<AQTestBurstShooterAI>(AQTestBurstShooterAI::StaticClass(), location, FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->SetCharacterData(m_row);
        // the AI world's set-up gives a controller its target list
        NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
        controller->Possess(pawn);
        // Placed again after possession, so that the pawn is at rest at its location whatever
        // spawning and possession did to it.
        Hover(pawn, location);
        pawn->m_finishedSpawning = true;  // stands in for the AI world's spawn steps
        // armed by hand as well (SampleHordeFightNetTest draws the pooled weapon through a spawn request)
        pawn->SpawnInventory();
        T* weapon = SpawnWeapon<T>(pawn);
        GiveWeaponItem(pawn->GetInventory(), weapon, 0);
        pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, weapon);
        // The weapon is in its slot and the active item by now. Its shooting component is
        // activated after the item, as the last step of the arming.
        EXPECT_TRUE(weapon->ActivateItem(pawn, QIST_MainHand, true));
        weapon->ActivateComponentShooting(weapon->m_shooting);
        weapon->m_shooting->Activate(true);  // ticks: the burst's later shots fall due
        // bursts fire quickly, and the pause after one outlasts a case
        pawn->m_shootPattern.m_refireIntervalOverDistance = ConstantCurve(pawn, 0.05f);
        // A pause of 10 seconds keeps a second burst out of the case; the reload test replaces
        // this curve because it needs one.
        pawn->m_shootPattern.m_pauseTimeOverDistance = ConstantCurve(pawn, 10.0f);
        return pawn;
    }
    // The shooter's record of the player, seen now; attacked recently unless firstContact.
    FQAITarget* SeePlayer(AQPawnAI* shooter, bool firstContact = false)
    {
        UQAITargetListComponent* list = shooter->GetAIController()->GetTargetListComponent();
        FQAITarget* record = list->GetAndCreateTarget(m_player, true);
        EXPECT_NE(record, nullptr);
        if (!record) return nullptr;
        record->UpdateFromVision(ServerWorld()->GetTimeSeconds(), m_player->GetActorLocation());
        record->m_isValidTarget = true;
        // Marked as attacked, the player counts as shot at lately, and the burst uses the
        // pattern's accuracy. Without the mark the first burst is planned as at accuracy 0.
        if (!firstContact) record->MarkAttacked();
        return record;
    }
    // Runs the shooting tree at the player; the first update fires the first burst.
    void RunShooter(AQPawnAI* shooter)
    {
        AdvanceSeconds(0.2f);  // a weapon just drawn is not ready to fire yet
        UQAIBehaviorComponent* component = shooter->GetAIController()->GetBehaviorComponent();
        // The blackboard is filled before the behaviour starts, since the node's evaluation fails
        // without a target there.
        component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = m_player;
        // the attack target paces the weapon by the shoot pattern, one shot per step
        shooter->m_currentAttackTarget = m_player;
        // With push-based replication a property changed directly has to be marked, or the new
        // value may not be sent to the clients.
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_currentAttackTarget, shooter);
        component->RunBehavior(&BuildBurstShooter, FQS_AIBehaviorCreationData());
    }
    // Updates the behaviour alone and not the world, so that little else can take the random draw
    // seeded just before it.
    void UpdateOnce(AQPawnAI* shooter) { shooter->GetAIController()->GetBehaviorComponent()->UpdateBehavior(0.05f); }
    float PlayerHealth() const { return m_player->GetHealth(); }

    FQS_CharacterDataTableRow m_row;
    AQTestDamagePlayerPawn* m_player = nullptr;
};

// Checks the burst twice: the plan in m_hitData against the table, and then the health the player
// has lost once the weapon has fired the shots.
TEST_F(QAIShootWeaponNodeTest, EachBurstHitsThePlayerAsItsPlanSaysThroughTheRiflesTraceAndDamage)
{
    struct FCase
    {
        const char* Name;
        float ShotsCurve;  // < 0: no curve
        float Accuracy;    // < 0: no curve
        int32 Draw;
        int32 LeadingMisses;
        bool FirstContact;
        int32 Shots;
        int32 Hits;
    };
    // The draw moves the share of hits by half a burst: of four shots, accuracy 1 gives 2 to 4
    // hits and accuracy 0 gives 0 to 2. Leading misses then cap the hits, so two of four leave 2
    // even at the highest draw.
    const FCase cases[] = {
        {"accuracy 1 with the highest draw: every shot hits", 4.0f, 1.0f, 32767, 0, false, 4, 4},
        {"accuracy 1 with the lowest draw: half the burst hits", 4.0f, 1.0f, 0, 0, false, 4, 2},
        {"accuracy 0 with the lowest draw: none hits", 4.0f, 0.0f, 0, 0, false, 4, 0},
        {"accuracy 0 with the highest draw: half hits", 4.0f, 0.0f, 32767, 0, false, 4, 2},
        {"the first burst at a player not shot at lately aims as at accuracy 0", 4.0f, 1.0f, 0, 0, true, 4, 0},
        {"leading misses as long as the burst: all miss", 3.0f, 1.0f, 32767, 3, false, 3, 0},
        {"two leading misses of four at full accuracy", 4.0f, 1.0f, 32767, 2, false, 4, 2},
        {"without curves: one shot at accuracy one half (draw high)", -1.0f, -1.0f, 32767, 0, false, 1, 1},
        {"without curves: one shot at accuracy one half (draw low)", -1.0f, -1.0f, 0, 0, false, 1, 0},
        {"a curve of 0.7 shots is one shot", 0.7f, 1.0f, 32767, 0, false, 1, 1},
    };
    // The damage of one hit is learnt from the first case that hits and serves as the measure for
    // the others; a negative value means it is not known yet.
    float damagePerHit = -1.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        g_shooterSetup.m_leadingMisses = c.LeadingMisses;
        AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
        if (c.ShotsCurve >= 0.0f) shooter->m_shootPattern.m_numShotsOverDistance = ConstantCurve(shooter, c.ShotsCurve);
        if (c.Accuracy >= 0.0f) shooter->m_shootPattern.m_accuracyOverDistance = ConstantCurve(shooter, c.Accuracy);
        ASSERT_NE(SeePlayer(shooter, c.FirstContact), nullptr);
        m_player->ResetHealth();
        // Each case starts from the same distance and full health, so the damage of one can be
        // compared with that of another.
        Hover(m_player, FVector(1000.0f, 0.0f, 100.0f));  // hits push him back
        const float before = PlayerHealth();
        RunShooter(shooter);
        // Seeded after RunShooter, because the world steps in there could use up the draw.
        SeedNextDraw(c.Draw);
        UpdateOnce(shooter);
        ASSERT_EQ(g_shooterRecord.m_bursts, TArray<int32>({c.Shots}));
        int32 planned = 0;
        // An entry that is not zero is a shot meant to hit; the sum is the number of planned hits.
        for (uint8 hit : shooter->m_hitData) planned += hit ? 1 : 0;
        EXPECT_EQ(shooter->m_hitData.Num(), c.Shots);
        EXPECT_EQ(planned, c.Hits);
        // The hit count alone would not show where the misses lie; they must be the first shots of
        // the burst.
        for (int32 i = 0; i < c.LeadingMisses && i < shooter->m_hitData.Num(); ++i) EXPECT_EQ(shooter->m_hitData[i], 0) << "leading miss " << i;
        EXPECT_TRUE(shooter->IsAiming());
        EXPECT_TRUE(m_log.Contains("event OnAIStartShooting on"));
        EXPECT_EQ(shooter->GetShotsFiredWithoutReload(), c.Shots);
        AdvanceSeconds(1.0f);  // the weapon fires the rest of the burst
        // The burst was planned in one update, but the weapon spreads its shots over the following
        // steps. The second burst must not come while they are falling due.
        EXPECT_EQ(g_shooterRecord.m_bursts.Num(), 1) << "the pause holds the next burst";
        const float dealt = before - PlayerHealth();
        if (c.Hits == 0)
        {
            EXPECT_FLOAT_EQ(dealt, 0.0f);
        }
        else
        {
            if (damagePerHit < 0.0f) damagePerHit = dealt / float(c.Hits);
            ASSERT_GT(damagePerHit, 0.0f);
            // Four hits must cost four times the damage of one, so no shot is lost or counted
            // twice on its way from the plan to the health.
            EXPECT_NEAR(dealt, damagePerHit * float(c.Hits), 0.01f);
        }
        // The behaviour is cleared while its pawn still exists, and the controller goes before the
        // pawn. The short wait lets the world finish with both before the next case spawns its
        // own.
        shooter->GetAIController()->GetBehaviorComponent()->ClearBehaviors();
        g_shooterRecord = FShooterRecord();
        shooter->GetAIController()->Destroy();
        shooter->Destroy();
        AdvanceSeconds(0.1f);
    }
}

// For a spread weapon the plan is a number of pellets: the six pellets minus the larger of the
// accuracy's misses and the leading misses, never below zero. No draw is seeded, so these cases do
// not depend on chance.
TEST_F(QAIShootWeaponNodeTest, AShotgunsBurstPlansOnlyHowManyPelletsHitAndLeavesThePerShotPlanAlone)
{
    struct FCase
    {
        const char* Name;
        float Accuracy;
        int32 LeadingMisses;
        int32 PelletsThatHit;
    };
    // Accuracy 0.5 makes 3 of 6 pellets miss, so one leading miss changes nothing and 3 hit. At
    // accuracy 1 with four leading misses 2 are left, and with nine none.
    const FCase cases[] = {
        {"half the accuracy: half the six pellets", 0.5f, 0, 3},
        {"full accuracy: all pellets", 1.0f, 0, 6},
        {"no accuracy: none", 0.0f, 0, 0},
        {"leading misses above the accuracy's misses take their place", 1.0f, 4, 2},
        {"leading misses below the accuracy's misses change nothing", 0.5f, 1, 3},
        {"more leading misses than pellets: none", 1.0f, 9, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        g_shooterSetup.m_leadingMisses = c.LeadingMisses;
        AQTestBurstShooterAI* shooter = SpawnShooter<AQTestShotgun>();
        AQTestShotgun* shotgun = Cast<AQTestShotgun>(shooter->GetActiveWeapon(QIST_MainHand));
        ASSERT_NE(shotgun, nullptr);
        // The expected numbers assume six pellets; this stops the case at once if the shotgun's
        // settings should change.
        ASSERT_EQ(shotgun->m_shooting->GetNumberOfTraces(), 6);
        shooter->m_shootPattern.m_numShotsOverDistance = ConstantCurve(shooter, 2.0f);
        shooter->m_shootPattern.m_accuracyOverDistance = ConstantCurve(shooter, c.Accuracy);
        // A mark no plan would write. If it is still there after the burst, the per-shot plan was
        // not touched.
        shooter->m_hitData = {7, 7};
        ASSERT_NE(SeePlayer(shooter), nullptr);
        RunShooter(shooter);
        UpdateOnce(shooter);
        ASSERT_EQ(g_shooterRecord.m_bursts, TArray<int32>({2}));
        EXPECT_EQ(shotgun->m_shooting->m_numberOfTracesAI, c.PelletsThatHit);
        EXPECT_EQ(shooter->m_hitData, TArray<uint8>({7, 7})) << "a spread weapon has no per-shot plan";
        shooter->GetAIController()->GetBehaviorComponent()->ClearBehaviors();
        g_shooterRecord = FShooterRecord();
        shooter->GetAIController()->Destroy();
        shooter->Destroy();
        AdvanceSeconds(0.1f);
    }
}

// The friend check finds other agents through the AI world, so both are added to it by hand.
TEST_F(QAIShootWeaponNodeTest, AFriendBetweenShooterAndTargetHoldsTheFireAndOneBehindOrAsideDoesNot)
{
    AQGameInfo* game = Cast<AQGameInfo>(GameMode());
    ASSERT_NE(game, nullptr);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAIWorld* aiWorld = ServerWorld()->SpawnActor<AQAIWorld>(AQAIWorld::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    game->m_aiWorld = aiWorld;
    // Set before the shooters are spawned, because the controllers take their row at that point.
    m_row.m_caresAboutFriendlyFire = 1.0f;
    // Seen from the shooter, a friend 60 to the side at 500 lies about 7 degrees off the line and
    // blocks; 300 to the side is about 31 degrees and does not.
    m_row.m_friendlyFireCheckAngle = 10.0f;

    struct FCase
    {
        const char* Name;
        FVector Friend;
        bool Dead;
        bool Blocks;
    };
    const FCase cases[] = {
        {"halfway to the target at its height", FVector(500.0f, 0.0f, 100.0f), false, true},
        {"near the line, within the angle", FVector(500.0f, 60.0f, 100.0f), false, true},
        {"behind the target, on its far side", FVector(1300.0f, 0.0f, 100.0f), false, false},
        {"beside the line, outside the angle", FVector(500.0f, 300.0f, 100.0f), false, false},
        {"on the line but far above the target", FVector(500.0f, 0.0f, 400.0f), false, false},
        {"halfway, but dead", FVector(500.0f, 0.0f, 100.0f), true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
        AQTestBurstShooterAI* other = SpawnShooter<AQTestInstantRifle>(c.Friend);
        // Only a pawn of the same team counts as a friend, so the cases mean nothing unless the
        // two share one.
        ASSERT_EQ(other->GetTeamIndex(), shooter->GetTeamIndex());
        // The health is set directly, which makes IsDead true while the body stays exactly in the
        // line of fire.
        if (c.Dead) other->m_pawnHealth->m_health = 0.0f;
        ASSERT_EQ(other->IsDead(), c.Dead);
        aiWorld->AddAI(other->GetAIController());
        aiWorld->AddAI(shooter->GetAIController());
        ASSERT_NE(SeePlayer(shooter), nullptr);
        RunShooter(shooter);
        UpdateOnce(shooter);
        // The setting is otherwise the same in each case, so the missing burst comes from the
        // friend's place. The aim must be dropped as well, not just the shot.
        EXPECT_EQ(g_shooterRecord.m_bursts.Num(), c.Blocks ? 0 : 1);
        EXPECT_EQ(shooter->IsAiming(), !c.Blocks);

        // Both are taken out of the AI world before they are destroyed, so it holds no controllers
        // of an earlier case.
        aiWorld->RemoveAI(other->GetAIController());
        aiWorld->RemoveAI(shooter->GetAIController());
        shooter->GetAIController()->GetBehaviorComponent()->ClearBehaviors();
        g_shooterRecord = FShooterRecord();
        for (AQPawnAI* pawn : {static_cast<AQPawnAI*>(shooter), static_cast<AQPawnAI*>(other)})
        {
            if (AController* controller = pawn->GetController()) controller->Destroy();
            pawn->Destroy();
        }
        AdvanceSeconds(0.1f);
    }
}

// Runs two bursts of two shots and then one more update, in which the node asks for the reload,
// and follows the budget through the pawn's shot count.
TEST_F(QAIShootWeaponNodeTest, TheMagazineBudgetStartsTheReloadWhichHoldsTheFireUntilItEnds)
{
    struct FCase
    {
        const char* Name;
        int32 ShotsPerReload;
        // The player stands 1000 away. With a least distance of 2000 the squares are 1000000
        // against 4000000, so the reload is held back although the budget is used.
        float MinReloadDistance;
        int32 Reloads;
    };
    const FCase cases[] = {
        {"a budget of three: the second burst of two uses it up", 3, 0.0f, 1},
        {"no budget: never", 0, 0.0f, 0},
        {"a budget below zero from the data: never", -2, 0.0f, 0},
        {"closer to the target than the reload distance: not yet", 3, 2000.0f, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        g_shooterSetup.m_shotsPerReload = c.ShotsPerReload;
        g_shooterSetup.m_minReloadDistanceSquared = c.MinReloadDistance * c.MinReloadDistance;
        AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
        shooter->m_shootPattern.m_numShotsOverDistance = ConstantCurve(shooter, 2.0f);
        // Replaces the 10 seconds of SpawnShooter, so that the second burst comes within the wait
        // below.
        shooter->m_shootPattern.m_pauseTimeOverDistance = ConstantCurve(shooter, 0.5f);
        ASSERT_NE(SeePlayer(shooter), nullptr);
        RunShooter(shooter);
        UpdateOnce(shooter);
        ASSERT_EQ(g_shooterRecord.m_bursts, TArray<int32>({2}));
        // the second burst after the pause; the budget is asked on the update after it
        for (int32 i = 0; i < 40 && g_shooterRecord.m_bursts.Num() < 2; ++i)
        {
            SeePlayer(shooter);
            AdvanceSeconds(0.05f);
        }
        ASSERT_EQ(g_shooterRecord.m_bursts.Num(), 2);
        SeePlayer(shooter);
        UpdateOnce(shooter);
        EXPECT_EQ(g_shooterRecord.m_reloads, c.Reloads);
        EXPECT_EQ(shooter->m_isAIReloading, c.Reloads > 0);
        // Starting the reload sets the count back to 0 at once, not when the reload ends. Without
        // a reload the two bursts add up to 4.
        EXPECT_EQ(shooter->GetShotsFiredWithoutReload(), c.Reloads > 0 ? 0 : 4);
        if (c.Reloads > 0)
        {
            EXPECT_FALSE(shooter->IsAiming()) << "the shooting stops for the reload";
            // no reload animation plays on the test pawn: its reload is over on its next tick, and the
            // node fires again after the pause
            for (int32 i = 0; i < 40 && g_shooterRecord.m_bursts.Num() < 3; ++i)
            {
                SeePlayer(shooter);
                AdvanceSeconds(0.05f);
            }
            EXPECT_FALSE(shooter->m_isAIReloading);
            EXPECT_EQ(g_shooterRecord.m_bursts.Num(), 3);
            // The third burst brings the new count to 2, still below the budget of 3, so no second
            // reload may have begun.
            EXPECT_EQ(g_shooterRecord.m_reloads, 1);
        }
        shooter->GetAIController()->GetBehaviorComponent()->ClearBehaviors();
        g_shooterRecord = FShooterRecord();
        shooter->GetAIController()->Destroy();
        shooter->Destroy();
        AdvanceSeconds(0.1f);
    }
}

// Calls CheckTarget directly on the node, after setting the record to the state each case
// describes.
TEST_F(QAIShootWeaponNodeTest, ALostTargetIsHandedToInvestigationAndAnInvalidOneIsCommentedOn)
{
    struct FCase
    {
        const char* Name;
        float UnsensedFor;
        // Stands for both flags, in sight and spotted. A target with them set is kept however long
        // ago it was last sensed.
        bool Remembered;
        bool Valid;
        bool PlayerDead;
        bool Passes;
        bool Investigated;
        const char* Comment;  // null: none
    };
    // A target lost by time is given to investigation without a comment. One that is no longer
    // valid is not investigated, but the agent comments on it, in one way if the target lives and
    // in another if it is dead.
    const FCase cases[] = {
        {"seen now: shoots on", 0.0f, true, true, false, true, false, nullptr},
        {"unsensed longer than the combat time, not remembered", 8.0f, false, true, false, false, true, nullptr},
        {"unsensed longer, but still remembered", 8.0f, true, true, false, true, false, nullptr},
        {"not remembered, but within the combat time", 2.0f, false, true, false, true, false, nullptr},
        {"no longer a valid target, alive: lost", 0.0f, true, false, false, false, false, "OnAILostTarget"},
        {"no longer a valid target, dead: killed", 0.0f, true, false, true, false, false, "OnAIKilledTarget"},
    };
    g_shooterSetup.m_notVisTargetCombatTime = 5.0f;
    // The clock has to pass 8 seconds first, or taking 8 from it would give a sensed time below
    // zero.
    AdvanceSeconds(10.0f);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
        FQAITarget* record = SeePlayer(shooter);
        ASSERT_NE(record, nullptr);
        RunShooter(shooter);
        UQAIBehaviorComponent* component = shooter->GetAIController()->GetBehaviorComponent();
        // The builder puts its one node directly under the behaviour, so the first child is the
        // burst node and the cast is valid.
        QAITestBurstNode* node = static_cast<QAITestBurstNode*>(component->GetMainBehavior()->GetFirstChild());
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->IsA<QAIShootWeaponNode>());
        // Normally the evaluation sets these two. The direct call skips it, so they are set by
        // hand.
        node->m_pawn = shooter;
        node->m_target = m_player;
        record->m_lastSensedTime = ServerWorld()->GetTimeSeconds() - c.UnsensedFor;
        record->m_isInSight = c.Remembered;
        record->m_isSpotted = c.Remembered;
        record->m_isValidTarget = c.Valid;
        record->m_needsInvestigation = false;
        if (c.PlayerDead) m_player->m_pawnHealth->m_health = 0.0f;
        ASSERT_EQ(m_player->IsDead(), c.PlayerDead);
        // Cleared after the set-up, so that the comments found below can only come from the check
        // itself.
        m_log.Clear();
        EXPECT_EQ(node->CheckTarget(), c.Passes);
        EXPECT_EQ(record->m_needsInvestigation, c.Investigated);
        // Both comments are looked for in each case, so one said where none or the other is due
        // also fails.
        for (const char* comment : {"OnAILostTarget", "OnAIKilledTarget"})
            EXPECT_EQ(m_log.Contains(comment), c.Comment && FString(c.Comment) == comment) << comment;
        // The player is shared by the cases, so one that killed him must bring him back.
        m_player->ResetHealth();
        component->ClearBehaviors();
        shooter->GetAIController()->Destroy();
        shooter->Destroy();
        AdvanceSeconds(0.1f);
    }
}

// Lets one burst through first, so that the shoot procedure is active and there is something for
// the suspension to stop.
TEST_F(QAIShootWeaponNodeTest, TheNodeNamesItsProceduresAndKeepsRunningForTheSameTarget)
{
    AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
    ASSERT_NE(SeePlayer(shooter), nullptr);
    RunShooter(shooter);
    UQAIBehaviorComponent* component = shooter->GetAIController()->GetBehaviorComponent();
    UpdateOnce(shooter);
    QAIShootWeaponNode* node = static_cast<QAIShootWeaponNode*>(component->GetMainBehavior()->GetFirstChild());
    ASSERT_TRUE(node && node->IsA<QAIShootWeaponNode>());
    ASSERT_EQ(node->GetProcedureCount(), 3);
    EXPECT_EQ(node->GetProcedure(0)->GetDebugName(), FString("Shoot"));
    EXPECT_EQ(node->GetProcedure(1)->GetDebugName(), FString("Reload"));
    EXPECT_EQ(node->GetProcedure(2)->GetDebugName(), FString("Goto"));
    EXPECT_EQ(node->GetTargetActor(), m_player);
    EXPECT_TRUE(node->GetProcedure(0)->m_isActive);
    // The node is compared with itself, so the answer depends only on whether the blackboard still
    // names the target it is running for.
    EXPECT_TRUE(node->IsSameAction(node));
    // The node still holds the player while the blackboard now names another actor; this
    // difference makes it a new action.
    component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = shooter;
    EXPECT_FALSE(node->IsSameAction(node)) << "another target starts it again";

    // A suspended node gets no further updates in which to clean up, so the aim, the active mark
    // and the pause must be undone in this call. A delay of -1 is the state without a burst behind
    // it.
    node->OnExecutionSuspended();
    EXPECT_FALSE(shooter->IsAiming());
    EXPECT_FALSE(node->m_shootProcedure.m_isActive);
    EXPECT_FLOAT_EQ(node->m_shootProcedure.m_shotDelay, -1.0f);
}

TEST_F(QAIShootWeaponNodeTest, TheAimIsTheHeadOfAPawnTheRootWithoutOneAndWhereItWasSensedUntilItIsSpotted)
{
    AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
    AQAIController* controller = shooter->GetAIController();
    AQTestDamagePawn* zombie = SpawnVictim(FVector(700.0f, 300.0f, 100.0f));
    FTransform head;
    ASSERT_TRUE(zombie->GetBoneTransformByName(FName("Head"), head));
    // The case with a head proves something only if head and root are apart; the player serves as
    // the pawn without a head bone.
    ASSERT_FALSE(head.GetLocation().Equals(zombie->GetActorLocation(), 1.0f));
    ASSERT_FALSE(m_player->GetBoneTransformByName(FName("Head"), head));
    AActor* prop = SpawnProp(FVector(300.0f, -300.0f, 0.0f));
    const FVector sensedAt(900.0f, 50.0f, 120.0f);

    struct FCase
    {
        const char* Name;
        AActor* Target;
        bool Spotted;
        bool IgnoreVisibility;
        bool HoldRotation;
        FVector Aim;
    };
    // Until the target is spotted, the aim stays where it was last sensed, unless visibility is
    // ignored. An actor that is not a pawn gives the zero vector.
    const FCase cases[] = {
        {"a spotted pawn with a head: its head", zombie, true, false, false, zombie->GetBoneLocation(FName("Head"))},
        {"a spotted pawn without one: its root", m_player, true, false, false, m_player->GetActorLocation()},
        {"not spotted yet: where it was sensed", m_player, false, false, false, sensedAt},
        {"not spotted, visibility ignored: its root", m_player, false, true, false, m_player->GetActorLocation()},
        {"something that is no pawn: nowhere", prop, true, false, false, FVector::ZeroVector},
        {"the pawn holds its rotation: the focus stays", m_player, true, false, true, m_player->GetActorLocation()},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A record made on the spot and kept out of the controller's list, so each case sets
        // exactly the fields that the aim reads.
        FQAITarget record(controller->GetTargetListComponent(), c.Target);
        record.m_isSpotted = c.Spotted;
        record.m_lastSensedLocation = sensedAt;
        QAIShootProcedure shoot;
        shoot.Bind(controller);
        shoot.m_ignoreVisibility = c.IgnoreVisibility;
        shooter->m_tempNotRotateTowardsTargetShooting = c.HoldRotation;
        // A focus that no case aims at, so it can be seen whether UpdateAim replaced it.
        const FVector earlierFocus(-50.0f, -50.0f, -50.0f);
        controller->SetFocalPoint(earlierFocus, EAIFocusPriority::Gameplay);
        shoot.UpdateAim(shooter, c.Target, &record);
        EXPECT_TRUE(shooter->m_shootAtLocation.Equals(c.Aim, 0.01f)) << *shooter->m_shootAtLocation.ToString();
        // Holding the rotation leaves the controller's focus alone, but the shoot-at location
        // checked above must still follow the target.
        EXPECT_TRUE(controller->GetFocalPoint().Equals(c.HoldRotation ? earlierFocus : c.Aim, 0.01f)) << *controller->GetFocalPoint().ToString();
    }
}

// Uses the procedure on its own, without a tree: it only has to be bound to the controller before
// it fires.
TEST_F(QAIShootWeaponNodeTest, ABurstsSizeAndPauseComeFromThePatternWithinTheirLimits)
{
    struct FCase
    {
        const char* Name;
        float ShotsCurve;  // < 0: no curves at all
        float PauseCurve;
        int32 Shots;
        float Pause;
    };
    // The shots are cut to a whole number and kept within 1 and 100, so 3.9 gives 3 and 0.7 gives
    // 1. The pause is kept within 0 and 10 seconds.
    const FCase cases[] = {
        {"no curves: one shot, a second's pause", -1.0f, -1.0f, 1, 1.0f},
        {"250 shots are at most 100", 250.0f, 2.5f, 100, 2.5f},
        {"0.7 shots are one", 0.7f, 2.5f, 1, 2.5f},
        {"3.9 shots are three", 3.9f, 2.5f, 3, 2.5f},
        {"a pause of 25 is at most 10", 2.0f, 25.0f, 2, 10.0f},
        {"a negative pause is none", 2.0f, -3.0f, 2, 0.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
        const bool curves = c.ShotsCurve >= 0.0f;
        shooter->m_shootPattern.m_numShotsOverDistance = curves ? ConstantCurve(shooter, c.ShotsCurve) : nullptr;
        shooter->m_shootPattern.m_pauseTimeOverDistance = curves ? ConstantCurve(shooter, c.PauseCurve) : nullptr;
        FQAITarget* record = SeePlayer(shooter);
        ASSERT_NE(record, nullptr);
        // As in RunShooter, a weapon just drawn needs a moment, or FireBurst would refuse.
        AdvanceSeconds(0.2f);
        QAIShootProcedure shoot;
        shoot.Bind(shooter->GetAIController());
        // A burst never has -1 shots, so the value shows whether FireBurst filled in the number.
        int32 shots = -1;
        ASSERT_TRUE(shoot.FireBurst(shooter, m_player, record, shots));
        EXPECT_EQ(shots, c.Shots);
        EXPECT_EQ(shooter->m_hitData.Num(), c.Shots);
        // The pause is set by the burst that has just been fired and holds back the one after it.
        EXPECT_FLOAT_EQ(shoot.m_shotDelay, c.Pause);
        EXPECT_TRUE(shoot.m_isActive);
        shoot.Stop();
        EXPECT_FALSE(shooter->IsAiming());
        EXPECT_FLOAT_EQ(shoot.m_shotDelay, -1.0f);
        shooter->GetAIController()->Destroy();
        shooter->Destroy();
        AdvanceSeconds(0.1f);
    }
}

TEST_F(QAIShootWeaponNodeTest, ADuckIsRolledAgainstTheRowsChanceAndAPawnWithoutARowNeverDucks)
{
    struct FCase
    {
        const char* Name;
        float Chance;
        int32 Draw;
        bool Ducks;
    };
    const FCase cases[] = {
        {"an even chance, a high draw", 0.5f, 32767, true},
        {"an even chance, a low draw", 0.5f, 0, false},
        {"no chance, the highest draw", 0.0f, 32767, false},
        {"a sure chance, a draw above zero", 1.0f, 1, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_row.m_humanChanceOfDuckingWhileStrafing = c.Chance;
        AQTestBurstShooterAI* shooter = SpawnShooter<AQTestInstantRifle>();
        // Seeded after the spawn, which may take random numbers of its own.
        SeedNextDraw(c.Draw);
        EXPECT_EQ(QAIShootProcedure::RollDuckChance(shooter), c.Ducks);
        shooter->GetAIController()->Destroy();
        shooter->Destroy();
    }
    AQPawnAI* bare = SpawnAIWithRow(nullptr);
    // With the highest possible draw, the refusal has to come from the missing row. Without any
    // pawn the answer is also no, so callers need not check for null first.
    SeedNextDraw(32767);
    EXPECT_FALSE(QAIShootProcedure::RollDuckChance(bare));
    EXPECT_FALSE(QAIShootProcedure::RollDuckChance(nullptr));
}
