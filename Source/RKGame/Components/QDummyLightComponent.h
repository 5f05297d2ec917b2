// UQDummyLightComponent: marks where a light would be without being one. Level designers place these
// where the lights of a build that has none (the server) stood, so that scripts and tools that look
// for lights still find their places. Nothing beyond the billboard's own registration.
#pragma once

#include "Components/BillboardComponent.h"

class UQDummyLightComponent : public UBillboardComponent
{
    DECLARE_CLASS(UQDummyLightComponent, UBillboardComponent)

public:
    using Super::Super;
};
