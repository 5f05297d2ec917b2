// CharacterMesh: how the character makes and reaches its skeletal mesh. The mesh class comes from
// the component layer; until that layer provides USkeletalMeshComponent the character is built
// without a mesh (as a subclass that leaves the mesh out would be), and everything that uses the
// mesh copes with its absence.
#pragma once

#if __has_include("Components/SkeletalMeshComponent.h")
#include "Components/SkeletalMeshComponent.h"
#define DAV_HAS_SKELETAL_MESH_COMPONENT 1
#else
#define DAV_HAS_SKELETAL_MESH_COMPONENT 0
#endif

#include "GameFramework/Character.h"

namespace CharacterMesh
{
#if DAV_HAS_SKELETAL_MESH_COMPONENT
inline USkeletalMeshComponent* CreateMesh(ACharacter& character, FName name, USceneComponent* attachTo)
{
    USkeletalMeshComponent* mesh = character.CreateDefaultSubobject<USkeletalMeshComponent>(name);
    if (!mesh) return nullptr;
    mesh->PrimaryComponentTick.TickGroup = TG_PrePhysics;
    if (attachTo) mesh->SetupAttachment(attachTo);
    mesh->SetCollisionProfileName(FName("CharacterMesh"));
    mesh->bGenerateOverlapEvents = false;
    mesh->bCanEverAffectNavigation = false;
    return mesh;
}
inline USceneComponent* AsScene(USkeletalMeshComponent* mesh) { return mesh; }
inline const USceneComponent* AsScene(const USkeletalMeshComponent* mesh) { return mesh; }
#else
inline USkeletalMeshComponent* CreateMesh(ACharacter&, FName, USceneComponent*) { return nullptr; }
inline USceneComponent* AsScene(USkeletalMeshComponent*) { return nullptr; }
inline const USceneComponent* AsScene(const USkeletalMeshComponent*) { return nullptr; }
#endif
}
