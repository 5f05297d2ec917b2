/*
 * Reduces the states of a region's openings to a single openness value. Openings find their region
 * through FindRegionAt, then report to it or leave it; both paths end in UpdateOpenness, which
 * forwards a changed value to the device.
 */
#include "Components/QAudioRegionComponent.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioParameter.h"
#include "Components/QAudioRegionOpeningComponent.h"
#include "CoreUObject/ObjectIterator.h"

IMPLEMENT_CLASS(UQAudioRegionComponent, "/Script/QAkAudioEngine", CLASS_None)

UQAudioRegionComponent::UQAudioRegionComponent(const FObjectInitializer& init) : Super(init) {}

void UQAudioRegionComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_opennessParameter", &UQAudioRegionComponent::m_opennessParameter, CPF_Edit);
}

UQAudioRegionComponent* UQAudioRegionComponent::FindRegionAt(const UWorld* world, const FVector& location)
{
    // The iterator is not limited to one world, hence the world test. Where regions overlap, the
    // first one met is returned.
    for (TObjectIterator<UQAudioRegionComponent> it; it; ++it)
    {
        UQAudioRegionComponent* region = *it;
        if (region->GetWorld() == world && region->IsRegistered() && region->ContainsLocation(location)) return region;
    }
    return nullptr;
}

FBox UQAudioRegionComponent::GetRegionBox() const
{
    const FVector center = GetComponentLocation();
    const FVector extent = GetScaledBoxExtent();
    return FBox(center - extent, center + extent);
}

void UQAudioRegionComponent::OnOpeningChanged(UQAudioRegionOpeningComponent* opening, float openingFactor)
{
    if (!opening) return;
    // Each opening has one entry, so repeated reports update its factor instead of adding another.
    FOpening* entry = m_openings.FindByPredicate([opening](const FOpening& o) { return o.Opening.Get() == opening; });
    if (!entry)
    {
        entry = &m_openings.Emplace_GetRef();
        entry->Opening = opening;
    }
    entry->Factor = FMath::Clamp(openingFactor, 0.0f, 1.0f);
    UpdateOpenness();
}

void UQAudioRegionComponent::RemoveOpening(UQAudioRegionOpeningComponent* opening)
{
    // Entries whose opening no longer exists are dropped along the way.
    m_openings.RemoveAll([opening](const FOpening& o) { return !o.Opening.IsValid() || o.Opening.Get() == opening; });
    UpdateOpenness();
}

void UQAudioRegionComponent::UpdateOpenness()
{
    float openness = 0.0f;
    for (const FOpening& o : m_openings)
    {
        // The maximum is taken, not the sum: factors 0.3 and 0.8 give 0.8, and an empty list gives
        // 0.
        if (o.Opening.IsValid()) openness = FMath::Max(openness, o.Factor);
    }
    // The device is called only when the value differs from the last one.
    if (openness == m_openness) return;
    m_openness = openness;
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this)) device->SetGlobalParameter(m_opennessParameter, m_openness);
}
