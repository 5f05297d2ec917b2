// AQVerticalSplitBodyPartActor: one half of a body split lengthwise: skin in slot 1, cloth in slot 2.
#pragma once

#include "Actor/QBodyPartActor.h"

class AQVerticalSplitBodyPartActor : public AQBodyPartActor
{
    DECLARE_CLASS(AQVerticalSplitBodyPartActor, AQBodyPartActor)

public:
    explicit AQVerticalSplitBodyPartActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c) {}

protected:
    void SetupMaterials() override;
};
