// Cover points and their rating: where cover points go (the zones that encompass them, before or
// after the zone), the rating of one point against the player (its reasons to reject, its parts,
// the bonus of the held cover), and claiming and releasing a cover between two agents.
#include "RKGame/AI/Covers/QAICoverTestWorld.h"

#include "Kismet/QKismetFunctionLibrary.h"

namespace
{
// The tests call the evaluator and the take-cover component directly on one agent near (-1000, 0)
// and a player near (1000, 0). They write fields and the world clock by hand, so that a check does
// not hang on the timing of ticks.
class QAICoverRatingTest : public ::testing::Test, public FQAICoverTestWorld
{
protected:
    // Besides checking that the parts exist, this makes sure both components found the fixture's
    // own pawn, since the ratings are measured from it.
    void SetUp() override
    {
        ASSERT_TRUE(m_built);
        ASSERT_NE(m_takeCover, nullptr);
        ASSERT_NE(m_evaluator, nullptr);
        ASSERT_EQ(m_evaluator->GetPawn(), m_pawn);
        ASSERT_EQ(m_takeCover->m_aiPawn, m_pawn);
    }
    // The rating with the reachable target's distances; the record it appended (none: null).
    float Rate(FQAICoverPoint* cover, FQS_DetailCoverEvaluation* outRecord = nullptr, const FQAICoverPoint* current = nullptr)
    {
        // A fresh list for each call, so that exactly one entry means this call wrote it. When
        // nothing was recorded, the caller's record is left as it was.
        TArray<FQS_DetailCoverEvaluation> records;
        const float rating = m_evaluator->RateCoverPoint(cover, m_takeCover->m_combatRangeMinSq, m_takeCover->m_combatRangeMaxSq, records, current,
                                                         m_takeCover->m_coverVisionOffsetMagnitude);
        if (outRecord && records.Num() == 1) *outRecord = records[0];
        return rating;
    }
    // The nearness and facing parts as the tuning defines them, for a cover at location facing yaw.
    float ExpectedNearness(const FVector& location) const { return (1.0f - FVector::Dist(m_pawn->GetActorLocation(), location) / 2000.0f) * 5.0f; }
    float ExpectedFacing(const FVector& location, float yaw) const
    {
        const FVector toTarget = (m_player->GetActorLocation() - location).GetSafeNormal2D();
        // The dot product of two unit vectors is the cosine of the angle between them, so squarely
        // facing earns 3 and a right angle 0.
        return (FRotator(0.0f, yaw, 0.0f).Vector() | toTarget) * 3.0f;
    }
};
}  // namespace

// Registration works in both directions: a new point is offered to the zones already there, and a
// new zone collects the points already placed. Zones keep copies, so one point can be in several
// zones with an occupant of its own in each.
TEST_F(QAICoverRatingTest, CoverPointsJoinTheZonesThatEncompassThemWhicheverComesFirst)
{
    UQCoverpointComponent* inside = PlaceCoverPoint(FVector(100.0f, 200.0f, 0.0f), 90.0f, QE_AICoverType::CoverVerticalCoverLeft);
    ASSERT_TRUE(inside->HasBeenInitialized());
    // The marker has to stay out of play: a colliding one could stop sight traces, and one that
    // affects navigation could change the paths that the rating searches.
    EXPECT_TRUE(inside->bHiddenInGame);
    EXPECT_EQ(inside->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(inside->bCanEverAffectNavigation);
    ASSERT_EQ(m_zone->GetCoverPointCount(), 1);
    const FQAICoverPoint& point = m_zone->m_coverPoints[0];
    EXPECT_TRUE(point.m_location.Equals(FVector(100.0f, 200.0f, 0.0f), 0.01f));
    EXPECT_NEAR(point.m_rotation.Yaw, 90.0f, 0.01f);
    EXPECT_EQ(point.m_coverType, QE_AICoverType::CoverVerticalCoverLeft);
    EXPECT_FALSE(point.m_occupant.IsValid());
    EXPECT_FALSE(point.m_isUnusable);

    // a small zone far off holds nothing of it, a zone coming later over it takes a copy
    AQAICombatZone* aside = SpawnZone(FVector(1500.0f, 1500.0f, 0.0f), FVector(200.0f, 200.0f, 200.0f));
    EXPECT_EQ(aside->GetCoverPointCount(), 0);
    // The size is measured from the centre outwards: 300 reaches the point at y = 200, where half
    // of that would not.
    AQAICombatZone* later = SpawnZone(FVector(0.0f, 0.0f, 0.0f), FVector(300.0f, 300.0f, 300.0f));
    ASSERT_EQ(later->GetCoverPointCount(), 1);
    EXPECT_EQ(later->m_coverPoints[0].m_coverType, QE_AICoverType::CoverVerticalCoverLeft);
    // This point lies in the small zone and on the floor but outside the later zone, so the counts
    // become 1, 1 and 2.
    PlaceCoverPoint(FVector(1500.0f, 1450.0f, 0.0f), 0.0f);
    EXPECT_EQ(aside->GetCoverPointCount(), 1);
    EXPECT_EQ(later->GetCoverPointCount(), 1);
    EXPECT_EQ(m_zone->GetCoverPointCount(), 2);
    // The world lists a point once, however many zones hold a copy of it.
    EXPECT_EQ(m_nav.m_aiWorld->GetCoverPoints().Num(), 2);

    // the marker's bounds: 64 forward along its facing, 32 wide and high
    const FBox bounds = inside->CalcBounds(inside->GetComponentTransform()).GetBox();
    EXPECT_TRUE(bounds.Min.Equals(FVector(84.0f, 200.0f, -16.0f), 0.01f)) << *bounds.Min.ToString();
    EXPECT_TRUE(bounds.Max.Equals(FVector(116.0f, 264.0f, 16.0f), 0.01f)) << *bounds.Max.ToString();
}

// Distance is taken to the zone's location, with the floor's zone at the origin and the other at x
// = 3000. Both comparisons are strict: a zone exactly 1000 away fails a radius of 1000, and at x =
// 1500, where both are equally far, the first one found stays.
TEST_F(QAICoverRatingTest, TheNearestActiveZoneWithinTheRadiusIsTheOneEvaluated)
{
    AQAIWorld* aiWorld = m_nav.m_aiWorld;
    AQAICombatZone* east = SpawnZone(FVector(3000.0f, 0.0f, 0.0f), FVector(100.0f));
    struct FCase
    {
        const char* name;
        FVector from;
        float radius;
        bool eastActive;
        AQAICombatZone* expected;
    };
    const FCase cases[] = {
        {"the floor's zone is nearest", FVector(1000.0f, 0.0f, 0.0f), 10000.0f, true, m_zone},
        {"the east zone is nearer", FVector(2000.0f, 0.0f, 0.0f), 10000.0f, true, east},
        {"an inactive zone is passed over", FVector(2000.0f, 0.0f, 0.0f), 10000.0f, false, m_zone},
        {"none within the radius", FVector(1500.0f, 0.0f, 0.0f), 1000.0f, true, nullptr},
        {"exactly the radius away is outside", FVector(1000.0f, 0.0f, 0.0f), 1000.0f, true, nullptr},
        {"equally near: the first zone", FVector(1500.0f, 0.0f, 0.0f), 10000.0f, true, m_zone},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set for every case, so the case with the inactive zone does not affect those after it.
        east->m_isActive = c.eastActive;
        EXPECT_EQ(aiWorld->FindCombatZone(c.from, c.radius), c.expected);
    }
}

// Each rejected cover is meant to fail at the check it names. The one behind the wall, for
// example, is about 1060 from the player and some 49 degrees off its facing, both acceptable, so
// the sight trace is what turns it down.
TEST_F(QAICoverRatingTest, ACoverIsRatedAgainstThePlayerOrRejectedWithItsReason)
{
    AQAIController* other = SpawnCoverAgent(FVector(-1000.0f, 1500.0f, 0.0f));
    struct FCase
    {
        const char* name;
        FVector location;
        float yaw;
        std::function<void(FQAICoverPoint&)> setup;
        const char* error;  // empty: accepted
    };
    // The numbers behind some rows: the cover at (300, 600) sees the player at about -40.6
    // degrees, so yaw -40 is nearly square. At (1000, 450) the player is some 460 away, too near,
    // and from (-1000, 1200) over 2300, too far. Yaw 80 at (0, 300) is almost 97 degrees off, so
    // its cosine is negative.
    const FCase cases[] = {
        {"in front of the player, facing it", FVector(0.0f, 300.0f, 0.0f), 0.0f, nullptr, ""},
        {"beside the player facing it squarely", FVector(300.0f, 600.0f, 0.0f), -40.0f, nullptr, ""},
        {"unusable", FVector(0.0f, 300.0f, 0.0f), 0.0f, [](FQAICoverPoint& p) { p.m_isUnusable = true; }, "Not valid"},
        {"held by another agent", FVector(0.0f, 300.0f, 0.0f), 0.0f,
         [&](FQAICoverPoint& p) {
             // The other agent must name the cover as its current one as well; an occupant that
             // holds a different cover no longer blocks it.
             UQAITakeCoverComponent* theirs = other->GetPawnAI()->GetTakeCoverComponent();
             theirs->m_currentCover = RefOf(&p);
             p.m_occupant = other->GetPawnAI();
         },
         "Not Accessible"},
        {"the player stands on it", FVector(1000.0f, 30.0f, 90.0f), 180.0f, nullptr, "Not Accessible"},
        {"the way there passes the player", FVector(1500.0f, 0.0f, 0.0f), 180.0f, nullptr, "Not Accessible"},
        {"off the navigation mesh", FVector(0.0f, 2600.0f, 0.0f), 0.0f, nullptr, "Not Accessible"},
        {"too near the player to fight from", FVector(1000.0f, 450.0f, 0.0f), -90.0f, nullptr, "Not within combat distance"},
        {"too far from the player", FVector(-1000.0f, 1200.0f, 0.0f), 0.0f, nullptr, "Not within combat distance"},
        {"facing away", FVector(0.0f, 300.0f, 0.0f), 180.0f, nullptr, "Wrong Direction"},
        {"facing sideways beyond the angle", FVector(0.0f, 300.0f, 0.0f), 80.0f, nullptr, "Wrong Direction"},
        {"behind the wall", FVector(300.0f, -800.0f, 0.0f), 0.0f, nullptr, "Not Visible"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FQAICoverPoint* zoneCover = Cover(c.location, c.yaw);
        ASSERT_NE(zoneCover, nullptr);
        // Several cases use the same location and therefore the same point, so its yaw, its flags
        // and the other agent's hold are put back before the case applies its own change.
        zoneCover->m_rotation = FRotator(0.0f, c.yaw, 0.0f);
        zoneCover->m_isUnusable = false;
        zoneCover->m_occupant.Reset();
        other->GetPawnAI()->GetTakeCoverComponent()->m_currentCover.Reset();
        if (c.setup) c.setup(*zoneCover);
        FQS_DetailCoverEvaluation record;
        const float rating = Rate(zoneCover, &record);
        // Written for rejected covers too; the record places the cover 50 above its stored
        // location.
        EXPECT_TRUE(record.m_coverLocation.Equals(c.location + FVector(0.0f, 0.0f, 50.0f), 0.01f));
        EXPECT_EQ(record.m_errorString, FString(c.error));
        if (*c.error)
        {
            // -1 marks a rejection and cannot be taken for a poor rating, since a pass leaves only
            // covers with a positive rating pending.
            EXPECT_EQ(rating, -1.0f);
            EXPECT_EQ(record.m_rating, -1.0f);
            continue;
        }
        // For the cover at (0, 300) with yaw 0: the pawn is about 1048 away, so nearness is (1 -
        // 0.524) * 5, about 2.38. The cosine is about 0.958, so facing gives 2.87. With 10 for
        // sight the sum is about 15.25.
        const float nearness = ExpectedNearness(c.location);
        const float facing = ExpectedFacing(c.location, c.yaw);
        EXPECT_NEAR(record.m_ratingDistToCover, nearness, 1e-3f);
        EXPECT_NEAR(record.m_ratingFacingTarget, facing, 1e-3f);
        EXPECT_EQ(record.m_ratingVisibleTarget, 10.0f);
        EXPECT_NEAR(rating, nearness + facing + 10.0f, 1e-3f);
        EXPECT_EQ(record.m_rating, rating);
        // The trace aims 45 above the player's location and not at the location itself.
        EXPECT_TRUE(record.m_lineTraceEnd.Equals(m_player->GetActorLocation() + FVector(0.0f, 0.0f, 45.0f), 0.01f));
        // The eye is 90 above the cover and 115 out along its facing, as if leaning past the edge:
        // (0, 300, 0) with yaw 0 gives (115, 300, 90).
        const FVector eye = c.location + FVector(0.0f, 0.0f, 90.0f) + FRotator(0.0f, c.yaw, 0.0f).Vector() * 115.0f;
        EXPECT_TRUE(record.m_lineTraceStart.Equals(eye, 0.01f));
    }
}

TEST_F(QAICoverRatingTest, WithoutATargetNothingIsRatedAndTheHeldCoverEarnsItsBonus)
{
    FQAICoverPoint* cover = Cover(FVector(0.0f, 300.0f, 0.0f), 0.0f);
    const float plain = Rate(cover);
    ASSERT_GT(plain, 0.0f);
    // Passing the cover as the current one is what earns the bonus; the other parts are unchanged,
    // so the difference is 2.
    EXPECT_NEAR(Rate(cover, nullptr, cover), plain + 2.0f, 1e-4f) << "the held cover's bonus";

    // Without a target there is nothing to measure against, so the rating returns before it adds a
    // record.
    m_pawn->m_currentAttackTarget = nullptr;
    TArray<FQS_DetailCoverEvaluation> records;
    EXPECT_EQ(m_evaluator->RateCoverPoint(cover, 0.0f, 1e12f, records, nullptr, 115.0f), -1.0f);
    EXPECT_EQ(records.Num(), 0) << "no record without a target";
    EXPECT_EQ(m_evaluator->RateCoverPoint(nullptr, 0.0f, 1e12f, records, nullptr, 115.0f), -1.0f);
    EXPECT_EQ(records.Num(), 0);
}

// Reads the cosine first and then uses that same value as the minimum. The inputs are unchanged,
// so the evaluator computes the identical float and the comparison can be exact.
TEST_F(QAICoverRatingTest, AFacingCosineEqualToTheMinimumIsAcceptedAtTheBoundary)
{
    const FQAICoverPoint* cover = Cover(FVector(0.0f, 300.0f, 0.0f), 50.0f);
    const FVector target = m_player->GetActorLocation();
    // The lowest possible cosine lets any facing through, so the first call returns the plain
    // value. With yaw 50 and the player at about -16.7 degrees, that is roughly 0.40.
    m_evaluator->m_minFacingCos = -1.0f;
    m_evaluator->m_ratingFacingTarget = 1.0f;  // the rating is the cosine itself
    const float facingCos = m_evaluator->GetFacingRating(cover, target);
    ASSERT_GT(facingCos, 0.0f);
    m_evaluator->m_minFacingCos = facingCos;
    EXPECT_EQ(m_evaluator->GetFacingRating(cover, target), facingCos);
    // The next float above the cosine is the smallest minimum that must reject it, which shows
    // that the limit itself is still accepted.
    m_evaluator->m_minFacingCos = std::nextafter(facingCos, 2.0f);
    EXPECT_EQ(m_evaluator->GetFacingRating(cover, target), -1.0f);
}

TEST_F(QAICoverRatingTest, NearnessFallsToZeroAtTheRatingDistanceAndNoDistanceRatesNothing)
{
    struct FCase
    {
        const char* name;
        float maxDistance;
        FVector location;
        float expected;  // -2: the formula
    };
    // At 1000 of 2000 the part is (1 - 0.5) * 5 = 2.5. At 1000 of 500 the formula would give -5,
    // so the result is held at 0 and a distant cover does not lose points. A rating distance of 0
    // gives 0 instead of dividing by it.
    const FCase cases[] = {
        {"half way", 2000.0f, FVector(0.0f, 0.0f, 90.0f), 2.5f},
        {"at the pawn", 2000.0f, FVector(-1000.0f, 0.0f, 90.0f), 5.0f},
        {"beyond the rating distance", 500.0f, FVector(0.0f, 0.0f, 90.0f), 0.0f},
        {"no rating distance", 0.0f, FVector(-1000.0f, 0.0f, 90.0f), 0.0f},
    };
    const FVector pawnLocation = m_pawn->GetActorLocation();
    ASSERT_TRUE(pawnLocation.Equals(FVector(-1000.0f, 0.0f, 90.0f), 5.0f)) << *pawnLocation.ToString();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_evaluator->m_maxCoverDistance = c.maxDistance;
        FQAICoverPoint cover;
        // The pawn may have settled up to 5 units off its nominal place. Moving the cover by the
        // same offset keeps the distances at exactly 1000 and 0, which the tight tolerance needs.
        cover.m_location = c.location + (pawnLocation - FVector(-1000.0f, 0.0f, 90.0f));
        EXPECT_NEAR(m_evaluator->GetDistanceRating(&cover), c.expected, 1e-4f);
    }
    EXPECT_EQ(m_evaluator->GetDistanceRating(nullptr), -1.0f);
}

TEST_F(QAICoverRatingTest, ATraceThatHitsAnotherActorOrNothingIsNotASightOfTheTarget)
{
    // A point that belongs to no zone is enough here, since this part of the rating needs no more
    // than its location and rotation.
    FQAICoverPoint cover;
    cover.m_location = FVector(0.0f, 300.0f, 0.0f);
    EXPECT_EQ(m_evaluator->GetVisibilityRating(&cover, m_player, 115.0f), 10.0f);
    // an agent standing in the line of sight
    AQAIController* blocker = m_nav.SpawnAgent(FVector(500.0f, 150.0f, 0.0f));
    blocker->GetPawnAI()->GetCapsuleComponent()->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);  // its body
    Tick();
    // Confirms that the blocker still stands on the line after the tick; had it drifted away, the
    // next check would fail for an unclear reason.
    ASSERT_TRUE(blocker->GetPawnAI()->GetActorLocation().Equals(FVector(500.0f, 150.0f, 92.15f), 5.0f)) << *blocker->GetPawnAI()->GetActorLocation().ToString();
    // No offset here, so the trace starts straight above the cover.
    EXPECT_EQ(m_evaluator->GetVisibilityRating(&cover, m_player, 0.0f), -1.0f);
    // Moved aside so that the checks below do not depend on this agent.
    blocker->GetPawnAI()->SetActorLocation(FVector(500.0f, 1500.0f, 90.0f));
    // a target the trace cannot hit (no collision of its own) is never seen
    AActor* marker = m_nav.SpawnMarker(FVector(1000.0f, 300.0f, 0.0f));
    EXPECT_EQ(m_evaluator->GetVisibilityRating(&cover, marker, 0.0f), -1.0f);
    // an eye point exactly at the origin is no trace
    FQAICoverPoint origin;
    // The eye is 90 above the cover, so -90 puts it at exactly zero. The zero vector is taken to
    // mean that no trace was made, and the result is 0: no points, but not the -1 of a rejection.
    origin.m_location = FVector(0.0f, 0.0f, -90.0f);
    EXPECT_EQ(m_evaluator->GetVisibilityRating(&origin, m_player, 0.0f), 0.0f);
}

// The occupant stored on a point is not enough to keep others out. It must also be alive and still
// name this cover as its current one; otherwise the next agent takes the cover over, so a stale
// occupant does not block it for good.
TEST_F(QAICoverRatingTest, ACoverIsClaimedOnlyFromAnOccupantThatNoLongerHoldsIt)
{
    AQAIController* other = SpawnCoverAgent(FVector(-1000.0f, 1500.0f, 0.0f));
    UQAITakeCoverComponent* theirs = other->GetPawnAI()->GetTakeCoverComponent();
    FQAICoverPoint* cover = Cover(FVector(0.0f, 300.0f, 0.0f), 0.0f);
    theirs->m_pendingCover = RefOf(cover);
    ASSERT_EQ(theirs->TryOccupyPendingCover(), cover);
    EXPECT_EQ(cover->m_occupant.Get(), other->GetPawnAI());
    EXPECT_EQ(cover->m_occupiedSinceTime, Now());
    EXPECT_EQ(theirs->GetPendingCover(), nullptr);
    EXPECT_TRUE(other->GetPawnAI()->IsOccupyingCover(*cover));

    struct FCase
    {
        const char* name;
        std::function<void()> change;
        bool claimed;
    };
    // Adding this cover may move the zone's list, which is why the loop looks the first cover up
    // again before using it.
    const FQAICoverPointRef elsewhere = RefOf(Cover(FVector(0.0f, -300.0f, 0.0f), 0.0f));
    const FCase cases[] = {
        {"it still holds it", [] {}, false},
        {"it moved to another cover", [&] { theirs->m_currentCover = elsewhere; }, true},
        {"it died in it", [&] { other->GetPawnAI()->m_hasPlayedDeath = true; }, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cover = Cover(FVector(0.0f, 300.0f, 0.0f), 0.0f);
        // Each case starts from a full hold by the living other agent, with the same cover pending
        // for ours, and then changes one thing.
        theirs->m_currentCover = RefOf(cover);
        other->GetPawnAI()->m_hasPlayedDeath = false;
        cover->m_occupant = other->GetPawnAI();
        m_takeCover->m_currentCover.Reset();
        m_takeCover->m_pendingCover = RefOf(cover);
        c.change();
        FQAICoverPoint* got = m_takeCover->TryOccupyPendingCover();
        EXPECT_EQ(got != nullptr, c.claimed);
        // On success the occupant is replaced in the same call; on failure the point is left
        // untouched.
        EXPECT_EQ(cover->m_occupant.Get(), c.claimed ? m_pawn : other->GetPawnAI());
        EXPECT_EQ(m_takeCover->GetCurrentCover(), c.claimed ? cover : nullptr);
        EXPECT_EQ(m_takeCover->GetPendingCover(), c.claimed ? nullptr : cover) << "a failed claim keeps it pending";
    }
}

TEST_F(QAICoverRatingTest, ReleasingFreesTheCoverStopsTheTimerAndResetsTheEyes)
{
    FQAICoverPoint* first = Cover(FVector(0.0f, 300.0f, 0.0f), 0.0f);
    FQAICoverPoint* second = Cover(FVector(0.0f, -300.0f, 0.0f), 90.0f);
    first = Cover(FVector(0.0f, 300.0f, 0.0f), 0.0f);  // the zone's list may have moved
    // Pending is written by hand in place of a pass, because claiming takes its cover from there.
    m_takeCover->m_pendingCover = RefOf(first);
    ASSERT_EQ(m_takeCover->TryOccupyPendingCover(), first);
    m_takeCover->OnStartRunningToCover();
    UQAISensorVisionComponent* vision = m_controller->m_sensorVisionComponent;
    EXPECT_TRUE(vision->m_visionOffset.Equals(FVector(115.0f, 0.0f, 0.0f), 0.01f)) << "the eyes lean out along the cover's facing";
    m_takeCover->StartCoverTimer();
    const float started = m_takeCover->m_coverTimerStart;
    // Lets the clock move on, so a timer started anew would show a different start.
    Tick(3);
    m_takeCover->StartCoverTimer();
    EXPECT_EQ(m_takeCover->m_coverTimerStart, started) << "a running timer keeps its start";

    // moving on to the second cover frees the first
    m_takeCover->m_pendingCover = RefOf(second);
    // A claim first gives up what the agent held: the first cover loses its occupant and its time,
    // the timer stops, and the eyes go back to zero.
    ASSERT_EQ(m_takeCover->TryOccupyPendingCover(), second);
    EXPECT_FALSE(first->m_occupant.IsValid());
    EXPECT_EQ(first->m_occupiedSinceTime, 0.0f);
    EXPECT_EQ(second->m_occupant.Get(), m_pawn);
    EXPECT_FALSE(m_takeCover->HasCoverTimerElapsed()) << "the timer stopped with the new claim";
    EXPECT_TRUE(vision->m_visionOffset.IsZero());

    // The claim alone does not move the eyes; this call does. The second cover has yaw 90, so the
    // 115 now points along +Y.
    m_takeCover->UpdateCoverVisionOffset();
    EXPECT_TRUE(vision->m_visionOffset.Equals(FVector(0.0f, 115.0f, 0.0f), 0.01f));
    // Releasing clears both sides of the hold, the component's current cover and the point's
    // occupant.
    m_takeCover->ReleaseCover();
    EXPECT_FALSE(second->m_occupant.IsValid());
    EXPECT_EQ(m_takeCover->GetCurrentCover(), nullptr);
    EXPECT_TRUE(vision->m_visionOffset.IsZero());
    EXPECT_FALSE(m_pawn->IsOccupyingCover(*second));
}

// The longest stay is 8 seconds and the comparison is strict: started at 100, the timer has not
// elapsed at 108 but has at 108.01. A timer that was never started does not count as elapsed.
TEST_F(QAICoverRatingTest, TheCoverTimerElapsesAfterTheLongestStay)
{
    EXPECT_FALSE(m_takeCover->HasCoverTimerElapsed()) << "not running";
    GetWorld()->TimeSeconds = 100.0f;
    m_takeCover->StartCoverTimer();
    GetWorld()->TimeSeconds = 108.0f;
    EXPECT_FALSE(m_takeCover->HasCoverTimerElapsed()) << "exactly the longest stay";
    GetWorld()->TimeSeconds += 0.01f;
    EXPECT_TRUE(m_takeCover->HasCoverTimerElapsed());
}

TEST_F(QAICoverRatingTest, AgentsTakeCoverInCombatOnlyAndAfterFightingInTheOpenOnlyWhenItIsTime)
{
    struct FCase
    {
        const char* name;
        QE_AIStance stance;
        float runToCoverAgo;  // seconds; -1: never
        float openFightAgo;   // seconds; -1: never
        bool targetReachable;
        bool canTakeCover;
    };
    // The later of the two times decides. A run 1 s ago beats an open fight 3 s ago, so cover is
    // allowed. An open fight 2 s ago beats a run 10 s ago and has to last longer first, while 6 s
    // is enough. A target out of reach lifts that wait.
    const FCase cases[] = {
        {"roaming", QAIS_Roaming, -1.0f, -1.0f, true, false},
        {"in combat, fresh", QAIS_InCombat, -1.0f, -1.0f, true, true},
        {"in combat, ran to cover last", QAIS_InCombat, 1.0f, 3.0f, true, true},
        {"just began fighting in the open", QAIS_InCombat, 10.0f, 2.0f, true, false},
        {"in the open long enough", QAIS_InCombat, 10.0f, 6.0f, true, true},
        {"in the open, the target out of reach", QAIS_InCombat, 10.0f, 2.0f, false, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float now = 100.0f;
        GetWorld()->TimeSeconds = now;
        m_pawn->SetStanceInternal(c.stance);
        // The lowest float stands for never: it is earlier than any time in the world, so the
        // comparisons need no special case.
        m_takeCover->m_runToCoverStartTime = c.runToCoverAgo < 0.0f ? -3.4028235e38f : now - c.runToCoverAgo;
        m_takeCover->m_coverTimeStamp = c.openFightAgo < 0.0f ? -3.4028235e38f : now - c.openFightAgo;
        // The second place is off the navigation mesh, so no path leads to the player there.
        m_player->SetActorLocation(c.targetReachable ? QAICoverTest::PlayerFeet + FVector(0.0f, 0.0f, 90.0f) : FVector(0.0f, 2600.0f, 90.0f));
        // The clock reads 100 in all the cases and the answer still changes with the player's
        // place, so this call is not held back to once a second as UpdateTargetReachability is.
        EXPECT_EQ(m_takeCover->CanReachTarget(), c.targetReachable);
        EXPECT_EQ(m_takeCover->CanTakeCover(), c.canTakeCover);
    }
}

TEST_F(QAICoverRatingTest, ReachabilityIsAskedOnceASecondWithoutDisturbingTheWalkInProgress)
{
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(m_controller);
    // Gives the follower a path of its own first, so that the end of the test can tell whether the
    // queries in between replaced it.
    ASSERT_TRUE(follower->FindPath(m_pawn->GetActorLocation(), FVector(-1000.0f, 1000.0f, 0.0f), false));
    const FNavPathSharedPtr walked = follower->GetPath();
    const FVector goal = follower->GetGoalLocation();

    // A last check infinitely long ago, in effect, makes the first update due at once.
    m_takeCover->m_lastReachabilityCheckTime = -3.4028235e38f;
    m_takeCover->UpdateTargetReachability();
    EXPECT_TRUE(m_takeCover->m_isTargetReachable);
    EXPECT_EQ(m_takeCover->m_lastReachabilityCheckTime, Now());
    // From here on the true answer is no; the stored flag stays true until the next check is due.
    m_player->SetActorLocation(FVector(0.0f, 2600.0f, 90.0f));
    GetWorld()->TimeSeconds += 1.0f;
    m_takeCover->UpdateTargetReachability();
    EXPECT_TRUE(m_takeCover->m_isTargetReachable) << "a second has not passed yet";
    // The interval must be exceeded: at exactly 1 s the old answer stands, at 1.01 s the path is
    // searched again.
    GetWorld()->TimeSeconds += 0.01f;
    m_takeCover->UpdateTargetReachability();
    EXPECT_FALSE(m_takeCover->m_isTargetReachable);

    // rating covers searches paths too: the follower keeps the path it walks
    Rate(Cover(FVector(0.0f, 300.0f, 0.0f), 0.0f));
    // Compares the shared pointers, so even an equal path found anew would fail here.
    EXPECT_EQ(follower->GetPath(), walked);
    EXPECT_EQ(follower->GetGoalLocation(), goal);
    EXPECT_FALSE(follower->HasValidQueryID());
}

TEST_F(QAICoverRatingTest, ThePawnListFindsTheGamePawnsWithinTheRadiusInclusive)
{
    const FVector at = m_player->GetActorLocation();
    // The centre is exactly 50 from the player, the same as the radius, and still finds it; 50.01
    // away it does not.
    TArray<AQPawn*> pawns = UQKismetFunctionLibrary::GetPawnList(m_pawn, at + FVector(50.0f, 0.0f, 0.0f), 50.0f);
    ASSERT_EQ(pawns.Num(), 1);
    EXPECT_EQ(pawns[0], m_player);
    EXPECT_EQ(UQKismetFunctionLibrary::GetPawnList(m_pawn, at + FVector(50.01f, 0.0f, 0.0f), 50.0f).Num(), 0);
    // The pawn passed in as context is not left out: the two found are the agent and the player.
    EXPECT_EQ(UQKismetFunctionLibrary::GetPawnList(m_pawn, FVector::ZeroVector, 5000.0f).Num(), 2);
}

// Each call has to cope with the missing pawn by itself: the questions answer no, the debug record
// is left alone and a pass ends at once.
TEST_F(QAICoverRatingTest, WithoutAnAIPawnTheTakeCoverComponentWarnsAndHasNothing)
{
    AActor* marker = m_nav.SpawnMarker(FVector::ZeroVector);
    UQAITakeCoverComponent* stray = NewObject<UQAITakeCoverComponent>(marker, UQAITakeCoverComponent::StaticClass(), FName("TakeCover"));
    // Registering is the moment the component looks for its pawn, so the warning is expected from
    // here on.
    stray->RegisterComponent();
    EXPECT_TRUE(m_nav.m_logs.Contains("UQAITakeCoverComponent::OnRegister() - Owning pawn is NULL", "LogQAI", ELogVerbosity::Warning));
    EXPECT_EQ(stray->m_aiPawn, nullptr);
    EXPECT_EQ(stray->m_coverEvaluationComponent, nullptr);
    EXPECT_FALSE(stray->CanTakeCover());
    EXPECT_FALSE(stray->CanReachTarget());
    FQS_AICoverEvaluationData data;
    // Set to true beforehand, so that a record overwritten with default values would be noticed.
    data.m_isAllowedToEnterCover = true;
    stray->GetCoverDebugData(data);
    EXPECT_TRUE(data.m_isAllowedToEnterCover) << "nothing written without a controller";
    stray->StartCoverEvaluation();
    EXPECT_FALSE(stray->EvaluateCoverStep());
}
