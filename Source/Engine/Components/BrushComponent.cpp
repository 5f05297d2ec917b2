/*
 * Derives a component's collision settings, body shape, query shape and bounds from the brush
 * actor that owns it, keeping no copy of the box. Registration and brush changes both pass through
 * the same settings step, and the shape methods read the owner's box afresh on each call. Without
 * a brush owner the settings stay as constructed, there is no simple collision, and the bounds
 * shrink to a point.
 */
#include "Components/BrushComponent.h"

#include "GameFramework/Brush.h"
#include "Physics/CollisionProfile.h"

IMPLEMENT_CLASS(UBrushComponent, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogBrushComponent, Log, All);

UBrushComponent::UBrushComponent(const FObjectInitializer& init) : Super(init)
{
    BodyInstance.SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    SetMobility(EComponentMobility::Static);
    bCanEverAffectNavigation = false;
}

const ABrush* UBrushComponent::GetBrush() const
{
    return Cast<ABrush>(GetOwner());
}

void UBrushComponent::ApplyBrushCollision()
{
    const ABrush* brush = GetBrush();
    if (!brush) return;
    const FName profile = brush->CollisionProfileName;
    // The set is tried only for a named profile that differs from the current one, so the warning
    // appears only when that attempt fails.
    if (!profile.IsNone() && profile != BodyInstance.GetCollisionProfileName() && !BodyInstance.SetCollisionProfileName(profile))
    {
        UE_LOG(LogBrushComponent, Warning, "%s: no collision profile '%s'; the brush keeps '%s'", *brush->GetName(), *profile.ToString(),
               *BodyInstance.GetCollisionProfileName().ToString());
    }
    // This comes after the profile is taken, because it edits the responses the profile brought
    // in.
    if (brush->CanBrushBlock()) return;
    for (int32 channel = 0; channel < ECC_MAX; ++channel)
    {
        const ECollisionChannel c = static_cast<ECollisionChannel>(channel);
        // Ignored and overlapping channels keep their response.
        if (BodyInstance.GetResponseToChannel(c) == ECR_Block) BodyInstance.SetResponseToChannel(c, ECR_Overlap);
    }
}

void UBrushComponent::OnRegister()
{
    // Settings must be in place before the base class registers the component.
    ApplyBrushCollision();
    Super::OnRegister();
}

void UBrushComponent::OnBrushChanged()
{
    ApplyBrushCollision();
    UpdateBounds();
    // An unregistered component stops here; OnRegister applies the settings again later.
    if (!IsRegistered()) return;
    // a body's shape is fixed when it is made, so a new box means a new body
    RecreatePhysicsState();
    UpdateOverlaps();
}

bool UBrushComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    outGeom.EmptyElements();
    const ABrush* brush = GetBrush();
    if (!brush) return false;
    const FBox& box = brush->GetBrushBounds();
    const FVector size = box.Max - box.Min;
    // NaN needs its own test, since comparing it with zero is false and would let it through.
    if (!box.IsValid || box.Min.ContainsNaN() || box.Max.ContainsNaN() || size.GetMin() <= 0.f) return false;
    // A box from (0,0,0) to (200,100,50) gives half extent (100,50,25) centred at (100,50,25).
    outGeom.BoxElems.Add(FKBoxElem::FromHalfExtent(size * 0.5f, box.GetCenter()));
    return true;
}

FCollisionShape UBrushComponent::GetCollisionShape(float inflation) const
{
    const ABrush* brush = GetBrush();
    if (!brush) return Super::GetCollisionShape(inflation);
    const FVector extent = brush->GetBrushBounds().GetExtent() * GetComponentTransform().GetScale3D().GetAbs() + FVector(inflation);
    return FCollisionShape::MakeBox(extent.ComponentMax(FVector::ZeroVector));
}

FBoxSphereBounds UBrushComponent::CalcBounds(const FTransform& localToWorld) const
{
    const ABrush* brush = GetBrush();
    if (brush && brush->GetBrushBounds().IsValid) return FBoxSphereBounds(brush->GetBrushBounds()).TransformBy(localToWorld);
    return FBoxSphereBounds(localToWorld.GetLocation(), FVector::ZeroVector, 0.f);
}
