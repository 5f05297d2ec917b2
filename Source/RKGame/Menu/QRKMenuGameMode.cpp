/*
 * Sets the menu's player controller as the class the engine spawns for joining players.
 */
#include "Menu/QRKMenuGameMode.h"

#include "Menu/QRKMenuPlayerController.h"

IMPLEMENT_CLASS(AQRKMenuGameMode, "/Script/RKGame", CLASS_None)

AQRKMenuGameMode::AQRKMenuGameMode(const FObjectInitializer& init) : Super(init)
{
    PlayerControllerClass = AQRKMenuPlayerController::StaticClass();
}
