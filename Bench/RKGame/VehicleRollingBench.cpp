// Rolling vehicles on a dedicated server with two clients over the loopback transport: 1, 16 and 64
// four-wheel vehicles in a row on flat ground, each under full throttle from the server (nobody
// drives them), their chassis states replicated to both clients. The benchmark times the server's
// frame (the vehicles' wheel casts, drive and physics step, their replication) and reports the bytes
// each client gets per second; the clients apply outside the timing. Both should grow linearly with
// the number of vehicles.
#include "BenchUtilities/LoopbackBenchSession.h"
#include "RKGame/SavedGamesIsolation.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Level.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Physics/PhysScene.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicles/VehicleWheel.h"

#include <benchmark/benchmark.h>

namespace VehicleRollingBench
{
USkeletalMesh* ChassisMesh()
{
    static USkeletalMesh* s_mesh = nullptr;
    if (s_mesh) return s_mesh;
    UPackage* package = GetTransientPackage();
    s_mesh = NewObject<USkeletalMesh>(package, USkeletalMesh::StaticClass(), FName("SK_BenchVehicle"));
    s_mesh->RefSkeleton.AddBone(FName("bodyJNT"), INDEX_NONE, FTransform(FVector(0, 0, 70)));
    for (const char* bone : {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"})
    {
        const FVector place(bone[0] == 'F' ? 130.0f : -130.0f, bone[1] == 'L' ? -80.0f : 80.0f, -40.0f);
        s_mesh->RefSkeleton.AddBone(FName(bone), 0, FTransform(place));
    }
    s_mesh->PhysicsAsset = NewObject<UPhysicsAsset>(package, UPhysicsAsset::StaticClass(), FName("PA_BenchVehicle"));
    FPhysicsAssetBodySetup body;
    body.BoneName = FName("bodyJNT");
    body.AggGeom.BoxElems.Add(FKBoxElem(400, 180, 80));
    s_mesh->PhysicsAsset->Data.BodySetups.Add(body);
    s_mesh->AddToRoot();
    s_mesh->PhysicsAsset->AddToRoot();
    return s_mesh;
}

TArray<AQVehicle*> SpawnRollingVehicles(UWorld* world, int32 count)
{
    TArray<AQVehicle*> out;
    FWorldGeometryShape ground;
    ground.Type = EWorldGeometryType::Box;
    ground.Transform = FTransform(FVector(0, 0, -50));
    ground.BoxExtent = FVector(200000, 200000, 50);
    ground.Name = FName("Ground");
    world->PersistentLevel->StaticGeometry.Add(ground);
    for (int32 i = 0; i < count; ++i)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        params.bDeferConstruction = true;
        const FTransform at(FVector(0, 600.0f * i, 5));
        AQVehicle* vehicle = Cast<AQVehicle>(world->SpawnActor(AQVehicle::StaticClass(), &at, params));
        vehicle->SetReplicates(true);
        for (const char* bone : {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"})
        {
            FWheelSetup setup;
            setup.WheelClass = UVehicleWheel::StaticClass();
            setup.BoneName = FName(bone);
            vehicle->m_vehicleMovement->WheelSetups.Add(setup);
        }
        vehicle->FinishSpawning(at);
        vehicle->VehicleMesh->SetSkeletalMesh(ChassisMesh());
        vehicle->m_vehicleMovement->ResumeVehicle();
        vehicle->m_vehicleMovement->SetThrottleInput(1.0f);
        out.Add(vehicle);
    }
    return out;
}
}

static void BM_RollingVehiclesServerFrame(benchmark::State& state)
{
    const int32 vehicles = static_cast<int32>(state.range(0));
    const FSessionSavedGames savedGames;
    FLoopbackBenchSession session("/Game/Maps/VehicleBench", 2, 139);
    const TArray<AQVehicle*> rolling = VehicleRollingBench::SpawnRollingVehicles(session.Server(), vehicles);
    for (int32 frame = 0; frame < 30; ++frame) session.Tick();  // open the channels, get rolling
    const uint64 bytesBefore = session.BytesToClients();
    int64 frames = 0;
    for (auto _ : state)
    {
        session.TickServer();
        ++frames;
        state.PauseTiming();
        session.TickClients();
        // keep them on the ground plate: back to their start places every 5 s of rolling
        if (frames % 150 == 0)
        {
            for (int32 i = 0; i < rolling.Num(); ++i)
            {
                // the chassis body carries the actor: it is the one to move
                FPhysScene* scene = session.Server()->GetPhysicsScene();
                const FPhysicsBodyHandle body = rolling[i]->VehicleMesh->GetBodyHandle();
                scene->SetBodyTransform(body, FTransform(FVector(0, 600.0f * i, 75)), ETeleportType::TeleportPhysics);
                scene->SetLinearVelocity(body, FVector::ZeroVector);
                scene->SetAngularVelocityInRadians(body, FVector::ZeroVector);
            }
        }
        state.ResumeTiming();
    }
    TArray<AQVehicle*> left;
    session.Server()->GetActorsOfClass(left);
    if (left.Num() != vehicles) state.SkipWithError("a vehicle left the ground plate");
    for (const AQVehicle* vehicle : left)
    {
        if (FMath::Abs(vehicle->GetActorLocation().Z) > 20.0f) state.SkipWithError("a vehicle is off its wheels");
    }
    const double bytes = static_cast<double>(session.BytesToClients() - bytesBefore);
    const int32 connections = session.NumConnections();
    const double seconds = frames * static_cast<double>(FLoopbackBenchSession::FrameSeconds);
    state.counters["vehicles"] = vehicles;
    state.counters["connections"] = connections;
    state.counters["bytes_per_client_second"] = seconds > 0.0 && connections > 0 ? bytes / (seconds * connections) : 0.0;
}
BENCHMARK(BM_RollingVehiclesServerFrame)->ArgName("vehicles")->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
