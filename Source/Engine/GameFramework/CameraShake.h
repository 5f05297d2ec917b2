// UCameraShake: a shake of the player's view, played by the camera manager at a scale. Its motion is
// presentation only; what the game keeps of it is which shake class plays and how strongly.
#pragma once

#include "CoreUObject/CoreUObject.h"

namespace ECameraAnimPlaySpace
{
enum Type : uint8
{
    CameraLocal,
    World,
    UserDefined,
};
}

class UCameraShake : public UObject
{
    DECLARE_CLASS(UCameraShake, UObject)

public:
    using Super::Super;
};

// One shake the camera manager plays: its class and current scale (its play space moves only the
// presented view, which the game never reads back).
struct FActiveCameraShake
{
    TSubclassOf<UCameraShake> ShakeClass;
    float Scale = 1.0f;
};
