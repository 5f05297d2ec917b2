// UQAkSceneComponent: the audio module's scene component base. The game's own scene component base
// derives from it, so that every placed component of the game sits on one maker class.
#pragma once

#include "Engine/SceneComponent.h"

class UQAkSceneComponent : public USceneComponent
{
    DECLARE_CLASS(UQAkSceneComponent, USceneComponent)

public:
    explicit UQAkSceneComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
};
