// Ledges on small test geometry in a dedicated-server world: validation by chunks (a clear edge, a
// post blocking a chunk, a post along the whole edge, a tilted ledge), the depth of the ground on both
// sides, the collision boxes on the ledge trace channel, the links across the ledge, the interaction
// states, the answers climbers get, the AI world registration, window ledges admitting one climber
// and the console line that rebuilds every ledge.
#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Actor/QNavRelevantActor.h"
#include "AI/Navigation/QWindowLedge.h"
#include "AI/Pathfinding/QNavAreaDefinitions.h"
#include "Actor/QStaticMeshActor.h"
#include "Core/Console/SelfRegisteringExec.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/OutputDevice.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_ClimbLedge.h"

#include <gtest/gtest.h>

#include <functional>

// An AI pawn that can climb ledges.
class AQLedgeTestClimber : public AQPawnAI
{
    DECLARE_CLASS(AQLedgeTestClimber, AQPawnAI)
public:
    // The climb trait goes in through the pawn's list of trait classes, so a spawned climber
    // builds its own. The window ledge tests depend on this: they fetch the trait with
    // GetClimbLedgeTrait and use it right after spawning.
    explicit AQLedgeTestClimber(const FObjectInitializer& init) : Super(init) { m_traitBlueprints.Add(UQTrait_ClimbLedge::StaticClass()); }
};
IMPLEMENT_CLASS(AQLedgeTestClimber, "/Script/RKGameTests", CLASS_None)

namespace
{
class FLedgeTestOutput : public FOutputDevice
{
public:
    void Serialize(const char* text, ELogVerbosity::Type, const char*) override { m_text += text; }
    FString m_text;
};

// Ground: a floor with its top at z 0 and a step x [0, 400] with its top at z 100. A ledge at the
// step's west edge faces +X (onto the step); its primary side is the low floor to the west.
const FVector StepEdge(0.0f, 0.0f, 110.0f);

// Each test runs on a new fixture object, so geometry and ledges never leak from one test to the
// next. Within one test they pile up, which is why tests that loop over cases move each case to
// its own place or destroy its ledge.
class QLedgeTaggingComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Boxes are given by centre and half size: centre z -50 with half height 50 puts the top
        // at 0. The floor ends 30000 from the origin, and the height test goes past that edge to
        // find a place with no ground.
        AddBox(FVector(0.0f, 0.0f, -50.0f), FVector(30000.0f, 30000.0f, 50.0f));  // floor, top z 0
        AddBox(FVector(200.0f, 0.0f, 50.0f), FVector(200.0f, 1000.0f, 50.0f));  // step, top z 100
    }
    UWorld* World() const { return m_nav.GetWorld(); }
    void AddBox(const FVector& centre, const FVector& extent)
    {
        World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(centre, extent));
    }
    // A thin pawn-blocking post standing through the ledge's line at y (the ledge's own space is
    // the world's here: the ledges of these tests face +X).
    void AddPost(const FVector& at, float halfWidthY) { AddBox(at, FVector(3.0f, halfWidthY, 30.0f)); }

    // Spawns an owner with the ledge as its root component. This registers the ledge but does not
    // validate it; tests that need validation, heights or links call Rebuild themselves, after all
    // the geometry for the case has been added.
    template <typename TLedge = UQLedgeTaggingComponent, typename TOwner = AActor>
    TLedge* SpawnLedge(const FVector& at, const FRotator& rotation = FRotator::ZeroRotator, float scaleY = 1.0f,
                       const std::function<void(TLedge&, TOwner&)>& beforeRegister = nullptr)
    {
        FActorSpawnParameters params;
        // The spawned owner is dereferenced without a check, so the spawn has to succeed even
        // where the ledge touches level geometry.
        params.bNoFail = true;
        TOwner* owner = World()->template SpawnActor<TOwner>(TOwner::StaticClass(), at, rotation, params);
        TLedge* ledge = NewObject<TLedge>(owner, TLedge::StaticClass(), FName("Ledge"));
        // Only Y is scaled, because the ledge's length runs along its Y axis: the unscaled half
        // length is 50, so scaleY 2 gives 100.
        ledge->RelativeScale3D = FVector(1.0f, scaleY, 1.0f);
        owner->SetRootComponent(ledge);
        // The hook has to run before registration, since registering already acts on the ledge's
        // settings. A ledge marked there as ignored by the AI never enters the AI world.
        if (beforeRegister) beforeRegister(*ledge, *owner);
        ledge->RegisterComponent();
        ledge->SetWorldLocationAndRotation(at, rotation);
        return ledge;
    }
    // Whether a small box at p finds a ledge's box on the ledge trace channel, as climb detection
    // searches (the level's geometry answers that channel too and does not count).
    bool LedgeChannelHitsAt(const FVector& p) const
    {
        TArray<FOverlapResult> overlaps;
        // The probe reaches 1 to each side in x and y and 20 up and down. A test point therefore
        // has to lie more than 1 from the end of a box to give a clear answer: a probe at y 5
        // covers 4 to 6 and so stays inside a box that ends at y 0.
        World()->OverlapMultiByChannel(overlaps, p, FQuat::Identity, UQLedgeTaggingComponent::LedgeTraceChannel,
                                       FCollisionShape::MakeBox(FVector(1.0f, 1.0f, 20.0f)), FCollisionQueryParams(FName("Test")));
        return overlaps.ContainsByPredicate([](const FOverlapResult& o) { return Cast<UQLedgeTaggingComponent>(o.GetComponent()) != nullptr; });
    }
    static TArray<uint8> States(std::initializer_list<int> values)
    {
        TArray<uint8> states;
        for (int v : values) states.Add(v != 0 ? 1 : 0);
        return states;
    }
    // Entries are matched by component, so the result tells "registered once" from "registered
    // again": a duplicate registration would show as 2.
    int32 AIWorldEntriesOf(const UQLedgeTaggingComponent* ledge) const
    {
        int32 count = 0;
        for (const FQS_AIInteractionCollisionData& entry : m_nav.m_aiWorld->GetInteractionCollisionEntries())
            if (entry.m_collisionComponent.Get() == ledge) ++count;
        return count;
    }

    FQAINavTestWorld m_nav;
};
}

TEST_F(QLedgeTaggingComponentTest, GeometryFollowsTheHalfLengthChunksAndTraces)
{
    UQLedgeTaggingComponent* ledge = SpawnLedge(FVector(1000.0f, 1000.0f, 500.0f), FRotator(0.0f, 90.0f, 0.0f), 2.0f);
    // The unscaled half length 50 times the Y scale of 2. The extent and bounds below must show
    // the same 100; a scale applied twice would show as 200.
    EXPECT_FLOAT_EQ(ledge->GetHalfLength(), 100.0f);
    EXPECT_TRUE(ledge->GetExtent().Equals(FVector(5.0f, 100.0f, 5.0f)));
    // The height half size of 120 is half the 240 of the ledge's collision box, not the 5 that
    // GetExtent gives. The quarter turn only swaps the 5 and the 100.
    const FBox bounds = ledge->Bounds.GetBox();
    // turned 90 degrees: the length runs along world X, and the 2x scale is not applied twice
    EXPECT_TRUE(bounds.GetExtent().Equals(FVector(100.0f, 5.0f, 120.0f), 0.01f)) << *bounds.GetExtent().ToString();

    // Four chunks over a length of 200 are 50 long each, so chunk 0 is centred at local y 100 - 25
    // = 75. The 90 degree yaw turns local +Y into world -X, which gives x 1000 - 75 = 925; chunk 3
    // at local y -75 lands on 1075.
    ledge->SetChunksNumber(4);
    // the chunk centres step down the ledge's +Y (world -X once turned), 50 apart
    EXPECT_TRUE(ledge->GetChunkCenter(0).Equals(FVector(925.0f, 1000.0f, 500.0f), 0.01f)) << *ledge->GetChunkCenter(0).ToString();
    EXPECT_TRUE(ledge->GetChunkCenter(3).Equals(FVector(1075.0f, 1000.0f, 500.0f), 0.01f)) << *ledge->GetChunkCenter(3).ToString();

    // Trace offsets are relative to a chunk's centre and spread over 90% of its half length: here
    // 25 * 0.9 = 22.5, from +Y down to -Y. A single trace sits in the middle, and zero traces give
    // a zero offset.
    struct FCase
    {
        int32 m_traces;
        int32 m_trace;
        FVector m_expected;
    } cases[] = {
        {0, 0, FVector::ZeroVector},
        {1, 0, FVector(-25.0f, 0.0f, 10.0f)},
        {3, 0, FVector(-25.0f, 22.5f, 10.0f)},  // g = 0.9 * 100 / 4
        {3, 1, FVector(-25.0f, 0.0f, 10.0f)},
        {3, 2, FVector(-25.0f, -22.5f, 10.0f)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_traces << " traces, trace " << c.m_trace);
        ledge->m_numTraces = c.m_traces;
        EXPECT_TRUE(ledge->GetTraceOffset(c.m_trace).Equals(c.m_expected, 0.001f)) << *ledge->GetTraceOffset(c.m_trace).ToString();
    }
}

TEST_F(QLedgeTaggingComponentTest, SetChunksNumberGivesAtLeastOneChunkAllInvalid)
{
    UQLedgeTaggingComponent* ledge = SpawnLedge(FVector(1000.0f, 1000.0f, 500.0f));
    for (int32 n : {0, -3, 1, 7})
    {
        SCOPED_TRACE(n);
        // Two valid flags are put in before each call, so an implementation that only resized the
        // array would leave old ones behind and fail, both when shrinking to 1 and when growing to
        // 7.
        ledge->m_validationStateArray = States({1, 1});
        ledge->SetChunksNumber(n);
        const int32 expected = n <= 0 ? 1 : n;
        EXPECT_EQ(ledge->m_numChunks, expected);
        TArray<uint8> allFalse;
        allFalse.Init(0, expected);
        EXPECT_EQ(ledge->m_validationStateArray, allFalse);
    }
}

// Rebuild tries the edge as one chunk first and splits it into 10 only if that fails. If none of
// the 10 is valid either, it ends with a single invalid chunk, as the wall case shows. A run of 5
// valid chunks, 50 long, is enough for a box; a run of 4, 40 long, is not.
TEST_F(QLedgeTaggingComponentTest, RebuildValidatesByChunksAndBoxesOnlyLongEnoughValidStretches)
{
    // half length 50: the whole ledge is one chunk, else 10 chunks of 10 (chunk i spans y from
    // 50 - 10 (i + 1) to 50 - 10 i)
    struct FCase
    {
        const char* m_what;
        TArray<float> m_postsAtY;
        float m_postHalfWidth;
        // Validated means that some chunk is valid, not that a box exists. With posts in chunks 2
        // and 7 the valid runs are 2, 4 and 2 chunks long: no box is made, yet the ledge counts as
        // validated, is enabled and has its links.
        bool m_validated;
        TArray<uint8> m_states;
        TArray<float> m_boxedY;    // the ledge channel finds a box here
        TArray<float> m_unboxedY;  // and none here
    } cases[] = {
        {"a clear edge", {}, 2.0f, true, States({1}), {45.0f, 0.0f, -45.0f}, {}},
        {"a post in chunk 5: a run of 5 gets a box, the run of 4 does not", {-5.0f}, 2.0f, true, States({1, 1, 1, 1, 1, 0, 1, 1, 1, 1}),
         {45.0f, 25.0f, 5.0f}, {-5.0f, -25.0f, -45.0f}},
        {"a post in chunk 4: the run of 5 after it gets the box", {5.0f}, 2.0f, true, States({1, 1, 1, 1, 0, 1, 1, 1, 1, 1}),
         {-5.0f, -25.0f, -45.0f}, {45.0f, 25.0f}},
        {"posts in chunks 2 and 7: no run is long enough", {25.0f, -25.0f}, 2.0f, true, States({1, 1, 0, 1, 1, 1, 1, 0, 1, 1}), {},
         {45.0f, 0.0f, -45.0f}},
        {"a wall along the whole edge", {0.0f}, 60.0f, false, States({0}), {}, {45.0f, 0.0f, -45.0f}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The case's index in the array sets its place, so c has to be a reference for the
        // subtraction to work. At 3000 apart, the posts of one case cannot reach the ledge of
        // another, and the last case still lies on the floor.
        const FVector at = StepEdge + FVector(0.0f, 3000.0f * static_cast<float>(&c - cases), 0.0f);
        AddBox(at + FVector(200.0f, 0.0f, -60.0f), FVector(200.0f, 100.0f, 50.0f));  // the step under this ledge
        // A post spans z 80 to 140 around a ledge at z 110, so it cuts through the edge itself.
        // Its y range stays inside one chunk: the one at y -5 covers -7 to -3, within chunk 5's
        // -10 to 0.
        for (float y : c.m_postsAtY) AddPost(at + FVector(0.0f, y, 0.0f), c.m_postHalfWidth);
        UQLedgeTaggingComponent* ledge = SpawnLedge(at);
        // The expected results hold only in the automatic mode, where validation decides. A forced
        // state would hide what the geometry gives.
        ASSERT_EQ(ledge->m_isEnabled, QIV_Auto);
        ledge->Rebuild();
        EXPECT_EQ(ledge->m_isValidated, c.m_validated);
        EXPECT_EQ(ledge->m_validationStateArray, c.m_states);
        EXPECT_EQ(ledge->m_numChunks, c.m_states.Num());
        for (float y : c.m_boxedY) EXPECT_TRUE(LedgeChannelHitsAt(at + FVector(0.0f, y, 0.0f))) << "box at y " << y;
        for (float y : c.m_unboxedY) EXPECT_FALSE(LedgeChannelHitsAt(at + FVector(0.0f, y, 0.0f))) << "no box at y " << y;
        EXPECT_EQ(ledge->IsInteractionEnabled(), c.m_validated);
        EXPECT_EQ(ledge->GetNavLinks().Num(), c.m_validated ? 3 : 0);
    }
}

TEST_F(QLedgeTaggingComponentTest, TheBoxSitsBehindAndBelowTheLedgeAndRebuildingDoesNotPileBoxesUp)
{
    UQLedgeTaggingComponent* ledge = SpawnLedge(StepEdge, FRotator::ZeroRotator, 2.0f);
    // Repeated rebuilds have to replace the box rather than add to it; a box left over from each
    // round would make the count below 3.
    for (int32 round = 0; round < 3; ++round) ledge->Rebuild();
    ASSERT_TRUE(ledge->m_isValidated);
    ASSERT_EQ(ledge->GetLedgeGeometry().BoxElems.Num(), 1);
    const FKBoxElem& box = ledge->GetLedgeGeometry().BoxElems[0];
    // The centre is in the ledge's space while X, Y and Z are full sizes: in z the box runs from
    // -30 - 120 = -150 to -30 + 120 = 90. Y already contains the ledge's scale, 2 * 50 * 2 = 200.
    EXPECT_TRUE(box.Center.Equals(FVector(-1.25f, 0.0f, -30.0f)));
    EXPECT_FLOAT_EQ(box.X, 10.0f);
    EXPECT_FLOAT_EQ(box.Y, 200.0f);
    EXPECT_FLOAT_EQ(box.Z, 240.0f);
    EXPECT_EQ(ledge->GetCollisionResponseToChannel(UQLedgeTaggingComponent::LedgeTraceChannel), ECR_Block);
    EXPECT_EQ(ledge->GetCollisionResponseToChannel(ECC_Pawn), ECR_Ignore) << "pawns walk through the marker";
    // the box spans z from 110 - 150 to 110 + 90, y over the whole 200
    EXPECT_TRUE(LedgeChannelHitsAt(StepEdge + FVector(0.0f, 95.0f, 85.0f)));
    EXPECT_FALSE(LedgeChannelHitsAt(StepEdge + FVector(0.0f, 115.0f, 0.0f)));
}

TEST_F(QLedgeTaggingComponentTest, ATiltedLedgeFailsValidation)
{
    struct FCase
    {
        float m_roll;
        bool m_valid;
    } cases[] = {{0.0f, true}, {10.0f, true}, {30.0f, false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_roll);
        // Roll lifts one end of the ledge and lowers the other. Raised by 100, the ledge line
        // stays clear of the step: at 30 degrees the low end drops 50 * sin 30 = 25, to z 185,
        // still above the step's top at 100. The accepted tilt ends somewhere between 10 and 30
        // degrees.
        UQLedgeTaggingComponent* ledge = SpawnLedge(StepEdge + FVector(0.0f, 0.0f, 100.0f), FRotator(0.0f, 0.0f, c.m_roll));
        ledge->Rebuild();
        EXPECT_EQ(ledge->m_isValidated, c.m_valid);
        // All cases use the same spot, so each ledge has to go before the next one is spawned
        // there.
        ledge->GetOwner()->Destroy();
    }
}

TEST_F(QLedgeTaggingComponentTest, HeightsOnBothSidesDecideWhetherTheAIUsesTheLedge)
{
    // a tall block x [0, 400] at y 5000 with its top at z 300; the floor ends at y 30000
    AddBox(FVector(200.0f, 5000.0f, 150.0f), FVector(200.0f, 200.0f, 150.0f));
    struct FCase
    {
        const char* m_what;
        FVector m_at;
        // A height of 0 means no ground was found within reach on that side, not ground at the
        // ledge's level. One such side is enough for the AI to ignore the ledge: over the tall
        // block the near top is found 10 down, but the floor 310 down is not.
        float m_primary, m_secondary;
        bool m_ignoredByAI;
    } cases[] = {
        {"over the step: the floor 110 down, the step 10 down", StepEdge, 110.0f, 10.0f, false},
        {"over the tall block: the floor 310 down is beyond the limit", FVector(0.0f, 5000.0f, 310.0f), 0.0f, 10.0f, true},
        {"on a flat floor beyond the step", FVector(-1000.0f, 0.0f, 50.0f), 50.0f, 50.0f, false},
        {"hanging over nothing", FVector(-1000.0f, 40000.0f, 50.0f), 0.0f, 0.0f, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        UQLedgeTaggingComponent* ledge = SpawnLedge(c.m_at);
        ledge->Rebuild();
        EXPECT_NEAR(ledge->m_heightPrimaryLedgeSide, c.m_primary, 0.5f);
        EXPECT_NEAR(ledge->m_heightSecondaryLedgeSide, c.m_secondary, 0.5f);
        EXPECT_EQ(ledge->m_isIgnoredByAI, c.m_ignoredByAI);
        EXPECT_EQ(ledge->IsUsableByAI(), !c.m_ignoredByAI);
        EXPECT_EQ(ledge->GetNavLinks().Num(), c.m_ignoredByAI ? 0 : 3) << "links only for a ledge the AI uses";
    }
}

TEST_F(QLedgeTaggingComponentTest, TheLinksCrossTheLedgeAndOnlyWindowLedgesExportThem)
{
    UQLedgeTaggingComponent* plain = SpawnLedge(StepEdge);
    UQWindowLedge* window = SpawnLedge<UQWindowLedge>(StepEdge + FVector(0.0f, 500.0f, 0.0f), FRotator::ZeroRotator, 2.0f);
    // Both ledges are rebuilt so that both hold links. The three exported links further down then
    // show that the plain ledge's are held back by its not being navigation relevant, not by its
    // having none.
    plain->Rebuild();
    window->Rebuild();
    ASSERT_EQ(window->GetNavLinks().Num(), 3);
    // in component space, one per trace: y 90, 0, -90 for half length 100 in one chunk
    const float ys[] = {90.0f, 0.0f, -90.0f};
    for (int32 i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(window->GetNavLinks()[i].Left.Equals(FVector(-100.0f, ys[i], 10.0f), 0.01f));
        EXPECT_TRUE(window->GetNavLinks()[i].Right.Equals(FVector(100.0f, ys[i], 10.0f), 0.01f));
        // The left end may be dropped up to 300 to reach the ground. It starts at z 110 + 10 = 120
        // in the world, so the floor is within reach.
        EXPECT_FLOAT_EQ(window->GetNavLinks()[i].LeftProjectHeight, 300.0f);
    }
    EXPECT_FALSE(plain->IsNavigationRelevant());
    EXPECT_TRUE(window->IsNavigationRelevant());

    UNavigationSystem* navigation = UNavigationSystem::GetNavigationSystem(World());
    ASSERT_NE(navigation, nullptr);
    FNavMeshBuildInput exported;
    navigation->GatherBuildInput(*m_nav.m_navMesh, exported);
    ASSERT_EQ(exported.Links.Num(), 3) << "the window ledge's links alone";
    // The y offsets already contain the ledge's 2x scale, so the export must only move and rotate
    // them. Scaling again would put the first link at y 500 + 180 = 680 instead of 590. Only the
    // left end is projected down; the right end keeps z 120.
    for (int32 i = 0; i < 3; ++i)
    {
        const FNavigationLink& link = exported.Links[i];
        // in the world, unscaled; the low end dropped onto the floor, the high end over the step
        EXPECT_TRUE(link.Left.Equals(FVector(-100.0f, 500.0f + ys[i], 0.0f), 0.5f)) << *link.Left.ToString();
        EXPECT_TRUE(link.Right.Equals(FVector(100.0f, 500.0f + ys[i], 120.0f), 0.5f)) << *link.Right.ToString();
        EXPECT_EQ(link.AreaId, m_nav.m_navMesh->GetAreaID(UQNavAreaDefinitionLedge::StaticClass()));
    }
}

// The owning actor has the first word, then the ledge's own setting, then validation. In the state
// numbers, 3 and 4 are the actor disabling and enabling all, 5 and 6 the ledge forced on and off,
// and 2 an automatic ledge that did not validate.
TEST_F(QLedgeTaggingComponentTest, ForcedAndActorStatesOverrideValidation)
{
    // a wall along the whole edge: validation fails wherever it is asked
    struct FCase
    {
        const char* m_what;
        UClass* m_ownerClass;
        EQInteractionActorValidation m_actorValidation;
        EQInteractionValidation m_enabled;
        int32 m_state;
        bool m_boxed;
    } cases[] = {
        {"auto, not validated", AActor::StaticClass(), QIAV_ComponentBased, QIV_Auto, 2, false},
        {"forced on", AActor::StaticClass(), QIAV_ComponentBased, QIV_Enabled, 5, true},
        {"forced off", AActor::StaticClass(), QIAV_ComponentBased, QIV_Disabled, 6, false},
        {"a window actor enabling all", AQNavRelevantActor::StaticClass(), QIAV_AllEnabled, QIV_Disabled, 4, true},
        {"a window actor disabling all", AQNavRelevantActor::StaticClass(), QIAV_AllDisabled, QIV_Enabled, 3, false},
        {"a window actor leaving it to the ledge", AQNavRelevantActor::StaticClass(), QIAV_ComponentBased, QIV_Enabled, 5, true},
        {"a static mesh actor disabling all", AQStaticMeshActor::StaticClass(), QIAV_AllDisabled, QIV_Enabled, 3, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const FVector at = StepEdge + FVector(0.0f, 3000.0f * static_cast<float>(&c - cases), 0.0f);
        AddBox(at + FVector(200.0f, 0.0f, -60.0f), FVector(200.0f, 100.0f, 50.0f));
        AddPost(at, 60.0f);
        FActorSpawnParameters params;
        params.bNoFail = true;
        // The owner's class is known only at run time here, so the spawn steps are written out
        // instead of going through SpawnLedge.
        AActor* owner = World()->SpawnActor<AActor>(c.m_ownerClass, at, FRotator::ZeroRotator, params);
        // The actor's setting has to be in place before the ledge registers, because the state and
        // the box are checked once before any Rebuild.
        if (AQNavRelevantActor* relevant = Cast<AQNavRelevantActor>(owner)) relevant->m_interactionValidation = c.m_actorValidation;
        if (AQStaticMeshActor* mesh = Cast<AQStaticMeshActor>(owner)) mesh->m_interactionValidation = c.m_actorValidation;
        UQLedgeTaggingComponent* ledge = NewObject<UQLedgeTaggingComponent>(owner, UQLedgeTaggingComponent::StaticClass(), FName("Ledge"));
        ledge->m_isEnabled = c.m_enabled;
        // An owner that already has a root keeps it and the ledge is attached below; otherwise the
        // ledge becomes the root.
        if (owner->GetRootComponent())
            ledge->SetupAttachment(owner->GetRootComponent());
        else
            owner->SetRootComponent(ledge);
        ledge->RegisterComponent();
        ledge->SetWorldLocation(at);
        EXPECT_EQ(ledge->GetInteractionState(), c.m_state);
        EXPECT_EQ(LedgeChannelHitsAt(at), c.m_boxed) << "after initialising";
        ledge->Rebuild();
        EXPECT_EQ(ledge->GetInteractionState(), c.m_state);
        // Forcing a ledge on gives it a box and enables it but does not alter the validation
        // result, so m_isValidated alone does not tell whether a ledge can be used.
        EXPECT_FALSE(ledge->m_isValidated) << "the wall fails every validation";
        EXPECT_EQ(LedgeChannelHitsAt(at), c.m_boxed) << "after rebuilding";
        EXPECT_EQ(ledge->IsInteractionEnabled(), c.m_boxed);
    }
}

TEST_F(QLedgeTaggingComponentTest, ValidationWinsBackAStateForcedOffOnceTheOwnerLetsGo)
{
    UQLedgeTaggingComponent* ledge = SpawnLedge(StepEdge);
    // Changing the setting directly does nothing visible by itself; each Rebuild that follows
    // applies it, adding or removing the box and links.
    ledge->m_isEnabled = QIV_Disabled;
    ledge->Rebuild();
    EXPECT_FALSE(LedgeChannelHitsAt(StepEdge)) << "forced off: no box";
    EXPECT_TRUE(ledge->GetNavLinks().IsEmpty());
    ledge->m_isEnabled = QIV_Auto;
    ledge->Rebuild();
    EXPECT_TRUE(ledge->m_isValidated);
    EXPECT_TRUE(LedgeChannelHitsAt(StepEdge));
    ledge->m_isEnabled = QIV_Disabled;
    ledge->Rebuild();
    EXPECT_FALSE(LedgeChannelHitsAt(StepEdge)) << "the earlier box does not stay behind";
}

TEST_F(QLedgeTaggingComponentTest, ClimbersGetTheirSidesHeightsAndDirection)
{
    UQLedgeTaggingComponent* ledge = SpawnLedge(StepEdge);
    ledge->Rebuild();
    ASSERT_NEAR(ledge->m_heightPrimaryLedgeSide, 110.0f, 0.5f);
    ASSERT_NEAR(ledge->m_heightSecondaryLedgeSide, 10.0f, 0.5f);
    const FVector west = StepEdge - FVector(100.0f, 0.0f, 0.0f), east = StepEdge + FVector(100.0f, 0.0f, 0.0f);
    struct FCase
    {
        const char* m_what;
        bool m_bidirectional;
        FVector m_climber;
        bool m_primary;
        float m_near, m_far;
        float m_yaw;
    } cases[] = {
        {"one-sided, from the low side", false, west, true, 110.0f, 10.0f, 0.0f},
        {"one-sided, from the step: still the primary side first", false, east, true, 110.0f, 10.0f, 0.0f},
        {"two-sided, from the low side", true, west, true, 110.0f, 10.0f, 0.0f},
        {"two-sided, from the step", true, east, false, 10.0f, 110.0f, 180.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The flag is read at each query, so one ledge serves all cases without a rebuild.
        // One-sided, the climber's position is ignored and the primary side is always the near
        // one; two-sided, a climber on the step gets the heights swapped and the direction turned
        // by 180 degrees.
        ledge->m_isBidirectional = c.m_bidirectional;
        // Starting at -1, which matches no expected height, shows that the call really writes both
        // values.
        float nearHeight = -1.0f, farHeight = -1.0f;
        EXPECT_EQ(ledge->GetHeightsForClimber(c.m_climber, nearHeight, farHeight), c.m_primary);
        EXPECT_EQ(ledge->IsOnPrimarySide(c.m_climber), c.m_primary);
        EXPECT_NEAR(nearHeight, c.m_near, 0.5f);
        EXPECT_NEAR(farHeight, c.m_far, 0.5f);
        // The difference is normalised before comparing, so yaws of 180 and -180 count as the same
        // direction: -180 - 180 = -360 becomes 0.
        EXPECT_NEAR(FRotator::NormalizeAxis(ledge->DetermineClimbDirection(c.m_climber).Yaw - c.m_yaw), 0.0f, 0.01f);
    }
}

TEST_F(QLedgeTaggingComponentTest, UsabilityAndTheReplicatedIgnoreSwitch)
{
    UQLedgeTaggingComponent* ledge = SpawnLedge(StepEdge);
    EXPECT_FALSE(ledge->IsUsableByPlayer()) << "players leave ledges alone unless told";
    ledge->m_isIgnoredByPlayer = false;
    EXPECT_TRUE(ledge->IsUsableByPlayer());
    EXPECT_FALSE(ledge->GetIsReplicated());
    // The component starts out not replicated and turns replication on only when the switch really
    // changes. Setting false over false must therefore leave it off.
    ledge->SetIgnoreInteraction(false);
    EXPECT_FALSE(ledge->GetIsReplicated()) << "no change, no replication";
    ledge->SetIgnoreInteraction(true);
    EXPECT_TRUE(ledge->GetIsReplicated());
    EXPECT_TRUE(ledge->m_ignoreInteraction);
    EXPECT_FALSE(ledge->IsUsableByPlayer());
    TArray<FLifetimeProperty> replicated;
    ledge->GetLifetimeReplicatedProps(replicated);
    EXPECT_TRUE(replicated.ContainsByPredicate([](const FLifetimeProperty& p) { return p.PropertyName == FName("m_ignoreInteraction"); }));
}

TEST_F(QLedgeTaggingComponentTest, LedgesTheAIUsesRegisterWithTheAIWorldUntilUnregistered)
{
    UQLedgeTaggingComponent* used = SpawnLedge(StepEdge);
    UQLedgeTaggingComponent* ignored = SpawnLedge<UQLedgeTaggingComponent, AActor>(
        StepEdge + FVector(0.0f, 500.0f, 0.0f), FRotator::ZeroRotator, 1.0f, [](UQLedgeTaggingComponent& ledge, AActor&) { ledge.m_isIgnoredByAI = true; });
    // Registration alone creates the entry; no Rebuild has run yet.
    EXPECT_EQ(AIWorldEntriesOf(used), 1);
    EXPECT_EQ(AIWorldEntriesOf(ignored), 0);
    TArray<FQS_AIInteractionCollisionData*> found;
    m_nav.m_aiWorld->GetCollidingInteractionObjects(FBox(StepEdge - FVector(20.0f), StepEdge + FVector(20.0f)), found);
    ASSERT_EQ(found.Num(), 1);
    EXPECT_EQ(found[0]->m_collisionComponent.Get(), used);
    used->Rebuild();
    EXPECT_EQ(AIWorldEntriesOf(used), 1) << "rebuilding registers nothing more";
    used->UnregisterComponent();
    EXPECT_EQ(AIWorldEntriesOf(used), 0);
}

TEST_F(QLedgeTaggingComponentTest, TheConsoleLineRebuildsEveryLedgeOfItsWorld)
{
    UQLedgeTaggingComponent* first = SpawnLedge(StepEdge);
    UQLedgeTaggingComponent* second = SpawnLedge(StepEdge + FVector(0.0f, 400.0f, 0.0f));
    // A second world lives beside the fixture's, to show that the command touches only ledges of
    // the world passed to StaticExec.
    FQAINavTestWorld otherWorld;
    otherWorld.GetWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -50.0f), FVector(3000.0f, 3000.0f, 50.0f)));
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* elsewhere = otherWorld.GetWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector(0.0f, 0.0f, 50.0f), FRotator::ZeroRotator, params);
    UQLedgeTaggingComponent* far = NewObject<UQLedgeTaggingComponent>(elsewhere, UQLedgeTaggingComponent::StaticClass(), FName("Ledge"));
    elsewhere->SetRootComponent(far);
    far->RegisterComponent();
    // Baseline for the checks below: spawning and registering leave every ledge unvalidated, so a
    // true later on can only come from the command.
    ASSERT_FALSE(first->m_isValidated || second->m_isValidated || far->m_isValidated);

    FLedgeTestOutput out;
    // StaticExec returns whether some handler took the line. The first word alone is not taken and
    // must not rebuild anything.
    EXPECT_FALSE(FSelfRegisteringExec::StaticExec(World(), "LEDGES", out));
    EXPECT_FALSE(first->m_isValidated);
    EXPECT_TRUE(FSelfRegisteringExec::StaticExec(World(), "LEDGES REBUILD", out));
    EXPECT_TRUE(first->m_isValidated);
    EXPECT_TRUE(second->m_isValidated);
    EXPECT_NEAR(first->m_heightPrimaryLedgeSide, 110.0f, 0.5f);
    EXPECT_TRUE(LedgeChannelHitsAt(StepEdge));
    EXPECT_FALSE(far->m_isValidated) << "a ledge of another world stays as it was";
    EXPECT_FLOAT_EQ(far->m_heightPrimaryLedgeSide, 0.0f);
    EXPECT_TRUE(FSelfRegisteringExec::StaticExec(World(), "ledges rebuild", out)) << "the words in any case";
}

// ---------------------------------------------------------------------------------------------
// window ledges

namespace
{
class QWindowLedgeTest : public QLedgeTaggingComponentTest
{
protected:
    AQLedgeTestClimber* SpawnClimber(const FVector& at)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQLedgeTestClimber* pawn = World()->SpawnActor<AQLedgeTestClimber>(AQLedgeTestClimber::StaticClass(), at, FRotator::ZeroRotator, params);
        // The pawn is spawned at the ledge's height over the low floor, so with movement ticking
        // it could fall away from where the test put it.
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        return pawn;
    }
    FLogCapture m_log;
};
}

TEST_F(QWindowLedgeTest, AWindowLedgeAdmitsOneClimbingPawnAtATime)
{
    UQWindowLedge* window = SpawnLedge<UQWindowLedge>(StepEdge);
    // Ledges ignore players by default. With that cleared, IsUsableByPlayer depends on the
    // occupation, which is what this test looks at.
    window->m_isIgnoredByPlayer = false;
    AQLedgeTestClimber* first = SpawnClimber(StepEdge - FVector(100.0f, 0.0f, 0.0f));
    AQLedgeTestClimber* second = SpawnClimber(StepEdge - FVector(100.0f, 200.0f, 0.0f));
    UQTrait_ClimbLedge* trait = first->GetClimbLedgeTrait();
    ASSERT_NE(trait, nullptr);
    ASSERT_TRUE(window->IsFree());

    // The climb goes through the trait, which tells the ledge about its start and end itself.
    // While it runs, the ledge is closed to both AI and players.
    ASSERT_TRUE(trait->StartLedgeClimb(window));
    ASSERT_TRUE(trait->IsClimbingLedge(window));
    EXPECT_EQ(window->GetOccupyingPawn(), first);
    EXPECT_FALSE(window->IsFree());
    EXPECT_FALSE(window->IsUsableByAI());
    EXPECT_FALSE(window->IsUsableByPlayer());
    EXPECT_EQ(m_log.Count("Ledge is occupied by"), 0);

    // the other pawn's stop changes nothing
    window->OnStopClimbing(second);
    EXPECT_EQ(m_log.Count(FString::Printf("Ledge is occupied by : %s. But this pawn has stopped to climb: %s", *first->GetName(), *second->GetName()),
                          "LogQLedgeClimb", ELogVerbosity::Warning),
              1);
    EXPECT_EQ(window->GetOccupyingPawn(), first);

    // the climb's end frees it
    trait->ForceFinishTrait();
    EXPECT_FALSE(trait->IsClimbingLedge(window));
    EXPECT_EQ(window->GetOccupyingPawn(), nullptr);
    EXPECT_TRUE(window->IsFree());
    EXPECT_TRUE(window->IsUsableByAI());
    EXPECT_TRUE(window->IsUsableByPlayer());
    // The occupant was cleared by the climb's end, so the IsFree call above had nothing stale to
    // report.
    EXPECT_EQ(m_log.Count("Occupying Pawn is not using the ledge anymore"), 0);
}

TEST_F(QWindowLedgeTest, ASecondStartTakesOverAndAStaleOccupantIsDroppedWhenAsked)
{
    UQWindowLedge* window = SpawnLedge<UQWindowLedge>(StepEdge);
    AQLedgeTestClimber* first = SpawnClimber(StepEdge - FVector(100.0f, 0.0f, 0.0f));
    AQLedgeTestClimber* second = SpawnClimber(StepEdge - FVector(100.0f, 200.0f, 0.0f));

    // Calling the ledge directly leaves out the traits, so it records occupants that are not
    // climbing. The second start is not refused: it logs a warning and replaces the first pawn, so
    // the latest starter holds the ledge.
    window->OnStartClimbing(first);
    window->OnStartClimbing(second);
    EXPECT_EQ(m_log.Count(FString::Printf("Ledge is occupied by : %s. But this pawn is starting to climb as well: %s", *first->GetName(),
                                          *second->GetName()),
                          "LogQLedgeClimb", ELogVerbosity::Warning),
              1);
    EXPECT_EQ(window->GetOccupyingPawn(), second);

    // second's trait never ran on the ledge: the occupation is stale
    ASSERT_FALSE(second->GetClimbLedgeTrait()->IsClimbingLedge(window));
    // IsFree is more than a query: when the occupant's trait is not climbing this ledge, it logs a
    // warning, drops the occupant and returns true. GetOccupyingPawn does no such check, which is
    // why it still returned the second pawn just before.
    EXPECT_TRUE(window->IsFree());
    EXPECT_EQ(m_log.Count(FString::Printf("Occupying Pawn is not using the ledge anymore: %s. But didnt inform the ledge component about it.",
                                          *second->GetName()),
                          "LogQLedgeClimb", ELogVerbosity::Warning),
              1);
    EXPECT_EQ(window->GetOccupyingPawn(), nullptr);
    EXPECT_TRUE(window->IsFree());
    EXPECT_EQ(m_log.Count("Occupying Pawn is not using the ledge anymore"), 1) << "dropped once";

    // the occupant's own stop frees it without a word
    window->OnStartClimbing(first);
    // The takeover warning logged earlier contains the same words as the text counted below, so
    // the log has to be emptied first.
    m_log.Clear();
    window->OnStopClimbing(first);
    EXPECT_EQ(window->GetOccupyingPawn(), nullptr);
    EXPECT_EQ(m_log.Count("Ledge is occupied by"), 0);
}
