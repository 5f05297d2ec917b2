// Ledge climbing: where a player's climb crosses a ledge (ahead of the pawn, kept from the ledge's
// ends), the record of a player's and of an AI climb (mode from the side heights, variation, start
// point), the occupation of the ledge from a start to the finish or an explicit release, a start that
// fails, and over the network a client's own climb that runs there without occupying anything.
#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "AI/Navigation/QWindowLedge.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/CapsuleComponent.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_ClimbLedge.h"

#include <gtest/gtest.h>

namespace
{
// The trait with its tuning open to the test.
class UQTestClimbLedge : public UQTrait_ClimbLedge
{
    DECLARE_CLASS(UQTestClimbLedge, UQTrait_ClimbLedge)
public:
    using Super::Super;
    using UQTrait_ClimbLedge::m_HighToLowVariations;
    using UQTrait_ClimbLedge::m_lowToHighVariations;
    using UQTrait_ClimbLedge::m_lowToLowVariations;
    using UQTrait_ClimbLedge::m_minPawnOffset;
    using UQTrait_ClimbLedge::m_minZHeightForHighClimbTypeEnd;
    using UQTrait_ClimbLedge::m_minZHeightForHighClimbTypeStart;
};

// The player side of the tests. Its climb is rated from where the pawn stands and looks, so the
// target tests and the network test use it.
class AQLedgeTestPlayer : public AQPawnPlayer
{
    DECLARE_CLASS(AQLedgeTestPlayer, AQPawnPlayer)
public:
    // The list is set in the constructor, so a client's copy of the pawn gets the same trait and
    // the network test can start the climb on that copy. The test class has to stand here itself,
    // or the cast in Ledge() gives null.
    explicit AQLedgeTestPlayer(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTestClimbLedge::StaticClass()}; }
    UQTestClimbLedge* Ledge() const { return Cast<UQTestClimbLedge>(GetClimbLedgeTrait()); }
};

// The AI side: StartClimbLedgeAI is tested on this pawn, and it also serves as the pawn that is no
// player pawn for GetClimbTargetTransform.
class AQLedgeTestAI : public AQPawnAI
{
    DECLARE_CLASS(AQLedgeTestAI, AQPawnAI)
public:
    explicit AQLedgeTestAI(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTestClimbLedge::StaticClass()}; }
    UQTestClimbLedge* Ledge() const { return Cast<UQTestClimbLedge>(GetClimbLedgeTrait()); }
};

// A replicated actor with a player ledge (400 long) as its root, the same component on every machine.
class AQLedgeTestActor : public AActor
{
    DECLARE_CLASS(AQLedgeTestActor, AActor)
public:
    explicit AQLedgeTestActor(const FObjectInitializer& init) : Super(init)
    {
        // A default subobject is made by the constructor on the machine where the actor appears,
        // so m_ledge is set on a client's copy too and can be read there without a lookup.
        m_ledge = CreateDefaultSubobject<UQLedgeTaggingComponent>("Ledge");
        // The scale along Y sets the length: 50 x 4 gives a half length of 200, the 400 named
        // above.
        m_ledge->RelativeScale3D = FVector(1.0f, 4.0f, 1.0f);
        m_ledge->m_isEnabled = QIV_Enabled;
        m_ledge->m_isIgnoredByPlayer = false;
        RootComponent = m_ledge;
    }
    UQLedgeTaggingComponent* m_ledge = nullptr;
};

// A variation that differs from a default one in its into offset alone. The offset is in the
// climb's own frame, X along the climb direction and Z up, and the trait turns it by the climb's
// yaw.
FQS_LedgeClimbAnimData LedgeVariation(const FVector& into)
{
    FQS_LedgeClimbAnimData data;
    data.m_animIntoOffset = into;
    return data;
}
}  // namespace

// These lines complete the DECLARE_CLASS of the four test classes above; a further test class
// needs its own line here.
IMPLEMENT_CLASS(UQTestClimbLedge, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQLedgeTestPlayer, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQLedgeTestAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQLedgeTestActor, "/Script/RKGameTests", CLASS_None)

class QTraitClimbLedgeTest : public FQPawnTest
{
protected:
    // A ledge at the spot, facing along the rotation, half as long as 50 x scale.
    template <typename TLedge = UQLedgeTaggingComponent>
    TLedge* SpawnLedge(const FVector& at, const FRotator& rotation = FRotator::ZeroRotator, float scaleY = 4.0f)
    {
        FActorSpawnParameters params;
        // The returned owner is used unchecked, so the spawn is asked not to fail over a condition
        // it could overlook.
        params.bNoFail = true;
        AActor* owner = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), at, rotation, params);
        TLedge* ledge = NewObject<TLedge>(owner, TLedge::StaticClass(), FName("Ledge"));
        // Scale and flags go in before RegisterComponent, so the component registers with its
        // final values.
        ledge->RelativeScale3D = FVector(1.0f, scaleY, 1.0f);
        ledge->m_isEnabled = QIV_Enabled;
        ledge->m_isIgnoredByPlayer = false;
        owner->SetRootComponent(ledge);
        ledge->RegisterComponent();
        // A plain AActor has no root component while it spawns, so the spawn transform has nowhere
        // to stay. The placement is therefore repeated once the ledge is the root; without it the
        // ledge would sit at the origin.
        ledge->SetWorldLocationAndRotation(at, rotation);
        return ledge;
    }
    template <typename T>
    T* SpawnClimber(const FVector& at, float yaw = 0.0f)
    {
        T* pawn = SpawnPawn<T>(at);
        pawn->SetActorRotation(FRotator(0.0f, yaw, 0.0f));
        // Without gravity the pawn keeps the height it was given while frames tick, so the
        // expected points need no allowance for a fall.
        pawn->GetCharacterMovement()->GravityScale = 0.0f;
        return pawn;
    }
};

// Seen from above, the target is where the pawn's forward line meets the ledge's line, limited to
// the half length less the offset on either side of the middle. The height is the ledge's own: the
// pawns stand at Z 0 and the targets lie at Z 100.
TEST_F(QTraitClimbLedgeTest, APlayersClimbCrossesTheLedgeAheadOfThePawnKeptFromItsEnds)
{
    // The argument is the number of clients. None is needed here, as the target is computed on the
    // server's pawn alone.
    StartServer(0);
    struct FCase
    {
        const char* m_what;
        FVector m_ledgeAt;
        float m_ledgeYaw;
        float m_ledgeScale;  // half length 50 x scale
        // Distance kept from both ends. With scale 4 the half length is 200, and 200 - 50 leaves
        // 150: a pawn at Y 180 gets 150, one at Y -500 gets -150. With scale 1 it is 50 - 50 = 0,
        // so just the middle remains. A negative value is taken as 0, so Y 80 is limited to the
        // bare end at 50.
        float m_minPawnOffset;
        FVector m_pawnAt;
        // The view direction counts, not just the position: at 45 degrees a pawn 100 in front of
        // the ledge crosses it 100 to the side, at Y 100.
        float m_pawnYaw;
        FVector m_expected;
    } cases[] = {
        {"straight ahead", FVector(1000.0f, 0.0f, 100.0f), 0.0f, 4.0f, 50.0f, FVector(900.0f, 0.0f, 0.0f), 0.0f, FVector(1000.0f, 0.0f, 100.0f)},
        {"ahead, off the middle", FVector(1000.0f, 0.0f, 100.0f), 0.0f, 4.0f, 50.0f, FVector(900.0f, 80.0f, 0.0f), 0.0f, FVector(1000.0f, 80.0f, 100.0f)},
        {"beyond one end", FVector(1000.0f, 0.0f, 100.0f), 0.0f, 4.0f, 50.0f, FVector(900.0f, 180.0f, 0.0f), 0.0f, FVector(1000.0f, 150.0f, 100.0f)},
        {"beyond the other end", FVector(1000.0f, 0.0f, 100.0f), 0.0f, 4.0f, 50.0f, FVector(900.0f, -500.0f, 0.0f), 0.0f, FVector(1000.0f, -150.0f, 100.0f)},
        {"looking across at 45 degrees", FVector(1000.0f, 0.0f, 100.0f), 0.0f, 4.0f, 50.0f, FVector(900.0f, 0.0f, 0.0f), 45.0f, FVector(1000.0f, 100.0f, 100.0f)},
        {"shorter than twice the offset: the middle", FVector(1000.0f, 0.0f, 100.0f), 0.0f, 1.0f, 50.0f, FVector(900.0f, 40.0f, 0.0f), 0.0f, FVector(1000.0f, 0.0f, 100.0f)},
        {"a negative offset counts as none", FVector(1000.0f, 0.0f, 100.0f), 0.0f, 1.0f, -30.0f, FVector(900.0f, 80.0f, 0.0f), 0.0f, FVector(1000.0f, 50.0f, 100.0f)},
        {"a ledge turned to face +Y", FVector(0.0f, 1000.0f, 100.0f), 90.0f, 4.0f, 50.0f, FVector(40.0f, 900.0f, 0.0f), 90.0f, FVector(40.0f, 1000.0f, 100.0f)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        UQLedgeTaggingComponent* ledge = SpawnLedge(c.m_ledgeAt, FRotator(0.0f, c.m_ledgeYaw, 0.0f), c.m_ledgeScale);
        AQLedgeTestPlayer* pawn = SpawnClimber<AQLedgeTestPlayer>(c.m_pawnAt, c.m_pawnYaw);
        // A null here means the pawn did not get the test trait; stopping now keeps the lines
        // below from using a null pointer.
        ASSERT_NE(pawn->Ledge(), nullptr);
        pawn->Ledge()->m_minPawnOffset = c.m_minPawnOffset;
        const FVector target = pawn->Ledge()->GetClimbTargetTransform(ledge);
        EXPECT_TRUE(target.Equals(c.m_expected, 0.05f)) << *target.ToString();
        // Pawn and ledge both go before the next case, so a case does not meet the leftovers of
        // the one before it at the same spot.
        pawn->Destroy();
        ledge->GetOwner()->Destroy();
    }

    // only a player's climb is rated so: another pawn gets the ledge's own point, with an error
    FLogCapture log;
    UQLedgeTaggingComponent* ledge = SpawnLedge(FVector(1000.0f, 0.0f, 100.0f));
    AQLedgeTestAI* ai = SpawnClimber<AQLedgeTestAI>(FVector(900.0f, 80.0f, 0.0f));
    // The AI stands at Y 80, where a player would get a target at Y 80. The result at Y 0 shows
    // that its position is not used.
    EXPECT_EQ(ai->Ledge()->GetClimbTargetTransform(ledge), ledge->GetComponentLocation());
    EXPECT_EQ(log.Count("UQTrait_ClimbLedge::GetClimbTargetTransform: the trait's pawn is no player pawn"), 1);
}

TEST_F(QTraitClimbLedgeTest, APlayersClimbStartsAtTheLedgeFacingItsClimbDirection)
{
    StartServer(0);
    UQLedgeTaggingComponent* ledge = SpawnLedge(FVector(1000.0f, 0.0f, 100.0f), FRotator(0.0f, 0.0f, 0.0f));
    // With both sides open, the side the pawn stands on decides the climb direction. The ledge
    // faces +X, so X 900 is the primary side and X 1100 the secondary one.
    ledge->m_isBidirectional = true;
    struct FCase
    {
        const char* m_what;
        FVector m_pawnAt;
        float m_expectedYaw;
    } cases[] = {
        {"from the primary side", FVector(900.0f, 0.0f, 0.0f), 0.0f},
        {"from the secondary side: turned around", FVector(1100.0f, 0.0f, 0.0f), 180.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Both pawns spawn with yaw 0, so the 180 of the second case comes from the side alone and
        // not from where the pawn looks. Both also stand at Y 0, which puts the crossing at the
        // ledge's middle.
        AQLedgeTestPlayer* pawn = SpawnClimber<AQLedgeTestPlayer>(c.m_pawnAt);
        UQTestClimbLedge* trait = pawn->Ledge();
        ASSERT_TRUE(trait->StartLedgeClimb(ledge));
        // This refers to the trait's live record and is no copy, so it is read before the climb is
        // finished below.
        const FQS_TraitExecutionData& data = trait->m_traitExecutionData;
        EXPECT_EQ(data.m_vecParam1, ledge->GetComponentLocation());
        // A player's climb fills the target, the rotation and the ledge's actor. The start point,
        // the yaw in the float, the variation index and the mode belong to the AI climb and stay
        // zero here.
        EXPECT_EQ(data.m_vecParam2, FVector::ZeroVector);
        // The difference is normalized because 180 and -180 are the same heading: -180 - 180 =
        // -360 comes out as 0.
        EXPECT_NEAR(FRotator::NormalizeAxis(data.m_rotParam1.Yaw - c.m_expectedYaw), 0.0f, 0.01f);
        EXPECT_FLOAT_EQ(data.m_floatParam1, 0.0f);
        EXPECT_EQ(data.m_intParam1, 0);
        EXPECT_EQ(data.m_byteParam1, 0);
        EXPECT_EQ(data.m_actorParam1, ledge->GetOwner());
        EXPECT_NEAR(FRotator::NormalizeAxis(trait->m_targetRotation.Yaw - c.m_expectedYaw), 0.0f, 0.01f) << "the pawn turns to the climb";
        EXPECT_TRUE(trait->IsClimbingLedge(ledge));
        // The next case climbs the same ledge with a new pawn, so the occupation has to be gone
        // before this pawn is destroyed.
        trait->ForceFinishTrait();
        EXPECT_EQ(trait->GetOccupiedClimbedLedge(), nullptr);
        pawn->Destroy();
    }
}

TEST_F(QTraitClimbLedgeTest, AnAIClimbTakesItsModeFromTheSideHeightsAndAVariationOfThatMode)
{
    StartServer(0);
    const FVector ledgeAt(1000.0f, 0.0f, 100.0f);
    struct FCase
    {
        const char* m_what;
        bool m_bidirectional;
        FVector m_pawnAt;
        // The trait's height limits are left at their class defaults, and the cases sit right at
        // them: 119.9 is still low and 120.0 is already high, on the start side as on the end
        // side.
        float m_primaryHeight, m_secondaryHeight;
        QE_WindowClimbMode m_expectedMode;
        FVector m_expectedInto;  // of the mode's one variation
        // The ledge faces yaw 90. The pawns of the one-sided cases stand on the ledge's own line
        // at Y 0 and still climb along 90; in the two-sided case the pawn at Y 100 is in front of
        // the ledge and climbs back along -90.
        float m_expectedYaw;
        // Height of the side the climb starts from. In the last case primary 150 and secondary 50
        // swap, so the climb starts at 50, ends at 150 and becomes low to high.
        float m_expectedNear;
    } cases[] = {
        {"low to low", false, FVector(900.0f, 0.0f, 0.0f), 119.9f, 119.9f, QWCM_LowToLow, FVector(10.0f, 0.0f, 1.0f), 90.0f, 119.9f},
        {"high to high picks the low-to-low ones", false, FVector(900.0f, 0.0f, 0.0f), 120.0f, 120.0f, QWCM_Normal, FVector(10.0f, 0.0f, 1.0f), 90.0f, 120.0f},
        {"low to high", false, FVector(900.0f, 0.0f, 0.0f), 50.0f, 120.0f, QWCM_LowToHigh, FVector(20.0f, 0.0f, 2.0f), 90.0f, 50.0f},
        {"high to low", false, FVector(900.0f, 0.0f, 0.0f), 120.0f, 50.0f, QWCM_HighToLow, FVector(30.0f, 0.0f, 3.0f), 90.0f, 120.0f},
        {"two-sided from the secondary side: heights and facing swap", true, FVector(1000.0f, 100.0f, 0.0f), 150.0f, 50.0f, QWCM_LowToHigh,
         FVector(20.0f, 0.0f, 2.0f), -90.0f, 50.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        UQLedgeTaggingComponent* ledge = SpawnLedge(ledgeAt, FRotator(0.0f, 90.0f, 0.0f));
        ledge->m_isBidirectional = c.m_bidirectional;
        ledge->m_heightPrimaryLedgeSide = c.m_primaryHeight;
        ledge->m_heightSecondaryLedgeSide = c.m_secondaryHeight;
        AQLedgeTestAI* pawn = SpawnClimber<AQLedgeTestAI>(c.m_pawnAt);
        UQTestClimbLedge* trait = pawn->Ledge();
        // One variation per array with its own offset: the random pick can be nothing but index 0,
        // and the offset in the record tells which array it came from.
        trait->m_lowToLowVariations = {LedgeVariation(FVector(10.0f, 0.0f, 1.0f))};
        trait->m_lowToHighVariations = {LedgeVariation(FVector(20.0f, 0.0f, 2.0f))};
        trait->m_HighToLowVariations = {LedgeVariation(FVector(30.0f, 0.0f, 3.0f))};
        ASSERT_TRUE(trait->StartClimbLedgeAI(ledge));
        const FQS_TraitExecutionData& data = trait->m_traitExecutionData;
        const FRotator facing(0.0f, c.m_expectedYaw, 0.0f);
        const float halfHeight = pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        EXPECT_EQ(data.m_byteParam1, static_cast<uint8>(c.m_expectedMode));
        EXPECT_EQ(data.m_intParam1, 0);
        EXPECT_NEAR(FRotator::NormalizeAxis(data.m_floatParam1 - c.m_expectedYaw), 0.0f, 0.01f);
        // An AI climb carries its yaw in m_floatParam1 and leaves the rotation zero, the reverse
        // of a player's climb.
        EXPECT_EQ(data.m_rotParam1, FRotator::ZeroRotator);
        // For low to high the offset (20, 0, 2) turned by 90 degrees is (0, 20, 2), so the target
        // is (1000, 20, 102).
        EXPECT_TRUE(data.m_vecParam1.Equals(ledgeAt + facing.RotateVector(c.m_expectedInto), 0.01f)) << *data.m_vecParam1.ToString();
        // The start point takes the offset's X but not its Z. Its height is the ground on the near
        // side plus the capsule's half height: with a near height of 50 the ground lies at 100 -
        // 50 = 50, and the capsule's centre stands a half height above it.
        const FVector start = ledgeAt + facing.RotateVector(FVector(c.m_expectedInto.X, 0.0f, halfHeight - c.m_expectedNear));
        EXPECT_TRUE(data.m_vecParam2.Equals(start, 0.01f)) << *data.m_vecParam2.ToString();
        EXPECT_EQ(data.m_actorParam1, ledge->GetOwner());
        EXPECT_TRUE(trait->m_targetLocation.Equals(start, 0.01f)) << "the pawn walks to its start point first";
        trait->ForceFinishTrait();
        pawn->Destroy();
        ledge->GetOwner()->Destroy();
    }
}

TEST_F(QTraitClimbLedgeTest, TheVariationArraysAndARandomVariationOfSeveral)
{
    StartServer(0);
    AQLedgeTestAI* pawn = SpawnClimber<AQLedgeTestAI>(FVector(900.0f, 0.0f, 0.0f));
    UQTestClimbLedge* trait = pawn->Ledge();
    // Addresses are compared, so the accessor has to return the trait's own array and not a copy.
    // QWCM_Normal and the out-of-range QWCM_MAX both fall back to the low-to-low array.
    EXPECT_EQ(&trait->GetAnimationVariationArray(QWCM_Normal), &trait->m_lowToLowVariations);
    EXPECT_EQ(&trait->GetAnimationVariationArray(QWCM_LowToLow), &trait->m_lowToLowVariations);
    EXPECT_EQ(&trait->GetAnimationVariationArray(QWCM_LowToHigh), &trait->m_lowToHighVariations);
    EXPECT_EQ(&trait->GetAnimationVariationArray(QWCM_HighToLow), &trait->m_HighToLowVariations);
    EXPECT_EQ(&trait->GetAnimationVariationArray(QWCM_MAX), &trait->m_lowToLowVariations);

    // three low-to-low variations: every start picks one of them, its offset with it
    trait->m_lowToLowVariations = {LedgeVariation(FVector(10.0f, 0.0f, 0.0f)), LedgeVariation(FVector(20.0f, 0.0f, 0.0f)), LedgeVariation(FVector(30.0f, 0.0f, 0.0f))};
    UQLedgeTaggingComponent* ledge = SpawnLedge(FVector(1000.0f, 0.0f, 100.0f));
    TSet<int32> picked;
    // The pick is random, so one start proves little. If the three were equally likely, sixty
    // starts would all agree about once in 3^59 runs.
    for (int32 i = 0; i < 60; ++i)
    {
        ASSERT_TRUE(trait->StartClimbLedgeAI(ledge));
        const int32 index = trait->m_traitExecutionData.m_intParam1;
        ASSERT_TRUE(index >= 0 && index < 3) << index;
        // The ledge has yaw 0, so the offset adds straight to X: index 1 has to give 1020. This
        // ties the recorded index to the offset that was really used.
        EXPECT_FLOAT_EQ(trait->m_traitExecutionData.m_vecParam1.X, 1000.0f + 10.0f * static_cast<float>(index + 1));
        picked.Add(index);
        // A start is refused while the climb runs, so the trait has to finish before the next
        // round.
        trait->ForceFinishTrait();
    }
    EXPECT_GT(picked.Num(), 1) << "not always the same one";

    // a mode without variations climbs with index 0 and no offset, and says so
    FLogCapture log;
    trait->m_lowToLowVariations.Reset();
    ASSERT_TRUE(trait->StartClimbLedgeAI(ledge));
    EXPECT_EQ(trait->m_traitExecutionData.m_intParam1, 0);
    EXPECT_TRUE(trait->m_traitExecutionData.m_vecParam1.Equals(ledge->GetComponentLocation(), 0.01f));
    EXPECT_EQ(log.Count("has no climb variation 0 for mode 1"), 1);
    // An index the array does not hold gives a zero offset here as well, without a climb being
    // started.
    EXPECT_EQ(trait->GetAnimationIntoOffset(QWCM_LowToHigh, 5), FVector::ZeroVector);
}

TEST_F(QTraitClimbLedgeTest, AClimbOccupiesItsLedgeUntilItEndsOrReleasesItAndAFailedStartOccupiesNothing)
{
    StartServer(0);
    // A window ledge keeps track of its occupying pawn, so the occupation can be checked from the
    // ledge's side as well as from the trait's. The two are 600 apart with a half length of 200,
    // so they do not overlap.
    UQWindowLedge* window = SpawnLedge<UQWindowLedge>(FVector(1000.0f, 0.0f, 100.0f));
    UQWindowLedge* other = SpawnLedge<UQWindowLedge>(FVector(1000.0f, 600.0f, 100.0f));
    AQLedgeTestAI* pawn = SpawnClimber<AQLedgeTestAI>(FVector(900.0f, 0.0f, 0.0f));
    UQTestClimbLedge* trait = pawn->Ledge();
    // One variation with a zero offset is enough for the start to find an entry for its mode.
    trait->m_lowToLowVariations = {LedgeVariation(FVector::ZeroVector)};

    ASSERT_TRUE(trait->StartClimbLedgeAI(window));
    EXPECT_TRUE(trait->IsClimbingLedge(window));
    EXPECT_FALSE(trait->IsClimbingLedge(other));
    EXPECT_EQ(window->GetOccupyingPawn(), pawn);
    EXPECT_FALSE(window->IsFree());

    // a second start while the climb runs fails and leaves the other ledge alone
    EXPECT_FALSE(trait->StartClimbLedgeAI(other));
    EXPECT_EQ(other->GetOccupyingPawn(), nullptr);
    // The refused start must not disturb the climb that is running: the trait still holds the
    // first window.
    EXPECT_TRUE(trait->IsClimbingLedge(window));

    // the finish releases
    trait->ForceFinishTrait();
    EXPECT_FALSE(trait->IsClimbingLedge(window));
    EXPECT_EQ(window->GetOccupyingPawn(), nullptr);
    EXPECT_TRUE(window->IsFree());

    // so does an explicit release, while the trait still runs
    ASSERT_TRUE(trait->StartClimbLedgeAI(window));
    // The release and the end of the trait are separate steps: after this call the window is free
    // while the trait runs on.
    trait->ClearAndUnoccupyLedge();
    EXPECT_TRUE(trait->IsTraitRunning());
    EXPECT_FALSE(trait->IsClimbingLedge(window));
    EXPECT_EQ(window->GetOccupyingPawn(), nullptr);
    // Capturing begins after the release, so a message counted here can come from the finish
    // alone, should it try to release a ledge that is no longer held.
    FLogCapture log;
    trait->ForceFinishTrait();
    EXPECT_EQ(log.Count("Ledge is occupied by"), 0) << "nothing left to release";

    // a stopped trait no longer climbs its ledge even before the release
    ASSERT_TRUE(trait->StartClimbLedgeAI(window));
    // The state is set by hand to get a trait that has stopped without passing through its finish,
    // which would have released the window.
    trait->m_state = QTS_Stopped;
    EXPECT_FALSE(trait->IsClimbingLedge(window));
    EXPECT_TRUE(window->IsFree()) << "the window frees itself";
    // The running state is put back so that the finish below acts on a running trait and leaves it
    // ready for the next start.
    trait->m_state = QTS_Foreground;
    trait->ForceFinishTrait();

    // no ledge: refused with an error, nothing started
    FLogCapture errors;
    EXPECT_FALSE(trait->StartClimbLedgeAI(nullptr));
    EXPECT_FALSE(trait->StartLedgeClimb(nullptr));
    EXPECT_FALSE(trait->IsTraitRunning());
    // One message for each of the two starts.
    EXPECT_EQ(errors.Count("no ledge"), 2);
}

TEST_F(QTraitClimbLedgeTest, AClientsOwnClimbRunsThereWithoutOccupyingAndTheServerOccupiesAtItsOwnTargets)
{
    StartServer(1);
    AQLedgeTestActor* ledgeActor = SpawnReplicated<AQLedgeTestActor>(FVector(200.0f, 0.0f, 100.0f));
    UQLedgeTaggingComponent* ledge = ledgeActor->m_ledge;
    AQLedgeTestPlayer* pawn = SpawnClimber<AQLedgeTestPlayer>(FVector(100.0f, 0.0f, 0.0f));
    // Possession makes client 0 the owner of the pawn, and its copy there is the one that starts
    // the climb below.
    ServerControllerOf(0)->Possess(pawn);
    // With a zero control rotation the pawn at Y 0 looks straight at the ledge, so the target the
    // server works out is the ledge's middle.
    ServerControllerOf(0)->SetControlRotation(FRotator::ZeroRotator);
    // Time for the pawn, the ledge actor and the possession to reach the client before its copies
    // are looked up.
    TickFrames(10);
    AQLedgeTestPlayer* own = FindClientCopy(0, pawn);
    AQLedgeTestActor* ownLedgeActor = FindClientCopy(0, ledgeActor);
    ASSERT_TRUE(own && ownLedgeActor);
    UQLedgeTaggingComponent* ownLedge = ownLedgeActor->m_ledge;
    ASSERT_NE(ownLedge, nullptr);

    // The start gets the client's own ledge component; the server's pointer means nothing on the
    // client's side.
    ASSERT_TRUE(own->Ledge()->StartLedgeClimb(ownLedge));
    EXPECT_TRUE(own->Ledge()->IsTraitRunning());
    EXPECT_EQ(own->Ledge()->GetOccupiedClimbedLedge(), nullptr) << "a client occupies nothing";
    EXPECT_FALSE(own->Ledge()->IsClimbingLedge(ownLedge));
    // The client's start needs a few frames to reach the server, which then runs the climb on its
    // own pawn.
    TickFrames(3);
    ASSERT_TRUE(pawn->Ledge()->IsTraitRunning());
    // The server holds its own component for the ledge the client named, and the target checked
    // next is the one in the server's record.
    EXPECT_EQ(pawn->Ledge()->GetOccupiedClimbedLedge(), ledge);
    EXPECT_EQ(pawn->Ledge()->m_traitExecutionData.m_vecParam1, ledge->GetComponentLocation());
    pawn->Ledge()->ForceFinishTrait();
    EXPECT_EQ(pawn->Ledge()->GetOccupiedClimbedLedge(), nullptr);
}
