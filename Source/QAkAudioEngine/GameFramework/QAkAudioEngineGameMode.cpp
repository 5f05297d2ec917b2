/*
 * Registers the game mode class with the reflection system, without properties of its own.
 */
#include "GameFramework/QAkAudioEngineGameMode.h"

IMPLEMENT_CLASS(AQAkAudioEngineGameMode, "/Script/QAkAudioEngine", CLASS_Config)

AQAkAudioEngineGameMode::AQAkAudioEngineGameMode(const FObjectInitializer& init) : Super(init) {}

void AQAkAudioEngineGameMode::DeclareReflection(FClassBuilder& c) {}
