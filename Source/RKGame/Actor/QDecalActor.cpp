/*
 * Extends an actor's first decal component, the template, with a chain of further decal segments.
 * Adding a segment copies the template's transform, material and sort order, stores the offset and
 * marks the path dirty; the placing is left to UpdateDecalPath, which walks the chain in order and
 * hands a running position and a carry from segment to segment. Adding by world location runs that
 * walk first, because it measures from the path's end. The segments are destroyed together with
 * the actor.
 */
#include "Actor/QDecalActor.h"

#include "Components/QDecalComponent.h"
#include "Core/Math/Matrix.h"
#include "FireManager/QDecalManager.h"

IMPLEMENT_CLASS(AQDecalActor, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float MinPathComponent = 0.0001f;

const char* const NoTemplateWarning = "Trying to add a decal path to a decal actor which does not have any other decal component. Actor: %s";

// path itself when it is exactly of unit length, zero below 1e-8, else its direction
FVector PathDirection(const FVector& path)
{
    const float lengthSquared = path.SizeSquared();
    if (lengthSquared == 1.0f) return path;
    // Keeps the division below away from a length near zero. An ordinary path such as (3, 0, 4)
    // has squared length 25 and gives (0.6, 0, 0.8).
    if (lengthSquared < 1e-8f) return FVector::ZeroVector;
    return path / FMath::Sqrt(lengthSquared);
}

// The lengths of the three axes of the template's world matrix.
FVector WorldScale(const UDecalComponent& decal)
{
    const FVector scale = decal.GetComponentTransform().GetScale3D();
    // A mirrored template has negative scale factors; the sizes derived from this must stay
    // positive.
    return FVector(FMath::Abs(scale.X), FMath::Abs(scale.Y), FMath::Abs(scale.Z));
}

bool AnyComponentAtLeast(const FVector& v, float limit)
{
    return FMath::Abs(v.X) >= limit || FMath::Abs(v.Y) >= limit || FMath::Abs(v.Z) >= limit;
}

// The rotation whose X axis lies along x and whose Z axis lies as close to z as it can.
FRotator RotationFromXZ(const FVector& x, FVector z)
{
    const FVector xAxis = x.GetSafeNormal();
    // When z runs along x their cross product vanishes and fixes no Y axis. World up then stands
    // in for z, or world X when x itself points almost straight up or down.
    if ((xAxis ^ z).SizeSquared() < 1e-8f) z = FMath::Abs(xAxis.Z) >= 0.9999f ? FVector(1, 0, 0) : FVector(0, 0, 1);
    const FVector yAxis = (z ^ xAxis).GetSafeNormal();
    // Z is rebuilt from the other two, so the three axes are perpendicular even when the z passed
    // in was not. For x (1, 0, 0) and z (0, 0, 1), Y is (0, 1, 0) and Z comes back as (0, 0, 1).
    const FVector zAxis = xAxis ^ yAxis;
    return FMatrix(xAxis, yAxis, zAxis, FVector::ZeroVector).Rotator();
}
}

void AQDecalActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_decalLifetime", &AQDecalActor::m_decalLifetime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_decalScale", &AQDecalActor::m_decalScale, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_decalSurfaceBurntime", &AQDecalActor::m_decalSurfaceBurntime, CPF_Edit | CPF_BlueprintVisible);
    // Reflection lets the garbage collector see the segment pointers held in the array.
    c.Property("m_decalPathNodes", &AQDecalActor::m_decalPathNodes, CPF_InstancedReference);
    c.Function("AddDecalPathNode", &AQDecalActor::AddDecalPathNode, FUNC_BlueprintCallable);
    c.Function("AddDecalPathNodeToWorldLocation", &AQDecalActor::AddDecalPathNodeToWorldLocation, FUNC_BlueprintCallable);
}

UDecalComponent* AQDecalActor::GetTemplateDecal() const
{
    return FindComponentByClass<UDecalComponent>();
}

bool AQDecalActor::AddDecalPathNode(FVector path)
{
    // Tested before the template is looked up, so a negligible offset is refused without a
    // warning.
    if (!AnyComponentAtLeast(path, MinPathComponent)) return false;
    UDecalComponent* decalTemplate = GetTemplateDecal();
    if (!decalTemplate)
    {
        UE_LOG(LogQDecal, Warning, NoTemplateWarning, *GetName());
        return false;
    }
    UQDecalComponent* segment = NewObject<UQDecalComponent>(this);
    segment->SetWorldTransform(decalTemplate->GetComponentTransform());
    segment->SetDecalMaterial(decalTemplate->GetDecalMaterial());
    segment->SetSortOrder(decalTemplate->SortOrder);
    if (m_decalPathNodes.IsEmpty())
    {
        // The first offset is shortened by the template's own extent along the path. With an
        // unrotated template of scale (10, 20, 20) and a path of (100, 0, 0), the offset stored is
        // (90, 0, 0).
        const FVector rotated = decalTemplate->GetComponentTransform().GetRotation().RotateVector(PathDirection(path));
        segment->m_pathOffset = path - WorldScale(*decalTemplate) * rotated;
    }
    else
    {
        segment->m_pathOffset = path;
    }
    // UpdatePathSegment passes over a segment without this flag.
    segment->m_hasPathOffset = true;
    if (decalTemplate->IsActive()) segment->Activate();
    segment->SetVisibility(segment->IsVisible(), false);
    // A component created at run time is not drawn until it is registered with the world.
    RegisterAllComponents();
    m_decalPathNodes.Add(segment);
    // Nothing is laid out here; several additions in a row share one pass of UpdateDecalPath.
    m_decalPathDirty = true;
    return true;
}

bool AQDecalActor::AddDecalPathNodeToWorldLocation(FVector worldLocation)
{
    UDecalComponent* decalTemplate = GetTemplateDecal();
    if (!decalTemplate)
    {
        UE_LOG(LogQDecal, Warning, NoTemplateWarning, *GetName());
        return false;
    }
    // m_decalPathEnd is recomputed only in there, so after a recent addition it would still be the
    // old end.
    UpdateDecalPath();
    const FQuat rotation = decalTemplate->GetComponentTransform().GetRotation();
    // The path's end is kept in the template's unrotated frame: it is rotated into the world,
    // subtracted, and the remainder rotated back. From an unrotated template at the origin with
    // its end at (90, 0, 0), the target (90, 0, 50) leaves an offset of (0, 0, 50).
    const FVector local =
        rotation.UnrotateVector(worldLocation - decalTemplate->GetComponentLocation() - rotation.RotateVector(m_decalPathEnd));
    return AnyComponentAtLeast(local, MinPathComponent) ? AddDecalPathNode(local) : false;
}

void AQDecalActor::UpdateDecalPath()
{
    if (!m_decalPathDirty || m_decalPathNodes.IsEmpty()) return;
    const UDecalComponent* decalTemplate = GetTemplateDecal();
    if (!decalTemplate)
    {
        UE_LOG(LogQDecal, Warning, NoTemplateWarning, *GetName());
        // The path stays dirty, so a later call tries again once a template exists.
        return;
    }
    const FVector scale = WorldScale(*decalTemplate);
    const FVector u = m_decalPathNodes[0] ? PathDirection(m_decalPathNodes[0]->m_pathOffset) : FVector::ZeroVector;
    // Summed afresh from all segments, since it still holds the result of the last pass.
    m_decalPathEnd = FVector::ZeroVector;
    FVector position = FVector::ZeroVector;
    FVector carry = scale * u;
    for (UQDecalComponent* segment : m_decalPathNodes)
    {
        if (!segment) continue;
        UpdatePathSegment(*segment, *decalTemplate, scale, position, carry);
        m_decalPathEnd += segment->m_pathOffset;
    }
    m_decalPathDirty = false;
}

void AQDecalActor::UpdatePathSegment(UQDecalComponent& segment, const UDecalComponent& decalTemplate, const FVector& scale, FVector& position,
                                     FVector& carry) const
{
    if (!segment.m_hasPathOffset) return;
    const FQuat rotation = decalTemplate.GetComponentTransform().GetRotation();
    const FVector half = rotation.RotateVector(segment.m_pathOffset / 2.0f);
    const float length = half.Size();
    FVector end = position + half * 2.0f;
    // Whether the carry is kept depends on the half length against twice the wider side of the
    // template. With scale X 10 and Y 20 the limit is 40: a half length of 45 keeps it, one of 30
    // drops it.
    if (length > 2.0f * FMath::Max(scale.X, scale.Y)) end -= carry;
    else carry = FVector::ZeroVector;
    position += half;
    FRotator segmentRotation = RotationFromXZ(half, rotation.RotateVector(FVector(1, 0, 0)));
    // Turns local Z, the axis scaled by the length below, onto the path. For a half of (45, 0, 0)
    // under an unrotated template the rotation starts at zero, and a pitch of -90 points local Z
    // along world X.
    segmentRotation.Pitch -= 90.0f;
    const FVector location = segment.RelativeLocation - segment.m_appliedPathShift + position + carry;
    segment.SetRelativeTransform(FTransform(segmentRotation, location, FVector(scale.X, scale.Y, length)));
    segment.m_appliedPathShift = position;
    carry = end;
}

void AQDecalActor::Destroyed()
{
    for (UQDecalComponent* segment : m_decalPathNodes)
    {
        // Skips segments already being torn down, which must not be destroyed a second time.
        if (segment && !segment->IsBeingDestroyed()) static_cast<UActorComponent*>(segment)->DestroyComponent();
    }
    Super::Destroyed();
}
