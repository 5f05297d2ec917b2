// What the fire actors' surface probes gather: a ring of traces against a surface, then a column of
// traces beside it, into one decal position, size and normal.
#pragma once

#include "Core/Math/Vector.h"
#include "Physics/HitResult.h"

// v as a unit vector, or v itself when it is (nearly) zero.
inline FVector QUnitOrSelf(const FVector& v)
{
    return v.SizeSquared() > 1e-8f ? v.GetSafeNormal() : v;
}

struct FQSurfaceProbeSum
{
    // A ring trace started 30 units off the surface.
    void AddRingHit(const FHitResult& hit, const FVector& from)
    {
        m_pointSum += hit.ImpactPoint;
        m_normalSum += hit.ImpactNormal;
        ++m_ringHits;
        AddDistance((hit.ImpactPoint - from).Size() - 30.0f);
    }
    // A column trace started 60 units off the surface.
    void AddColumnHit(const FHitResult& hit, const FVector& from) { AddDistance((hit.ImpactPoint - from).Size() - 60.0f); }

    bool HasRingHits() const { return m_ringHits > 0; }
    FVector AverageNormal() const { return QUnitOrSelf(m_normalSum); }
    float Size() const { return FMath::Max(2.0f, 0.8f * (FMath::Abs(m_nearest) + Farthest())); }
    // The mean of the origin and the ring's hits, just behind the surface and shifted by its depth.
    FVector Position(const FVector& origin, const FVector& normal) const
    {
        const float farthest = Farthest();
        const float shift = (m_nearest - farthest) * 0.05f + farthest;
        return (origin + m_pointSum) / static_cast<float>(m_ringHits + 1) - normal + FVector(shift, shift, shift);
    }

private:
    void AddDistance(float distance)
    {
        m_nearest = m_anyDistance ? FMath::Min(m_nearest, distance) : distance;
        m_farthest = m_anyDistance ? FMath::Max(m_farthest, distance) : distance;
        m_anyDistance = true;
    }
    float Farthest() const { return m_farthest < 0.0f ? 0.0f : m_farthest; }

    FVector m_pointSum = FVector::ZeroVector;
    FVector m_normalSum = FVector::ZeroVector;
    int32 m_ringHits = 0;
    bool m_anyDistance = false;
    float m_nearest = 0.0f;
    float m_farthest = 0.0f;
};
