/*
 * Registers the equippable actor class with the engine and declares no reflected properties.
 */
#include "GameFramework/QAkEquippableActor.h"

IMPLEMENT_CLASS(AQAkEquippableActor, "/Script/QAkAudioEngine", CLASS_None)

AQAkEquippableActor::AQAkEquippableActor(const FObjectInitializer& init) : Super(init) {}

void AQAkEquippableActor::DeclareReflection(FClassBuilder& c) {}
