// The fortification: health and the barricades it shows, their layout from the seeded stream (alike
// on server and clients), the sounds of damage and repair, and a client's repair through its
// controller, checked by the server.
#include "Assets/QAudioEvent.h"
#include "Components/QFortificationComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/Level.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestGeometry.h"

namespace
{
// the meshes every window of a test uses, on the server and the clients alike
UStaticMesh* s_frameMesh = nullptr;
// SetUp fills both pointers and TearDown clears them. The windows read them in BeginPlay, so a
// client's copy, which no test code sets up, ends with the same mesh objects as the server's.
// Layout relies on that when it compares meshes by address.
UStaticMesh* s_plankMesh = nullptr;
}

// A fortification that records its state events.
class UQTestFortification : public UQFortificationComponent
{
    DECLARE_CLASS(UQTestFortification, UQFortificationComponent)

public:
    using Super::Super;
    // Appends the event and does not call Super. The key is the health reported with the event,
    // the value tells whether the fortification counts as destroyed.
    void OnStateChanged(float currentHealth, bool IsDestroyed) override { m_events.Add({currentHealth, IsDestroyed}); }
    // Events in the order they came. Every change on the component adds to the list, so a test
    // that wants an exact count resets it first.
    TArray<TPair<float, bool>> m_events;
};

// A window: the frame is the root; its script sets the fortification up when play begins.
class AQTestFortifiedWindow : public AActor
{
    DECLARE_CLASS(AQTestFortifiedWindow, AActor)

public:
    explicit AQTestFortifiedWindow(const FObjectInitializer& init) : Super(init)
    {
        // Without replication the clients would get no copy, and FindClientCopy would have nothing
        // to return for a window.
        bReplicates = true;
        m_frame = CreateDefaultSubobject<UStaticMeshComponent>(FName("Frame"));
        RootComponent = m_frame;
        m_fortification = CreateDefaultSubobject<UQTestFortification>(FName("Fortification"));
        // Both limits are percentages of the frame's height. On the 300 high frame, 10 and 90 put
        // the outermost planks at Z 30 and Z 270.
        m_fortification->m_barricadePlacementLowerLimit = 10.0f;
        m_fortification->m_barricadePlacementUpperLimit = 90.0f;
        m_fortification->m_startsBarricaded = true;
        // One fewer than the four placements, so a fresh window has 300 of 400 health and one
        // empty place. Tests can add a plank as well as remove one without preparing anything.
        m_fortification->m_numberOfBarricades = 3;
    }
    void BeginPlay() override
    {
        Super::BeginPlay();
        // The mesh has to be on the frame before SetupFortification: planks are placed by the
        // frame's size, and a frame without a mesh yields no transform for them.
        m_frame->SetStaticMesh(s_frameMesh);
        // Fills the list only when it is empty. With two meshes to pick from, a layout also shows
        // which mesh was drawn for each place, so a test can not assume that a given plank uses
        // the plank mesh.
        if (m_fortification->m_barricadeMeshes.Num() == 0) m_fortification->m_barricadeMeshes = {s_plankMesh, s_frameMesh};
        m_fortification->SetupFortification(m_frame);
    }
    UStaticMeshComponent* m_frame = nullptr;
    UQTestFortification* m_fortification = nullptr;
};

IMPLEMENT_CLASS(UQTestFortification, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestFortifiedWindow, "/Script/RKGameTests", CLASS_None)

class QFortificationComponentTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        // ground, so that a player's pawn stays by the windows while the clock runs
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
        // a frame 200 wide and 300 high, planks 100 long
        s_frameMesh = NewObject<UStaticMesh>(GetTransientPackage());
        // The base lies at Z 0, so a height percentage turns directly into a Z offset from the
        // frame's origin: 50 would be Z 150.
        s_frameMesh->ExplicitBounds = FBox(FVector(-100.0f, -10.0f, 0.0f), FVector(100.0f, 10.0f, 300.0f));
        // The global pointers are invisible to the garbage collector. Rooting keeps the meshes
        // alive between the frames a test ticks.
        s_frameMesh->AddToRoot();
        s_plankMesh = NewObject<UStaticMesh>(GetTransientPackage());
        // Deliberately uneven: -50.2 to 49.9 is 100.1 wide, which rounds to 100. A stretch
        // computed from the unrounded width would come out at about 1.998 instead of 2, and the
        // plank test tells the two apart.
        s_plankMesh->ExplicitBounds = FBox(FVector(-50.2f, -5.0f, -10.0f), FVector(49.9f, 5.0f, 10.0f));
        s_plankMesh->StaticMaterials.SetNum(2);
        s_plankMesh->AddToRoot();
    }
    void TearDown() override
    {
        // The base is torn down first, while the meshes are still rooted. Only then are they
        // released to the collector.
        FQPawnTest::TearDown();
        s_frameMesh->RemoveFromRoot();
        s_plankMesh->RemoveFromRoot();
        s_frameMesh = s_plankMesh = nullptr;
    }
    AQTestFortifiedWindow* SpawnWindow(const FVector& at = FVector(500.0f, 0.0f, 0.0f))
    {
        FActorSpawnParameters params;
        // Spawning must not be refused, for example over a collision: one test puts two windows at
        // the same spot, and the callers use the result without checking it for null.
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<AQTestFortifiedWindow>(AQTestFortifiedWindow::StaticClass(), at, FRotator::ZeroRotator, params);
    }
    // Heights come in placement order, not sorted. Comparing two results directly therefore also
    // compares the random order; a test that only cares about the values sorts them first.
    static TArray<float> Heights(const UQFortificationComponent* fortification)
    {
        TArray<float> heights;
        for (const FQFortificationPlacement& placement : fortification->GetPlacements()) heights.Add(placement.m_height);
        return heights;
    }
    // Every shown plank as placement index, mesh and relative transform, in placement order.
    static FString Layout(const UQFortificationComponent* fortification)
    {
        FString text;
        const TArray<FQFortificationPlacement>& placements = fortification->GetPlacements();
        for (int32 index = 0; index < placements.Num(); ++index)
        {
            const UStaticMeshComponent* plank = placements[index].m_actualMesh;
            // Empty places are left out, but the index printed with each plank still tells a plank
            // in place 0 from the same plank in place 1.
            if (!plank) continue;
            text += FString::Printf("%d:%s:%s;", index, plank->GetStaticMesh() == s_plankMesh ? "plank" : "frame",
                                    *plank->GetRelativeTransform().ToString());
        }
        return text;
    }
    // The object's name matters: Posts finds a sound in the log by it, so each sound in a test
    // needs its own.
    UQAudioEvent* MakeSound(const char* name)
    {
        UQAudioEvent* sound = NewObject<UQAudioEvent>(GetTransientPackage(), UQAudioEvent::StaticClass(), FName(name));
        m_sounds.Add(sound);
        return sound;
    }
    // Counts the posts logged since m_log was last cleared, not since the last call. A test clears
    // the log before the step it wants to measure.
    int32 Posts(const char* name) { return m_log.Count(FString::Printf("Event: %s called on Actor", name)); }
    TArray<UQAudioEvent*> m_sounds;
};

TEST_F(QFortificationComponentTest, EveryStartedBarricadeOfHealthShowsOnePlank)
{
    StartServer(0);
    AQTestFortifiedWindow* window = SpawnWindow();
    UQTestFortification* fortification = window->m_fortification;
    ASSERT_TRUE(fortification->IsInitialized());
    EXPECT_FLOAT_EQ(fortification->GetFortificationHealth(), 300.0f) << "three barricades at start";
    EXPECT_EQ(fortification->GetCurrentBarricadeCount(), 3);
    EXPECT_FLOAT_EQ(fortification->GetFortificationHealthMax(), 400.0f);

    struct FCase
    {
        // Each started hundred of health shows a plank: 1 gives one, 150 gives two, 301 gives
        // four. Health is kept within 0 and 400, so -20 is stored as 0 and 900 as 400.
        float m_health;
        int32 m_planks;
        float m_kept;
    } cases[] = {{150.0f, 2, 150.0f}, {0.0f, 0, 0.0f}, {1.0f, 1, 1.0f}, {301.0f, 4, 301.0f}, {-20.0f, 0, 0.0f}, {900.0f, 4, 400.0f}, {100.0f, 1, 100.0f}};
    // The order of the cases matters. Each must store a value different from the one before (300
    // at start, then 150, 0, 1, 301, 0, 400, 100), because setting the current value raises no
    // event and the count of one below would fail.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_health);
        fortification->m_events.Reset();
        fortification->SetFortificationHealth(c.m_health);
        EXPECT_FLOAT_EQ(fortification->GetFortificationHealth(), c.m_kept);
        EXPECT_EQ(fortification->GetCurrentBarricadeCount(), c.m_planks);
        ASSERT_EQ(fortification->m_events.Num(), 1);
        EXPECT_FLOAT_EQ(fortification->m_events[0].Key, c.m_kept);
        // The event reports the value after the cut, so asking for -20 arrives as 0 and destroyed.
        EXPECT_EQ(fortification->m_events[0].Value, c.m_kept <= 0.0f);
        EXPECT_EQ(fortification->IsFortificationDestroyed(), c.m_kept <= 0.0f);
    }

    // the same value raises nothing; above the maximum is cut and raises the event though nothing changed
    fortification->m_events.Reset();
    // 100 is what the last case above left behind, so this call changes nothing.
    fortification->SetFortificationHealth(100.0f);
    EXPECT_EQ(fortification->m_events.Num(), 0);
    fortification->SetFortificationHealth(400.0f);
    fortification->SetFortificationHealth(450.0f);
    // One event for 100 to 400 and one for 450, which is stored as 400 again. The test for an
    // unchanged value thus looks at the health asked for, before the cut.
    EXPECT_EQ(fortification->m_events.Num(), 2);
    EXPECT_FLOAT_EQ(fortification->GetFortificationHealth(), 400.0f);
    fortification->RestoreFortification();
    EXPECT_EQ(fortification->m_events.Num(), 2) << "already whole";

    // barricade counts are clamped to the placements
    const TPair<int32, float> counts[] = {{-3, 0.0f}, {9, 400.0f}, {2, 200.0f}};
    // -3 becomes no barricades, 9 becomes the four there are places for, and 2 is taken as it is.
    // Each barricade is worth 100 health.
    for (const TPair<int32, float>& count : counts)
    {
        fortification->SetBarricadeCount(count.Key);
        EXPECT_FLOAT_EQ(fortification->GetFortificationHealth(), count.Value) << count.Key;
    }
    // a number that is none counts as no health rather than sticking
    fortification->SetFortificationHealth(NAN);
    // NaN compares false with everything, so neither a limit check nor a destroyed check written
    // as a plain comparison would catch it once stored.
    EXPECT_FLOAT_EQ(fortification->GetFortificationHealth(), 0.0f);
}

TEST_F(QFortificationComponentTest, PlanksAreAddedToTheFirstEmptyPlacesAndRemovedFromTheFirstFilled)
{
    StartServer(0);
    UQTestFortification* fortification = SpawnWindow()->m_fortification;
    // three planks at start, in the first three placements
    const TArray<FQFortificationPlacement>& placements = fortification->GetPlacements();
    // The reference stays bound to the component's own array, so later reads see the current
    // planks. The assert stops the test before fixed indices reach into a shorter array.
    ASSERT_EQ(placements.Num(), 4);
    // Reads the places anew on each call; only the reference is captured, not a snapshot.
    auto filled = [&placements]() {
        TArray<bool> result;
        for (const FQFortificationPlacement& placement : placements) result.Add(placement.m_actualMesh != nullptr);
        return result;
    };
    EXPECT_EQ(filled(), (TArray<bool>{true, true, true, false}));
    // Remembered to prove later that this plank is the same component, not an equal one made
    // again.
    UStaticMeshComponent* third = placements[2].m_actualMesh;
    fortification->SetBarricadeCount(2);
    // Removal starts at the lowest filled index, so place 0 is emptied and the later two stay.
    EXPECT_EQ(filled(), (TArray<bool>{false, true, true, false}));
    fortification->SetBarricadeCount(3);
    // Adding fills the lowest empty index: the plank returns to place 0, and place 3 remains
    // empty.
    EXPECT_EQ(filled(), (TArray<bool>{true, true, true, false}));
    fortification->SetBarricadeCount(1);
    EXPECT_EQ(filled(), (TArray<bool>{false, false, true, false}));
    EXPECT_EQ(placements[2].m_actualMesh, third) << "a plank that stays is not made again";
    fortification->SetBarricadeCount(3);

    // a plank hangs on the frame, stretched across its width, tilted by a whole degree of at most 5
    const UStaticMeshComponent* plank = placements[1].m_actualMesh;
    EXPECT_EQ(plank->GetAttachParent(), fortification->GetFrame());
    EXPECT_TRUE(plank->IsRegistered());
    EXPECT_EQ(fortification->m_barricadeBounds, FVector(100.0f, 10.0f, 20.0f)) << "each axis rounded";
    const FTransform relative = plank->GetRelativeTransform();
    // The seeded stream may have picked the frame mesh for this place, and the expected stretch
    // holds for the 100 long plank only.
    if (plank->GetStaticMesh() == s_plankMesh)
    {
        // Frame width over rounded plank width: 200 / 100 = 2.
        EXPECT_NEAR(relative.GetScale3D().X, 2.0f, 1e-4f);
    }
    const float pitch = relative.Rotator().Pitch;
    EXPECT_LE(FMath::Abs(pitch), 5.0f + 1e-3f);
    // A pitch that equals its own rounding is a whole degree. The tolerance covers the trip
    // through the transform's rotation.
    EXPECT_NEAR(pitch, FMath::RoundToFloat(pitch), 1e-3f);
    // A placement at 36.67 percent sits at Z 110, one at 90 percent at Z 270.
    EXPECT_NEAR(relative.GetLocation().Z, 300.0f * placements[1].m_height * 0.01f, 1e-3f) << "up the frame by the placement's height";

    // the heights are the evenly spaced limits in a random order
    TArray<float> heights = Heights(fortification);
    heights.Sort();
    // Four places leave three gaps of (90 - 10) / 3 = 26.67. Sorting first removes the random
    // order, which this check is not about.
    const TArray<float> expected = {10.0f, 36.666667f, 63.333333f, 90.0f};
    for (int32 index = 0; index < 4; ++index) EXPECT_NEAR(heights[index], expected[index], 1e-3f);
}

TEST_F(QFortificationComponentTest, ThePlacementLimitsAreMendedAndOnePlacementSitsAtTheLowerOne)
{
    StartServer(0);
    struct FCase
    {
        float m_lower;
        float m_upper;
        int32 m_max;
        // Expected heights in ascending order. A single place sits at the lower limit, 20, as
        // there is no gap to divide. A lower limit of 95 above an upper one of 60 is pulled down,
        // so both places share 60. A limit of -10 becomes 0, and a maximum of 0 gives no places.
        TArray<float> m_heights;
    } cases[] = {
        {20.0f, 80.0f, 1, {20.0f}},
        {95.0f, 60.0f, 2, {60.0f, 60.0f}},
        {-10.0f, 50.0f, 2, {0.0f, 50.0f}},
        {0.0f, 0.0f, 0, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_max);
        AQTestFortifiedWindow* window = SpawnWindow();
        UQTestFortification* fortification = window->m_fortification;
        // BeginPlay has already set this window up with the usual limits. New limits take effect
        // only through another setup.
        fortification->m_barricadePlacementLowerLimit = c.m_lower;
        fortification->m_barricadePlacementUpperLimit = c.m_upper;
        fortification->m_numberOfBarricadesMax = c.m_max;
        // The second setup needs a different frame, because one with the frame already in use is
        // refused.
        UStaticMeshComponent* frame = NewObject<UStaticMeshComponent>(window, UStaticMeshComponent::StaticClass(), FName("OtherFrame"));
        frame->SetStaticMesh(s_frameMesh);
        frame->AttachToComponent(window->m_frame, FAttachmentTransformRules::KeepRelativeTransform);
        frame->RegisterComponent();
        ASSERT_TRUE(fortification->SetupFortification(frame));
        TArray<float> heights = Heights(fortification);
        heights.Sort();
        EXPECT_EQ(heights, c.m_heights);
        // The mended limit is written back to the property, not just used for the layout: 95 reads
        // as 60 afterwards, and -10 as 0.
        EXPECT_FLOAT_EQ(fortification->m_barricadePlacementLowerLimit, c.m_heights.Num() ? c.m_heights[0] : 0.0f);
    }
}

TEST_F(QFortificationComponentTest, SetUpFailsWithoutMeshesAndForTheSameFrameTwice)
{
    StartServer(0);
    AQTestFortifiedWindow* window = SpawnWindow();
    UQTestFortification* fortification = window->m_fortification;
    const FString before = Layout(fortification);
    // The refusal comes before anything is rebuilt: the layout taken above still matches
    // afterwards.
    EXPECT_FALSE(fortification->SetupFortification(window->m_frame)) << "the frame it has";
    EXPECT_EQ(Layout(fortification), before);

    // without meshes: false, yet the frame is set, and the health works without planks
    UQTestFortification* bare = NewObject<UQTestFortification>(window, UQTestFortification::StaticClass(), FName("Bare"));
    m_log.Clear();
    EXPECT_FALSE(bare->SetupFortification(window->m_frame));
    // A false result does not mean the component is unusable: callers that need to know ask
    // IsInitialized.
    EXPECT_TRUE(bare->IsInitialized());
    EXPECT_EQ(m_log.Count("UQFortificationComponent::PrepareData. Barricade meshes are missing for fortification component.", "LogQFortification",
                          ELogVerbosity::Warning),
              1);
    bare->SetFortificationHealth(150.0f);
    EXPECT_FLOAT_EQ(bare->GetFortificationHealth(), 150.0f);
    EXPECT_EQ(bare->GetCurrentBarricadeCount(), 0);

    // a frame without a mesh gives no transform: every placement stays empty, each with a warning
    AQTestFortifiedWindow* meshless = SpawnWindow();
    UStaticMeshComponent* empty = NewObject<UStaticMeshComponent>(meshless, UStaticMeshComponent::StaticClass(), FName("EmptyFrame"));
    m_log.Clear();
    // Setup succeeds because the barricade meshes are there. The missing frame mesh only shows
    // when a plank is to be placed.
    EXPECT_TRUE(meshless->m_fortification->SetupFortification(empty));
    meshless->m_fortification->SetBarricadeCount(2);
    EXPECT_EQ(meshless->m_fortification->GetCurrentBarricadeCount(), 0);
    // At least two, as the barricades wanted at setup may already have logged their own warnings.
    EXPECT_GE(m_log.Count("UQFortificationComponent::AddBarricade. Unable to determine the transforms for a barricade requested to add."), 2);

    // destroying the component takes its planks with it
    UStaticMeshComponent* plank = fortification->GetPlacements()[0].m_actualMesh;
    ASSERT_NE(plank, nullptr);
    static_cast<UActorComponent*>(fortification)->DestroyComponent();
    // A destroyed component is only marked until the collector runs, so the pointer can still be
    // read here.
    EXPECT_TRUE(plank->IsPendingKill());
    EXPECT_EQ(fortification->GetCurrentBarricadeCount(), 0);
}

TEST_F(QFortificationComponentTest, TwoWindowsAtOnePlaceWithOneModifierLookAlike)
{
    StartServer(0);
    AQTestFortifiedWindow* first = SpawnWindow(FVector(123.4f, 56.7f, 8.9f));
    AQTestFortifiedWindow* second = SpawnWindow(FVector(123.4f, 56.7f, 8.9f));
    AQTestFortifiedWindow* elsewhere = SpawnWindow(FVector(-400.0f, 900.0f, 0.0f));
    // Fills all four places, so that the layouts compare every placement and not just the three
    // filled at start.
    for (AQTestFortifiedWindow* window : {first, second, elsewhere}) window->m_fortification->RestoreFortification();
    EXPECT_EQ(first->m_fortification->m_randomSeed, second->m_fortification->m_randomSeed);
    // The seed is the distance from the world origin in hundredths, cut to a whole number: about
    // 136.094 here, so 13609. Server and clients can each derive it from the window's location.
    EXPECT_EQ(first->m_fortification->m_randomSeed, static_cast<int32>(std::floor(FVector(123.4f, 56.7f, 8.9f).Size() * 100.0f)));
    // Compared unsorted, so the shuffled order has to match too.
    EXPECT_EQ(Heights(first->m_fortification), Heights(second->m_fortification));
    EXPECT_EQ(Layout(first->m_fortification), Layout(second->m_fortification));
    EXPECT_NE(Layout(first->m_fortification), Layout(elsewhere->m_fortification));
}

TEST_F(QFortificationComponentTest, EveryClientBuildsThePlanksTheServerShows)
{
    StartServer(2);
    AQTestFortifiedWindow* window = SpawnWindow();
    // Lets the window reach the clients before its health changes, so that the 150 arrives as an
    // update to existing copies.
    TickFrames(5);
    UQTestFortification* fortification = window->m_fortification;
    fortification->SetFortificationHealth(150.0f);
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        AQTestFortifiedWindow* copy = FindClientCopy(client, window);
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->m_fortification->GetFortificationHealth(), 150.0f);
        EXPECT_EQ(copy->m_fortification->GetCurrentBarricadeCount(), 2);
        // The client's planks are its own components. They match because both sides draw from the
        // same seed and add or remove planks by the same rule.
        EXPECT_EQ(Layout(copy->m_fortification), Layout(fortification));
        ASSERT_FALSE(copy->m_fortification->m_events.IsEmpty());
        EXPECT_FLOAT_EQ(copy->m_fortification->m_events.Last().Key, 150.0f);
    }
    // More than the 150 left: health stops at 0 and the clients receive a destroyed state.
    fortification->ApplyDamage(500.0f, nullptr);
    TickFrames(5);
    AQTestFortifiedWindow* copy = FindClientCopy(0, window);
    EXPECT_EQ(copy->m_fortification->GetCurrentBarricadeCount(), 0);
    EXPECT_TRUE(copy->m_fortification->m_events.Last().Value) << "destroyed";
}

TEST_F(QFortificationComponentTest, DamageAndRepairPlayTheirSoundsWhenTheyShould)
{
    StartServer(0);
    UQTestFortification* fortification = SpawnWindow()->m_fortification;
    fortification->m_barricadeDamageAudio = MakeSound("PlankHit");
    fortification->m_barricadeRepairAudioStart = MakeSound("HammerStart");
    fortification->m_barricadeRepairAudioEnd = MakeSound("HammerEnd");
    fortification->m_barricadeRepairAudioDuration = 2.0f;
    // Raises the starting 300 to 400, since the silent first hit is one that meets full health.
    fortification->RestoreFortification();

    m_log.Clear();
    fortification->ApplyDamage(50.0f, nullptr);
    EXPECT_EQ(Posts("PlankHit"), 0) << "the first hit at full health";
    fortification->ApplyDamage(50.0f, nullptr);
    fortification->ApplyDamage(0.0f, nullptr);
    fortification->ApplyDamage(-30.0f, nullptr);
    // Health goes 400, 350, 300, 300, 330. Only the step from 350 to 300 is heard: the first hit
    // met full health, zero damage does nothing, and healing makes no hit sound.
    EXPECT_EQ(Posts("PlankHit"), 1);
    EXPECT_FLOAT_EQ(fortification->GetFortificationHealth(), 330.0f) << "negative damage heals";
    fortification->ApplyDamage(-500.0f, nullptr);
    EXPECT_FLOAT_EQ(fortification->GetFortificationHealth(), 400.0f);

    // a repair gains what fits, plays its start at once and its end after the duration
    fortification->SetFortificationHealth(350.0f);
    m_log.Clear();
    // Returns the health actually gained, not the amount asked for: 350 has room for 50.
    EXPECT_FLOAT_EQ(fortification->Repair(100.0f), 50.0f);
    EXPECT_EQ(Posts("HammerStart"), 1);
    EXPECT_EQ(Posts("HammerEnd"), 0);
    AdvanceSeconds(1.0f);
    EXPECT_FLOAT_EQ(fortification->Repair(100.0f), 0.0f) << "whole: nothing gained, the sounds all the same";
    EXPECT_EQ(Posts("HammerStart"), 2);
    AdvanceSeconds(1.5f);
    // 2.5 seconds after the first repair, whose end was due at 2. The second began at 1, which
    // moves the end to 3.
    EXPECT_EQ(Posts("HammerEnd"), 0) << "the second repair restarted the wait";
    AdvanceSeconds(1.0f);
    // At 3.5 seconds a single end has played for two starts, as the restarted wait replaced the
    // first one.
    EXPECT_EQ(Posts("HammerEnd"), 1);
}

TEST_F(QFortificationComponentTest, AClientRepairsOnlyAFortificationItsPawnStandsAt)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPawn(FVector(0.0f, 0.0f, 0.0f));
    ServerControllerOf(0)->Possess(pawn);
    AQTestFortifiedWindow* near = SpawnWindow(FVector(200.0f, 0.0f, 0.0f));
    AQTestFortifiedWindow* far = SpawnWindow(FVector(3000.0f, 0.0f, 0.0f));
    // in reach, but behind a wall the server has
    AQTestFortifiedWindow* walled = SpawnWindow(FVector(0.0f, 300.0f, 0.0f));
    ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 150.0f, 0.0f), FVector(150.0f, 10.0f, 500.0f)));
    // The copies must have arrived before FindClientCopy is asked for them.
    TickFrames(5);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(client, nullptr);
    AQTestFortifiedWindow* nearCopy = FindClientCopy(0, near);
    AQTestFortifiedWindow* farCopy = FindClientCopy(0, far);
    AQTestFortifiedWindow* walledCopy = FindClientCopy(0, walled);
    ASSERT_NE(nearCopy, nullptr);
    ASSERT_NE(farCopy, nullptr);
    ASSERT_NE(walledCopy, nullptr);
    // Each window starts from 100 health, leaving room for a repair, so an accepted one shows as
    // 200 and a refused one as an unchanged 100.
    near->m_fortification->SetBarricadeCount(1);
    far->m_fortification->SetBarricadeCount(1);
    walled->m_fortification->SetBarricadeCount(1);
    TickFrames(3);

    // one barricade's worth, whatever the client would like
    client->ServerRepairFortification(nearCopy->m_fortification);
    TickFrames(5);
    EXPECT_FLOAT_EQ(near->m_fortification->GetFortificationHealth(), 200.0f);
    EXPECT_EQ(nearCopy->m_fortification->GetCurrentBarricadeCount(), 2);

    struct FCase
    {
        const char* m_what;
        UActorComponent* m_component;
        const char* m_log;
    } cases[] = {
        {"out of reach", farCopy->m_fortification, "farther than"},
        {"no fortification", FindClientCopy(0, pawn)->GetRootComponent(), "which is no fortification of this world"},
        {"none", nullptr, "which is no fortification of this world"},
    };
    // a refused repair leaves every fortification as it was, on the server and as the client sees it
    auto expectUnrepaired = [&]() {
        EXPECT_FLOAT_EQ(near->m_fortification->GetFortificationHealth(), 200.0f);
        EXPECT_FLOAT_EQ(far->m_fortification->GetFortificationHealth(), 100.0f);
        EXPECT_FLOAT_EQ(walled->m_fortification->GetFortificationHealth(), 100.0f);
        EXPECT_EQ(nearCopy->m_fortification->GetCurrentBarricadeCount(), 2);
        EXPECT_EQ(farCopy->m_fortification->GetCurrentBarricadeCount(), 1);
        EXPECT_EQ(walledCopy->m_fortification->GetCurrentBarricadeCount(), 1);
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        client->ServerRepairFortification(c.m_component);
        TickFrames(5);
        // Exactly one warning for each refusal, which is why the log is cleared before every
        // request.
        EXPECT_EQ(m_log.Count(c.m_log, "LogQPlayerController", ELogVerbosity::Warning), 1);
        expectUnrepaired();
    }
    EXPECT_FLOAT_EQ(far->m_fortification->GetFortificationHealth(), 100.0f);
    // in reach but out of sight
    AdvanceSeconds(11.0f);  // room in the refusal log
    m_log.Clear();
    client->ServerRepairFortification(walledCopy->m_fortification);
    TickFrames(5);
    EXPECT_EQ(m_log.Count("which its pawn can not see", "LogQPlayerController", ELogVerbosity::Warning), 1);
    EXPECT_FLOAT_EQ(walled->m_fortification->GetFortificationHealth(), 100.0f);
    expectUnrepaired();

    // a burst is cut to the rate; the player stays connected
    Cast<AQPlayerController>(ServerControllerOf(0))->m_maxFortificationRepairsPerSecond = 1.0f;
    AdvanceSeconds(11.0f);  // a full budget, and room in the refusal log
    m_log.Clear();
    // All three requests go out before the next tick, so hardly any budget can grow back between
    // them.
    for (int32 i = 0; i < 3; ++i) client->ServerRepairFortification(nearCopy->m_fortification);
    TickFrames(5);
    // One request uses the budget and two are refused. The 1.0 in the text is the rate set above.
    EXPECT_EQ(m_log.Count("beyond 1.0 repairs per second", "LogQPlayerController", ELogVerbosity::Warning), 2);
    // One repair taken: 200 to 300. A second would have reached 400.
    EXPECT_FLOAT_EQ(near->m_fortification->GetFortificationHealth(), 300.0f);
    EXPECT_EQ(nearCopy->m_fortification->GetCurrentBarricadeCount(), 3) << "the client sees the one repair taken";
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}
