// UQDummyPointLightComponent: the placeholder of a point light (see UQDummyLightComponent).
#pragma once

#include "Components/QDummyLightComponent.h"

class UQDummyPointLightComponent : public UQDummyLightComponent
{
    DECLARE_CLASS(UQDummyPointLightComponent, UQDummyLightComponent)

public:
    using Super::Super;
};
