/*
 * Gives a world its physics scene and answers the world's traces, sweeps and overlaps from it.
 * InitWorldPhysics hooks the scene to the world's events and TermWorldPhysics unhooks it; in
 * between, a record keyed by the world holds the scene, the bodies built from level geometry and
 * the simulating components. Bodies carry numeric owner ids, which a table shared by all worlds
 * turns back into actors and components when hits are reported. A physics tick refreshes level
 * geometry, steps the scene, reports contacts, then moves components to their bodies. Queries
 * refresh level geometry in the same way before asking the scene.
 */
#include "Engine/WorldCollision.h"

#include "Components/PrimitiveComponent.h"
#include "Components/ShapeComponent.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysicsCollisionHandler.h"
#include "Physics/PhysScene.h"
#include "Physics/PhysicalMaterial.h"

#include <memory>
#include <unordered_map>

DEFINE_LOG_CATEGORY_STATIC(LogWorldCollision, Log, All);

namespace
{
// What AddLevelGeometry built for one level. The record exists even for a level without shapes, so
// that SyncLevelGeometry can tell "nothing to build" from "not built yet".
struct FLevelBodies
{
    // Holds the valid bodies alone, so it can be shorter than the level's shape list; a position
    // here is not a shape index.
    TArray<FPhysicsBodyHandle> Bodies;
    // The length of the level's StaticGeometry at build time, failed shapes included. With 5
    // shapes of which 4 became bodies this is 5, so the next sync sees no difference and does not
    // retry the failed one at each query.
    int32 NumShapes = 0;
    TArray<UPhysicalMaterial*> Materials;  // the bodies' materials, held while they are
};

// One world's physics, from InitWorldPhysics to TermWorldPhysics. The record owns the scene; the
// world and the tick-dispatch lambda hold bare pointers to it, so both must let go before the
// record is erased.
struct FWorldPhysicsState
{
    std::unique_ptr<FPhysScene> Scene;
    std::unordered_map<const ULevel*, FLevelBodies> LevelBodies;
    // Components whose transforms are written back after each tick. The pointers are weak: a
    // component that goes away without RemoveSimulatingComponent reads as null and is swept out at
    // the end of the next tick.
    TArray<TWeakObjectPtr<UPrimitiveComponent>> Simulating;
    // This handle and the next belong to events of the world, which outlive the scene, so
    // TermWorldPhysics has to remove them. The hit handle below belongs to the scene's own event
    // and goes with it.
    FDelegateHandle StartPhysicsHandle;
    FDelegateHandle TickDispatchHandle;
    FDelegateHandle PhysicsHitHandle;
};

// Keyed by bare world pointer, which keeps nothing alive: TermWorldPhysics must run before the
// world's memory is given back, or the entry would stay under a dead address. A function-local
// static is built on first use, so code running during static initialisation can call this too.
std::unordered_map<const UWorld*, std::unique_ptr<FWorldPhysicsState>>& States()
{
    static std::unordered_map<const UWorld*, std::unique_ptr<FWorldPhysicsState>> states;
    return states;
}

// The bodies point at their materials without holding them: the collector learns of them here.
class FLevelMaterialReferences : public FGCObject
{
public:
    // Walks the records of all worlds and levels. Once RemoveLevelGeometry erases a record, its
    // materials are no longer reported here, and that is why the bodies are destroyed before the
    // record goes.
    void AddReferencedObjects(FReferenceCollector& collector) override
    {
        for (auto& [world, state] : States())
        {
            for (auto& [level, bodies] : state->LevelBodies)
            {
                for (UPhysicalMaterial* material : bodies.Materials) collector.AddStableReference(material);
            }
        }
    }
};
FLevelMaterialReferences GLevelMaterialReferences;

// Returns null for a null world or one without physics; the functions below rely on that instead
// of checking the world themselves. The pointer stays good until TermWorldPhysics, since the state
// lives on the heap and adding other worlds does not move it.
FWorldPhysicsState* FindState(const UWorld* world)
{
    auto it = States().find(world);
    return it == States().end() ? nullptr : it->second.get();
}

// Maps the ids stored in bodies to their objects. The weak pointers keep no owner alive, and an
// entry left behind by a destroyed object resolves to null.
std::unordered_map<uint64, TWeakObjectPtr<UObject>>& Owners()
{
    static std::unordered_map<uint64, TWeakObjectPtr<UObject>> owners;
    return owners;
}

// The scene's callback for filling in who owns a body. The component id is tried first, and the
// actor is then the component's owner; level geometry sets just the actor id and takes the last
// line. If neither id resolves, both outputs are left as they came in.
void ResolveOwner(const FBodyInstance& body, TWeakObjectPtr<AActor>& outActor, TWeakObjectPtr<UPrimitiveComponent>& outComponent)
{
    if (UPrimitiveComponent* component = Cast<UPrimitiveComponent>(WorldCollision::ResolveBodyOwner(body.OwnerComponentId)))
    {
        outComponent = component;
        outActor = component->GetOwner();
        return;
    }
    if (AActor* actor = Cast<AActor>(WorldCollision::ResolveBodyOwner(body.OwnerActorId))) outActor = actor;
}

// A simulation contact reported to each side that asked for hit events.
void DispatchPhysicsHit(const FPhysicsHitEvent& event)
{
    // Static level geometry has no component, so its side resolves to an actor alone. Such a side
    // gets no call of its own below, but the other side still hears of it as the other actor, with
    // a null component.
    UPrimitiveComponent* compA = Cast<UPrimitiveComponent>(WorldCollision::ResolveBodyOwner(event.OwnerComponentIdA));
    UPrimitiveComponent* compB = Cast<UPrimitiveComponent>(WorldCollision::ResolveBodyOwner(event.OwnerComponentIdB));
    AActor* actorA = compA ? compA->GetOwner() : Cast<AActor>(WorldCollision::ResolveBodyOwner(event.OwnerActorIdA));
    AActor* actorB = compB ? compB->GetOwner() : Cast<AActor>(WorldCollision::ResolveBodyOwner(event.OwnerActorIdB));
    // both sides see the state before either handler runs
    TWeakObjectPtr<UPrimitiveComponent> weakB = compB;
    if (event.bNotifyA && compA && actorA)
    {
        // The event is const and is read again for side B, so A gets a copy of the hit, completed
        // with the other side's component and actor.
        FHitResult hit = event.Hit;
        hit.Component = compB;
        hit.Actor = actorB;
        actorA->NotifyHit(compA, actorB, compB, true, hit.ImpactPoint, hit.ImpactNormal, event.NormalImpulse, hit);
        actorA->OnActorHit.Broadcast(actorA, actorB, event.NormalImpulse, hit);
        // The two calls before this one run game code that may destroy the component, hence the
        // check before its own delegate is broadcast.
        if (!compA->IsPendingKill()) compA->OnComponentHit.Broadcast(compA, actorB, compB, event.NormalImpulse, hit);
    }
    // A's handlers may have destroyed B's component. Reading it back through the weak pointer
    // gives null in that case, and side B is then skipped.
    compB = weakB.Get();
    actorB = compB ? compB->GetOwner() : actorB;
    if (event.bNotifyB && compB && actorB)
    {
        // B sees the same contact from its own side: the hit is reversed, the body, component and
        // actor named are A's, and the impulse changes sign. An impulse of (0, 0, 500) told to A
        // is told to B as (0, 0, -500).
        FHitResult hit = FHitResult::GetReversedHit(event.Hit);
        hit.Body = event.BodyA;
        hit.Component = compA;
        hit.Actor = actorA;
        const FVector impulse = -event.NormalImpulse;
        actorB->NotifyHit(compB, actorA, compA, true, hit.ImpactPoint, hit.ImpactNormal, impulse, hit);
        actorB->OnActorHit.Broadcast(actorB, actorA, impulse, hit);
        if (!compB->IsPendingKill()) compB->OnComponentHit.Broadcast(compB, actorA, compA, impulse, hit);
    }
}

// The contacts that began in the last physics tick, for the world's collision handler.
void NotifyCollisionHandler(UWorld* world, const FPhysScene& scene)
{
    // The list describes the last Tick, so this has to be called after the scene has stepped and
    // before it steps again.
    const TArray<FPhysicsHitEvent>& hits = scene.GetHitEvents();
    if (hits.IsEmpty()) return;
    UPhysicsCollisionHandler* handler = world->GetPhysicsCollisionHandler();
    if (!handler) return;
    TArray<FCollisionNotifyInfo> notifies;
    for (const FPhysicsHitEvent& event : hits)
    {
        // Each event becomes one entry, including those for which neither side asked to be
        // notified. The bCallEvent flags set below carry that choice to the handler instead of
        // filtering here.
        FCollisionNotifyInfo& notify = notifies.Emplace_GetRef();
        // Fills one side of the entry. As in DispatchPhysicsHit, the component's owner is
        // preferred and the actor id serves bodies without a component.
        auto fill = [](FRigidBodyCollisionInfo& info, uint64 componentId, uint64 actorId, FPhysicsBodyHandle body, FName bone,
                       const FVector& linear, const FVector& angular) {
            info.bHasImpactVelocity = true;
            info.ImpactLinearVelocity = linear;
            info.ImpactAngularVelocity = angular;
            UPrimitiveComponent* component = Cast<UPrimitiveComponent>(WorldCollision::ResolveBodyOwner(componentId));
            info.Component = component;
            info.Actor = component ? component->GetOwner() : Cast<AActor>(WorldCollision::ResolveBodyOwner(actorId));
            info.Body = body;
            info.BoneName = bone;
        };
        // The hit is told from A's side, so MyBoneName is A's bone and goes to Info0, while
        // BoneName is the bone that was hit and goes to Info1.
        fill(notify.Info0, event.OwnerComponentIdA, event.OwnerActorIdA, event.BodyA, event.Hit.MyBoneName, event.ImpactLinearVelocityA,
             event.ImpactAngularVelocityA);
        fill(notify.Info1, event.OwnerComponentIdB, event.OwnerActorIdB, event.BodyB, event.Hit.BoneName, event.ImpactLinearVelocityB,
             event.ImpactAngularVelocityB);
        notify.bCallEvent0 = event.bNotifyA;
        notify.bCallEvent1 = event.bNotifyB;
        FRigidBodyContactInfo& contact = notify.RigidCollisionData.ContactInfos.Emplace_GetRef();
        contact.ContactPosition = event.Hit.ImpactPoint;
        contact.ContactNormal = event.Hit.ImpactNormal;
        contact.ContactPenetration = event.Hit.PenetrationDepth;
        // The materials keep the order of the two infos: index 0 is A's, taken from the event, and
        // index 1 is B's, which the hit holds as the surface that was struck.
        contact.PhysMaterial[0] = event.PhysMaterialA;
        contact.PhysMaterial[1] = event.Hit.PhysMaterial.Get();
        notify.RigidCollisionData.TotalNormalImpulse = event.NormalImpulse;
    }
    handler->HandlePhysicsCollisions(notifies);
}

// Runs on the world's start-physics event. The order matters: geometry must be current before the
// step, the contacts and body positions exist only after it, and the collision handler hears of
// the contacts before the components are moved to their bodies.
void OnStartPhysics(UWorld* world, float deltaSeconds)
{
    FWorldPhysicsState* state = FindState(world);
    if (!state || !state->Scene) return;
    WorldCollision::SyncLevelGeometry(world);
    state->Scene->Tick(deltaSeconds);
    NotifyCollisionHandler(world, *state->Scene);
    // components follow their bodies; a write-back may start or stop simulations, so walk a copy
    const TArray<TWeakObjectPtr<UPrimitiveComponent>> simulating = state->Simulating;
    for (const TWeakObjectPtr<UPrimitiveComponent>& weak : simulating)
    {
        // A write-back earlier in this loop may have destroyed a later component; its weak pointer
        // then gives null and it is passed over.
        if (UPrimitiveComponent* component = weak.Get()) component->SyncComponentToRBPhysics();
    }
    // Pruned after the loop and on the live list, not the copy, so components added during the
    // write-back stay in.
    state->Simulating.RemoveAll([](const TWeakObjectPtr<UPrimitiveComponent>& weak) { return !weak.IsValid(); });
}

// Bakes the shape's whole transform into the vertices, so the body itself is placed at identity
// with scale one. With scale 2 and location (10, 0, 0), the vertex (1, 0, 0) becomes (12, 0, 0).
// Applying the transform to the body as well would count it twice.
FKConvexElem MakeConvex(const FWorldGeometryShape& shape)
{
    FKConvexElem convex;
    for (const FVector& vertex : shape.Vertices) convex.VertexData.Add(shape.Transform.TransformPosition(vertex));
    return convex;
}

// Bakes the transform into the vertices as MakeConvex does and groups the indices in threes. A
// false return means no body may be made from the output, which can already be partly filled by
// then. A shape that yields an empty mesh gives false as well.
bool MakeTriMesh(const FWorldGeometryShape& shape, FTriMeshCollisionData& out)
{
    // Leftover indices mean a malformed list, so the whole mesh is refused: 7 indices would make
    // two triangles and one stray index.
    if (shape.Indices.Num() % 3 != 0) return false;
    for (const FVector& vertex : shape.Vertices) out.Vertices.Add(shape.Transform.TransformPosition(vertex));
    for (int32 i = 0; i + 2 < shape.Indices.Num(); i += 3)
    {
        FTriIndices triangle{shape.Indices[i], shape.Indices[i + 1], shape.Indices[i + 2]};
        const int32 numVertices = out.Vertices.Num();
        // Valid indices run from 0 to numVertices - 1. With 4 vertices an index of 4 is already
        // out of range, and one bad triangle rejects the mesh rather than leaving a hole in it.
        if (triangle.v0 < 0 || triangle.v1 < 0 || triangle.v2 < 0 || triangle.v0 >= numVertices || triangle.v1 >= numVertices ||
            triangle.v2 >= numVertices)
        {
            return false;
        }
        out.Indices.Add(triangle);
    }
    return !out.IsEmpty();
}
}

namespace WorldCollision
{
// Uses the numbering of the query parameters, so an id stored in a body can be compared with the
// ids a query carries.
uint64 GetOwnerId(const UObject* object)
{
    return FCollisionQueryParams::GetObjectId(object);
}

// Must be called for an object before hits on bodies carrying its id can name it. Registering
// again simply overwrites the entry. The const is cast away because ResolveBodyOwner hands out a
// mutable object.
void RegisterBodyOwner(const UObject* object)
{
    if (!object) return;
    Owners()[GetOwnerId(object)] = const_cast<UObject*>(object);
}

void UnregisterBodyOwner(const UObject* object)
{
    if (object) Owners().erase(GetOwnerId(object));
}

UObject* ResolveBodyOwner(uint64 id)
{
    // Zero stands for "no owner", as in a body without a component, and is answered without a
    // lookup.
    if (id == 0) return nullptr;
    auto it = Owners().find(id);
    return it == Owners().end() ? nullptr : it->second.Get();
}

// Does nothing for a null world or one that already has physics, so a repeated call neither
// replaces the scene nor hooks the events twice.
void InitWorldPhysics(UWorld* world)
{
    if (!world || FindState(world)) return;
    auto state = std::make_unique<FWorldPhysicsState>();
    state->Scene = std::make_unique<FPhysScene>();
    state->Scene->SetOwnerResolver(FPhysicsOwnerResolver::CreateStatic(&ResolveOwner));
    state->PhysicsHitHandle = state->Scene->OnPhysicsHit.AddStatic(&DispatchPhysicsHit);
    state->StartPhysicsHandle = world->StartPhysicsEvent.AddLambda([world](float deltaSeconds) { OnStartPhysics(world, deltaSeconds); });
    // traces asked for during a frame, before physics as after it, arrive at the start of the next
    state->Scene->SetAsyncTracesDeliveredByOwner(true);
    // The lambda captures the scene and not the state, whose local pointer is moved into the table
    // below. The scene's address does not change with that move.
    FPhysScene* scene = state->Scene.get();
    state->TickDispatchHandle = world->TickDispatchEvent.AddLambda([scene](float) { scene->DeliverAsyncTraces(); });
    world->SetPhysicsScene(state->Scene.get());
    States()[world] = std::move(state);
    // The test is one setting shared by all worlds. Setting it again for each new world changes
    // nothing, since it is the same function each time.
    UWorld::SetEncroachTest(&SpawnEncroachTest);
}

// Safe to repeat in effect: a world without a record returns at once. The events are unhooked
// first, because their lambdas would otherwise reach a destroyed scene; then the bodies go, then
// the world's pointer, and last the record that owns the scene.
void TermWorldPhysics(UWorld* world)
{
    auto it = States().find(world);
    if (it == States().end()) return;
    FWorldPhysicsState& state = *it->second;
    world->StartPhysicsEvent.Remove(state.StartPhysicsHandle);
    world->TickDispatchEvent.Remove(state.TickDispatchHandle);
    for (auto& [level, bodies] : state.LevelBodies)
    {
        for (FPhysicsBodyHandle body : bodies.Bodies) state.Scene->DestroyBody(body);
    }
    // Cleared only if the world still points at this scene, so that a scene set by someone else in
    // the meantime is left in place.
    if (world->GetPhysicsScene() == state.Scene.get()) world->SetPhysicsScene(nullptr);
    States().erase(it);
}

namespace WorldCollisionDetail
{
// The shape's material by its object path; a name that does not load is logged and the shape gets the default.
UPhysicalMaterial* LoadGeometryPhysMaterial(ULevel* level, const FWorldGeometryShape& shape, int32 index, TArray<UPhysicalMaterial*>& held)
{
    const FString path = shape.PhysMaterial.ToString();
    UPhysicalMaterial* material = LoadObject<UPhysicalMaterial>(nullptr, *path);
    if (!material)
    {
        UE_LOG(LogWorldCollision, Warning, "Static geometry %d ('%s') of %s names physical material '%s', which does not load; the default is used",
               index, *shape.Name.ToString(), *level->GetPathName(), *path);
        return nullptr;
    }
    held.AddUnique(material);
    return material;
}
}
using WorldCollisionDetail::LoadGeometryPhysMaterial;

// Builds one body for each usable shape of the level, replacing what was built before. A shape
// that fails is logged and skipped, and the rest are still built.
void AddLevelGeometry(UWorld* world, ULevel* level)
{
    FWorldPhysicsState* state = FindState(world);
    if (!state || !level) return;
    // The old bodies are destroyed and their record erased first; otherwise a rebuild would leave
    // two bodies for the same shape. This also drops the old hold on materials.
    RemoveLevelGeometry(world, level);
    FLevelBodies& record = state->LevelBodies[level];
    // Stored before the early return below, so that an empty level counts as built with 0 shapes.
    record.NumShapes = level->StaticGeometry.Num();
    if (level->StaticGeometry.IsEmpty()) return;

    // hits on the ground name the level's world settings, so a trace always reports an actor
    AActor* owner = level->GetWorldSettings();
    // A level without settings of its own falls back to those of the world.
    if (!owner) owner = world->GetWorldSettings(false, false);
    RegisterBodyOwner(owner);
    // One setup is reused for all shapes. What differs between shapes (index, material and scale)
    // must therefore be set again on each pass of the loop.
    FBodyInstance setup;
    setup.SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    setup.SetObjectType(ECC_WorldStatic);
    setup.OwnerActorId = GetOwnerId(owner);

    for (int32 index = 0; index < level->StaticGeometry.Num(); ++index)
    {
        const FWorldGeometryShape& shape = level->StaticGeometry[index];
        // The shape's place in StaticGeometry, not in record.Bodies. If shape 1 of three fails,
        // Bodies holds two entries and the second of them still carries index 2.
        setup.InstanceBodyIndex = index;
        setup.PhysMaterialOverride = shape.PhysMaterial.IsNone() ? nullptr : LoadGeometryPhysMaterial(level, shape, index, record.Materials);
        // Puts back the scale a box on an earlier pass may have left. Hulls and meshes have their
        // scale in their vertices already and need one here.
        setup.Scale3D = FVector::OneVector;
        FKAggregateGeom geom;
        FPhysicsBodyHandle body;
        switch (shape.Type)
        {
        case EWorldGeometryType::Box:
            geom.BoxElems.Add(FKBoxElem::FromHalfExtent(shape.BoxExtent));
            // A box keeps its half extent unscaled and passes the scale apart from the transform,
            // which is built from rotation and location alone. A half extent of 50 with scale 2
            // reaches 100 from the centre; a scale left in the transform as well would say it
            // twice.
            setup.Scale3D = shape.Transform.GetScale3D();
            body = state->Scene->CreateBody(setup, geom, FTransform(shape.Transform.GetRotation(), shape.Transform.GetLocation()));
            break;
        case EWorldGeometryType::ConvexHull:
            geom.ConvexElems.Add(MakeConvex(shape));
            body = state->Scene->CreateBody(setup, geom, FTransform::Identity);
            break;
        case EWorldGeometryType::TriangleMesh:
        {
            FTriMeshCollisionData mesh;
            if (MakeTriMesh(shape, mesh)) body = state->Scene->CreateBody(setup, geom, FTransform::Identity, &mesh);
            break;
        }
        }
        // A body that was never assigned is invalid, so this one check covers a refused mesh, a
        // type the switch does not name and a failed CreateBody.
        if (!body.IsValid())
        {
            UE_LOG(LogWorldCollision, Warning, "Static geometry %d ('%s') of %s could not be made into a body", index, *shape.Name.ToString(),
                   *level->GetPathName());
            continue;
        }
        record.Bodies.Add(body);
    }
}

// Does nothing for a level that was never built. After it, SyncLevelGeometry sees the level as
// missing and builds it again if it is still visible in the world's list.
void RemoveLevelGeometry(UWorld* world, ULevel* level)
{
    FWorldPhysicsState* state = FindState(world);
    if (!state) return;
    auto it = state->LevelBodies.find(level);
    if (it == state->LevelBodies.end()) return;
    for (FPhysicsBodyHandle body : it->second.Bodies) state->Scene->DestroyBody(body);
    state->LevelBodies.erase(it);
}

// Called before each physics step and each scene query, so it must be cheap when nothing changed:
// one lookup and one comparison per visible level.
void SyncLevelGeometry(UWorld* world)
{
    FWorldPhysicsState* state = FindState(world);
    if (!state) return;
    for (ULevel* level : world->GetLevels())
    {
        if (!level || !level->bIsVisible) continue;
        auto it = state->LevelBodies.find(level);
        // A rebuild is triggered by a missing record or a different number of shapes. Going from 5
        // shapes to 6 rebuilds the level; a shape changed in place leaves the count at 5 and needs
        // a direct call to AddLevelGeometry.
        if (it == state->LevelBodies.end() || it->second.NumShapes != level->StaticGeometry.Num()) AddLevelGeometry(world, level);
    }
}

// Counts bodies that were really made, so it can be lower than the number of shapes in the levels.
int32 GetNumLevelGeometryBodies(const UWorld* world)
{
    const FWorldPhysicsState* state = FindState(world);
    if (!state) return 0;
    int32 count = 0;
    for (const auto& [level, bodies] : state->LevelBodies) count += bodies.Bodies.Num();
    return count;
}

// A component already listed is not added twice, as it would then be written back twice per tick.
// Without physics in its world the call does nothing.
void AddSimulatingComponent(UPrimitiveComponent* component)
{
    FWorldPhysicsState* state = component ? FindState(component->GetWorld()) : nullptr;
    if (!state) return;
    const TWeakObjectPtr<UPrimitiveComponent> weak(component);
    if (!state->Simulating.Contains(weak)) state->Simulating.Add(weak);
}

void RemoveSimulatingComponent(UPrimitiveComponent* component)
{
    FWorldPhysicsState* state = component ? FindState(component->GetWorld()) : nullptr;
    if (!state) return;
    // Get(true) also returns a component that is being destroyed, which is a usual moment to call
    // this; a plain Get would give null and miss it. Entries whose object is gone altogether are
    // cleared along the way.
    state->Simulating.RemoveAll([component](const TWeakObjectPtr<UPrimitiveComponent>& weak) {
        return weak.Get(true) == component || !weak.IsValid(true);
    });
}

// Returns true when the requested place is blocked, even if a free spot was found. If the place is
// blocked and (0, 0, 50) is free, the result is true and outAdjusted becomes (0, 0, 50). If no
// spot is found outAdjusted is not written, so the caller can tell the cases apart by setting it
// beforehand.
bool SpawnEncroachTest(UWorld* world, AActor* actor, const FVector& location, const FRotator& rotation, FVector* outAdjusted)
{
    if (!world || !actor) return false;
    if (!world->EncroachingBlockingGeometry(actor, location, rotation)) return false;
    if (outAdjusted)
    {
        FVector spot = location;
        if (world->FindTeleportSpot(actor, spot, rotation)) *outAdjusted = spot;
    }
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// UWorld's queries

namespace
{
// Refreshes level geometry so that a trace made before the first physics step, or just after a
// level appears, already meets the ground. That builds bodies, hence the const_cast from the const
// queries. Returns null if the world has no scene.
FPhysScene* QueryScene(const UWorld* world)
{
    FPhysScene* scene = world->GetPhysicsScene();
    if (scene) WorldCollision::SyncLevelGeometry(const_cast<UWorld*>(world));
    return scene;
}

// The colliding primitives of an actor (its root and the shapes set to collide when placed) with
// their transforms relative to the actor, worked out from relative transforms so that a class
// default (never registered) answers too.
void GatherPlacementComponents(AActor* actor, TArray<TPair<UPrimitiveComponent*, FTransform>>& out)
{
    USceneComponent* root = actor->GetRootComponent();
    if (!root) return;
    struct FVisit
    {
        USceneComponent* Component;
        FTransform ToRoot;
    };
    TArray<FVisit> stack;
    // The root starts with its scale alone. Its own location and rotation are left out because the
    // caller supplies the ones to be tested in their place.
    stack.Add({root, FTransform(FQuat::Identity, FVector::ZeroVector, root->RelativeScale3D)});
    while (!stack.IsEmpty())
    {
        const FVisit visit = stack.Pop();
        UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(visit.Component);
        const bool isRoot = visit.Component == root;
        const UShapeComponent* shape = Cast<UShapeComponent>(visit.Component);
        // The root counts whenever it answers queries. Other components must also be shapes marked
        // to collide when placed, so an attached mesh does not block a spawn.
        if (primitive && primitive->IsQueryCollisionEnabled() && (isRoot || (shape && shape->bShouldCollideWhenPlacing)))
        {
            out.Add(TPair<UPrimitiveComponent*, FTransform>(primitive, visit.ToRoot));
        }
        // Children are visited even if their parent was not gathered, because a plain scene
        // component may carry a colliding shape.
        for (USceneComponent* child : visit.Component->GetAttachChildren())
        {
            // The child's transform is applied first and the parent's after it. A child at (10, 0,
            // 0) under a root of scale 2 ends up at (20, 0, 0).
            if (child) stack.Add({child, child->GetRelativeTransform() * visit.ToRoot});
        }
    }
}
}

// With no scene the hit is still written, as a fresh miss from start to end, so a reused variable
// does not keep an earlier result. The other single-hit queries do the same.
bool UWorld::LineTraceSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                      const FCollisionQueryParams& params, const FCollisionResponseParams& responseParam) const
{
    FPhysScene* scene = QueryScene(this);
    if (!scene)
    {
        outHit = FHitResult(start, end);
        return false;
    }
    return scene->LineTraceSingleByChannel(outHit, start, end, traceChannel, params, responseParam);
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                     const FCollisionQueryParams& params, const FCollisionResponseParams& responseParam) const
{
    // Emptied before the scene is looked up, so that a world without one leaves no hits from an
    // earlier call. The other queries that fill a list follow this order.
    outHits.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->LineTraceMultiByChannel(outHits, start, end, traceChannel, params, responseParam);
}

bool UWorld::LineTraceTestByChannel(const FVector& start, const FVector& end, ECollisionChannel traceChannel, const FCollisionQueryParams& params,
                                    const FCollisionResponseParams& responseParam) const
{
    FPhysScene* scene = QueryScene(this);
    return scene && scene->LineTraceTestByChannel(start, end, traceChannel, params, responseParam);
}

bool UWorld::LineTraceSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end,
                                         const FCollisionObjectQueryParams& objectQueryParams, const FCollisionQueryParams& params) const
{
    FPhysScene* scene = QueryScene(this);
    if (!scene)
    {
        outHit = FHitResult(start, end);
        return false;
    }
    return scene->LineTraceSingleByObjectType(outHit, start, end, objectQueryParams, params);
}

bool UWorld::LineTraceMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end,
                                        const FCollisionObjectQueryParams& objectQueryParams, const FCollisionQueryParams& params) const
{
    outHits.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->LineTraceMultiByObjectType(outHits, start, end, objectQueryParams, params);
}

bool UWorld::LineTraceTestByObjectType(const FVector& start, const FVector& end, const FCollisionObjectQueryParams& objectQueryParams,
                                       const FCollisionQueryParams& params) const
{
    FPhysScene* scene = QueryScene(this);
    return scene && scene->LineTraceTestByObjectType(start, end, objectQueryParams, params);
}

bool UWorld::SweepSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel traceChannel,
                                  const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                                  const FCollisionResponseParams& responseParam) const
{
    FPhysScene* scene = QueryScene(this);
    if (!scene)
    {
        outHit = FHitResult(start, end);
        return false;
    }
    return scene->SweepSingleByChannel(outHit, start, end, rot, traceChannel, collisionShape, params, responseParam);
}

bool UWorld::SweepMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                 ECollisionChannel traceChannel, const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                                 const FCollisionResponseParams& responseParam) const
{
    outHits.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->SweepMultiByChannel(outHits, start, end, rot, traceChannel, collisionShape, params, responseParam);
}

bool UWorld::SweepTestByChannel(const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel traceChannel,
                                const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                                const FCollisionResponseParams& responseParam) const
{
    FPhysScene* scene = QueryScene(this);
    return scene && scene->SweepTestByChannel(start, end, rot, traceChannel, collisionShape, params, responseParam);
}

bool UWorld::SweepSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot,
                                     const FCollisionObjectQueryParams& objectQueryParams, const FCollisionShape& collisionShape,
                                     const FCollisionQueryParams& params) const
{
    FPhysScene* scene = QueryScene(this);
    if (!scene)
    {
        outHit = FHitResult(start, end);
        return false;
    }
    return scene->SweepSingleByObjectType(outHit, start, end, rot, objectQueryParams, collisionShape, params);
}

bool UWorld::SweepMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                    const FCollisionObjectQueryParams& objectQueryParams, const FCollisionShape& collisionShape,
                                    const FCollisionQueryParams& params) const
{
    outHits.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->SweepMultiByObjectType(outHits, start, end, rot, objectQueryParams, collisionShape, params);
}

bool UWorld::SweepTestByObjectType(const FVector& start, const FVector& end, const FQuat& rot, const FCollisionObjectQueryParams& objectQueryParams,
                                   const FCollisionShape& collisionShape, const FCollisionQueryParams& params) const
{
    FHitResult hit;
    // Runs the full single sweep and discards the hit, so its answer agrees with
    // SweepSingleByObjectType.
    return SweepSingleByObjectType(hit, start, end, rot, objectQueryParams, collisionShape, params);
}

bool UWorld::OverlapMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot, ECollisionChannel traceChannel,
                                   const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                                   const FCollisionResponseParams& responseParam) const
{
    outOverlaps.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->OverlapMultiByChannel(outOverlaps, pos, rot, traceChannel, collisionShape, params, responseParam);
}

bool UWorld::OverlapMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot,
                                      const FCollisionObjectQueryParams& objectQueryParams, const FCollisionShape& collisionShape,
                                      const FCollisionQueryParams& params) const
{
    outOverlaps.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->OverlapMultiByObjectType(outOverlaps, pos, rot, objectQueryParams, collisionShape, params);
}

bool UWorld::OverlapBlockingTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel traceChannel,
                                          const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                                          const FCollisionResponseParams& responseParam) const
{
    FPhysScene* scene = QueryScene(this);
    return scene && scene->OverlapBlockingTestByChannel(pos, rot, traceChannel, collisionShape, params, responseParam);
}

bool UWorld::OverlapAnyTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel traceChannel, const FCollisionShape& collisionShape,
                                     const FCollisionQueryParams& params, const FCollisionResponseParams& responseParam) const
{
    FPhysScene* scene = QueryScene(this);
    return scene && scene->OverlapAnyTestByChannel(pos, rot, traceChannel, collisionShape, params, responseParam);
}

bool UWorld::OverlapAnyTestByObjectType(const FVector& pos, const FQuat& rot, const FCollisionObjectQueryParams& objectQueryParams,
                                        const FCollisionShape& collisionShape, const FCollisionQueryParams& params) const
{
    FPhysScene* scene = QueryScene(this);
    return scene && scene->OverlapAnyTestByObjectType(pos, rot, objectQueryParams, collisionShape, params);
}

bool UWorld::OverlapBoundsMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FBox& box, ECollisionChannel traceChannel,
                                         const FCollisionQueryParams& params, const FCollisionResponseParams& responseParam) const
{
    outOverlaps.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->OverlapBoundsMultiByChannel(outOverlaps, box, traceChannel, params, responseParam);
}

bool UWorld::OverlapBoundsMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FBox& box,
                                            const FCollisionObjectQueryParams& objectQueryParams, const FCollisionQueryParams& params) const
{
    outOverlaps.Reset();
    FPhysScene* scene = QueryScene(this);
    return scene && scene->OverlapBoundsMultiByObjectType(outOverlaps, box, objectQueryParams, params);
}

// Sweeps the component's own body, so a component without a valid body gives false and an empty
// list.
bool UWorld::ComponentSweepMulti(TArray<FHitResult>& outHits, UPrimitiveComponent* primComp, const FVector& start, const FVector& end,
                                 const FQuat& rot, const FComponentQueryParams& params) const
{
    outHits.Reset();
    FPhysScene* scene = QueryScene(this);
    if (!scene || !primComp || !primComp->GetBodyHandle().IsValid()) return false;
    scene->ComponentSweepMulti(outHits, primComp->GetBodyHandle(), start, end, rot, params);
    // True means something blocked. A sweep that met overlaps alone returns false while outHits
    // still holds them, so callers wanting overlaps must read the list.
    return FHitResult::GetFirstBlockingHit(outHits) != nullptr;
}

bool UWorld::ComponentOverlapMulti(TArray<FOverlapResult>& outOverlaps, const UPrimitiveComponent* primComp, const FVector& pos, const FQuat& rot,
                                   const FComponentQueryParams& params, const FCollisionObjectQueryParams& objectQueryParams) const
{
    outOverlaps.Reset();
    // QueryScene is called here for its refresh as much as for the null check, because the
    // component runs the query itself on the next line.
    if (!primComp || !QueryScene(this)) return false;
    return primComp->ComponentOverlapMulti(outOverlaps, this, pos, rot, primComp->GetCollisionObjectType(), params, objectQueryParams);
}

// The result arrives later, through the delegate or QueryTraceData; the scene delivers traces on
// the world's tick-dispatch event. Without a scene the handle is a default one and no trace is
// queued.
FTraceHandle UWorld::AsyncLineTraceByChannel(EAsyncTraceType inTraceType, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                             const FCollisionQueryParams& params, const FCollisionResponseParams& responseParam,
                                             const FTraceDelegate* inDelegate, uint32 userData)
{
    FPhysScene* scene = QueryScene(this);
    return scene ? scene->AsyncLineTraceByChannel(inTraceType, start, end, traceChannel, params, responseParam, inDelegate, userData) : FTraceHandle();
}

FTraceHandle UWorld::AsyncSweepByChannel(EAsyncTraceType inTraceType, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                         const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                                         const FCollisionResponseParams& responseParam, const FTraceDelegate* inDelegate, uint32 userData)
{
    FPhysScene* scene = QueryScene(this);
    // The signature has no rotation, so the shape is swept unrotated.
    return scene ? scene->AsyncSweepByChannel(inTraceType, start, end, FQuat::Identity, traceChannel, collisionShape, params, responseParam,
                                              inDelegate, userData)
                 : FTraceHandle();
}

FTraceHandle UWorld::AsyncLineTraceByObjectType(EAsyncTraceType inTraceType, const FVector& start, const FVector& end,
                                                const FCollisionObjectQueryParams& objectQueryParams, const FCollisionQueryParams& params,
                                                const FTraceDelegate* inDelegate, uint32 userData)
{
    FPhysScene* scene = QueryScene(this);
    return scene ? scene->AsyncLineTraceByObjectType(inTraceType, start, end, objectQueryParams, params, inDelegate, userData) : FTraceHandle();
}

bool UWorld::QueryTraceData(const FTraceHandle& handle, FTraceDatum& outData) const
{
    // Takes the scene directly, without the geometry refresh: this looks up the result of a trace
    // already asked for and tests nothing new.
    FPhysScene* scene = GetPhysicsScene();
    return scene && scene->QueryTraceData(handle, outData);
}

bool UWorld::IsTraceHandleValid(const FTraceHandle& handle, bool bOverlapTrace) const
{
    FPhysScene* scene = GetPhysicsScene();
    return scene && scene->IsTraceHandleValid(handle);
}

// Tests the actor's placement shapes as if it stood at the given place, without moving it. An
// actor with collision turned off, or with no gathered shapes, is never blocked.
bool UWorld::EncroachingBlockingGeometry(AActor* testActor, FVector testLocation, FRotator testRotation, FVector* proposedAdjustment)
{
    // Zeroed first, so the early return below leaves a defined value.
    if (proposedAdjustment) *proposedAdjustment = FVector::ZeroVector;
    FPhysScene* scene = QueryScene(this);
    if (!scene || !testActor || !testActor->GetActorEnableCollision()) return false;
    TArray<TPair<UPrimitiveComponent*, FTransform>> components;
    GatherPlacementComponents(testActor, components);
    const FTransform actorTransform(testRotation, testLocation);
    bool bFoundBlocking = false;
    FVector totalAdjustment = FVector::ZeroVector;
    for (const TPair<UPrimitiveComponent*, FTransform>& entry : components)
    {
        UPrimitiveComponent* primitive = entry.Key;
        // Carries the shape from actor space to the tested place: a shape at (0, 0, 50) in an
        // unrotated actor tested at (100, 0, 0) is checked at (100, 0, 50).
        const FTransform componentTransform = entry.Value * actorTransform;
        // The actor itself is passed to the query to be ignored; otherwise its own bodies could
        // block it where it already stands.
        FCollisionQueryParams params(FName("EncroachingBlockingGeometry"), false, testActor);
        const FCollisionResponseParams responses(primitive->GetCollisionResponseToChannels());
        FVector adjustment = FVector::ZeroVector;
        if (scene->EncroachingBlockingGeometry(primitive->GetCollisionShape(), componentTransform, primitive->GetCollisionObjectType(), params,
                                               responses, proposedAdjustment ? &adjustment : nullptr))
        {
            bFoundBlocking = true;
            // The loop goes on after the first blocked shape because the proposals are summed: (0,
            // 0, 10) from one shape and (5, 0, 0) from another give (5, 0, 10).
            totalAdjustment += adjustment;
        }
    }
    if (proposedAdjustment) *proposedAdjustment = totalAdjustment;
    return bFoundBlocking;
}

// Looks for a free place near testLocation using the root's shape alone. True with testLocation
// unchanged is also the answer when there is nothing to test: no scene, no actor, or a root that
// does not answer queries.
bool UWorld::FindTeleportSpot(AActor* testActor, FVector& testLocation, FRotator testRotation)
{
    FPhysScene* scene = QueryScene(this);
    if (!scene || !testActor) return true;
    UPrimitiveComponent* root = Cast<UPrimitiveComponent>(testActor->GetRootComponent());
    if (!root || !root->IsQueryCollisionEnabled()) return true;
    FCollisionQueryParams params(FName("FindTeleportSpot"), false, testActor);
    const FCollisionResponseParams responses(root->GetCollisionResponseToChannels());
    // The search works on a copy, so testLocation keeps the caller's value when no spot is found.
    FVector location = testLocation;
    if (!scene->FindTeleportSpot(root->GetCollisionShape(), location, testRotation.Quaternion(), root->GetCollisionObjectType(), params, responses))
    {
        return false;
    }
    testLocation = location;
    return true;
}
