/*
 * Registers the scene component's class with reflection and adds no properties.
 */
#include "Components/QAkSceneComponent.h"

IMPLEMENT_CLASS(UQAkSceneComponent, "/Script/QAkAudioEngine", CLASS_None)

UQAkSceneComponent::UQAkSceneComponent(const FObjectInitializer& init) : Super(init) {}

void UQAkSceneComponent::DeclareReflection(FClassBuilder& c) {}
