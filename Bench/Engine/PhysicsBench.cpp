// Traces and sweeps against a field of boxes, each beside raw Bullet (BM_Bullet*): a plain
// btCollisionWorld holding the same boxes, asked the same rays and sweeps in the same program, so
// the ratio is read off one run. Both count their hits (hit_ratio). The sweeps' agree; the traces'
// differ a little: a trace that starts inside a box hits it at once (Bullet's ray misses a convex
// it starts in), and Bullet's iterative ray cast strays near box edges and on the 2 km floor, where
// the scene solves boxes in closed form. The capsule crowd at the end is swept the same way on both sides.
#include <btBulletCollisionCommon.h>

#include "Core/Math/RandomStream.h"
#include "Engine/Physics/BulletReferenceWorld.h"
#include "Physics/PhysScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using PhysicsTest::FBulletReferenceWorld;
using PhysicsTest::ToBulletMetres;
// A level-like field of static boxes on a 2 km square floor, traces across it at head height.
struct FTraceField
{
    explicit FTraceField(int32 numBoxes)
    {
        FRandomStream random(1234);
        FBodyInstance body;
        body.SetCollisionProfileName(FName("BlockAll"));
        FKAggregateGeom floor;
        floor.BoxElems.Add(FKBoxElem::FromHalfExtent(FVector(100000, 100000, 50)));
        Scene.CreateBody(body, floor, FTransform(FVector(0, 0, -50)));
        Reference.AddStaticBox(FVector(100000, 100000, 50), FTransform(FVector(0, 0, -50)));
        for (int32 i = 0; i < numBoxes; ++i)
        {
            FKAggregateGeom box;
            const FVector half(random.FRandRange(20, 200), random.FRandRange(20, 200), random.FRandRange(50, 300));
            box.BoxElems.Add(FKBoxElem::FromHalfExtent(half));
            body.OwnerActorId = static_cast<uint64>(i + 1);
            const FTransform at(FRotator(0, random.FRandRange(0, 360), 0),
                                FVector(random.FRandRange(-100000, 100000) * 0.05f, random.FRandRange(-100000, 100000) * 0.05f, 100));
            Scene.CreateBody(body, box, at);
            Reference.AddStaticBox(half, at);
        }
        Scene.Tick(1.f / 30.f);
        Reference.World.performDiscreteCollisionDetection();
        for (int32 i = 0; i < 1024; ++i)
        {
            const FVector start(random.FRandRange(-5000, 5000), random.FRandRange(-5000, 5000), 90);
            const FVector end = start + FVector(random.FRandRange(-1, 1), random.FRandRange(-1, 1), random.FRandRange(-0.1f, 0.1f)).GetSafeNormal() * 3000.f;
            Starts.Add(start);
            Ends.Add(end);
        }
    }

    FPhysScene Scene;
    FBulletReferenceWorld Reference;
    TArray<FVector> Starts;
    TArray<FVector> Ends;
};

// The sweeps' capsule and path, shared by both sides.
constexpr float CapsuleRadius = 34.f;
constexpr float CapsuleHalfHeight = 88.f;
FVector SweepStart(const FTraceField& field, int32 index) { return field.Starts[index] + FVector(0, 0, 2); }
FVector SweepEnd(const FTraceField& field, int32 index) { return SweepStart(field, index) + (field.Ends[index] - field.Starts[index]) * 0.1f; }

// Reports whatever the capsule starts in, as the scene's sweeps do before they move.
struct FAnyContact : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override
    {
        if (point.getDistance() < 0.f) bTouching = true;
        return 0.f;
    }
    bool bTouching = false;
};
}

static void BM_LineTraceSingleByChannel(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    int32 index = 0;
    int32 hits = 0;
    for (auto _ : state)
    {
        FHitResult hit;
        hits += field.Scene.LineTraceSingleByChannel(hit, field.Starts[index], field.Ends[index], ECC_Visibility) ? 1 : 0;
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LineTraceSingleByChannel)->Arg(300)->Arg(1000);

static void BM_BulletRayTestClosest(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    int32 index = 0;
    int32 hits = 0;
    for (auto _ : state)
    {
        const btVector3 from = ToBulletMetres(field.Starts[index]);
        const btVector3 to = ToBulletMetres(field.Ends[index]);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        field.Reference.World.rayTest(from, to, callback);
        hits += callback.hasHit() ? 1 : 0;
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletRayTestClosest)->Arg(300)->Arg(1000);

static void BM_LineTraceMultiByChannel(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    int32 index = 0;
    TArray<FHitResult> hits;
    for (auto _ : state)
    {
        field.Scene.LineTraceMultiByChannel(hits, field.Starts[index], field.Ends[index], ECC_Visibility);
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineTraceMultiByChannel)->Arg(300);

static void BM_BulletRayTestAllHits(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    int32 index = 0;
    for (auto _ : state)
    {
        const btVector3 from = ToBulletMetres(field.Starts[index]);
        const btVector3 to = ToBulletMetres(field.Ends[index]);
        btCollisionWorld::AllHitsRayResultCallback callback(from, to);
        field.Reference.World.rayTest(from, to, callback);
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(callback.m_hitFractions.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BulletRayTestAllHits)->Arg(300);

static void BM_CapsuleSweepSingleByChannel(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    const FCollisionShape capsule = FCollisionShape::MakeCapsule(CapsuleRadius, CapsuleHalfHeight);
    int32 index = 0;
    int32 hits = 0;
    for (auto _ : state)
    {
        FHitResult hit;
        hits += field.Scene.SweepSingleByChannel(hit, SweepStart(field, index), SweepEnd(field, index), FQuat::Identity, ECC_Pawn, capsule) ? 1 : 0;
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CapsuleSweepSingleByChannel)->Arg(300)->Arg(1000);

// Bullet's closest-hit sweep of the same capsule; with range(1) set, a contact test at the start
// first, which is what the scene's sweeps also do to report a start inside a body.
static void BM_BulletCapsuleSweepClosest(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    const bool bContactFirst = state.range(1) != 0;
    btCapsuleShapeZ capsule(CapsuleRadius * 0.01f, 2.f * (CapsuleHalfHeight - CapsuleRadius) * 0.01f);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    int32 index = 0;
    int32 hits = 0;
    for (auto _ : state)
    {
        const btTransform from(btQuaternion::getIdentity(), ToBulletMetres(SweepStart(field, index)));
        const btTransform to(btQuaternion::getIdentity(), ToBulletMetres(SweepEnd(field, index)));
        bool bHit = false;
        if (bContactFirst)
        {
            probe.setWorldTransform(from);
            FAnyContact contact;
            field.Reference.World.contactTest(&probe, contact);
            bHit = contact.bTouching;
        }
        btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
        field.Reference.World.convexSweepTest(&capsule, from, to, callback, 0.f);
        hits += (bHit || callback.hasHit()) ? 1 : 0;
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletCapsuleSweepClosest)->Args({300, 0})->Args({300, 1})->Args({1000, 0})->Args({1000, 1});

// A walking character's step among others: its capsule body, 2 above the floor as character
// movement keeps it, moved 10 along the floor with the move's sweep (start overlaps included), then
// swept down to find the floor again. The crowd stands on the same floor, 250 capsules in a square
// 3000 across, so the floor and a few neighbours are the broadphase's candidates on every query.
static void BM_CapsuleWalkingStep(benchmark::State& state)
{
    FPhysScene scene;
    FRandomStream random(99);
    FBodyInstance floorBody;
    floorBody.SetCollisionProfileName(FName("BlockAll"));
    FKAggregateGeom floor;
    floor.BoxElems.Add(FKBoxElem::FromHalfExtent(FVector(3000, 3000, 50)));
    scene.CreateBody(floorBody, floor, FTransform(FVector(0, 0, -50)));
    FBodyInstance pawn;
    pawn.SetCollisionProfileName(FName("Pawn"));
    FKAggregateGeom capsuleGeom;
    capsuleGeom.SphylElems.Add(FKSphylElem(CapsuleRadius, 2.f * (CapsuleHalfHeight - CapsuleRadius)));
    TArray<FPhysicsBodyHandle> bodies;
    TArray<FVector> spots;
    for (int32 i = 0; i < 250; ++i)
    {
        pawn.OwnerActorId = static_cast<uint64>(i + 1);
        const FVector at(random.FRandRange(-1500, 1500), random.FRandRange(-1500, 1500), CapsuleHalfHeight + 2.f);
        bodies.Add(scene.CreateBody(pawn, capsuleGeom, FTransform(at)));
        spots.Add(at);
    }
    scene.Tick(1.f / 30.f);
    const FCollisionShape floorCapsule = FCollisionShape::MakeCapsule(CapsuleRadius, CapsuleHalfHeight - 5.f);
    FCollisionQueryParams params(FName("WalkingStep"), false);
    int32 index = 0;
    int32 floors = 0;
    TArray<FHitResult> hits;
    for (auto _ : state)
    {
        const FVector start = spots[index];
        const FVector end = start + FVector(random.FRandRange(-1, 1), random.FRandRange(-1, 1), 0).GetSafeNormal() * 10.f;
        scene.ComponentSweepMulti(hits, bodies[index], start, end, FQuat::Identity, params);
        // the floor check leaves the walker's own body out, as a character's does
        FHitResult floorHit;
        FCollisionQueryParams floorParams(FName("WalkingStepFloor"), false);
        floorParams.AddIgnoredActorId(static_cast<uint64>(index + 1));
        floors += scene.SweepSingleByChannel(floorHit, end, end - FVector(0, 0, 50), FQuat::Identity, ECC_Pawn, floorCapsule, floorParams) ? 1 : 0;
        index = (index + 1) % bodies.Num();
        benchmark::DoNotOptimize(hits);
        benchmark::DoNotOptimize(floorHit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["floor_ratio"] = static_cast<double>(floors) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CapsuleWalkingStep);

// A crowd of 250 standing capsules, 3000 across, and capsule sweeps 200 long aimed at one of them
// from 150 away in a random direction and up to 100 to its side: most meet it or another on the way,
// some pass it by.
struct FCapsuleCrowd
{
    FCapsuleCrowd() : Shape(CapsuleRadius * 0.01f, 2.f * (CapsuleHalfHeight - CapsuleRadius) * 0.01f)
    {
        FRandomStream random(42);
        FBodyInstance pawn;
        pawn.SetCollisionProfileName(FName("Pawn"));
        FKAggregateGeom geom;
        geom.SphylElems.Add(FKSphylElem(CapsuleRadius, 2.f * (CapsuleHalfHeight - CapsuleRadius)));
        TArray<FVector> spots;
        for (int32 i = 0; i < 250; ++i)
        {
            pawn.OwnerActorId = static_cast<uint64>(i + 1);
            const FVector at(random.FRandRange(-1500, 1500), random.FRandRange(-1500, 1500), CapsuleHalfHeight + 2.f);
            Scene.CreateBody(pawn, geom, FTransform(at));
            Reference.AddObject(Shape, btTransform(btQuaternion::getIdentity(), ToBulletMetres(at)));
            spots.Add(at);
        }
        Scene.Tick(1.f / 30.f);
        for (int32 i = 0; i < 1024; ++i)
        {
            const FVector target = spots[i % spots.Num()] + FVector(0, random.FRandRange(-100, 100), random.FRandRange(-20, 20));
            const FVector away = FVector(random.FRandRange(-1, 1), random.FRandRange(-1, 1), 0).GetSafeNormal();
            Starts.Add(target + away * 150.f);
            Ends.Add(target - away * 50.f);
        }
    }

    FPhysScene Scene;
    btCapsuleShapeZ Shape;  // before the reference, whose objects use it
    FBulletReferenceWorld Reference;
    TArray<FVector> Starts;
    TArray<FVector> Ends;
};

static void BM_CapsuleSweepAmongCapsules(benchmark::State& state)
{
    FCapsuleCrowd crowd;
    const FCollisionShape capsule = FCollisionShape::MakeCapsule(CapsuleRadius, CapsuleHalfHeight);
    FCollisionQueryParams params(FName("AmongCapsules"), false);
    params.bFindInitialOverlaps = state.range(0) != 0;
    int32 index = 0;
    int32 hits = 0;
    for (auto _ : state)
    {
        FHitResult hit;
        hits += crowd.Scene.SweepSingleByChannel(hit, crowd.Starts[index], crowd.Ends[index], FQuat::Identity, ECC_Pawn, capsule, params) ? 1 : 0;
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CapsuleSweepAmongCapsules)->Arg(0)->Arg(1);

// Bullet's closest-hit sweep through the same crowd, with range(0) a contact test at the start first.
static void BM_BulletCapsuleSweepAmongCapsules(benchmark::State& state)
{
    FCapsuleCrowd crowd;
    const bool bContactFirst = state.range(0) != 0;
    btCollisionObject probe;
    probe.setCollisionShape(&crowd.Shape);
    int32 index = 0;
    int32 hits = 0;
    for (auto _ : state)
    {
        const btTransform from(btQuaternion::getIdentity(), ToBulletMetres(crowd.Starts[index]));
        const btTransform to(btQuaternion::getIdentity(), ToBulletMetres(crowd.Ends[index]));
        bool bHit = false;
        if (bContactFirst)
        {
            probe.setWorldTransform(from);
            FAnyContact contact;
            crowd.Reference.World.contactTest(&probe, contact);
            bHit = contact.bTouching;
        }
        btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
        crowd.Reference.World.convexSweepTest(&crowd.Shape, from, to, callback, 0.f);
        hits += (bHit || callback.hasHit()) ? 1 : 0;
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletCapsuleSweepAmongCapsules)->Arg(0)->Arg(1);
