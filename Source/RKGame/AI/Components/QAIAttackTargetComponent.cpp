/*
 * Keeps the owner's place among the zone's targets in step with one stored flag, and finds the aim
 * point on the box. The two paths share no state.
 */
#include "AI/Components/QAIAttackTargetComponent.h"

#include "AI/World/QAIWorldZone.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAIAttackTargetComponent, "/Script/RKGame", CLASS_None)

UQAIAttackTargetComponent::UQAIAttackTargetComponent(const FObjectInitializer& init) : Super(init)
{
    // a marker: it blocks nothing and is never overlapped
    BodyInstance.SetCollisionProfileName(FName("NoCollision"));
    bGenerateOverlapEvents = false;
    m_bShouldUpdateOverlaps = false;
}

void UQAIAttackTargetComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_teamIndex", &UQAIAttackTargetComponent::m_teamIndex, CPF_Edit | CPF_BlueprintVisible);
    c.Function("SetIsAttackable", &UQAIAttackTargetComponent::SetIsAttackable, FUNC_BlueprintCallable);
}

void UQAIAttackTargetComponent::SetIsAttackable(bool isAttackable)
{
    if (isAttackable == m_isAttackable) return;
    AActor* owner = GetOwner();
    if (!owner) return;
    AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this);
    if (!zone) return;
    // Stored only once owner and zone are known: set earlier, a call that found no zone would make
    // the equality test above swallow every retry.
    m_isAttackable = isAttackable;
    if (isAttackable) zone->AddTarget(owner);
    else zone->RemoveTarget(owner);
}

void UQAIAttackTargetComponent::GetFocusLocation(const FVector& fromLocation, FVector& outFocusLocation) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("AI Attack Target Component - GetFocusLocation() ", STAT_QAIAttackTargetGetFocusLocation, STATGROUP_QAI);
    const FTransform& transform = GetComponentTransform();
    // a flat (zero-scale) axis maps to the box's middle plane instead of dividing by zero
    const FVector local = transform.InverseTransformPosition(fromLocation);
    // Clamping in local space handles a rotated box, and the transform applies the scale. With
    // extent 50 and scale 2, a point 300 out along X is local 150, clamps to 50 and returns as
    // 100.
    outFocusLocation = transform.TransformPosition(FBox(-BoxExtent, BoxExtent).GetClosestPointTo(local));
}
