#include "AI/PawnComponent/QAISuiciderComponent.h"

#include "Engine/World.h"

IMPLEMENT_CLASS(UQAISuiciderComponent, "/Script/RKGame", CLASS_None)

UQAISuiciderComponent::UQAISuiciderComponent(const FObjectInitializer& init) : Super(init)
{
    SetIsReplicated(true);
}

void UQAISuiciderComponent::MulticastHandleSpawnAcidActor_Implementation(FVector spawnAcidLoc, FVector hitNormal, UClass* acidActor, UClass* acidDecal)
{
    UWorld* world = GetWorld();
    if (!world) return;
    FActorSpawnParameters params;
    params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    if (acidActor && acidActor->IsChildOf(AActor::StaticClass())) world->SpawnActor<AActor>(acidActor, spawnAcidLoc, FRotator::ZeroRotator, params);
    if (acidDecal && acidDecal->IsChildOf(AActor::StaticClass())) world->SpawnActor<AActor>(acidDecal, spawnAcidLoc, hitNormal.Rotation(), params);
}
