// The victim's half of a struggle on a dedicated server with clients: the human side (facing the
// attacker, the holstered weapons, the animation ends by state, the counter-attack and the attack in
// hand in the runtime data, the finish of both halves) and the player's mini-game on the grabbed
// player's own machine (camera, target actors, input, the double press, the target's activation and
// grace time, the miss, the HUD arrow, the hidden target), the possession changes, the server's idle
// copy and its checks of what the player's machine reports.
#include "Animation/QAnimGraphInstance.h"
#include "Camera/QCameraModifier_QTE.h"
#include "Camera/QPlayerCamera.h"
#include "Components/BoxComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Misc/Paths.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerInput.h"
#include "Net/NetLogLimiter.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "PlayerController/QCheatManager.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QInterface_QTETarget.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_QTE_AI.h"
#include "Trait/QTrait_QTE_Human.h"
#include "Trait/QTrait_QTE_HumanAI.h"
#include "Trait/QTrait_QTE_Player.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

namespace
{
// What the struggles of the tests raised, in order ("Failure", "State 2", ...).
TArray<FString> g_victimStruggleEvents;

// The tests' struggle: a looping idle that can fail, two target areas ("Shove" at the attacker's mesh,
// "Kick"), one difficulty without the attacker's pull (the aim stays where a test puts it) and no
// timed attack.
class UQVictimTestStruggle : public UQQTEStruggle
{
    DECLARE_CLASS(UQVictimTestStruggle, UQQTEStruggle)
public:
    // Declared here and defined further down because the body names the two target actor classes,
    // which must be complete types by then. The variants below run this constructor first and then
    // change single fields of what it set up.
    explicit UQVictimTestStruggle(const FObjectInitializer& init);
    // Records the number of the new state and does not call the parent. The list is one global of
    // the process, in which the server and the clients of a test run together, so an entry does
    // not tell which side raised it; a test that cares about the side has to compare counts.
    void OnSetQTEState(QE_QTEState NewState) override { g_victimStruggleEvents.Add(FString::Printf("State %d", NewState)); }
    // Stands in for the reaction to a miss: it leaves one "Failure" entry per call and does
    // nothing else, so the number of entries equals the number of misses that were raised, on
    // whichever side.
    void HandlePlayerFailure(UQTrait_QTE_Player* playerTrait) override { g_victimStruggleEvents.Add(FString("Failure")); }
};

// ... whose idle plays once.
class UQVictimTestStruggleOnce : public UQVictimTestStruggle
{
    DECLARE_CLASS(UQVictimTestStruggleOnce, UQVictimTestStruggle)
public:
    explicit UQVictimTestStruggleOnce(const FObjectInitializer& init) : Super(init) { m_loopingIdle = false; }
};

// ... that can not fail.
class UQVictimTestStruggleNoFail : public UQVictimTestStruggle
{
    DECLARE_CLASS(UQVictimTestStruggleNoFail, UQVictimTestStruggle)
public:
    explicit UQVictimTestStruggleNoFail(const FObjectInitializer& init) : Super(init) { m_attackCanBeFailed = false; }
};

// ... played once and unable to fail.
class UQVictimTestStruggleOnceNoFail : public UQVictimTestStruggle
{
    DECLARE_CLASS(UQVictimTestStruggleOnceNoFail, UQVictimTestStruggle)
public:
    explicit UQVictimTestStruggleOnceNoFail(const FObjectInitializer& init) : Super(init)
    {
        m_loopingIdle = false;
        m_attackCanBeFailed = false;
    }
};

// ... without difficulty settings.
class UQVictimTestStruggleBare : public UQVictimTestStruggle
{
    DECLARE_CLASS(UQVictimTestStruggleBare, UQVictimTestStruggle)
public:
    // Removes the one setting the parent constructor added. A started struggle is then expected to
    // hold one default setting again, with a target radius of 8 and a push force of at least 100,
    // which the first player test checks.
    explicit UQVictimTestStruggleBare(const FObjectInitializer& init) : Super(init) { m_difficultySettings.Empty(); }
};

// ... without target areas.
class UQVictimTestStruggleNoTargets : public UQVictimTestStruggle
{
    DECLARE_CLASS(UQVictimTestStruggleNoTargets, UQVictimTestStruggle)
public:
    explicit UQVictimTestStruggleNoTargets(const FObjectInitializer& init) : Super(init) { m_targetAreas.Empty(); }
};

// ... whose attacker pulls the view (100 degrees a second, changing rarely).
class UQVictimTestStrugglePull : public UQVictimTestStruggle
{
    DECLARE_CLASS(UQVictimTestStrugglePull, UQVictimTestStruggle)
public:
    // Edits the element at index 0, which exists because the parent constructor has already run.
    // Equal lower and upper bounds take the chance out of the draw: the force is exactly 100 and
    // the delays are exactly 30 seconds. No test using it runs that long after the first draw, so
    // force and shake stay put unless a test calls AddShake itself.
    explicit UQVictimTestStrugglePull(const FObjectInitializer& init) : Super(init)
    {
        FQQTEDifficultySetting& pull = m_difficultySettings[0];
        pull.m_pushForceMin = 100.0f;
        pull.m_pushForceMax = 100.0f;
        pull.m_pushForceChangeDelayMin = 30.0f;
        pull.m_pushForceChangeDelayMax = 30.0f;
        pull.m_shakeAdditionDelayMin = 30.0f;
        pull.m_shakeAdditionDelayMax = 30.0f;
    }
};

// A target actor that records what the struggle tells it.
class AQVictimTestTarget : public AActor, public IQInterface_QTETarget
{
    DECLARE_CLASS(AQVictimTestTarget, AActor)
public:
    explicit AQVictimTestTarget(const FObjectInitializer& init) : Super(init)
    {
        // The root component carries the actor's transform. Without it there would be no scale to
        // read, and the scaling to the target radius could not be checked.
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    }
    void Show() override
    {
        m_shown = true;
        m_events.Add(FString("Show"));
    }
    void Hide() override
    {
        m_shown = false;
        m_events.Add(FString("Hide"));
    }
    // Keeps the latest answer in the flag and the history in the list. The flag alone could not
    // show a repeated call, while the list lets a test prove that "Impossible" was sent once or
    // not at all.
    void SetIsAttackPossible(bool isAttackPossible) override
    {
        m_attackPossible = isAttackPossible;
        m_events.Add(isAttackPossible ? FString("Possible") : FString("Impossible"));
    }
    // Compares whole entries, so counting "Possible" does not pick up "Impossible". The list is
    // not emptied between the steps of a test, which is why callers take a count before an action
    // and compare it with the count after.
    int32 Count(const char* event) const { return m_events.FilterByPredicate([&](const FString& e) { return e == event; }).Num(); }
    // Starts as true so that a false value proves Hide was called; the default alone would not
    // satisfy the checks made during the grab-in. The attack flag below starts as false for the
    // same reason, the other way round.
    bool m_shown = true;
    bool m_attackPossible = false;
    TArray<FString> m_events;
};

// A target actor that knows nothing of the interface: it is hidden in game instead.
class AQVictimTestPlainTarget : public AActor
{
    DECLARE_CLASS(AQVictimTestPlainTarget, AActor)
public:
    explicit AQVictimTestPlainTarget(const FObjectInitializer& init) : Super(init) { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
};

// Builds the data the tests rely on by number. The order of the areas is their attack index:
// "Shove" is 0 and "Kick" is 1, and the target actors follow the same order. Changing the order
// would break the index checks, the names expected in the animation records and the cast of target
// 0 to the recording class.
UQVictimTestStruggle::UQVictimTestStruggle(const FObjectInitializer& init) : Super(init)
{
    m_struggleName = FName("VictimTest");
    FQQTETargetArea shove;
    shove.m_targetAttackName = FName("Shove");
    // The size the target actor has at scale 1. With a target radius of 8 the actor is expected at
    // scale 8 / 4 = 2. The "Kick" area leaves its size unset, and its actor is expected to stay at
    // scale 1.
    shove.m_targetActorDefaultRadius = 4.0f;
    shove.m_targetActorType = AQVictimTestTarget::StaticClass();
    FQQTETargetArea kick;
    kick.m_targetAttackName = FName("Kick");
    kick.m_targetActorType = AQVictimTestPlainTarget::StaticClass();
    m_targetAreas = {shove, kick};
    FQQTEDifficultySetting calm;
    // Both bounds at zero make the drawn force zero whatever the random generator returns.
    // Otherwise the aim would drift during the frames that AimAt and the waits let pass, and the
    // checks on and off the target would depend on chance.
    calm.m_pushForceMin = 0.0f;
    calm.m_pushForceMax = 0.0f;
    m_difficultySettings = {calm};
    m_zombieDamageDelayMin = 0.0f;
    m_zombieDamageDelayMax = 0.0f;
}

// The animation instance of the tests' pawns: it records the struggle's animation events.
class UQVictimTestAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQVictimTestAnim, UQAnimGraphInstance)
public:
    using Super::Super;
    // Writes one line per animation event as state number, attack name and point of view. Entering
    // the grab without an attack gives "1 None third"; a counter-attack with area 1 gives "5 Kick
    // third". Tests search for the whole text, so a change of this format or of the state numbers
    // has to be carried into them.
    void OnPlayQTE(QE_QTEState newState, const FString& attackName, const FString& struggleName, bool isForThirdPerson) override
    {
        m_plays.Add(FString::Printf("%d %s %s", newState, *attackName, isForThirdPerson ? "third" : "first"));
    }
    TArray<FString> m_plays;
};

// A human victim's trait that counts its stumbles.
class UQVictimTestHumanTrait : public UQTrait_QTE_Human
{
    DECLARE_CLASS(UQVictimTestHumanTrait, UQTrait_QTE_Human)
public:
    using Super::Super;
    // Replaces the stumble with a counter, so the pawn is not moved by it and the table of
    // animation ends can total the stumbles afterwards.
    void ApplyStumbleBack() override { ++m_stumbles; }
    int32 m_stumbles = 0;
};

// The attacker of the pair. Its trait is created from the blueprint list and found again by name,
// so the name given here has to equal the name the trait carries. The animation class is the
// recording one, which lets a test check that the attacker plays its partner's attack.
class AQVictimTestZombie : public AQTestPawn
{
    DECLARE_CLASS(AQVictimTestZombie, AQTestPawn)
public:
    explicit AQVictimTestZombie(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQTrait_QTE_AI::StaticClass()};
        m_traitZombieGrabAttackerName = FName("QTrait_QTE_AI");
        GetMesh()->SetAnimInstanceClass(UQVictimTestAnim::StaticClass());
    }
    // Looks the trait up on every call instead of keeping a pointer, which makes it usable on the
    // server's pawn and on a client's copy alike. The cast gives null if no trait of that class is
    // found under the name.
    UQTrait_QTE_AI* Attacker() const { return Cast<UQTrait_QTE_AI>(GetTraitByName(m_traitZombieGrabAttackerName)); }
};

// A victim whose mesh stands a little in front of it: the attacker hangs on the mesh, so the target
// is in front of the victim's eyes rather than under them.
class AQVictimTestHuman : public AQTestPawn
{
    DECLARE_CLASS(AQVictimTestHuman, AQTestPawn)
public:
    explicit AQVictimTestHuman(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQVictimTestHumanTrait::StaticClass()};
        // The counting trait is a subclass that does not set a name, so it is found under the name
        // of its parent class. Giving the subclass a name of its own would make Victim return
        // null.
        m_traitZombieGrabVictimName = FName("QTrait_QTE_Human");
        GetMesh()->SetRelativeLocation(GetMesh()->RelativeLocation + FVector(100.0f, 0.0f, 0.0f));
        GetMesh()->SetAnimInstanceClass(UQVictimTestAnim::StaticClass());
    }
    UQVictimTestHumanTrait* Victim() const { return Cast<UQVictimTestHumanTrait>(GetTraitByName(m_traitZombieGrabVictimName)); }
};

// The player's counterpart of the human above, with the real player trait rather than a test
// subclass, so the mini-game under test is unmodified. The mesh is moved forward by the same 100
// units, because the aiming plane needs the attacker in front of the eyes.
class AQVictimTestPlayer : public AQTestPawn
{
    DECLARE_CLASS(AQVictimTestPlayer, AQTestPawn)
public:
    explicit AQVictimTestPlayer(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQTrait_QTE_Player::StaticClass()};
        m_traitZombieGrabVictimName = FName("QTrait_QTE_Player");
        GetMesh()->SetRelativeLocation(GetMesh()->RelativeLocation + FVector(100.0f, 0.0f, 0.0f));
        GetMesh()->SetAnimInstanceClass(UQVictimTestAnim::StaticClass());
    }
    UQTrait_QTE_Player* Victim() const { return Cast<UQTrait_QTE_Player>(GetTraitByName(m_traitZombieGrabVictimName)); }
};
}  // namespace

// Each class declared with DECLARE_CLASS above needs one matching entry here; without it the class
// has no definition of its StaticClass data. A new variant of the struggle therefore takes two
// edits, the class and its line in this list.
IMPLEMENT_CLASS(UQVictimTestStruggle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestStruggleOnce, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestStruggleNoFail, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestStruggleOnceNoFail, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestStruggleBare, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestStrugglePull, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestStruggleNoTargets, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQVictimTestTarget, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQVictimTestPlainTarget, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQVictimTestHumanTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQVictimTestZombie, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQVictimTestHuman, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQVictimTestPlayer, "/Script/RKGameTests", CLASS_None)

class QTraitQTEVictimTest : public FQPawnTest
{
protected:
    // Clears what outlives a single test: the event list is a global and the debug switch is a
    // static member. Entries left by an earlier test would otherwise be counted in the next one.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        g_victimStruggleEvents.Reset();
        UQTrait_QTE_Player::s_debugQTE = false;
    }
    // Puts the process back as it was found. The switch is cleared here as well as in SetUp, so
    // that tests of other fixtures do not inherit it, and the random generator is reset because
    // the camera kick and shake tests seed it with values of their own.
    void TearDown() override
    {
        FQPawnTest::TearDown();
        UQTrait_QTE_Player::s_debugQTE = false;
        FMath::ResetRandForTests();
    }
    // Adds the floor without looking at bServer, so a client's world gets the same ground as the
    // server's. A difference between the two would let a pawn stand at one height on the server
    // and at another in its copy.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQPawnTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
    }

    // ---- the pawns ----
    // A zombie in front of a victim at the origin that faces +X (the victim: a player pawn possessed by
    // client 0, or an AI human).
    template <typename TVictim>
    TVictim* SpawnPair(const FVector& zombieLocation = FVector(150.0f, 0.0f, 0.0f))
    {
        TVictim* victim = SpawnPawn<TVictim>(FVector::ZeroVector);
        // Overwrites m_zombie, so the helpers that look up the attacker follow the pair spawned
        // last. The victim is handed back instead of stored, because its type depends on the test.
        m_zombie = SpawnPawn<AQVictimTestZombie>(zombieLocation);
        return victim;
    }
    // The order matters: the server and its clients must be up before there is a controller to
    // possess with, and the pawn must exist before it can be possessed. The ten frames at the end
    // give the pawns time to reach the clients, since Client returns null as long as no copy
    // exists.
    void StartWithPlayer(int32 clients = 1)
    {
        StartServer(clients);
        m_player = SpawnPair<AQVictimTestPlayer>();
        ServerControllerOf(0)->Possess(m_player);
        TickFrames(10);
    }
    // Client 0 becomes a player at its machine, with the struggle's keys.
    void MakeClientPlayer()
    {
        ClientPC()->SetPlayer(NewObject<ULocalPlayer>());
        // Read after SetPlayer, because giving a controller its local player is what sets up its
        // input in Unreal. The two mappings connect a physical key and an axis to the names the
        // struggle binds; without them InputKey and InputAxis would reach no binding of the
        // struggle.
        UPlayerInput* input = ClientPC()->PlayerInput;
        ASSERT_NE(input, nullptr);
        input->AddActionMapping(FInputActionKeyMapping(FName("Start primary fire"), EKeys::LeftMouseButton));
        input->AddAxisMapping(FInputAxisKeyMapping(FName("QTE LookRL"), EKeys::MouseX, 1.0f));
    }
    // The server starts the struggle; the grab-in runs until the attacker hangs on the victim.
    void Grab(AQPawn* victim, UClass* struggle = UQVictimTestStruggle::StaticClass())
    {
        // Starts through the attacker, which starts the victim's half itself, with difficulty
        // index 0. A failed ASSERT in a helper leaves just the helper and not the test, so the
        // tests that go on to use the trait check for themselves that it runs. The wait of 1.5
        // seconds covers the approach of the attacker.
        ASSERT_TRUE(m_zombie->Attacker()->StartQTE(victim, struggle, true, 0));
        AdvanceSeconds(1.5f);
    }
    // The grab-in animation ends on the player's machine; the aim then spends its time outside the
    // target (the view looks over it) so that the target is active.
    void ToIdle(bool activateTarget = true)
    {
        // Calls the handler directly instead of waiting for a real animation to end, and does so
        // on the client's copy, because that machine decides a player's struggle. The two frames
        // that follow are enough for the server to learn of the idle state.
        Client()->HandleMontageBlendingOut();
        TickFrames(2);
        // Longer than the time the aim has to spend outside the target, so the target is active
        // afterwards. Tests that watch the activation itself pass false and let the time run on
        // their own terms.
        if (activateTarget) AdvanceSeconds(0.3f);
    }
    // The trait on the grabbed player's own machine, as opposed to m_player->Victim(), which is
    // the server's. Null if the copy has not arrived; otherwise the trait object stays the same
    // from one struggle to the next, which the test of a fresh start relies on.
    UQTrait_QTE_Player* Client() const
    {
        const AQVictimTestPlayer* copy = FindClientCopy(0, m_player);
        return copy ? copy->Victim() : nullptr;
    }
    UQTrait_QTE_AI* ClientAttacker() const
    {
        const AQVictimTestZombie* copy = FindClientCopy(0, m_zombie);
        return copy ? copy->Attacker() : nullptr;
    }
    AQPlayerController* ClientPC() const { return Cast<AQPlayerController>(ClientController(0)); }
    AQHUD* ClientHUD() const { return ClientPC() ? ClientPC()->GetQHUD() : nullptr; }
    // Target 0 is the "Shove" actor, the one that records its calls. Null before the targets are
    // created and after they are gone, for instance once an attack has begun, so it should be
    // asked for again after a change of state rather than kept.
    AQVictimTestTarget* ClientTarget() const
    {
        const UQTrait_QTE_Player* trait = Client();
        return trait && trait->m_targetActors.Num() > 0 ? Cast<AQVictimTestTarget>(trait->m_targetActors[0]) : nullptr;
    }
    static UQVictimTestAnim* AnimOf(const AQPawn* pawn) { return pawn ? Cast<UQVictimTestAnim>(pawn->GetMesh()->GetAnimInstance()) : nullptr; }

    // ---- the aim ----
    // Turns the struggle camera so that the view meets the aiming plane at offset from its centre.
    void AimAt(const FVector2D& offset)
    {
        // Works backwards from the wanted point: the offset on the plane becomes a world position,
        // and the direction from the eye to it becomes the camera's rotation. With (0, 30) the
        // view looks 30 units above the centre, with (30, 0) the same distance to the side.
        // Writing the rotation directly bypasses the look speed.
        UQTrait_QTE_Player* trait = Client();
        ASSERT_TRUE(trait && trait->m_cameraModifier);
        FQQTEAimingPlane plane;
        FVector viewLocation, viewDirection;
        ASSERT_TRUE(trait->GetAimingPlane(plane, viewLocation, viewDirection));
        trait->m_cameraModifier->m_rotation = (plane.PlaneToWorld(offset) - viewLocation).Rotation();
        // The rotation alone changes nothing in the mini-game; the frames let the trait measure
        // the aim again and update the attack in hand, the targets and the arrow. This time also
        // counts towards the grace time and the time outside the target.
        TickFrames(2);
    }
    // Intersects the current view with the aiming plane and measures how far that point lies from
    // the centre, in the same units as the target radius. The value -1 stands for having no plane,
    // which a real distance can not be.
    float AimDistance() const
    {
        FQQTEAimingPlane plane;
        FVector viewLocation, viewDirection;
        if (!Client()->GetAimingPlane(plane, viewLocation, viewDirection)) return -1.0f;
        return plane.WorldToPlane(plane.GetAimPoint(viewLocation, viewDirection)).Size();
    }
    // Two presses in one frame: one attack.
    void DoublePress()
    {
        // No frame runs between the two calls, so no game time passes and the second press falls
        // within the trigger time of 0.05 seconds. Whether the pair becomes an attack, a lock or a
        // miss depends on the aim and on the struggle.
        Client()->KeyPressed_Trigger();
        Client()->KeyPressed_Trigger();
    }
    int32 StruggleEvents(const char* event) const
    {
        return g_victimStruggleEvents.FilterByPredicate([&](const FString& e) { return e == event; }).Num();
    }

    // The server's pawns. Client copies are looked up from them through FindClientCopy, so these
    // pointers must not be read as the state of the player's machine. m_player stays null in the
    // tests whose victim is an AI human.
    AQVictimTestZombie* m_zombie = nullptr;
    AQVictimTestPlayer* m_player = nullptr;
};

// ---------------------------------------------------------------------------------------------
// the human side (a zombie and an AI human: the server decides)

TEST_F(QTraitQTEVictimTest, TheClassesCarryTheirNamesAndEndByThemselves)
{
    const UQTrait_QTE_Human* human = UQTrait_QTE_Human::StaticClass()->GetDefaultObject<UQTrait_QTE_Human>();
    const UQTrait_QTE_HumanAI* humanAI = UQTrait_QTE_HumanAI::StaticClass()->GetDefaultObject<UQTrait_QTE_HumanAI>();
    const UQTrait_QTE_Player* player = UQTrait_QTE_Player::StaticClass()->GetDefaultObject<UQTrait_QTE_Player>();
    EXPECT_EQ(human->m_name, FName("QTrait_QTE_Human"));
    EXPECT_EQ(humanAI->m_name, FName("QTrait_QTE_HumanAI"));
    EXPECT_EQ(player->m_name, FName("QTrait_QTE_Player"));
    // The casts to the common base are needed because a braced list in a range loop must hold a
    // single type. The checks in the loop then cover the player trait and the AI trait as much as
    // the plain human one, so a subclass that changes an inherited default is caught here.
    for (const UQTrait_QTE_Human* trait : {human, static_cast<const UQTrait_QTE_Human*>(humanAI), static_cast<const UQTrait_QTE_Human*>(player)})
    {
        SCOPED_TRACE(*trait->m_name.ToString());
        EXPECT_TRUE(trait->m_disableAI);
        EXPECT_FALSE(trait->m_reachTargetLocation);
        EXPECT_EQ(trait->m_QTEState, QQTES_None);
        EXPECT_FALSE(trait->m_isAttacker);
        EXPECT_FALSE(trait->m_initialReplication);
        EXPECT_FALSE(trait->m_endDictatedByServer);
        EXPECT_TRUE(trait->m_shouldReplicate) << "its runtime data travels";
        // An index of -1 means no attack, since 0 is already the first target area. Zero as a
        // default would put an attack in hand before the player has aimed at anything.
        EXPECT_EQ(trait->m_currentAttackIndex, -1);
        EXPECT_EQ(trait->m_lockedAttackIndex, -1);
    }
    EXPECT_FLOAT_EQ(player->m_attackInputTriggerTime, 0.05f);
    EXPECT_FALSE(player->AllowsCameraShake());
    EXPECT_TRUE(human->AllowsCameraShake());
    EXPECT_NE(UQTrait_QTE_Human::StaticClass()->FindFunctionByName(FName("HandleMontageBlendingOut")), nullptr) << "content binds it by name";
}

// Puts the attacker to the side, at 200 units along Y, while the victim looks along X. The
// direction to the attacker is then a yaw of 90 degrees, clearly different from the starting yaw
// of 0, so the turn can be observed. No client is needed, because the server decides for an AI
// human.
TEST_F(QTraitQTEVictimTest, TheVictimTurnsToTheAttackerHolstersItsWeaponsAndEntersTheGrab)
{
    StartServer(0);
    AQVictimTestHuman* human = SpawnPair<AQVictimTestHuman>(FVector(0.0f, 200.0f, 0.0f));
    human->SpawnInventory();
    AQInventory* inventory = human->GetInventory();
    UQInventoryItem* rifle = inventory->AddInventoryItemFromClass(UQInventoryItem::StaticClass(), 1, false, false, 0, false);
    UQInventoryItem* knife = inventory->AddInventoryItemFromClass(UQInventoryItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_TRUE(rifle && knife);
    // Both hands are filled so that the later checks for empty hands prove something: an inventory
    // without active items would pass them even if nothing were holstered.
    ASSERT_TRUE(inventory->SetActiveItem(rifle, QIST_MainHand, true, false));
    ASSERT_TRUE(inventory->SetActiveItem(knife, QIST_OffHand, true, false));
    TickFrames(2);

    ASSERT_TRUE(m_zombie->Attacker()->StartQTE(human, UQVictimTestStruggle::StaticClass(), true, 0));
    UQVictimTestHumanTrait* victim = human->Victim();
    // Checked without a frame in between: the call on the attacker has to start the victim's half,
    // link the two traits and enter the grab-in before it returns. Moving one of these steps into
    // a later tick would fail here.
    ASSERT_TRUE(victim->IsTraitRunning());
    EXPECT_EQ(human->m_foregroundTrait, victim);
    EXPECT_EQ(victim->m_otherPawnTrait, m_zombie->Attacker());
    EXPECT_EQ(victim->GetStruggleData(), m_zombie->Attacker()->GetStruggleData());
    EXPECT_EQ(victim->GetQTEState(), QQTES_Into);
    EXPECT_EQ(m_zombie->Attacker()->GetQTEState(), QQTES_Into);
    EXPECT_NEAR(victim->m_targetRotation.Yaw, 90.0f, 0.01f) << "facing the attacker";
    EXPECT_EQ(victim->m_targetRotation.Pitch, 0.0f);
    EXPECT_TRUE(victim->m_reachTargetRotation);
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), nullptr);
    EXPECT_EQ(inventory->GetActiveItem(QIST_OffHand), nullptr);
    ASSERT_NE(AnimOf(human), nullptr);
    EXPECT_TRUE(AnimOf(human)->m_plays.Contains("1 None third")) << *FString::Join(AnimOf(human)->m_plays, TEXT(", "));

    // it turns while the attacker approaches, and stops once the attacker hangs on it
    TickFrames(10);
    EXPECT_GT(human->GetActorRotation().Yaw, 5.0f);
    // Time enough for the approach to end. The turn is finished by then as well, which the cleared
    // rotation flag and the yaw close to 90 degrees show together; the yaw alone would not tell
    // whether the trait still steers the pawn.
    AdvanceSeconds(1.5f);
    ASSERT_TRUE(m_zombie->Attacker()->m_isAttached);
    EXPECT_FALSE(victim->m_reachTargetRotation);
    EXPECT_NEAR(human->GetActorRotation().Yaw, 90.0f, 1.0f);
}

// Runs one table over a single pair of pawns. For each row it starts a struggle, forces the state
// and the locked attack, and calls the animation end once. The pair must be free again at the end
// of a row, or StartQTE of the next row would meet a struggle that still runs.
TEST_F(QTraitQTEVictimTest, TheEndOfEachStruggleAnimationDoesWhatItsStateAsks)
{
    StartServer(0);
    AQVictimTestHuman* human = SpawnPair<AQVictimTestHuman>();
    struct FBlendOutCase
    {
        UClass* struggle;
        QE_QTEState state;
        // Copied into m_lockedAttackIndex just before the animation end: -1 leaves no attack
        // locked, 1 locks "Kick".
        int32 locked;
        QE_QTEState then;  // QQTES_None: both halves finished
        const char* what;
    };
    const FBlendOutCase cases[] = {
        {UQVictimTestStruggle::StaticClass(), QQTES_Into, -1, QQTES_Idle, "the grab-in ends in the struggle"},
        {UQVictimTestStruggle::StaticClass(), QQTES_Idle, -1, QQTES_Idle, "a looping idle goes on"},
        {UQVictimTestStruggle::StaticClass(), QQTES_AIAttack_Timer, -1, QQTES_None, "the attacker's hit ends it"},
        {UQVictimTestStruggle::StaticClass(), QQTES_AIAttack_Failure, -1, QQTES_None, "the failure ends it"},
        {UQVictimTestStruggle::StaticClass(), QQTES_HumanAttack, -1, QQTES_None, "the counter-attack ends it"},
        {UQVictimTestStruggleOnce::StaticClass(), QQTES_Idle, -1, QQTES_AIAttack_Failure, "a once-played idle without an attack fails"},
        {UQVictimTestStruggleOnce::StaticClass(), QQTES_Idle, 1, QQTES_HumanAttack, "the locked attack is performed"},
        {UQVictimTestStruggleOnceNoFail::StaticClass(), QQTES_Idle, -1, QQTES_None, "a struggle that can not fail just ends"},
    };
    for (const FBlendOutCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_zombie->Attacker()->StartQTE(human, c.struggle, true, 0));
        UQVictimTestHumanTrait* victim = human->Victim();
        ASSERT_TRUE(victim->IsTraitRunning());
        victim->SetQTEState(c.state, true);
        victim->m_lockedAttackIndex = c.locked;
        victim->HandleMontageBlendingOut();
        // A row whose animation end finishes the struggle is complete here. It skips the finish
        // with a stumble below, so it adds nothing to the stumble counter.
        if (c.then == QQTES_None)
        {
            EXPECT_FALSE(victim->IsTraitRunning());
            EXPECT_FALSE(m_zombie->Attacker()->IsTraitRunning());
            EXPECT_EQ(victim->GetQTEState(), QQTES_None);
            EXPECT_FALSE(m_zombie->Attacker()->m_isAttached);
            continue;
        }
        EXPECT_EQ(victim->GetQTEState(), c.then);
        EXPECT_EQ(m_zombie->Attacker()->GetQTEState(), c.then) << "the partner follows";
        if (c.then == QQTES_HumanAttack) { EXPECT_EQ(victim->GetCurrentPerformableAttackName(), FName("Kick")); }
        // the pair ends for the next case
        victim->SetQTEState(QQTES_FinishWithStumble, true);
        EXPECT_FALSE(victim->IsTraitRunning());
        EXPECT_FALSE(m_zombie->Attacker()->IsTraitRunning());
    }
    // Four of the eight rows go on to another state or stay in the idle: the grab-in, the looping
    // idle, the once-played idle that fails and the one with a locked attack. Each of them is
    // closed by the finish with a stumble, which makes four; the other four end by themselves and
    // leave the counter alone.
    EXPECT_EQ(human->Victim()->m_stumbles, 4) << "each finish with stumble stumbles once";

    // stopped, or finished with a stumble: the end of an animation changes nothing
    UQVictimTestHumanTrait* victim = human->Victim();
    victim->HandleMontageBlendingOut();
    EXPECT_FALSE(victim->IsTraitRunning());
    EXPECT_EQ(victim->GetQTEState(), QQTES_None);
}

// Drives the attack by name on the server and reads the result on the client's copies, which
// checks that state and attack index arrive together. If the index came later than the state, the
// client's animation event would have been raised without the name "Kick".
TEST_F(QTraitQTEVictimTest, ACounterAttackIsTheFirstAreaOfItsNameAndTheAttackTravelsWithTheState)
{
    StartServer(1);
    AQVictimTestHuman* human = SpawnPair<AQVictimTestHuman>();
    TickFrames(10);
    ASSERT_TRUE(m_zombie->Attacker()->StartQTE(human, UQVictimTestStruggle::StaticClass(), true, 0));
    AdvanceSeconds(1.5f);
    UQVictimTestHumanTrait* victim = human->Victim();
    const AQVictimTestHuman* copy = FindClientCopy(0, human);
    ASSERT_TRUE(copy && copy->Victim()->IsTraitRunning()) << "the attacker starts the victim's half on the client too";
    EXPECT_EQ(copy->Victim()->m_otherPawnTrait, FindClientCopy(0, m_zombie)->Attacker());
    victim->SetQTEState(QQTES_Idle, true);
    TickFrames(3);
    EXPECT_EQ(copy->Victim()->GetQTEState(), QQTES_Idle);
    EXPECT_TRUE(victim->GetDebugText().EndsWith("\n  Attack: none"));

    // a name no area has: nothing but no attack in hand
    victim->PerformAttack(FName("Headbutt"));
    EXPECT_EQ(victim->GetQTEState(), QQTES_Idle);
    // An unknown name must leave the index at -1 and the state in the idle. Entering the
    // counter-attack without an area would give the animations no attack to play.
    EXPECT_EQ(victim->m_currentAttackIndex, -1);
    victim->PerformAttack(FName("Kick"));
    EXPECT_EQ(victim->GetQTEState(), QQTES_HumanAttack);
    EXPECT_EQ(victim->m_currentAttackIndex, 1);
    EXPECT_TRUE(victim->GetDebugText().EndsWith("\n  Attack: Kick"));
    TickFrames(3);

    // the client plays the counter-attack the server chose, named in the state's own animation event
    UQVictimTestHumanTrait* seen = copy->Victim();
    EXPECT_EQ(seen->GetQTEState(), QQTES_HumanAttack);
    EXPECT_EQ(seen->m_currentAttackIndex, 1);
    EXPECT_EQ(seen->GetCurrentPerformableAttackName(), FName("Kick"));
    EXPECT_TRUE(AnimOf(copy)->m_plays.Contains("5 Kick third")) << *FString::Join(AnimOf(copy)->m_plays, TEXT(", "));
    EXPECT_TRUE(AnimOf(FindClientCopy(0, m_zombie))->m_plays.Contains("5 Kick third")) << "the attacker asks its partner";

    // a record of another struggle, or an index no area has, changes nothing / means none
    FQS_TraitRuntimeData stale;
    // Builds by hand the record that travels between the machines: the byte holds the state, X of
    // the vector the attack index and Y the number of the struggle. Raising Y by one makes it a
    // record of another struggle, so the index stays at 1 although X is 0.
    stale.m_byteParam1 = QQTES_HumanAttack;
    stale.m_vecParam1 = FVector(0.0f, static_cast<float>(seen->GetStruggleId() + 1), 0.0f);
    seen->ApplyRuntimeData(stale);
    EXPECT_EQ(seen->m_currentAttackIndex, 1);
    FQS_TraitRuntimeData wild = stale;
    // Carries the right struggle number this time, so the record is applied. There are two areas,
    // with the indices 0 and 1; 9 names none of them and becomes -1. The change from 1 to -1 also
    // shows that the record was not simply ignored like the one before.
    wild.m_vecParam1 = FVector(9.0f, static_cast<float>(seen->GetStruggleId()), 0.0f);
    seen->ApplyRuntimeData(wild);
    EXPECT_EQ(seen->m_currentAttackIndex, -1);
    FQS_TraitRuntimeData half = wild;
    half.m_vecParam1.X = 0.5f;  // halves round up
    seen->ApplyRuntimeData(half);
    // The index was -1 before this record, and 0.5 became 1. Cutting off the fraction would have
    // given 0, a different attack.
    EXPECT_EQ(seen->m_currentAttackIndex, 1);
}

// Goes through three ways a struggle can stop: the victim finishes, the victim is cancelled, and
// the attacker is destroyed. In the first two the attacker's half must end within the same call,
// as no frame runs before the checks.
TEST_F(QTraitQTEVictimTest, TheVictimsFinishEndsTheAttackerWhereTheStruggleIsDecidedAndGivesTheWeaponsBack)
{
    StartServer(0);
    AQVictimTestHuman* human = SpawnPair<AQVictimTestHuman>();
    human->SpawnInventory();
    ASSERT_TRUE(m_zombie->Attacker()->StartQTE(human, UQVictimTestStruggle::StaticClass(), true, 0));
    AdvanceSeconds(1.5f);
    UQVictimTestHumanTrait* victim = human->Victim();
    victim->SetQTEState(QQTES_Idle, true);
    // Taken before the finish, so that the check below measures one further request instead of a
    // total, which would also include requests made while the pawn was set up.
    const int32 restores = human->GetInventory()->GetRestoreEquipSlotRequests();
    victim->FinishTrait();
    EXPECT_FALSE(victim->IsTraitRunning());
    EXPECT_FALSE(m_zombie->Attacker()->IsTraitRunning()) << "the server decides an AI pair: the attacker ends too";
    EXPECT_FALSE(m_zombie->Attacker()->m_isAttached);
    EXPECT_EQ(victim->m_otherPawnTrait, nullptr);
    EXPECT_EQ(m_zombie->Attacker()->m_otherPawnTrait, nullptr);
    EXPECT_EQ(human->GetInventory()->GetRestoreEquipSlotRequests(), restores + 1);
    EXPECT_EQ(human->m_foregroundTrait, nullptr);

    // a cancel of the victim cancels the attacker
    ASSERT_TRUE(m_zombie->Attacker()->StartQTE(human, UQVictimTestStruggle::StaticClass(), true, 0));
    victim->CancelTrait();
    EXPECT_FALSE(m_zombie->Attacker()->IsTraitRunning());
    // an attacker that disappears ends the victim's half once the grab-in is over
    ASSERT_TRUE(m_zombie->Attacker()->StartQTE(human, UQVictimTestStruggle::StaticClass(), true, 0));
    victim->SetQTEState(QQTES_Idle, true);
    m_zombie->Destroy();
    // The victim is not told directly; the end shows after the following frames. The destroyed
    // pawn is not used again, which is why this case comes last.
    TickFrames(2);
    EXPECT_FALSE(victim->IsTraitRunning());
}

// ---------------------------------------------------------------------------------------------
// the player side

TEST_F(QTraitQTEVictimTest, TheStrugglesAxesAndFireActionsAreMappedInTheInputConfiguration)
{
    FConfigFile config;
    ASSERT_TRUE(config.Read(FPaths::ProjectConfigDir() + "DefaultInput.ini"));
    TArray<FString> actions, axes;
    config.GetArray("/Script/Engine.InputSettings", "ActionMappings", actions);
    config.GetArray("/Script/Engine.InputSettings", "AxisMappings", axes);
    // Pairs each wanted entry with the list it has to stand in. The closing quote is part of the
    // text, so a mapping whose name merely begins with the wanted one does not count. The trait
    // binds by these names, and a name without a mapping would leave its handler without input.
    const std::pair<const TArray<FString>*, const char*> wanted[] = {
        {&axes, "AxisName=\"QTE LookRL\""}, {&axes, "AxisName=\"QTE LookUD\""}, {&actions, "ActionName=\"Start primary fire\""},
        {&actions, "ActionName=\"Start secondary fire\""}};
    for (const auto& [mappings, entry] : wanted)
        EXPECT_TRUE(mappings->ContainsByPredicate([&](const FString& m) { return m.Contains(entry); })) << entry;
}

// Compares the two copies of one trait. The client's has the camera modifier, the input component
// and the target actors; the server's runs with none of them. Both are examined in the grab-in and
// again in the idle, since a copy could also create them late, on the change of state.
TEST_F(QTraitQTEVictimTest, OnThePlayersMachineTheStruggleTakesTheCameraTheInputAndShowsItsTargetsWhileTheServersCopyStaysIdle)
{
    StartWithPlayer();
    // Empties the log before the grab, so that the checks for absent errors further down speak
    // about this struggle alone.
    m_log.Clear();
    Grab(m_player, UQVictimTestStruggleBare::StaticClass());
    UQTrait_QTE_Player* client = Client();
    ASSERT_TRUE(client && client->IsTraitRunning());
    EXPECT_EQ(client->GetQTEState(), QQTES_Into);

    // the camera
    AQPlayerCamera* camera = Cast<AQPlayerCamera>(ClientPC()->PlayerCameraManager);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(client->m_modifiedCamera, camera);
    ASSERT_NE(client->m_cameraModifier, nullptr);
    EXPECT_EQ(camera->FindCameraModifierByClass(UQCameraModifier_QTE::StaticClass()), client->m_cameraModifier);
    EXPECT_EQ(client->m_owningPlayerController, ClientPC());
    // a struggle without difficulty settings plays the default one
    ASSERT_EQ(client->GetStruggleData()->m_difficultySettings.Num(), 1);
    EXPECT_FLOAT_EQ(client->GetStruggleData()->m_difficultySettings[0].m_targetRadius, 8.0f);
    EXPECT_FLOAT_EQ(client->GetStruggleData()->m_difficultySettings[0].m_pushForceMin, 100.0f);

    // the input: the struggle's component on top of the controller's stack
    UInputComponent* input = client->m_QTEInputComponent;
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetFName(), FName("QTEInputComponent"));
    EXPECT_EQ(input->GetOuter(), ClientPC());
    EXPECT_TRUE(client->m_inputComponentPushed);
    EXPECT_TRUE(ClientPC()->GetInputStack().Contains(input));
    // Exactly two actions and two axes: a repeated binding would make one key press count twice,
    // which the double press would take for an attack.
    ASSERT_EQ(input->GetNumActionBindings(), 2);
    EXPECT_EQ(input->GetActionBinding(0).ActionName, FName("Start primary fire"));
    EXPECT_EQ(input->GetActionBinding(1).ActionName, FName("Start secondary fire"));
    ASSERT_EQ(input->AxisBindings.Num(), 2);
    EXPECT_EQ(input->AxisBindings[0].AxisName, FName("QTE LookRL"));
    EXPECT_EQ(input->AxisBindings[1].AxisName, FName("QTE LookUD"));

    // the targets: one per area, scaled to the target radius where the area knows its actor's size, owned
    // by the victim, hidden during the grab-in
    ASSERT_EQ(client->m_targetActors.Num(), 2);
    AQVictimTestTarget* target = Cast<AQVictimTestTarget>(client->m_targetActors[0]);
    AActor* plain = client->m_targetActors[1];
    ASSERT_TRUE(target && plain && plain->IsA<AQVictimTestPlainTarget>());
    EXPECT_EQ(target->GetOwner(), FindClientCopy(0, m_player));
    // Target radius 8 divided by the actor's own radius of 4 gives a scale of 2. The second area
    // states no size, so there is nothing to divide by and its actor keeps the scale of 1.
    EXPECT_NEAR(target->GetRootComponent()->GetComponentScale().X, 8.0f / 4.0f, 1e-4f);
    EXPECT_NEAR(plain->GetRootComponent()->GetComponentScale().X, 1.0f, 1e-4f);
    EXPECT_FALSE(target->m_shown);
    EXPECT_TRUE(plain->IsHidden());
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Hidden);
    EXPECT_FALSE(m_log.Contains("cartCoord.Equals")) << "the aiming plane's own checks hold";

    // the server's copy of the player's trait: the human side only
    UQTrait_QTE_Player* server = m_player->Victim();
    ASSERT_TRUE(server->IsTraitRunning());
    // Null here is the expected result and not an error, which is why the log is checked as well:
    // a server that tried to reach for a camera or a controller and failed would also end with
    // null pointers, but would have complained.
    EXPECT_EQ(server->m_cameraModifier, nullptr);
    EXPECT_EQ(server->m_QTEInputComponent, nullptr);
    EXPECT_TRUE(server->m_targetActors.IsEmpty());
    EXPECT_FALSE(server->m_inputComponentPushed);
    EXPECT_FALSE(m_log.Contains("No camera modifier", "LogQTrait", ELogVerbosity::Error));
    EXPECT_FALSE(m_log.Contains("No controller!", "LogQTrait", ELogVerbosity::Error));

    // the struggle proper: the targets show once the aim has been outside them for their time
    ToIdle(false);
    EXPECT_EQ(server->GetQTEState(), QQTES_Idle) << "the player's machine decides";
    EXPECT_FALSE(target->m_shown);
    // Ticks past the minimum time outside the target. Together with the hidden state checked just
    // before, this shows that time brings the targets up and not the change into the idle by
    // itself.
    AdvanceSeconds(0.3f);
    EXPECT_TRUE(target->m_shown);
    EXPECT_FALSE(plain->IsHidden());
    EXPECT_TRUE(server->m_targetActors.IsEmpty());
    EXPECT_EQ(server->m_cameraModifier, nullptr);
}

// Calls StartQTE directly with difficulty 5, because Grab passes 0. The requested index is kept on
// the trait, while the setting actually used falls back to the first one; comparing addresses
// proves that it is the same element and not a copy with equal values.
TEST_F(QTraitQTEVictimTest, ADifficultyTheStruggleLacksPlaysItsFirstAndAStruggleWithoutTargetsOnlyMisses)
{
    StartWithPlayer();
    m_log.Clear();
    ASSERT_TRUE(m_zombie->Attacker()->StartQTE(m_player, UQVictimTestStruggle::StaticClass(), true, 5));
    AdvanceSeconds(1.5f);
    ASSERT_TRUE(Client()->IsTraitRunning());
    EXPECT_EQ(Client()->m_difficultyIndex, 5);
    EXPECT_EQ(Client()->GetDifficulty(), &Client()->GetStruggleData()->m_difficultySettings[0]);
    EXPECT_TRUE(m_log.Contains("has no difficulty 5 (of 1); the first one is used", "LogQTrait", ELogVerbosity::Warning));
    ToIdle();
    AimAt(FVector2D::ZeroVector);
    EXPECT_EQ(Client()->m_currentAttackIndex, 0);
    // Ends the struggle from the server through the attacker, and the frames carry the end to the
    // client. The next grab needs both halves free.
    m_zombie->Attacker()->SetQTEState(QQTES_FinishWithStumble, true);
    TickFrames(3);
    ASSERT_FALSE(Client()->IsTraitRunning());

    // no target areas: the aim is measured from the attacker's mesh, no attack is ever possible
    m_zombie->SetActorLocation(FVector(150.0f, 0.0f, 0.0f));
    Grab(m_player, UQVictimTestStruggleNoTargets::StaticClass());
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    EXPECT_TRUE(client->m_targetActors.IsEmpty());
    AimAt(FVector2D::ZeroVector);
    // Even an aim on the exact centre gives no attack, as there is no area to take an index from.
    // The double press is therefore a miss, which this struggle turns into the failure state on
    // both sides.
    EXPECT_EQ(client->m_currentAttackIndex, -1);
    DoublePress();
    EXPECT_EQ(client->GetQTEState(), QQTES_AIAttack_Failure);
    TickFrames(3);
    EXPECT_EQ(m_player->Victim()->GetQTEState(), QQTES_AIAttack_Failure);
}

TEST_F(QTraitQTEVictimTest, TheTargetIsActiveOnlyAfterTheAimSpentItsTimeOutsideAndTheArrowPointsAtIt)
{
    StartWithPlayer();
    Grab(m_player);
    ToIdle(false);
    UQTrait_QTE_Player* client = Client();
    // on the centre from the start: no attack, the target and the arrow stay hidden, and the time on
    // the target does not count
    AimAt(FVector2D::ZeroVector);
    EXPECT_LT(AimDistance(), 1.0f);
    // The aim may already have spent some frames outside before it was put on the centre, so the
    // test compares with this value and not with zero.
    const float outsideSoFar = client->m_outsideTargetTime;
    AdvanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(client->m_outsideTargetTime, outsideSoFar);
    EXPECT_FALSE(client->m_hasLeftTarget);
    EXPECT_EQ(client->m_currentAttackIndex, -1);
    EXPECT_FALSE(ClientTarget()->m_shown);
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Hidden);

    // outside: active exactly once the time outside reaches the struggle's minimum
    const float minimum = client->GetStruggleData()->m_difficultySettings[0].m_minOutsideTargetTime;
    AimAt(FVector2D(0.0f, 30.0f));
    EXPECT_GT(AimDistance(), 8.0f);
    // Looks at the trait before each frame: as long as the flag is off, the time must be below the
    // minimum and the target hidden. The limit of 30 frames keeps a flag that never changes from
    // hanging the test, and the ASSERT after the loop reports that case.
    for (int32 frame = 0; frame < 30 && !client->m_hasLeftTarget; ++frame)
    {
        EXPECT_LT(client->m_outsideTargetTime, minimum);
        EXPECT_FALSE(ClientTarget()->m_shown);
        TickFrames(1);
    }
    ASSERT_TRUE(client->m_hasLeftTarget);
    EXPECT_GE(client->m_outsideTargetTime, minimum);
    EXPECT_TRUE(ClientTarget()->m_shown);
    TickFrames(1);
    // the arrow points from the aim (above the centre) down to the target while no attack is possible
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Visible);
    // The aim lies above the centre, so the way to the target leads straight down, which the HUD
    // expresses as -90 degrees. The tolerance allows for a small sideways error of the aim.
    EXPECT_NEAR(ClientHUD()->GetQTEArrowAngle(), -90.0f, 5.0f);

    // on the target: the attack is possible, the arrow goes
    AimAt(FVector2D::ZeroVector);
    EXPECT_EQ(client->m_currentAttackIndex, 0);
    EXPECT_TRUE(ClientTarget()->m_attackPossible);
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Hidden);
    EXPECT_EQ(client->GetCurrentPerformableAttackName(), FName("Shove"));
    // the server learns the attack in hand with the next state, not before
    EXPECT_EQ(m_player->Victim()->m_currentAttackIndex, -1);
}

// Changes the grace time of the running struggle row by row, puts the aim on the target, moves it
// 30 units aside and looks at what is left of the attack. The next row starts on the target again,
// so a row that lost its attack also shows that it can be regained without a new wait outside.
TEST_F(QTraitQTEVictimTest, LeavingTheTargetKeepsTheAttackForItsGraceTime)
{
    StartWithPlayer();
    Grab(m_player);
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    FQQTEDifficultySetting& difficulty = client->GetStruggleData()->m_difficultySettings[0];
    struct FGraceCase
    {
        float forgiveness;
        float wait;
        int32 attackAfter;
        const char* what;
    };
    const FGraceCase cases[] = {
        {0.3f, 0.0f, 0, "within the grace time the attack stays"},
        {0.1f, 0.3f, -1, "after it the attack goes"},
        {0.0f, 0.0f, -1, "no grace time: at once"},
        {-1.0f, 0.5f, 0, "a negative time never clears it this way"},
    };
    for (const FGraceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written before the aim leaves the target, because the grace time counts from that
        // moment. A value of 0.3 outlasts the two frames of AimAt, 0.1 is over after the extra 0.3
        // seconds, and 0 takes the attack away within those two frames.
        difficulty.m_targetForgivenessTime = c.forgiveness;
        AimAt(FVector2D::ZeroVector);
        ASSERT_EQ(client->m_currentAttackIndex, 0);
        const int32 impossible = ClientTarget()->Count("Impossible");
        AimAt(FVector2D(30.0f, 0.0f));
        if (c.wait > 0.0f) AdvanceSeconds(c.wait);
        EXPECT_EQ(client->m_currentAttackIndex, c.attackAfter);
        // One loss sends the target exactly one "Impossible", and a kept attack sends none.
        // Counting from the value taken before the move leaves out the calls of earlier rows.
        EXPECT_EQ(ClientTarget()->Count("Impossible"), impossible + (c.attackAfter == -1 ? 1 : 0));
        if (c.attackAfter == -1) continue;
        // back in time: the attack stays and the grace time ends with it
        AimAt(FVector2D::ZeroVector);
        // Stays on the target for as long as the longest grace time of the table. If returning did
        // not stop the countdown, the attack would be lost here although the aim is on the centre.
        AdvanceSeconds(0.3f);
        EXPECT_EQ(client->m_currentAttackIndex, 0);
        EXPECT_EQ(ClientTarget()->Count("Impossible"), impossible) << "nothing restarted";
    }
}

// Counts misses to tell a recorded press from an attack, since a struggle that can not fail keeps
// the same state either way. The aim stays beside the target, so every completed double press is a
// miss.
TEST_F(QTraitQTEVictimTest, OnlyASecondPressInTimeAttacksAndAMissThatCanNotFailStillKicksTheCamera)
{
    StartWithPlayer();
    Grab(m_player, UQVictimTestStruggleNoFail::StaticClass());
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    AimAt(FVector2D(30.0f, 0.0f));
    ASSERT_EQ(client->m_currentAttackIndex, -1);

    // one press records, the second is the attack (which clears the record), the third records again
    client->KeyPressed_Trigger();
    EXPECT_EQ(StruggleEvents("Failure"), 0);
    client->KeyPressed_Trigger();
    EXPECT_EQ(StruggleEvents("Failure"), 1);
    // Zero stands for no recorded press. Without this reset a third press would pair with the
    // second, and three quick presses would make two attacks instead of one.
    EXPECT_EQ(client->m_lastAttackPressTime, 0.0f);
    client->KeyPressed_Trigger();
    EXPECT_EQ(StruggleEvents("Failure"), 1);
    client->KeyPressed_Trigger();
    EXPECT_EQ(StruggleEvents("Failure"), 2);
    // presses further apart than the trigger time only record
    client->KeyPressed_Trigger();
    // Twice the trigger time of 0.05 seconds, so the next press is too late to complete the pair
    // and becomes the new first press.
    AdvanceSeconds(0.1f);
    client->KeyPressed_Trigger();
    EXPECT_EQ(StruggleEvents("Failure"), 2);
    EXPECT_EQ(client->GetQTEState(), QQTES_Idle) << "a struggle that can not fail goes on";
    TickFrames(3);
    EXPECT_EQ(m_player->Victim()->GetQTEState(), QQTES_Idle);
    EXPECT_EQ(StruggleEvents("Failure"), 2) << "raised on the player's machine only";

    // each miss kicks the camera by -1, 0 or +1 steps of the failure magnitude on pitch and yaw
    std::set<std::pair<int32, int32>> kicks;
    // seeds far apart, so that the first draws after them spread over the whole range
    for (int32 seed = 1; seed <= 60 * 4099 && kicks.size() < 9; seed += 4099)
    {
        FMath::RandInit(seed);
        // Repeats the arithmetic the kick is expected to use. A draw lies between 0 and 32767, so
        // the division gives 0, 1 or 2 and the subtraction -1, 0 or 1. A draw of 16384 gives 49152
        // / 32768 = 1 and so a step of 0. Pitch is drawn before yaw; swapping them would fail.
        const int32 pitchStep = (3 * FMath::Rand()) / 32768 - 1;
        const int32 yawStep = (3 * FMath::Rand()) / 32768 - 1;
        // The first press only records. The generator is seeded again right before the second one,
        // so that the kick's draws are the two predicted above.
        client->KeyPressed_Trigger();
        const FRotator before = client->m_cameraModifier->m_rotation;
        FMath::RandInit(seed);
        client->KeyPressed_Trigger();
        const FRotator after = client->m_cameraModifier->m_rotation;
        EXPECT_NEAR(after.Pitch - before.Pitch, 10.0f * pitchStep, 1e-3f);
        EXPECT_NEAR(after.Yaw - before.Yaw, 10.0f * yawStep, 1e-3f);
        kicks.insert({pitchStep, yawStep});
        // Undoes the kick, so that the rotation does not wander off over up to 60 rounds and each
        // round is measured from the same start. The loop stops early once all nine pairs of steps
        // were seen.
        client->m_cameraModifier->m_rotation = before;
    }
    EXPECT_EQ(kicks.size(), 9u) << "all nine, none among them";
}

// The complete way of a successful struggle: key, input component, counter-attack, replication to
// the server, and the finish reported back. It uses real key events rather than the handler, which
// makes it also a check that the component is on the controller's stack and bound to the right
// action.
TEST_F(QTraitQTEVictimTest, ADoublePressOnTheTargetIsTheCounterAttackTheServerTakesAndTheEndReachesBothSides)
{
    StartWithPlayer();
    MakeClientPlayer();
    Grab(m_player);
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    AimAt(FVector2D::ZeroVector);
    ASSERT_EQ(client->m_currentAttackIndex, 0);
    // the fire key through the struggle's input, twice in one frame
    AQPlayerController* pc = ClientPC();
    // The press, the release and the second press are queued before the one frame that handles
    // them. The release is needed, since a key that is still down can not be pressed anew.
    pc->InputKey(EKeys::LeftMouseButton, IE_Pressed, 1.0f, false);
    pc->InputKey(EKeys::LeftMouseButton, IE_Released, 0.0f, false);
    pc->InputKey(EKeys::LeftMouseButton, IE_Pressed, 1.0f, false);
    TickFrames(1);
    EXPECT_EQ(client->GetQTEState(), QQTES_HumanAttack);
    EXPECT_TRUE(client->m_targetActors.IsEmpty()) << "the targets go with the attack";
    TickFrames(3);

    // the server's copies follow with the attack in hand, and its animations name it
    UQTrait_QTE_Player* server = m_player->Victim();
    EXPECT_EQ(server->GetQTEState(), QQTES_HumanAttack);
    EXPECT_EQ(m_zombie->Attacker()->GetQTEState(), QQTES_HumanAttack);
    EXPECT_EQ(server->m_currentAttackIndex, 0);
    EXPECT_TRUE(AnimOf(m_player)->m_plays.Contains("5 Shove third")) << *FString::Join(AnimOf(m_player)->m_plays, TEXT(", "));
    // The same counter-attack is recorded as "first" on the grabbed player's machine and as
    // "third" on the server, so the point of view is chosen by each machine and does not travel
    // with the state.
    EXPECT_TRUE(AnimOf(FindClientCopy(0, m_player))->m_plays.Contains("5 Shove first")) << "first person on the player's machine";

    // the counter-attack's animation ends on the player's machine: both halves end everywhere
    client->HandleMontageBlendingOut();
    // Checked before the next frame: the player's machine ends both halves and gives back camera
    // and input at once, without waiting for the server. The server's copies are looked at after
    // three further frames.
    EXPECT_FALSE(client->IsTraitRunning());
    EXPECT_FALSE(ClientAttacker()->IsTraitRunning());
    EXPECT_FALSE(client->m_inputComponentPushed);
    EXPECT_FALSE(pc->GetInputStack().Contains(client->m_QTEInputComponent));
    EXPECT_EQ(client->m_cameraModifier, nullptr);
    EXPECT_EQ(pc->PlayerCameraManager->FindCameraModifierByClass(UQCameraModifier_QTE::StaticClass()), nullptr);
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Hidden);
    m_log.Clear();
    TickFrames(3);
    EXPECT_FALSE(server->IsTraitRunning()) << "the server's copy follows the player's finish";
    EXPECT_FALSE(m_zombie->Attacker()->IsTraitRunning());
    EXPECT_FALSE(m_log.Contains("ignored", "LogQTrait", ELogVerbosity::Warning)) << "nothing the player sent was refused";
}

// Aims below the target, so the double press is a miss, and follows the failure to the server's
// two halves. The failure itself is counted once although three copies change their state, because
// only the deciding machine raises it.
TEST_F(QTraitQTEVictimTest, AMissFailsAStruggleThatCanFailOnBothSides)
{
    StartWithPlayer();
    Grab(m_player);
    ToIdle();
    AimAt(FVector2D(0.0f, -30.0f));
    DoublePress();
    EXPECT_EQ(Client()->GetQTEState(), QQTES_AIAttack_Failure);
    EXPECT_EQ(StruggleEvents("Failure"), 1);
    TickFrames(3);
    EXPECT_EQ(m_player->Victim()->GetQTEState(), QQTES_AIAttack_Failure);
    EXPECT_EQ(m_zombie->Attacker()->GetQTEState(), QQTES_AIAttack_Failure);
    // a press after the outcome does nothing
    DoublePress();
    // The state is no longer the idle, so the extra presses must not raise a second failure. A
    // player hammering the key would otherwise fail the same struggle repeatedly.
    EXPECT_EQ(StruggleEvents("Failure"), 1);
}

// In a once-played idle the decision and its effect are separate: the double press stores the
// attack index, and the end of the animation turns it into the counter-attack. Until then the
// state stays the idle, and the target is hidden because there is nothing left to aim for.
TEST_F(QTraitQTEVictimTest, WithAOncePlayedIdleAPressOnlyLocksTheAttackWhichTheIdlesEndPerforms)
{
    StartWithPlayer();
    Grab(m_player, UQVictimTestStruggleOnce::StaticClass());
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    AimAt(FVector2D::ZeroVector);
    ASSERT_EQ(client->m_currentAttackIndex, 0);
    DoublePress();
    EXPECT_EQ(client->GetQTEState(), QQTES_Idle);
    EXPECT_EQ(client->m_lockedAttackIndex, 0);
    EXPECT_FALSE(client->m_targetVisible);
    EXPECT_FALSE(ClientTarget()->m_shown);
    // a second attack keeps the first lock; the aim may wander off
    AimAt(FVector2D(30.0f, 30.0f));
    // Made with the aim off the target. Were the lock taken anew from the current aim, it would
    // drop from 0 to -1, and the end of the idle would become a failure.
    DoublePress();
    EXPECT_EQ(client->m_lockedAttackIndex, 0);
    client->HandleMontageBlendingOut();
    EXPECT_EQ(client->GetQTEState(), QQTES_HumanAttack);
    EXPECT_EQ(client->GetCurrentPerformableAttackName(), FName("Shove"));
    EXPECT_TRUE(client->m_targetActors.IsEmpty());
    TickFrames(3);
    EXPECT_EQ(m_player->Victim()->GetQTEState(), QQTES_HumanAttack);
    EXPECT_EQ(m_player->Victim()->m_currentAttackIndex, 0);
}

// Aims above the target first, so that target and arrow are both visible; hidden from the start,
// they would prove nothing. Each change of the target's visibility is followed by frames before
// the arrow is read, as the arrow is updated with the tick.
TEST_F(QTraitQTEVictimTest, TheScriptsAndTheScreenshotModeHideTheTargetAndItsArrow)
{
    StartWithPlayer();
    Grab(m_player);
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    AimAt(FVector2D(0.0f, 30.0f));
    ASSERT_TRUE(ClientTarget()->m_shown);
    ASSERT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Visible);
    AActor* plain = client->m_targetActors[1];

    client->SetTargetVisibility(false);
    EXPECT_FALSE(ClientTarget()->m_shown);
    EXPECT_TRUE(plain->IsHidden());
    TickFrames(2);
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Hidden) << "the arrow stays away with the target";
    // hidden by the scripts, a press does nothing
    DoublePress();
    EXPECT_EQ(client->GetQTEState(), QQTES_Idle);
    EXPECT_EQ(StruggleEvents("Failure"), 0);
    client->SetTargetVisibility(true);
    EXPECT_TRUE(ClientTarget()->m_shown);
    TickFrames(2);
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Visible);

    // the screenshot mode of the player's cheat manager hides them too
    ClientPC()->AddCheats(true);
    UQCheatManager* cheats = Cast<UQCheatManager>(ClientPC()->CheatManager);
    ASSERT_NE(cheats, nullptr);
    cheats->m_isScreenshotMode = true;
    EXPECT_TRUE(UQCheatManager::GetIsScreenshotMode(ClientWorld(0)));
    EXPECT_FALSE(UQCheatManager::GetIsScreenshotMode(ServerWorld())) << "no local player on a dedicated server";
    // Switched off and on again, because the request to show the target is the moment to test: in
    // screenshot mode the target must stay hidden even though the script asked for it.
    client->SetTargetVisibility(false);
    client->SetTargetVisibility(true);
    EXPECT_FALSE(ClientTarget()->m_shown);
    TickFrames(2);
    EXPECT_EQ(ClientHUD()->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Hidden);
}

// Calls the axis handlers directly for the limits and feeds the mouse axis for the speed, since
// the path from the key to the handler needs the mapping and the controller's tick.
TEST_F(QTraitQTEVictimTest, TheLookAxesSteerTheStruggleCameraOnceTheTargetIsActive)
{
    StartWithPlayer();
    MakeClientPlayer();
    Grab(m_player);
    ToIdle(false);
    UQTrait_QTE_Player* client = Client();
    AimAt(FVector2D::ZeroVector);
    // the axes are kept within [-1, 1], up and down inverted
    client->LookRL(3.0f);
    client->LookUD(0.5f);
    EXPECT_EQ(client->m_lookInputX, 1.0f);
    EXPECT_EQ(client->m_lookInputY, -0.5f);
    client->LookRL(std::numeric_limits<float>::quiet_NaN());
    // A NaN would pass through a plain comparison-based clamp or poison the rotation, from which
    // no later input could bring the camera back. It counts as no input, so the earlier value of 1
    // is replaced by 0.
    EXPECT_EQ(client->m_lookInputX, 0.0f);

    // before the target is active the input does not turn the camera
    const FRotator start = client->m_cameraModifier->m_rotation;
    ClientPC()->InputAxis(EKeys::MouseX, 1.0f, FrameSeconds, 1, false);
    TickFrames(1);
    EXPECT_NEAR(client->m_cameraModifier->m_rotation.Yaw, start.Yaw, 1e-3f);
    // active: 50 degrees a second for a full deflection
    AimAt(FVector2D(0.0f, 30.0f));
    AdvanceSeconds(0.3f);
    ASSERT_TRUE(client->m_hasLeftTarget);
    const float yaw = client->m_cameraModifier->m_rotation.Yaw;
    // The axis is fed again before each frame, as a sample belongs to the frame that handles it.
    // The expected turn is 50 degrees a second times 15 frames, and the difference is normalized
    // so that a yaw crossing 180 degrees does not look like almost a full turn.
    for (int32 frame = 0; frame < 15; ++frame)
    {
        ClientPC()->InputAxis(EKeys::MouseX, 1.0f, FrameSeconds, 1, false);
        TickFrames(1);
    }
    EXPECT_NEAR(FRotator::NormalizeAxis(client->m_cameraModifier->m_rotation.Yaw - yaw), 50.0f * 15.0f * FrameSeconds, 3.0f);
}

// Uses the variant with a fixed force of 100, so the speed limit of the pull is known. The parts
// build on one another: the bounds of the first shake, single steps against predicted draws, the
// pull onto the shaken point, and the return of the camera after the failure.
TEST_F(QTraitQTEVictimTest, TheShakeStepsWithinItsBoundsTheAttackerPullsTheAimOntoItAndOutsideTheIdleTheCameraComesBack)
{
    StartWithPlayer();
    Grab(m_player, UQVictimTestStrugglePull::StaticClass());
    ToIdle(false);
    UQTrait_QTE_Player* client = Client();
    const FQQTEDifficultySetting& d = client->GetStruggleData()->m_difficultySettings[0];
    // the first idle drew the first shake
    EXPECT_GE(client->m_shakeRadius, d.m_minRadius);
    EXPECT_LE(client->m_shakeRadius, d.m_maxRadius);
    // The delay was drawn as exactly 30 seconds and has run for a few frames since, so a value of
    // at least 29 shows that it was set on entering the idle.
    EXPECT_GE(client->m_nextShakeDelay, 29.0f);
    EXPECT_FLOAT_EQ(client->m_pushForce, 100.0f);

    // a shake's steps, against the process generator's draws
    for (const int32 seed : {3, 40000, 777777})
    {
        SCOPED_TRACE(seed);
        FMath::RandInit(seed);
        // Takes the five draws in the order the shake uses them: sign and size for the radius,
        // sign and size for the angle, then the next delay. Elements of a braced list are
        // evaluated from left to right, so the order is certain.
        const int32 k[] = {FMath::Rand(), FMath::Rand(), FMath::Rand(), FMath::Rand(), FMath::Rand()};
        // The sign is negative for a draw in the upper half. A draw of 20000 gives 40000 / 32768 =
        // 1 and so -1; a draw of 10000 gives 0 and so +1.
        const float radiusSign = (2 * k[0]) / 32768 == 1 ? -1.0f : 1.0f;
        const float angleSign = (2 * k[2]) / 32768 == 1 ? -1.0f : 1.0f;
        // Copied before AddShake, which changes both values; the expected results are steps from
        // here. The radius is held within its bounds, while the angle is expected without a limit.
        const float radius = client->m_shakeRadius;
        const float angle = client->m_shakeAngle;
        FMath::RandInit(seed);
        client->AddShake(1.0f);
        const float wanted = FMath::Clamp(radius + radiusSign * (d.m_shakeRadiusAdditionMin + (d.m_shakeRadiusAdditionMax - d.m_shakeRadiusAdditionMin) * k[1] / 32767.0f),
                                          d.m_minRadius, d.m_maxRadius);
        EXPECT_NEAR(client->m_shakeRadius, wanted, 1e-3f);
        EXPECT_NEAR(client->m_shakeAngle,
                    angle + angleSign * (d.m_shakeAngleAdditionMin + (d.m_shakeAngleAdditionMax - d.m_shakeAngleAdditionMin) * k[3] / 32767.0f), 1e-3f);
        EXPECT_NEAR(client->m_nextShakeDelay, d.m_shakeAdditionDelayMin + (d.m_shakeAdditionDelayMax - d.m_shakeAdditionDelayMin) * k[4] / 32767.0f,
                    1e-3f);
    }

    // the pull turns the camera by at most its force a second on each axis, and brings the aim onto
    // the pull point
    FRotator before = client->m_cameraModifier->m_rotation;
    TickFrames(1);
    // Normalized, so that a step across the end of the angle range stays a small number and can be
    // compared with the limit for one frame.
    const FRotator step = (client->m_cameraModifier->m_rotation - before).GetNormalized();
    EXPECT_LE(FMath::Abs(step.Pitch), 100.0f * FrameSeconds + 1e-3f);
    EXPECT_LE(FMath::Abs(step.Yaw), 100.0f * FrameSeconds + 1e-3f);
    AdvanceSeconds(2.0f);
    EXPECT_NEAR(AimDistance(), client->m_currentShakeRadius, 2.0f);
    EXPECT_TRUE(client->m_hasLeftTarget) << "the pull keeps the aim outside the target";

    // outside the idle the camera comes back to the player's view and the shake is gone
    DoublePress();
    // The pull has kept the aim off the target, so the double press is a miss and takes the trait
    // out of the idle, where neither shake nor pull applies.
    ASSERT_EQ(client->GetQTEState(), QQTES_AIAttack_Failure);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(client->m_shakeRadius, 0.0f);
    EXPECT_TRUE(client->m_cameraModifier->m_rotation.Equals(FindClientCopy(0, m_player)->GetViewRotation(), 0.5f));
}

// Leaves traces in the first struggle on purpose: an active target, an attack in hand, a target
// hidden by script and a look input held at full deflection. The second struggle runs on the same
// trait object, so whatever is not reset at the start would carry over into it.
TEST_F(QTraitQTEVictimTest, EachStruggleStartsItsMiniGameAfresh)
{
    StartWithPlayer();
    Grab(m_player);
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    AimAt(FVector2D::ZeroVector);
    client->SetTargetVisibility(false);
    client->LookRL(1.0f);
    ASSERT_TRUE(client->m_hasLeftTarget);
    m_zombie->Attacker()->SetQTEState(QQTES_FinishWithStumble, true);  // the server's struggle asset ends it so
    EXPECT_FALSE(m_player->Victim()->IsTraitRunning());
    EXPECT_FALSE(m_zombie->Attacker()->IsTraitRunning());
    TickFrames(3);
    ASSERT_FALSE(client->IsTraitRunning());

    // Puts the attacker back to its starting place, so the second grab-in covers the same distance
    // as the first and fits into the same 1.5 seconds.
    m_zombie->SetActorLocation(FVector(150.0f, 0.0f, 0.0f));
    Grab(m_player);
    ASSERT_TRUE(client->IsTraitRunning());
    EXPECT_FALSE(client->m_hasLeftTarget);
    EXPECT_TRUE(client->m_targetVisible);
    EXPECT_EQ(client->m_lookInputX, 0.0f);
    EXPECT_EQ(client->m_outsideTargetTime, 0.0f);
    EXPECT_EQ(client->m_currentAttackIndex, -1);
    EXPECT_EQ(client->m_targetActors.Num(), 2);
    EXPECT_NE(client->m_cameraModifier, nullptr);
    // Counts the entries instead of asking whether there is one. A component left on the stack by
    // the first struggle and pushed again would appear twice.
    EXPECT_EQ(ClientPC()->GetInputStack().FilterByPredicate([&](const UInputComponent* c) { return c == client->m_QTEInputComponent; }).Num(), 1);
}

// Calls the two possession handlers directly in the middle of a struggle. Losing the controller
// takes the component off the stack, removes its bindings and destroys the targets; gaining one
// binds again but pushes the component only if it is marked as pushed.
TEST_F(QTraitQTEVictimTest, PossessionChangesTakeTheInputAndTheTargetsAlong)
{
    StartWithPlayer();
    Grab(m_player);
    ToIdle();
    UQTrait_QTE_Player* client = Client();
    UInputComponent* input = client->m_QTEInputComponent;
    ASSERT_TRUE(input && client->m_inputComponentPushed);
    // Kept in a local because the trait's list is emptied by the call below. Through this pointer
    // the test can see that the actor itself was destroyed and not just dropped from the list.
    AActor* target = client->m_targetActors[0];

    client->OnPawnLostController();
    EXPECT_FALSE(client->m_inputComponentPushed);
    EXPECT_FALSE(ClientPC()->GetInputStack().Contains(input));
    EXPECT_EQ(input->GetNumActionBindings(), 0);
    EXPECT_TRUE(client->m_targetActors.IsEmpty());
    EXPECT_TRUE(target->IsPendingKill());

    // regained: bound again, pushed only when asked for
    client->OnPawnGainedController();
    EXPECT_EQ(input->GetNumActionBindings(), 2);
    EXPECT_EQ(input->AxisBindings.Num(), 2) << "bound again, not twice";
    EXPECT_FALSE(ClientPC()->GetInputStack().Contains(input));
    client->EnableQTEControlScheme(true);
    EXPECT_TRUE(client->m_inputComponentPushed);
    EXPECT_TRUE(ClientPC()->GetInputStack().Contains(input));
    client->EnableQTEControlScheme(false);
    EXPECT_FALSE(ClientPC()->GetInputStack().Contains(input));
    // Sets the mark by hand while the component is off the stack, the situation in which a new
    // controller takes over during a struggle. The handler must push the component on the strength
    // of the mark.
    client->m_inputComponentPushed = true;
    client->OnPawnGainedController();
    EXPECT_TRUE(ClientPC()->GetInputStack().Contains(input)) << "a pushed component goes onto the new controller";

    // the server possesses and unpossesses the player's pawn without any input of its own
    m_log.Clear();
    AController* serverController = ServerControllerOf(0);
    serverController->UnPossess();
    serverController->Possess(m_player);
    EXPECT_EQ(m_player->Victim()->m_QTEInputComponent, nullptr);
    EXPECT_FALSE(m_log.Contains("No controller!"));
    // a pawn that loses its controller is told so
    m_player->Victim()->m_owningPlayerController = nullptr;
    serverController->UnPossess();
    m_player->Victim()->OnPawnGainedController();
    EXPECT_TRUE(m_log.Contains("UQTrait_QTE_Player::OnPawnGainedController: No controller!", "LogQTrait", ELogVerbosity::Error));
}

// Sends records and finishes from the client's copy as a player's machine would, with one wrong
// thing at a time, and checks both the log line and that the server's state did not move. The log
// text tells the refusals apart; an unchanged state alone would not show which rule applied.
TEST_F(QTraitQTEVictimTest, TheServerRefusesWhatThePlayersMachineCanNotHaveDecided)
{
    StartWithPlayer(2);
    // The second client gets a pawn of its own, far from the struggle, so that it is an ordinary
    // player when it tries to end the struggle of the first one.
    ServerControllerOf(1)->Possess(SpawnPawn<AQTestPawn>(FVector(0.0f, 2000.0f, 0.0f)));
    Grab(m_player);
    ToIdle();
    UQTrait_QTE_Player* server = m_player->Victim();
    ASSERT_EQ(server->GetQTEState(), QQTES_Idle);
    AQVictimTestPlayer* own = FindClientCopy(0, m_player);
    const int32 index = own->GetTraitIndex(own->Victim());
    struct FRecordCase
    {
        uint8 state;
        float attack;
        const char* reason;
    };
    // The struggle has the areas 0 and 1, and -1 means none. So 7 lies above the range and -3
    // below it, while -1 is a valid index but contradicts a counter-attack, which needs an attack
    // to perform.
    const FRecordCase cases[] = {
        {QQTES_Idle, 7.0f, "reports attack 7"},
        {QQTES_Idle, -3.0f, "reports attack -3"},
        {QQTES_HumanAttack, -1.0f, "performs none"},
    };
    for (const FRecordCase& c : cases)
    {
        SCOPED_TRACE(c.reason);
        m_log.Clear();
        FQS_TraitRuntimeData data;
        data.m_byteParam1 = c.state;
        // The number of the running struggle is filled in correctly; otherwise the record would be
        // turned away as belonging to another struggle before its attack was looked at.
        data.m_vecParam1 = FVector(c.attack, static_cast<float>(server->GetStruggleId()), 0.0f);
        data.m_createdOnClient = true;
        own->ServerReplicateTraitRuntimeData(index, data);
        TickFrames(3);
        EXPECT_TRUE(m_log.Contains(c.reason, "LogQTrait")) << c.reason;
        EXPECT_EQ(server->GetQTEState(), QQTES_Idle);
        EXPECT_EQ(server->m_currentAttackIndex, -1);
    }
    const auto sendRecord = [&](uint8 state, float attack) {
        FQS_TraitRuntimeData data;
        data.m_byteParam1 = state;
        data.m_vecParam1 = FVector(attack, static_cast<float>(server->GetStruggleId()), 0.0f);
        data.m_createdOnClient = true;
        own->ServerReplicateTraitRuntimeData(index, data);
        TickFrames(3);
    };
    OpenFreshRefusalWindows(ServerDriver());  // the refusal gets its log line
    m_log.Clear();
    // a field that is no number leaves the sender as zeros, which name no running struggle
    sendRecord(QQTES_Idle, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(m_log.Contains("the value is not finite", "LogMath"));
    // The vector arrives as zeros, so its Y names struggle 0. The refusal thus comes from the
    // struggle number and not from the attack index, which would have been a valid 0.
    EXPECT_TRUE(m_log.Contains("reports struggle 0 while struggle", "LogQTrait"));
    EXPECT_EQ(server->m_currentAttackIndex, -1);

    // the end of the struggle before its outcome, and another player's end of it
    OpenFreshRefusalWindows(ServerDriver());  // the refusal gets its log line
    m_log.Clear();
    own->ServerFinishTrait(server->m_name);
    TickFrames(3);
    EXPECT_TRUE(server->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("before its outcome", "LogQTrait"));
    m_log.Clear();
    // Goes through the second client's controller and its own copy of the victim, since that
    // client does not own the pawn.
    Cast<AQPlayerController>(ClientController(1))->ServerFinishTrait(FindClientCopy(1, m_player), server->m_name);
    TickFrames(3);
    EXPECT_TRUE(server->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("belongs to another player"));

    // in an outcome the player's own finish is taken
    AimAt(FVector2D(30.0f, 0.0f));
    // A genuine miss brings the server into the failure state with no attack in hand. That is the
    // ground for the two checks that follow: the attack can no longer be changed, but the finish
    // that was refused earlier is now accepted.
    DoublePress();
    TickFrames(3);
    ASSERT_EQ(server->GetQTEState(), QQTES_AIAttack_Failure);
    // past the struggle proper the attack in hand stays
    m_log.Clear();
    sendRecord(QQTES_AIAttack_Failure, 0.0f);
    EXPECT_TRUE(m_log.Contains("changes the attack from -1 to 0", "LogQTrait"));
    EXPECT_EQ(server->m_currentAttackIndex, -1);
    own->ServerFinishTrait(server->m_name);
    TickFrames(3);
    EXPECT_FALSE(server->IsTraitRunning());
}

// Establishes first that the player focuses the wall, then starts a struggle and asks again with
// the wall still in place. Without the first check an empty focus could just as well come from a
// trace that misses.
TEST_F(QTraitQTEVictimTest, AStrugglingPlayerFocusesNothing)
{
    StartWithPlayer();
    m_zombie->SetActorLocation(FVector(0.0f, 300.0f, 0.0f));  // out of the player's line of sight
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    FActorSpawnParameters params;
    params.bNoFail = true;
    // a box far beyond the attacker, where the player looks
    UBoxComponent* box = nullptr;
    AActor* wall = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), m_player->GetPawnViewLocation() + FVector(1000.0f, 0.0f, 0.0f),
                                                     FRotator::ZeroRotator, params);
    box = NewObject<UBoxComponent>(wall, UBoxComponent::StaticClass(), FName("Box"));
    wall->SetRootComponent(box);
    box->SetBoxExtent(FVector(20.0f, 400.0f, 400.0f), false);
    box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    // The box takes part in queries only, blocks every channel and is 800 units wide and high, so
    // the controller's search along the view hits it whichever channel it uses.
    box->SetCollisionResponseToAllChannels(ECR_Block);
    box->RegisterComponent();
    // A plain actor has no root component when it is spawned, so the location given to SpawnActor
    // has nothing to hold it. The box became the root afterwards and has to be placed itself.
    box->SetWorldLocation(m_player->GetPawnViewLocation() + FVector(1000.0f, 0.0f, 0.0f));
    controller->SetControlRotation(FRotator::ZeroRotator);
    controller->UpdateFocusedActor();
    ASSERT_EQ(controller->GetFocusedActorCurrent(), wall);

    ASSERT_TRUE(m_zombie->Attacker()->StartQTE(m_player, UQVictimTestStruggle::StaticClass(), true, 0));
    ASSERT_EQ(m_player->m_foregroundTrait, m_player->Victim());
    controller->UpdateFocusedActor();
    EXPECT_EQ(controller->GetFocusedActorCurrent(), nullptr);
}

// Switches once by name, as the console would, and once by a direct call. The flag is static,
// hence one value for the whole process, and the player's trait on the client sees what was
// switched on the server's controller.
TEST_F(QTraitQTEVictimTest, TheDebugSwitchIsTheControllersAndDrawsOnlyWhereThePlayerIs)
{
    StartWithPlayer();
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    m_log.Clear();
    ASSERT_TRUE(controller->CallFunctionByNameWithArguments("ToggleDebugQTE", *GLog));
    EXPECT_TRUE(UQTrait_QTE_Player::s_debugQTE);
    EXPECT_TRUE(m_log.Contains("Debug QTE enabled", "LogQPlayerController"));
    controller->ToggleDebugQTE();
    EXPECT_FALSE(UQTrait_QTE_Player::s_debugQTE);
    EXPECT_TRUE(m_log.Contains("Debug QTE disabled", "LogQPlayerController"));

    // with the switch on, a struggle runs as before
    controller->ToggleDebugQTE();
    Grab(m_player);
    ToIdle();
    AimAt(FVector2D::ZeroVector);
    // The attack in hand is found with the drawing switched on just as without it, so the debug
    // path must not alter the measurement of the aim.
    EXPECT_EQ(Client()->m_currentAttackIndex, 0);
}
