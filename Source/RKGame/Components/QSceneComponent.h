// UQSceneComponent: the game's own scene component type. It adds nothing; Blueprints and components
// of the game derive from it so that they all sit on the audio module's scene component.
#pragma once

#include "Components/QAkSceneComponent.h"

class UQSceneComponent : public UQAkSceneComponent
{
    DECLARE_CLASS(UQSceneComponent, UQAkSceneComponent)

public:
    using Super::Super;
};
