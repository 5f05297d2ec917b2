// FCollisionQueryParams: how a trace, sweep or overlap looks at the world, apart from its channel:
// a tag naming it in logs and statistics, simple or complex geometry, the actors and components it
// passes through, and what extra data a hit carries. Actors and components are named by the opaque
// ids the component layer gives the bodies it creates (by convention the object's address), so this
// layer needs no actor class.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Strings/NameTypes.h"

class AActor;
class UPrimitiveComponent;

struct FCollisionQueryParams
{
    FCollisionQueryParams() = default;
    explicit FCollisionQueryParams(FName traceTag, bool bInTraceComplex = false, const AActor* ignoreActor = nullptr);

    // The id the component layer files a body's actor or component under.
    static uint64 GetObjectId(const void* object) { return static_cast<uint64>(reinterpret_cast<uintptr_t>(object)); }

    // ignore lists; null and repeated entries are skipped
    void AddIgnoredActor(const AActor* actor) { AddIgnoredActorId(GetObjectId(actor)); }
    void AddIgnoredActors(const TArray<const AActor*>& actors);
    void AddIgnoredComponent(const UPrimitiveComponent* component) { AddIgnoredComponentId(GetObjectId(component)); }
    void AddIgnoredActorId(uint64 actorId);
    void AddIgnoredComponentId(uint64 componentId);
    const TArray<uint64>& GetIgnoredActors() const { return m_ignoredActors; }
    const TArray<uint64>& GetIgnoredComponents() const { return m_ignoredComponents; }
    bool IsActorIgnored(uint64 actorId) const { return actorId != 0 && m_ignoredActors.Contains(actorId); }
    bool IsComponentIgnored(uint64 componentId) const { return componentId != 0 && m_ignoredComponents.Contains(componentId); }
    void ClearIgnoredActors() { m_ignoredActors.Reset(); }
    void ClearIgnoredComponents() { m_ignoredComponents.Reset(); }

    FName TraceTag;                        // names the query in logs
    FName OwnerTag;                        // names who asked
    bool bTraceComplex = false;            // per-triangle geometry where a body has it
    bool bFindInitialOverlaps = true;      // a sweep that starts inside a body reports it (Time 0)
    bool bReturnFaceIndex = false;         // fill FHitResult::FaceIndex for complex hits
    bool bReturnPhysicalMaterial = false;  // fill FHitResult::PhysMaterial
    bool bIgnoreBlocks = false;            // report overlaps only
    bool bIgnoreTouches = false;           // report blocks only
    bool bTraceAsyncScene = false;         // kept for the game's calls; there is one scene

    static const FCollisionQueryParams DefaultQueryParam;

private:
    TArray<uint64> m_ignoredActors;
    TArray<uint64> m_ignoredComponents;
};
