// UQAudioRegionComponent: a sound region, a box of space (a room, a cellar) whose sounds are heard
// outside it only through its openings. Openings report how far they are open; the region's
// openness is the largest factor of its open openings, and it sets m_opennessParameter to it.
#pragma once

#include "Components/BoxComponent.h"
#include "CoreUObject/WeakObjectPtr.h"

class UQAudioParameter;
class UQAudioRegionOpeningComponent;

class UQAudioRegionComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAudioRegionComponent, UBoxComponent)

public:
    explicit UQAudioRegionComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The region of world containing location, null when none does.
    static UQAudioRegionComponent* FindRegionAt(const UWorld* world, const FVector& location);
    // The box in world space (axis-aligned; the rotation is not used).
    FBox GetRegionBox() const;
    bool ContainsLocation(const FVector& location) const { return GetRegionBox().IsInside(location); }

    // An opening connects to this region, or reports its factor (0 when closed).
    void OnOpeningChanged(UQAudioRegionOpeningComponent* opening, float openingFactor);
    void RemoveOpening(UQAudioRegionOpeningComponent* opening);
    float GetOpenness() const { return m_openness; }
    int32 NumOpenings() const { return m_openings.Num(); }

    UQAudioParameter* m_opennessParameter = nullptr;  // optional global parameter that follows the openness

private:
    struct FOpening
    {
        TWeakObjectPtr<UQAudioRegionOpeningComponent> Opening;
        float Factor = 0.0f;
    };
    void UpdateOpenness();

    TArray<FOpening> m_openings;
    float m_openness = 0.0f;
};
