// The aligned melee attack's traits on a server world: where the attacker must stand (capsules or
// sockets), the approach with its look-ahead and the distance start of the finisher, the damage rule
// (the AI row's share, else all of the maximum health; once), the server's checks of a driving
// client's targets and of the teleport call, the timeout with and without cancel, and a victim that
// dies while the attacker walks in.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/CheatManager.h"
#include "GameFramework/DamageEvents.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/AlignedAttackTestSupport.h"
#include "RKGameModule.h"
#include "Weapons/QAlignedMeleeAttack.h"

#include <cmath>
#include <limits>

namespace
{
constexpr const char* SurvivorMeshPath = "/Game/Meshes/Pawns/SK_SampleSurvivor.SK_SampleSurvivor";
// The same name is given to the attack and later sent to the trait. The damage depends on the two
// being equal.
const FName AlignedDamageNotify("AlignedHit");
}  // namespace

// Counts the aligned-attack events raised on a pawn's animation.
class UQTestAlignedAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestAlignedAnim, UQAnimGraphInstance)

public:
    using Super::Super;
    // The overrides only count and do not call the base class, so no animation has to exist or
    // play for these tests.
    void OnPlayAlignedAttackLeadin(FName attackName, float playRate, bool isForThirdPerson) override { ++m_leadIns; }
    void OnPlayAlignedAttackFinisher(FName attackName, float playRate, bool isForThirdPerson) override
    {
        ++m_finishers;
        // The last arguments are kept so that a test can check which attack was played and for
        // which view, besides how often.
        m_lastName = attackName;
        m_lastThirdPerson = isForThirdPerson;
    }
    int32 m_leadIns = 0;
    int32 m_finishers = 0;
    FName m_lastName;
    bool m_lastThirdPerson = false;
};

// The tests' attack: takes the damage at its notify, with a damage type.
class UQTestAlignedHit : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQTestAlignedHit, UQAlignedMeleeAttack)

public:
    explicit UQTestAlignedHit(const FObjectInitializer& init) : Super(init)
    {
        // The values are set in the constructor, so the class default object has them and a test
        // can name an attack by its class alone. This name is the one handed to the animation,
        // where the approach test looks for it.
        m_arcName = FName("Stomp");
        m_damageTypeOverride = UQDamageType::StaticClass();
        m_applyDamageNotificationName = AlignedDamageNotify;
    }
};

// ... walking in: the finisher waits until within 50 units.
class UQTestAlignedApproach : public UQTestAlignedHit
{
    DECLARE_CLASS(UQTestAlignedApproach, UQTestAlignedHit)

public:
    explicit UQTestAlignedApproach(const FObjectInitializer& init) : Super(init)
    {
        // Both settings matter: the first holds the finisher back at the start, the second gives
        // the distance at which it is let go.
        m_startAnimsImmediately = false;
        m_startAnimsOnDistance = 50.0f;
    }
};

// ... to a socket spot whose rotation is the victim's, not the way in.
class UQTestAlignedSocketApproach : public UQTestAlignedApproach
{
    DECLARE_CLASS(UQTestAlignedSocketApproach, UQTestAlignedApproach)

public:
    explicit UQTestAlignedSocketApproach(const FObjectInitializer& init) : Super(init)
    {
        m_attackerSocketName = FName("ZombieGrab");
        // With the victim not turning, the final facing comes from the socket and the victim's
        // rotation. It can then differ from the walking direction, which the look-ahead test
        // needs.
        m_rotateVictimToAttacker = false;
    }
};

// ... given up when the attacker is not there in time.
class UQTestAlignedCancelling : public UQTestAlignedHit
{
    DECLARE_CLASS(UQTestAlignedCancelling, UQTestAlignedHit)

public:
    explicit UQTestAlignedCancelling(const FObjectInitializer& init) : Super(init)
    {
        // The limit is kept well under the half second the timeout test lets pass.
        m_movementTimeout = 0.2f;
        m_cancelOnTimeout = true;
    }
};

// ... attached anyway when the time is up.
class UQTestAlignedAttachOnTimeout : public UQTestAlignedHit
{
    DECLARE_CLASS(UQTestAlignedAttachOnTimeout, UQTestAlignedHit)

public:
    // Only the time limit is set. m_cancelOnTimeout keeps its inherited value, and the timeout
    // test expects the victim to be attached with it.
    explicit UQTestAlignedAttachOnTimeout(const FObjectInitializer& init) : Super(init) { m_movementTimeout = 0.2f; }
};

// An AI victim with the tests' victim trait.
class AQTestAlignedAIVictim : public AQPawnAI
{
    DECLARE_CLASS(AQTestAlignedAIVictim, AQPawnAI)

public:
    explicit AQTestAlignedAIVictim(const FObjectInitializer& init) : Super(init)
    {
        // The trait's class and the name it is looked up by have to match, since the fixture's
        // VictimTraitOf finds the trait by that same name.
        m_traitBlueprints = {UQTestAlignedVictimTrait::StaticClass()};
        m_traitAlignedAttackVictimName = AQAlignedAttackTestPawn::VictimTraitName;
    }
};

IMPLEMENT_CLASS(UQTestAlignedAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAlignedHit, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestAlignedApproach, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestAlignedSocketApproach, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestAlignedCancelling, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestAlignedAttachOnTimeout, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(AQTestAlignedAIVictim, "/Script/RKGameTests", CLASS_None)

class QTraitAlignedMeleeAttackTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        // With no clients at all, the server itself drives the attacks. The test of a client's
        // records has to switch that off by hand.
        StartServer(0);
        // The pawns stand 300 apart at the same height, the victim at x and y zero, so that
        // expected spots are easy to work out.
        m_attacker = SpawnPawn<AQAlignedAttackTestPawn>(FVector(-300.0f, 0.0f, 100.0f));
        m_victim = SpawnPawn<AQAlignedAttackTestPawn>(FVector(0.0f, 0.0f, 100.0f));
        for (AQPawn* pawn : {static_cast<AQPawn*>(m_attacker), static_cast<AQPawn*>(m_victim)}) Hold(pawn);
    }
    // No floor here: the pawns stay where the test puts them, and animate with the counting instance.
    void Hold(AQPawn* pawn)
    {
        // With no movement mode the pawns neither fall nor walk. Only SetActorLocation or the code
        // under test can move them, and an attacker never reaches its spot by itself.
        pawn->GetCharacterMovement()->SetMovementMode(MOVE_None);
        pawn->GetMesh()->SetAnimInstanceClass(UQTestAlignedAnim::StaticClass());
    }
    UQTestAlignedAttackerTrait* Attacker() const { return m_attacker->AttackerTrait(); }
    // The result is null for a pawn that lacks the trait, so a test using another pawn has to
    // check it.
    UQTrait_AlignedMeleeAttack_Victim* VictimTraitOf(AQPawn* pawn) const
    {
        return Cast<UQTrait_AlignedMeleeAttack_Victim>(pawn->GetTraitByName(AQAlignedAttackTestPawn::VictimTraitName));
    }
    static UQTestAlignedAnim* Anim(const AQPawn* pawn) { return Cast<UQTestAlignedAnim>(pawn->GetMesh()->GetAnimInstance()); }
    bool Start(UClass* attack, AQPawn* victim)
    {
        // The victim's present pose is passed as the pose for the attack, so a victim placed at
        // the server's pose should stay where it is.
        return Attacker()->StartAlignedAttack(attack, victim, victim->GetActorLocation(), victim->GetActorRotation());
    }
    // Where the no-socket rule puts the attacker: touching capsules on the line toward it.
    static FVector CapsuleSpot(const AQPawn* attacker, const AQPawn* victim)
    {
        // A capsule counts with the smallest absolute part of its scale: (3, -0.5, 2) halves the
        // radius, the sign being ignored.
        auto radius = [](const AQPawn* pawn) {
            const UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
            const FVector scale = capsule->GetComponentScale();
            return capsule->GetUnscaledCapsuleRadius() * FMath::Min(FMath::Abs(scale.X), FMath::Min(FMath::Abs(scale.Y), FMath::Abs(scale.Z)));
        };
        // The direction keeps its height difference, so an attacker higher up gets a spot on the
        // slanted line and not beside the victim.
        const FVector toAttacker = (attacker->GetActorLocation() - victim->GetActorLocation()).GetSafeNormal();
        return victim->GetActorLocation() + toAttacker * (radius(attacker) + radius(victim));
    }

    AQAlignedAttackTestPawn* m_attacker = nullptr;
    AQAlignedAttackTestPawn* m_victim = nullptr;
};

TEST_F(QTraitAlignedMeleeAttackTest, WithoutSocketTheAttackerStandsWhereTheScaledCapsulesTouchFacingTheVictim)
{
    // The default object is enough here because the attack is only read. Nothing is started in
    // this test.
    const UQAlignedMeleeAttack* attack = UQTestAlignedHit::StaticClass()->GetDefaultObject<UQTestAlignedHit>();
    const float radius = m_victim->GetCapsuleComponent()->GetUnscaledCapsuleRadius();
    ASSERT_GT(radius, 0.0f);
    // Both pawns are of one class and share an unscaled radius, so distances are given in that
    // unit: 1 + 1 makes 2.0, and an attacker scaled down to a half makes 0.5 + 1 = 1.5.
    struct FCase
    {
        const char* m_what;
        FVector m_attackerAt;
        FVector m_attackerScale;  // the smallest absolute component counts
        float m_distance;         // expected, in victim radii
    } cases[] = {
        {"level, in front", FVector(-300.0f, 0.0f, 100.0f), FVector(1.0f), 2.0f},
        {"diagonal", FVector(200.0f, -200.0f, 100.0f), FVector(1.0f), 2.0f},
        {"a scaled attacker", FVector(-300.0f, 0.0f, 100.0f), FVector(3.0f, -0.5f, 2.0f), 1.5f},
        {"higher up: the line is not flattened", FVector(-300.0f, 0.0f, 400.0f), FVector(1.0f), 2.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Place and scale must both be set before the target is asked for, because the calculation
        // reads them from the pawns as they are now.
        m_attacker->SetActorLocation(c.m_attackerAt);
        m_attacker->SetActorScale3D(c.m_attackerScale);
        FVector location;
        FRotator rotation;
        UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(attack, m_attacker, m_victim, location, rotation);
        const FVector toAttacker = (c.m_attackerAt - m_victim->GetActorLocation()).GetSafeNormal();
        EXPECT_TRUE(location.Equals(m_victim->GetActorLocation() + toAttacker * radius * c.m_distance, 0.01f)) << *location.ToString();
        // The expected facing keeps its pitch. From 300 out and 300 up the direction is (300, 0,
        // -300), which is 45 degrees down.
        const FRotator facing = (m_victim->GetActorLocation() - c.m_attackerAt).Rotation();
        EXPECT_NEAR(rotation.Yaw, facing.Yaw, 0.01f);
        EXPECT_NEAR(rotation.Pitch, facing.Pitch, 0.01f);
        EXPECT_EQ(rotation.Roll, 0.0f);
    }
    // The attacker still stands where the last case put it, 300 above the victim. The angle is
    // normalised so that a downward pitch given as 315 would also count as negative.
    EXPECT_LT(FRotator::NormalizeAxis(
                  [&] {
                      FVector location;
                      FRotator rotation;
                      UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(attack, m_attacker, m_victim, location, rotation);
                      return rotation.Pitch;
                  }()),
              0.0f)
        << "from above the attacker looks down";

    // Two pawns on one spot: the offset is too small to point anywhere, and the spot stays the victim's.
    m_attacker->SetActorScale3D(FVector(1.0f));
    // An offset of 1e-5 has a squared length of 1e-10, below the default tolerance under which
    // GetSafeNormal gives a zero vector. The victim's x is 0, so the tiny step is not lost in
    // float rounding.
    m_attacker->SetActorLocation(m_victim->GetActorLocation() + FVector(1e-5f, 0.0f, 0.0f));
    FVector location;
    FRotator rotation;
    UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(attack, m_attacker, m_victim, location, rotation);
    EXPECT_TRUE(location.Equals(m_victim->GetActorLocation(), 0.01f)) << *location.ToString();
    EXPECT_FALSE(location.ContainsNaN());
}

TEST_F(QTraitAlignedMeleeAttackTest, WithASocketTheAttackersSocketLandsOnTheVictimsRoot)
{
    // A real mesh is loaded because the test depends on its ZombieGrab socket and on where that
    // socket sits.
    USkeletalMesh* survivor = LoadObject<USkeletalMesh>(nullptr, SurvivorMeshPath);
    ASSERT_NE(survivor, nullptr);
    USkeletalMeshComponent* mesh = m_attacker->GetMesh();
    mesh->SetSkeletalMesh(survivor);
    // the usual mesh offset: 88 down, turned -90 (the mesh's front is its +Y)
    mesh->SetRelativeLocationAndRotation(FVector(0.0f, 0.0f, -88.0f), FRotator(0.0f, -90.0f, 0.0f));
    ASSERT_TRUE(mesh->DoesSocketExist(FName("ZombieGrab")));
    // ZombieGrab: on the root bone (component z -90), 85 units out, turned 180
    m_victim->SetActorRotation(FRotator(0.0f, 30.0f, 0.0f));
    const FVector victimAt = m_victim->GetActorLocation();
    const FQuat victimRotation = m_victim->GetActorQuat();
    // The rotation adds up the same way as the position: the socket's own 180 and the mesh's -90
    // make a yaw of 90 within the actor, the 90 degrees that appear in the table below.
    const FVector socketInActor(0.0f, -85.0f, -178.0f);  // (85, 0, -90) turned -90, then 88 down
    struct FCase
    {
        const char* m_what;
        bool m_rotateAttacker;
        bool m_rotateVictim;
        // When only the attacker turns, its rotation times the socket's must equal the victim's.
        // The inverse solves that: 30 less 90 is a yaw of -60.
        FQuat m_attackerRotation;  // expected
    } cases[] = {
        {"both turn: the attacker keeps its rotation", true, true, FQuat::Identity},
        {"only the attacker turns: the socket takes the victim's rotation", true, false,
         victimRotation * FRotator(0.0f, 90.0f, 0.0f).Quaternion().Inverse()},
        {"the attacker keeps its socket's world rotation", false, true, FRotator(0.0f, 90.0f, 0.0f).Quaternion()},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Each case gets an attack object of its own. Changing the flags on the class default
        // object would carry over into every other test of that class.
        UQTestAlignedHit* attack = NewObject<UQTestAlignedHit>(GetTransientPackage());
        attack->m_attackerSocketName = FName("ZombieGrab");
        attack->m_rotateAttackerToVictim = c.m_rotateAttacker;
        attack->m_rotateVictimToAttacker = c.m_rotateVictim;
        FVector location;
        FRotator rotation;
        UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(attack, m_attacker, m_victim, location, rotation);
        // Turning the socket's offset by the expected rotation and taking it from the victim's
        // place puts the socket on that place. Without a turn this gives (0, 0, 100) - (0, -85,
        // -178) = (0, 85, 278).
        const FVector expected = victimAt - c.m_attackerRotation.RotateVector(socketInActor);
        EXPECT_TRUE(location.Equals(expected, 0.05f)) << *location.ToString() << " expected " << *expected.ToString();
        // Unlike the rule without a socket, this one yields a level rotation, although the spot is
        // 178 higher than the victim.
        EXPECT_EQ(rotation.Pitch, 0.0f);
        if (c.m_rotateVictim)
        {
            // A victim that turns leaves the attacker free to face the way it walks: from (-300,
            // 0) to (0, 85) that is a yaw of about 15.8 degrees.
            const FVector flat(location.X - m_attacker->GetActorLocation().X, location.Y - m_attacker->GetActorLocation().Y, 0.0f);
            EXPECT_NEAR(rotation.Yaw, FMath::RadiansToDegrees(std::atan2(flat.Y, flat.X)), 0.05f);
        }
        else
        {
            // Otherwise the facing must be the exact rotation the spot was worked out with. The
            // difference is normalised so that -60 and 300 count as equal.
            EXPECT_NEAR(FRotator::NormalizeAxis(rotation.Yaw - c.m_attackerRotation.Rotator().Yaw), 0.0f, 0.05f);
        }
    }
}

// With m_startAnimsImmediately false and m_startAnimsOnDistance 50 the attacker faces a point ahead of
// its spot while farther than 100 units, the final rotation from 100 units, and the finisher starts
// only within 50.
TEST_F(QTraitAlignedMeleeAttackTest, WalkingInTheAttackerLooksAheadUntilCloseAndTheFinisherWaitsFor50Units)
{
    USkeletalMesh* survivor = LoadObject<USkeletalMesh>(nullptr, SurvivorMeshPath);
    ASSERT_NE(survivor, nullptr);
    m_attacker->GetMesh()->SetSkeletalMesh(survivor);
    // The diagonal start keeps the way in and the final facing apart. Coming straight along the
    // final facing, the two yaws could not be told from each other.
    m_attacker->SetActorLocation(FVector(-300.0f, 300.0f, 100.0f));
    ASSERT_TRUE(Start(UQTestAlignedSocketApproach::StaticClass(), m_victim));
    UQTestAlignedAttackerTrait* trait = Attacker();
    ASSERT_TRUE(trait->IsTraitRunning());
    EXPECT_TRUE(trait->m_isDrivingAttack) << "no player: the server drives";
    EXPECT_TRUE(VictimTraitOf(m_victim)->IsTraitRunning());

    FVector spot;
    FRotator final;
    // The static calculation is asked again with the attack the trait is running, which ties the
    // trait's own target to the rule the other tests check.
    UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(trait->GetCurrentAttackData(), m_attacker, m_victim, spot, final);
    EXPECT_TRUE(trait->m_targetLocation.Equals(spot, 0.01f));
    const float finalYaw = final.Yaw;
    // The look-ahead point lies beyond the spot along the final facing, by 2.5 times the spot's
    // distance from the victim. A spot 80 from the victim would give a point 200 further on.
    const FVector ahead = spot + FRotator(0.0f, finalYaw, 0.0f).Vector() * 2.5f * FVector::Dist(m_victim->GetActorLocation(), spot);
    const float aheadYaw = FMath::RadiansToDegrees(std::atan2(ahead.Y - m_attacker->GetActorLocation().Y, ahead.X - m_attacker->GetActorLocation().X));
    EXPECT_NEAR(trait->m_targetRotation.Yaw, aheadYaw, 0.01f) << "far out: the look-ahead point";
    // This guards the test itself: if both yaws were nearly the same, the steps below would prove
    // nothing.
    EXPECT_GT(FMath::Abs(FRotator::NormalizeAxis(aheadYaw - finalYaw)), 5.0f);

    // The direction is taken once, before the loop moves the attacker, so all steps lie on one
    // straight line and differ only in distance.
    const FVector outward = (m_attacker->GetActorLocation() - spot).GetSafeNormal();
    struct FStep
    {
        // The distances stand one unit to either side of each limit, so 101 and 99 pin the switch
        // of rotation at 100, and 51 and 49 the start of the finisher at 50.
        float m_distance;
        bool m_finalRotation;
        bool m_finisher;
    } steps[] = {{150.0f, false, false}, {101.0f, false, false}, {99.0f, true, false}, {51.0f, true, false}, {49.0f, true, true}};
    for (const FStep& step : steps)
    {
        SCOPED_TRACE(step.m_distance);
        m_attacker->SetActorLocation(spot + outward * step.m_distance);
        // The update is called by hand after each move, so each expectation belongs to one known
        // distance and no frame runs in between.
        trait->UpdateMovementTarget();
        if (step.m_finalRotation) EXPECT_NEAR(FRotator::NormalizeAxis(trait->m_targetRotation.Yaw - finalYaw), 0.0f, 0.01f);
        else
            EXPECT_GT(FMath::Abs(FRotator::NormalizeAxis(trait->m_targetRotation.Yaw - finalYaw)), 1.0f);
        EXPECT_EQ(trait->m_haveAttackAnimsStarted, step.m_finisher);
        // The finisher must start on both pawns in the same update, or their animations would run
        // apart.
        EXPECT_EQ(Anim(m_attacker)->m_finishers, step.m_finisher ? 1 : 0);
        EXPECT_EQ(Anim(m_victim)->m_finishers, step.m_finisher ? 1 : 0);
    }
    EXPECT_EQ(Anim(m_attacker)->m_lastName, FName("Stomp"));
    EXPECT_TRUE(Anim(m_attacker)->m_lastThirdPerson) << "no player in the pair";
}

TEST_F(QTraitAlignedMeleeAttackTest, TheDamageIsTheAIRowsShareOrAllOfTheMaximumHealthAndIsDealtOnce)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestAlignedAIVictim* ai = ServerWorld()->SpawnActor<AQTestAlignedAIVictim>(AQTestAlignedAIVictim::StaticClass(), FVector(0.0f, 300.0f, 100.0f),
                                                                                  FRotator::ZeroRotator, params);
    AQAIController* brain = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    FQS_CharacterDataTableRow row;
    // The row holds a percentage: 40 stands for the share of 0.4 expected in the table below.
    row.m_fatalAttackDamagePercentage = 40.0f;
    // The row is in place before the pawn is possessed, so the pawn is at no time held by this
    // controller without its data.
    brain->SetCharacterData(row);
    brain->Possess(ai);
    // SetUp holds only its own two pawns, so this one needs the same treatment to stay put and
    // count its animations.
    Hold(ai);
    struct FCase
    {
        const char* m_what;
        AQPawn* m_victim;
        float m_share;
    } cases[] = {{"an AI pawn with a row", ai, 0.4f}, {"a pawn that is no AI", m_victim, 1.0f}};
    // The same attacker serves both cases. The second start works only because the first attack
    // has ended by then, which the last checks of each round confirm.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const float maxHealth = c.m_victim->GetMaxHealth();
        ASSERT_GT(maxHealth, 0.0f);
        ASSERT_EQ(c.m_victim->GetHealth(), maxHealth);
        ASSERT_TRUE(Start(UQTestAlignedHit::StaticClass(), c.m_victim));
        if (c.m_victim == ai) { EXPECT_FALSE(ai->IsAIEnabled()) << "the server switches the victim's AI off"; }
        // A notify by another name must do no damage. Only the name the attack was given counts.
        Attacker()->OnNotifyTrait(FName("SomethingElse"));
        EXPECT_EQ(c.m_victim->GetHealth(), maxHealth);
        Attacker()->OnNotifyTrait(AlignedDamageNotify);
        EXPECT_TRUE(Attacker()->m_hasAppliedDamage);
        // A share of 0.4 leaves 60 percent of the health, a share of 1.0 leaves nothing.
        EXPECT_NEAR(c.m_victim->GetHealth(), maxHealth * (1.0f - c.m_share), 0.01f);
        // the end of the victim's half asks again: nothing more
        UQTrait_AlignedMeleeAttack_Victim* victimTrait = VictimTraitOf(c.m_victim);
        ASSERT_NE(victimTrait, nullptr);
        // Ending the victim's half also ends the attacker's, which is a second chance to deal the
        // damage. As m_hasAppliedDamage is already set, the health must stay as it was.
        victimTrait->FinishVictimTrait();
        EXPECT_NEAR(c.m_victim->GetHealth(), maxHealth * (1.0f - c.m_share), 0.01f);
        EXPECT_FALSE(Attacker()->IsTraitRunning());
        EXPECT_FALSE(victimTrait->IsTraitRunning());
    }
}

TEST_F(QTraitAlignedMeleeAttackTest, TheEndOfTheAttackDealsTheDamageWhenNoNotifyDid)
{
    const float maxHealth = m_victim->GetMaxHealth();
    ASSERT_TRUE(Start(UQTestAlignedHit::StaticClass(), m_victim));
    // No notify was sent, so the finish has to make up for the damage. This victim is no AI pawn,
    // so the share is all of its health and it ends at 0.
    Attacker()->FinishAttackerTrait();
    EXPECT_EQ(m_victim->GetHealth(), 0.0f);
    EXPECT_FALSE(Attacker()->IsTraitRunning());
    EXPECT_FALSE(VictimTraitOf(m_victim)->IsTraitRunning());
    (void)maxHealth;
}

// A driving client's runtime records: only its own connection's, for the running attack, finite,
// the attacker's target near the server's own; the victim's targets stay the server's.
TEST_F(QTraitAlignedMeleeAttackTest, TheServerTakesAClientsTargetsOnlyWhenTheyFitItsOwn)
{
    AQAlignedAttackTestPawn* bystander = SpawnPawn<AQAlignedAttackTestPawn>(FVector(600.0f, 600.0f, 100.0f));
    ASSERT_TRUE(Start(UQTestAlignedHit::StaticClass(), m_victim));
    UQTestAlignedAttackerTrait* trait = Attacker();
    trait->m_isDrivingAttack = false;  // as for a player's pawn, whose own client drives
    // Records address a trait by its index on the pawn, not by pointer, so the test has to look
    // the index up as a sender would.
    const int32 index = m_attacker->GetTraitIndex(trait);
    const FVector spot = CapsuleSpot(m_attacker, m_victim);
    // 60 beside the spot is close enough to be taken, since 100 is taken below. The rows that use
    // it are therefore refused for their own reason and not for the distance.
    const FVector near = spot + FVector(0.0f, 60.0f, 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    struct FCase
    {
        const char* m_what;
        // The caller is the pawn the record came through. Only the attacker itself stands for the
        // driving client, so the bystander plays a foreign connection.
        const UObject* m_caller;
        AActor* m_actor;
        FVector m_location;
        bool m_taken;
        const char* m_reason;  // in the refusal line; null: dropped without one
    } cases[] = {
        {"relayed by another player's pawn", bystander, m_attacker, near, false, "not sent by its own client"},
        {"an infinite target", m_attacker, m_attacker, FVector(inf, 0.0f, 0.0f), false, "Rejected RPC ServerReplicateTraitRuntimeData"},
        {"for a pawn outside the pair", m_attacker, bystander, near, false, "neither attacker nor victim"},
        {"far from the server's spot", m_attacker, m_attacker, spot + FVector(0.0f, 400.0f, 0.0f), false, "from the server's"},
        {"the victim's targets", m_attacker, m_victim, spot + FVector(0.0f, 50.0f, 0.0f), false, nullptr},
        {"near the server's spot", m_attacker, m_attacker, spot + FVector(0.0f, 100.0f, 0.0f), true, nullptr},
    };
    // The one record that is accepted comes last, so all cases before it are compared with a
    // target the server worked out itself.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        // The state is saved before each record, so a refusal can be shown to leave both halves of
        // the attack untouched.
        const FVector before = trait->m_targetLocation;
        const FRotator victimBefore = VictimTraitOf(m_victim)->m_targetRotation;
        FQS_TraitRuntimeData data;
        data.m_vecParam1 = c.m_location;
        // The yaw of 170 serves as a mark. After the accepted record the victim's target must show
        // the same yaw, which proves that it was worked out anew from the attacker's new target.
        data.m_rotParam1 = FRotator(0.0f, 170.0f, 0.0f);
        data.m_actorParam1 = c.m_actor;
        // A record from the attacker's own connection is marked as made on the client, here and in
        // the call below. One relayed through the bystander is not.
        data.m_createdOnClient = c.m_caller == m_attacker;
        m_attacker->HandleClientTraitRuntimeData(c.m_caller, index, data, c.m_caller == m_attacker);
        EXPECT_EQ(trait->m_targetLocation.Equals(c.m_location, 0.01f), c.m_taken);
        if (!c.m_taken) { EXPECT_TRUE(trait->m_targetLocation.Equals(before)) << "a refused record changes nothing"; }
        if (c.m_actor == m_victim) { EXPECT_TRUE(VictimTraitOf(m_victim)->m_targetRotation.Equals(victimBefore)) << "the client's victim targets are ignored"; }
        if (c.m_reason)
            EXPECT_EQ(m_log.Count(c.m_reason), 1);
        else
            EXPECT_EQ(m_log.Count("Rejected RPC"), 0);
    }
    // the victim turns with the target the server took, by its own computation
    EXPECT_NEAR(FRotator::NormalizeAxis(VictimTraitOf(m_victim)->m_targetRotation.Yaw - 170.0f), 0.0f, 0.01f);

    trait->FinishTrait();
    m_log.Clear();
    const FVector finishedAt = trait->m_targetLocation;
    // The last accepted target lies 100 from the spot. If both were the same, taking the late
    // record would change nothing and go unnoticed.
    ASSERT_FALSE(finishedAt.Equals(spot, 1.0f)) << "the late record names another target than the one taken";
    FQS_TraitRuntimeData late;
    // In every other respect this record is acceptable: finite, from the right client and exactly
    // on the server's spot. Only the end of the attack is left as a reason to refuse it.
    late.m_vecParam1 = spot;
    late.m_actorParam1 = m_attacker;
    late.m_createdOnClient = true;
    m_attacker->HandleClientTraitRuntimeData(m_attacker, index, late, true);
    EXPECT_EQ(m_log.Count("while no attack runs"), 1);
    EXPECT_FALSE(trait->IsTraitRunning());
    EXPECT_TRUE(trait->m_targetLocation.Equals(finishedAt)) << "a late record changes nothing";

    // the victim's half never takes a client's record
    m_log.Clear();
    UQTrait_AlignedMeleeAttack_Victim* victimTrait = VictimTraitOf(m_victim);
    const FVector victimAt = victimTrait->m_targetLocation;
    const FRotator victimFacing = victimTrait->m_targetRotation;
    // The victim sends the record for its own trait, so it can not fail as coming from a foreign
    // pawn. It must be refused because this trait takes no client targets at all.
    m_victim->HandleClientTraitRuntimeData(m_victim, m_victim->GetTraitIndex(victimTrait), late, true);
    EXPECT_EQ(m_log.Count("its targets come from the attacker's side"), 1);
    EXPECT_TRUE(victimTrait->m_targetLocation.Equals(victimAt)) << "the client's record moves no victim target";
    EXPECT_TRUE(victimTrait->m_targetRotation.Equals(victimFacing));
}

TEST_F(QTraitAlignedMeleeAttackTest, ATeleportWithoutCheatsPlacesOnlyTheVictimAndAtTheServersPose)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPlayerController* player = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(player, nullptr);
    // Without a cheat manager the call has to pass the rules of an aligned attack. The last part
    // of the test sets one to take the other path.
    player->CheatManager = nullptr;
    // The call is judged by the pawn this controller possesses, so the attacker has to be that
    // pawn.
    player->Possess(m_attacker);
    AQAlignedAttackTestPawn* bystander = SpawnPawn<AQAlignedAttackTestPawn>(FVector(600.0f, 600.0f, 100.0f));
    // Both values are far from any pose used here, so a client's value that slipped through would
    // show at once.
    const FVector faraway(5000.0f, 5000.0f, 100.0f);
    const FRotator turned(0.0f, 90.0f, 0.0f);

    m_log.Clear();
    // Calling the implementation directly runs the server's code in this process, without the
    // network in between.
    player->ServerTeleportTo_Implementation(m_victim, faraway, turned, false, true);
    EXPECT_EQ(m_log.Count("outside an aligned attack"), 1);
    EXPECT_FALSE(m_victim->GetActorLocation().Equals(faraway, 1.0f));

    ASSERT_TRUE(Start(UQTestAlignedHit::StaticClass(), m_victim));
    // The pose is read after the start. The attack was given the victim's own pose, so being
    // placed by the server leaves it at this spot.
    const FVector victimAt = m_victim->GetActorLocation();
    const FRotator victimFacing = m_victim->GetActorRotation();
    struct FCase
    {
        const char* m_what;
        AActor* m_actor;
        const char* m_reason;  // null: placed at the server's pose
    } cases[] = {
        {"no actor", nullptr, "naming no actor"},
        {"a bystander", bystander, "not the victim"},
        {"the attacker itself", m_attacker, "not the victim"},
        {"the victim", m_victim, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        // The first case has no actor, so there is no place to remember and none to compare
        // afterwards.
        const FVector before = c.m_actor ? c.m_actor->GetActorLocation() : FVector::ZeroVector;
        player->ServerTeleportTo_Implementation(c.m_actor, faraway, turned, false, true);
        if (c.m_reason)
        {
            EXPECT_EQ(m_log.Count(c.m_reason), 1);
            if (c.m_actor) { EXPECT_TRUE(c.m_actor->GetActorLocation().Equals(before)); }
        }
        else
        {
            EXPECT_EQ(m_log.Count("Rejected RPC"), 0);
            EXPECT_TRUE(m_victim->GetActorLocation().Equals(victimAt, 1.0f)) << "the client's values are not used";
            EXPECT_NEAR(m_victim->GetActorRotation().Yaw, victimFacing.Yaw, 0.01f);
        }
    }

    // with cheats it is a developer tool: the actor goes where it is asked
    player->CheatManager = NewObject<UCheatManager>(player);
    // The bystander was refused above with the same values. The only thing that changed is the
    // cheat manager.
    player->ServerTeleportTo_Implementation(bystander, faraway, turned, false, true);
    EXPECT_TRUE(bystander->GetActorLocation().Equals(faraway, 1.0f));
}

TEST_F(QTraitAlignedMeleeAttackTest, AnAttackerLateForItsSpotCancelsOrAttachesAsTheAttackSays)
{
    // the attacker can not move: it never reaches its spot
    ASSERT_TRUE(Start(UQTestAlignedCancelling::StaticClass(), m_victim));
    // Half a second is more than twice the limit of 0.2, so the timeout has surely passed whatever
    // the length of a frame.
    AdvanceSeconds(0.5f);
    EXPECT_FALSE(Attacker()->IsTraitRunning());
    EXPECT_FALSE(VictimTraitOf(m_victim)->IsTraitRunning());
    EXPECT_FALSE(Attacker()->m_isVictimAttached);

    ASSERT_TRUE(Start(UQTestAlignedAttachOnTimeout::StaticClass(), m_victim));
    // The parent is read after the start but before the time is up, while the mesh is still
    // attached where it belongs.
    USceneComponent* before = m_victim->GetMesh()->GetAttachParent();
    AdvanceSeconds(0.5f);
    EXPECT_TRUE(Attacker()->IsTraitRunning());
    EXPECT_TRUE(Attacker()->m_isVictimAttached);
    // It is the victim's mesh that is attached, and to the attacker's mesh, not one actor to the
    // other. The former parent is remembered so that the finish can restore it.
    EXPECT_EQ(m_victim->GetMesh()->GetAttachParent(), m_attacker->GetMesh());
    EXPECT_EQ(Attacker()->m_prevVictimAttachment, before);
    Attacker()->FinishTrait();
    EXPECT_EQ(m_victim->GetMesh()->GetAttachParent(), before) << "the finish gives a living victim's mesh back";
    EXPECT_FALSE(VictimTraitOf(m_victim)->IsTraitRunning());
}

TEST_F(QTraitAlignedMeleeAttackTest, AVictimThatDiesWhileTheAttackerWalksInCancelsTheAttack)
{
    ASSERT_TRUE(Start(UQTestAlignedApproach::StaticClass(), m_victim));
    // Two frames show that the attack lives on while the attacker is on its way. From here on only
    // the victim's death can end it.
    TickFrames(2);
    ASSERT_TRUE(Attacker()->IsTraitRunning());
    // Ten times the maximum health kills the victim even if some of the damage were reduced on the
    // way.
    m_victim->TakeDamage(10.0f * m_victim->GetMaxHealth(), FDamageEvent(UQDamageType::StaticClass()), nullptr, nullptr);
    ASSERT_TRUE(m_victim->IsDead());
    // The log is cleared after the death, so the single line counted below comes from the frames
    // that follow. Two frames and one line also show that the cancelled trait does not report
    // again.
    m_log.Clear();
    TickFrames(2);
    EXPECT_FALSE(Attacker()->IsTraitRunning());
    EXPECT_EQ(m_log.Count("AlignedMeleeAttack cancelling due to lack of victim!"), 1);
    // The attacker was still further than 50 from its spot, so the finisher had not begun, and the
    // cancel must not start it.
    EXPECT_EQ(Anim(m_attacker)->m_finishers, 0);
}

TEST_F(QTraitAlignedMeleeAttackTest, ARecordThatNamesNoUsableAttackOrVictimStartsNothing)
{
    AQTestPawn* plain = SpawnPawn<AQTestPawn>(FVector(0.0f, 300.0f, 100.0f));  // no victim trait
    struct FCase
    {
        const char* m_what;
        AActor* m_victim;
        UObject* m_object;
    } cases[] = {
        {"a victim without the victim trait", plain, UQTestAlignedHit::StaticClass()},
        {"a class that is no aligned attack", m_victim, UQDamageType::StaticClass()},
        {"an object that is no weapon", m_victim, m_attacker},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FQS_TraitExecutionData data;
        data.m_actorParam1 = c.m_victim;
        data.m_objectParam1 = c.m_object;
        // The record goes straight to the activation, past the checks of StartAlignedAttack, so
        // activation has to refuse a bad record by itself.
        EXPECT_FALSE(Attacker()->ActivateTraitLocally(data));
        EXPECT_FALSE(Attacker()->IsTraitRunning());
        // In two of the cases the record names this victim, so its half must not be left running
        // when the attacker's half is refused.
        EXPECT_FALSE(VictimTraitOf(m_victim)->IsTraitRunning());
    }
    // These three fail before any record is at work: no attack class, no victim, and an empty
    // attack name in the overload that takes a name.
    EXPECT_FALSE(Attacker()->StartAlignedAttack(TSubclassOf<UQAlignedMeleeAttack>(), m_victim, FVector::ZeroVector, FRotator::ZeroRotator));
    EXPECT_FALSE(Attacker()->StartAlignedAttack(UQTestAlignedHit::StaticClass(), nullptr, FVector::ZeroVector, FRotator::ZeroRotator));
    EXPECT_FALSE(Attacker()->StartAlignedAttack(FName(), m_victim, nullptr, FVector::ZeroVector, FRotator::ZeroRotator));
    // The counter covers all six attempts above, so a start that was accepted and then ended at
    // once would still show here.
    EXPECT_EQ(Attacker()->m_acceptedStarts, 0);
}
