/*
 * Marks navigation polygons around hazard actors with a flag bit and keeps what is needed to take
 * the marks off again. For each mesh it holds two records that must agree: the polygons an actor
 * touched, and the sources that cover a polygon. Registration writes both and sets the bit;
 * unregistration walks the actor's polygons, drops it as a source and clears the bit where no
 * source is left. The lookups by polygon read the second record only.
 */
#include "AI/Pathfinding/QAIPathFlagManagerComponent.h"

#include "AI/Pathfinding/QRecastNavMesh.h"
#include "Engine/Actor.h"

IMPLEMENT_CLASS(UQAIPathFlagManagerComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQAINavBlockingEntry, "/Script/RKGame")

void FQAINavBlockingEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_touchedNavRefs", &FQAINavBlockingEntry::m_touchedNavRefs);
}

bool UQAIPathFlagManagerComponent::IsRegistered(const AActor* actor) const
{
    if (!actor) return false;
    const TWeakObjectPtr<AActor> key(const_cast<AActor*>(actor));
    for (const auto& mesh : m_meshes)
    {
        if (mesh.Value.m_blockingActors.Find(key)) return true;
    }
    return false;
}

const TMap<uint64, FQAINavBlockedPoly>& UQAIPathFlagManagerComponent::GetBlockedPolys(const AQRecastNavMesh* navMesh) const
{
    // The result is a reference, so an unknown mesh needs an empty map that outlives the call.
    static const TMap<uint64, FQAINavBlockedPoly> none;
    const FQAINavMeshPathFlags* mesh = FindMesh(navMesh);
    return mesh ? mesh->m_blockedPolys : none;
}

const UQAIPathFlagManagerComponent::FQAINavMeshPathFlags* UQAIPathFlagManagerComponent::FindMesh(const AQRecastNavMesh* navMesh) const
{
    return navMesh ? m_meshes.Find(TWeakObjectPtr<AQRecastNavMesh>(const_cast<AQRecastNavMesh*>(navMesh))) : nullptr;
}

void UQAIPathFlagManagerComponent::RegisterNavBlockingActor(AActor* actor, float radius, QE_AIPathFindFlag flag, AQRecastNavMesh* navMesh)
{
    if (!actor || radius == 0.0f || flag == QEAIPFF_InValid || !navMesh) return;
    if (static_cast<uint32>(flag) >= 16u) return;  // no polygon-flag bit for it
    const uint16 bit = static_cast<uint16>(1u << static_cast<uint32>(flag));
    // every polygon around, flagged or not
    FSharedNavQueryFilter filter = MakeShared<FNavigationQueryFilter>(*navMesh->GetDefaultQueryFilter());
    // With exclude flags left in, a polygon another hazard has flagged could be passed over; it
    // would not gain this actor as a source and would lose its bit when the other hazard left.
    filter->SetExcludeFlags(0);
    const FVector location = actor->GetActorLocation();
    TArray<NavNodeRef> polys;
    navMesh->GetPolysInRadius(location, radius, polys, filter, actor);

    FQAINavMeshPathFlags& mesh = m_meshes.FindOrAdd(TWeakObjectPtr<AQRecastNavMesh>(navMesh));
    // The entry is made before the loop, so an actor whose radius touches no polygon still counts
    // as registered.
    FQAINavBlockingEntry& entry = mesh.m_blockingActors.FindOrAdd(TWeakObjectPtr<AActor>(actor));
    for (NavNodeRef poly : polys)
    {
        FQAINavBlockedPoly* blocked = mesh.m_blockedPolys.Find(poly);
        if (!blocked)
        {
            blocked = &mesh.m_blockedPolys.Add(poly);
            blocked->m_flag = flag;
        }
        const bool alreadyTouched = entry.m_touchedNavRefs.Contains(poly);
        if (!alreadyTouched) entry.m_touchedNavRefs.Add(poly);
        bool alreadySource = false;
        for (const FQAINavBlockingSource& source : blocked->m_sources) alreadySource |= source.m_actor.Get() == actor;
        if (!alreadySource) blocked->m_sources.Add({location, radius, TWeakObjectPtr<AActor>(actor)});
        if (alreadyTouched && alreadySource) continue;
        // Read, change and write back, so that the polygon's other bits survive: flag 3 has the
        // value 8 and turns polygon flags of 1 into 9.
        uint16 polyFlags = 0;
        if (navMesh->GetPolyFlags(poly, polyFlags)) navMesh->SetPolyFlags(poly, polyFlags | bit);
    }
}

void UQAIPathFlagManagerComponent::UnregisterNavBlockingActor(AActor* actor, AQRecastNavMesh* navMesh)
{
    if (!actor || !navMesh) return;
    FQAINavMeshPathFlags* mesh = m_meshes.Find(TWeakObjectPtr<AQRecastNavMesh>(navMesh));
    const TWeakObjectPtr<AActor> key(actor);
    const FQAINavBlockingEntry* entry = mesh ? mesh->m_blockingActors.Find(key) : nullptr;
    if (!entry) return;
    for (uint64 poly : entry->m_touchedNavRefs)
    {
        FQAINavBlockedPoly* blocked = mesh->m_blockedPolys.Find(poly);
        if (!blocked) continue;
        // Backwards, because RemoveAtSwap fills the gap with the last element, which has been
        // looked at already.
        for (int32 i = blocked->m_sources.Num() - 1; i >= 0; --i)
        {
            if (blocked->m_sources[i].m_actor.Get() == actor) blocked->m_sources.RemoveAtSwap(i);
        }
        if (blocked->m_sources.Num() > 0) continue;
        const uint16 bit = static_cast<uint16>(1u << static_cast<uint32>(blocked->m_flag));
        uint16 polyFlags = 0;
        if (navMesh->GetPolyFlags(poly, polyFlags)) navMesh->SetPolyFlags(poly, polyFlags & ~bit);
    }
    // Last, since entry points into this map and the loop above reads it.
    mesh->m_blockingActors.Remove(key);
}

bool UQAIPathFlagManagerComponent::FindBlockingSources(const AQRecastNavMesh* navMesh, uint64 polygon, TArray<FQAINavBlockingSource>& outSources) const
{
    const FQAINavBlockedPoly* blocked = GetBlockedPolys(navMesh).Find(polygon);
    if (!blocked) return false;
    // The polygon's record outlives its sources, so true can come with an empty list once the
    // hazards are gone.
    outSources = blocked->m_sources;
    return true;
}

bool UQAIPathFlagManagerComponent::GetAlternativeGoal(const AQRecastNavMesh* navMesh, uint64 polygon, const FVector& start, const FVector& goal,
                                                      float margin, FVector& outPoint) const
{
    const FQAINavBlockedPoly* blocked = GetBlockedPolys(navMesh).Find(polygon);
    const FVector d = goal - start;
    const float f = d.SizeSquared();
    if (!blocked || f < 1.0f) return false;
    const FVector n = d / FMath::Sqrt(f);
    float best = 1.0f;
    bool found = false;
    for (const FQAINavBlockingSource& source : blocked->m_sources)
    {
        if (!source.m_actor.IsValid()) continue;
        const FVector c(source.m_location.X, source.m_location.Y, start.Z);
        // The clamp puts a source behind the start at 0 and one beyond the goal at 1, so the
        // nearest point stays on the segment.
        const float t = FMath::Clamp(FVector::DotProduct(c - start, d) / f, 0.0f, 1.0f);
        const FVector p = start + d * t;
        const float reach = source.m_radius + margin;
        const float distance = FVector::Dist(p, c);
        if (!(distance < reach)) continue;
        // Back from the nearest point towards the start. On a line from X 0 to 1000 with a source
        // at 600, radius 100 and margin 50, reach is 150 and the point becomes 450.
        const FVector q = p - n * (reach - distance);
        const float fraction = (q - start).SizeSquared() / f;
        if (fraction <= best)
        {
            best = fraction;
            outPoint = q;
        }
        found = true;
    }
    return found;
}
