/*
 * Registers the world settings as a config class and hands property initialisation on to the
 * parent.
 */
#include "GameFramework/QAkWorldSettings.h"

IMPLEMENT_CLASS(AQAkWorldSettings, "/Script/QAkAudioEngine", CLASS_Config)

AQAkWorldSettings::AQAkWorldSettings(const FObjectInitializer& init) : Super(init) {}

void AQAkWorldSettings::DeclareReflection(FClassBuilder& c) {}

void AQAkWorldSettings::PostInitProperties()
{
    Super::PostInitProperties();
}
