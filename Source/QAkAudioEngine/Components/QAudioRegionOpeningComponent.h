// UQAudioRegionOpeningComponent: a door or window between two sound regions. It is a thin box (10
// units deep along its X axis) whose front (+X) and back (-X) sides lie in the regions it connects.
// Whenever it opens or closes it passes its opening factor (closed: 0) to both regions.
#pragma once

#include "Components/BoxComponent.h"

class UQAudioRegionComponent;

class UQAudioRegionOpeningComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAudioRegionOpeningComponent, UBoxComponent)

public:
    explicit UQAudioRegionOpeningComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Places the opening at location (relative; the relative rotation stays), makes its box
    // X 10, Y extent.X, Z extent.Z, and connects it to the regions in front of and behind it.
    void Initialize(const FVector& location, const FVector& extent);
    // Finds the regions on both sides and tells them the current state.
    void ConnectToRegions();

    // Clamped to 0..1 and stored; reaches the regions with the next open or close.
    void SetOpeningFactor(float factor);
    float GetOpeningFactor() const { return m_openingFactor; }
    void SetIsOpen(bool bOpen);
    bool IsOpen() const { return m_isOpen; }

    void OnUnregister() override;

    UQAudioRegionComponent* m_connectedRegionFront = nullptr;
    UQAudioRegionComponent* m_connectedRegionBack = nullptr;
    float m_area = 0.0f;    // square units of the opening's face
    bool m_isOpen = true;

private:
    static constexpr float Depth = 10.0f;       // box X extent
    static constexpr float RegionProbe = 1.0f;  // how far beyond its faces it looks for a region
    void NotifyRegions();

    float m_openingFactor = 1.0f;
};
