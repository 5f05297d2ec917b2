/*
 * Publishes the three fields of a theme choice. The tag is published as a plain byte, not as an
 * EQThemeTag.
 */
#include "CoreTypes/QS_ThemeVolumeChoice.h"

IMPLEMENT_STRUCT(FQS_ThemeVolumeChoice, "/Script/RKGame")

void FQS_ThemeVolumeChoice::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_weight", &FQS_ThemeVolumeChoice::m_weight);
    c.Property("m_priority", &FQS_ThemeVolumeChoice::m_priority);
    c.Property("m_themeTag", &FQS_ThemeVolumeChoice::m_themeTag);
}
