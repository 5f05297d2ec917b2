/*
 * Gives a box component an editable occlusion factor and computes its world-space box.
 */
#include "Components/QAudioOccluderComponent.h"

IMPLEMENT_CLASS(UQAudioOccluderComponent, "/Script/QAkAudioEngine", CLASS_None)

UQAudioOccluderComponent::UQAudioOccluderComponent(const FObjectInitializer& init) : Super(init) {}

void UQAudioOccluderComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_occlusionFactor", &UQAudioOccluderComponent::m_occlusionFactor, CPF_Edit | CPF_BlueprintVisible);
}

FBox UQAudioOccluderComponent::GetOccluderBox() const
{
    // Centre (100, 0, 50) with scaled half extents (50, 10, 50) gives (50, -10, 0) to (150, 10,
    // 100).
    const FVector center = GetComponentLocation();
    const FVector extent = GetScaledBoxExtent();
    return FBox(center - extent, center + extent);
}
