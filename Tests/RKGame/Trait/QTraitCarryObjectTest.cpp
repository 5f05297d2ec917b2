// Carrying a prop: the attach at the hand (at once with empty hands, after the holster with a weapon),
// the player's held-back inputs, the drop beside the pawn with its three probes and its fallback, the
// throw along the player's view, the end at the pawn's death, a start without an object or a body; and
// over the network the owner's carry and end as the server and another player see them, and the
// starts and ends the server refuses (reach, sight, offset, strength, a pawn, a held prop, a second
// carry, a bad end record), the owner's copy following the refusal.
#include "Actor/QCarryableActor.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/BoxComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Physics/CollisionProfile.h"
#include "Engine/Level.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_CarryObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A carry that writes its script events down: "attach", "release destroy=0 throw=1". Like the game's
// carry script it takes the held prop's collision away and gives it back at the release, so a prop in
// the hand neither shoves its carrier nor is shoved by it.
class UQTestCarryTrait : public UQTrait_CarryObject
{
    DECLARE_CLASS(UQTestCarryTrait, UQTrait_CarryObject)
public:
    using Super::Super;
    // One hook serves both ends of a carry. With bool1 true it logs an attach and ignores the
    // other two arguments; with bool1 false it logs a release, where bool2 prints as destroy and
    // integer as throw, so (false, true, 0) becomes "release destroy=1 throw=0".
    void SetObjectProperties_Impl(AActor* object, bool bool1, bool bool2, int32 integer) override
    {
        m_events.Add(bool1 ? FString("attach") : FString::Printf("release destroy=%d throw=%d", bool2 ? 1 : 0, integer));
        // The event is logged before this check, so a null object or a root that is no primitive
        // component still leaves its line; just the collision change is skipped.
        if (UPrimitiveComponent* body = object ? Cast<UPrimitiveComponent>(object->GetRootComponent()) : nullptr)
            body->SetCollisionEnabled(bool1 ? ECollisionEnabled::NoCollision : ECollisionEnabled::QueryAndPhysics);
    }
    // Grows across carries on the same pawn, so a test that starts a second carry resets it first
    // or compares the whole history.
    TArray<FString> m_events;
};

class UQTestCarryAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestCarryAnim, UQAnimGraphInstance)
public:
    using Super::Super;
    // Keeps the actor of each call, so a test can check both that a throw was announced and that a
    // plain drop added nothing.
    void OnCarryObjectThrown(AActor* thrownActor) override { m_thrown.Add(thrownActor); }
    TArray<AActor*> m_thrown;
};

class AQCarryTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQCarryTestPawn, AQPawnPlayer)
public:
    // The assignment replaces the trait list set by the base constructor, so the carry under test
    // is the logging subclass.
    explicit AQCarryTestPawn(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTestCarryTrait::StaticClass()}; }
    // The lookup goes by the name QTrait_CarryObject, not by the test class's own name. The cast
    // yields null if the trait found is of another class, so a null here means the trait list
    // above did not take effect.
    UQTestCarryTrait* Carry() const { return Cast<UQTestCarryTrait>(GetTraitByName(FName("QTrait_CarryObject"))); }
};

// A small physics crate (the carryable mesh of content has no body in these tests).
class AQCarryTestCrate : public AActor
{
    DECLARE_CLASS(AQCarryTestCrate, AActor)
public:
    explicit AQCarryTestCrate(const FObjectInitializer& init) : Super(init)
    {
        m_box = CreateDefaultSubobject<UBoxComponent>("Box");
        // The extent is a half size: 20 on each axis makes a crate 40 units on a side.
        m_box->SetBoxExtent(FVector(20.0f, 20.0f, 20.0f));
        m_box->SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
        // The box has to be the root, because the carry hook switches collision on the root
        // component and the throw test reads the physics of this same box.
        RootComponent = m_box;
    }
    UBoxComponent* m_box = nullptr;
};
}  // namespace

IMPLEMENT_CLASS(UQTestCarryTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCarryAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQCarryTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQCarryTestCrate, "/Script/RKGameTests", CLASS_None)

class QTraitCarryObjectTest : public FQPawnTest
{
protected:
    // A player's pawn standing at the spot, looking along +X.
    AQCarryTestPawn* SpawnCarrier(int32 client, const FVector& at = FVector(0.0f, 0.0f, 0.0f))
    {
        // A negative client leaves the pawn without a controller; otherwise the player's server
        // controller possesses it and its view is then turned to zero, which is +X.
        AQCarryTestPawn* pawn = SpawnPawn<AQCarryTestPawn>(at);
        // Without gravity the pawn stays at its spawn height, also in the case that has no floor
        // at all, so the distances the tests compute from its position hold.
        pawn->GetCharacterMovement()->GravityScale = 0.0f;
        if (client >= 0)
        {
            ServerControllerOf(client)->Possess(pawn);
            ServerControllerOf(client)->SetControlRotation(FRotator::ZeroRotator);
        }
        return pawn;
    }
    template <typename T = AQCarryableActor>
    T* SpawnCrate(const FVector& at)
    {
        T* crate = SpawnReplicated<T>(at);
        // The prop gets attached, moved and dropped at runtime, which a root component with static
        // mobility would not allow.
        crate->GetRootComponent()->SetMobility(EComponentMobility::Movable);
        return crate;
    }
    AQPlayerController* ServerPlayer(int32 client) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    static bool Held(const AQPlayerController* controller, EQPlayerControlRestriction restriction)
    {
        // Looks for the carry's own ID among the holders, so a restriction some other system has
        // placed on the player does not count as held by the carry.
        return controller->GetControlRestrictionHolders(restriction).Contains(UQTrait_CarryObject::RestrictionID);
    }
    static bool AttachedTo(const AActor* object, const AQPawn* pawn)
    {
        // The parent has to be the pawn's mesh, not just any component of the pawn. A null object
        // or pawn reads as not attached, so a missing client copy fails a positive expectation
        // instead of crashing it; a non-null object must have a root component.
        return object && pawn && object->GetRootComponent()->GetAttachParent() == pawn->GetMesh();
    }
    // Joining the events lets one comparison check their order, their number and their flags
    // together.
    static FString Events(const UQTestCarryTrait* trait) { return FString::Join(trait->m_events, TEXT(",")); }
    void AddFloor() { AddTestFloor(*ServerWorld()->PersistentLevel); }
};

// ---- on the server ------------------------------------------------------------------------------------

TEST_F(QTraitCarryObjectTest, EmptyHandsAttachAtOnceHoldInputsBackAndADropSetsThePropDownAhead)
{
    StartServer(1);
    AddFloor();
    AQCarryTestPawn* pawn = SpawnCarrier(0);
    AQCarryableActor* crate = SpawnCrate(FVector(120.0f, 0.0f, 0.0f));
    TickFrames(3);
    UQTestCarryTrait* carry = pawn->Carry();
    ASSERT_NE(carry, nullptr);
    const FVector offset(5.0f, -3.0f, 2.0f);
    const FRotator turn(0.0f, 30.0f, 0.0f);
    carry->BeginCarryObject_Native(crate, offset, turn, false, 1234.0f);

    // No frame has passed since the start call, so the state, the attachment and the event below
    // all come from inside that call.
    EXPECT_EQ(carry->m_state, QTS_Background);
    EXPECT_TRUE(pawn->m_backgroundTraits.Contains(carry));
    EXPECT_TRUE(AttachedTo(crate, pawn));
    const USceneComponent* root = crate->GetRootComponent();
    EXPECT_TRUE(root->RelativeLocation.Equals(offset, 0.01f)) << *root->RelativeLocation.ToString();
    // The caller's turn is combined with a fixed hand rotation of yaw -90 and roll 90. In a
    // quaternion product the right factor applies first, so the prop gets the fixed rotation and
    // then the 30 degrees of yaw; swapping the factors gives another result.
    const FRotator expected = (FQuat(turn) * FQuat(FRotator(0.0f, -90.0f, 90.0f))).Rotator();
    EXPECT_TRUE(root->RelativeRotation.Equals(expected, 0.01f)) << *root->RelativeRotation.ToString();
    EXPECT_EQ(pawn->GetCarriedActor(), crate);
    EXPECT_FLOAT_EQ(carry->GetThrowingStrength(), 1234.0f);
    EXPECT_EQ(Events(carry), FString("attach"));

    AQPlayerController* controller = ServerPlayer(0);
    // The two lists draw the line between what full hands prevent and what a carrier may still do.
    // A restriction moved from one group to the other in the trait has to move here too.
    for (EQPlayerControlRestriction held : {QCR_Sprint, QCR_Fire, QCR_Execution, QCR_Aim, QCR_Reload, QCR_ToggleInventory, QCR_Climb})
        EXPECT_TRUE(Held(controller, held)) << *AQPlayerController::GetControlRestrictionName(held);
    for (EQPlayerControlRestriction free : {QCR_Jump, QCR_Crouch, QCR_Kick, QCR_ConsumeItem, QCR_Interactions, QCR_Movement})
        EXPECT_FALSE(Held(controller, free)) << *AQPlayerController::GetControlRestrictionName(free);

    // The arguments are throw, then destroy, while the event text prints destroy first: (false,
    // false) is a plain drop.
    carry->EndCarryObject_Native(false, false);
    EXPECT_FALSE(carry->IsTraitRunning());
    EXPECT_EQ(root->GetAttachParent(), nullptr);
    EXPECT_EQ(pawn->GetCarriedActor(), nullptr);
    EXPECT_EQ(Events(carry), FString("attach,release destroy=0 throw=0"));
    // the forward probe hits the floor ahead of the pawn: the prop lands there
    const FVector at = crate->GetActorLocation();
    // The trait keeps the spot it chose, and the crate's origin must really have been moved there.
    EXPECT_TRUE(at.Equals(carry->GetDropLocation(), 0.5f)) << *at.ToString();
    // The floor's surface lies at -100 and the crate's origin is put on the surface itself, not
    // raised by half its height.
    EXPECT_NEAR(at.Z, -100.0f, 0.5f);
    EXPECT_GT(at.X, 0.0f);
    // The drop must lie at least 100 from the pawn's root. With the root at height 0 and the floor
    // at -100 the height alone gives 100; a spot 50 ahead would be about 112 away.
    EXPECT_GE(FVector::Dist(at, pawn->GetActorLocation()), 100.0f);
    // Walks the whole enum rather than the list above, so a restriction that the carry took
    // without being listed there would show up here as well.
    for (uint8 value = 0; value < QCR_MAX; ++value) EXPECT_FALSE(Held(controller, static_cast<EQPlayerControlRestriction>(value)));
}

TEST_F(QTraitCarryObjectTest, AWeaponInHandIsPutAwayFirstAndAnEndInThatWindowStillReleases)
{
    StartServer(1);
    AddFloor();
    AQCarryTestPawn* pawn = SpawnCarrier(0);
    AQTestWeapon* weapon = GiveWeapon(pawn, QIST_MainHand);
    // Half a second of holstering gives a window in which the carry runs without its prop; the 0.7
    // seconds advanced below pass its end with 0.2 to spare.
    weapon->m_holsterProcessDuration = 0.5f;
    weapon->SetCurrentItemEquipState(IES_Activated, false);
    AQCarryableActor* crate = SpawnCrate(FVector(120.0f, 0.0f, 0.0f));
    TickFrames(3);
    UQTestCarryTrait* carry = pawn->Carry();

    carry->BeginCarryObject_Native(crate, FVector::ZeroVector, FRotator::ZeroRotator, false, 100.0f);
    // Running and attached are separate states: the trait counts as running from the start call
    // on, while the prop stays where it is until the weapon is away.
    EXPECT_TRUE(carry->IsTraitRunning());
    EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Deactivating);
    EXPECT_FALSE(carry->IsObjectAttached()) << "waits for the holster";
    EXPECT_FALSE(AttachedTo(crate, pawn));
    AdvanceSeconds(0.7f);
    EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Deactivated);
    EXPECT_TRUE(carry->IsObjectAttached());
    EXPECT_TRUE(AttachedTo(crate, pawn));
    EXPECT_EQ(Events(carry), FString("attach"));
    carry->EndCarryObject_Native(false, false);

    // a second carry ended before the weapon is away: released, and the late holster attaches nothing
    weapon->SetCurrentItemEquipState(IES_Activated, false);
    // The first carry put the weapon away. It is drawn and made the active item again so that the
    // second carry has to wait too; with empty hands it would attach at once and the window would
    // never open.
    pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, weapon);
    carry->m_events.Reset();
    carry->BeginCarryObject_Native(crate, FVector::ZeroVector, FRotator::ZeroRotator, false, 100.0f);
    ASSERT_TRUE(carry->IsTraitRunning());
    carry->EndCarryObject_Native(false, true);
    // The release reaches the hook although no attach came before it, so a script must be ready
    // for a release on its own.
    EXPECT_EQ(Events(carry), FString("release destroy=1 throw=0"));
    AdvanceSeconds(0.7f);
    EXPECT_FALSE(AttachedTo(crate, pawn));
    // The holster's 0.5 seconds have now run out. An unchanged list shows that its completion no
    // longer leads to an attach.
    EXPECT_EQ(Events(carry), FString("release destroy=1 throw=0"));
    // The inputs come back even though the prop never reached the hand.
    EXPECT_FALSE(Held(ServerPlayer(0), QCR_Fire));
}

TEST_F(QTraitCarryObjectTest, TheDropTriesTheSideProbesAndOtherwiseLeavesThePropWhereItIs)
{
    // the pawn's root stands at (0, 0, 100), looking along +X
    struct FBlock
    {
        // Centre and half size: the floor at -150 with a half height of 50 has its top at -100.
        FVector m_centre;
        FVector m_extent;
    };
    struct FCase
    {
        // In the second case the block covers X 40 to 80 with its top at 40, and the pawn's root
        // is at 100. A hit on the top at X = 60 is about 85 away, and even the far edge at X = 80
        // is just 100 away, so the forward spot is too close. The wall's near face is at Y = 290,
        // well beyond the minimum.
        const char* m_what;
        TArray<FBlock> m_boxes;
        bool m_expectError;
        bool m_expectRight;  // lands on the pawn's right (+Y)
    } cases[] = {
        {"the floor ahead", {{FVector(0.0f, 0.0f, -150.0f), FVector(20000.0f, 20000.0f, 50.0f)}}, false, false},
        // a block at the feet stops the forward probe within 100 cm; the wall up to the right is hit
        {"a block at the feet, a wall up to the right",
         {{FVector(60.0f, 0.0f, 20.0f), FVector(20.0f, 50.0f, 20.0f)}, {FVector(0.0f, 300.0f, 300.0f), FVector(500.0f, 10.0f, 500.0f)}}, false, true},
        {"nothing to put it on", {}, true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Each pass builds its own world, so the static geometry of one case can not catch the
        // probes of the next.
        FQPawnTest::SetUp();
        StartServer(1);
        for (const FBlock& box : c.m_boxes) ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(box.m_centre, box.m_extent));
        AQCarryTestPawn* pawn = SpawnCarrier(0, FVector(0.0f, 0.0f, 100.0f));
        AQCarryableActor* crate = SpawnCrate(FVector(120.0f, 0.0f, 100.0f));
        TickFrames(2);
        UQTestCarryTrait* carry = pawn->Carry();
        carry->BeginCarryObject_Native(crate, FVector::ZeroVector, FRotator::ZeroRotator, false, 100.0f);
        ASSERT_TRUE(carry->IsTraitRunning());
        // Taken after the attach, because a drop that finds no spot leaves the prop where it was
        // held, not where it was spawned.
        const FVector held = crate->GetActorLocation();
        m_log.Clear();
        carry->EndCarryObject_Native(false, false);
        const FVector at = crate->GetActorLocation();
        // The error is expected exactly once when no probe finds a spot, and not at all when a
        // side probe saves the drop.
        EXPECT_EQ(m_log.Count("UQTrait_CarryObject::PlaceObjectOnGround: Bad drop position: ", "LogQTrait", ELogVerbosity::Error), c.m_expectError ? 1 : 0);
        if (c.m_expectError)
        {
            EXPECT_TRUE(at.Equals(held, 0.5f)) << *at.ToString();
        }
        else
        {
            EXPECT_TRUE(at.Equals(carry->GetDropLocation(), 0.5f)) << *at.ToString();
            EXPECT_GE(FVector::Dist(at, pawn->GetActorLocation()), 100.0f) << *at.ToString();
            // The pawn looks along +X, so its right is +Y. A drop straight ahead stays near Y = 0,
            // and a threshold of 1 tells the two apart despite rounding.
            EXPECT_EQ(at.Y > 1.0f, c.m_expectRight) << *at.ToString();
        }
        TearDown();
    }
    // The last pass has torn its world down, and gtest calls TearDown once more after the body, so
    // the fixture is set up again for it.
    FQPawnTest::SetUp();
}

TEST_F(QTraitCarryObjectTest, AThrowFliesAlongThePlayersViewWhileAThrowWithoutPhysicsIsADrop)
{
    StartServer(1);
    AddFloor();
    AQCarryTestPawn* pawn = SpawnCarrier(0);
    pawn->GetMesh()->SetAnimInstanceClass(UQTestCarryAnim::StaticClass());
    UQTestCarryAnim* anim = Cast<UQTestCarryAnim>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    // looking along +Y, as the player's machine reports it: its moves turn the server's pawn too
    ServerPlayer(0)->SetControlRotation(FRotator(0.0f, 90.0f, 0.0f));
    ClientController(0)->SetControlRotation(FRotator(0.0f, 90.0f, 0.0f));
    TickFrames(3);
    EXPECT_NEAR(pawn->GetActorRotation().Yaw, 90.0f, 0.01f);
    AQCarryTestCrate* crate = SpawnCrate<AQCarryTestCrate>(FVector(0.0f, 100.0f, 0.0f));
    TickFrames(2);
    UQTestCarryTrait* carry = pawn->Carry();

    // the test mesh has no hand socket: the offset stands in for the hand, ahead of the capsule
    carry->BeginCarryObject_Native(crate, FVector(70.0f, 0.0f, 0.0f), FRotator::ZeroRotator, true, 50000.0f);
    ASSERT_TRUE(carry->IsObjectAttached());
    // The pawn faces +Y, so an offset of 70 ahead puts the crate near Y = 70; the limit of 60
    // leaves some slack.
    EXPECT_GT(crate->GetActorLocation().Y, 60.0f) << *crate->GetActorLocation().ToString();
    // The flag that allows physics does not start it: the crate must stay still in the hand and
    // begin simulating at the throw.
    EXPECT_FALSE(crate->m_box->IsSimulatingPhysics());
    carry->EndCarryObject_Native(true, false);
    EXPECT_EQ(Events(carry), FString("attach,release destroy=0 throw=1"));
    EXPECT_TRUE(crate->m_box->IsSimulatingPhysics());
    ASSERT_EQ(anim->m_thrown.Num(), 1);
    EXPECT_EQ(anim->m_thrown[0], crate);
    // The velocity is read after the simulation has had frames to act on the throw.
    TickFrames(2);
    const FVector velocity = crate->m_box->GetPhysicsLinearVelocity();
    EXPECT_GT(velocity.Y, 0.0f) << *velocity.ToString();
    // A sideways share below a fifth keeps the flight within about 11 degrees of the view in the
    // X/Y plane. The vertical part is left open.
    EXPECT_GT(velocity.Y, FMath::Abs(velocity.X) * 5.0f) << *velocity.ToString();

    // the same end for a prop that may not simulate sets it down
    AQCarryTestCrate* still = SpawnCrate<AQCarryTestCrate>(FVector(0.0f, 100.0f, 0.0f));
    TickFrames(2);
    carry->m_events.Reset();
    carry->BeginCarryObject_Native(still, FVector::ZeroVector, FRotator::ZeroRotator, false, 50000.0f);
    carry->EndCarryObject_Native(true, false);
    // The hook is told what was asked for, so it still reads throw=1. That the prop was not thrown
    // shows in the two checks below: no simulation, and no second call to the animation.
    EXPECT_EQ(Events(carry), FString("attach,release destroy=0 throw=1"));
    EXPECT_FALSE(still->m_box->IsSimulatingPhysics());
    EXPECT_EQ(anim->m_thrown.Num(), 1);
    EXPECT_FALSE(AttachedTo(still, pawn));
}

TEST_F(QTraitCarryObjectTest, ThePawnsDeathOnTheServerDropsTheProp)
{
    StartServer(1);
    AddFloor();
    AQCarryTestPawn* pawn = SpawnCarrier(0);
    AQCarryTestCrate* crate = SpawnCrate<AQCarryTestCrate>(FVector(100.0f, 0.0f, 0.0f));
    TickFrames(2);
    UQTestCarryTrait* carry = pawn->Carry();
    // Physics is allowed and the strength is high, so a throw would be possible; the death must
    // still give throw=0.
    carry->BeginCarryObject_Native(crate, FVector::ZeroVector, FRotator::ZeroRotator, true, 50000.0f);
    ASSERT_TRUE(carry->IsTraitRunning());
    // Broadcasting the event directly tests the trait's binding without running the pawn through
    // real damage.
    pawn->OnDied.Broadcast(500.0f, nullptr, nullptr);
    EXPECT_FALSE(carry->IsTraitRunning());
    EXPECT_EQ(Events(carry), FString("attach,release destroy=0 throw=0"));
    EXPECT_FALSE(AttachedTo(crate, pawn));
    // bound once per carry: a second death has nothing to end
    pawn->OnDied.Broadcast(500.0f, nullptr, nullptr);
    // Still the one attach and the one release.
    EXPECT_EQ(carry->m_events.Num(), 2);
}

TEST_F(QTraitCarryObjectTest, AStartWithoutAnObjectOrABodyFailsAndHoldsNothingBack)
{
    StartServer(1);
    AQCarryTestPawn* pawn = SpawnCarrier(0);
    AQTestWeapon* weapon = GiveWeapon(pawn, QIST_MainHand);
    weapon->SetCurrentItemEquipState(IES_Activated, false);
    AActor* bodiless = SpawnReplicated<ANetTestActor>(FVector(100.0f, 0.0f, 0.0f));
    TickFrames(2);
    UQTestCarryTrait* carry = pawn->Carry();
    // The cast gives both list elements the type AActor*, without which the loop's list could not
    // be deduced from nullptr and a pointer.
    for (AActor* object : {static_cast<AActor*>(nullptr), bodiless})
    {
        SCOPED_TRACE(object ? "no body" : "no object");
        carry->BeginCarryObject_Native(object, FVector::ZeroVector, FRotator::ZeroRotator, false, 100.0f);
        EXPECT_FALSE(carry->IsTraitRunning());
        EXPECT_FALSE(pawn->m_backgroundTraits.Contains(carry));
        EXPECT_FALSE(Held(ServerPlayer(0), QCR_Fire));
        // The object has to be checked before the holster starts, or a failed start would leave
        // the player with an empty hand.
        EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Activated) << "the weapon stays out";
    }
}

// ---- over the network ---------------------------------------------------------------------------------

class QTraitCarryObjectNetTest : public QTraitCarryObjectTest
{
protected:
    void StartTwoPlayers()
    {
        StartServer(2);
        AddFloor();
        m_pawns[0] = SpawnCarrier(0, FVector(0.0f, 0.0f, 0.0f));
        m_pawns[1] = SpawnCarrier(1, FVector(0.0f, 600.0f, 0.0f));
        // Both pawns and their possession have to reach the clients before a client copy can be
        // looked up.
        TickFrames(8);
        m_own = FindClientCopy(0, m_pawns[0]);
        ASSERT_NE(m_own, nullptr);
        // The owner's calls to the server go through this copy, so it must be the one client 0
        // controls and not a simulated view of the pawn.
        ASSERT_EQ(m_own->Role, ROLE_AutonomousProxy);
    }
    // A start as the owner sends it, resolved in the background.
    FQS_TraitExecutionData Start(AActor* serverObject, const FVector& offset = FVector::ZeroVector, float strength = 50000.0f) const
    {
        // The vector carries the hand offset and the float the throwing strength. The defaults, no
        // offset and 50000, are within the server's limits, so a case goes wrong just by what it
        // changes.
        FQS_TraitExecutionData data;
        // The record is sent from client 0, so it has to name that client's copy; the network maps
        // it back to the server's actor. A null object stays null, which is the case of a start
        // that names nothing.
        data.m_actorParam1 = serverObject ? FindClientCopy(0, serverObject) : nullptr;
        data.m_vecParam1 = offset;
        data.m_floatParam1 = strength;
        data.m_createdOnClient = true;
        data.m_startResult = QTSR_StartBackground;
        return data;
    }
    // Taken from the server's pawn but sent by the client's copy, so it relies on both having
    // their traits in the same order.
    int32 CarryIndex() const { return m_pawns[0]->GetTraitIndex(m_pawns[0]->Carry()); }

    AQCarryTestPawn* m_pawns[2] = {};
    AQCarryTestPawn* m_own = nullptr;  // client 0's own pawn
};

TEST_F(QTraitCarryObjectNetTest, TheOwnersCarryAndEndReachTheServerAndTheOtherPlayer)
{
    StartTwoPlayers();
    AQCarryableActor* crate = SpawnCrate(FVector(150.0f, 0.0f, 0.0f));
    TickFrames(5);
    AQCarryableActor* ownCrate = FindClientCopy(0, crate);
    ASSERT_NE(ownCrate, nullptr);
    m_log.Clear();
    m_own->Carry()->BeginCarryObject_Native(ownCrate, FVector(10.0f, 0.0f, 0.0f), FRotator::ZeroRotator, false, 50000.0f);
    // No frame has run yet: the owner's machine attaches ahead of any answer from the server.
    EXPECT_TRUE(AttachedTo(ownCrate, m_own)) << "at once on the player's machine";
    TickFrames(5);
    EXPECT_TRUE(m_pawns[0]->Carry()->IsTraitRunning());
    EXPECT_TRUE(AttachedTo(crate, m_pawns[0]));
    EXPECT_EQ(m_pawns[0]->GetCarriedActor(), crate);
    EXPECT_TRUE(Held(ServerPlayer(0), QCR_Fire));
    AQCarryTestPawn* seen = FindClientCopy(1, m_pawns[0]);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->Carry()->IsTraitRunning()) << "the other player sees the carry";
    EXPECT_TRUE(AttachedTo(FindClientCopy(1, crate), seen));

    m_own->Carry()->EndCarryObject_Native(false, false);
    TickFrames(5);
    EXPECT_FALSE(m_own->Carry()->IsTraitRunning());
    EXPECT_FALSE(m_pawns[0]->Carry()->IsTraitRunning());
    // The end travels the same way as the start, from the owner to the server and on to the other
    // player's copy.
    EXPECT_FALSE(seen->Carry()->IsTraitRunning());
    EXPECT_FALSE(AttachedTo(crate, m_pawns[0]));
    EXPECT_EQ(m_pawns[0]->Carry()->m_events.Last(), FString("release destroy=0 throw=0"));
    EXPECT_FALSE(Held(ServerPlayer(0), QCR_Fire));
    // The log was cleared before the carry began, so this covers the start and the end together.
    EXPECT_EQ(m_log.Count("Rejected RPC "), 0);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
    EXPECT_NE(ServerConnectionOf(1), nullptr);
}

TEST_F(QTraitCarryObjectNetTest, TheServerRefusesStartsItCanNotCarryAndChangesNothing)
{
    StartTwoPlayers();
    AQCarryableActor* near = SpawnCrate(FVector(150.0f, 0.0f, 0.0f));
    AQCarryableActor* far = SpawnCrate(FVector(1500.0f, 0.0f, 0.0f));
    // At 250 it is within the reach of 400, so sight alone can refuse it: the wall added below
    // spans Y -130 to -110, between it and the pawn.
    AQCarryableActor* walled = SpawnCrate(FVector(0.0f, -250.0f, 0.0f));
    AQCarryableActor* held = SpawnCrate(FVector(0.0f, 700.0f, 0.0f));
    AActor* bodiless = SpawnReplicated<ANetTestActor>(FVector(100.0f, 0.0f, 0.0f));
    ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, -120.0f, 0.0f), FVector(200.0f, 10.0f, 300.0f)));
    TickFrames(5);
    // the other player carries one crate
    m_pawns[1]->Carry()->BeginCarryObject_Native(held, FVector::ZeroVector, FRotator::ZeroRotator, false, 100.0f);
    TickFrames(3);
    // The case of a crate held by another pawn means nothing unless this carry is really running.
    ASSERT_TRUE(m_pawns[1]->Carry()->IsTraitRunning());
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct FCase
    {
        const char* m_what;
        // The records are built once, before the loop, so the client copies they name must exist
        // by then; the frames above see to that.
        FQS_TraitExecutionData m_data;
        // Two targets, the other pawn at 600 and its crate, are also beyond the reach of 400, yet
        // their own reason is expected, so a distance refusal must not hide it. The order of the
        // cases matters as well: the start in reach, with an offset of exactly 150, is accepted,
        // and the last case needs that carry to be running.
        const char* m_refusal;  // null: carried
    } cases[] = {
        {"out of reach", Start(far), "farther than 400 from the pawn"},
        {"behind a wall", Start(walled), "which the pawn can not see"},
        {"a hand offset far from the pawn", Start(near, FVector(0.0f, 0.0f, 151.0f)), "with a hand offset of 151, beyond 150"},
        {"a throw too strong", Start(near, FVector::ZeroVector, 1.0e9f), "with a throwing strength of"},
        {"a negative throw", Start(near, FVector::ZeroVector, -5.0f), "with a throwing strength of"},
        {"another player's pawn", Start(m_pawns[1]), "which is a pawn"},
        {"a crate another pawn holds", Start(held), "which another pawn holds"},
        {"nothing", Start(nullptr), "names no object to carry"},
        {"an actor without a body", Start(bodiless), "which has no body to carry"},
        {"the crate in reach", Start(near, FVector(0.0f, 0.0f, 150.0f)), nullptr},
        {"a second start while carrying", Start(far), "while it carries"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        OpenFreshRefusalWindows(ServerDriver());  // each refusal gets its log line
        m_log.Clear();
        // False until the start in reach is accepted and true for the last case, where a refusal
        // must leave the running carry and its crate as they were.
        const bool wasRunning = m_pawns[0]->Carry()->IsTraitRunning();
        // Calls the server directly instead of starting the carry on the client, so nothing but
        // the server's checks decides.
        m_own->ServerOnActivatedTrait(CarryIndex(), c.m_data);
        TickFrames(3);
        if (c.m_refusal)
        {
            EXPECT_GE(m_log.Count(c.m_refusal), 1);
            EXPECT_EQ(m_pawns[0]->Carry()->IsTraitRunning(), wasRunning);
            EXPECT_EQ(m_pawns[0]->GetCarriedActor(), wasRunning ? static_cast<AActor*>(near) : nullptr);
            for (const AActor* crate : {static_cast<AActor*>(far), static_cast<AActor*>(walled)}) EXPECT_FALSE(AttachedTo(crate, m_pawns[0]));
            EXPECT_TRUE(AttachedTo(held, m_pawns[1]));
        }
        else
        {
            EXPECT_TRUE(m_pawns[0]->Carry()->IsTraitRunning());
            EXPECT_TRUE(AttachedTo(near, m_pawns[0]));
        }
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }

    // the wire turns a value that is no number into none; the trait's own check holds all the same
    m_pawns[0]->Carry()->ForceFinishTrait();
    OpenFreshRefusalWindows(ServerDriver());
    m_log.Clear();
    // The accept check is called on the server here, so the record takes the server's crate
    // directly rather than a client copy from Start.
    FQS_TraitExecutionData notANumber = Start(nullptr, FVector(nan, 0.0f, 0.0f));
    notANumber.m_actorParam1 = near;
    // Every ordered comparison with NaN is false, so a plain test for an offset beyond 150 would
    // let it pass; it has to be caught explicitly.
    EXPECT_FALSE(m_pawns[0]->Carry()->AcceptClientStart(m_pawns[0], notANumber));
    EXPECT_GE(m_log.Count("with a hand offset of nan"), 1);

    // the crate in reach, asked for this pawn by the other player's controller: refused by the trait
    // itself (whatever let the call through), taken from the pawn's own controller
    OpenFreshRefusalWindows(ServerDriver());
    m_log.Clear();
    FQS_TraitExecutionData inReach = Start(nullptr);
    inReach.m_actorParam1 = near;
    EXPECT_FALSE(m_pawns[0]->Carry()->AcceptClientStart(ServerControllerOf(1), inReach));
    EXPECT_GE(m_log.Count("not the player who controls it"), 1);
    // The record that was just refused is accepted from the pawn's own controller, so the sender
    // made the difference and not the content.
    EXPECT_TRUE(m_pawns[0]->Carry()->AcceptClientStart(ServerControllerOf(0), inReach));
}

TEST_F(QTraitCarryObjectNetTest, ARefusedStartEndsTheOwnersCopyAndABadEndRecordIsRefused)
{
    StartTwoPlayers();
    AQCarryableActor* far = SpawnCrate(FVector(1500.0f, 0.0f, 0.0f));
    AQCarryableActor* near = SpawnCrate(FVector(150.0f, 0.0f, 0.0f));
    TickFrames(5);
    // the player's machine carries a crate the server has out of reach
    AQCarryableActor* farCopy = FindClientCopy(0, far);
    // The owner's machine does not test the reach itself: the carry starts locally with a crate
    // 1500 away, and the server has to undo it.
    m_own->Carry()->BeginCarryObject_Native(farCopy, FVector::ZeroVector, FRotator::ZeroRotator, false, 100.0f);
    EXPECT_TRUE(m_own->Carry()->IsTraitRunning());
    TickFrames(5);
    EXPECT_FALSE(m_pawns[0]->Carry()->IsTraitRunning());
    EXPECT_FALSE(m_own->Carry()->IsTraitRunning()) << "the server's finish ends the owner's copy";
    EXPECT_FALSE(AttachedTo(farCopy, m_own));
    // Ending the owner's copy has to clear the carried actor too, not just detach the crate.
    EXPECT_EQ(m_own->GetCarriedActor(), nullptr);
    EXPECT_GE(m_log.Count("farther than"), 1);

    // an end whose destroy flag is neither 0 nor 1 changes nothing
    m_own->Carry()->BeginCarryObject_Native(FindClientCopy(0, near), FVector::ZeroVector, FRotator::ZeroRotator, false, 100.0f);
    TickFrames(5);
    ASSERT_TRUE(m_pawns[0]->Carry()->IsTraitRunning());
    OpenFreshRefusalWindows(ServerDriver());
    m_log.Clear();
    // Built by hand, because EndCarryObject_Native takes the destroy flag as a bool and could not
    // send a 7.
    FQS_TraitRuntimeData end;
    end.m_boolParam1 = true;
    end.m_byteParam1 = 7;
    end.m_createdOnClient = true;
    m_own->ServerReplicateTraitRuntimeData(CarryIndex(), end);
    TickFrames(3);
    EXPECT_GE(m_log.Count("the destroy flag 7"), 1);
    // A refused end is dropped as a whole: the carry goes on with the crate in hand, and the
    // player stays connected.
    EXPECT_TRUE(m_pawns[0]->Carry()->IsTraitRunning());
    EXPECT_TRUE(AttachedTo(near, m_pawns[0]));
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}
