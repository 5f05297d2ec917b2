// AQAkAudioEngineGameMode: the audio module's layer of the game mode, the second maker class every
// game mode shares; it adds no behaviour of its own.
#pragma once

#include "GameFramework/QEngineGameMode.h"

class AQAkAudioEngineGameMode : public AQEngineGameMode
{
    DECLARE_CLASS(AQAkAudioEngineGameMode, AQEngineGameMode)

public:
    explicit AQAkAudioEngineGameMode(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
};
