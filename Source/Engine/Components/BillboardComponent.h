// UBillboardComponent: a sprite that always faces the viewer, marking where something is (a light, a
// sound, a spawn point). The server draws nothing, so it is a placeholder with its sprite reference;
// it is hidden in game and never collides, as the editor's markers are.
#pragma once

#include "Components/PrimitiveComponent.h"

class UBillboardComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UBillboardComponent, UPrimitiveComponent)

public:
    explicit UBillboardComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    UObject* Sprite = nullptr;  // the texture shown; none shows nothing
    bool bIsScreenSizeScaled = false;
    float ScreenSize = 0.0025f;  // of the screen, when bIsScreenSizeScaled
};
