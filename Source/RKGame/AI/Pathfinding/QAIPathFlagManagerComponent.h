// UQAIPathFlagManagerComponent: the AI world's register of hazards (fires, ...) that agents route
// around. A registered actor marks the navigation polygons within its radius with a path-find flag
// bit; agents whose query filter excludes that bit avoid those polygons. A polygon keeps its bit
// while any of its sources is registered. Each mesh keeps its own record (polygon references are a
// mesh's own). Game thread only.
#pragma once

#include "Core/Containers/Map.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Navigation/NavigationTypes.h"
#include "CoreTypes/QPawnTypes.h"

class AActor;
class AQRecastNavMesh;

// The polygons one blocking actor has flagged.
struct FQAINavBlockingEntry
{
    DECLARE_STRUCT(FQAINavBlockingEntry)
public:
    static void DeclareReflection(FClassBuilder& c);
    TArray<uint64> m_touchedNavRefs;
};

// One hazard that covers a polygon.
struct FQAINavBlockingSource
{
    FVector m_location = FVector::ZeroVector;
    float m_radius = 0.0f;
    TWeakObjectPtr<AActor> m_actor;
};

struct FQAINavBlockedPoly
{
    QE_AIPathFindFlag m_flag = QEAIPFF_InValid;
    TArray<FQAINavBlockingSource> m_sources;
};

class UQAIPathFlagManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIPathFlagManagerComponent, UActorComponent)

public:
    using Super::Super;

    // Flags the polygons within radius of the actor's location with bit (1 << flag). Nothing for a
    // null actor, a radius of 0, QEAIPFF_InValid or no mesh. A second registration adds no sources.
    void RegisterNavBlockingActor(AActor* actor, float radius, QE_AIPathFindFlag flag, AQRecastNavMesh* navMesh);
    // Takes the actor off every polygon it flagged; a polygon's bit goes with its last source.
    void UnregisterNavBlockingActor(AActor* actor, AQRecastNavMesh* navMesh);
    // The polygon's sources on the mesh; false when the polygon was never flagged there.
    bool FindBlockingSources(const AQRecastNavMesh* navMesh, uint64 polygon, TArray<FQAINavBlockingSource>& outSources) const;
    // A point on the line start -> goal that stops short (by margin) of every live source of the
    // polygon that the line passes within reach of (source heights ignored); false when the line
    // passes clear of all of them or is shorter than 1.
    bool GetAlternativeGoal(const AQRecastNavMesh* navMesh, uint64 polygon, const FVector& start, const FVector& goal, float margin,
                            FVector& outPoint) const;

    // Every polygon of the mesh ever flagged (empty for a mesh never flagged).
    const TMap<uint64, FQAINavBlockedPoly>& GetBlockedPolys(const AQRecastNavMesh* navMesh) const;
    // Registered on any mesh.
    bool IsRegistered(const AActor* actor) const;

private:
    struct FQAINavMeshPathFlags
    {
        TMap<TWeakObjectPtr<AActor>, FQAINavBlockingEntry> m_blockingActors;
        TMap<uint64, FQAINavBlockedPoly> m_blockedPolys;
    };
    const FQAINavMeshPathFlags* FindMesh(const AQRecastNavMesh* navMesh) const;
    TMap<TWeakObjectPtr<AQRecastNavMesh>, FQAINavMeshPathFlags> m_meshes;
};
