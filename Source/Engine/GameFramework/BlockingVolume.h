// ABlockingVolume: an invisible wall; the physics layer blocks what its collision profile says.
#pragma once

#include "GameFramework/Volume.h"

class ABlockingVolume : public AVolume
{
    DECLARE_CLASS(ABlockingVolume, AVolume)

public:
    explicit ABlockingVolume(const FObjectInitializer& init);
    bool CanBrushBlock() const override { return true; }
};
