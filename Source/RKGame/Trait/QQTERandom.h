// The random draws of the struggle, from the process's integer generator (FMath::Rand, 0..32767), so a
// seeded run repeats them: each draw takes one fresh number k.
#pragma once

#include "Core/Math/UnrealMathUtility.h"

struct FQQTERandom
{
    // a + (b - a) * k / 32767: both ends can come out.
    static float Uniform(float a, float b) { return a + (b - a) * static_cast<float>(FMath::Rand()) / 32767.0f; }
    // -1 when floor(2k / 32768) is 1, else +1.
    static float Sign() { return (2 * FMath::Rand()) / 32768 == 1 ? -1.0f : 1.0f; }
    // floor(3k / 32768) - 1: -1, 0 or +1.
    static int32 Step() { return (3 * FMath::Rand()) / 32768 - 1; }
};
