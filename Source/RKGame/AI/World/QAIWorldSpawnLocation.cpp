/*
 * Records the position of a level-placed marker in two program-wide statics, where it stays until
 * another marker overwrites it or a reset clears it.
 */
#include "AI/World/QAIWorldSpawnLocation.h"

#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQAIWorldSpawnLocation, "/Script/RKGame", CLASS_None)

FVector AQAIWorldSpawnLocation::s_spawnLocation = FVector::ZeroVector;
bool AQAIWorldSpawnLocation::s_hasSpawnLocation = false;

AQAIWorldSpawnLocation::AQAIWorldSpawnLocation(const FObjectInitializer& init) : Super(init)
{
    USceneComponent* root = CreateDefaultSubobject<USceneComponent>("SceneComp");
    root->SetMobility(EComponentMobility::Static);
    RootComponent = root;
}

void AQAIWorldSpawnLocation::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    if (GetNetMode() == NM_Client) return;
    const USceneComponent* root = GetRootComponent();
    // A marker without a root records the origin, so only the flag tells that from no marker at
    // all.
    s_spawnLocation = root ? root->GetComponentLocation() : FVector::ZeroVector;
    s_hasSpawnLocation = true;
}

void AQAIWorldSpawnLocation::ResetRecordedLocation()
{
    s_spawnLocation = FVector::ZeroVector;
    s_hasSpawnLocation = false;
}
