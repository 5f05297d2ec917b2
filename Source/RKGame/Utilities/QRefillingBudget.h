// FQRefillingBudget: an amount a caller may spend that refills at a steady rate up to a capacity and
// is full at the first call; how the server limits what a client may ask for per second.
#pragma once

#include "Core/Math/UnrealMathUtility.h"

struct FQRefillingBudget
{
    // Refills for the time since the last call (now: world seconds), then takes amount; false,
    // taking nothing, when the budget does not hold it.
    bool Take(float now, float amount, float capacity, float ratePerSecond)
    {
        if (m_level < 0.0f) m_level = capacity;
        else m_level = FMath::Min(capacity, m_level + FMath::Max(0.0f, now - m_time) * ratePerSecond);
        m_time = now;
        if (amount > m_level) return false;
        m_level -= amount;
        return true;
    }

    float m_level = -1.0f;  // below zero until the first call
    float m_time = 0.0f;    // world time of the last refill
};
