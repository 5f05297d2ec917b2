#include "Utilities/QSelectWeightedRandomByte.h"

#include "Core/Math/UnrealMathUtility.h"

uint8 QSelectWeightedRandomByte(const TArray<FQS_ThemeVolumeChoice>& choices, uint8 defaultValue)
{
    if (choices.Num() == 0) return defaultValue;
    if (choices.Num() == 1) return choices[0].m_themeTag;

    int32 bestPriority = choices[0].m_priority;
    for (const FQS_ThemeVolumeChoice& choice : choices) bestPriority = FMath::Min(bestPriority, choice.m_priority);
    float totalWeight = 0.0f;
    for (const FQS_ThemeVolumeChoice& choice : choices)
    {
        if (choice.m_priority == bestPriority) totalWeight += choice.m_weight;
    }

    const float pick = static_cast<float>(FMath::Rand()) / static_cast<float>(FMath::RandMax) * totalWeight;
    float runningWeight = 0.0f;
    for (const FQS_ThemeVolumeChoice& choice : choices)
    {
        if (choice.m_priority != bestPriority) continue;
        runningWeight += choice.m_weight;
        // A draw of exactly 0 would hand the win to a leading zero weight; a zero weight switches a
        // theme off, so it wins only when every weight is zero.
        if (choice.m_weight <= 0.0f && totalWeight > 0.0f) continue;
        if (pick <= runningWeight) return choice.m_themeTag;
    }
    return defaultValue;
}
