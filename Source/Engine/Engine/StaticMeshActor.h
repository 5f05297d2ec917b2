// AStaticMeshActor: a placed static mesh, the most common dressing of a map. Its component is its root.
#pragma once

#include "Engine/Actor.h"

class UStaticMeshComponent;

class AStaticMeshActor : public AActor
{
    DECLARE_CLASS(AStaticMeshActor, AActor)

public:
    explicit AStaticMeshActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent; }

    UStaticMeshComponent* StaticMeshComponent = nullptr;
};
