// ABP_SampleTriggerCylinder: the sample map's trigger cylinder script: it logs who walks in and out.
// The map sizes it by its scale (the cylinder is 100 in radius and height at scale 1).
#pragma once

#include "Actor/QTriggerCylinder.h"

class ABP_SampleTriggerCylinder : public AQTriggerCylinder
{
    DECLARE_CLASS(ABP_SampleTriggerCylinder, AQTriggerCylinder)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void ReceiveActorBeginOverlap(AActor* otherActor) override;
    void ReceiveActorEndOverlap(AActor* otherActor) override;
};
