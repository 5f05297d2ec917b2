// UDecalComponent: a material projected onto the surfaces inside the component's box (its scale is
// the box's half size). The server keeps what gameplay sets (material, sort order, visibility); there
// is no rendering. Corner queries are the hook through which a decal that is shaped differently (a
// path of segments) tells the engine its box.
#pragma once

#include "Engine/SceneComponent.h"

class UMaterialInterface;
class UMaterialInstanceDynamic;

class UDecalComponent : public USceneComponent
{
    DECLARE_CLASS(UDecalComponent, USceneComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void SetDecalMaterial(UMaterialInterface* material) { DecalMaterial = material; }
    UMaterialInterface* GetDecalMaterial() const { return DecalMaterial; }
    void SetSortOrder(int32 value) { SortOrder = value; }
    // The decal's dynamic instance over its material, made on the first request (null without a material).
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance();
    // Fills the eight corners of the decal's box for the transform, moved by offset, and answers
    // whether it did; a plain decal has no shape of its own and answers false.
    virtual bool GetCornerPoints(const FTransform& transform, const FVector& offset, FVector outCorners[8]) const { return false; }

    UMaterialInterface* DecalMaterial = nullptr;
    int32 SortOrder = 0;
    float FadeScreenSize = 0.01f;
};
