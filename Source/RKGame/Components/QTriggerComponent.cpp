/*
 * Turns the size properties of the chosen shape into a single collision element. A setter stores
 * its value and, if a physics state exists, has it recreated; CreatePhysicsState then corrects the
 * sizes, rebuilds m_shapeBodySetup and updates the bounds. GetSimpleCollision hands out that built
 * element, while GetCollisionShape and CalcBounds work from the properties directly.
 */
#include "Components/QTriggerComponent.h"

#include "Engine/Actor.h"
#include "Physics/CollisionProfile.h"
#include "Physics/CollisionShape.h"

IMPLEMENT_CLASS(UQTriggerComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(QE_TriggerCollisionShape, "/Script/RKGame", QTCS_Box, QTCS_Capsule, QTCS_Sphere, QTCS_MAX)

namespace
{
// Works on a reference, so the corrected size lands in the property and later shape queries see
// the same number as the body. Too small a size becomes 1, not the minimum: 0 turns into 1, while
// 0.5 stays. Infinity passes the first test and is caught by the second.
float AtLeastMinimum(float& value)
{
    // a size that is not a number would reach the physics engine as one
    if (!(value >= UQTriggerComponent::MinShapeSize) || !FMath::IsFinite(value)) value = 1.0f;
    return value;
}
}  // namespace

UQTriggerComponent::UQTriggerComponent(const FObjectInitializer& init) : Super(init)
{
    ShapeColor = FColor(100, 255, 100, 255);
    BodyInstance.SetCollisionProfileName(FName("Trigger"));
}

void UQTriggerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_collisionShape", &UQTriggerComponent::m_collisionShape, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_boxExtent", &UQTriggerComponent::m_boxExtent, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_capsuleRadius", &UQTriggerComponent::m_capsuleRadius, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_capsuleLength", &UQTriggerComponent::m_capsuleLength, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_sphereRadius", &UQTriggerComponent::m_sphereRadius, CPF_Edit | CPF_BlueprintReadOnly);
    c.Function("SetCollisionShape", &UQTriggerComponent::SetCollisionShape, FUNC_BlueprintCallable);
    c.Function("SetBoxExtent", &UQTriggerComponent::SetBoxExtent, FUNC_BlueprintCallable);
    c.Function("SetCapsuleRadius", &UQTriggerComponent::SetCapsuleRadius, FUNC_BlueprintCallable);
    c.Function("SetCapsuleLength", &UQTriggerComponent::SetCapsuleLength, FUNC_BlueprintCallable);
    c.Function("SetSphereRadius", &UQTriggerComponent::SetSphereRadius, FUNC_BlueprintCallable);
}

/*
 * Setters
 */
void UQTriggerComponent::SetCollisionShape(QE_TriggerCollisionShape val)
{
    // Leaving early spares a rebuild of the physics state and a new overlap pass.
    if (val == m_collisionShape) return;
    m_collisionShape = val;
    OnTriggerShapeChanged();
}

void UQTriggerComponent::SetBoxExtent(FVector val)
{
    if (val == m_boxExtent) return;
    // Stored as given; the minimum is applied when the body is next built. An X of 0 is therefore
    // held as 0 until UpdateBodySetup turns it into 1.
    m_boxExtent = val;
    OnTriggerShapeChanged();
}

void UQTriggerComponent::SetCapsuleRadius(float val)
{
    if (val == m_capsuleRadius) return;
    m_capsuleRadius = val;
    OnTriggerShapeChanged();
}

void UQTriggerComponent::SetCapsuleLength(float val)
{
    if (val == m_capsuleLength) return;
    m_capsuleLength = val;
    OnTriggerShapeChanged();
}

void UQTriggerComponent::SetSphereRadius(float val)
{
    if (val == m_sphereRadius) return;
    m_sphereRadius = val;
    OnTriggerShapeChanged();
}

void UQTriggerComponent::OnTriggerShapeChanged()
{
    // Without a physics state the stored value is enough, since CreatePhysicsState reads the
    // properties when it runs.
    if (!HasValidPhysicsState()) return;
    // RecreatePhysicsState runs CreatePhysicsState, which rebuilds the body setup first.
    RecreatePhysicsState();
    UpdateBounds();
    // A changed shape can reach or leave actors although nothing moved, so the overlaps are
    // refreshed here instead of waiting for a movement.
    if (IsCollisionEnabled())
    {
        if (AActor* owner = GetOwner()) owner->UpdateOverlaps();
    }
}

/*
 * Shape
 */
void UQTriggerComponent::CreatePhysicsState()
{
    // The order matters: UpdateBodySetup may correct the sizes, the bounds are computed from them,
    // and both should be settled before the base class creates the state.
    UpdateBodySetup();
    UpdateBounds();
    Super::CreatePhysicsState();
}

void UQTriggerComponent::UpdateBodySetup()
{
    FKAggregateGeom& geom = m_shapeBodySetup;
    switch (m_collisionShape)
    {
    case QTCS_Box:
        // The arrays of the other two shapes are emptied in each case, otherwise a change of shape
        // would leave the old element colliding beside the new one.
        geom.SphylElems.Reset();
        geom.SphereElems.Reset();
        if (geom.BoxElems.IsEmpty()) geom.BoxElems.AddDefaulted();
        geom.BoxElems.SetNum(1);
        AtLeastMinimum(m_boxExtent.X);
        AtLeastMinimum(m_boxExtent.Y);
        AtLeastMinimum(m_boxExtent.Z);
        // The extent is a half size: 32 on an axis makes the box 64 wide.
        geom.BoxElems[0] = FKBoxElem::FromHalfExtent(m_boxExtent);
        check(geom.BoxElems.Num() == 1);
        break;
    case QTCS_Capsule:
        geom.BoxElems.Reset();
        geom.SphereElems.Reset();
        if (geom.SphylElems.IsEmpty()) geom.SphylElems.AddDefaulted();
        geom.SphylElems.SetNum(1);
        // The length excludes the round ends: radius 16 and length 32 make a capsule 64 high
        // overall.
        geom.SphylElems[0] = FKSphylElem(AtLeastMinimum(m_capsuleRadius), AtLeastMinimum(m_capsuleLength));
        check(geom.SphylElems.Num() == 1);
        break;
    case QTCS_Sphere:
        geom.BoxElems.Reset();
        geom.SphylElems.Reset();
        if (geom.SphereElems.IsEmpty()) geom.SphereElems.AddDefaulted();
        geom.SphereElems.SetNum(1);
        geom.SphereElems[0] = FKSphereElem(AtLeastMinimum(m_sphereRadius));
        check(geom.SphereElems.Num() == 1);
        break;
    // A value outside the three shapes, such as QTCS_MAX, leaves the last built element in place.
    default:
        break;
    }
}

bool UQTriggerComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    outGeom = m_shapeBodySetup;
    // False until UpdateBodySetup has run for the first time, because the aggregate starts without
    // elements.
    return !outGeom.IsEmpty();
}

FCollisionShape UQTriggerComponent::GetCollisionShape(float inflation) const
{
    const FVector scale = GetComponentScale();
    switch (m_collisionShape)
    {
    case QTCS_Box:
        // Inflation is added after scaling, so it is in world units. A strong negative one stops
        // at 0: extent 32 at scale 2 with inflation -70 would be -6 and becomes 0.
        return FCollisionShape::MakeBox((m_boxExtent * scale + FVector(inflation)).ComponentMax(FVector::ZeroVector));
    case QTCS_Capsule:
    {
        const float radius = FMath::Max(0.0f, m_capsuleRadius * FMath::Min(scale.X, scale.Y) + inflation);
        // The half height runs to the tip of the round end. Radius 16 and length 32 at scale 1
        // give 16 + 16 = 32; a Z scale of 2 gives 32 + 16 = 48. The outer Max keeps it from
        // falling below the radius, as a capsule requires.
        const float halfHeight = FMath::Max(radius, (0.5f * m_capsuleLength) * scale.Z + radius);
        return FCollisionShape::MakeCapsule(radius, halfHeight);
    }
    case QTCS_Sphere:
        // A sphere cannot stretch, so the smallest axis scale counts: radius 32 at scale (1, 2, 3)
        // stays 32.
        return FCollisionShape::MakeSphere(FMath::Max(0.0f, m_sphereRadius * GetComponentTransform().GetMinimumAxisScale() + inflation));
    default:
        return Super::GetCollisionShape(inflation);
    }
}

FBoxSphereBounds UQTriggerComponent::CalcBounds(const FTransform& localToWorld) const
{
    switch (m_collisionShape)
    {
    case QTCS_Box:
        // Built in local space around the origin and then transformed, so the box covers the
        // rotated and scaled shape.
        return FBoxSphereBounds(FVector::ZeroVector, m_boxExtent, m_boxExtent.Size()).TransformBy(localToWorld);
    case QTCS_Capsule:
        return FBoxSphereBounds(localToWorld.GetTranslation(), FVector(m_capsuleRadius, m_capsuleLength, m_capsuleRadius),
                                FMath::Sqrt(m_capsuleLength * m_capsuleLength + 2.0f * m_capsuleRadius * m_capsuleRadius));
    case QTCS_Sphere:
        return FBoxSphereBounds(FVector::ZeroVector, FVector(m_sphereRadius), m_sphereRadius).TransformBy(localToWorld);
    default:
        return Super::CalcBounds(localToWorld);
    }
}

bool UQTriggerComponent::IsZeroExtent() const
{
    switch (m_collisionShape)
    {
    // True only when all three axes are 0; a flat box with just Z at 0 still has an extent.
    case QTCS_Box: return m_boxExtent.IsZero();
    case QTCS_Capsule: return m_capsuleRadius == 0.0f;
    case QTCS_Sphere: return m_sphereRadius == 0.0f;
    default: return false;
    }
}
