// AQAkWorldSettings: the audio module's layer of the world settings; the game's world settings
// derive from it and call its PostInitProperties first.
#pragma once

#include "Engine/WorldSettings.h"

class AQAkWorldSettings : public AWorldSettings
{
    DECLARE_CLASS(AQAkWorldSettings, AWorldSettings)

public:
    explicit AQAkWorldSettings(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void PostInitProperties() override;
};
