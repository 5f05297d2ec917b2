// UQDummySpotLightComponent: the placeholder of a spot light (see UQDummyLightComponent).
#pragma once

#include "Components/QDummyLightComponent.h"

class UQDummySpotLightComponent : public UQDummyLightComponent
{
    DECLARE_CLASS(UQDummySpotLightComponent, UQDummyLightComponent)

public:
    using Super::Super;
};
