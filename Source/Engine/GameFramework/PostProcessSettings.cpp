/*
 * Registers the bloom and saturation values with reflection under their own names, both as
 * CPF_Edit properties.
 */
#include "GameFramework/PostProcessSettings.h"

IMPLEMENT_STRUCT(FPostProcessSettings, "/Script/Engine")

void FPostProcessSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("BloomIntensity", &FPostProcessSettings::BloomIntensity, CPF_Edit);
    c.Property("ColorSaturation", &FPostProcessSettings::ColorSaturation, CPF_Edit);
}
