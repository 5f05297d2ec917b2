/*
 * Keeps a list of sprite elements and presents it through the primitive component's material
 * interface, where an element's index is also its material index. The constructor takes the
 * component out of overlaps, navigation and collision, so its bounds are what remains to locate
 * it. Those bounds depend on the transform alone, not on the elements or their sizes.
 */
#include "Components/MaterialBillboardComponent.h"

#include "Engine/Curves/CurveFloat.h"
#include "Materials/MaterialInterface.h"

#include <cmath>

IMPLEMENT_STRUCT(FMaterialSpriteElement, "/Script/Engine")
IMPLEMENT_CLASS(UMaterialBillboardComponent, "/Script/Engine", CLASS_None)

void FMaterialSpriteElement::DeclareReflection(FClassBuilder& c)
{
    // The collector reaches these pointers through reflection, so a new object pointer in the
    // struct needs an entry here too.
    c.Property("Material", &FMaterialSpriteElement::Material, CPF_Edit);
    c.Property("DistanceToOpacityCurve", &FMaterialSpriteElement::DistanceToOpacityCurve, CPF_Edit);
    c.Property("bSizeIsInScreenSpace", &FMaterialSpriteElement::bSizeIsInScreenSpace, CPF_Edit);
    c.Property("BaseSizeX", &FMaterialSpriteElement::BaseSizeX, CPF_Edit);
    c.Property("BaseSizeY", &FMaterialSpriteElement::BaseSizeY, CPF_Edit);
    c.Property("DistanceToSizeCurve", &FMaterialSpriteElement::DistanceToSizeCurve, CPF_Edit);
}

UMaterialBillboardComponent::UMaterialBillboardComponent(const FObjectInitializer& init) : Super(init)
{
    bGenerateOverlapEvents = false;
    bCanEverAffectNavigation = false;
    BodyInstance.SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

void UMaterialBillboardComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("Elements", &UMaterialBillboardComponent::Elements, CPF_Edit);
}

void UMaterialBillboardComponent::AddElement(UMaterialInterface* material, UCurveFloat* distanceToOpacityCurve, bool bSizeIsInScreenSpace,
                                             float baseSizeX, float baseSizeY, UCurveFloat* distanceToSizeCurve)
{
    // The reference points into the array and may dangle once the array grows, so it is filled at
    // once and not kept.
    FMaterialSpriteElement& element = Elements.Emplace_GetRef();
    element.Material = material;
    element.DistanceToOpacityCurve = distanceToOpacityCurve;
    element.bSizeIsInScreenSpace = bSizeIsInScreenSpace;
    element.BaseSizeX = baseSizeX;
    element.BaseSizeY = baseSizeY;
    element.DistanceToSizeCurve = distanceToSizeCurve;
}

UMaterialInterface* UMaterialBillboardComponent::GetMaterial(int32 elementIndex) const
{
    return Elements.IsValidIndex(elementIndex) ? Elements[elementIndex].Material : nullptr;
}

void UMaterialBillboardComponent::SetMaterial(int32 elementIndex, UMaterialInterface* material)
{
    // Only the material is swapped; the element keeps its sizes and curves.
    if (Elements.IsValidIndex(elementIndex)) Elements[elementIndex].Material = material;
}

FBoxSphereBounds UMaterialBillboardComponent::CalcBounds(const FTransform& localToWorld) const
{
    constexpr float BoundsSize = 32.0f;
    // The sphere reaches the cube's corners: sqrt(3 * 32 * 32) is about 55.4. With scale (2,1,1)
    // the half extents are (64,32,32) and the radius about 110.9. Rotation is not applied to the
    // box.
    return FBoxSphereBounds(localToWorld.GetLocation(), FVector(BoundsSize, BoundsSize, BoundsSize) * localToWorld.GetScale3D(),
                            std::sqrt(3.0f * BoundsSize * BoundsSize) * localToWorld.GetMaximumAxisScale());
}
