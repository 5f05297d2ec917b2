// AQAkEquippableActor: the audio module's layer of the equippable actor (weapons and tools); the
// game's equippable actor derives from it. It has no behaviour of its own.
#pragma once

#include "Engine/Actor.h"

class AQAkEquippableActor : public AActor
{
    DECLARE_CLASS(AQAkEquippableActor, AActor)

public:
    explicit AQAkEquippableActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
};
