// FQS_ShootPattern: how an AI pawn shoots at a target by its distance: shots per burst, the pause after
// a burst, the accuracy and the weapon's refire interval, each a float curve over the distance. A
// pattern without a curve answers a fixed middle value, so an AI tuned without one still shoots.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UCurveFloat;

struct FQS_ShootPattern
{
    DECLARE_STRUCT(FQS_ShootPattern)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Whole shots per burst at that distance, 1 to 100; 1 without a curve.
    int32 GetNumShots(float distance) const;
    // Seconds of pause after a burst, 0 to 10; 1 without a curve.
    float GetPauseTime(float distance) const;
    // Chance of a hit, 0 to 1; 0.5 without a curve.
    float GetAccuracy(float distance) const;
    // Seconds between two shots of the weapon, 0 to 10; 0.5 without a curve.
    float GetRefireInterval(float distance) const;

    UCurveFloat* m_numShotsOverDistance = nullptr;
    UCurveFloat* m_pauseTimeOverDistance = nullptr;
    UCurveFloat* m_accuracyOverDistance = nullptr;
    UCurveFloat* m_refireIntervalOverDistance = nullptr;
};
