// FQS_ThemeVolumeChoice: one theme a place may take, as a theme volume offers it: its weight among
// the volumes of the best (lowest) priority, and the theme tag as a byte (an EQThemeTag value).
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQS_ThemeVolumeChoice
{
    DECLARE_STRUCT(FQS_ThemeVolumeChoice)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQS_ThemeVolumeChoice& other) const = default;

    float m_weight = 0.0f;
    int32 m_priority = 0;  // lower wins: only the choices of the lowest priority are drawn from
    uint8 m_themeTag = 0;
};
