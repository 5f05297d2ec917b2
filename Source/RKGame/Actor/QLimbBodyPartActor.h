// AQLimbBodyPartActor: a severed limb or head. A head cut from an AI takes its materials from the AI's
// head attachment; every other part takes the pawn's skin and cloth.
#pragma once

#include "Actor/QBodyPartActor.h"

class AQLimbBodyPartActor : public AQBodyPartActor
{
    DECLARE_CLASS(AQLimbBodyPartActor, AQBodyPartActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) {}

protected:
    void SetupMaterials() override;
};
