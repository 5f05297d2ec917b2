// UQHUDMarkerComponent: configures the on-screen marker a player's HUD draws for the owning actor.
// Whether the marker shows is the server's decision: globally through the component's shown flag,
// published in the game state's marker list (every client's copy takes the flag from there). So far
// the flag; the marker's look and the per-player visibility come with the HUD.
#pragma once

#include "Engine/ActorComponent.h"

class UQHUDMarkerComponent : public UActorComponent
{
    DECLARE_CLASS(UQHUDMarkerComponent, UActorComponent)

public:
    explicit UQHUDMarkerComponent(const FObjectInitializer& init);

    bool IsShown() const { return m_shown; }
    // The global visibility as this machine knows it (a client: as the game state's list says).
    void SetShown(bool shown) { m_shown = shown; }

private:
    bool m_shown = false;  // not reflected
};
