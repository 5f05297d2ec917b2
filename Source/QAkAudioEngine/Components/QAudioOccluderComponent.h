// UQAudioOccluderComponent: a box that dampens the sounds heard through it. The device's occlusion
// update adds up the factors of the occluders between the listener and each game object.
#pragma once

#include "Components/BoxComponent.h"

class UQAudioOccluderComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAudioOccluderComponent, UBoxComponent)

public:
    explicit UQAudioOccluderComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The box in world space (axis-aligned around the component; its rotation is not used).
    FBox GetOccluderBox() const;

    float m_occlusionFactor = 1.0f;  // 0..1 added to the occlusion of what is heard through it
};
