// AQDecalActor: a decal the fire system places (burn marks on walls, floors and ceilings). The fire
// decal manager spawns it and fills its three tuning fields; scripts give it its looks and its fade.
// Its first decal component is a template that a chain of further decals (the decal path) extends:
// each segment stretches from the previous path point by its offset, in the template's rotated frame.
#pragma once

#include "Engine/Actor.h"

class UDecalComponent;
class UQDecalComponent;

class AQDecalActor : public AActor
{
    DECLARE_CLASS(AQDecalActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Appends a segment with that offset from the path's end; false for an offset below 0.0001 on
    // every axis or without a template decal.
    bool AddDecalPathNode(FVector path);
    // Appends a segment that ends at the world location; false when it is the path's end already.
    bool AddDecalPathNodeToWorldLocation(FVector worldLocation);
    // Lays the segments out after a change (also run by a segment's corner query).
    void UpdateDecalPath();
    // The first decal component the actor owns, or null.
    UDecalComponent* GetTemplateDecal() const;
    const TArray<UQDecalComponent*>& GetDecalPathNodes() const { return m_decalPathNodes; }
    const FVector& GetDecalPathEnd() const { return m_decalPathEnd; }
    bool IsDecalPathDirty() const { return m_decalPathDirty; }
    void Destroyed() override;

    float m_decalLifetime = 0.0f;        // seconds, from the decal manager
    float m_decalScale = 0.0f;           // requested by the spawner
    float m_decalSurfaceBurntime = 0.0f; // requested by the spawner

private:
    void UpdatePathSegment(UQDecalComponent& segment, const UDecalComponent& decalTemplate, const FVector& scale, FVector& position,
                           FVector& carry) const;

    TArray<UQDecalComponent*> m_decalPathNodes;  // in creation order
    FVector m_decalPathEnd = FVector::ZeroVector;
    bool m_decalPathDirty = false;
};
