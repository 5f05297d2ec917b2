// The shooting component through the game's classes on the dedicated-server loopback game: the
// firing step (due shots, bursts, empty shots, AI weapons, charging), recoil and its correction, the
// card and the queue's answers while reloading; an AI's sequence replayed on both clients from the
// replicated counters and records (five-second window, not back to the owner); and the server's
// checks of a player's shot reports.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Animation/QAnimGraphInstance.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Net/NetLogLimiter.h"

#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/NetRefusalWindows.h"

// A shooting component that writes down the shots of every firing step.
class UQTestRecordingShooting : public UQWeaponComponentShooting
{
    // Both overrides note the count and then pass the same number to the base class, so the real
    // firing step still runs and the records only observe it.
    DECLARE_CLASS(UQTestRecordingShooting, UQWeaponComponentShooting)

public:
    using Super::Super;
    void FireShots(int32 n) override
    {
        // One entry per call keeps the grouping: {1, 3} is a step of one shot followed by a step
        // of three, which a running total of 4 could not tell from four single shots.
        m_steps.Add(n);
        Super::FireShots(n);
    }
    void FireEmptyShots(int32 n) override
    {
        m_emptySteps.Add(n);
        Super::FireEmptyShots(n);
    }
    // Advances the component by an exact time without running a world frame, so a test can choose
    // where the refire intervals fall. It works on the server's weapon as well as on a client's
    // copy.
    void Tick(float seconds) { TickComponent(seconds, LEVELTICK_All, nullptr); }
    // For tests that care how many shots came out but not how frames split them: steps of {1, 1,
    // 1} and of {3} both give 3.
    int32 TotalShots() const
    {
        int32 total = 0;
        for (int32 n : m_steps) total += n;
        return total;
    }
    TArray<int32> m_steps;
    TArray<int32> m_emptySteps;
};
IMPLEMENT_CLASS(UQTestRecordingShooting, "/Script/RKGameTests", CLASS_None)

class AQTestShootingFirearm : public AQWeapon
{
    DECLARE_CLASS(AQTestShootingFirearm, AQWeapon)

public:
    // The components are default subobjects, so a client's replicated copy builds its own pair
    // under the same names. That is why a test can read m_shooting on a copy straight after
    // finding it.
    explicit AQTestShootingFirearm(const FObjectInitializer& init) : Super(init)
    {
        m_ammo = CreateDefaultSubobject<UQWeaponComponentAmmo>("Ammo");
        // The largest magazine the tests ask Arm for is 30, so the counts they set fit.
        m_ammo->m_maxAmmoPerMagazine = 30;
        m_shooting = CreateDefaultSubobject<UQTestRecordingShooting>("Shooting");
        m_weaponType = QWT_AssaultRifle;
    }
    UQWeaponComponentAmmo* m_ammo = nullptr;
    UQTestRecordingShooting* m_shooting = nullptr;
};
IMPLEMENT_CLASS(AQTestShootingFirearm, "/Script/RKGameTests", CLASS_None)

class QWeaponComponentShootingTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        // Two clients join before each test. The tests use client 0 as the owner of ServerPawn(0)
        // and client 1 as the onlooker; AddClient brings in later ones.
        StartServer(2);
    }
    // A drawn firearm on holder whose item takes its bullets from the inventory item class; with
    // bullets > 0 the holder's inventory carries the item and that many bullets.
    AQTestShootingFirearm* Arm(AQPawn* holder, int32 magazine, int32 bullets = 0)
    {
        AQTestShootingFirearm* weapon = SpawnWeapon<AQTestShootingFirearm>(holder);
        if (bullets > 0)
        {
            // An inventory the holder already has is kept; one is spawned only where it is
            // missing, because the item and the bullets need somewhere to go.
            if (!holder->GetInventory()) holder->SpawnInventory();
            GiveWeaponItem(holder->GetInventory(), weapon, bullets);
        }
        else
        {
            // Without bullets the item stays outside any inventory, with the weapon as its outer.
            // It still names an ammunition class, so the weapon has a complete item, but there is
            // no stock to reload from.
            UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(weapon);
            item->m_ammoItem = UQInventoryItem_Ammo::StaticClass();
            weapon->SetInventoryItem(item);
        }
        weapon->ActivateItem(holder, QIST_MainHand, true);
        weapon->ActivateComponentShooting(weapon->m_shooting);
        // Set last, after the item is in place and the weapon is activated, so the test starts
        // from exactly this count.
        weapon->m_ammo->SetAmmoInMagazine(magazine, false);
        return weapon;
    }
    int32 RefusalLines(const char* call, const char* reason) const
    {
        return CountRefusals("LogQWeapon", call, reason);
    }
};

// Each case fires one weapon from BeginShooting through the listed ticks. The first entry of Steps
// comes from BeginShooting itself and the rest from the ticks; MagazineAfter is the starting
// magazine less the sum of Steps.
TEST_F(QWeaponComponentShootingTest, TheFiringStepFiresTheShotsThatFellDue)
{
    struct FCase
    {
        const char* Name;
        QE_ShootingType Type;
        int32 InitialShots;
        float Refire;
        int32 Magazine;
        bool ReleaseAfterStart;
        TArray<float> Ticks;
        TArray<int32> Steps;
        TArray<int32> EmptySteps;
        int32 MagazineAfter;
        bool ShootingAfter;
    };
    // In the automatic case one shot leaves at the start and the 0.35 s tick covers three whole
    // intervals of 0.1 s, so 30 - 1 - 3 = 26 remain and the 0.05 s tick adds no step. In the burst
    // with a 1.0 s tick ten intervals pass, but only the two shots still owed are fired.
    const FCase cases[] = {
        {"a refire interval of 0 fires every due shot in one step", QST_SingleShot, 3, 0.0f, 10, false, {}, {3}, {}, 7, false},
        {"a long tick fires as many shots as intervals passed, in one call", QST_Automatic, 1, 0.1f, 30, false, {0.35f, 0.05f}, {1, 3}, {}, 26, true},
        {"a burst released after its first shot still fires three", QST_SingleShot, 3, 0.1f, 30, true, {0.1f, 0.1f, 0.1f}, {1, 1, 1}, {}, 27, false},
        {"a burst never fires more than asked, however long the tick", QST_SingleShot, 3, 0.1f, 30, true, {1.0f}, {1, 2}, {}, 27, false},
        {"two bullets for three due shots: two shots and one empty shot", QST_SingleShot, 3, 0.0f, 2, false, {}, {2}, {1}, 0, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestShootingFirearm* weapon = Arm(ServerPawn(0), c.Magazine);
        UQTestRecordingShooting* shooting = weapon->m_shooting;
        shooting->m_shootingType = c.Type;
        shooting->m_initialNumberOfShots = c.InitialShots;
        shooting->m_refireInterval = c.Refire;
        // 0.7 differs from every refire interval in the table, so the check after an empty shot
        // can tell which of the two intervals is in force.
        shooting->m_refireIntervalEmpty = 0.7f;
        shooting->Activate(true);
        shooting->BeginShooting(11, 0, QFT_Primary);
        // The release comes before any tick, so the second and third shots of a burst must come
        // from the burst itself and not from a held trigger.
        if (c.ReleaseAfterStart) shooting->EndShooting();
        for (float t : c.Ticks) shooting->Tick(t);
        EXPECT_EQ(shooting->m_steps, c.Steps);
        EXPECT_EQ(shooting->m_emptySteps, c.EmptySteps);
        EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), c.MagazineAfter);
        EXPECT_EQ(shooting->IsShooting(), c.ShootingAfter);
        // Only the last case empties the magazine: its third due shot finds no bullet and becomes
        // the empty shot.
        if (c.MagazineAfter == 0)
        {
            EXPECT_FLOAT_EQ(shooting->GetCurrentRefireInterval(), 0.7f) << "the empty interval follows";
        }
        // The next case arms the same pawn again, so the old weapon goes first, and with it its
        // recorded steps and burst state.
        weapon->Destroy();
    }
}

// The magazine of 2 is smaller than the burst of 3. If an AI used bullets, this would end as two
// shots and one empty shot, as it does for a player; instead one step of three is expected and the
// 2 bullets stay.
TEST_F(QWeaponComponentShootingTest, AnAIWeaponNeverConsumesAmmunitionNorKicks)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestShootingFirearm* weapon = Arm(ai, 2);
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    // The refire interval stays at its default and no tick follows, so the expected {3} needs the
    // whole burst to leave within BeginShooting.
    shooting->m_initialNumberOfShots = 3;
    shooting->Activate(true);
    shooting->BeginShooting(5, 0, QFT_Primary);
    EXPECT_EQ(shooting->m_steps, TArray<int32>({3}));
    EXPECT_TRUE(shooting->m_emptySteps.IsEmpty());
    EXPECT_FALSE(shooting->ConsumesAmmo());
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 2);
    EXPECT_FALSE(shooting->IsRecoilKickActive());
    // Drawing from a random stream moves its current seed on, so a seed still at the 5 given to
    // BeginShooting shows that nothing was drawn.
    EXPECT_EQ(shooting->GetRandomStream().GetCurrentSeed(), 5) << "no recoil draws";
    EXPECT_FALSE(shooting->IsShooting()) << "the burst ends when its shots run out";
}

TEST_F(QWeaponComponentShootingTest, AnAIFiresAtThePaceItsShootPatternGivesForTheDistanceToItsTarget)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestShootingFirearm* weapon = Arm(ai, 30);
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    // The weapon's own interval of 0.3 differs from the pattern values checked below, so each
    // expectation shows which source set the pace.
    shooting->m_refireInterval = 0.3f;
    UCurveFloat* curve = NewObject<UCurveFloat>(ai);
    // The two keys give 0.2 s at distance 0 and 4.2 s at 4000, so a target 1500 units away would
    // pace at 0.2 + 1.5 = 1.7 s.
    curve->FloatCurve.AddKey(0.0f, 0.2f);
    curve->FloatCurve.AddKey(4000.0f, 4.2f);  // one second more per 1000 units
    ai->m_shootPattern.m_refireIntervalOverDistance = curve;
    EXPECT_FLOAT_EQ(shooting->GetCurrentRefireInterval(), 0.3f) << "no target: the weapon's own interval";

    AActor* target = SpawnProp(FVector(1500.0f, 0.0f, 100.0f));
    ai->m_currentAttackTarget = target;
    ASSERT_EQ(Cast<AQAIController>(ai->GetController())->GetCurrentTargetActor(), target);
    // The distance runs from the target's root to the weapon's root, not to the pawn's. It is
    // measured here instead of taken as 1500 because the weapon's position depends on its holder.
    const float distance = FVector::Dist(target->GetRootComponent()->GetComponentLocation(), weapon->GetRootComponent()->GetComponentLocation());
    // Beyond 500 units the curve gives more than 0.7 s, well clear of both the weapon's 0.3 s and
    // the curve's first key.
    ASSERT_GT(distance, 500.0f);
    EXPECT_NEAR(shooting->GetCurrentRefireInterval(), 0.2f + distance / 1000.0f, 1e-3f);

    // the pattern's value is kept within ten seconds; a pattern without the curve paces at half a second
    curve->FloatCurve.Reset();
    // With a single key the curve has the same value at any distance, so the 25 s reaches the
    // upper limit wherever the target stands.
    curve->FloatCurve.AddKey(0.0f, 25.0f);
    EXPECT_FLOAT_EQ(shooting->GetCurrentRefireInterval(), 10.0f);
    ai->m_shootPattern.m_refireIntervalOverDistance = nullptr;
    EXPECT_FLOAT_EQ(shooting->GetCurrentRefireInterval(), 0.5f);

    // the pace holds the burst: two shots half a second apart
    shooting->m_shootingType = QST_Automatic;
    shooting->m_initialNumberOfShots = 1;
    shooting->Activate(true);
    shooting->BeginShooting(1, 0, QFT_Primary);
    ASSERT_EQ(shooting->m_steps, TArray<int32>({1}));
    // 0.4 s is already past the weapon's own 0.3 s, so a second shot here would mean the pattern's
    // 0.5 s was ignored. The next 0.1 s completes the half second.
    shooting->Tick(0.4f);
    EXPECT_EQ(shooting->TotalShots(), 1);
    shooting->Tick(0.1f);
    EXPECT_EQ(shooting->TotalShots(), 2);
    shooting->EndShooting();
}

TEST_F(QWeaponComponentShootingTest, TheAIControllerGivesTheActiveWeaponTheRowsRaiseDelay)
{
    FQS_CharacterDataTableRow row;
    row.m_raiseWeaponDelay = 0.4f;
    AQPawnAI* ai = SpawnAIWithRow(&row);
    // The bullets make Arm put the weapon's item into an inventory, which SetActiveItemActor is
    // then called on. The controller looks for the active weapon, so holding one is not enough.
    AQTestShootingFirearm* weapon = Arm(ai, 30, 10);
    ASSERT_TRUE(ai->GetInventory()->SetActiveItemActor(QIST_MainHand, weapon));  // the pawn's active weapon
    ASSERT_EQ(ai->GetActiveWeapon(QIST_MainHand), weapon);
    // The delay starts at 0, so the 0.4 afterwards can only come from the row that
    // UpdateCharacterData applies.
    ASSERT_FLOAT_EQ(weapon->m_raiseWeaponDelay, 0.0f);
    Cast<AQAIController>(ai->GetController())->UpdateCharacterData();
    EXPECT_FLOAT_EQ(weapon->m_raiseWeaponDelay, 0.4f);
}

// Charge moves by elapsed time over the charge time: 0.5 s of 1.0 up gives 0.5, a further 0.6 s
// passes 1 and fills it, and 0.5 s of 2.0 down takes off 0.25 and leaves 0.75. No shot may leave
// before the charge is full.
TEST_F(QWeaponComponentShootingTest, AChargeableWeaponFiresOnlyFullyCharged)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);  // locally controlled on the server
    AQTestShootingFirearm* weapon = Arm(ai, 10);
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    shooting->m_shootingType = QST_Automatic;
    shooting->m_initialNumberOfShots = 1;
    shooting->m_refireInterval = 0.1f;
    shooting->m_chargeTimeUp = 1.0f;
    shooting->m_chargeTimeDown = 2.0f;
    ASSERT_TRUE(shooting->IsChargeable());
    shooting->Activate(true);
    shooting->BeginShooting(1, 0, QFT_Primary);
    shooting->Tick(0.5f);
    EXPECT_TRUE(shooting->m_steps.IsEmpty());
    EXPECT_EQ(shooting->GetChargingState(), QCS_Charging);
    EXPECT_NEAR(shooting->GetChargeLevel(), 0.5f, 1e-4f);
    shooting->Tick(0.6f);
    EXPECT_EQ(shooting->GetChargingState(), QCS_FullyCharged);
    // This counts steps, not shots: the first firing step belongs to the tick that completes the
    // charge, with no further refire interval to wait for.
    EXPECT_EQ(shooting->m_steps.Num(), 1) << "a full charge fires at once";
    shooting->EndShooting();
    shooting->Tick(0.5f);
    EXPECT_EQ(shooting->GetChargingState(), QCS_Discharging);
    EXPECT_NEAR(shooting->GetChargeLevel(), 0.75f, 1e-4f);

    // a charge time of 0 on either side: not chargeable
    shooting->m_chargeTimeDown = 0.0f;
    EXPECT_FALSE(shooting->IsChargeable());
}

TEST_F(QWeaponComponentShootingTest, TheWeaponsModifiersOnTheChargeTimesDecideWhetherItCharges)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestShootingFirearm* weapon = Arm(ai, 10);
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    UQGameplayAttributeComponent* attributes = weapon->m_gameplayAttributeComponent;
    ASSERT_NE(attributes, nullptr);
    // Only the time up is missing. The +1 modifier lifts it from 0 to 1, and together with the 2.0
    // down both sides are above 0, so the weapon charges until the modifier is removed.
    shooting->m_chargeTimeUp = 0.0f;
    shooting->m_chargeTimeDown = 2.0f;
    EXPECT_FALSE(shooting->IsChargeable()) << "without modifiers the weapon's own times";
    // The name given here is the handle for taking the modifier off again; the removal returns how
    // many modifiers it found under that name.
    ASSERT_GE(attributes->AddAttributeModifier("AM(ShootingWeaponChargingTimeUp +1)", FName("Charge")), 0);
    EXPECT_TRUE(shooting->IsChargeable()) << "a modifier gives it a charge time";
    EXPECT_EQ(attributes->RemoveAttributeModifier(FName("Charge")), 1);
    EXPECT_FALSE(shooting->IsChargeable());
    // a modifier of another attribute leaves the charge times alone
    ASSERT_GE(attributes->AddAttributeModifier("AM(ShootingWeaponRefireInterval +1)", FName("Other")), 0);
    EXPECT_FALSE(shooting->IsChargeable());
}

// The rate is shots per second, one over the refire interval: 0.25 s gives 4.0 and 0.1 s gives
// 10.0. An interval of 0 has no rate and leaves the entry out instead of dividing by zero.
TEST_F(QWeaponComponentShootingTest, TheCardNamesFireModeAccuracyAndRate)
{
    AQTestShootingFirearm* weapon = Arm(ServerPawn(0), 10);
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    struct FCase
    {
        QE_ShootingType Type;
        int32 Shots;
        float Refire;
        const char* FireMode;  // null: no entry
        const char* FireRate;
    };
    // The mode depends on the type first and the shot count second: an automatic weapon is
    // Automatic even with 0 initial shots, while a single-shot weapon is SemiAutomatic with 1,
    // BurstFire with 3 and has no entry with 0.
    const FCase cases[] = {
        {QST_SingleShot, 1, 0.25f, "SemiAutomatic", "4.0"},
        {QST_SingleShot, 3, 0.1f, "BurstFire", "10.0"},
        {QST_Automatic, 0, 0.0f, "Automatic", nullptr},
        {QST_SingleShot, 0, 0.5f, nullptr, "2.0"},
    };
    shooting->m_minErrorRadius = 0.5f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Shots);
        shooting->m_shootingType = c.Type;
        shooting->m_initialNumberOfShots = c.Shots;
        shooting->m_refireInterval = c.Refire;
        FQWeaponCardStats stats;
        shooting->GetWeaponCardStats(stats, nullptr, nullptr, nullptr);
        const FText* mode = stats.Find(FName("FireModeStat"));
        const FText* rate = stats.Find(FName("FireRateStat"));
        // An entry missing from the card and a null in the table both turn into an empty string,
        // so one comparison covers present and absent entries.
        EXPECT_EQ(mode ? mode->ToString() : FString(), FString(c.FireMode ? c.FireMode : ""));
        EXPECT_EQ(rate ? rate->ToString() : FString(), FString(c.FireRate ? c.FireRate : ""));
        ASSERT_NE(stats.Find(FName("AccuracyStat")), nullptr);
        EXPECT_EQ(stats.Find(FName("AccuracyStat"))->ToString(), FString("88.00"));
    }
    // Two cases have 0 initial shots but one warning is expected, because the count is only
    // unexpected for the single-shot type.
    EXPECT_EQ(m_log.Count("UQWeaponComponentShooting::GetWeaponCardStats: unexpected initial num shots", "LogQWeapon", ELogVerbosity::Warning), 1);
}

TEST_F(QWeaponComponentShootingTest, QueuedActionsWhileReloading)
{
    // The magazine is empty and the inventory holds 30 bullets, so a reload has both room and
    // stock and can start in every case.
    AQTestShootingFirearm* weapon = Arm(ServerPawn(0), 0, 30);
    weapon->m_ammo->m_reloadTime = 1.0f;
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    struct FCase
    {
        const char* Name;
        EQQueuedActionType Type;
        UObject* Target;
        int32 Answer;
        bool Cancels;
    };
    // Three kinds of answer are covered: more firing or reloading of this weapon is discarded, a
    // switch or context attack is let through and cancels the reload, and the melee and
    // interaction actions are let through with the reload left running.
    const FCase cases[] = {
        {"a shot of this weapon", QQA_Shoot, shooting, QQAR_Discard, false},
        {"a reload", QQA_Reload, weapon, QQAR_Discard, false},
        {"an equipment switch", QQA_Inventory, nullptr, 0, true},
        {"a context attack", QQA_ContextAttack, nullptr, 0, true},
        {"a melee attack of another slot", QQA_Melee, nullptr, 0, false},
        {"an interaction", QQA_Interact, nullptr, 0, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FQQueuedAction action;
        action.m_type = c.Type;
        action.m_target = c.Target;
        EXPECT_EQ(shooting->EvaluateQueuedAction(action), 0) << "not reloading: no objection";
        weapon->m_ammo->StartReload(false);
        ASSERT_TRUE(weapon->m_ammo->IsReloading());
        // a cancel by request: the running step still moves its bullets, the server counts it
        const int32 cancels = weapon->m_ammo->m_replicatedRuntimeData.m_cancelReloadingRequested;
        EXPECT_EQ(shooting->EvaluateQueuedAction(action), c.Answer);
        EXPECT_EQ(weapon->m_ammo->m_replicatedRuntimeData.m_cancelReloadingRequested - cancels, c.Cancels ? 1 : 0);
        // Ends the reload that the case left running; the next case begins by expecting no
        // objection from a weapon that is not reloading.
        weapon->m_ammo->CancelReload(true);
    }
}

// The server's component is ticked by the world here, not by hand, so shots, counters and records
// travel to the clients as they would in a game.
TEST_F(QWeaponComponentShootingTest, AnAIsBurstIsReplayedOnBothClientsWithTheSameSeed)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestShootingFirearm* weapon = Arm(ai, 30);
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    shooting->m_initialNumberOfShots = 3;
    shooting->m_refireInterval = 0.1f;
    // These frames let both clients receive the weapon before the burst begins, so they see the
    // counters change on a copy they already have.
    TickFrames(5);
    shooting->Activate(true);
    shooting->BeginShooting(4242, 0, QFT_Primary);
    for (int32 i = 0; i < 40; ++i) TickFrames(1);
    ASSERT_EQ(shooting->TotalShots(), 3);
    EXPECT_EQ(shooting->m_replicatedRuntimeData.m_beginShootingRequested, 1);
    // Only a lower bound: what matters is that the end of the burst was counted, not how many
    // times.
    EXPECT_GE(shooting->m_replicatedRuntimeData.m_endShootingRequested, 1);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        AQTestShootingFirearm* copy = FindClientCopy(client, weapon);
        ASSERT_NE(copy, nullptr);
        UQTestRecordingShooting* replay = copy->m_shooting;
        EXPECT_EQ(replay->m_replicatedRuntimeData.m_randomSeed, 4242);
        EXPECT_EQ(replay->GetRandomStream().GetInitialSeed(), 4242);
        // Equal start seeds alone would not prove a replay. Equal current seeds mean the streams
        // also moved on by the same amount, so the random draws on the client keep pace with the
        // server's.
        EXPECT_EQ(replay->GetRandomStream().GetCurrentSeed(), shooting->GetRandomStream().GetCurrentSeed()) << "the same draws";
        EXPECT_GE(replay->GetShotRequests(), 1);
        EXPECT_GT(replay->m_shotsFiredData.m_eventTimestamp, 0.0f) << "the record of the last step arrives";
        // The record describes the latest firing step and not the burst, so it is compared with
        // the server's record and not with 3.
        EXPECT_EQ(replay->m_shotsFiredData.m_numShots, shooting->m_shotsFiredData.m_numShots);
        EXPECT_GT(replay->m_shootingEndedData.m_eventTimestamp, 0.0f);
    }
}

TEST_F(QWeaponComponentShootingTest, AClientRelevantFourSecondsAfterABurstGetsTheLastRecord)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    ai->GetCharacterMovement()->SetMovementMode(MOVE_None);  // stays within every client's relevancy
    AQTestShootingFirearm* weapon = Arm(ai, 30);
    weapon->m_shooting->m_initialNumberOfShots = 2;
    TickFrames(3);
    weapon->m_shooting->Activate(true);
    weapon->m_shooting->BeginShooting(7, 0, QFT_Primary);
    // Both shots left in the step made by BeginShooting, so the record holds 2 before any time
    // passes and the late client can be checked against a known number.
    ASSERT_EQ(weapon->m_shooting->m_shotsFiredData.m_numShots, 2);
    AdvanceSeconds(4.0f);
    // This client was not connected during the burst, so what its copy knows comes from the state
    // replicated when the weapon first reaches it. Four seconds is still within the five-second
    // window.
    const int32 at4 = AddClient();
    TickFrames(3);
    AQTestShootingFirearm* copy4 = FindClientCopy(at4, weapon);
    ASSERT_NE(copy4, nullptr);
    EXPECT_EQ(copy4->m_shooting->m_shotsFiredData.m_numShots, 2);
}

TEST_F(QWeaponComponentShootingTest, APlayersShotsReachTheOtherClientsButNotTheOwner)
{
    AQTestShootingFirearm* weapon = Arm(ServerPawn(0), 30);
    weapon->m_shooting->m_refireInterval = 0.1f;
    TickFrames(5);
    AQTestShootingFirearm* own = FindClientCopy(0, weapon);
    AQTestShootingFirearm* other = FindClientCopy(1, weapon);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    // Called on the owner's copy, this goes to the server as a remote call and takes effect there
    // once frames have run. The client's own firing step is left out, so its recorded shots do not
    // mix in.
    own->m_shooting->ServerOnShotsFired(1);
    TickFrames(3);
    EXPECT_EQ(weapon->m_shooting->m_shotsFiredData.m_numShots, 1);
    EXPECT_EQ(other->m_shooting->m_shotsFiredData.m_numShots, 1);
    EXPECT_EQ(own->m_shooting->m_shotsFiredData.m_numShots, 0) << "the owner made the event itself";
    // An accepted report of one shot opens one hit slot on the server. The first hit takes it, and
    // a second hit for the same shot finds none left.
    EXPECT_EQ(weapon->m_shooting->GetServerHitSlots(), 1);
    EXPECT_TRUE(weapon->m_shooting->ConsumeServerShotForHit());
    EXPECT_FALSE(weapon->m_shooting->ConsumeServerShotForHit()) << "one hit a shot";
}

TEST_F(QWeaponComponentShootingTest, APlayersShotReportsAreCheckedAgainstTheServersState)
{
    AQTestShootingFirearm* weapon = Arm(ServerPawn(0), 5);
    // slow enough that the seconds the cases take refill nothing
    weapon->m_shooting->m_refireInterval = 100.0f;
    weapon->m_shooting->m_shotLatencyTolerance = 100.0f;  // two shots may arrive together
    weapon->m_shooting->m_chargeTimeUp = 1.0f;
    weapon->m_shooting->m_chargeTimeDown = 1.0f;
    TickFrames(5);
    AQTestShootingFirearm* own = FindClientCopy(0, weapon);
    AQTestShootingFirearm* other = FindClientCopy(1, weapon);
    ASSERT_NE(own, nullptr);
    // where the shooter is when a miss is reported: the test world has no floor, so it falls meanwhile
    AQPawn* shooter = ServerPawn(0);
    struct FCase
    {
        const char* Name;
        std::function<void(UQWeaponComponentShooting&)> Call;
        const char* Call_;
        const char* Reason;  // null: accepted
    };
    // The cases share one weapon and depend on their order. The refused counts must use up
    // nothing, or the two shots after them would not both fit; those two then exhaust the
    // allowance, which is why the single shot that follows is too fast.
    const FCase cases[] = {
        {"a negative shot count", [](UQWeaponComponentShooting& s) { s.ServerOnShotsFired(-2); }, "ServerOnShotsFired", "shot count -2 out of range"},
        {"more shots than any step", [](UQWeaponComponentShooting& s) { s.ServerOnShotsFired(5000); }, "ServerOnShotsFired", "shot count 5000 out of range"},
        {"empty shots out of range", [](UQWeaponComponentShooting& s) { s.ServerOnEmptyShotsFired(0); }, "ServerOnEmptyShotsFired", "shot count 0 out of range"},
        {"two shots within the tolerance", [](UQWeaponComponentShooting& s) { s.ServerOnShotsFired(2); }, "ServerOnShotsFired", nullptr},
        {"a third at once, faster than the refire interval", [](UQWeaponComponentShooting& s) { s.ServerOnShotsFired(1); }, "ServerOnShotsFired",
         "faster than one each"},
        {"a miss far from the shooter",
         [shooter](UQWeaponComponentShooting& s) {
             // The position is read when the case runs, not when the table is built, since the
             // shooter has moved by then. A start 5000 units away is far over the limit of 300.
             const FVector at = shooter->GetActorLocation();
             s.ServerOnShotMissed(at + FVector(5000, 0, 0), at + FVector(9000, 0, 0));
         },
         "ServerOnShotMissed", "farther than 300"},
        {"a miss near the shooter",
         [shooter](UQWeaponComponentShooting& s) {
             // The start is at the shooter and the end 1000 units away, and the report passes: the
             // limit of 300 does not apply to where the shot ends.
             const FVector at = shooter->GetActorLocation();
             s.ServerOnShotMissed(at, at + FVector(1000, 0, 0));
         },
         "ServerOnShotMissed", nullptr},
        {"a charge level above 1", [](UQWeaponComponentShooting& s) { s.ServerChargingStateChange(QCS_Charging, 1.5f); }, "ServerChargingStateChange",
         "outside 0..1"},
        {"a charge level that is not finite", [](UQWeaponComponentShooting& s) { s.ServerChargingStateChange(QCS_Charging, NAN); },
         "ServerChargingStateChange", "outside 0..1"},
        {"a charging state out of range", [](UQWeaponComponentShooting& s) { s.ServerChargingStateChange(static_cast<QE_ChargingState>(9), 0.5f); },
         "ServerChargingStateChange", "charging state 9 out of range"},
        {"a charge in range", [](UQWeaponComponentShooting& s) { s.ServerChargingStateChange(QCS_Charging, 0.5f); }, "ServerChargingStateChange", nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The refusals are counted from the log, so lines of the case before must be gone.
        m_log.Clear();
        // Copies, not references: the refused cases compare them with the live records to show
        // that a refusal leaves shots, misses and charge untouched.
        const FQShotsFiredRepData shotsBefore = weapon->m_shooting->m_shotsFiredData;
        const FQShotMissedRepData missBefore = weapon->m_shooting->m_shotMissedData;
        const QE_ChargingState chargeBefore = weapon->m_shooting->GetChargingState();
        // The call is made on the owning client's copy, and the frames after it carry it to the
        // server, where the checks run.
        c.Call(*own->m_shooting);
        TickFrames(3);
        if (c.Reason)
        {
            EXPECT_EQ(RefusalLines(c.Call_, c.Reason), 1);
            EXPECT_EQ(weapon->m_shooting->m_shotsFiredData.m_eventTimestamp, shotsBefore.m_eventTimestamp);
            EXPECT_EQ(weapon->m_shooting->m_shotMissedData.m_eventTimestamp, missBefore.m_eventTimestamp);
            EXPECT_EQ(weapon->m_shooting->GetChargingState(), chargeBefore);
        }
        else
        {
            EXPECT_EQ(RefusalLines(c.Call_, ""), 0) << *WarningText("LogQWeapon");
        }
        // Refusal lines are limited by window, so each case gets a fresh one; otherwise a refusal
        // repeating an earlier call might not be logged and the count would be off.
        OpenFreshRefusalWindows(ServerDriver());
    }
    // Only the last case was accepted with a charging state, so this is the state it set.
    EXPECT_EQ(weapon->m_shooting->GetChargingState(), QCS_Charging);

    // the magazine alone: 5 bullets on the server, 2 already fired and not yet taken out; the rate
    // now holds 1 + 1.0 / 0.1 = 11 shots at once and has filled up, so it takes four
    ASSERT_NE(other, nullptr);
    weapon->m_shooting->m_refireInterval = 0.1f;
    weapon->m_shooting->m_shotLatencyTolerance = 1.0f;
    // Two seconds serve both purposes: the allowance refills and the hit slots of the two earlier
    // shots run out, so slots counted below belong to the new reports.
    AdvanceSeconds(2.0f);
    ASSERT_EQ(weapon->m_shooting->GetServerHitSlots(), 0) << "the earlier shots' hits are gone";
    m_log.Clear();
    const FQShotsFiredRepData serverShots = weapon->m_shooting->m_shotsFiredData;
    const FQShotsFiredRepData seenShots = other->m_shooting->m_shotsFiredData;
    // Four shots are within the 11 the rate allows but above the 5 - 2 = 3 bullets left, so the
    // magazine is the only check that can refuse them.
    own->m_shooting->ServerOnShotsFired(4);
    TickFrames(3);
    EXPECT_EQ(RefusalLines("ServerOnShotsFired", "4 shots with 3 in the magazine"), 1);
    EXPECT_EQ(RefusalLines("ServerOnShotsFired", "faster than one each"), 0);
    EXPECT_EQ(weapon->m_shooting->m_shotsFiredData.m_eventTimestamp, serverShots.m_eventTimestamp);
    EXPECT_EQ(weapon->m_shooting->m_shotsFiredData.m_numShots, serverShots.m_numShots);
    EXPECT_EQ(other->m_shooting->m_shotsFiredData.m_eventTimestamp, seenShots.m_eventTimestamp) << "the other client saw no shots";
    EXPECT_EQ(other->m_shooting->m_shotsFiredData.m_numShots, seenShots.m_numShots);
    EXPECT_EQ(weapon->m_shooting->GetServerHitSlots(), 0) << "a refused report brings no hits";
    // the three the magazine holds pass the same rate at once
    own->m_shooting->ServerOnShotsFired(3);
    TickFrames(3);
    // The log was not cleared since the report of four, so the one line is that earlier refusal
    // and the three shots added none.
    EXPECT_EQ(RefusalLines("ServerOnShotsFired", ""), 1) << "the magazine's refusal alone";
    EXPECT_NE(weapon->m_shooting->m_shotsFiredData.m_eventTimestamp, serverShots.m_eventTimestamp);
    EXPECT_EQ(weapon->m_shooting->m_shotsFiredData.m_numShots, 3);
    EXPECT_EQ(other->m_shooting->m_shotsFiredData.m_numShots, 3);
    EXPECT_EQ(weapon->m_shooting->GetServerHitSlots(), 3);
    // another player's report never reaches the server
    const float before = weapon->m_shooting->m_shotsFiredData.m_eventTimestamp;
    // Client 1 does not own this weapon, and the engine drops server calls made on an actor the
    // calling client does not own, so the record keeps its timestamp.
    other->m_shooting->ServerOnShotsFired(1);
    other->m_shooting->ServerOnShootingEnded();
    TickFrames(3);
    EXPECT_EQ(weapon->m_shooting->m_shotsFiredData.m_eventTimestamp, before);
    // The refused reports have not cost the owner its connection.
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QWeaponComponentShootingTest, TheServerRefusesReportsForAWeaponNoPlayerHolds)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestShootingFirearm* weapon = Arm(ai, 5);
    // Called directly on the server's own object, so no client is involved and no frames are
    // needed. The refusal comes from the weapon's holder being an AI pawn.
    weapon->m_shooting->ServerOnShotsFired(1);
    weapon->m_shooting->ServerOnShootingEnded();
    EXPECT_EQ(weapon->m_shooting->m_shotsFiredData.m_eventTimestamp, 0.0f);
    EXPECT_EQ(m_log.Count("no player controls the item's pawn"), 2);
    // No report was accepted and so no slot was opened, yet the hit is granted: for an AI's weapon
    // hits do not depend on reported shots.
    EXPECT_TRUE(weapon->m_shooting->ConsumeServerShotForHit()) << "the server fires an AI's shots itself";
}

// Everything after the arming runs on the owner's client copy, because the recoil moves the view
// of the player who controls the pawn there.
TEST_F(QWeaponComponentShootingTest, RecoilKicksTheOwnersViewAndThePlayersCorrectionWins)
{
    AQTestShootingFirearm* weapon = Arm(ServerPawn(0), 30);
    TickFrames(5);
    AQTestShootingFirearm* own = FindClientCopy(0, weapon);
    ASSERT_NE(own, nullptr);
    UQTestRecordingShooting* shooting = own->m_shooting;
    own->m_ammo->SetAmmoInMagazine(30, false);
    own->m_shooting->m_initialNumberOfShots = 3;
    // With no interval the whole burst leaves in BeginShooting, so the ticks that follow deal with
    // recoil alone and no new kick arrives between them.
    shooting->m_refireInterval = 0.0f;
    shooting->Activate(true);
    shooting->BeginShooting(99, 0, QFT_Primary);
    ASSERT_EQ(shooting->TotalShots(), 3);
    EXPECT_TRUE(shooting->IsRecoilKickActive() || shooting->IsRecoilFadeoutActive());
    shooting->Tick(0.05f);
    EXPECT_GT(FMath::Abs(shooting->GetAccumulatedRecoil().Pitch) + FMath::Abs(shooting->GetAccumulatedRecoil().Yaw), 0.0f);
    // without input the fade-out brings the view back
    for (int32 i = 0; i < 200 && shooting->IsRecoilFadeoutActive(); ++i) shooting->Tick(0.05f);
    EXPECT_FALSE(shooting->IsRecoilFadeoutActive());
    EXPECT_NEAR(shooting->GetAccumulatedRecoil().Pitch, 0.0f, 1e-3f);

    // raising the aim during the fade-out leaves the camera where the player put it
    shooting->BeginShooting(100, 0, QFT_Primary);
    shooting->Tick(0.05f);
    AQPlayerController* controller = own->GetOwningPlayerController();
    ASSERT_NE(controller, nullptr);
    // Stands for the player raising the aim by half a degree during this frame. The next tick has
    // to drop the recoil still to be undone; otherwise the fade-out would go on pulling the view
    // away from the player's aim.
    controller->m_frameRotationInput = FRotator(0.5f, 0.0f, 0.0f);
    shooting->Tick(0.05f);
    EXPECT_TRUE(shooting->GetAccumulatedRecoil().IsNearlyZero(1e-4f));
    // The input is set by hand, so it is also cleared by hand and does not act as a constantly
    // raised aim in later ticks.
    controller->m_frameRotationInput = FRotator::ZeroRotator;
}

TEST_F(QWeaponComponentShootingTest, AClientRelevantSixSecondsAfterABurstDoesNotGetIt)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    // the test world has no floor: a falling shooter would leave every client's relevancy first
    ai->GetCharacterMovement()->SetMovementMode(MOVE_None);
    AQTestShootingFirearm* weapon = Arm(ai, 30);
    weapon->m_shooting->m_initialNumberOfShots = 2;
    TickFrames(3);
    weapon->m_shooting->Activate(true);
    weapon->m_shooting->BeginShooting(7, 0, QFT_Primary);
    // One second past the window, where the four-second test stays inside it; between them they
    // bound the window from both sides.
    AdvanceSeconds(6.0f);
    const int32 at6 = AddClient();
    TickFrames(3);
    AQTestShootingFirearm* copy6 = FindClientCopy(at6, weapon);
    // The weapon itself must still arrive. Only then do the zeros below mean that the old burst
    // was held back, and not that the client saw nothing.
    ASSERT_NE(copy6, nullptr);
    EXPECT_EQ(copy6->m_shooting->m_shotsFiredData.m_numShots, 0);
    EXPECT_EQ(copy6->m_shooting->m_shotsFiredData.m_eventTimestamp, 0.0f);
}

namespace
{
// Hears the charge levels the weapon's charging gives the animation.
class UQTestChargeAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestChargeAnim, UQAnimGraphInstance)

public:
    using Super::Super;
    // Levels are kept in the order they arrive, so two instances can be compared over the whole
    // charge and not just at its end.
    void OnWeaponChargeChanged(float chargeLevel) override { m_levels.Add(chargeLevel); }
    TArray<float> m_levels;
};
}  // namespace
IMPLEMENT_CLASS(UQTestChargeAnim, "/Script/RKGameTests", CLASS_None)

TEST_F(QWeaponComponentShootingTest, TheChargeReachesThePawnsAndTheWeaponsAnimationAlike)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);  // locally controlled on the server
    AQTestShootingFirearm* weapon = Arm(ai, 10);
    UQTestRecordingShooting* shooting = weapon->m_shooting;
    shooting->m_shootingType = QST_Automatic;
    shooting->m_initialNumberOfShots = 1;
    shooting->m_refireInterval = 0.1f;
    shooting->m_chargeTimeUp = 1.0f;
    shooting->m_chargeTimeDown = 2.0f;
    // Both meshes get their listening instance before the charge starts, so neither list misses a
    // level the other one has.
    ai->GetMesh()->SetAnimInstanceClass(UQTestChargeAnim::StaticClass());
    weapon->GetMesh()->SetAnimInstanceClass(UQTestChargeAnim::StaticClass());
    const UQTestChargeAnim* pawnAnim = Cast<UQTestChargeAnim>(ai->GetMesh()->GetAnimInstance());
    const UQTestChargeAnim* weaponAnim = Cast<UQTestChargeAnim>(weapon->GetMesh()->GetAnimInstance());
    ASSERT_NE(pawnAnim, nullptr);
    ASSERT_NE(weaponAnim, nullptr);

    shooting->Activate(true);
    shooting->BeginShooting(1, 0, QFT_Primary);
    shooting->Tick(0.5f);
    ASSERT_FALSE(pawnAnim->m_levels.IsEmpty());
    EXPECT_NEAR(pawnAnim->m_levels.Last(), 0.5f, 1e-4f);
    shooting->Tick(0.6f);
    // 0.5 s and 0.6 s add up to 1.1 of a 1.0 s charge, but the level passed on stops at 1.
    EXPECT_FLOAT_EQ(pawnAnim->m_levels.Last(), 1.0f) << "fully charged";
    // Compares the full lists: the same levels, equally many and in the same order, must have
    // reached the pawn and the weapon.
    EXPECT_EQ(pawnAnim->m_levels, weaponAnim->m_levels);
}
