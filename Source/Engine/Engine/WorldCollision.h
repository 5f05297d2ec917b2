// The glue between a game world and its physics scene. The world owns one FPhysScene: made when the
// world is created, stepped from the world's start-physics hook, destroyed with the world. Bodies
// carry opaque owner ids (an object's address); this file keeps the map from ids back to live
// objects (weak, so a stale id resolves to nothing), turns each level's static geometry into static
// bodies while the level is in the world, writes simulated bodies' transforms back to their
// components after each step and hands the simulation's hits to the components that asked.
// UWorld's query functions (LineTraceSingleByChannel and friends) are defined in WorldCollision.cpp.
#pragma once

#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionResponseParams.h"
#include "Physics/CollisionShape.h"
#include "Physics/HitResult.h"
#include "Physics/OverlapResult.h"
#include "Physics/TraceHandle.h"

class AActor;
class ULevel;
class UObject;
class UPrimitiveComponent;
class UWorld;
class FPhysScene;

// The engine passes component queries their own parameter type; it adds nothing here.
using FComponentQueryParams = FCollisionQueryParams;

namespace WorldCollision
{
// world lifetime (UWorld calls these)
void InitWorldPhysics(UWorld* world);
void TermWorldPhysics(UWorld* world);
// A level's static geometry enters or leaves the world's scene.
void AddLevelGeometry(UWorld* world, ULevel* level);
void RemoveLevelGeometry(UWorld* world, ULevel* level);
// Builds the bodies of any visible level whose geometry changed since (a map loader fills the
// persistent level's geometry after the world exists). Cheap when nothing changed.
void SyncLevelGeometry(UWorld* world);
// The number of static bodies the world's levels put in the scene.
int32 GetNumLevelGeometryBodies(const UWorld* world);

// The id a body of this object carries, and the map back from ids.
uint64 GetOwnerId(const UObject* object);
void RegisterBodyOwner(const UObject* object);
void UnregisterBodyOwner(const UObject* object);
UObject* ResolveBodyOwner(uint64 id);

// Simulating components are written back from their bodies after each step.
void AddSimulatingComponent(UPrimitiveComponent* component);
void RemoveSimulatingComponent(UPrimitiveComponent* component);

// Installed as UWorld's spawn encroach test.
bool SpawnEncroachTest(UWorld* world, AActor* actor, const FVector& location, const FRotator& rotation, FVector* outAdjusted);
}
