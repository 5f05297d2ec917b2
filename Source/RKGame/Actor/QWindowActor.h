// AQWindowActor: a window the AI climbs through; created dormant.
#pragma once

#include "Actor/QNavRelevantActor.h"

class AQWindowActor : public AQNavRelevantActor
{
    DECLARE_CLASS(AQWindowActor, AQNavRelevantActor)

public:
    explicit AQWindowActor(const FObjectInitializer& init);
};
