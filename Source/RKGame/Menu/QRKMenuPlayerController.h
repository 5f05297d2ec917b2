// AQRKMenuPlayerController: the controller of the front-end menu. It turns the menu input actions into
// script events the menu screens listen to, owns the matchmaking component through which the menu
// starts matchmaking, and hands the screens its HUD. Used only on a client showing the menu.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "GameFramework/PlayerController.h"

class AQHUD;
class UQPlayerMatchmakingComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnMainMenuAction);

class AQRKMenuPlayerController : public APlayerController
{
    DECLARE_CLASS(AQRKMenuPlayerController, APlayerController)

public:
    explicit AQRKMenuPlayerController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The HUD when it is the game's, else null.
    AQHUD* GetQHUD() const;
    // Removes every binding from the eight menu events.
    void UnbindAllMenuActions();
    // Console command of the menu: matchmaking for the map, as the menu's play button starts it.
    void DoMatchmaking(const FString& mapName);

    // ---- engine hooks ----------------------------------------------------------------------
    void SetupInputComponent() override;
    void SetPlayer(UPlayer* inPlayer) override;

    // broadcast when the input action of the same name without "On" is pressed
    FQOnMainMenuAction OnMainMenuAction1;
    FQOnMainMenuAction OnMainMenuAction2;
    FQOnMainMenuAction OnMainMenuAction3;
    FQOnMainMenuAction OnMainMenuAction4;
    FQOnMainMenuAction OnMainMenuActionBack;
    FQOnMainMenuAction OnMainMenuActionSelect;
    FQOnMainMenuAction OnMainMenuActionOptions;
    FQOnMainMenuAction OnMainMenuActionOptions2;

    UQPlayerMatchmakingComponent* m_matchmakingComponent = nullptr;

private:
    void MainMenuAction1() { OnMainMenuAction1.Broadcast(); }
    void MainMenuAction2() { OnMainMenuAction2.Broadcast(); }
    void MainMenuAction3() { OnMainMenuAction3.Broadcast(); }
    void MainMenuAction4() { OnMainMenuAction4.Broadcast(); }
    void MainMenuActionBack() { OnMainMenuActionBack.Broadcast(); }
    void MainMenuActionSelect() { OnMainMenuActionSelect.Broadcast(); }
    void MainMenuActionOptions() { OnMainMenuActionOptions.Broadcast(); }
    void MainMenuActionOptions2() { OnMainMenuActionOptions2.Broadcast(); }
};
