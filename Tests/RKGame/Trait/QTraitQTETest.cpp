// The struggle between a grabbing attacker and its victim: the state machine both traits share, its
// animation and voice events, the struggle object and its owner, the attacker's approach, attachment
// and timed attack, the ends passed between the two halves, the death struggle, the state's travel
// between the server and its clients, and the server's refusal of struggle records that do not fit.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Net/NetTestHooks.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_QTE.h"
#include "Trait/QTrait_QTE_AI.h"
#include "Trait/QTrait_QTE_Human.h"
#include "Trait/QTrait_QTE_HumanAI.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
// What the struggles of a test wrote down, in order ("Start", "End", "State 2", "Tick", "Notify X").
TArray<FString> s_struggleEvents;

// Compares whole lines, so a search for "State 2" does not match a line that merely begins with
// it. A notify is therefore found only with both its flags, as in "Notify X 1 0" for the attacking
// half without gameplay authority. An event that was not logged counts as 0.
int32 CountStruggleEvents(const FString& event)
{
    int32 count = 0;
    for (const FString& each : s_struggleEvents) count += each == event ? 1 : 0;
    return count;
}

// A struggle asset as content makes one: named, with one target area that performs "Stab".
class UQTestStruggle : public UQQTEStruggle
{
    DECLARE_CLASS(UQTestStruggle, UQQTEStruggle)

public:
    // The names chosen here come back in the expectations. "TestStruggle" shows up in the
    // animation lines and the voice context, "Stab" is what the tests hand to PerformAttack, and
    // "Head" matches a bone of the mesh built by StruggleMesh. Rename one and the tests that quote
    // it must follow.
    explicit UQTestStruggle(const FObjectInitializer& init) : Super(init)
    {
        m_struggleName = FName("TestStruggle");
        FQQTETargetArea area;
        area.m_targetSocketName = FName("Head");
        area.m_targetAttackName = FName("Stab");
        m_targetAreas.Add(area);
    }
    // The state is logged as its number, so the change to the idle reads "State 2", which is the
    // line the first full struggle test counts.
    void OnSetQTEState(QE_QTEState NewState) override { s_struggleEvents.Add(FString::Printf("State %d", static_cast<int32>(NewState))); }
    void NotifyTrait(FName notifierName, bool isAttacker, UQTrait_QTE* notifiedTrait, bool withGameplayAuthority) override
    {
        s_struggleEvents.Add(FString::Printf("Notify %s %d %d", *notifierName.ToString(), isAttacker ? 1 : 0, withGameplayAuthority ? 1 : 0));
    }
    void HandleStruggleStart() override { s_struggleEvents.Add("Start"); }
    void HandleStruggleEnd() override { s_struggleEvents.Add("End"); }
    // Ticks go into a counter on the object instead of the shared list. The list would otherwise
    // grow with every frame, and a comparison of its length before and after a call would depend
    // on how many frames had run.
    void TickStruggle(float deltaTime) override { m_ticks += 1; }
    int32 m_ticks = 0;
};

// The pawns' animation graph: what the struggle told it, one line per event.
class UQTestQTEAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestQTEAnim, UQAnimGraphInstance)

public:
    using Super::Super;
    // Builds one line of state, attack, struggle and view. A struggle in the idle with no attack
    // chosen, seen from outside, gives "QQTES_Idle None TestStruggle 3P". The state goes through
    // GetQTEStateName, so the counter-attack appears under its display name QQTES_PlayerAttack,
    // not its enumerator.
    void OnPlayQTE(QE_QTEState newState, const FString& attackName, const FString& struggleName, bool isForThirdPerson) override
    {
        m_events.Add(FString::Printf("%s %s %s %s", *UQTrait_QTE::GetQTEStateName(newState), *attackName, *struggleName,
                                     isForThirdPerson ? "3P" : "1P"));
    }
    TArray<FString> m_events;
};

// The two halves as the game has them, counting what the tests look for.
class UQTestQTEAttacker : public UQTrait_QTE_AI
{
    DECLARE_CLASS(UQTestQTEAttacker, UQTrait_QTE_AI)

public:
    using Super::Super;
    // Counts the records a trait unpacks, which lets the network tests tell one received record
    // from two, or from an echo. The override does not call its base. The tests compare
    // differences between two readings, so records that arrived during the setup do not matter.
    void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) override { ++m_unpacks; }
    void OnBeingCancelled() override { ++m_cancels; }
    int32 m_unpacks = 0;
    int32 m_cancels = 0;
};

// The AI human's victim half serves for player pawns as well. One class on both kinds of pawn lets
// the same helpers and counters work on either.
class UQTestQTEVictim : public UQTrait_QTE_HumanAI
{
    DECLARE_CLASS(UQTestQTEVictim, UQTrait_QTE_HumanAI)

public:
    // The name has to equal the m_traitZombieGrabVictimName that both test pawn classes set,
    // because AQTestQTEHuman::Victim() finds the trait by that name. With a different one, the
    // lookup would come back empty.
    explicit UQTestQTEVictim(const FObjectInitializer& init) : Super(init) { m_name = FName("QTrait_QTE_HumanAI"); }
    void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) override { ++m_unpacks; }
    void OnBeingCancelled() override { ++m_cancels; }
    int32 m_unpacks = 0;
    int32 m_cancels = 0;
};

// A replicated background trait; while it runs it involves its pawn with m_serverPartner, standing in
// for a pairing the server made itself (what its record names involves nobody).
class UQTestQTEMarker : public UQTrait
{
    DECLARE_CLASS(UQTestQTEMarker, UQTrait)

public:
    explicit UQTestQTEMarker(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("Marker");
        // In the background the marker can run beside a struggle half on the same pawn, which the
        // relay test relies on when it starts the marker on a bystander.
        m_runInBackground = true;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    // The pairing holds only while the marker runs and the asked pawn is m_serverPartner. With no
    // partner set the answer is false for every pawn: a null pawn fails the second test and a real
    // one cannot equal a null partner. The actor named in the marker's own record plays no part.
    bool InteractsWithPawn(const AQPawn* other) const override { return IsTraitRunning() && other && other == m_serverPartner; }
    const AQPawn* m_serverPartner = nullptr;
};

// Bones: the root, the victim's attachment socket in front of it and a head.
USkeletalMesh* StruggleMesh()
{
    // The mesh is built on the first call and shared by all pawns of the run. A static pointer in
    // a function is no reference the garbage collector knows of, so AddToRoot keeps the mesh alive
    // between tests, when no pawn may be using it.
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_TestStruggle"));
        made->AddToRoot();
        FReferenceSkeleton& bones = made->GetRefSkeleton();
        // The root has to be added first: the two bones after it name index 0 as their parent, and
        // INDEX_NONE marks this one as having none.
        bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
        // A socket lookup by name also finds bones, so this bone works as the attachment socket
        // without a socket object. It sits 60 units ahead of the root along X, and the attachment
        // test asks the victim's mesh for the same name to work out where the zombie should end
        // up.
        bones.AddBone(FName("ZombieGrab"), 0, FTransform(FVector(60.0f, 0.0f, 0.0f)));
        bones.AddBone(FName("Head"), 0, FTransform(FVector(0.0f, 0.0f, 160.0f)));
        return made;
    }();
    return mesh;
}

// Both test pawn classes call this before Super::PostInitializeComponents, so the skeleton and the
// recording animation graph are in place when the base initialization runs.
void GiveStruggleMesh(AQPawn* pawn)
{
    // The meshless human inherits the call but has no mesh component, so a null mesh is an
    // expected case here and is skipped.
    if (USkeletalMeshComponent* mesh = pawn->GetMesh())
    {
        mesh->SetSkeletalMesh(StruggleMesh());
        mesh->SetAnimInstanceClass(UQTestQTEAnim::StaticClass());
    }
}

// This pawn carries both halves of the struggle, so it can play either role. StartAIStruggle uses
// one instance as the grabbing zombie and another as the AI human, which gives a pair in which no
// player takes part.
class AQTestQTEZombie : public AQPawnAI
{
    DECLARE_CLASS(AQTestQTEZombie, AQPawnAI)

public:
    explicit AQTestQTEZombie(const FObjectInitializer& init) : Super(init)
    {
        // The order counts. Attacker() reads the first created trait and Victim() the second, so
        // swapping these two entries would make both casts fail and both accessors return null.
        m_traitBlueprints = {UQTestQTEAttacker::StaticClass(), UQTestQTEVictim::StaticClass()};
        m_traitZombieGrabAttackerName = FName("QTrait_QTE_AI");
        m_traitZombieGrabVictimName = FName("QTrait_QTE_HumanAI");
    }
    void PostInitializeComponents() override
    {
        GiveStruggleMesh(this);
        Super::PostInitializeComponents();
    }
    // Replaces the AI's default behavior with a counter. The zombie thus does not wander off by
    // this route in the middle of a test, and the end of a struggle can be checked by the one call
    // that resumes the AI.
    void RunDefaultBehavior() override { ++m_defaultBehaviorRuns; }
    // the class's first and second trait, whatever the pawn's names say
    UQTestQTEAttacker* Attacker() const { return m_traits.Num() > 0 ? Cast<UQTestQTEAttacker>(m_traits[0]) : nullptr; }
    // Goes by index, unlike the human's accessor. The death struggle test changes
    // m_traitZombieGrabAttackerName to a name no trait has, and the accessors of this class still
    // have to find their traits then.
    UQTestQTEVictim* Victim() const { return m_traits.Num() > 1 ? Cast<UQTestQTEVictim>(m_traits[1]) : nullptr; }
    int32 m_defaultBehaviorRuns = 0;
};

// A human: the victim's half (as the AI humans have it) and a marker trait.
class AQTestQTEHuman : public AQTestPawn
{
    DECLARE_CLASS(AQTestQTEHuman, AQTestPawn)

public:
    explicit AQTestQTEHuman(const FObjectInitializer& init) : Super(init)
    {
        // The human has no attacking half, so it can be grabbed but cannot grab. The marker is its
        // second trait; the relay tests fetch it by name and pass its index along with their
        // calls.
        m_traitBlueprints = {UQTestQTEVictim::StaticClass(), UQTestQTEMarker::StaticClass()};
        m_traitZombieGrabVictimName = FName("QTrait_QTE_HumanAI");
    }
    void PostInitializeComponents() override
    {
        GiveStruggleMesh(this);
        Super::PostInitializeComponents();
    }
    // Looks the trait up by the name set in the constructor. It gives null if no trait has that
    // name or if the trait is of another class.
    UQTestQTEVictim* Victim() const { return Cast<UQTestQTEVictim>(GetTraitByName(m_traitZombieGrabVictimName)); }
};

// Leaves out the mesh component a character normally creates. Everything else, the victim half
// included, is the same as for the ordinary human, so a refused start can be put down to the
// missing mesh alone.
class AQTestQTEMeshlessHuman : public AQTestQTEHuman
{
    DECLARE_CLASS(AQTestQTEMeshlessHuman, AQTestQTEHuman)

public:
    explicit AQTestQTEMeshlessHuman(const FObjectInitializer& init) : Super(init.DoNotCreateDefaultSubobject(ACharacter::MeshComponentName)) {}
};

// Counts the voice events a pawn was asked for (it has no voice set, so each one reports a failure).
class UQTestQTEVoiceListener : public UObject
{
    DECLARE_CLASS(UQTestQTEVoiceListener, UObject)

public:
    using Super::Super;
    // Failures of other voice events are ignored, which keeps the count equal to the number of
    // state changes announced on the pawn. The tests bind one listener per pawn, so they can tell
    // that both halves raised their own event.
    void OnFailed(FName eventName, UQVoiceLine* line, FName reason)
    {
        if (eventName == FName("OnQTEStateChanged")) ++m_stateEvents;
    }
    int32 m_stateEvents = 0;
};
}  // namespace

// Each class declared above with DECLARE_CLASS has its counterpart in this list. The lines stand
// outside the unnamed namespace but can still name its classes, since both are in the same
// translation unit. A new test class needs a line here too.
IMPLEMENT_CLASS(UQTestStruggle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQTEAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQTEAttacker, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQTEVictim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQTEMarker, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestQTEZombie, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestQTEHuman, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestQTEMeshlessHuman, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQTEVoiceListener, "/Script/RKGameTests", CLASS_None)

class QTraitQTETest : public FQPawnTest
{
protected:
    // The event list is shared by the whole process and outlives a test. Without the reset, a
    // check such as exactly one "Start" would also count the struggles of tests that ran before.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        s_struggleEvents.Reset();
    }
    // The floor is added whatever bServer says, so the ground is the same in each world populated
    // through here and walking pawns have something to stand on in all of them.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQPawnTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
    }
    // Spawns the pawn first and then a controller for it, since the struggle rules ask who
    // controls a pawn. The death struggle tests also pass this controller to Die as the killer's.
    // bNoFail keeps the controller's spawn from being turned down, so the Possess call has an
    // object to work on.
    AQTestQTEZombie* SpawnZombie(const FVector& at)
    {
        AQTestQTEZombie* zombie = SpawnPawn<AQTestQTEZombie>(at);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* brain = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        brain->Possess(zombie);
        return zombie;
    }
    // An AI zombie grabbing an AI human (between them the server decides).
    void StartAIStruggle(AQTestQTEZombie*& zombie, AQTestQTEZombie*& human, const FVector& zombieAt = FVector(100.0f, 0.0f, 0.0f))
    {
        // The human stands at the origin in every call, whatever place is given for the zombie. A
        // test that calls this in a loop therefore has to move the previous human away before the
        // next round.
        human = SpawnZombie(FVector::ZeroVector);
        zombie = SpawnZombie(zombieAt);
        TickFrames(2);
        // ASSERT_TRUE may only be used in a function that returns void, which is why the pawns
        // come back through reference parameters. A failure here leaves this helper but not the
        // calling test. The pawns are assigned before the check, so the caller does not read null
        // pointers.
        ASSERT_TRUE(zombie->Attacker()->StartQTE(human, UQTestStruggle::StaticClass(), true, 0));
    }
    // Client 0's pawn grabbed by an AI zombie, seen by both clients.
    void StartPlayerStruggle(AQTestQTEZombie*& zombie, AQTestQTEHuman*& player)
    {
        // The player's pawn is possessed before the zombie exists, so by the time of the grab the
        // victim is controlled by client 0. The five frames before the start let the pawns reach
        // the clients; the three after it let the start itself arrive. The caller needs a server
        // with at least one client.
        player = SpawnPawn<AQTestQTEHuman>();
        ServerControllerOf(0)->Possess(player);
        zombie = SpawnZombie(FVector(100.0f, 0.0f, 0.0f));
        TickFrames(5);
        ASSERT_TRUE(zombie->Attacker()->StartQTE(player, UQTestStruggle::StaticClass(), true, 0));
        TickFrames(3);
    }
    // The same, with a second player's pawn standing by (client 1).
    AQTestQTEHuman* StartPlayerStruggleWithBystander(AQTestQTEZombie*& zombie, AQTestQTEHuman*& player)
    {
        StartPlayerStruggle(zombie, player);
        // The bystander is spawned only after the grab, 300 units to the side, and handed to the
        // second client's controller, so the server must have been started with two clients. The
        // five frames give both clients time to receive their copy of it.
        AQTestQTEHuman* bystander = SpawnPawn<AQTestQTEHuman>(FVector(0.0f, 300.0f, 0.0f));
        ServerControllerOf(1)->Possess(bystander);
        TickFrames(5);
        return bystander;
    }
    // A missing trait reads as QQTES_MAX. None of the state expectations asks for that value, so a
    // null trait shows up as a failed comparison with a readable value instead of a crash.
    static QE_QTEState StateOf(const UQTrait_QTE* trait) { return trait ? trait->GetQTEState() : QQTES_MAX; }
    // Accepts a null pawn but not a pawn without a mesh, so it must not be called for the meshless
    // human. The cast gives null when the pawn's graph is not the recording one.
    static UQTestQTEAnim* AnimOf(const AQPawn* pawn) { return pawn ? Cast<UQTestQTEAnim>(pawn->GetMesh()->GetAnimInstance()) : nullptr; }
    // The grabbed human's grab-in ends, as its montage's blend-out reports it.
    static void EndGrabIn(UQTrait_QTE_Human* victim) { victim->HandleMontageBlendingOut(); }
    // A record of the running struggle as the grabbed player's machine packs it.
    static FQS_TraitRuntimeData ClientRecord(UQTrait_QTE* trait, QE_QTEState state)
    {
        // The trait packs its live data and only the state byte is replaced. The struggle's number
        // in m_vecParam1.Y and the attached flag in m_vecParam1.X stay those of the running
        // struggle, so such a record fits in everything but possibly the state. Tests that need a
        // foreign or malformed record change those fields afterwards.
        FQS_TraitRuntimeData data;
        trait->PackRuntimeData(data);
        data.m_byteParam1 = state;
        return data;
    }
};

// ---- the state machine ----------------------------------------------------------------------------

TEST_F(QTraitQTETest, StateNamesAreTheDisplayNamesWithThePlayersAttack)
{
    // Two rows differ from a plain copy of the enumerator. QQTES_HumanAttack is shown as
    // QQTES_PlayerAttack, and values that are no state, QQTES_MAX as well as 200, give "UNKNOWN
    // state" and not an empty name. The field is a plain byte so that 200 can be written at all.
    const struct
    {
        uint8 m_state;
        const char* m_name;
    } cases[] = {
        {QQTES_None, "QQTES_None"},
        {QQTES_Into, "QQTES_Into"},
        {QQTES_Idle, "QQTES_Idle"},
        {QQTES_AIAttack_Timer, "QQTES_AIAttack_Timer"},
        {QQTES_AIAttack_Failure, "QQTES_AIAttack_Failure"},
        {QQTES_HumanAttack, "QQTES_PlayerAttack"},
        {QQTES_FinishWithStumble, "QQTES_FinishWithStumble"},
        {QQTES_MAX, "UNKNOWN state"},
        {200, "UNKNOWN state"},
    };
    // The cast is for the failure message: a byte sent to the stream would be printed as a
    // character, not as a number.
    for (const auto& c : cases) EXPECT_EQ(UQTrait_QTE::GetQTEStateName(c.m_state), FString(c.m_name)) << static_cast<int32>(c.m_state);
}

TEST_F(QTraitQTETest, AStruggleRunsFromTheGrabThroughTheIdleToTheTimedAttackAndBothHalvesHoldOneStruggle)
{
    StartServer(0);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    UQTestQTEAttacker* attacker = zombie->Attacker();
    UQTestQTEVictim* victim = human->Victim();
    ASSERT_TRUE(attacker->IsTraitRunning());
    ASSERT_TRUE(victim->IsTraitRunning());
    UQQTEStruggle* struggle = attacker->GetStruggleData();
    ASSERT_NE(struggle, nullptr);
    EXPECT_EQ(victim->GetStruggleData(), struggle);
    // The struggle object's outer is the attacking trait, and the victim's half merely points to
    // the same object. That is the base of the rule checked further on, that the half which made
    // the struggle is the one that ends it.
    EXPECT_EQ(struggle->GetOuter(), attacker);
    EXPECT_EQ(attacker->m_otherPawnTrait, victim);
    EXPECT_EQ(victim->m_otherPawnTrait, attacker);
    EXPECT_EQ(struggle->m_attackingPawn, zombie);
    EXPECT_EQ(struggle->m_victimPawn, human);
    EXPECT_GE(struggle->m_struggleId, 1);
    EXPECT_TRUE(attacker->m_victimIsAI);
    EXPECT_TRUE(attacker->HasGameplayAuthority()) << "between two AI pawns the server decides";
    EXPECT_EQ(StateOf(attacker), QQTES_Into);
    EXPECT_EQ(StateOf(victim), QQTES_Into);
    EXPECT_EQ(CountStruggleEvents("Start"), 1);
    // the grab: the attacker's collision is in the reduced setting while it walks in
    EXPECT_EQ(zombie->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_GameTraceChannel2), ECR_Overlap);

    TickFrames(10);
    EXPECT_GT(Cast<UQTestStruggle>(struggle)->m_ticks, 0) << "the attacker's tick ticks the struggle";
    // The grab-in ends through the victim's montage, and the victim's half takes the attacking
    // half along in the same call. No frame runs before the next two checks, so both states must
    // already be right when the call returns.
    EndGrabIn(victim);
    EXPECT_EQ(StateOf(victim), QQTES_Idle);
    EXPECT_EQ(StateOf(attacker), QQTES_Idle);
    // the struggle asset hears of the change (from the attacker's half at least)
    EXPECT_GE(CountStruggleEvents("State 2"), 1);

    // The delay counts from the idle. After 3.8 s the 4 s are not over; 0.4 s later 4.2 s have
    // passed, which leaves a few frames of room for the step in which the timer comes due.
    AdvanceSeconds(3.8f);
    EXPECT_EQ(StateOf(attacker), QQTES_Idle) << "the default delay is 4 s";
    AdvanceSeconds(0.4f);
    EXPECT_EQ(StateOf(attacker), QQTES_AIAttack_Timer);
    EXPECT_EQ(StateOf(victim), QQTES_AIAttack_Timer);

    // the victim's hit animation ends: both halves finish, the attacker lets go and resumes its AI
    victim->HandleMontageBlendingOut();
    // No frame runs between the blend-out and these checks, so both halves must have finished
    // within that one call. The end starts at the victim and has to reach the attacker through its
    // partner pointer.
    EXPECT_FALSE(attacker->IsTraitRunning());
    EXPECT_FALSE(victim->IsTraitRunning());
    EXPECT_EQ(StateOf(attacker), QQTES_None);
    EXPECT_EQ(StateOf(victim), QQTES_None);
    EXPECT_EQ(attacker->GetStruggleData(), nullptr);
    EXPECT_EQ(victim->GetStruggleData(), nullptr);
    // The pointer was saved before the end because both halves have dropped theirs by now. The
    // object is marked for destruction but not yet collected, as no frame has run since, so it can
    // still be asked.
    EXPECT_TRUE(struggle->IsPendingKill());
    EXPECT_EQ(CountStruggleEvents("End"), 1);
    // This check and the next three undo what the approach and the attachment changed: the
    // attachment to the victim, the movement mode, the replicated movement and the reduced
    // collision. A zombie that kept one of them could not go back to walking as before.
    EXPECT_EQ(zombie->GetAttachParentActor(), nullptr);
    EXPECT_EQ(zombie->GetCharacterMovement()->MovementMode, MOVE_Falling);
    EXPECT_TRUE(zombie->bReplicateMovement);
    EXPECT_EQ(zombie->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_GameTraceChannel2), ECR_Block);
    EXPECT_EQ(zombie->m_defaultBehaviorRuns, 1);
}

TEST_F(QTraitQTETest, SettingTheStateTheTraitHasDoesNothingAndAChangeTakesThePartnerAlong)
{
    StartServer(0);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    UQTestQTEAttacker* attacker = zombie->Attacker();
    UQTestQTEVictim* victim = human->Victim();
    UQTestQTEVoiceListener* zombieVoice = NewObject<UQTestQTEVoiceListener>();
    UQTestQTEVoiceListener* humanVoice = NewObject<UQTestQTEVoiceListener>();
    // The listeners are bound after the struggle has started, so the voice events of the change
    // into the grab-in are not counted and both counters begin at 0.
    zombie->GetPlayVoiceLineComponent()->OnVoiceLineFailed.AddUniqueDynamic(zombieVoice, &UQTestQTEVoiceListener::OnFailed);
    human->GetPlayVoiceLineComponent()->OnVoiceLineFailed.AddUniqueDynamic(humanVoice, &UQTestQTEVoiceListener::OnFailed);
    const int32 zombieAnim = AnimOf(zombie)->m_events.Num();
    const int32 humanAnim = AnimOf(human)->m_events.Num();
    const int32 structEvents = s_struggleEvents.Num();
    // A pending notify serves as a probe. Setting the same state again must leave it in the list,
    // while a real change has to throw it away, so one entry tells the two cases apart.
    attacker->AddTraitNotify(FName("Kept"));

    // The trait is already in the grab-in, so this call has to return before any of its effects.
    // If it did not, a state received twice would restart animations and voice lines on both
    // pawns.
    attacker->SetQTEState(QQTES_Into, true);
    EXPECT_EQ(AnimOf(zombie)->m_events.Num(), zombieAnim);
    EXPECT_EQ(AnimOf(human)->m_events.Num(), humanAnim);
    EXPECT_EQ(zombieVoice->m_stateEvents + humanVoice->m_stateEvents, 0);
    EXPECT_EQ(s_struggleEvents.Num(), structEvents);
    EXPECT_EQ(attacker->GetPendingNotifies().Num(), 1) << "the notify list stays as it is";

    // a change set on one half: both change in the same call, each raises its own events
    attacker->SetQTEState(QQTES_Idle, true);
    EXPECT_EQ(StateOf(victim), QQTES_Idle);
    EXPECT_EQ(attacker->GetPendingNotifies().Num(), 0) << "notifies of the old state are dropped";
    EXPECT_EQ(zombieVoice->m_stateEvents, 1);
    EXPECT_EQ(humanVoice->m_stateEvents, 1);
    EXPECT_EQ(AnimOf(zombie)->m_events.Last(), FString("QQTES_Idle None TestStruggle 3P"));
    EXPECT_EQ(AnimOf(human)->m_events.Last(), FString("QQTES_Idle None TestStruggle 3P"));
}

TEST_F(QTraitQTETest, TheVoiceContextNamesBothPawnsTheStruggleAndTheStatesDisplayName)
{
    StartServer(0);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    EndGrabIn(human->Victim());
    // The counter-attack is chosen because its display name differs from its enumerator. A context
    // filled with the enumerator's name would pass for other states but is caught here.
    human->Victim()->PerformAttack(FName("Stab"));
    // The two traits have different classes, so both pointers are cast to their common base to
    // form one list. Running the same checks on both halves shows that the roles do not depend on
    // which half builds the context.
    for (UQTrait_QTE* trait : {static_cast<UQTrait_QTE*>(zombie->Attacker()), static_cast<UQTrait_QTE*>(human->Victim())})
    {
        SCOPED_TRACE(*trait->m_name.ToString());
        ASSERT_EQ(trait->GetQTEState(), QQTES_HumanAttack);
        QGameplayContextInformation context;
        trait->BuildStateVoiceContext(context);
        const QGameplayContextValue* state = context.FindValue(QGameplayNames::QTEState);
        const QGameplayContextValue* name = context.FindValue(QGameplayNames::QTEName);
        ASSERT_TRUE(state && name);
        EXPECT_EQ(state->GetNameValue(), FName("QQTES_PlayerAttack"));
        EXPECT_EQ(name->GetNameValue(), FName("TestStruggle"));
        // the attacker's values under "Attacker", the victim's under "Target", whichever half asks
        const QGameplayContextValue* attackerHealth = context.FindValue(QGameplayNames::Health, QGameplayNames::Attacker);
        const QGameplayContextValue* targetHealth = context.FindValue(QGameplayNames::Health, QGameplayNames::Target);
        ASSERT_TRUE(attackerHealth && targetHealth);
        // Both entries carry the name Health and differ only in their role. The pawn behind each
        // entry is compared, so a context with the two sides swapped would fail here even if both
        // pawns had the same health.
        EXPECT_EQ(attackerHealth->GetRoleObject(), zombie);
        EXPECT_EQ(targetHealth->GetRoleObject(), human);
    }
}

// ---- starting -------------------------------------------------------------------------------------

TEST_F(QTraitQTETest, AStartWithoutAMeshedVictimOrWithoutAStruggleClassLeavesBothPawnsAlone)
{
    StartServer(0);
    AQTestQTEZombie* zombie = SpawnZombie(FVector(100.0f, 0.0f, 0.0f));
    AQTestQTEHuman* human = SpawnPawn<AQTestQTEHuman>();
    AQTestQTEMeshlessHuman* meshless = SpawnPawn<AQTestQTEMeshlessHuman>(FVector(0.0f, 300.0f, 0.0f));
    TickFrames(2);
    // The refusal below proves something only if this pawn really has no mesh, so that is made
    // sure of first.
    ASSERT_EQ(meshless->GetMesh(), nullptr);
    UQTestQTEAttacker* attacker = zombie->Attacker();
    // A null victim and one without a mesh are turned down before the trait notes anything, which
    // the check of m_victim confirms. The start without a struggle class, further down, gets as
    // far as the activation and is cancelled there, so it comes after that check.
    EXPECT_FALSE(attacker->StartQTE(nullptr, UQTestStruggle::StaticClass(), true, 0));
    EXPECT_FALSE(attacker->StartQTE(meshless, UQTestStruggle::StaticClass(), true, 0));
    EXPECT_EQ(attacker->m_victim, nullptr) << "a refused start does not even record the victim";
    EXPECT_FALSE(meshless->Victim()->IsTraitRunning());

    m_log.Clear();
    EXPECT_FALSE(attacker->StartQTE(human, nullptr, true, 0)) << "no struggle class: the activation cancels itself";
    EXPECT_FALSE(attacker->IsTraitRunning());
    EXPECT_FALSE(human->Victim()->IsTraitRunning()) << "the victim's half is not started";
    EXPECT_EQ(attacker->GetStruggleData(), nullptr);
    EXPECT_EQ(CountStruggleEvents("Start"), 0);
    EXPECT_FALSE(zombie->IsPendingKill());
}

TEST_F(QTraitQTETest, AVictimAlreadyInAStruggleIsNotTakenOverByASecondAttacker)
{
    StartServer(0);
    AQTestQTEZombie* first = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(first, human);
    UQQTEStruggle* struggle = first->Attacker()->GetStruggleData();
    // The second zombie stands on the other side of the human, 100 units away as the first one is,
    // so distance gives no reason for the refusal. What is left is that the victim is already
    // taken.
    AQTestQTEZombie* second = SpawnZombie(FVector(-100.0f, 0.0f, 0.0f));
    TickFrames(2);
    m_log.Clear();
    EXPECT_FALSE(second->Attacker()->StartQTE(human, UQTestStruggle::StaticClass(), true, 0));
    // a horde's everyday case: no error, and the refused attacker neither runs nor holds the victim
    EXPECT_EQ(m_log.Count("", "LogQTrait", ELogVerbosity::Error), 0);
    EXPECT_FALSE(second->Attacker()->IsTraitRunning());
    EXPECT_EQ(second->Attacker()->m_victim, nullptr);
    EXPECT_EQ(second->Attacker()->GetStruggleData(), nullptr);
    EXPECT_EQ(human->Victim()->GetStruggleData(), struggle);
    EXPECT_EQ(human->Victim()->m_otherPawnTrait, first->Attacker());
    EXPECT_TRUE(first->Attacker()->IsTraitRunning());
    // Thirty frames are one second of game time. They would show a refused zombie that still
    // walked up and attached itself later, which a check right after the call could not see.
    TickFrames(30);
    EXPECT_EQ(second->GetAttachParentActor(), nullptr);
    EXPECT_FALSE(second->Attacker()->m_isAttached);
}

// The ids travel with every struggle's data, so a session that started from another's last id would
// send other bytes: a test's reset starts them again.
TEST(QTraitQTEStruggleIdTest, IdsCountOnAcrossStrugglesAndATestResetStartsThemAgain)
{
    // The numbering is a static of the process, so the test needs no world and no fixture. The
    // first number is 1, and 0 stays free to mean no struggle: a client's record with 0 is refused
    // as stale or foreign.
    UE::Net::ResetForTests();
    EXPECT_EQ(UQTrait_QTE_AI::NextStruggleId(), 1);
    EXPECT_EQ(UQTrait_QTE_AI::NextStruggleId(), 2);
    UE::Net::ResetForTests();
    EXPECT_EQ(UQTrait_QTE_AI::NextStruggleId(), 1);
}

TEST_F(QTraitQTETest, TwoWalkersReachingOnePlayerInOneFrameMakeOneStruggleOnEveryMachine)
{
    StartServer(2);
    AQTestQTEHuman* player = SpawnPawn<AQTestQTEHuman>();
    ServerControllerOf(0)->Possess(player);
    AQTestQTEZombie* first = SpawnZombie(FVector(100.0f, 0.0f, 0.0f));
    AQTestQTEZombie* second = SpawnZombie(FVector(-100.0f, 0.0f, 0.0f));
    TickFrames(5);
    m_log.Clear();
    // both reach the player in the same frame
    EXPECT_TRUE(first->Attacker()->StartQTE(player, UQTestStruggle::StaticClass(), true, 0));
    // The server decides in the order of the calls. The second start finds the victim's half
    // already running and fails at once, with no frame in between, so just one start is there for
    // the clients to receive.
    EXPECT_FALSE(second->Attacker()->StartQTE(player, UQTestStruggle::StaticClass(), true, 0));
    TickFrames(30);
    const struct
    {
        const char* m_what;
        AQTestQTEZombie* m_first;
        AQTestQTEZombie* m_second;
        AQTestQTEHuman* m_player;
    } machines[] = {
        {"server", first, second, player},
        {"the grabbed player's", FindClientCopy(0, first), FindClientCopy(0, second), FindClientCopy(0, player)},
        {"another player's", FindClientCopy(1, first), FindClientCopy(1, second), FindClientCopy(1, player)},
    };
    // The same expectations run on the server and on both clients. Each row holds that machine's
    // own copies, so partner pointers are compared within one machine and not across two.
    for (const auto& m : machines)
    {
        SCOPED_TRACE(m.m_what);
        ASSERT_TRUE(m.m_first && m.m_second && m.m_player);
        EXPECT_TRUE(m.m_first->Attacker()->IsTraitRunning());
        EXPECT_EQ(m.m_player->Victim()->m_otherPawnTrait, m.m_first->Attacker());
        EXPECT_FALSE(m.m_second->Attacker()->IsTraitRunning());
        EXPECT_EQ(m.m_second->GetAttachParentActor(), nullptr);
        EXPECT_FALSE(m.m_second->Attacker()->m_isAttached);
    }
    EXPECT_EQ(m_log.Count("", "LogQTrait", ELogVerbosity::Error), 0);
}

TEST_F(QTraitQTETest, AClientsPlayedOutStruggleGivesWayToTheServersNextButALiveOneKeepsItsVictim)
{
    StartServer(2);
    AQTestQTEZombie* first = nullptr;
    AQTestQTEHuman* player = nullptr;
    AQTestQTEHuman* bystander = StartPlayerStruggleWithBystander(first, player);
    ASSERT_NE(bystander, nullptr);
    AQTestQTEZombie* second = SpawnZombie(FVector(-100.0f, 0.0f, 0.0f));
    TickFrames(5);
    AQTestQTEZombie* firstCopy = FindClientCopy(1, first);
    AQTestQTEZombie* secondCopy = FindClientCopy(1, second);
    AQTestQTEHuman* playerCopy = FindClientCopy(1, player);
    ASSERT_TRUE(firstCopy && secondCopy && playerCopy);
    ASSERT_TRUE(playerCopy->Victim()->IsTraitRunning());

    // a record of a second attacker for a victim whose struggle still runs (stands in for a record
    // that does not fit): refused, and that attacker neither starts nor attaches
    m_log.Clear();
    // The record is filled by hand and given straight to the client's copy, past the server, which
    // would not have sent it. Unlike the server's quiet refusal of a second zombie, this one logs
    // an error, because on a client it means that the two machines disagree about who holds the
    // victim.
    FQS_TraitExecutionData record;
    record.m_actorParam1 = playerCopy;
    record.m_objectParam1 = UQTestStruggle::StaticClass();
    record.m_boolParam1 = true;
    record.m_startResult = QTSR_StartForeground;
    EXPECT_FALSE(secondCopy->Attacker()->ActivateTraitLocally(record));
    EXPECT_TRUE(m_log.Contains("is already in a struggle", "LogQTrait", ELogVerbosity::Error));
    EXPECT_FALSE(secondCopy->Attacker()->IsTraitRunning());
    EXPECT_EQ(secondCopy->Attacker()->m_victim, nullptr);
    EXPECT_EQ(playerCopy->Victim()->m_otherPawnTrait, firstCopy->Attacker());

    // the timed attack hits; the attacker lets go everywhere while the victim's outcome plays
    first->Attacker()->SetQTEState(QQTES_AIAttack_Timer, true);
    TickFrames(5);
    ASSERT_EQ(StateOf(playerCopy->Victim()), QQTES_AIAttack_Timer);
    // Finishing the attacker while the timed attack plays leaves the victim's half running, since
    // that state is an outcome that the victim plays to its end. In the idle, the same call would
    // have finished both halves.
    first->Attacker()->FinishTrait();
    TickFrames(5);
    ASSERT_FALSE(firstCopy->Attacker()->IsTraitRunning());
    // the server's outcome ends before the other player's copy (stands in for that copy's finish
    // still under way), and the second walker grabs the player there
    if (player->Victim()->IsTraitRunning()) player->Victim()->FinishTraitInternal();
    // This is the situation under test: on the server the victim is free again, while on this
    // client its half is still busy with the old struggle. Without it, the second start would
    // arrive at an idle victim and show nothing.
    ASSERT_TRUE(playerCopy->Victim()->IsTraitRunning()) << "the other player's copy still plays the outcome";
    m_log.Clear();
    ASSERT_TRUE(second->Attacker()->StartQTE(player, UQTestStruggle::StaticClass(), true, 0));
    TickFrames(5);
    EXPECT_EQ(m_log.Count("", "LogQTrait", ELogVerbosity::Error), 0);
    EXPECT_TRUE(secondCopy->Attacker()->IsTraitRunning());
    EXPECT_TRUE(playerCopy->Victim()->IsTraitRunning());
    EXPECT_EQ(playerCopy->Victim()->m_otherPawnTrait, secondCopy->Attacker());
    // Pointers are compared within the client, to show that both halves share the new struggle,
    // and ids across machines, to show that it is the server's. A victim still holding the old
    // struggle would fail the first of these checks.
    EXPECT_EQ(playerCopy->Victim()->GetStruggleData(), secondCopy->Attacker()->GetStruggleData());
    EXPECT_EQ(secondCopy->Attacker()->GetStruggleId(), second->Attacker()->GetStruggleId());
}

// ---- the approach and the attachment --------------------------------------------------------------

TEST_F(QTraitQTETest, TheAttackerAttachesAtTheVictimsSocketAndATimedOutApproachAttachesAllTheSame)
{
    StartServer(0);
    for (const bool reachable : {true, false})
    {
        SCOPED_TRACE(reachable ? "reachable" : "held in place");
        AQTestQTEZombie* human = SpawnZombie(FVector(0.0f, reachable ? 0.0f : 2000.0f, 0.0f));
        // The zombie that can walk starts 150 units away and gets to the socket on foot. The other
        // starts 900 units away with its movement component switched off, so that only the timeout
        // can bring it there. The 2000 units in Y keep the second pair clear of the first.
        AQTestQTEZombie* zombie = SpawnZombie(human->GetActorLocation() + FVector(reachable ? 150.0f : 900.0f, 0.0f, 0.0f));
        // a zombie that cannot move only gets there by the timeout
        if (!reachable) zombie->GetCharacterMovement()->SetComponentTickEnabled(false);
        TickFrames(2);
        ASSERT_TRUE(zombie->Attacker()->StartQTE(human, UQTestStruggle::StaticClass(), true, 0));
        UQTestQTEAttacker* attacker = zombie->Attacker();
        EXPECT_FALSE(attacker->m_isAttached);
        // Half a second past the timeout covers both rows. The walking zombie has arrived by then,
        // and for the other one the approach has run out.
        AdvanceSeconds(attacker->m_timeout + 0.5f);
        ASSERT_TRUE(attacker->IsTraitRunning()) << "no failure for an unreachable socket";
        EXPECT_TRUE(attacker->m_isAttached);
        EXPECT_EQ(zombie->GetAttachParentActor(), human);
        const FVector socket = human->GetMesh()->GetSocketTransform(FName("ZombieGrab")).GetLocation();
        // A character's location is the middle of its capsule. The zombie is expected half a
        // capsule's height above the socket, so that its lower end is at the socket. Comparing
        // with the bare socket would be off by that half height.
        const FVector expected = socket + FVector(0.0f, 0.0f, zombie->GetCapsuleComponent()->GetScaledCapsuleHalfHeight());
        EXPECT_LT(FVector::Dist(zombie->GetActorLocation(), expected), 1.0f);
        // While attached, the zombie is carried by its parent. With no movement mode and no
        // replicated movement of its own, neither its movement component nor a received position
        // competes with the attachment.
        EXPECT_EQ(zombie->GetCharacterMovement()->MovementMode, MOVE_None);
        EXPECT_FALSE(zombie->bReplicateMovement);
        // attached, the pawn's collision is back
        EXPECT_EQ(zombie->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_GameTraceChannel2), ECR_Block);
        attacker->CancelTrait();
        EXPECT_EQ(zombie->GetAttachParentActor(), nullptr);
    }
}

TEST_F(QTraitQTETest, AReceivedAttachedFlagAttachesAnAttackerThatIsNotAttachedYet)
{
    StartServer(0);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    // At 900 units the zombie cannot have arrived when the records are applied, since no frame
    // runs after the start. The attachment seen below must therefore come from the record.
    StartAIStruggle(zombie, human, FVector(900.0f, 0.0f, 0.0f));
    UQTestQTEAttacker* attacker = zombie->Attacker();
    ASSERT_FALSE(attacker->m_isAttached);
    FQS_TraitRuntimeData record = ClientRecord(attacker, QQTES_Into);
    // X carries the attached flag and Y the struggle's number. The foreign record is a copy with
    // the same flag set but a number one higher, so the number is all that keeps it from attaching
    // the zombie. It is applied first, because the fitting record would already attach.
    record.m_vecParam1.X = 1.0f;
    FQS_TraitRuntimeData foreign = record;
    foreign.m_vecParam1.Y += 1.0f;
    attacker->ApplyRuntimeData(foreign);
    EXPECT_FALSE(attacker->m_isAttached) << "a record of another struggle changes nothing";
    attacker->ApplyRuntimeData(record);
    EXPECT_TRUE(attacker->m_isAttached);
    EXPECT_EQ(zombie->GetAttachParentActor(), human);
    EXPECT_FALSE(attacker->m_reachTargetLocation);
    EXPECT_FALSE(human->Victim()->m_reachTargetRotation);
}

// ---- the timed attack -----------------------------------------------------------------------------

TEST_F(QTraitQTETest, TheTimedAttackIsArmedOnlyWithALoopingIdleAndTwoPositiveBoundsAndFiresAfterTheDrawnDelay)
{
    StartServer(0);
    // The rows without an attack change one condition apiece: an idle that does not loop, either
    // bound at 0, or a negative one. Equal bounds are allowed and give a fixed delay, so 4 and 4
    // means 4 s.
    const struct
    {
        const char* m_what;
        bool m_looping;
        float m_min;
        float m_max;
        bool m_fires;
    } cases[] = {
        {"looping, 4 and 4", true, 4.0f, 4.0f, true},
        {"looping, 1 and 3", true, 1.0f, 3.0f, true},
        {"an idle that plays once", false, 4.0f, 4.0f, false},
        {"no lower bound", true, 0.0f, 4.0f, false},
        {"no upper bound", true, 4.0f, 0.0f, false},
        {"a negative bound", true, -1.0f, 4.0f, false},
    };
    float offset = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Pairs are placed 1000 units apart, so a pair left over from an earlier row stays out of
        // the way of the next one.
        offset += 1000.0f;
        AQTestQTEZombie* zombie = nullptr;
        AQTestQTEZombie* human = nullptr;
        human = SpawnZombie(FVector(offset, 0.0f, 0.0f));
        zombie = SpawnZombie(FVector(offset + 100.0f, 0.0f, 0.0f));
        TickFrames(2);
        ASSERT_TRUE(zombie->Attacker()->StartQTE(human, UQTestStruggle::StaticClass(), true, 0));
        UQQTEStruggle* struggle = zombie->Attacker()->GetStruggleData();
        // The settings are written into the running struggle object, after the start but before
        // the idle. That works because the delay is drawn when the idle begins; changing them
        // later would not affect a timer already set.
        struggle->m_loopingIdle = c.m_looping;
        struggle->m_zombieDamageDelayMin = c.m_min;
        struggle->m_zombieDamageDelayMax = c.m_max;
        AdvanceSeconds(1.5f);  // attached
        ASSERT_TRUE(zombie->Attacker()->m_isAttached);
        EndGrabIn(human->Victim());
        const float idleAt = ServerWorld()->GetTimeSeconds();
        // -1 stands for not fired. A real delay cannot be negative, so the value also ends the
        // loop below as soon as the attack comes.
        float firedAt = -1.0f;
        // At 30 frames a second this is at most 210 frames, or 7 s. The largest bound in the table
        // is 4 s, so a row that has not fired by then is not merely late.
        for (int32 frame = 0; frame < 7 * 30 && firedAt < 0.0f; ++frame)
        {
            Tick();
            if (StateOf(zombie->Attacker()) == QQTES_AIAttack_Timer) firedAt = ServerWorld()->GetTimeSeconds() - idleAt;
        }
        if (!c.m_fires)
        {
            EXPECT_LT(firedAt, 0.0f);
            EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_Idle);
        }
        else
        {
            // The lower limit gives way by a rounding error only, as an early hit would be wrong.
            // The upper one allows two frames, since the state is read once a frame: for bounds of
            // 1 and 3 the hit must come between 0.999 s and about 3.067 s after the idle.
            EXPECT_GE(firedAt, c.m_min - 0.001f);
            EXPECT_LE(firedAt, c.m_max + 2.0f * (1.0f / 30.0f));
            EXPECT_EQ(StateOf(human->Victim()), QQTES_AIAttack_Timer);
        }
        zombie->Attacker()->CancelTrait();
    }
}

TEST_F(QTraitQTETest, TheTimedAttackNeverHitsOnceTheAttackerLetGoOrTheStruggleMovedOn)
{
    StartServer(0);
    // The expected state differs by row. Letting go leaves the struggle in the idle with no attack
    // to follow, while the counter-attack moves it on to a state that the timer must not
    // overwrite.
    const struct
    {
        const char* m_what;
        std::function<void(AQTestQTEZombie* zombie, AQTestQTEZombie* human)> m_then;
        QE_QTEState m_state;
    } cases[] = {
        {"detached", [](AQTestQTEZombie* zombie, AQTestQTEZombie*) { zombie->Attacker()->DetachFromOtherPawn(); }, QQTES_Idle},
        {"counter-attacked", [](AQTestQTEZombie*, AQTestQTEZombie* human) { human->Victim()->PerformAttack(FName("Stab")); }, QQTES_HumanAttack},
    };
    float offset = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        offset += 1000.0f;
        AQTestQTEZombie* zombie = nullptr;
        AQTestQTEZombie* human = nullptr;
        StartAIStruggle(zombie, human, FVector(offset, 0.0f, 0.0f));
        AdvanceSeconds(1.5f);
        EndGrabIn(human->Victim());
        // The event is placed 1 s into the idle, when the 4 s timer is still pending. The 4 s that
        // follow carry the time to 5 s after the idle, past the moment the attack would have come.
        AdvanceSeconds(1.0f);
        c.m_then(zombie, human);
        AdvanceSeconds(4.0f);
        EXPECT_EQ(StateOf(zombie->Attacker()), c.m_state);
        if (zombie->Attacker()->IsTraitRunning()) zombie->Attacker()->CancelTrait();
        // StartAIStruggle puts the next human at the origin as well, so this one is moved far away
        // first. Otherwise two humans would stand in the same place in the next round.
        human->SetActorLocation(FVector(offset + 5000.0f, 5000.0f, 0.0f));
    }
}

TEST_F(QTraitQTETest, ASecondStruggleOfThePairIsTimedFromItsOwnIdle)
{
    StartServer(0);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    AdvanceSeconds(1.5f);
    EndGrabIn(human->Victim());
    AdvanceSeconds(2.0f);
    // the attacker is finished in the idle: the victim's half follows
    zombie->Attacker()->FinishTrait();
    // In the idle the victim's half has no outcome to play, so it finishes with the attacker. It
    // has to be free at once, since the next line starts a new struggle with the same human.
    ASSERT_FALSE(human->Victim()->IsTraitRunning());
    ASSERT_TRUE(zombie->Attacker()->StartQTE(human, UQTestStruggle::StaticClass(), true, 0));
    AdvanceSeconds(1.5f);
    EndGrabIn(human->Victim());
    // A timer left from the first struggle would have come due 4 s after the first idle. By then
    // 3.5 s had passed when the second idle began, so it would hit 0.5 s into that idle. Finding
    // the idle unchanged after 3 s rules this out.
    AdvanceSeconds(3.0f);  // 6.5 s after the first idle, 3 s into the second
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_Idle);
    // This brings the second idle to 4.3 s, just past its own 4 s delay, and shows that the second
    // struggle does have a timer.
    AdvanceSeconds(1.3f);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_AIAttack_Timer);
}

// ---- the ends -------------------------------------------------------------------------------------

TEST_F(QTraitQTETest, CancellingTheAttackerCancelsACounterAttackingVictimAndFinishesAnyOtherAndACancelTravelsBack)
{
    StartServer(0);
    // The cancel counters are the point of the table. A victim whose trait merely finishes also
    // stops running, so only m_victimCancels tells a finish from a cancel. In the idle it stays 0,
    // and in the counter-attack it becomes 1.
    const struct
    {
        const char* m_what;
        bool m_counterAttack;
        bool m_cancelVictim;
        int32 m_victimCancels;
        int32 m_attackerCancels;
    } cases[] = {
        {"attacker cancelled in the idle: the victim finishes", false, false, 0, 1},
        {"attacker cancelled in the counter-attack: the victim is cancelled", true, false, 1, 1},
        {"victim cancelled: the attacker is cancelled", false, true, 1, 1},
    };
    float offset = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        offset += 1000.0f;
        // SetUp clears the list once per test, but this loop runs three struggles in one test.
        // Without a reset per round, the count of "End" lines would add up across the rows.
        s_struggleEvents.Reset();
        AQTestQTEZombie* zombie = nullptr;
        AQTestQTEZombie* human = nullptr;
        StartAIStruggle(zombie, human, FVector(offset, 0.0f, 0.0f));
        AdvanceSeconds(1.5f);
        EndGrabIn(human->Victim());
        if (c.m_counterAttack) human->Victim()->PerformAttack(FName("Stab"));
        if (c.m_cancelVictim)
            human->Victim()->CancelTrait();
        else
            zombie->Attacker()->CancelTrait();
        EXPECT_FALSE(zombie->Attacker()->IsTraitRunning());
        EXPECT_FALSE(human->Victim()->IsTraitRunning());
        EXPECT_EQ(human->Victim()->m_cancels, c.m_victimCancels);
        EXPECT_EQ(zombie->Attacker()->m_cancels, c.m_attackerCancels);
        EXPECT_EQ(zombie->GetAttachParentActor(), nullptr);
        // the attacker's cancel ends the struggle, and the owner's finish ends it once more
        EXPECT_EQ(CountStruggleEvents("End"), 2);
        human->SetActorLocation(FVector(offset + 5000.0f, 5000.0f, 0.0f));
    }
}

TEST_F(QTraitQTETest, OnlyTheAttackerThatMadeTheStruggleEndsItAndAVictimInAnOutcomeOutlivesIt)
{
    StartServer(0);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    AdvanceSeconds(1.5f);
    EndGrabIn(human->Victim());
    // The counter-attack puts the victim into an outcome, and that lets its half go on after the
    // attacker has finished. From the idle, both would end together.
    human->Victim()->PerformAttack(FName("Stab"));
    UQQTEStruggle* struggle = zombie->Attacker()->GetStruggleData();
    const int32 animBefore = AnimOf(human)->m_events.Num();

    zombie->Attacker()->FinishTrait();
    EXPECT_FALSE(zombie->Attacker()->IsTraitRunning());
    EXPECT_TRUE(human->Victim()->IsTraitRunning()) << "the victim's counter-attack plays to its end";
    EXPECT_EQ(CountStruggleEvents("End"), 1);
    EXPECT_TRUE(struggle->IsPendingKill());
    // The attacker's closing line still names the attack and the struggle, so the event has to go
    // out before the struggle's data is dropped. With the order reversed, both names would be gone
    // from it.
    EXPECT_TRUE(AnimOf(zombie)->m_events.Last().StartsWith("QQTES_None Stab TestStruggle")) << *AnimOf(zombie)->m_events.Last();

    human->Victim()->HandleMontageBlendingOut();
    EXPECT_FALSE(human->Victim()->IsTraitRunning());
    EXPECT_EQ(CountStruggleEvents("End"), 1) << "the victim only drops its reference";
    // one animation event at the finish, with the state the finish leaves
    ASSERT_EQ(AnimOf(human)->m_events.Num(), animBefore + 1);
    EXPECT_TRUE(AnimOf(human)->m_events.Last().StartsWith("QQTES_None"));
    // A second finish finds the trait stopped and has to do nothing. Another animation event here
    // would play the end twice.
    human->Victim()->FinishTraitIfRunning();
    EXPECT_EQ(AnimOf(human)->m_events.Num(), animBefore + 1);
}

TEST_F(QTraitQTETest, OutsideTheGrabAHalfWhosePartnerDiedOrVanishedCancelsItself)
{
    StartServer(0);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    // during the grab-in a missing partner is waited for
    UQTrait_QTE* partner = zombie->Attacker()->m_otherPawnTrait;
    // The partner is taken away by hand to stand for a half that is not there yet. Three frames
    // are enough for a per-frame check to notice. The pointer is put back afterwards, as the rest
    // of the test needs the pair intact.
    zombie->Attacker()->m_otherPawnTrait = nullptr;
    TickFrames(3);
    EXPECT_TRUE(zombie->Attacker()->IsTraitRunning());
    zombie->Attacker()->m_otherPawnTrait = partner;
    AdvanceSeconds(1.5f);
    EndGrabIn(human->Victim());
    // The health is set directly and not through Die, so the zombie is not told of the death. Its
    // own check of the partner has to find it within the next two frames, now that the grab-in is
    // over.
    human->m_pawnHealth->SetHealth(0.0f);
    TickFrames(2);
    EXPECT_FALSE(zombie->Attacker()->IsTraitRunning());
    EXPECT_EQ(zombie->GetAttachParentActor(), nullptr);
}

// ---- the death struggle ---------------------------------------------------------------------------

TEST_F(QTraitQTETest, AKillingZombieWithADeathStruggleGrabsTheHumanInsteadOfKillingIt)
{
    StartServer(1);
    AQTestQTEHuman* player = SpawnPawn<AQTestQTEHuman>();
    ServerControllerOf(0)->Possess(player);
    AQTestQTEZombie* zombie = SpawnZombie(FVector(100.0f, 0.0f, 0.0f));
    TickFrames(5);
    // The class is set on the killer, not on the victim: which death struggle follows depends on
    // who does the killing.
    zombie->m_deathQTEStruggleBlueprint = UQTestStruggle::StaticClass();
    FDamageEvent damage;
    EXPECT_FALSE(player->IsInDeathStruggle());
    // Die returns false because the pawn does not die. It is kept at 1 health, so it counts as
    // alive while the struggle runs, and the killer's attacking trait is started in place of the
    // death.
    EXPECT_FALSE(player->Die(50.0f, damage, zombie->GetController(), zombie));
    EXPECT_FALSE(player->IsDead());
    EXPECT_FLOAT_EQ(player->GetHealth(), 1.0f);
    ASSERT_TRUE(zombie->Attacker()->IsTraitRunning());
    ASSERT_NE(zombie->Attacker()->GetStruggleData(), nullptr);
    EXPECT_TRUE(zombie->Attacker()->GetStruggleData()->m_isDeathStruggle);
    EXPECT_TRUE(player->IsInDeathStruggle());
    // already in it: the next death is the death
    zombie->Attacker()->CancelTrait();
    EXPECT_FALSE(player->IsInDeathStruggle());
}

TEST_F(QTraitQTETest, ADeathStruggleNeedsAHumanPlayerAKillerWithTheTraitAndNoWeakState)
{
    StartServer(1);
    // Each row takes away one condition and keeps the others, so a struggle that starts points to
    // the rule that was missed. Only the killer with a death struggle but no trait to perform it
    // logs a warning; the other rows are ordinary deaths.
    const struct
    {
        const char* m_what;
        bool m_playerControlled;
        bool m_killerHasTrait;
        bool m_weak;
        bool m_hasClass;
        bool m_warns;
    } cases[] = {
        {"an AI victim", false, true, false, true, false},
        {"a killer without the struggle trait", true, false, false, true, true},
        {"a victim in the weak state", true, true, true, true, false},
        {"a killer without a death struggle", true, true, false, false, false},
    };
    float offset = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        offset += 1000.0f;
        AQTestQTEHuman* victim = SpawnPawn<AQTestQTEHuman>(FVector(offset, 0.0f, 0.0f));
        if (c.m_playerControlled) ServerControllerOf(0)->Possess(victim);
        AQTestQTEZombie* zombie = SpawnZombie(FVector(offset + 100.0f, 0.0f, 0.0f));
        TickFrames(3);
        if (c.m_hasClass) zombie->m_deathQTEStruggleBlueprint = UQTestStruggle::StaticClass();
        // The trait itself stays on the zombie, but the pawn can no longer find it under the
        // configured name. For the lookup in Die this is the same as not having one.
        if (!c.m_killerHasTrait) zombie->m_traitZombieGrabAttackerName = FName("NoSuchTrait");
        victim->m_isInWeakState = c.m_weak;
        m_log.Clear();
        FDamageEvent damage;
        victim->Die(50.0f, damage, zombie->GetController(), zombie);
        EXPECT_FALSE(zombie->Attacker()->IsTraitRunning());
        EXPECT_FALSE(victim->IsInDeathStruggle());
        EXPECT_EQ(m_log.Contains("Killed by a pawn with a death struggle but no QTE trait!", "LogQPawn", ELogVerbosity::Warning), c.m_warns);
    }
}

// ---- the travel of the state ----------------------------------------------------------------------

TEST_F(QTraitQTETest, OnlyTheGrabbedPlayersMachinePlaysTheStruggleInFirstPerson)
{
    StartServer(2);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    const struct
    {
        const char* m_what;
        const AQPawn* m_zombie;
        const AQPawn* m_player;
        const char* m_view;
    } machines[] = {
        {"server", zombie, player, "3P"},
        {"the grabbed player's", FindClientCopy(0, zombie), FindClientCopy(0, player), "1P"},
        {"another player's", FindClientCopy(1, zombie), FindClientCopy(1, player), "3P"},
    };
    for (const auto& m : machines)
    {
        SCOPED_TRACE(m.m_what);
        ASSERT_TRUE(m.m_zombie && m.m_player);
        // The view depends on the machine and not on the pawn. On the grabbed player's machine the
        // zombie's graph is told first person as well, so the animations of the pair match there;
        // everywhere else both are told third person.
        for (const AQPawn* pawn : {m.m_zombie, m.m_player})
        {
            const UQTestQTEAnim* anim = AnimOf(pawn);
            ASSERT_NE(anim, nullptr);
            ASSERT_FALSE(anim->m_events.IsEmpty());
            EXPECT_EQ(anim->m_events.Last(), FString::Printf("QQTES_Into None TestStruggle %s", m.m_view));
        }
    }
}

TEST_F(QTraitQTETest, AStateChangeTravelsAsOneRecordPerTraitAndAReceivedStateIsNotSentAgain)
{
    StartServer(2);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    AQTestQTEZombie* zombie0 = FindClientCopy(0, zombie);
    AQTestQTEHuman* player0 = FindClientCopy(0, player);
    AQTestQTEZombie* zombie1 = FindClientCopy(1, zombie);
    AQTestQTEHuman* player1 = FindClientCopy(1, player);
    ASSERT_TRUE(zombie0 && player0 && zombie1 && player1);
    ASSERT_TRUE(zombie0->Attacker()->IsTraitRunning());
    ASSERT_TRUE(player0->Victim()->IsTraitRunning());
    ASSERT_TRUE(player1->Victim()->IsTraitRunning());
    // In a struggle with a player, the deciding side is the machine of the grabbed player. Neither
    // the server nor the other client has that authority, which is why the end of the grab-in has
    // to travel from client 0 to the server and from there to client 1.
    EXPECT_TRUE(player0->Victim()->HasGameplayAuthority());
    EXPECT_FALSE(player->Victim()->HasGameplayAuthority());
    EXPECT_FALSE(player1->Victim()->HasGameplayAuthority());
    EXPECT_EQ(zombie0->Attacker()->GetStruggleId(), zombie->Attacker()->GetStruggleId()) << "every machine knows the server's number";
    // The server refuses an idle that comes sooner than the grab-in takes, so time has to pass
    // before the client reports one.
    AdvanceSeconds(1.0f);

    // the grabbed player's grab-in ends on its own machine
    struct FCounts
    {
        int32 m_attacker;
        int32 m_victim;
    };
    // Reads both halves' unpack counters together. All checks below use the difference between two
    // readings on the same machine, so records received earlier do not count.
    auto counts = [](AQTestQTEZombie* z, AQTestQTEHuman* h) { return FCounts{z->Attacker()->m_unpacks, h->Victim()->m_unpacks}; };
    // another player's machine does not decide: what its animation ends there tells the server nothing
    const FCounts untouched = counts(zombie, player);
    m_log.Clear();
    EndGrabIn(player1->Victim());
    TickFrames(5);
    EXPECT_EQ(zombie->Attacker()->m_unpacks, untouched.m_attacker);
    EXPECT_EQ(player->Victim()->m_unpacks, untouched.m_victim);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_Into);
    EXPECT_FALSE(m_log.Contains("Rejected RPC"));
    // Ending the grab-in on client 1 changed its own copies, though nothing was sent. They are set
    // back by hand, writing the field and not calling SetQTEState, so that no events or records
    // follow. The idle seen there later must then have come from the server.
    player1->Victim()->m_QTEState = QQTES_Into;
    zombie1->Attacker()->m_QTEState = QQTES_Into;

    const FCounts server = counts(zombie, player);
    const FCounts other = counts(zombie1, player1);
    EndGrabIn(player0->Victim());
    EXPECT_EQ(StateOf(zombie0->Attacker()), QQTES_Idle);
    TickFrames(5);
    EXPECT_EQ(StateOf(player->Victim()), QQTES_Idle);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_Idle);
    EXPECT_EQ(StateOf(player1->Victim()), QQTES_Idle);
    EXPECT_EQ(StateOf(zombie1->Attacker()), QQTES_Idle);
    // One record per trait is expected, although a change on one half sets the other as well. If
    // the receiving half passed the state on again, these differences would be greater than 1.
    EXPECT_EQ(zombie->Attacker()->m_unpacks - server.m_attacker, 1);
    EXPECT_EQ(player->Victim()->m_unpacks - server.m_victim, 1);
    EXPECT_EQ(zombie1->Attacker()->m_unpacks - other.m_attacker, 1);
    EXPECT_EQ(player1->Victim()->m_unpacks - other.m_victim, 1);
    EXPECT_EQ(StateOf(player0->Victim()), QQTES_Idle) << "the player's machine keeps its state";

    // the server's timed attack reaches every machine once, and nobody answers it
    const FCounts serverBefore = counts(zombie, player);
    const FCounts ownBefore = counts(zombie0, player0);
    // The delay of 4 s runs from the server's idle, which began a few frames ago, so 4.2 s are
    // enough for the attack to fire and reach both clients.
    AdvanceSeconds(4.2f);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_AIAttack_Timer);
    EXPECT_EQ(StateOf(player0->Victim()), QQTES_AIAttack_Timer);
    EXPECT_EQ(StateOf(player1->Victim()), QQTES_AIAttack_Timer);
    EXPECT_EQ(zombie0->Attacker()->m_unpacks - ownBefore.m_attacker, 1);
    EXPECT_EQ(player0->Victim()->m_unpacks - ownBefore.m_victim, 1);
    EXPECT_EQ(zombie->Attacker()->m_unpacks, serverBefore.m_attacker) << "a received state is not sent back";
    EXPECT_EQ(player->Victim()->m_unpacks, serverBefore.m_victim);
}

TEST_F(QTraitQTETest, TheGrabbedPlayersMachineDoesNotStepBackToAStateItAlreadyLeft)
{
    StartServer(1);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    AQTestQTEZombie* zombie0 = FindClientCopy(0, zombie);
    AQTestQTEHuman* player0 = FindClientCopy(0, player);
    ASSERT_TRUE(zombie0 && player0);
    AdvanceSeconds(1.0f);
    EndGrabIn(player0->Victim());
    player0->Victim()->PerformAttack(FName("Stab"));
    ASSERT_EQ(StateOf(zombie0->Attacker()), QQTES_HumanAttack);
    // the server's copy of the player's own idle comes back late
    zombie0->Attacker()->ApplyRuntimeData(ClientRecord(zombie0->Attacker(), QQTES_Idle));
    EXPECT_EQ(StateOf(zombie0->Attacker()), QQTES_HumanAttack);
    // an outcome the server chose instead still comes through
    zombie0->Attacker()->ApplyRuntimeData(ClientRecord(zombie0->Attacker(), QQTES_AIAttack_Timer));
    EXPECT_EQ(StateOf(zombie0->Attacker()), QQTES_AIAttack_Timer);
    EXPECT_EQ(StateOf(player0->Victim()), QQTES_AIAttack_Timer);
}

TEST_F(QTraitQTETest, ALateJoinerRebuildsTheStruggleFromTheAttackersStart)
{
    StartServer(1);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    AdvanceSeconds(1.5f);
    EndGrabIn(human->Victim());
    TickFrames(3);
    // The client joins only when the struggle is already in the idle. It has seen neither the
    // start nor the change of state, so both have to be rebuilt from what the server sends to a
    // newcomer.
    const int32 late = AddClient();
    AdvanceSeconds(2.5f);  // the catch-up, with a second request when the victim came later
    AQTestQTEZombie* zombieCopy = FindClientCopy(late, zombie);
    AQTestQTEZombie* humanCopy = FindClientCopy(late, human);
    ASSERT_TRUE(zombieCopy && humanCopy);
    ASSERT_TRUE(zombieCopy->Attacker()->IsTraitRunning());
    EXPECT_TRUE(humanCopy->Victim()->IsTraitRunning()) << "the attacker starts the victim's half there too";
    EXPECT_EQ(zombieCopy->Attacker()->GetStruggleId(), zombie->Attacker()->GetStruggleId());
    EXPECT_EQ(humanCopy->Victim()->GetStruggleData(), zombieCopy->Attacker()->GetStruggleData());
    EXPECT_EQ(StateOf(zombieCopy->Attacker()), QQTES_Idle);
    EXPECT_EQ(StateOf(humanCopy->Victim()), QQTES_Idle);
}

// ---- the server's checks --------------------------------------------------------------------------

// The records the grabbed player's connection may send for either half, checked against the server's
// own struggle; every refusal names its reason and changes nothing.
TEST_F(QTraitQTETest, TheServerTakesOnlyTheVictimsForwardStepsOfTheRunningStruggleFromTheGrabbedPlayer)
{
    StartServer(2);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    UQTestQTEAttacker* attacker = zombie->Attacker();
    APlayerController* grabbed = ServerControllerOf(0);
    APlayerController* other = ServerControllerOf(1);
    // Not-a-number is unequal to every value, itself included, and both < and > are false for it.
    // A range test written with those would let it through, so the struggle's number gets a row of
    // its own with this value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* m_what;
        // This is the state the server is in when the record arrives. The same reported state can
        // be right or wrong depending on it: a counter-attack is taken from the idle, stale after
        // the timed attack and not the client's to decide straight from the grab-in.
        QE_QTEState m_serverState;  // set on the server first
        // Alters the packed record before it is checked. It runs after the reported state has been
        // written, so a row can also replace the state byte with a value that is none.
        std::function<void(FQS_TraitRuntimeData&)> m_change;
        QE_QTEState m_reported;
        const APlayerController* m_from;
        const char* m_problem;  // empty: taken
    };
    auto none = [](FQS_TraitRuntimeData&) {};
    const FCase cases[] = {
        {"the idle after the grab-in", QQTES_Into, none, QQTES_Idle, grabbed, ""},
        {"the second record of a change", QQTES_Idle, none, QQTES_Idle, grabbed, ""},
        {"a counter-attack", QQTES_Idle, none, QQTES_HumanAttack, grabbed, ""},
        {"a failure", QQTES_Idle, none, QQTES_AIAttack_Failure, grabbed, ""},
        {"another player", QQTES_Into, none, QQTES_Idle, other, "another player's"},
        {"an earlier struggle", QQTES_Into, [](FQS_TraitRuntimeData& d) { d.m_vecParam1.Y -= 1.0f; }, QQTES_Idle, grabbed, "stale or foreign"},
        {"no struggle number", QQTES_Into, [](FQS_TraitRuntimeData& d) { d.m_vecParam1.Y = 0.0f; }, QQTES_Idle, grabbed, "stale or foreign"},
        {"a number that is none", QQTES_Into, [nan](FQS_TraitRuntimeData& d) { d.m_vecParam1.Y = nan; }, QQTES_Idle, grabbed, "stale or foreign"},
        {"the timed attack", QQTES_Idle, none, QQTES_AIAttack_Timer, grabbed, "does not decide"},
        {"a stumble", QQTES_Idle, none, QQTES_FinishWithStumble, grabbed, "does not decide"},
        {"no struggle", QQTES_Idle, none, QQTES_None, grabbed, "does not decide"},
        {"a state that is none", QQTES_Idle, [](FQS_TraitRuntimeData& d) { d.m_byteParam1 = 9; }, QQTES_Idle, grabbed, "which is none"},
        {"a counter after the timed attack hit", QQTES_AIAttack_Timer, none, QQTES_HumanAttack, grabbed, "(stale)"},
        {"the grab-in again", QQTES_Idle, none, QQTES_Into, grabbed, "(stale)"},
        {"a counter-attack skipping the idle", QQTES_Into, none, QQTES_HumanAttack, grabbed, "does not decide"},
        {"an attached flag of 0.5", QQTES_Into, [](FQS_TraitRuntimeData& d) { d.m_vecParam1.X = 0.5f; }, QQTES_Into, grabbed, "attached flag"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The field is written directly. SetQTEState would raise events, change the partner and
        // send records, and the rows would then affect each other.
        attacker->m_QTEState = c.m_serverState;
        // The start is placed 5 s in the past so that the rules about the earliest time of a step
        // do not interfere. The rows then test the sender, the number and the order of states
        // alone; the timing has its own tests below.
        attacker->GetStruggleData()->m_startTime = ServerWorld()->GetTimeSeconds() - 5.0f;
        FQS_TraitRuntimeData record = ClientRecord(attacker, c.m_reported);
        c.m_change(record);
        // The check gives its reason as text and AcceptClientRuntimeData gives the decision. Both
        // are asked for the same record, so a reason without a refusal, or the reverse, would be
        // noticed.
        const FString problem = attacker->GetClientRecordProblem(c.m_from, record);
        if (*c.m_problem == '\0')
        {
            EXPECT_EQ(problem, FString());
            EXPECT_TRUE(attacker->AcceptClientRuntimeData(c.m_from, record));
        }
        else
        {
            EXPECT_TRUE(problem.Contains(c.m_problem)) << *problem;
            EXPECT_FALSE(attacker->AcceptClientRuntimeData(c.m_from, record));
        }
        EXPECT_EQ(attacker->m_QTEState, c.m_serverState) << "a check changes nothing";
    }
    EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());

    // the struggle's own rules on the steps
    attacker->m_QTEState = QQTES_Idle;
    UQQTEStruggle* struggle = attacker->GetStruggleData();
    // These changes to the struggle come after the table, because with them its rows for a failure
    // and a counter-attack would no longer be taken. ClientStateStepProblem is asked directly,
    // which leaves out the checks of sender and number.
    struggle->m_attackCanBeFailed = false;
    EXPECT_TRUE(attacker->ClientStateStepProblem(QQTES_AIAttack_Failure).Contains("can not fail"));
    struggle->m_targetAreas[0].m_targetAttackName = NAME_None;
    EXPECT_TRUE(attacker->ClientStateStepProblem(QQTES_HumanAttack).Contains("without a target attack"));
}

TEST_F(QTraitQTETest, AClientsIdleComesNoSoonerThanTheGrabInTakesLessTheLatencyTolerance)
{
    StartServer(1);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    UQTestQTEAttacker* attacker = zombie->Attacker();
    // Both values are set here so that the limit does not depend on the defaults: 1.0 s less 0.25
    // s makes 0.75 s. A report after 0.7 s is therefore refused and one after 0.76 s is taken.
    attacker->m_clientMinIntoSeconds = 1.0f;
    attacker->m_clientStateLatencyTolerance = 0.25f;
    const float started = attacker->GetStruggleData()->m_startTime;
    const UObject* caller = ServerControllerOf(0);
    const struct
    {
        float m_after;
        bool m_taken;
    } cases[] = {{0.0f, false}, {0.7f, false}, {0.76f, true}, {3.0f, true}};
    for (const auto& c : cases)
    {
        // The start time is moved instead of letting the clock run. Each row thus gets its exact
        // age without frames in between, in which the struggle could go on.
        attacker->GetStruggleData()->m_startTime = ServerWorld()->GetTimeSeconds() - c.m_after;
        EXPECT_EQ(attacker->GetClientRecordProblem(caller, ClientRecord(attacker, QQTES_Idle)).IsEmpty(), c.m_taken) << c.m_after;
    }
    attacker->GetStruggleData()->m_startTime = started;
}

// An escape 0.2 s into the grab is a made one: the counter comes no sooner than the grab-in and the
// least time the aim must stay off the target, on the server's clock, less the latency tolerance.
TEST_F(QTraitQTETest, AClientsCounterComesNoSoonerThanTheGrabInAndAnHonestAimLessTheLatencyTolerance)
{
    StartServer(1);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    UQTestQTEAttacker* attacker = zombie->Attacker();
    attacker->m_clientMinIntoSeconds = 1.0f;
    attacker->m_clientStateLatencyTolerance = 0.25f;
    UQQTEStruggle* struggle = attacker->GetStruggleData();
    ASSERT_TRUE(struggle->HasTargetAttack());
    // Of the two difficulties the smaller time counts, since the rule asks for the earliest moment
    // any of them allows. 1.0 s of grab-in plus 0.3 s gives 1.3 s, and less the tolerance of 0.25
    // s that is 1.05 s: 1.03 s is refused and 1.07 s is taken.
    struggle->m_difficultySettings.SetNum(2);
    struggle->m_difficultySettings[0].m_minOutsideTargetTime = 0.5f;
    struggle->m_difficultySettings[1].m_minOutsideTargetTime = 0.3f;
    EXPECT_FLOAT_EQ(attacker->GetEarliestClientCounterSeconds(), 1.3f);
    const UObject* caller = ServerControllerOf(0);
    const float started = struggle->m_startTime;
    const struct
    {
        float m_after;
        bool m_taken;
    } cases[] = {{0.2f, false}, {1.0f, false}, {1.03f, false}, {1.07f, true}, {3.0f, true}};
    // The server has to be in the idle for the counter to be a valid step. From the grab-in it
    // would be refused whatever the time, and the rows would say nothing about the limit.
    attacker->m_QTEState = QQTES_Idle;
    for (const auto& c : cases)
    {
        struggle->m_startTime = ServerWorld()->GetTimeSeconds() - c.m_after;
        const FString problem = attacker->GetClientRecordProblem(caller, ClientRecord(attacker, QQTES_HumanAttack));
        EXPECT_EQ(problem.IsEmpty(), c.m_taken) << c.m_after << ": " << *problem;
    }
    struggle->m_startTime = started;
}

// Over the network: the grabbed player's records of the attacker go through its controller's relay and
// are checked; another player's never get that far or are refused; a client never starts a struggle
// and ends the attacker only once the struggle has an outcome.
TEST_F(QTraitQTETest, TheRelayTakesTheGrabbedPlayersStruggleAndRefusesEveryoneElsesAndEveryStart)
{
    StartServer(2);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    AQTestQTEHuman* bystander = StartPlayerStruggleWithBystander(zombie, player);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(0));
    AQPlayerController* others = Cast<AQPlayerController>(ClientController(1));
    AQTestQTEZombie* zombie0 = FindClientCopy(0, zombie);
    AQTestQTEZombie* zombie1 = FindClientCopy(1, zombie);
    ASSERT_TRUE(own && others && zombie0 && zombie1);
    // The relay names a trait by its index on the pawn. The server's index serves for the clients'
    // calls too, because every copy of the zombie creates its traits from the same class list.
    const int32 attackerIndex = zombie->GetTraitIndex(zombie->Attacker());
    AdvanceSeconds(1.0f);

    // a stale record from the grabbed player: refused, nothing changes
    FQS_TraitRuntimeData stale = ClientRecord(zombie0->Attacker(), QQTES_Idle);
    // The state and the sender would be accepted, so the changed number is the one thing wrong
    // with the record. The log text is checked as well, since an unchanged state alone could also
    // mean that the call did not arrive.
    stale.m_vecParam1.Y += 7.0f;
    m_log.Clear();
    own->ServerReplicateTraitRuntimeData(zombie0, attackerIndex, stale);
    TickFrames(3);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_Into);
    EXPECT_TRUE(m_log.Contains("stale or foreign", "LogQTrait", ELogVerbosity::Warning));

    // the other player, once its pawn is involved with the zombie, passes the relay but not the check
    FQS_TraitExecutionData marker;
    // The partner is set on the server's marker only. That makes the bystander involved with the
    // zombie in the server's eyes and opens the relay, so the next record gets as far as the
    // struggle's own check and is refused there for its sender.
    Cast<UQTestQTEMarker>(bystander->GetTraitByName(FName("Marker")))->m_serverPartner = zombie;
    ASSERT_TRUE(bystander->GetTraitByName(FName("Marker"))->ActivateTrait(marker));
    TickFrames(3);
    m_log.Clear();
    others->ServerReplicateTraitRuntimeData(zombie1, attackerIndex, ClientRecord(zombie1->Attacker(), QQTES_Idle));
    TickFrames(3);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_Into);
    EXPECT_TRUE(m_log.Contains("another player's", "LogQTrait", ELogVerbosity::Warning));

    // no client starts a struggle trait, not even the grabbed player
    const int32 id = zombie->Attacker()->GetStruggleId();
    m_log.Clear();
    FQS_TraitExecutionData start;
    start.m_actorParam1 = player;
    start.m_objectParam1 = UQTestStruggle::StaticClass();
    start.m_boolParam1 = true;
    // The start would be refused even with a victim and a class that fit the running struggle. The
    // id is compared afterwards because a start that went through would have drawn a new one, even
    // if the trait looked unchanged otherwise.
    own->ServerOnActivatedTrait(zombie0, attackerIndex, start);
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("only the server's own start", "LogQTrait", ELogVerbosity::Warning));
    EXPECT_EQ(zombie->Attacker()->GetStruggleId(), id);

    // the finish: refused in the idle, taken in an outcome
    AQTestQTEHuman* player0 = FindClientCopy(0, player);
    EndGrabIn(player0->Victim());
    TickFrames(3);
    ASSERT_EQ(StateOf(zombie->Attacker()), QQTES_Idle);
    m_log.Clear();
    // The same call is made twice, here in the idle and again after the counter-attack. Only the
    // state of the struggle has changed between the two, so the outcome is what makes the second
    // one acceptable.
    own->ServerFinishTrait(zombie0, zombie->Attacker()->m_name);
    TickFrames(3);
    EXPECT_TRUE(zombie->Attacker()->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("before it has an outcome", "LogQTrait", ELogVerbosity::Warning));
    player0->Victim()->PerformAttack(FName("Stab"));
    TickFrames(3);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_HumanAttack) << "the counter-attack was taken";
    own->ServerFinishTrait(zombie0, zombie->Attacker()->m_name);
    TickFrames(3);
    EXPECT_FALSE(zombie->Attacker()->IsTraitRunning());
    for (int32 client : {0, 1}) EXPECT_TRUE(ServerConnectionOf(client)->IsOpen());
}

// A record the grabbed player may send (its state fits) but that names another player's pawn: the
// server keeps it, yet the struggle involves only the pair, so the relay stays shut to that pawn.
TEST_F(QTraitQTETest, AStruggleRecordNamingAnotherPawnOpensNoRelayToIt)
{
    StartServer(2);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    AQTestQTEHuman* bystander = StartPlayerStruggleWithBystander(zombie, player);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(0));
    AQTestQTEZombie* zombie0 = FindClientCopy(0, zombie);
    AQTestQTEHuman* player0 = FindClientCopy(0, player);
    AQTestQTEHuman* bystander0 = FindClientCopy(0, bystander);
    ASSERT_TRUE(own && zombie0 && player0 && bystander0);
    ASSERT_EQ(StateOf(player->Victim()), QQTES_Into);

    m_log.Clear();
    // Both records keep the state the server has, so the state check accepts them, and only the
    // named actor differs. One is sent for the victim's half through the player's own pawn and one
    // for the zombie's half through the controller, which covers both ways in.
    FQS_TraitRuntimeData victimRecord = ClientRecord(player0->Victim(), QQTES_Into);
    victimRecord.m_actorParam1 = bystander0;
    victimRecord.m_createdOnClient = true;
    player0->ServerReplicateTraitRuntimeData(player0->GetTraitIndex(player0->Victim()), victimRecord);
    FQS_TraitRuntimeData attackerRecord = ClientRecord(zombie0->Attacker(), QQTES_Into);
    attackerRecord.m_actorParam1 = bystander0;
    own->ServerReplicateTraitRuntimeData(zombie0, zombie0->GetTraitIndex(zombie0->Attacker()), attackerRecord);
    TickFrames(3);
    // The server has stored the bystander in both records. This has to hold first, as the checks
    // after it are about what the stored actor must not lead to.
    ASSERT_EQ(player->Victim()->m_traitRuntimeData.m_actorParam1, bystander) << "the record itself fits";
    ASSERT_EQ(zombie->Attacker()->m_traitRuntimeData.m_actorParam1, bystander);
    EXPECT_FALSE(m_log.Contains("Rejected RPC"));

    // Involvement follows the pair held in the struggle and not the actor in the last record. If
    // it followed the record, a client could name any pawn and then reach that pawn's traits
    // through the relay.
    EXPECT_TRUE(player->IsInteractingThroughTraits(zombie));
    EXPECT_FALSE(player->IsInteractingThroughTraits(bystander));
    EXPECT_FALSE(zombie->IsInteractingThroughTraits(bystander));
    FQS_TraitExecutionData marker;
    marker.m_actorParam1 = bystander0;
    own->ServerOnActivatedTrait(bystander0, bystander0->GetTraitIndex(bystander0->GetTraitByName(FName("Marker"))), marker);
    TickFrames(3);
    EXPECT_FALSE(bystander->GetTraitByName(FName("Marker"))->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("no trait of either pawn involves the other", "LogQPlayerController", ELogVerbosity::Warning));
}

// The server may end the struggle while the grabbed player's finish of it is still on its way: the late
// finish of a trait the server has already ended changes nothing and is no fault of the client's.
TEST_F(QTraitQTETest, ALateFinishOfAStruggleTheServerEndedIsDroppedWithoutAFault)
{
    StartServer(1);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(0));
    AQTestQTEZombie* zombie0 = FindClientCopy(0, zombie);
    ASSERT_TRUE(own && zombie0);
    // The name is read before the trait is finished, and it is what the client sends: a finish
    // identifies its trait by name, not by index.
    const FName attackerName = zombie->Attacker()->m_name;
    zombie->Attacker()->FinishTrait();
    ASSERT_FALSE(zombie->Attacker()->IsTraitRunning());
    m_log.Clear();
    // On the client the call is an ordinary one, sent as if its own copy had just finished. It
    // must pass without a "Rejected RPC" line, since such a crossing happens without any fault of
    // the client.
    own->ServerFinishTrait(zombie0, attackerName);
    TickFrames(3);
    EXPECT_FALSE(m_log.Contains("Rejected RPC")) << "a finish crossing the server's own end";
    EXPECT_FALSE(zombie->Attacker()->IsTraitRunning());
    EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());

    // a finish of a trait that ends by itself is never sent: stopped or not, it stays refused
    AQTestQTEHuman* player0 = FindClientCopy(0, player);
    ASSERT_NE(player0, nullptr);
    // The marker is not running, as the struggle trait was not when its finish arrived. So being
    // stopped is not what excuses a late finish; it depends on whether a client may finish that
    // trait at all.
    ASSERT_FALSE(player->GetTraitByName(FName("Marker"))->IsTraitRunning());
    own->ServerFinishTrait(player0, FName("Marker"));
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("finishes Marker, which ends by itself", "LogQTrait", ELogVerbosity::Warning));
}

// A counter that crossed the server's timed attack on its way is stale, an honest client's: 200 of them
// in the refusal window change nothing and close nothing.
TEST_F(QTraitQTETest, ACounterThatCrossedTheServersTimedAttackIsLoggedNotCounted)
{
    StartServer(1);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEHuman* player = nullptr;
    StartPlayerStruggle(zombie, player);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(0));
    AQTestQTEZombie* zombie0 = FindClientCopy(0, zombie);
    ASSERT_TRUE(own && zombie0);
    AdvanceSeconds(1.0f);
    // the server's struggle went on to its timed attack (set by hand: stands in for the timer)
    zombie->Attacker()->m_QTEState = QQTES_AIAttack_Timer;
    // With a limit of 10, the 200 stale records below would close the connection if they counted
    // as refusals, even if only a small part of them did.
    ServerDriver()->MaxRefusedCalls = 10;
    const int32 attackerIndex = zombie->GetTraitIndex(zombie->Attacker());
    m_log.Clear();
    for (int32 call = 0; call < 200; ++call)
    {
        own->ServerReplicateTraitRuntimeData(zombie0, attackerIndex, ClientRecord(zombie0->Attacker(), QQTES_HumanAttack));
        // A frame runs after every twentieth call, so the 200 records arrive in ten batches and
        // are not held back to pile up in a single frame.
        if (call % 20 == 19) TickFrames(1);
    }
    TickFrames(3);
    EXPECT_EQ(StateOf(zombie->Attacker()), QQTES_AIAttack_Timer);
    EXPECT_TRUE(m_log.Contains("(stale)", "LogQTrait", ELogVerbosity::Warning));
    // The harness gives null for a connection that has been closed, so this shows that the client
    // is still connected after 200 stale records.
    ASSERT_NE(ServerConnectionOf(0), nullptr);
    ASSERT_TRUE(zombie->Attacker()->IsTraitRunning());
    // a step the victim's machine never decides still counts
    for (int32 call = 0; call <= 10; ++call) own->ServerReplicateTraitRuntimeData(zombie0, attackerIndex, ClientRecord(zombie0->Attacker(), QQTES_None));
    // Eleven records were sent, one more than the limit of 10. They report the end of the
    // struggle, which is not the client's to decide, so these are counted, and the last of them
    // goes past the limit.
    TickFrames(3);
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}

TEST_F(QTraitQTETest, ARecordForAStruggleBetweenAIPawnsIsRefusedFromAnyClient)
{
    StartServer(1);
    AQTestQTEZombie* zombie = nullptr;
    AQTestQTEZombie* human = nullptr;
    StartAIStruggle(zombie, human);
    // The client has a valid controller, but it controls neither pawn. With no player in the
    // struggle there is nobody whose word the server would take, so both a record that fits the
    // running struggle and a finish are refused.
    const UObject* caller = ServerControllerOf(0);
    const FQS_TraitRuntimeData record = ClientRecord(zombie->Attacker(), QQTES_Into);
    EXPECT_TRUE(zombie->Attacker()->GetClientRecordProblem(caller, record).Contains("no player controls"));
    EXPECT_FALSE(zombie->Attacker()->AcceptClientRuntimeData(caller, record));
    EXPECT_FALSE(zombie->Attacker()->AcceptClientFinish(caller));
    // The refused finish must leave the struggle running, which is checked on the trait itself and
    // not just by the return value.
    EXPECT_TRUE(zombie->Attacker()->IsTraitRunning());
}
