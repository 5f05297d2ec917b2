// The AI's cover, throw and turn traits on a dedicated server with clients, driven as the AI
// behaviour drives them: the cover reaction and its ducking flag reach every machine and a late
// joiner, the throw carries its kind and weapon, the turn is classified by angle and side and asks
// the animation instance for its animation, and a client's records of any of them are refused.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "TestUtilities/TestGeometry.h"
#include "TestUtilities/TestMontage.h"
#include "Trait/QTrait_AIThrow.h"
#include "Trait/QTrait_AITurnAnimation.h"
#include "Trait/QTrait_EnterAndLeaveCover.h"
#include "Trait/QTrait_InCover.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include "Net/UnrealNetwork.h"

namespace
{
// The cover trait as its script subclass: takes its start, keeps the ducking events, the restarts
// and the runtime records it was given; catches late joiners up, as a blueprint may set.
class UQCoverTestInCover : public UQTrait_InCover
{
    DECLARE_CLASS(UQCoverTestInCover, UQTrait_InCover)
public:
    explicit UQCoverTestInCover(const FObjectInitializer& init) : Super(init) { m_initialReplication = true; }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void OnDuckingStateChanged(bool newDuckingState) override { m_duckingEvents.Add(newDuckingState); }
    void OnBeingRestartedEarly() override { ++m_restarts; }
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override
    {
        ++m_runtimeRecords;
        Super::ApplyRuntimeData(data);
    }
    TArray<bool> m_duckingEvents;
    int32 m_restarts = 0;
    int32 m_runtimeRecords = 0;
};

class UQCoverTestEnterAndLeave : public UQTrait_EnterAndLeaveCover
{
    DECLARE_CLASS(UQCoverTestEnterAndLeave, UQTrait_EnterAndLeaveCover)
public:
    using Super::Super;
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};

class UQCoverTestThrow : public UQTrait_AIThrow
{
    DECLARE_CLASS(UQCoverTestThrow, UQTrait_AIThrow)
public:
    using Super::Super;
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};

class UQCoverTestTurn : public UQTrait_AITurnAnimation
{
    DECLARE_CLASS(UQCoverTestTurn, UQTrait_AITurnAnimation)
public:
    using Super::Super;
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void OnBeingRestartedEarly() override { ++m_restarts; }
    int32 m_restarts = 0;
};

// The animation graph's answer to a turn: its montage for each kind it has, and what it was asked.
class UQCoverTestAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQCoverTestAnim, UQAnimGraphInstance)
public:
    using Super::Super;
    UAnimMontage* OnEvaluateTurnAnimation(int32 turnType, int32 aiStance) override
    {
        m_asked.Add({turnType, aiStance});
        UAnimMontage** found = m_turns.Find(turnType);
        return found ? *found : nullptr;
    }
    TMap<int32, UAnimMontage*> m_turns;
    TArray<std::pair<int32, int32>> m_asked;
};

void ListCoverTraits(AQPawn& pawn)
{
    pawn.m_traitBlueprints = {UQCoverTestInCover::StaticClass(), UQCoverTestEnterAndLeave::StaticClass(), UQCoverTestThrow::StaticClass(),
                              UQCoverTestTurn::StaticClass()};
}

class AQCoverTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQCoverTestPawn, AQTestPawn)
public:
    explicit AQCoverTestPawn(const FObjectInitializer& init) : Super(init) { ListCoverTraits(*this); }
};

class AQCoverTestPawnAI : public AQPawnAI
{
    DECLARE_CLASS(AQCoverTestPawnAI, AQPawnAI)
public:
    explicit AQCoverTestPawnAI(const FObjectInitializer& init) : Super(init) { ListCoverTraits(*this); }
};
}  // namespace

IMPLEMENT_CLASS(UQCoverTestInCover, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQCoverTestEnterAndLeave, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQCoverTestThrow, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQCoverTestTurn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQCoverTestAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQCoverTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQCoverTestPawnAI, "/Script/RKGameTests", CLASS_None)

class QTraitCoverTest : public FQPawnTest
{
protected:
    // ground in every world, so the pawns stay where they were put
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQPawnTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
    }
    // A montage every machine reaches by its path, as content is.
    static UAnimMontage* MakeAssetMontage(const char* name)
    {
        UPackage* package = CreatePackage(nullptr, *FString::Printf("/Game/Tests/Turns/%s", name));
        UAnimMontage* montage = NewObject<UAnimMontage>(package, UAnimMontage::StaticClass(), FName(name));
        montage->SequenceLength = 1.0f;
        return montage;
    }
    AQCoverTestPawnAI* SpawnDrivenAI(const FVector& location = FVector(300.0f, 0.0f, 0.0f))
    {
        AQCoverTestPawnAI* pawn = SpawnPawn<AQCoverTestPawnAI>(location);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* brain = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        brain->Possess(pawn);
        TickFrames(5);
        return pawn;
    }
    AQCoverTestPawn* SpawnPlayerPawn(int32 client)
    {
        AQCoverTestPawn* pawn = SpawnPawn<AQCoverTestPawn>(FVector(0.0f, 300.0f * (client + 1), 0.0f));
        ServerControllerOf(client)->Possess(pawn);
        TickFrames(5);
        return pawn;
    }
    // The pawn on a machine: -1 the server, else that client's copy.
    template <typename T>
    T* On(int32 machine, T* pawn)
    {
        return machine < 0 ? pawn : FindClientCopy(machine, static_cast<const T*>(pawn));
    }
    template <typename T>
    static T* TraitOf(const AQPawn* pawn, const char* name)
    {
        return pawn ? Cast<T>(pawn->GetTraitByName(FName(name))) : nullptr;
    }
    static UQCoverTestInCover* CoverOf(const AQPawn* pawn) { return TraitOf<UQCoverTestInCover>(pawn, "QTrait_InCover"); }
    static UQCoverTestThrow* ThrowOf(const AQPawn* pawn) { return TraitOf<UQCoverTestThrow>(pawn, "QTrait_Throw"); }
    static UQCoverTestTurn* TurnOf(const AQPawn* pawn) { return TraitOf<UQCoverTestTurn>(pawn, "QTrait_AITurnAnimation"); }
    static UQCoverTestAnim* GiveAnim(AQPawn* pawn)
    {
        pawn->GetMesh()->SetAnimInstanceClass(UQCoverTestAnim::StaticClass());
        return Cast<UQCoverTestAnim>(pawn->GetMesh()->GetAnimInstance());
    }
};

// The reaction starts on every machine with its side, cover and angle, ducking; the server's ducking
// changes reach the clients as runtime data and raise the event once per change everywhere; the
// server's finish ends it everywhere.
TEST_F(QTraitCoverTest, AnAIPawnEntersDucksAndLeavesCoverOnEveryMachine)
{
    StartServer(2);
    AQCoverTestPawnAI* ai = SpawnDrivenAI();
    UQCoverTestInCover* cover = CoverOf(ai);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->m_endDictatedByServer);
    EXPECT_TRUE(cover->m_supportsEarlyRestart);

    ASSERT_TRUE(cover->StartCoverReaction(QRTC_FromLeft, true, 45.0f));
    EXPECT_EQ(ai->m_specialAction, QAISA_Cover);
    EXPECT_EQ(cover->m_traitExecutionData.m_byteParam1, QRTC_FromLeft);
    EXPECT_TRUE(cover->m_traitExecutionData.m_boolParam1);
    EXPECT_TRUE(cover->m_traitExecutionData.m_boolParam2);
    EXPECT_FLOAT_EQ(cover->m_traitExecutionData.m_floatParam1, 45.0f);
    EXPECT_EQ(cover->GetDebugText(), FString(" | EnterCover | IsDucking | FromLeft"));
    TickFrames(5);
    for (int32 machine : {-1, 0, 1})
    {
        SCOPED_TRACE(machine);
        const UQCoverTestInCover* copy = CoverOf(On(machine, ai));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsTraitRunning());
        EXPECT_EQ(copy->m_reactToCoverState, QRTC_FromLeft);
        EXPECT_TRUE(copy->m_enterCover);
        EXPECT_TRUE(copy->m_isDucking);
        EXPECT_FLOAT_EQ(copy->m_angleTurn, 45.0f);
        EXPECT_TRUE(copy->m_duckingEvents.IsEmpty());
    }

    AdvanceSeconds(0.5f);
    ASSERT_TRUE(cover->UpdateCover(true));
    const float duckedAt = cover->m_lastTimeStampDucking;
    EXPECT_FLOAT_EQ(duckedAt, ServerWorld()->GetTimeSeconds());
    EXPECT_GT(duckedAt, 0.0f);
    AdvanceSeconds(0.5f);
    ASSERT_TRUE(cover->UpdateCover(false));
    EXPECT_FLOAT_EQ(cover->m_lastTimeStampDucking, duckedAt) << "an update without ducking keeps the time";
    EXPECT_EQ(cover->m_duckingEvents, TArray<bool>({false}));
    TickFrames(5);
    for (int32 client : {0, 1})
    {
        SCOPED_TRACE(client);
        const UQCoverTestInCover* copy = CoverOf(On(client, ai));
        EXPECT_FALSE(copy->m_isDucking);
        EXPECT_EQ(copy->m_duckingEvents, TArray<bool>({false}));
        EXPECT_EQ(copy->m_runtimeRecords, 2);
    }

    // the same flag again: sent, but no event anywhere
    ASSERT_TRUE(cover->UpdateCover(false));
    TickFrames(5);
    EXPECT_EQ(cover->m_duckingEvents.Num(), 1);
    for (int32 client : {0, 1})
    {
        SCOPED_TRACE(client);
        const UQCoverTestInCover* copy = CoverOf(On(client, ai));
        EXPECT_EQ(copy->m_runtimeRecords, 3);
        EXPECT_EQ(copy->m_duckingEvents.Num(), 1);
    }

    cover->FinishTrait();
    TickFrames(5);
    for (int32 machine : {-1, 0, 1}) EXPECT_FALSE(CoverOf(On(machine, ai))->IsTraitRunning()) << machine;
}

// Ducking without a cover: special action 4, no reaction side; a second reaction while it runs
// restarts it on every machine with the new record.
TEST_F(QTraitCoverTest, DuckingWithoutCoverAndASecondReactionRestartTheTrait)
{
    StartServer(1);
    AQCoverTestPawnAI* ai = SpawnDrivenAI();
    UQCoverTestInCover* cover = CoverOf(ai);
    ASSERT_TRUE(cover->StartDuckingNoCover());
    EXPECT_EQ(ai->m_specialAction, QAISA_Crouch);
    EXPECT_EQ(cover->m_reactToCoverState, QRTC_NoReact);
    EXPECT_FALSE(cover->m_enterCover);
    EXPECT_FLOAT_EQ(cover->m_angleTurn, 0.0f);
    EXPECT_EQ(cover->GetDebugText(), FString(" | NoCover | IsDucking | NoReact"));
    TickFrames(5);
    const UQCoverTestInCover* copy = CoverOf(On(0, ai));
    ASSERT_TRUE(copy->IsTraitRunning());
    EXPECT_EQ(copy->m_reactToCoverState, QRTC_NoReact);
    EXPECT_TRUE(copy->m_isDucking);

    ASSERT_TRUE(cover->StartCoverReaction(QRTC_FromBack, false, -30.0f));
    EXPECT_EQ(ai->m_specialAction, QAISA_NoAction) << "a reaction without entering clears the special action";
    EXPECT_EQ(cover->m_restarts, 1);
    EXPECT_EQ(cover->m_traitExecutionData.m_startResult, QTSR_StartForegroundRestartSelf);
    TickFrames(5);
    EXPECT_EQ(copy->m_restarts, 1);
    EXPECT_TRUE(copy->IsTraitRunning());
    EXPECT_EQ(copy->m_reactToCoverState, QRTC_FromBack);
    EXPECT_FLOAT_EQ(copy->m_angleTurn, -30.0f);
    EXPECT_EQ(cover->GetDebugText(), FString(" | NoCover | IsDucking | FromBack"));
}

// The debug text names the sides 1 to 5 and nothing for the others.
TEST_F(QTraitCoverTest, TheCoverDebugTextNamesOnlyKnownSides)
{
    StartServer(0);
    AQCoverTestPawnAI* ai = SpawnPawn<AQCoverTestPawnAI>();
    UQCoverTestInCover* cover = CoverOf(ai);
    const std::pair<uint8, const char*> cases[] = {
        {QRTC_INVALID, " | NoCover"},          {QRTC_FromRight, " | NoCover | FromRight"}, {QRTC_FromLeft, " | NoCover | FromLeft"},
        {QRTC_FromFront, " | NoCover | FromFront"}, {QRTC_FromBack, " | NoCover | FromBack"}, {QRTC_NoReact, " | NoCover | NoReact"},
        {QRTC_MAX, " | NoCover"},              {200, " | NoCover"},
    };
    for (const auto& [side, text] : cases)
    {
        SCOPED_TRACE(side);
        FQS_TraitExecutionData data;
        data.m_byteParam1 = side;
        cover->ApplyTraitExecutionData(data);
        EXPECT_EQ(cover->GetDebugText(), FString(text));
    }
}

// Only an AI pawn reacts to cover: on a player's pawn both starts answer false and nothing runs.
TEST_F(QTraitCoverTest, APlayerPawnNeitherReactsNorDucks)
{
    StartServer(1);
    AQCoverTestPawn* player = SpawnPlayerPawn(0);
    UQCoverTestInCover* cover = CoverOf(player);
    EXPECT_FALSE(cover->StartCoverReaction(QRTC_FromFront, true, 10.0f));
    EXPECT_FALSE(cover->StartDuckingNoCover());
    EXPECT_FALSE(cover->IsTraitRunning());
    EXPECT_FALSE(cover->m_isDucking);
    TickFrames(5);
    EXPECT_FALSE(CoverOf(On(0, player))->IsTraitRunning());
}

// A client that comes later starts the running reaction with the server's latest ducking flag.
TEST_F(QTraitCoverTest, ALateJoinerSeesTheCoverWithTheCurrentDucking)
{
    StartServer(1);
    AQCoverTestPawnAI* ai = SpawnDrivenAI();
    UQCoverTestInCover* cover = CoverOf(ai);
    ASSERT_TRUE(cover->StartCoverReaction(QRTC_FromRight, true, 90.0f));
    TickFrames(3);
    ASSERT_TRUE(cover->UpdateCover(false));
    TickFrames(3);
    const int32 late = AddClient();
    AdvanceSeconds(2.5f);
    const UQCoverTestInCover* copy = CoverOf(On(late, ai));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->IsTraitRunning());
    EXPECT_EQ(copy->m_reactToCoverState, QRTC_FromRight);
    EXPECT_TRUE(copy->m_enterCover);
    EXPECT_FLOAT_EQ(copy->m_angleTurn, 90.0f);
    EXPECT_FALSE(copy->m_isDucking);
}

// The throw reaches every machine with its kind and weapon; a weapon that is gone or no weapon, and a
// kind past the last, arrive as none (the latter with a warning).
TEST_F(QTraitCoverTest, AnAIThrowCarriesItsKindAndWeaponToEveryMachine)
{
    StartServer(2);
    AQCoverTestPawnAI* ai = SpawnDrivenAI();
    AQTestWeapon* weapon = GiveWeapon(ai, QIST_MainHand);
    TickFrames(5);
    UQCoverTestThrow* aiThrow = ThrowOf(ai);
    ASSERT_NE(aiThrow, nullptr);
    ASSERT_TRUE(aiThrow->StartThrow(QEAITT_Long, weapon));
    EXPECT_FALSE(aiThrow->m_traitExecutionData.m_createdOnClient);
    TickFrames(5);
    for (int32 machine : {-1, 0, 1})
    {
        SCOPED_TRACE(machine);
        const UQCoverTestThrow* copy = ThrowOf(On(machine, ai));
        ASSERT_TRUE(copy->IsTraitRunning());
        EXPECT_EQ(copy->m_throwType, QEAITT_Long);
        EXPECT_EQ(copy->m_throwWeapon, On(machine, static_cast<AQWeapon*>(weapon)));
        EXPECT_NE(copy->m_throwWeapon, nullptr);
    }
    aiThrow->FinishTrait();
    TickFrames(3);

    struct FCase
    {
        const char* m_what;
        uint8 m_type;
        UObject* m_object;
        QE_AIThrowType m_expectedType;
        bool m_hasWeapon;
        bool m_warns;
    } cases[] = {
        {"short with the weapon", QEAITT_Short, weapon, QEAITT_Short, true, false},
        {"no weapon", QEAITT_Long, nullptr, QEAITT_Long, false, false},
        {"an object that is no weapon", QEAITT_Short, ai, QEAITT_Short, false, false},
        {"a kind past the last", QEAITT_MAX, weapon, QEAITT_Invalid, true, true},
        {"a kind far past the last", 250, weapon, QEAITT_Invalid, true, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FLogCapture log;
        FQS_TraitExecutionData data;
        data.m_byteParam1 = c.m_type;
        data.m_objectParam1 = c.m_object;
        aiThrow->ApplyTraitExecutionData(data);
        EXPECT_EQ(aiThrow->m_throwType, c.m_expectedType);
        EXPECT_EQ(aiThrow->m_throwWeapon, c.m_hasWeapon ? static_cast<AQWeapon*>(weapon) : nullptr);
        EXPECT_EQ(log.Count("is none; thrown as invalid"), c.m_warns ? 1 : 0);
    }
}

// Turns by angle and side: kind, asked stance, scale in the record, the animation, m_disableAI from
// the combat stance; no turn for a near target ahead or without an animation.
TEST_F(QTraitCoverTest, ATurnIsClassifiedByAngleAndSideAndScaledToTheAngle)
{
    StartServer(0);
    AQCoverTestPawnAI* ai = SpawnPawn<AQCoverTestPawnAI>();
    UQCoverTestTurn* turn = TurnOf(ai);
    ASSERT_NE(turn, nullptr);
    UQCoverTestAnim* anim = NewObject<UQCoverTestAnim>(ai->GetMesh());
    for (int32 kind = 1; kind <= 7; ++kind) anim->m_turns.Add(kind, MakeTestMontage("Turn"));
    const FVector at(100.0f, 100.0f, 0.0f);
    const FRotator facing(0.0f, 90.0f, 0.0f);  // looking along +Y; +X lies to the left
    auto toward = [&](float yawFromFacing, float distance) {
        const float yaw = FMath::DegreesToRadians(90.0f + yawFromFacing);
        return at + FVector(FMath::Cos(yaw), FMath::Sin(yaw), 0.0f) * distance + FVector(0.0f, 0.0f, 40.0f);
    };
    struct FCase
    {
        const char* m_what;
        FVector m_target;
        uint8 m_stance;
        int32 m_kind;  // 0: no turn
        float m_scale;
    } cases[] = {
        {"far ahead", toward(0.0f, 500.0f), QAIS_Roaming, UQTrait_AITurnAnimation::Forward, 1.0f},
        {"near ahead", toward(0.0f, 150.0f), QAIS_Roaming, UQTrait_AITurnAnimation::NoTurn, 0.0f},
        {"slightly right, near", toward(10.0f, 150.0f), QAIS_Roaming, UQTrait_AITurnAnimation::NoTurn, 0.0f},
        {"60 right", toward(60.0f, 150.0f), QAIS_InCombat, UQTrait_AITurnAnimation::Right90, 60.0f / 90.0f},
        {"60 left", toward(-60.0f, 150.0f), QAIS_Roaming, UQTrait_AITurnAnimation::Left90, 60.0f / 90.0f},
        {"150 right", toward(150.0f, 400.0f), QAIS_Searching, UQTrait_AITurnAnimation::Right180, 150.0f / 180.0f},
        {"170 left", toward(-170.0f, 400.0f), QAIS_InCombat, UQTrait_AITurnAnimation::Left180, 170.0f / 180.0f},
        {"on the pawn itself", at, QAIS_Idle, UQTrait_AITurnAnimation::Right90, 1.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        anim->m_asked.Reset();
        if (turn->IsTraitRunning()) turn->FinishTrait();
        turn->m_disableAI = false;
        turn->TryPlayTurnAnimation(at, facing, anim, c.m_stance, c.m_target);
        if (c.m_kind == UQTrait_AITurnAnimation::NoTurn)
        {
            EXPECT_TRUE(anim->m_asked.IsEmpty());
            EXPECT_FALSE(turn->IsTraitRunning());
            continue;
        }
        ASSERT_EQ(anim->m_asked.Num(), 1);
        EXPECT_EQ(anim->m_asked[0].first, c.m_kind);
        EXPECT_EQ(anim->m_asked[0].second, c.m_stance);
        ASSERT_TRUE(turn->IsTraitRunning());
        EXPECT_NEAR(turn->m_traitExecutionData.m_vecParam1.X, c.m_scale, 0.001f);
        EXPECT_NEAR(turn->m_traitExecutionData.m_vecParam1.Y, c.m_scale, 0.001f);
        EXPECT_FLOAT_EQ(turn->m_traitExecutionData.m_vecParam1.Z, 1.0f);
        EXPECT_EQ(turn->m_traitExecutionData.m_objectParam1, anim->m_turns[c.m_kind]);
        EXPECT_EQ(turn->m_disableAI, c.m_stance == QAIS_InCombat);
    }
    if (turn->IsTraitRunning()) turn->FinishTrait();

    // lowered 45-degree threshold: 30 degrees becomes a 45 turn on either side
    turn->m_minTurnAngleFor90DegreeTurn = 45.0f;
    for (const auto& [yaw, kind] : {std::pair{30.0f, 5}, std::pair{-30.0f, 2}})
    {
        SCOPED_TRACE(yaw);
        anim->m_asked.Reset();
        turn->TryPlayTurnAnimation(at, facing, anim, QAIS_Roaming, toward(yaw, 300.0f));
        ASSERT_EQ(anim->m_asked.Num(), 1);
        EXPECT_EQ(anim->m_asked[0].first, kind);
        EXPECT_NEAR(turn->m_traitExecutionData.m_vecParam1.X, 30.0f / 45.0f, 0.001f);
        turn->FinishTrait();
    }

    // no animation for the kind: asked, not started
    anim->m_turns.Remove(UQTrait_AITurnAnimation::Right90);
    anim->m_asked.Reset();
    turn->TryPlayTurnAnimation(at, facing, anim, QAIS_Roaming, toward(60.0f, 300.0f));
    EXPECT_EQ(anim->m_asked.Num(), 1);
    EXPECT_FALSE(turn->IsTraitRunning());

    // no animation instance: warned, nothing asked or started
    FLogCapture log;
    turn->TryPlayTurnAnimation(at, facing, nullptr, QAIS_Roaming, toward(150.0f, 300.0f));
    EXPECT_EQ(log.Count("TryPlayTurnAnimation is called without an animGraphInstance."), 1);
    EXPECT_FALSE(turn->IsTraitRunning());
}

// The pawn's turn goes through its mesh's animation instance and the stance; the turn reaches the
// clients with its animation, and a second turn while one plays restarts it there too. A pawn
// without the trait logs the name it looked for.
TEST_F(QTraitCoverTest, TheAIPawnTurnsThroughItsTraitOnEveryMachine)
{
    StartServer(2);
    AQCoverTestPawnAI* ai = SpawnDrivenAI(FVector::ZeroVector);
    UQCoverTestAnim* anim = GiveAnim(ai);
    ASSERT_NE(anim, nullptr);
    UAnimMontage* right180 = MakeAssetMontage("AM_TurnRight180");
    UAnimMontage* left90 = MakeAssetMontage("AM_TurnLeft90");
    anim->m_turns.Add(UQTrait_AITurnAnimation::Right180, right180);
    anim->m_turns.Add(UQTrait_AITurnAnimation::Left90, left90);
    ai->m_stance = QAIS_Searching;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_stance, ai);
    ai->TryPlayTurnAnimation(FVector(-300.0f, 10.0f, 0.0f));  // behind, a little to the right
    ASSERT_EQ(anim->m_asked.Num(), 1);
    EXPECT_EQ(anim->m_asked[0], std::make_pair(int32(UQTrait_AITurnAnimation::Right180), int32(QAIS_Searching)));
    TickFrames(5);
    for (int32 machine : {-1, 0, 1})
    {
        SCOPED_TRACE(machine);
        const UQCoverTestTurn* copy = TurnOf(On(machine, ai));
        ASSERT_TRUE(copy->IsTraitRunning());
        EXPECT_EQ(copy->m_traitExecutionData.m_objectParam1, right180);
        EXPECT_GT(copy->m_traitExecutionData.m_vecParam1.X, 0.9f);
    }
    ai->TryPlayTurnAnimation(FVector(0.0f, -300.0f, 0.0f));  // 90 to the left
    TickFrames(5);
    for (int32 machine : {-1, 0, 1})
    {
        SCOPED_TRACE(machine);
        const UQCoverTestTurn* copy = TurnOf(On(machine, ai));
        EXPECT_TRUE(copy->IsTraitRunning());
        EXPECT_EQ(copy->m_restarts, 1);
        EXPECT_EQ(copy->m_traitExecutionData.m_objectParam1, left90);
        EXPECT_NEAR(copy->m_traitExecutionData.m_vecParam1.X, 1.0f, 0.01f);
    }

    ai->m_traitAITurnAnimationName = FName("NoSuchTrait");
    FLogCapture log;
    ai->TryPlayTurnAnimation(FVector(300.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count(FString::Printf("TryPlayTurnAnimation: Can not find trait named NoSuchTrait on pawn %s", *ai->GetName())), 1);
}

// A client can not start, update or finish any of the AI traits, neither on an AI pawn (through its
// controller) nor on its own pawn: each is refused and logged, changes nothing, and the client stays.
TEST_F(QTraitCoverTest, AClientsRecordsOfTheAITraitsAreRefused)
{
    StartServer(2);
    AQCoverTestPawn* own = SpawnPlayerPawn(0);
    SpawnPlayerPawn(1);
    AQCoverTestPawnAI* ai = SpawnDrivenAI(FVector(200.0f, 300.0f, 0.0f));
    // the player's pawn is engaged with the AI, so his controller may relay for it
    AddRunningTrait(own, "Engaged", false)->m_serverPartner = ai;
    // each refusal in a log window of its own: the server logs a few per window and connection
    auto nextWindow = [&] { OpenFreshRefusalWindows(ServerDriver()); };
    const char* const traits[] = {"QTrait_InCover", "QTrait_EnterAndLeaveCover", "QTrait_Throw", "QTrait_AITurnAnimation"};
    for (AQPawn* pawn : {static_cast<AQPawn*>(ai), static_cast<AQPawn*>(own)})
    {
        for (const char* name : traits)
        {
            SCOPED_TRACE(*FString::Printf("%s on %s", name, *pawn->GetName()));
            UQTrait* serverTrait = TraitOf<UQTrait>(pawn, name);
            UQTrait* clientTrait = TraitOf<UQTrait>(On(0, pawn), name);
            ASSERT_TRUE(serverTrait && clientTrait);

            // a start
            {
                FLogCapture log;
                FQS_TraitExecutionData data;
                data.m_byteParam1 = 1;
                nextWindow();
                clientTrait->ActivateTrait(data);
                TickFrames(5);
                EXPECT_EQ(log.Count("a client's start"), 1);
                EXPECT_EQ(log.Count("which only the server"), 1);
                EXPECT_FALSE(serverTrait->IsTraitRunning());
                EXPECT_FALSE(TraitOf<UQTrait>(On(1, pawn), name)->IsTraitRunning());
                if (clientTrait->IsTraitRunning()) clientTrait->CancelTrait();
            }

            // runtime data and a finish of one the server runs
            FQS_TraitExecutionData start;
            ASSERT_TRUE(serverTrait->ActivateTrait(start));
            TickFrames(5);
            ASSERT_TRUE(clientTrait->IsTraitRunning());
            {
                FLogCapture log;
                FQS_TraitRuntimeData data;
                data.m_boolParam1 = true;
                data.m_byteParam1 = 7;
                nextWindow();
                clientTrait->SendRuntimeDataNow(data);
                TickFrames(5);
                EXPECT_EQ(log.Count("a client's record"), 1);
                EXPECT_EQ(serverTrait->m_traitRuntimeData.m_byteParam1, 0);
                EXPECT_EQ(TraitOf<UQTrait>(On(1, pawn), name)->m_traitRuntimeData.m_byteParam1, 0);
            }
            if (serverTrait->m_endDictatedByServer)
            {
                // only a server-ended trait's finish is sent at all
                FLogCapture log;
                nextWindow();
                clientTrait->FinishTrait();
                TickFrames(5);
                EXPECT_EQ(log.Count("a client's finish"), 1);
                EXPECT_TRUE(serverTrait->IsTraitRunning());
                EXPECT_TRUE(TraitOf<UQTrait>(On(1, pawn), name)->IsTraitRunning());
            }
            serverTrait->ForceFinishTrait();
            TickFrames(5);
            // a trait that ends by itself ends on each machine on its own
            for (int32 client : {0, 1})
                if (UQTrait* copy = TraitOf<UQTrait>(On(client, pawn), name); copy->IsTraitRunning()) copy->CancelTrait();
            ASSERT_NE(ServerConnectionOf(0), nullptr);
            EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());
        }
    }
}
