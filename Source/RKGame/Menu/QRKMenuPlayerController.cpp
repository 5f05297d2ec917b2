/*
 * Connects menu input to script events and passes matchmaking requests on to a component created
 * in the constructor. A press travels from the named input action through a private handler to the
 * event of the same name, which broadcasts to whatever is bound at that moment. SetPlayer gives
 * the component its controller.
 */
#include "Menu/QRKMenuPlayerController.h"

#include "GUI/HUD/QHUD.h"
#include "GameFramework/InputComponent.h"
#include "Online/QPlayerMatchmakingComponent.h"

IMPLEMENT_CLASS(AQRKMenuPlayerController, "/Script/RKGame", CLASS_None)

AQRKMenuPlayerController::AQRKMenuPlayerController(const FObjectInitializer& init) : Super(init)
{
    m_matchmakingComponent = CreateDefaultSubobject<UQPlayerMatchmakingComponent>("MatchmakingComponent");
}

void AQRKMenuPlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_matchmakingComponent", &AQRKMenuPlayerController::m_matchmakingComponent);
    c.Function("GetQHUD", &AQRKMenuPlayerController::GetQHUD);
    c.Function("UnbindAllMenuActions", &AQRKMenuPlayerController::UnbindAllMenuActions);
    c.Function("DoMatchmaking", &AQRKMenuPlayerController::DoMatchmaking, FUNC_Exec | FUNC_BlueprintCallable);
}

void AQRKMenuPlayerController::DoMatchmaking(const FString& mapName)
{
    m_matchmakingComponent->DoMatchmaking(mapName);
}

AQHUD* AQRKMenuPlayerController::GetQHUD() const
{
    // The cast yields null both when there is no HUD yet and when the HUD is of another class, so
    // callers must check.
    return Cast<AQHUD>(GetHUD());
}

// Clears the listeners only. The input bindings stay, so a later press still broadcasts, reaching
// nobody until a screen binds again.
void AQRKMenuPlayerController::UnbindAllMenuActions()
{
    for (FQOnMainMenuAction* action : {&OnMainMenuAction1, &OnMainMenuAction2, &OnMainMenuAction3, &OnMainMenuAction4, &OnMainMenuActionBack,
                                       &OnMainMenuActionSelect, &OnMainMenuActionOptions, &OnMainMenuActionOptions2})
    {
        action->Clear();
    }
}

void AQRKMenuPlayerController::SetupInputComponent()
{
    // Must come first: the base class creates InputComponent when there is none, and the bindings
    // below dereference it.
    Super::SetupInputComponent();
    InputComponent->BindAction("MainMenuAction1", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuAction1);
    InputComponent->BindAction("MainMenuAction2", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuAction2);
    InputComponent->BindAction("MainMenuAction3", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuAction3);
    InputComponent->BindAction("MainMenuAction4", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuAction4);
    InputComponent->BindAction("MainMenuActionBack", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuActionBack);
    InputComponent->BindAction("MainMenuActionSelect", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuActionSelect);
    InputComponent->BindAction("MainMenuActionOptions", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuActionOptions);
    InputComponent->BindAction("MainMenuActionOptions2", IE_Pressed, this, &AQRKMenuPlayerController::MainMenuActionOptions2);
}

void AQRKMenuPlayerController::SetPlayer(UPlayer* inPlayer)
{
    // The base call runs first so that the controller already has its player when the component
    // receives it.
    Super::SetPlayer(inPlayer);
    checkf(m_matchmakingComponent, "m_matchmakingComponent");
    m_matchmakingComponent->SetOwningController(this);
}
