#include "GameFramework/PostProcessSettings.h"

IMPLEMENT_STRUCT(FPostProcessSettings, "/Script/Engine")

void FPostProcessSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("BloomIntensity", &FPostProcessSettings::BloomIntensity, CPF_Edit);
    c.Property("VignetteIntensity", &FPostProcessSettings::VignetteIntensity, CPF_Edit);
    c.Property("SceneFringeIntensity", &FPostProcessSettings::SceneFringeIntensity, CPF_Edit);
    c.Property("ColorSaturation", &FPostProcessSettings::ColorSaturation, CPF_Edit);
    c.Property("ColorContrast", &FPostProcessSettings::ColorContrast, CPF_Edit);
    c.Property("ColorGain", &FPostProcessSettings::ColorGain, CPF_Edit);
    c.Property("SceneColorTint", &FPostProcessSettings::SceneColorTint, CPF_Edit);
}
