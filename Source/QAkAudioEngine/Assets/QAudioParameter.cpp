/*
 * Registers the parameter asset's class, which adds no reflected properties of its own.
 */
#include "Assets/QAudioParameter.h"

IMPLEMENT_CLASS(UQAudioParameter, "/Script/QAkAudioEngine", CLASS_None)

UQAudioParameter::UQAudioParameter(const FObjectInitializer& init) : Super(init) {}

void UQAudioParameter::DeclareReflection(FClassBuilder& c) {}
