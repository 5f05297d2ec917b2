// UCameraShake: a shake of the player's view, played by the camera's shake modifier at a scale. The class
// default holds the shake's timing (its oscillation and an optional camera animation); its motion is
// presentation only, so what the game keeps of a playing shake is its class, its scale and its timing.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UCameraAnim;
class UCameraAnimInst;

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
    static void DeclareReflection(FClassBuilder& c);

    // Seconds the oscillation runs; below 0 it runs until the shake is stopped or blended out.
    float OscillationDuration = -1.0f;
    float OscillationBlendOutTime = 0.2f;
    // Played beside the oscillation when set.
    UCameraAnim* Anim = nullptr;
    float AnimPlayRate = 1.0f;
    float AnimScale = 1.0f;
    float AnimBlendInTime = 0.2f;
    float AnimBlendOutTime = 0.2f;
};

// One shake the camera plays.
struct FActiveCameraShake
{
    TSubclassOf<UCameraShake> ShakeClass;
    float Scale = 1.0f;
    // Seconds of oscillation left; below 0 without end.
    float OscillatorTimeRemaining = -1.0f;
    // The shake's camera animation while one plays (owned by the camera manager).
    UCameraAnimInst* AnimInst = nullptr;
};
