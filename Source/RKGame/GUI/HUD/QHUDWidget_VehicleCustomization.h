// SQHUDWidget_VehicleCustomization: the vehicle customisation screen of a player's HUD. It is bound to
// the vehicle being customised and to the player doing it, and is shown or hidden; the dedicated
// server and headless clients draw nothing, so the screen holds only that state.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"

class AQPlayerController;
class AQVehicle;

class SQHUDWidget_VehicleCustomization
{
public:
    void Bind(AQVehicle* vehicle, AQPlayerController* player);
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    AQVehicle* GetVehicle() const;
    AQPlayerController* GetPlayer() const;

private:
    TWeakObjectPtr<AQVehicle> m_vehicle;
    TWeakObjectPtr<AQPlayerController> m_player;
    bool m_visible = false;
};
