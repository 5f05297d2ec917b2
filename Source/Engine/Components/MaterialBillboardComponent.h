// UMaterialBillboardComponent: camera-facing sprites drawn with materials (a glow, a marker), one per
// element. The server draws nothing; it keeps the elements so that gameplay can read and swap their
// materials, and it has bounds so that visibility code can test them.
#pragma once

#include "Components/PrimitiveComponent.h"

class UCurveFloat;
class UMaterialInterface;

// One sprite of a material billboard.
struct FMaterialSpriteElement
{
    DECLARE_STRUCT(FMaterialSpriteElement)
public:
    static void DeclareReflection(FClassBuilder& c);

    UMaterialInterface* Material = nullptr;
    UCurveFloat* DistanceToOpacityCurve = nullptr;  // opacity by distance to the viewer; none: opaque
    bool bSizeIsInScreenSpace = false;
    float BaseSizeX = 32.0f;  // world units, or of the screen when bSizeIsInScreenSpace
    float BaseSizeY = 32.0f;
    UCurveFloat* DistanceToSizeCurve = nullptr;  // size scale by distance; none: 1
};

class UMaterialBillboardComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UMaterialBillboardComponent, UPrimitiveComponent)

public:
    explicit UMaterialBillboardComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void AddElement(UMaterialInterface* material, UCurveFloat* distanceToOpacityCurve, bool bSizeIsInScreenSpace, float baseSizeX, float baseSizeY,
                    UCurveFloat* distanceToSizeCurve);
    void SetElements(const TArray<FMaterialSpriteElement>& newElements) { Elements = newElements; }

    int32 GetNumMaterials() const override { return Elements.Num(); }
    // Null outside the element list.
    UMaterialInterface* GetMaterial(int32 elementIndex) const override;
    // Ignored outside the element list.
    void SetMaterial(int32 elementIndex, UMaterialInterface* material) override;
    // A cube of 32 units each way around the location (turned sprites stay inside), scaled.
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    TArray<FMaterialSpriteElement> Elements;  // reflected, so the collector sees the materials
};
