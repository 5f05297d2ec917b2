// TInteractionSensorNet: the interaction sensor helpers over any loopback fixture whose players have
// AQPlayerController and a pawn: each side's sensor, the client pawn's eye, one search, and turning a
// player's view on both machines.
#pragma once

#include "GameFramework/PlayerController.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"

template <typename TBase>
class TInteractionSensorNet : public TBase
{
protected:
    AQPlayerController* Client(int32 client) const { return Cast<AQPlayerController>(this->ClientController(client)); }
    AQPawn* ClientPawn(int32 client) const { return Client(client) ? Cast<AQPawn>(Client(client)->GetPawn()) : nullptr; }
    UQInteractionSensorPlayerComponent* ClientSensor(int32 client) const { return Client(client) ? Client(client)->m_interactionSensor : nullptr; }
    UQInteractionSensorPlayerComponent* ServerSensor(int32 client) const
    {
        AQPlayerController* server = Cast<AQPlayerController>(this->ServerControllerOf(client));
        return server ? server->m_interactionSensor : nullptr;
    }
    // The client pawn's eye (the sensor's start).
    FVector ClientEye(int32 client) const { return ClientPawn(client) ? ClientPawn(client)->GetPawnViewLocation() : FVector::ZeroVector; }
    // One search on the client; the component it chose (null for none).
    UQInteractionComponent* Search(int32 client = 0)
    {
        ClientSensor(client)->CheckForInteractions();
        return ClientSensor(client)->GetCurrentInteraction();
    }
    // The player's view on its own machine and on the server.
    void SetView(int32 client, const FRotator& rotation)
    {
        if (APlayerController* own = this->ClientController(client)) own->SetControlRotation(rotation);
        if (APlayerController* server = this->ServerControllerOf(client)) server->SetControlRotation(rotation);
    }
};
