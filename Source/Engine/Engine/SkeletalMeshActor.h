// ASkeletalMeshActor: an actor that is one skeletal mesh, its root (severed body parts, props with
// bones). Its mesh component is named "SkeletalMeshComponent0".
#pragma once

#include "Engine/Actor.h"

class USkeletalMeshComponent;

class ASkeletalMeshActor : public AActor
{
    DECLARE_CLASS(ASkeletalMeshActor, AActor)

public:
    explicit ASkeletalMeshActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    USkeletalMeshComponent* GetSkeletalMeshComponent() const { return SkeletalMeshComponent; }

    USkeletalMeshComponent* SkeletalMeshComponent = nullptr;  // default subobject, the root
};
