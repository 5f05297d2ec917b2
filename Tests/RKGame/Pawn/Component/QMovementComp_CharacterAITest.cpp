// The AI pawns' movement on the sample map as a dedicated server runs it: cheap walking along the
// navigation mesh (the 2-unit and 100-unit reach of a step onto the mesh), pawn and blocking-box
// collisions, cheap falling, the ground snap, the traits that send a pawn back to full physics, and
// the AI's deafness to player input.
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIBlockingComponent.h"
#include "Pawn/QReplicatedMovementData.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
// Open floor of the sample map (the same ground the character movement tests walk on).
const FVector AIOpenGround(-4000.0f, 1500.0f, 0.0f);
// At this frame length 30 ticks make one second, so a walk of 30 frames at 300 units a second
// covers about 300 units when nothing is in the way.
constexpr float AIFrame = 1.0f / 30.0f;

// An AI pawn that counts the blocking hits it hears of.
class AQHitCountingAI : public AQPawnAI
{
    DECLARE_CLASS(AQHitCountingAI, AQPawnAI)
public:
    using Super::Super;
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                   FVector hitNormal, FVector normalImpulse, const FHitResult& hit) override
    {
        // The base class handles the hit first, so counting does not change how the pawn reacts.
        // The counters then tell apart hits made by this pawn's own movement and hits made by
        // something else moving into it.
        Super::NotifyHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);
        (bSelfMoved ? m_hitsWhileMoving : m_hitsTaken) += 1;
        m_lastOther = other;
    }
    int32 m_hitsWhileMoving = 0;
    int32 m_hitsTaken = 0;
    // A plain pointer to the last actor hit, for comparison only. It says nothing about whether
    // that actor still exists.
    AActor* m_lastOther = nullptr;
};

// A barricade: an AI blocking box that counts the pawns that ran into it.
class AQTestBarricade : public AActor
{
    DECLARE_CLASS(AQTestBarricade, AActor)
public:
    explicit AQTestBarricade(const FObjectInitializer& init) : Super(init)
    {
        m_blocker = CreateDefaultSubobject<UQAIBlockingComponent>("Blocker");
        // The extent is half the size on each axis, so the box is 100 across and 200 high. With
        // its centre 100 above the floor it stands right on it.
        m_blocker->SetBoxExtent(FVector(50.0f, 50.0f, 100.0f));
        RootComponent = m_blocker;
    }
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                   FVector hitNormal, FVector normalImpulse, const FHitResult& hit) override
    {
        // Every reported hit counts, whoever caused it, and the base class is not called.
        ++m_hits;
    }
    UQAIBlockingComponent* m_blocker = nullptr;
    int32 m_hits = 0;
};

// A trait that keeps an AI pawn on full physics while it runs.
class UQTestNoCheapMovementTrait : public UQTrait
{
    // The tests put this trait straight into the pawn's foreground slot or background list without
    // starting it. Its presence there is enough to forbid cheap movement.
    DECLARE_CLASS(UQTestNoCheapMovementTrait, UQTrait)
public:
    explicit UQTestNoCheapMovementTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("TestNoCheapMovement");
        m_shouldReplicate = false;
        m_allowCheapAIMovement = false;
    }
};

IMPLEMENT_CLASS(AQHitCountingAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBarricade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestNoCheapMovementTrait, "/Script/RKGameTests", CLASS_None)
}

class QMovementCompCharacterAITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // the server's configuration names the game's navigation mesh class
        m_config = std::make_unique<FProjectConfigScope>();
        // The configuration has to be in force before the map is loaded, since it decides which
        // navigation mesh class the world uses.
        m_map = std::make_unique<FSampleMapWorld>();
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
        const AQAIWorld* aiWorld = AQAIWorld::GetInstance(m_world);
        ASSERT_NE(aiWorld, nullptr);
        ASSERT_NE(aiWorld->GetNavMesh(0), nullptr) << "the sample map's mesh is the game's";
    }
    void TearDown() override
    {
        // Teardown runs against the order of set-up: the borrowed world pointer is dropped first,
        // then the map, and the configuration goes last because the map was loaded under it.
        m_world = nullptr;
        m_map.reset();
        m_config.reset();
    }
    // An AI pawn under an AI controller with a path finder, standing on the floor at the spot.
    template <typename T = AQPawnAI>
    T* SpawnAI(const FVector& spot, bool withPathFinder = true)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // The pawn starts 150 above the spot and is dropped, so it comes to rest at the height its
        // own capsule needs and the callers don't have to know its size.
        T* pawn = m_world->SpawnActor<T>(T::StaticClass(), spot + FVector(0, 0, 150), FRotator::ZeroRotator, params);
        AQAIController* controller = m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        if (withPathFinder)
        {
            // The path finder is made and registered on the controller before possession. Passing
            // false leaves it out, which gives the pawn that cannot ask for a mesh.
            NewObject<UQAIPathFinderComponent>(controller, UQAIPathFinderComponent::StaticClass(), FName("PathFinder"))->RegisterComponent();
        }
        controller->Possess(pawn);
        // what the spawning's activation of an AI pawn does: the game state's pawn index knows it
        if (AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(m_world->GetGameState())) gameState->RegisterPawn(pawn);
        // Falling mode starts the drop, and the loop allows 60 frames, which is two seconds. These
        // ticks run the whole world, so pawns spawned earlier also live through them.
        pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        for (int32 i = 0; i < 60 && !pawn->GetCharacterMovement()->IsMovingOnGround(); ++i) Tick();
        // The check is non-fatal because the function returns the pawn, so a pawn that never
        // landed is still handed to the test.
        EXPECT_TRUE(pawn->GetCharacterMovement()->IsMovingOnGround());
        return pawn;
    }
    // The cast gives null if the pawn has another kind of movement component, and the tests use
    // the result without checking it.
    static UQMovementComp_CharacterAI* Movement(AQPawnAI* pawn) { return Cast<UQMovementComp_CharacterAI>(pawn->GetCharacterMovement()); }
    static float HalfHeight(AQPawnAI* pawn) { return pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(); }
    static float Radius(AQPawnAI* pawn) { return pawn->GetCapsuleComponent()->GetScaledCapsuleRadius(); }
    UQAIPathFinderComponent* PathFinder(AQPawnAI* pawn) const
    {
        const AQAIController* controller = Cast<AQAIController>(pawn->GetController());
        return controller ? controller->GetPathFinderComponent() : nullptr;
    }
    // The mesh point under the pawn's feet (within 2 horizontally, 100 vertically).
    bool NavPointUnder(AQPawnAI* pawn, FVector& outPoint) const
    {
        // The actor's location is the middle of the capsule, so half its height is taken off to
        // get to the feet. The path finder is used unchecked on the next line, so the pawn needs a
        // controller that has one.
        const FVector feet = pawn->GetActorLocation() - FVector(0, 0, HalfHeight(pawn));
        return PathFinder(pawn)->GetNavMesh()->GetNearestPoly(feet, FVector(2.0f, 2.0f, 100.0f), pawn, outPoint);
    }
    void Tick() { m_world->Tick(LEVELTICK_All, AIFrame); }
    // Frames of the pawn walking at the velocity its AI asks for.
    void Walk(AQPawnAI* pawn, const FVector& velocity, int32 frames)
    {
        for (int32 i = 0; i < frames; ++i)
        {
            // The velocity is requested again before every tick because the engine's character
            // movement uses up a request when it moves. A single request would not keep the pawn
            // walking.
            pawn->GetCharacterMovement()->RequestDirectMove(velocity, false);
            Tick();
        }
    }

    std::unique_ptr<FProjectConfigScope> m_config;
    std::unique_ptr<FSampleMapWorld> m_map;
    UWorld* m_world = nullptr;
};

TEST_F(QMovementCompCharacterAITest, CheapWalkingFollowsTheMeshUntilATraitForbidsItAndResumesWhenTheTraitEnds)
{
    AQPawnAI* pawn = SpawnAI(AIOpenGround);
    pawn->SetUseCheapMovement(true);
    EXPECT_TRUE(pawn->m_bUseCheapMovement);
    // SetUseCheapMovement records the wish, while IsUsingCheapMovement also takes the traits into
    // account. The wish stays on through the trait checks below, which is why cheap movement
    // resumes without being requested again.
    ASSERT_TRUE(pawn->IsUsingCheapMovement());

    const FVector start = pawn->GetActorLocation();
    // One second at 300 gives about 300 units; the tolerance of 40 leaves room for getting up to
    // speed.
    Walk(pawn, FVector(300.0f, 0.0f, 0.0f), 30);
    const FVector walked = pawn->GetActorLocation();
    EXPECT_NEAR(walked.X - start.X, 300.0f, 40.0f) << "about a second at 300";
    EXPECT_NEAR(walked.Y, start.Y, 1.0f);
    FVector navPoint;
    // The mesh is queried at the place the pawn has reached, so the height is compared with the
    // mesh there and not with the starting point.
    ASSERT_TRUE(NavPointUnder(pawn, navPoint));
    EXPECT_NEAR(walked.Z - HalfHeight(pawn), navPoint.Z, 0.01f) << "the feet stand on the mesh";
    EXPECT_TRUE(pawn->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_NEAR(pawn->GetCharacterMovement()->Velocity.X, 300.0f, 30.0f);

    // a foreground trait that forbids it: full physics, and the capsule goes back onto the floor
    UQTestNoCheapMovementTrait* trait = NewObject<UQTestNoCheapMovementTrait>(pawn, UQTestNoCheapMovementTrait::StaticClass(), FName("Busy"));
    pawn->m_foregroundTrait = trait;
    EXPECT_FALSE(pawn->IsUsingCheapMovement());
    Walk(pawn, FVector(300.0f, 0.0f, 0.0f), 30);
    EXPECT_NEAR(pawn->GetActorLocation().X - walked.X, 300.0f, 60.0f) << "it still walks, the engine's way";
    EXPECT_TRUE(pawn->GetCharacterMovement()->IsMovingOnGround());
    // Under full physics the engine's floor search applies again. It keeps a capsule between 1.9
    // and 2.4 above the floor and aims for the middle, (1.9 + 2.4) / 2 = 2.15, while cheap walking
    // puts the feet on the mesh itself.
    const FFindFloorResult& floor = pawn->GetCharacterMovement()->CurrentFloor;
    EXPECT_TRUE(floor.IsWalkableFloor());
    EXPECT_NEAR(floor.FloorDist, 2.15f, 0.3f) << "on the floor, not on the mesh";

    // a background one forbids it as well; empty slots do not
    pawn->m_foregroundTrait = nullptr;
    // The empty entry comes first on purpose for this check: the search must step over it and
    // still find the trait behind it.
    pawn->m_backgroundTraits = {nullptr, trait};
    EXPECT_FALSE(pawn->IsUsingCheapMovement());
    pawn->m_backgroundTraits = {nullptr};
    ASSERT_TRUE(pawn->IsUsingCheapMovement()) << "the next tick moves cheaply again";
    const FVector resumed = pawn->GetActorLocation();
    // Fifteen frames at 300 are about 150 units, so more than 100 shows real walking. The
    // direction is now Y, which keeps this stretch apart from the earlier ones.
    Walk(pawn, FVector(0.0f, 300.0f, 0.0f), 15);
    ASSERT_TRUE(NavPointUnder(pawn, navPoint));
    EXPECT_NEAR(pawn->GetActorLocation().Z - HalfHeight(pawn), navPoint.Z, 0.01f);
    EXPECT_GT(pawn->GetActorLocation().Y - resumed.Y, 100.0f);

    pawn->SetUseCheapMovement(false);
    EXPECT_FALSE(pawn->IsUsingCheapMovement());
}

TEST_F(QMovementCompCharacterAITest, AStepReachesTheMeshOnlyWithinTwoUnitsAcrossAndAHundredUp)
{
    AQPawnAI* pawn = SpawnAI(AIOpenGround);
    pawn->SetUseCheapMovement(true);
    UQMovementComp_CharacterAI* movement = Movement(pawn);
    FVector corrected;

    struct FCase
    {
        const char* what;
        FVector delta;
        EQNavMeshMoveResult expected;
    };
    // Upwards the reach is 100: a step that leaves the feet 90 above the mesh is still brought
    // down onto it, while 150 finds no point.
    const FCase cases[] = {
        {"a step along the floor", {20.0f, 0.0f, 0.0f}, EQNavMeshMoveResult::Moved},
        {"feet 90 above the mesh", {0.0f, 0.0f, 90.0f}, EQNavMeshMoveResult::Moved},
        {"feet 150 above the mesh", {0.0f, 0.0f, 150.0f}, EQNavMeshMoveResult::NoNavMeshPoint},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(movement->TryMoveOnNavMesh(c.delta, corrected), c.expected) << c.what;
        // The corrected location is checked only when the step succeeded. It is compared with the
        // floor's height of 0 directly, with no half capsule height added.
        if (c.expected == EQNavMeshMoveResult::Moved)
        {
            EXPECT_NEAR(corrected.Z, 0.0f, 12.0f) << c.what << ": back down onto the mesh";
        }
    }

    // across: from the mesh's edge (found with a ray along the mesh) one unit out is reached, five are not
    const FVector feet = pawn->GetActorLocation() - FVector(0, 0, HalfHeight(pawn));
    FVector edge;
    // The ray must hit the end of the mesh within 20000 units. It returns true when it does and
    // puts the place into edge.
    ASSERT_TRUE(PathFinder(pawn)->GetNavMesh()->Raycast(feet, feet + FVector(0.0f, -20000.0f, 0.0f), edge, nullptr, pawn));
    // Adding the half height back makes this the way from the feet to the edge. The ray ran
    // towards negative Y, so -1 and -5 lead further out: 1 is within the reach of 2, 5 is not.
    const FVector toEdge = edge - pawn->GetActorLocation() + FVector(0, 0, HalfHeight(pawn));
    EXPECT_EQ(movement->TryMoveOnNavMesh(toEdge + FVector(0.0f, -1.0f, 0.0f), corrected), EQNavMeshMoveResult::Moved);
    EXPECT_EQ(movement->TryMoveOnNavMesh(toEdge + FVector(0.0f, -5.0f, 0.0f), corrected), EQNavMeshMoveResult::NoNavMeshPoint);

    // nothing to ask: no path finder, or no controller
    FLogCapture capture;
    AQPawnAI* lost = SpawnAI(AIOpenGround + FVector(0.0f, 400.0f, 0.0f), false);
    lost->SetUseCheapMovement(true);
    EXPECT_EQ(Movement(lost)->TryMoveOnNavMesh(FVector(20.0f, 0.0f, 0.0f), corrected), EQNavMeshMoveResult::NoNavigation);
    // The warning is counted before the walk below, whose steps meet the same lack of a path
    // finder.
    EXPECT_EQ(capture.Count("UQMovementComp_CharacterAI::TryMoveOnNavMesh null pathFinderComp!", "LogQAIMovement", ELogVerbosity::Warning), 1);
    const FVector before = lost->GetActorLocation();
    Walk(lost, FVector(300.0f, 0.0f, 0.0f), 10);
    EXPECT_TRUE(lost->GetActorLocation().Equals(before, 0.01f)) << "a step that finds no mesh does not move";
    // Without a controller there is nobody to hold a path finder, and the answer is the same
    // NoNavigation.
    lost->GetController()->UnPossess();
    EXPECT_EQ(Movement(lost)->TryMoveOnNavMesh(FVector(20.0f, 0.0f, 0.0f), corrected), EQNavMeshMoveResult::NoNavigation);
}

TEST_F(QMovementCompCharacterAITest, APawnInTheWayStopsTheStepAndHearsOfItButNotOneOnAnotherFloor)
{
    AQHitCountingAI* mover = SpawnAI<AQHitCountingAI>(AIOpenGround);
    // The second pawn stands 150 ahead, well within the 300 units the mover could cover in its
    // walk, so an unblocked mover would run through it.
    AQHitCountingAI* standing = SpawnAI<AQHitCountingAI>(AIOpenGround + FVector(150.0f, 0.0f, 0.0f));
    mover->SetUseCheapMovement(true);
    standing->SetUseCheapMovement(true);
    Tick();  // the game state's index sees both where they stand

    Walk(mover, FVector(300.0f, 0.0f, 0.0f), 30);
    const float gap = FVector::Dist2D(mover->GetActorLocation(), standing->GetActorLocation());
    EXPECT_GT(gap, Radius(mover) + Radius(standing)) << "the capsules never overlap";
    // A step at 300 units a second is 10 units long. A margin of 20 therefore means the mover
    // stopped within about two steps of touching, not somewhere further back.
    EXPECT_LT(gap, Radius(mover) + Radius(standing) + 20.0f) << "it came up close";
    EXPECT_GT(mover->m_hitsWhileMoving, 0);
    EXPECT_GT(standing->m_hitsTaken, 0) << "the one in the way is told";
    EXPECT_EQ(standing->m_lastOther, mover);

    // a pawn on a floor far below the way (held there) does not block
    standing->GetCharacterMovement()->SetMovementMode(MOVE_None);
    standing->SetActorLocation(standing->GetActorLocation() - FVector(0.0f, 0.0f, 600.0f));
    // This tick lets the game state's index take in the new place. Until then the mover could
    // still be checked against the old one.
    Tick();
    const float x = mover->GetActorLocation().X;
    Walk(mover, FVector(300.0f, 0.0f, 0.0f), 30);
    EXPECT_GT(mover->GetActorLocation().X - x, 200.0f);
}

TEST_F(QMovementCompCharacterAITest, AnAIBlockingBoxStopsThePawnsItDoesNotLetPass)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestBarricade* barricade =
        m_world->SpawnActor<AQTestBarricade>(AQTestBarricade::StaticClass(), AIOpenGround + FVector(200.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
    AQPawnAI* pawn = SpawnAI(AIOpenGround);
    pawn->m_enemyType = QET_Walker;
    pawn->SetUseCheapMovement(true);
    Walk(pawn, FVector(300.0f, 0.0f, 0.0f), 30);
    const float stoppedAt = pawn->GetActorLocation().X;
    // The limit is the near face, at 200 - 50 = 150 from the start. The pawn's middle has to stay
    // short of it.
    EXPECT_LT(stoppedAt, AIOpenGround.X + 200.0f - 50.0f) << "it stays out of the box's circle";
    EXPECT_GT(barricade->m_hits, 0);

    // The box lets pass the enemy types in its list, and the pawn was made a walker above. Having
    // got beyond 250, the far face, it has gone through the box and not just closer to it.
    barricade->m_blocker->m_enemyTypeToIgnore.Add(QET_Walker);
    Walk(pawn, FVector(300.0f, 0.0f, 0.0f), 30);
    EXPECT_GT(pawn->GetActorLocation().X, AIOpenGround.X + 250.0f) << "walkers pass";
    // The list is emptied before the box is switched off, so the walk back can only succeed
    // because of the deactivation.
    barricade->m_blocker->m_enemyTypeToIgnore.Reset();
    barricade->m_blocker->DeactivateBlocking();
    const float x = pawn->GetActorLocation().X;
    // The pawn now stands beyond the box, so walking in the negative direction takes it back
    // through the same place.
    Walk(pawn, FVector(-300.0f, 0.0f, 0.0f), 30);
    EXPECT_LT(pawn->GetActorLocation().X, x - 200.0f) << "an inactive box blocks nobody";
}

TEST_F(QMovementCompCharacterAITest, CheapFallingLandsOnceTheGroundIsWithinTheStepsFall)
{
    AQPawnAI* pawn = SpawnAI(AIOpenGround);
    pawn->SetUseCheapMovement(true);
    // This height was reached under full physics, with the capsule held a little above the floor.
    // It serves as the reference for the landing below.
    const FVector standing = pawn->GetActorLocation();
    pawn->SetActorLocation(standing + FVector(0.0f, 0.0f, 300.0f));
    pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
    float lastFall = 0.0f;
    int32 frames = 0;
    for (; frames < 60 && pawn->GetCharacterMovement()->IsFalling(); ++frames)
    {
        // The speed is read before the tick, so after the loop lastFall holds the length of the
        // final step as it stood when that step began. It bounds how far above the ground the
        // landing may happen.
        lastFall = FMath::Abs(pawn->GetCharacterMovement()->Velocity.Z) * AIFrame;
        Tick();
    }
    ASSERT_TRUE(pawn->GetCharacterMovement()->IsMovingOnGround()) << "landed";
    // More than five frames shows that the pawn really fell the 300 units and was not put on the
    // ground at once.
    EXPECT_GT(frames, 5);
    const float gapAboveStanding = pawn->GetActorLocation().Z - standing.Z;
    // Standing keeps the capsule about 2.15 above the floor, so feet exactly at floor height give
    // about -2.15. The limit of -3 allows that but nothing noticeably deeper.
    EXPECT_GE(gapAboveStanding, -3.0f) << "never below the floor";
    EXPECT_LT(gapAboveStanding, lastFall + 25.0f) << "landed within a step's fall of the ground";
    Walk(pawn, FVector(100.0f, 0.0f, 0.0f), 5);
    FVector navPoint;
    ASSERT_TRUE(NavPointUnder(pawn, navPoint));
    EXPECT_NEAR(pawn->GetActorLocation().Z - HalfHeight(pawn), navPoint.Z, 0.01f) << "and walks on the mesh again";
}

TEST_F(QMovementCompCharacterAITest, TheGroundSnapKeepsTheCapsuleTwoPointOneFiveAboveTheFloor)
{
    AQPawnAI* pawn = SpawnAI(AIOpenGround);
    UQMovementComp_CharacterAI* movement = Movement(pawn);
    FHitResult ground;
    ASSERT_TRUE(movement->TraceGroundLocation(ground, pawn->GetActorLocation(), 500.0f));
    const float floorZ = ground.Location.Z;
    // Each height is added to the standing location, and all must end at the same clearance. The
    // small lifts of 1 and 3 check that a capsule already near the floor is corrected as well, not
    // just one well above it.
    for (const float above : {300.0f, 3.0f, 1.0f, 40.0f})
    {
        const FVector adjusted = movement->AdjustCheapMovementLocationAndFloorToGeometry(pawn->GetActorLocation() + FVector(0.0f, 0.0f, above));
        // Taking off the half height and the floor's height leaves the gap under the capsule,
        // which makes the check independent of the pawn's size.
        EXPECT_NEAR(adjusted.Z - HalfHeight(pawn) - floorZ, 2.15f, 0.05f) << above;
        EXPECT_NEAR(adjusted.X, pawn->GetActorLocation().X, 0.01f);
    }

    // nothing below: the location stays
    const FVector sky = pawn->GetActorLocation() + FVector(0.0f, 0.0f, 5000.0f);
    EXPECT_TRUE(movement->AdjustCheapMovementLocationAndFloorToGeometry(sky).Equals(sky));
    FVector replicated = pawn->GetActorLocation() + FVector(0.0f, 0.0f, 40.0f);
    // The argument is changed in place: the raised location goes in and the one standing on the
    // floor comes out.
    movement->GetFloorAdjustedLocation(replicated);
    EXPECT_NEAR(replicated.Z - HalfHeight(pawn) - floorZ, 2.15f, 0.05f);

    // a client's copy of the pawn stands the location it is sent on the floor
    FQReplicatedMovementData record;
    // The sent location is 50 to the side and 40 too high. The sideways part must be kept, while
    // the height is replaced by the one the floor gives.
    record.m_location = pawn->GetActorLocation() + FVector(50.0f, 0.0f, 40.0f);
    // The role is switched only around this call, so that the pawn takes the client's path, and is
    // put back before the results are checked.
    pawn->Role = ROLE_SimulatedProxy;
    pawn->ApplyReplicatedMovement(record);
    pawn->Role = ROLE_Authority;
    EXPECT_NEAR(pawn->GetActorLocation().X, record.m_location.X, 0.5f);
    EXPECT_NEAR(pawn->GetActorLocation().Z - HalfHeight(pawn) - floorZ, 2.15f, 0.05f);
}

TEST_F(QMovementCompCharacterAITest, AnAIPawnNeverTurnsPlayerInputIntoAccelerationAndAClientOrABrokenVelocityCannotUpsetIt)
{
    AQPawnAI* pawn = SpawnAI(AIOpenGround);
    const FVector start = pawn->GetActorLocation();
    for (int32 i = 0; i < 15; ++i)
    {
        // Input is fed in before every frame for half a second, since the engine's movement
        // consumes it each frame. Neither acceleration nor a shift of a whole unit may come of it.
        pawn->GetCharacterMovement()->AddInputVector(FVector(1.0f, 0.0f, 0.0f));
        Tick();
    }
    EXPECT_TRUE(pawn->GetCharacterMovement()->GetCurrentAcceleration().IsZero());
    EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), start), 1.0f);

    FLogCapture capture;
    // The role makes this call look like one on a client. It must be refused with one warning,
    // leaving both the pawn's flag and the movement component's request off.
    pawn->Role = ROLE_SimulatedProxy;
    pawn->SetUseCheapMovement(true);
    pawn->Role = ROLE_Authority;
    EXPECT_FALSE(pawn->m_bUseCheapMovement);
    EXPECT_FALSE(Movement(pawn)->IsCheapMovementRequested());
    EXPECT_EQ(capture.Count("Attempt to set cheap AI movement for", "LogQAIMovement", ELogVerbosity::Warning), 1);

    // a velocity that is no number stops this pawn with a warning, not the server
    pawn->SetUseCheapMovement(true);
    const FVector before = pawn->GetActorLocation();
    // One component that is not a number would spread through the whole step. The location
    // comparison below also fails if that reaches the pawn, as every comparison with such a value
    // is false.
    Walk(pawn, FVector(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), 3);
    // At least one warning is asked for and not an exact count, because the bad velocity is
    // requested in three frames.
    EXPECT_GE(capture.Count("PhysWalking: NewTransform contains NaN", "LogQAIMovement", ELogVerbosity::Warning), 1);
    EXPECT_TRUE(pawn->GetActorLocation().Equals(before, 0.01f));
    // Half a second at 300 could cover 150 units. Asking for more than 50 leaves time to pick up
    // speed and still proves that no trace of the bad value holds the pawn back.
    Walk(pawn, FVector(300.0f, 0.0f, 0.0f), 15);
    EXPECT_FALSE(pawn->GetActorLocation().ContainsNaN());
    EXPECT_GT(pawn->GetActorLocation().X - before.X, 50.0f) << "and it walks again once its AI asks for a real velocity";
}

TEST_F(QMovementCompCharacterAITest, TheAnimationsRotationRateCurveTurnsThePawnWhileItPlays)
{
    AQPawnAI* pawn = SpawnAI(AIOpenGround);
    UQMovementComp_CharacterAI* movement = Movement(pawn);
    // The pawn's own rate is read before the curve exists, so it can be compared with the rate
    // after the curve is gone.
    const FRotator ownRate = movement->GetDeltaRotation(0.5f);
    pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    UQAnimGraphInstance* anim = Cast<UQAnimGraphInstance>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);

    // the curve's value, rounded to whole degrees a second, is the rate on every axis
    anim->AddCurveValue(FName("RotationRate"), 90.4f);
    // The movement component is ticked by itself here. A tick of the whole world would also update
    // the animation, which drops the curve added by hand.
    movement->TickComponent(AIFrame, LEVELTICK_All, &movement->PrimaryComponentTick);
    // The curve's 90.4 is rounded to 90, and half a second of that is 45 degrees. Without rounding
    // it would be 45.2 and this exact comparison would fail.
    EXPECT_EQ(movement->GetDeltaRotation(0.5f), FRotator(45.0f, 45.0f, 45.0f));

    // the animation's next update drops the curve: the movement's own rate is back
    Tick();
    // The second tick gives the movement a frame that begins with the curve already dropped, in
    // case it ran ahead of the animation in the first.
    Tick();
    ASSERT_EQ(anim->FindCurveValue(FName("RotationRate")), nullptr);
    EXPECT_EQ(movement->GetDeltaRotation(0.5f), ownRate);
    // This makes sure the pawn's own rate is a different one. Were it 90 as well, the checks above
    // could not tell the curve from the default.
    EXPECT_NE(ownRate, FRotator(45.0f, 45.0f, 45.0f));
}
