// The player controller's track-AI component on a client-side world: which AI pawns it tracks around
// the player's pawn and when it rebuilds the list, the range and height queries, and that a server's
// list stays empty. The component is ticked by hand so that the pawns stay where the test puts them.
#include "AI/Components/QTrackAIComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "Pawn/Component/QHealthComponent.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"

#include <gtest/gtest.h>

namespace
{
// A world with one player controller and, if wanted, its pawn at the origin. A test calls
// StartWorld first, then SpawnAI, then Tick; the queries answer from the list of the last rebuild,
// so a pawn spawned or moved after a Tick does not show until a later one rebuilds.
class QTrackAIComponentTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Still null if a test never started a world. The collection comes after the pointer is
        // cleared, so objects of one test's world do not linger into the next test.
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
    }

    void StartWorld(ENetMode netMode = NM_Client, bool bWithPlayerPawn = true)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/TrackAIMap");
        // Set before the controller is spawned, so that the controller and its component start out
        // in this net mode.
        m_world->SetNetMode(netMode);
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_controller = m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        ASSERT_NE(m_controller, nullptr);
        m_tracking = m_controller->m_trackingAIComponent;
        ASSERT_NE(m_tracking, nullptr);
        // Leaves the Tick helper as the one source of time; the interval tests count hundredths of
        // a second.
        m_tracking->SetComponentTickEnabled(false);
        // The controller and the component are ready at this point, and m_player stays null.
        if (!bWithPlayerPawn) return;
        m_player = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_controller->Possess(m_player);
        ASSERT_EQ(m_controller->GetQPawnPlayer(), m_player);
    }
    AQPawnAI* SpawnAI(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), location, FRotator::ZeroRotator, params);
        // Pawns without health are not tracked, so one spawned dead would make the later counts
        // misleading.
        EXPECT_GT(pawn->GetHealth(), 0.0f);
        return pawn;
    }
    void Tick(float seconds) { m_tracking->TickComponent(seconds, LEVELTICK_All, nullptr); }
    int32 Count(float range, float heightLimit) const { return m_tracking->GetNumberOfZombiesInRange(range, heightLimit); }
    TArray<AQPawnAI*> InRange(float range, float heightLimit) const
    {
        TArray<TWeakObjectPtr<AQPawnAI>> found;
        m_tracking->GetZombiesInRange(range, found, heightLimit);
        TArray<AQPawnAI*> pawns;
        // An entry whose pawn is gone would appear as null in the result and fail the comparison,
        // instead of being dropped here unnoticed.
        for (const TWeakObjectPtr<AQPawnAI>& entry : found) pawns.Add(entry.Get());
        return pawns;
    }

    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
    AQPawnPlayer* m_player = nullptr;
    UQTrackAIComponent* m_tracking = nullptr;
};
}  // namespace

TEST_F(QTrackAIComponentTest, TheControllerCarriesItWithItsDefaults)
{
    StartWorld();
    EXPECT_EQ(m_tracking->GetName(), "TrackingAIComponent");
    EXPECT_FLOAT_EQ(m_tracking->m_maximumTrackingDistance, 100000.0f);
    EXPECT_FLOAT_EQ(m_tracking->m_tickFrequency, 0.2f);
    EXPECT_TRUE(m_tracking->GetTrackedAI().IsEmpty());
    EXPECT_EQ(Count(1.0e6f, 0.0f), 0) << "before the first rebuild";
}

TEST_F(QTrackAIComponentTest, TheFirstTickRebuildsAndThenEveryIntervalWithTheSquaredDistances)
{
    StartWorld();
    // 300 and 400 along the axes make a distance of 500, which is 250000 squared.
    AQPawnAI* near = SpawnAI(FVector(300.0f, 400.0f, 0.0f));
    // 0.2 + 0.01 = 0.21 reaches the interval of 0.2, so the list is rebuilt and 0.01 is left over.
    Tick(0.01f);  // the time gathered starts at a whole interval
    ASSERT_EQ(m_tracking->GetTrackedAI().Num(), 1);
    EXPECT_EQ(m_tracking->GetTrackedAI()[0].m_ai.Get(), near);
    EXPECT_FLOAT_EQ(m_tracking->GetTrackedAI()[0].m_distanceSquared, 250000.0f);

    near->SetActorLocation(FVector(600.0f, 800.0f, 0.0f));
    Tick(0.1f);
    EXPECT_FLOAT_EQ(m_tracking->GetTrackedAI()[0].m_distanceSquared, 250000.0f) << "0.11 s after: no rebuild yet";
    // 0.11 + 0.1 = 0.21, so the pawn is now seen at distance 1000, and 0.01 is left over again.
    Tick(0.1f);
    EXPECT_FLOAT_EQ(m_tracking->GetTrackedAI()[0].m_distanceSquared, 1000000.0f) << "0.21 s after";
    // a long frame rebuilds once and keeps the remainder below the interval
    near->SetActorLocation(FVector(0.0f, 100.0f, 0.0f));
    // 0.01 + 0.95 = 0.96 holds four intervals, and 0.16 remains. Taking off just one interval
    // would leave 0.76, and the short tick below would rebuild.
    Tick(0.95f);
    EXPECT_FLOAT_EQ(m_tracking->GetTrackedAI()[0].m_distanceSquared, 10000.0f);
    near->SetActorLocation(FVector(0.0f, 200.0f, 0.0f));
    Tick(0.03f);
    EXPECT_FLOAT_EQ(m_tracking->GetTrackedAI()[0].m_distanceSquared, 10000.0f) << "0.19 s gathered since";
}

TEST_F(QTrackAIComponentTest, OnlyLivingAIWithinTheTrackingRadiusAreTracked)
{
    StartWorld();
    AQPawnAI* alive = SpawnAI(FVector(1000.0f, 0.0f, 0.0f));
    AQPawnAI* dead = SpawnAI(FVector(500.0f, 0.0f, 0.0f));
    // Written straight into the health component, so no damage or death handling runs: the rebuild
    // goes by the health value.
    dead->m_pawnHealth->m_health = 0.0f;
    // Equal to the default m_maximumTrackingDistance, so this pins the comparison as a strict one.
    SpawnAI(FVector(100000.0f, 0.0f, 0.0f));  // exactly at the radius: outside
    Tick(0.2f);
    ASSERT_EQ(m_tracking->GetTrackedAI().Num(), 1);
    EXPECT_EQ(m_tracking->GetTrackedAI()[0].m_ai.Get(), alive);

    // dying after a rebuild: still in the list until the next one
    alive->m_pawnHealth->m_health = 0.0f;
    // The query reads the stored list and does not look at health again.
    EXPECT_EQ(Count(2000.0f, 0.0f), 1);
    Tick(0.2f);
    EXPECT_EQ(Count(2000.0f, 0.0f), 0);
    EXPECT_TRUE(m_tracking->GetTrackedAI().IsEmpty());
}

TEST_F(QTrackAIComponentTest, RangeAndHeightQueries)
{
    StartWorld();
    // The distances from the player are 300, about 180 and about 128, so at range 300 just the
    // first one sits on the limit.
    AQPawnAI* atRange = SpawnAI(FVector(300.0f, 0.0f, 0.0f));
    AQPawnAI* above = SpawnAI(FVector(100.0f, 0.0f, 150.0f));
    AQPawnAI* below = SpawnAI(FVector(0.0f, 100.0f, -80.0f));
    Tick(0.2f);
    ASSERT_EQ(m_tracking->GetTrackedAI().Num(), 3);

    struct FCase
    {
        const char* what;
        float range;
        float heightLimit;
        // In spawn order, which the comparison checks too: atRange comes first although it is the
        // farthest, so the list is not sorted by distance.
        TArray<AQPawnAI*> expected;
    };
    // The two limits treat equality differently. Range 300 leaves out the pawn at 300, while
    // height limit 150 keeps the pawn 150 above.
    const FCase cases[] = {
        {"an AI exactly at the range is outside", 300.0f, 0.0f, {above, below}},
        {"just beyond it inside", 300.01f, 0.0f, {atRange, above, below}},
        {"height limit 0: height ignored", 1000.0f, 0.0f, {atRange, above, below}},
        {"a negative limit ignores height too", 1000.0f, -1.0f, {atRange, above, below}},
        {"height limit 100: 150 above is out, 80 below in", 1000.0f, 100.0f, {atRange, below}},
        {"height limit 150: at most, so in", 1000.0f, 150.0f, {atRange, above, below}},
        {"range 0: nothing", 0.0f, 0.0f, {}},
    };
    for (const FCase& c : cases)
    {
        // The list and the count come from two separate queries, which have to agree in each case.
        EXPECT_EQ(InRange(c.range, c.heightLimit), c.expected) << c.what;
        EXPECT_EQ(Count(c.range, c.heightLimit), c.expected.Num()) << c.what;
    }
}

TEST_F(QTrackAIComponentTest, TheOutputListIsAppendedToAndGoneAIAreLeftOut)
{
    StartWorld();
    AQPawnAI* first = SpawnAI(FVector(100.0f, 0.0f, 0.0f));
    AQPawnAI* second = SpawnAI(FVector(200.0f, 0.0f, 0.0f));
    Tick(0.2f);
    TArray<TWeakObjectPtr<AQPawnAI>> found;
    // Seeding the list with a pawn that the query will find again shows both rules at once: the
    // list is not cleared first, and a duplicate is not filtered out.
    found.Add(TWeakObjectPtr<AQPawnAI>(second));
    m_tracking->GetZombiesInRange(1000.0f, found, 0.0f);
    ASSERT_EQ(found.Num(), 3);
    EXPECT_EQ(found[0].Get(), second);
    EXPECT_EQ(found[1].Get(), first);
    EXPECT_EQ(found[2].Get(), second);

    // No Tick follows, so the tracked list still has the entry made for this pawn. The queries
    // themselves have to skip it once its weak pointer no longer resolves.
    first->Destroy();
    CollectGarbage();
    EXPECT_EQ(Count(1000.0f, 0.0f), 1);
    EXPECT_EQ(InRange(1000.0f, 0.0f), (TArray<AQPawnAI*>{second}));
}

TEST_F(QTrackAIComponentTest, WithoutAPlayerPawnNothingIsTracked)
{
    StartWorld(NM_Client, false);
    // Well within the tracking distance, so the missing player pawn is what keeps the list empty.
    SpawnAI(FVector(100.0f, 0.0f, 0.0f));
    Tick(0.2f);
    EXPECT_TRUE(m_tracking->GetTrackedAI().IsEmpty());
}

TEST_F(QTrackAIComponentTest, AStandaloneGameTracksToo)
{
    StartWorld(NM_Standalone);
    SpawnAI(FVector(100.0f, 0.0f, 0.0f));
    Tick(0.2f);
    EXPECT_EQ(Count(1000.0f, 0.0f), 1);
}

// Runs the same fixture with the net mode as its parameter.
class QTrackAIComponentServerTest : public QTrackAIComponentTest, public ::testing::WithParamInterface<ENetMode>
{
};

TEST_P(QTrackAIComponentServerTest, OnAServerTheListStaysEmpty)
{
    StartWorld(GetParam());
    SpawnAI(FVector(100.0f, 0.0f, 0.0f));
    // Five whole intervals; on a client the first of them would already have filled the list.
    for (int32 i = 0; i < 5; ++i) Tick(0.2f);
    EXPECT_TRUE(m_tracking->GetTrackedAI().IsEmpty());
    EXPECT_EQ(Count(1000.0f, 0.0f), 0);
    EXPECT_TRUE(InRange(1000.0f, 0.0f).IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ServerModes, QTrackAIComponentServerTest, ::testing::Values(NM_ListenServer, NM_DedicatedServer));
