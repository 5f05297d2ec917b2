/*
 * Passes a marker's visibility for one player to that player's controller on the server, and takes
 * the marker out of every player's list when the component is unregistered.
 */
#include "GUI/Marker/QHUDMarkerComponent.h"

#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQHUDMarkerComponent, "/Script/RKGame", CLASS_None)

UQHUDMarkerComponent::UQHUDMarkerComponent(const FObjectInitializer& init) : Super(init)
{
    // replicated records name the component
    bNetAddressable = true;
    bAutoActivate = true;
}

bool UQHUDMarkerComponent::SetShownForPlayer(AQPlayerController* player, bool visible)
{
    if (!player)
    {
        UE_LOG(LogQPlayerController, Warning, "UQHUDMarkerComponent::SetShownForPlayer: Missing player");
        return false;
    }
    // A component without an owner cannot show that it has authority, so it is refused as a client
    // is.
    const AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority())
    {
        UE_LOG(LogQPlayerController, Warning, "UQHUDMarkerComponent::SetShownForPlayer: Called on client");
        return false;
    }
    return player->SetHUDMarker(this, visible ? 1 : 0);
}

void UQHUDMarkerComponent::OnUnregister()
{
    // Without a world there are no controllers to visit.
    if (UWorld* world = GetWorld())
        for (APlayerController* each : world->GetPlayerControllers())
            if (AQPlayerController* player = Cast<AQPlayerController>(each)) player->RemoveHUDMarker(this);
    Super::OnUnregister();
}
