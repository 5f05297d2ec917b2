// The HUD's vehicle customisation screen: made on first use, bound to the vehicle and player, shown;
// closing hides it and lets it go.
#include "GUI/HUD/QHUD.h"

#include "PlayerController/QPlayerController.h"
#include "Vehicle/QVehicle.h"

void SQHUDWidget_VehicleCustomization::Bind(AQVehicle* vehicle, AQPlayerController* player)
{
    m_vehicle = vehicle;
    m_player = player;
}

AQVehicle* SQHUDWidget_VehicleCustomization::GetVehicle() const
{
    return m_vehicle.Get();
}

AQPlayerController* SQHUDWidget_VehicleCustomization::GetPlayer() const
{
    return m_player.Get();
}

void AQHUD::EnableVehicleCustomizationHUD(AQPlayerController* player, AQVehicle* vehicle)
{
    if (!m_vehicleCustomizationScreen) m_vehicleCustomizationScreen = MakeShared<SQHUDWidget_VehicleCustomization>();
    m_vehicleCustomizationScreen->Bind(vehicle, player);
    m_vehicleCustomizationScreen->SetVisible(true);
}

void AQHUD::DisableVehicleCustomizationHUD()
{
    if (!m_vehicleCustomizationScreen) return;
    m_vehicleCustomizationScreen->SetVisible(false);
    m_vehicleCustomizationScreen.Reset();
}
