/*
 * Gives the actor a bare scene root, so that it has a transform, and exposes its vehicle start
 * reference to the editor.
 */
#include "Actor/QPlayerRespawnLocation.h"

IMPLEMENT_CLASS(AQPlayerRespawnLocation, "/Script/RKGame", CLASS_None)

AQPlayerRespawnLocation::AQPlayerRespawnLocation(const FObjectInitializer& init) : Super(init)
{
    // a place needs a place in the world
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

void AQPlayerRespawnLocation::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_vehiclePlayerStart", &AQPlayerRespawnLocation::m_vehiclePlayerStart, CPF_Edit);
}
