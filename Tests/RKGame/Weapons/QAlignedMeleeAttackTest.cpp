// Aligned melee attacks: the victims the takedown from above and the backstab find and hand to the
// pawns' aligned-attack traits, the feat they may need, where the attacker is aligned, and what they
// report for damage.
#include "RKGame/RPG/FeatTestSupport.h"
#include "Components/CapsuleComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/Level.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/AchievementRowsScope.h"
#include "RKGame/TestSupport/AlignedAttackTestSupport.h"
#include "RPG/QFeatsComponent.h"
#include "TestUtilities/TestGeometry.h"
#include "Weapons/QAlignedMeleeAttack_AirTakedown.h"
#include "Weapons/QAlignedMeleeAttack_Backstab.h"

// Only the arc name is set here; the limits the tests probe are the game class's own defaults.
class UQTestAirTakedown : public UQAlignedMeleeAttack_AirTakedown
{
    DECLARE_CLASS(UQTestAirTakedown, UQAlignedMeleeAttack_AirTakedown)

public:
    explicit UQTestAirTakedown(const FObjectInitializer& init) : Super(init) { m_arcName = FName("AirTakedown"); }
};

class UQTestBackstab : public UQAlignedMeleeAttack_Backstab
{
    DECLARE_CLASS(UQTestBackstab, UQAlignedMeleeAttack_Backstab)

public:
    explicit UQTestBackstab(const FObjectInitializer& init) : Super(init) { m_arcName = FName("Backstab"); }
};

// Adds nothing to its base. It exists so that a damage type override can be told apart from no
// type at all.
class UQTestPairDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestPairDamageType, UQDamageType)

public:
    using Super::Super;
};

IMPLEMENT_CLASS(UQTestAirTakedown, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestBackstab, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestPairDamageType, "/Script/RKGameTests", CLASS_None)

namespace
{
constexpr float PairFloorTop = -100.0f;  // AddTestFloor's
// Works out to z -10, the height used in the distances below.
constexpr float PairStandingZ = PairFloorTop + 90.0f;  // a standing pawn's root

// Runs each test on a server world with a flat floor. Pawns are placed by hand and attacks are
// called directly, so a test decides when a fall is sampled and when an attack starts.
class QAlignedMeleeAttackTest : public FQPawnTest
{
protected:
    // The floor goes into the server's level, so the server has to be started first. Tests with a
    // case table call this again after TearDown to get an empty world for each case.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        AddTestFloor(*ServerWorld()->PersistentLevel);
    }
    // Pawns are zombies unless told otherwise, while the tests' attackers are spawned on
    // QTI_Team0. The difference matters, since a pawn of the attacker's own team is no victim.
    AQAlignedAttackTestPawn* Spawn(const FVector& at, float yaw = 0.0f, QE_TeamIndex team = QTI_TeamZombies)
    {
        AQAlignedAttackTestPawn* pawn = SpawnPawn<AQAlignedAttackTestPawn>(at);
        pawn->SetActorRotation(FRotator(0.0f, yaw, 0.0f));
        pawn->m_testTeam = team;
        return pawn;
    }
    // A victim standing on the floor whose capsule lets the takedown's ground traces through, as the
    // game's landing traces look for the ground, not for pawns.
    AQAlignedAttackTestPawn* SpawnStandingVictim(float x, float y, float yaw = 0.0f)
    {
        AQAlignedAttackTestPawn* victim = Spawn(FVector(x, y, PairStandingZ), yaw);
        victim->GetCapsuleComponent()->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
        return victim;
    }
    // An attacker in the air at height z above the origin, falling straight down, facing yaw.
    AQAlignedAttackTestPawn* SpawnFallingAttacker(float z, float yaw = 0.0f)
    {
        AQAlignedAttackTestPawn* attacker = Spawn(FVector(0.0f, 0.0f, z), yaw, QTI_Team0);
        // Both the movement mode and the downward velocity are needed: the takedown drops its fall
        // when the pawn walks, and also when it is falling but moving up.
        attacker->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        attacker->GetCharacterMovement()->Velocity = FVector(0.0f, 0.0f, -300.0f);
        return attacker;
    }
    // Puts a player behind the pawn. Without one the pawn counts as an AI, and the takedown then
    // chooses among victims without regard to a view.
    AQPlayerController* Control(AQPawn* pawn, const FRotator& view)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPlayerController* controller =
            ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), pawn->GetActorLocation(), FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        // Set after Possess, because possessing a pawn turns the control rotation to the pawn's
        // own and would overwrite the requested view.
        controller->SetControlRotation(view);
        return controller;
    }
    // Makes a fresh attack on every call. The takedown stores its fall in the attack object, so a
    // test that follows one fall has to keep using the same object.
    template <typename T>
    T* NewAttack()
    {
        return NewObject<T>(GetTransientPackage(), T::StaticClass());
    }
    // For tests that care only about the victim; the input the attack would report is dropped. For
    // a takedown the call also has a side effect: it starts, keeps or ends the tracked fall.
    static AQPawn* Find(UQAlignedMeleeAttack* attack, AQPawn* attacker)
    {
        EQContextAttackInput input = EQContextAttackInput_MAX;
        return attack->FindValidVictim(attacker, input);
    }
};
}  // namespace

// Checks each limit from both sides, or just past it. The victim's root is 50 above the resting
// sphere's centre, so 30 to the side gives sqrt(900 + 2500), about 58. At 48.99 to the side it is
// sqrt(2400 + 2500), a hair over 70, although the flat distance alone would be well inside.
TEST_F(QAlignedMeleeAttackTest, TheTakedownFromAboveNeedsTheFallHeightAClosePawnAndASmallTurn)
{
    // The landing point lies on the floor under the attacker: the sweep's sphere (the capsule radius,
    // 40) rests at z -60; a victim standing 30 units to the side is 58 units from it.
    struct FCase
    {
        const char* m_what;
        float m_attackerZ;    // where the fall begins
        float m_attackerYaw;  // the alignment asks the attacker to face +x
        FVector2D m_victimAt;
        bool m_found;
    } cases[] = {
        {"a fall from 600 units above the ground", PairFloorTop + 600.0f, 0.0f, FVector2D(30.0f, 0.0f), true},
        {"a fall from 500 units above the ground", PairFloorTop + 500.0f, 0.0f, FVector2D(30.0f, 0.0f), false},
        {"a victim 70 units from the landing point, counted in three dimensions", PairFloorTop + 600.0f, 0.0f, FVector2D(48.99f, 0.0f), false},
        {"a victim the attacker must turn 60 degrees to face", PairFloorTop + 600.0f, -60.0f, FVector2D(30.0f, 0.0f), true},
        {"a victim the attacker must turn 61 degrees to face", PairFloorTop + 600.0f, -61.0f, FVector2D(30.0f, 0.0f), false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The fixture has already been set up once, so it is torn down before each case. That
        // removes the previous case's pawns, which could otherwise be found as victims, and leaves
        // the last world for the framework to tear down.
        TearDown();
        SetUp();
        AQAlignedAttackTestPawn* victim = SpawnStandingVictim(c.m_victimAt.X, c.m_victimAt.Y);
        AQAlignedAttackTestPawn* attacker = SpawnFallingAttacker(c.m_attackerZ, c.m_attackerYaw);
        UQTestAirTakedown* takedown = NewAttack<UQTestAirTakedown>();
        EQContextAttackInput input = EQContextAttackInput_MAX;
        AQPawn* found = takedown->FindValidVictim(attacker, input);
        EXPECT_EQ(found, c.m_found ? victim : nullptr);
        // The input is written only when a victim is found; a failed search leaves the caller's
        // value alone.
        EXPECT_EQ(input, c.m_found ? DoubleAttack : EQContextAttackInput_MAX);
        EXPECT_TRUE(takedown->m_isTrackingFall);
        // The fall is recorded even in the cases that find nobody, because tracking does not
        // depend on a victim being there.
        EXPECT_FLOAT_EQ(takedown->m_fallStartHeight, c.m_attackerZ);
    }
}

// Follows one attack object through a fall, a rise, a second fall and a landing. The order
// matters, as each step relies on the fall state left by the one before.
TEST_F(QAlignedMeleeAttackTest, TheTakedownMeasuresTheFallFromItsFirstDownwardTickAndForgetsItOnTheGround)
{
    AQAlignedAttackTestPawn* victim = SpawnStandingVictim(30.0f, 0.0f);
    AQAlignedAttackTestPawn* attacker = SpawnFallingAttacker(PairFloorTop + 600.0f);
    UQTestAirTakedown* takedown = NewAttack<UQTestAirTakedown>();
    // This call also records the start at 600 above the floor. Without it the next search would
    // begin its fall at 300 and find nobody.
    EXPECT_EQ(Find(takedown, attacker), victim);
    // Lower down the same fall still counts from where it began.
    attacker->SetActorLocation(FVector(0.0f, 0.0f, PairFloorTop + 300.0f));
    EXPECT_EQ(Find(takedown, attacker), victim);
    EXPECT_FLOAT_EQ(takedown->m_fallStartHeight, PairFloorTop + 600.0f);
    // Going up, or standing, ends the fall: the next one counts from its own start.
    attacker->GetCharacterMovement()->Velocity = FVector(0.0f, 0.0f, 100.0f);
    EXPECT_EQ(Find(takedown, attacker), nullptr);
    EXPECT_FALSE(takedown->m_isTrackingFall);
    attacker->GetCharacterMovement()->Velocity = FVector(0.0f, 0.0f, -300.0f);
    // The victim is as close as before, but the new fall starts only 300 above the floor, less
    // than the 500 that already proved too little.
    EXPECT_EQ(Find(takedown, attacker), nullptr);
    EXPECT_FLOAT_EQ(takedown->m_fallStartHeight, PairFloorTop + 300.0f);
    attacker->GetCharacterMovement()->SetMovementMode(MOVE_Walking);
    EXPECT_EQ(Find(takedown, attacker), nullptr);
    EXPECT_FALSE(takedown->m_isTrackingFall);
}

// Each case changes one thing about a pair that was valid a moment earlier, so a null result can
// be put down to that change alone.
TEST_F(QAlignedMeleeAttackTest, TheTakedownSkipsPawnsItMayNotLandOn)
{
    struct FCase
    {
        const char* m_what;
        // A plain function pointer is enough because the lambdas capture nothing; both pawns come
        // in as arguments.
        void (*m_change)(AQAlignedAttackTestPawn* victim, AQAlignedAttackTestPawn* attacker);
    } cases[] = {
        {"a pawn of the attacker's team", [](AQAlignedAttackTestPawn* victim, AQAlignedAttackTestPawn*) { victim->m_testTeam = QTI_Team0; }},
        {"a downed pawn", [](AQAlignedAttackTestPawn* victim, AQAlignedAttackTestPawn*) { victim->SetIsDown(true); }},
        {"a pawn whose victim side runs", [](AQAlignedAttackTestPawn* victim, AQAlignedAttackTestPawn*) { victim->VictimTrait()->m_state = QTS_Foreground; }},
        {"an attacker whose attacker side runs", [](AQAlignedAttackTestPawn*, AQAlignedAttackTestPawn* attacker) { attacker->AttackerTrait()->m_state = QTS_Foreground; }},
        {"a pawn that names no victim trait", [](AQAlignedAttackTestPawn* victim, AQAlignedAttackTestPawn*) { victim->m_traitAlignedAttackVictimName = NAME_None; }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TearDown();
        SetUp();
        AQAlignedAttackTestPawn* victim = SpawnStandingVictim(30.0f, 0.0f);
        AQAlignedAttackTestPawn* attacker = SpawnFallingAttacker(PairFloorTop + 600.0f);
        UQTestAirTakedown* takedown = NewAttack<UQTestAirTakedown>();
        // Proves the pair works before the change. Without this check a badly placed victim would
        // make every case pass.
        ASSERT_EQ(Find(takedown, attacker), victim);
        c.m_change(victim, attacker);
        EXPECT_EQ(Find(takedown, attacker), nullptr);
    }

    // Content that names a victim trait the pawn lacks is reported, and the pawn is no victim.
    TearDown();
    SetUp();
    AQAlignedAttackTestPawn* victim = SpawnStandingVictim(30.0f, 0.0f);
    AQAlignedAttackTestPawn* attacker = SpawnFallingAttacker(PairFloorTop + 600.0f);
    victim->m_traitAlignedAttackVictimName = FName("NoSuchTrait");
    FLogCapture log;
    // A new attack has no fall yet, so this search starts one at the full 600 and gets as far as
    // the victim's trait. Unlike the empty name in the table, a name that matches no trait logs an
    // error.
    EXPECT_EQ(Find(NewAttack<UQTestAirTakedown>(), attacker), nullptr);
    EXPECT_EQ(log.Count("has no victim trait NoSuchTrait", "LogQWeapon", ELogVerbosity::Error), 1);
}

// Seen from the attacker, b lies at a yaw of about 31 degrees, within the 60 degree turn, so both
// pawns qualify and only the choice between them is tested.
TEST_F(QAlignedMeleeAttackTest, OfTwoLandingVictimsAPlayerTakesTheOneInViewAndAnAITheLaterOne)
{
    // Both stand near the landing point and need little turn; b comes later in the pawn order.
    AQAlignedAttackTestPawn* a = SpawnStandingVictim(30.0f, 0.0f);
    AQAlignedAttackTestPawn* b = SpawnStandingVictim(25.0f, 15.0f);
    AQAlignedAttackTestPawn* attacker = SpawnFallingAttacker(PairFloorTop + 600.0f);
    UQTestAirTakedown* takedown = NewAttack<UQTestAirTakedown>();
    // Calls the victim search directly, so no fall has to be recorded first. The attacker has no
    // controller yet and is therefore treated as an AI.
    EXPECT_EQ(takedown->FindVictimPawn(attacker), b);

    // The victims are some 510 below, so both are only about 3 degrees off straight down. Measured
    // from the attacker's location, this view passes about 1.6 degrees from a and 2.8 from b.
    AQPlayerController* controller = Control(attacker, FRotator(-85.0f, 0.0f, 0.0f));
    EXPECT_EQ(takedown->FindVictimPawn(attacker), a);
    // Turning the yaw to 30 reverses the order: about 1.7 degrees from b and 2.7 from a.
    controller->SetControlRotation(FRotator(-85.0f, 30.0f, 0.0f));
    EXPECT_EQ(takedown->FindVictimPawn(attacker), b);
    // A player looking away from both finds neither.
    controller->SetControlRotation(FRotator(0.0f, 0.0f, 0.0f));
    // A level view is nearly 90 degrees away from both, so being the best of the candidates is not
    // enough.
    EXPECT_EQ(takedown->FindVictimPawn(attacker), nullptr);
}

// Steep falls keep their own direction, while flatter ones are tilted down to the edge of the
// cone. In the third case the level speed is sqrt(300² + 300²) = 424.264, equal to the downward
// speed, hence 45 degrees.
TEST_F(QAlignedMeleeAttackTest, TheTakedownLooksAheadWithinTheDownwardCone)
{
    struct FCase
    {
        const char* m_what;
        FVector m_velocity;
        float m_degreesFromDown;
    } cases[] = {
        {"straight down", FVector(0.0f, 0.0f, -500.0f), 0.0f},
        {"10 degrees off, inside the cone", FVector(std::sin(FMath::DegreesToRadians(10.0f)), 0.0f, -std::cos(FMath::DegreesToRadians(10.0f))) * 400.0f, 10.0f},
        {"45 degrees below the horizon", FVector(300.0f, 300.0f, -424.264f), 15.0f},
        {"almost level", FVector(0.0f, -500.0f, -1.0f), 15.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The 30 is the full opening of the cone, so a direction may lean at most 15 degrees from
        // straight down.
        const FVector direction = UQAlignedMeleeAttack_AirTakedown::GetLookAheadDirection(c.m_velocity, 30.0f);
        EXPECT_NEAR(direction.Size(), 1.0f, 1e-4f);
        // The direction has length 1, so the arc cosine of -Z is its angle from straight down. The
        // clamp keeps rounding from pushing the value past 1, where acos would return NaN.
        EXPECT_NEAR(FMath::RadiansToDegrees(std::acos(FMath::Clamp(-direction.Z, -1.0f, 1.0f))), c.m_degreesFromDown, 0.01f);
        // it keeps the fall's heading
        const FVector flat(c.m_velocity.X, c.m_velocity.Y, 0.0f);
        // A positive dot product means the level parts point to the same side. A straight fall has
        // no heading to compare and is skipped.
        if (!flat.IsNearlyZero()) { EXPECT_GT(FVector(direction.X, direction.Y, 0.0f) | flat, 0.0f); }
    }
}

// The attacker's body and view both have yaw 0, so the victim's yaw is the whole angle between
// them. The cases at 36 and 36.9 degrees close in on the default limit of 36.87.
TEST_F(QAlignedMeleeAttackTest, TheBackstabWantsTheAttackerToLookTheWayTheVictimFaces)
{
    struct FCase
    {
        const char* m_what;
        float m_victimYaw;
        FVector m_victimAt;
        bool m_found;
    } cases[] = {
        {"looking exactly the way the victim faces", 0.0f, FVector(150.0f, 0.0f, PairStandingZ), true},
        {"36 degrees apart", 36.0f, FVector(150.0f, 0.0f, PairStandingZ), true},
        {"36.9 degrees apart", 36.9f, FVector(150.0f, 0.0f, PairStandingZ), false},
        {"face to face", 180.0f, FVector(150.0f, 0.0f, PairStandingZ), false},
        {"beyond the search distance", 0.0f, FVector(400.0f, 0.0f, PairStandingZ), false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TearDown();
        SetUp();
        AQAlignedAttackTestPawn* attacker = Spawn(FVector(0.0f, 0.0f, PairStandingZ), 0.0f, QTI_Team0);
        AQAlignedAttackTestPawn* victim = Spawn(c.m_victimAt, c.m_victimYaw);
        // Sets the view to yaw 0 explicitly, so that the outcome depends on the victim's yaw and
        // distance alone.
        Control(attacker, FRotator::ZeroRotator);
        EXPECT_EQ(Find(NewAttack<UQTestBackstab>(), attacker), c.m_found ? victim : nullptr);
    }
}

// The same pair is searched again and again with only the feats changing, so position and angle
// cannot explain a different result.
TEST_F(QAlignedMeleeAttackTest, AMissingFeatHoldsTheAttackBackAndAnEmptyFeatNameNever)
{
    AQAlignedAttackTestPawn* attacker = Spawn(FVector(0.0f, 0.0f, PairStandingZ), 0.0f, QTI_Team0);
    AQAlignedAttackTestPawn* victim = Spawn(FVector(150.0f, 0.0f, PairStandingZ));
    Control(attacker, FRotator::ZeroRotator);
    UQTestBackstab* backstab = NewAttack<UQTestBackstab>();
    EXPECT_EQ(Find(backstab, attacker), victim);
    backstab->m_requiredFeatName = FName("SilentKiller");
    EXPECT_EQ(Find(backstab, attacker), nullptr);
    // Both pawns get the feat's row, so that AddFeat can succeed on either of them.
    GiveTestFeatRows(attacker->m_featsComponent, {"SilentKiller"});
    GiveTestFeatRows(victim->m_featsComponent, {"SilentKiller"});
    ASSERT_TRUE(attacker->m_featsComponent->AddFeat(FName("SilentKiller")));
    EXPECT_EQ(Find(backstab, attacker), victim);
    // the victim's feats do not count
    attacker->m_featsComponent->RemoveFeat(FName("SilentKiller"));
    // Asserted because the last check would prove nothing if the victim had never received the
    // feat.
    ASSERT_TRUE(victim->m_featsComponent->AddFeat(FName("SilentKiller")));
    EXPECT_EQ(Find(backstab, attacker), nullptr);
}

TEST_F(QAlignedMeleeAttackTest, AnExecutedAttackStartsTheAttackerSideOnTheVictimThroughThePawn)
{
    AQAlignedAttackTestPawn* attacker = Spawn(FVector(0.0f, 0.0f, PairStandingZ), 0.0f, QTI_Team0);
    AQAlignedAttackTestPawn* victim = Spawn(FVector(150.0f, 0.0f, PairStandingZ));
    Control(attacker, FRotator::ZeroRotator);
    UQTestBackstab* backstab = NewAttack<UQTestBackstab>();
    ASSERT_EQ(Find(backstab, attacker), victim);
    // True means that the attacker's trait accepted the start; the following checks read the
    // victim and the attack class from that trait.
    EXPECT_TRUE(backstab->ExecuteAttack(attacker, victim));
    EXPECT_TRUE(attacker->AttackerTrait()->IsTraitRunning());
    EXPECT_EQ(attacker->AttackerTrait()->m_currentAttackVictim, victim);
    EXPECT_EQ(attacker->AttackerTrait()->StartedAttackClass(), UQTestBackstab::StaticClass());
    // a running pair admits no second one
    EXPECT_EQ(Find(backstab, attacker), nullptr);
    // Calls ExecuteAttack without a successful search, to show that it refuses a running pair by
    // itself. The count of accepted starts stays at 1.
    EXPECT_FALSE(backstab->ExecuteAttack(attacker, victim));
    EXPECT_EQ(attacker->AttackerTrait()->m_acceptedStarts, 1);
}

// The victim is on the diagonal from the attacker, so the expected facing is 45 degrees. The
// pawns' own yaws, 90 and 10, are chosen to differ from it and must not affect the result.
TEST_F(QAlignedMeleeAttackTest, TheAttackerStandsAtTheCapsulesDistanceFacingTheVictim)
{
    AQAlignedAttackTestPawn* attacker = Spawn(FVector(0.0f, 0.0f, PairStandingZ), 90.0f, QTI_Team0);
    AQAlignedAttackTestPawn* victim = Spawn(FVector(300.0f, 300.0f, PairStandingZ), 10.0f);
    FVector location;
    FRotator rotation;
    UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(NewAttack<UQTestBackstab>(), attacker, victim, location, rotation);
    const float touching = attacker->GetCapsuleComponent()->GetScaledCapsuleRadius() + victim->GetCapsuleComponent()->GetScaledCapsuleRadius();
    EXPECT_NEAR(FVector::Dist(location, victim->GetActorLocation()), touching, 0.01f);
    // The attacker stops on the line between the two, short of the victim by both radii. With
    // radii of 40 that is 80 in all, or 56.57 on each axis, giving an X of about 243.43.
    EXPECT_NEAR(location.X, 300.0f - touching / std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(rotation.Yaw, 45.0f, 0.01f);
}

// The base class is tested along with both attacks, which shows that neither of them changes how
// damage is reported.
TEST_F(QAlignedMeleeAttackTest, AnAlignedAttackReportsNoMaximumDamageAndItsOwnDamageType)
{
    UQAlignedMeleeAttack* attacks[] = {NewAttack<UQAlignedMeleeAttack>(), NewAttack<UQTestAirTakedown>(), NewAttack<UQTestBackstab>()};
    for (UQAlignedMeleeAttack* attack : attacks)
    {
        // The result is -1 even though 100 is passed in: the argument is not used as a limit.
        EXPECT_FLOAT_EQ(attack->GetMaxDamage(100.0f), -1.0f);
        EXPECT_EQ(attack->GetDamageType().Get(), nullptr);
        attack->m_damageTypeOverride = UQTestPairDamageType::StaticClass();
        EXPECT_EQ(attack->GetDamageType().Get(), UQTestPairDamageType::StaticClass());
    }
    // the defaults a content attack starts from
    const UQAlignedMeleeAttack* defaults = UQAlignedMeleeAttack::StaticClass()->GetDefaultObject<UQAlignedMeleeAttack>();
    EXPECT_EQ(defaults->m_triggeringInput, DoubleAttack);
    EXPECT_TRUE(defaults->m_areDownedTargetsValid);
    EXPECT_FLOAT_EQ(UQAlignedMeleeAttack_Backstab::StaticClass()->GetDefaultObject<UQAlignedMeleeAttack_Backstab>()->m_backstabAngle, 36.87f);
}

TEST_F(QAlignedMeleeAttackTest, TheServerTakesATakedownOnlyFromAnAttackerItHasInTheAirAndWithinItsReach)
{
    AQAlignedAttackTestPawn* victim = SpawnStandingVictim(30.0f, 0.0f);
    AQAlignedAttackTestPawn* attacker = SpawnFallingAttacker(PairFloorTop + 600.0f);
    // Sends a request the way a client's would arrive and reports whether the pair started. A
    // started trait is finished at once, since a pair left running would make the next request
    // fail for the wrong reason.
    auto request = [&](UClass* attack) {
        attacker->ServerDoAlignedAttackByBP(attack, victim, victim->GetActorLocation(), victim->GetActorRotation());
        const bool started = attacker->AttackerTrait()->IsTraitRunning();
        if (started) attacker->AttackerTrait()->FinishTrait();
        return started;
    };
    // 500 units above the victim: farther than a ground attack reaches, within the takedown's look-ahead
    EXPECT_TRUE(request(UQTestAirTakedown::StaticClass()));
    FLogCapture log;
    EXPECT_FALSE(request(UQTestBackstab::StaticClass()));
    EXPECT_EQ(log.Count("names a victim out of the attack's reach"), 1);
    // the server has the attacker on the ground: no takedown
    attacker->GetCharacterMovement()->SetMovementMode(MOVE_Walking);
    // Only the movement mode has changed; the attacker is still high above the victim, so the
    // refusal comes from the mode and not from the distance.
    EXPECT_FALSE(request(UQTestAirTakedown::StaticClass()));
    EXPECT_EQ(log.Count("does not hold on the server"), 1);
    // Only the first request was accepted; the refused ones never started the trait.
    EXPECT_EQ(attacker->AttackerTrait()->m_acceptedStarts, 1);
}

// Needs a local player, a row for the achievement and a victim in view before the attack runs.
TEST_F(QAlignedMeleeAttackTest, AStartedTakedownEndsTheFallAndEarnsTheLocalPlayerItsLanding)
{
    AQAlignedAttackTestPawn* victim = SpawnStandingVictim(30.0f, 0.0f);
    AQAlignedAttackTestPawn* attacker = SpawnFallingAttacker(PairFloorTop + 600.0f);
    // The steep view matters here: with a player in control, a victim out of view would not be
    // found.
    AQPlayerController* controller = Control(attacker, FRotator(-85.0f, 0.0f, 0.0f));
    controller->SetAsLocalPlayerController();
    // A named local, so the rows stay in place until the test ends and cover both attempts.
    const FAchievementRowsScope rows(UQAchievementsSystem::GetInstance(controller), {"NiceLanding"});
    UQTestAirTakedown* takedown = NewAttack<UQTestAirTakedown>();
    ASSERT_EQ(Find(takedown, attacker), victim);
    FLogCapture log;
    EXPECT_TRUE(takedown->ExecuteAttack(attacker, victim));
    EXPECT_FALSE(takedown->m_isTrackingFall);
    EXPECT_TRUE(attacker->AttackerTrait()->IsTraitRunning());
    EXPECT_EQ(log.Count("unlocked NiceLanding"), 1);
    // a takedown that does not start earns nothing
    EXPECT_FALSE(takedown->ExecuteAttack(attacker, victim));
    EXPECT_EQ(log.Count("unlocked NiceLanding"), 1);
}
