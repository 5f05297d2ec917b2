// FCollisionQueryParams: how a trace, sweep or overlap looks at the world, apart from its channel:
// a tag naming it in logs and statistics, simple or complex geometry, the actors and components it
// passes through, and what extra data a hit carries. Actors and components are named by the opaque
// ids the component layer gives the bodies it creates (by convention the object's address), so this
// layer needs no actor class.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Strings/NameTypes.h"

#include <algorithm>

class AActor;
class UPrimitiveComponent;

// The ids a query passes through, in the order added: the first few are kept in place, since most
// queries are made per move and ignore one or two, so building one asks the heap for nothing.
class FQueryIdList
{
public:
    FQueryIdList() = default;
    FQueryIdList(const FQueryIdList& other) { *this = other; }
    FQueryIdList& operator=(const FQueryIdList& other)
    {
        if (this == &other) return *this;
        m_num = other.m_num;
        if (m_num <= InlineCount) std::copy(other.m_inline, other.m_inline + m_num, m_inline);
        else m_more = other.m_more;
        return *this;
    }

    int32 Num() const { return m_num; }
    bool IsEmpty() const { return m_num == 0; }
    const uint64* GetData() const { return m_num <= InlineCount ? m_inline : m_more.GetData(); }
    const uint64* begin() const { return GetData(); }
    const uint64* end() const { return GetData() + m_num; }
    uint64 operator[](int32 index) const { return GetData()[index]; }
    bool Contains(uint64 id) const
    {
        for (const uint64 known : *this)
        {
            if (known == id) return true;
        }
        return false;
    }
    void AddUnique(uint64 id)
    {
        if (Contains(id)) return;
        if (m_num < InlineCount)
        {
            m_inline[m_num++] = id;
            return;
        }
        // past the inline ones the list lives on the heap whole
        if (m_num == InlineCount)
        {
            m_more.Reset();
            m_more.Append(m_inline, InlineCount);
        }
        m_more.Add(id);
        ++m_num;
    }
    void Reset()
    {
        m_num = 0;
        m_more.Reset();
    }

private:
    static constexpr int32 InlineCount = 4;
    uint64 m_inline[InlineCount] = {};
    int32 m_num = 0;
    TArray<uint64> m_more;
};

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
    const FQueryIdList& GetIgnoredActors() const { return m_ignoredActors; }
    const FQueryIdList& GetIgnoredComponents() const { return m_ignoredComponents; }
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
    FQueryIdList m_ignoredActors;
    FQueryIdList m_ignoredComponents;
};
