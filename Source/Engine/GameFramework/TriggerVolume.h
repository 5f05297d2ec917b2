// ATriggerVolume: a volume that only reports what enters and leaves it (the level's scripts react).
#pragma once

#include "GameFramework/Volume.h"

class ATriggerVolume : public AVolume
{
    DECLARE_CLASS(ATriggerVolume, AVolume)

public:
    explicit ATriggerVolume(const FObjectInitializer& init);
};
