// BP_SampleCarryObject: the sample world's carry trait (its blueprint): while a prop is in the hand it
// collides with nothing, so it neither pushes its carrier nor blocks his way; set down or thrown it
// collides again.
#pragma once

#include "Trait/QTrait_CarryObject.h"

class UBP_SampleCarryObject : public UQTrait_CarryObject
{
    DECLARE_CLASS(UBP_SampleCarryObject, UQTrait_CarryObject)

public:
    using Super::Super;
    void SetObjectProperties_Impl(AActor* object, bool attached, bool destroy, int32 thrown) override;
};
