// The player controller's matchmaking commands and the vehicle-beacon switch. The commands run on the
// player's machine through the matchmaking component; the switch is one for the whole process, so the
// server takes it from a client only for a player it allows cheats.
#include "QPlayerController.h"

#include "Online/QPlayerMatchmakingComponent.h"
#include "QPlayerControllerCallChecks.h"
#include "RKGameModule.h"

bool GVehicleBeaconsEnabled = false;

void AQPlayerController::DeclareOnlineReflection(FClassBuilder& c)
{
    c.Function("DoMatchmaking", &AQPlayerController::DoMatchmaking, FUNC_Exec | FUNC_BlueprintCallable);
    c.Function("OnlineTestAllocateServer", &AQPlayerController::OnlineTestAllocateServer, FUNC_Exec);
    c.Function("OnlineTestRefreshQOSScoreTable", &AQPlayerController::OnlineTestRefreshQOSScoreTable, FUNC_Exec);
    c.Function("EnableVehicleBeacons", &AQPlayerController::EnableVehicleBeacons, FUNC_Exec);
    c.Function("DisableVehicleBeacons", &AQPlayerController::DisableVehicleBeacons, FUNC_Exec);
}

// ---------------------------------------------------------------------------------------------
// matchmaking

void AQPlayerController::DoMatchmaking(const FString& mapName)
{
    if (!ensure(m_matchmakingComponent)) return;
    m_matchmakingComponent->DoMatchmaking(mapName);
}

void AQPlayerController::OnlineTestAllocateServer(const FString& mapName, const FString& version, const FString& flags)
{
    if (!ensure(m_matchmakingComponent)) return;
    m_matchmakingComponent->TestAllocateServer(mapName, version, flags.Equals("0", ESearchCase::IgnoreCase) ? FString() : flags);
}

void AQPlayerController::OnlineTestRefreshQOSScoreTable()
{
    if (!ensure(m_matchmakingComponent)) return;
    m_matchmakingComponent->RefreshQOSScoreTable();
}

// ---------------------------------------------------------------------------------------------
// vehicle beacons

void AQPlayerController::SetVehicleBeaconsEnabled(bool enableBeacons)
{
    GVehicleBeaconsEnabled = enableBeacons;
    UE_LOG(LogQVehicle, Error, "%s", enableBeacons ? "Vehicle Beacons ENABLED" : "Vehicle Beacons DISABLED");
}

void AQPlayerController::EnableVehicleBeacons()
{
    ServerToggleVehicleBeacons(true);
}

void AQPlayerController::DisableVehicleBeacons()
{
    ServerToggleVehicleBeacons(false);
}

bool AQPlayerController::ServerToggleVehicleBeacons_Validate(bool enableBeacons)
{
    return true;
}

void AQPlayerController::ServerToggleVehicleBeacons_Implementation(bool enableBeacons)
{
    // the switch is every vehicle's of the process: a developer's tool
    if (!AreCheatsAllowed())
        return QPlayerControllerCalls::Refuse(this, "ServerToggleVehicleBeacons",
                                              FString::Printf("(player %s) asked to switch the vehicle beacons without cheats", *GetPlayerNameForLog()));
    SetVehicleBeaconsEnabled(enableBeacons);
    ClientToggleVehicleBeacons(enableBeacons);
}

void AQPlayerController::ClientToggleVehicleBeacons_Implementation(bool enableBeacons)
{
    SetVehicleBeaconsEnabled(enableBeacons);
}
