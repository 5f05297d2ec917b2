// ADecalActor: an actor that is one decal: its root is the decal component "NewDecalComponent", a box
// 128 deep and 256 wide, facing down.
#pragma once

#include "Engine/Actor.h"

class UDecalComponent;

class ADecalActor : public AActor
{
    DECLARE_CLASS(ADecalActor, AActor)

public:
    explicit ADecalActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    UDecalComponent* GetDecal() const { return Decal; }

    UDecalComponent* Decal = nullptr;
};
