// The player controller's HUD side: the client calls through which the server's game code reaches
// the player's HUD (messages, toasts, notifications, tutorials, movies, the next menu tab), and the
// local functions, console commands and inputs that open and close the HUD's menus and screens and
// hold the player back while they show. Nothing here runs without the game's HUD, which only the
// player's own machine has.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Tutorial/QTutorialManagerComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"

namespace
{
// Restrictions are set and cleared by holder name, so letting go of one name leaves what the other
// holds. The options menu has no name of its own: it shares the in-game menu's.
const FName NAME_HUDIngameMenuHolder("IngameMenuRestriction");
const FName NAME_HUDPopupRestrictionHolder("PopupRestriction");
const FName NAME_HUDSimpleLootingTrait("QTrait_SimpleLooting");

// What a client keeps of a server's text: at most MaxClientMessageLength bytes.
FString BoundClientText(const FString& text)
{
    return QPlayerControllerCalls::BoundText(text, AQPlayerController::MaxClientMessageLength);
}

FText BoundClientText(const FText& text)
{
    // A text within the limit is handed on as the same FText and so stays localizable; a longer
    // one is cut as a string and wrapped again, which makes it plain text.
    const FString& shown = text.ToString();
    return shown.Len() > AQPlayerController::MaxClientMessageLength ? FText::FromString(BoundClientText(shown)) : text;
}

// A display time the HUD can count down: finite, from 0 to MaxClientMessageSeconds.
float BoundClientSeconds(float seconds)
{
    // The finite test must come before the minimum. An infinite time becomes 0 and not the
    // maximum, -3 becomes 0, and a large finite value is cut to MaxClientMessageSeconds.
    if (!FMath::IsFinite(seconds) || seconds < 0.0f) return 0.0f;
    return FMath::Min(seconds, AQPlayerController::MaxClientMessageSeconds);
}

// A kind inside its enumeration as its byte; anything else as the first kind.
template <typename TEnum>
uint8 BoundClientKind(TEnum kind)
{
    // MAX itself counts as outside. The comparison is made on unsigned bytes, so a kind sent as
    // 255 also ends up as 0.
    return static_cast<uint8>(kind) < static_cast<uint8>(TEnum::MAX) ? static_cast<uint8>(kind) : 0;
}

// Restrictions 0-7 and 9-11 under the holder, and the inventory toggle free of it.
void HoldPlayerForScreen(AQPlayerController& controller, FName holder)
{
    // Relies on QCR_Jump to QCR_Reload being one unbroken run of the enumeration: a kind inserted
    // between them would be held as well.
    for (uint8 kind = QCR_Jump; kind <= QCR_Reload; ++kind) controller.SetSingleControlRestriction(static_cast<EQPlayerControlRestriction>(kind), holder);
    // This matters when the holder already has every kind, as after the options menu's
    // SetAllControlRestrictions under the in-game menu's name.
    controller.ClearSingleControlRestriction(QCR_ToggleInventory, holder);
    // Looking and communicating are not in this set: a popup leaves both free, while
    // OpenIngameMenu adds them itself.
    for (EQPlayerControlRestriction kind : {QCR_ConsumeItem, QCR_Interactions, QCR_Movement}) controller.SetSingleControlRestriction(kind, holder);
}
}  // namespace

// The names declared here are how the input table finds its handlers: BindControllerInputRows
// looks each one up by string, so renaming or dropping an entry leaves its key unbound with a
// warning. FUNC_Exec additionally makes a function callable from the console.
void AQPlayerController::DeclareHUDReflection(FClassBuilder& c)
{
    c.Property("m_wasMakeNoiseValidOnPress", &AQPlayerController::m_wasMakeNoiseValidOnPress, CPF_Transient);
    c.Function("OnSkipMovie", &AQPlayerController::OnSkipMovie);
    c.Function("ShowHUDMessage", &AQPlayerController::ShowHUDMessage, FUNC_Exec);
    c.Function("ShowLocalizedHUDMessage", &AQPlayerController::ShowLocalizedHUDMessage, FUNC_Exec);
    c.Function("UpdateHUDMessage", &AQPlayerController::UpdateHUDMessage);
    c.Function("RemoveHUDMessage", &AQPlayerController::RemoveHUDMessage);
    c.Function("ShowHUDNotification", &AQPlayerController::ShowHUDNotification, FUNC_Exec);
    c.Function("ShowPopup", &AQPlayerController::ShowPopup, FUNC_Exec | FUNC_BlueprintCallable);
    c.Function("DisableLoadingScreen", &AQPlayerController::DisableLoadingScreen, FUNC_Exec);
    c.Function("SetHUDInteractionProgress", &AQPlayerController::SetHUDInteractionProgress);
    c.Function("SetHUDValue", &AQPlayerController::SetHUDValue);
    c.Function("ToggleIngameMenu", &AQPlayerController::ToggleIngameMenu, FUNC_Exec);
    c.Function("OpenIngameMenu", &AQPlayerController::OpenIngameMenu);
    c.Function("CloseIngameMenu", &AQPlayerController::CloseIngameMenu);
    c.Function("CloseMenuScreen", &AQPlayerController::CloseMenuScreen);
    c.Function("ToggleIngameMenuTab", &AQPlayerController::ToggleIngameMenuTab);
    c.Function("ToggleOptionsMenu", &AQPlayerController::ToggleOptionsMenu, FUNC_Exec);
    c.Function("CloseOptionsMenu", &AQPlayerController::CloseOptionsMenu, FUNC_Exec);
    c.Function("GoToMainMenuFromOptions", &AQPlayerController::GoToMainMenuFromOptions, FUNC_Exec);
    c.Function("QuitFromOptions", &AQPlayerController::QuitFromOptions);
    c.Function("QuitGame", &AQPlayerController::QuitGame, FUNC_Exec);
    c.Function("ToggleCraftingHUD", &AQPlayerController::ToggleCraftingHUD, FUNC_Exec);
    c.Function("ToggleMapHUD", &AQPlayerController::ToggleMapHUD, FUNC_Exec);
    c.Function("ToggleQuestHUD", &AQPlayerController::ToggleQuestHUD, FUNC_Exec);
    c.Function("ToggleSkillsHUD", &AQPlayerController::ToggleSkillsHUD, FUNC_Exec);
    c.Function("ToggleTeamBrowserHUD", &AQPlayerController::ToggleTeamBrowserHUD, FUNC_Exec);
    c.Function("ToggleInventoryHUD", &AQPlayerController::ToggleInventoryHUD, FUNC_Exec);
    c.Function("ToggleSessionBrowserHUD", &AQPlayerController::ToggleSessionBrowserHUD, FUNC_Exec);
    c.Function("ToggleCppUI", &AQPlayerController::ToggleCppUI, FUNC_Exec);
    c.Function("ToggleScaleformHUD", &AQPlayerController::ToggleScaleformHUD, FUNC_Exec);
    c.Function("ToggleSlateHUD", &AQPlayerController::ToggleSlateHUD, FUNC_Exec);
    c.Function("CommunicateOrMakeNoise_Pressed", &AQPlayerController::CommunicateOrMakeNoise_Pressed);
    c.Function("CommunicateOrMakeNoise_Hold", &AQPlayerController::CommunicateOrMakeNoise_Hold);
    c.Function("CommunicateOrMakeNoise_Released", &AQPlayerController::CommunicateOrMakeNoise_Released);
    c.Function("TryOpenCommunicationWheel", &AQPlayerController::TryOpenCommunicationWheel);
    c.Function("CloseCommunicationWheel", &AQPlayerController::CloseCommunicationWheel);
    c.Function("OpenQuickWeaponSelectionMenu", &AQPlayerController::OpenQuickWeaponSelectionMenu);
    c.Function("CloseQuickWeaponSelectionMenu", &AQPlayerController::CloseQuickWeaponSelectionMenu);
    c.Function("OnConfirmUiInteractionPressed", &AQPlayerController::OnConfirmUiInteractionPressed);
    c.Function("OnConfirmUiInteractionReleased", &AQPlayerController::OnConfirmUiInteractionReleased);
}

// ---------------------------------------------------------------------------------------------
// client message calls

void AQPlayerController::ClientShowHUDMessage_Implementation(float timeSeconds, FString headLine, FString message)
{
    // The time and both texts are bounded before the HUD sees them, as in the calls that follow;
    // on a machine without a HUD the call ends here.
    if (AQHUD* hud = GetQHUD()) hud->ShowHUDMessage(BoundClientSeconds(timeSeconds), BoundClientText(headLine), BoundClientText(message));
}

void AQPlayerController::ClientShowLocalizedHUDMessage_Implementation(float timeSeconds, FText headLine, FText message)
{
    // Takes the FText overload of BoundClientText, so a text within the limit reaches the HUD with
    // its localization intact.
    if (AQHUD* hud = GetQHUD()) hud->ShowLocalizedHUDMessage(BoundClientSeconds(timeSeconds), BoundClientText(headLine), BoundClientText(message));
}

void AQPlayerController::ClientShowGenericMessage_Implementation(float msgDisplayTimeSeconds, FString msgCaption, FString msgText,
                                                                 EQUiGenericMessageTypes type)
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    // The plain strings are bounded first and wrapped into FText afterwards. The HUD takes the
    // kind as a byte, and a value outside the enumeration shows as the first kind rather than
    // dropping the message.
    hud->ShowGenericMessage(FText::FromString(BoundClientText(msgCaption)), FText::FromString(BoundClientText(msgText)),
                            BoundClientSeconds(msgDisplayTimeSeconds), BoundClientKind(type));
}

void AQPlayerController::ClientShowLocalizedGenericMessage_Implementation(float msgDisplayTimeSeconds, FText msgCaption, FText msgText,
                                                                          EQUiGenericMessageTypes type)
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    hud->ShowLocalizedGenericMessage(BoundClientText(msgCaption), BoundClientText(msgText), BoundClientSeconds(msgDisplayTimeSeconds),
                                     BoundClientKind(type));
}

void AQPlayerController::ClientShowToasterMessage_Implementation(float msgDisplayTimeSeconds, FString msgCaption, FString msgText, FString subMsg,
                                                                 EQToasterMessageType msgType, EQUiToasterMessageImages msgImage, FName msgQuestId)
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    // Each of the three texts is bounded by itself, so one long text does not shorten the others,
    // and an unknown image falls back to the first one without changing the message type. The
    // quest name goes through as it came.
    hud->ShowToasterMessage(BoundClientSeconds(msgDisplayTimeSeconds), FText::FromString(BoundClientText(msgCaption)),
                            FText::FromString(BoundClientText(msgText)), FText::FromString(BoundClientText(subMsg)), BoundClientKind(msgType),
                            BoundClientKind(msgImage), msgQuestId);
}

void AQPlayerController::ClientShowLocalizedToasterMessage_Implementation(float msgDisplayTimeSeconds, FText msgCaption, FText msgText, FText subMsg,
                                                                          EQToasterMessageType msgType, EQUiToasterMessageImages msgImage,
                                                                          FName msgQuestId)
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    // The same path as the plain toaster message, with the FText overloads in place of the
    // wrapping.
    hud->ShowLocalizedToasterMessage(BoundClientSeconds(msgDisplayTimeSeconds), BoundClientText(msgCaption), BoundClientText(msgText),
                                     BoundClientText(subMsg), BoundClientKind(msgType), BoundClientKind(msgImage), msgQuestId);
}

void AQPlayerController::ClientShowEventTrackerMessage_Implementation(int32 type, FText message, int32 icon, int32 amount)
{
    if (AQHUD* hud = GetQHUD()) hud->ShowEventTrackerMessage(type, BoundClientText(message), icon, amount);
}

void AQPlayerController::ClientShowHUDNotification_Implementation(FString notificationText)
{
    if (AQHUD* hud = GetQHUD()) hud->SpawnNotification(BoundClientText(notificationText));
}

void AQPlayerController::ClientSetQTEData_Implementation(bool qteActive, float timeSeconds)
{
    if (AQHUD* hud = GetQHUD()) hud->SetQTEState(qteActive, BoundClientSeconds(timeSeconds));
}

// A negative, infinite or not-a-number override reaches the tutorial component as 0. Without that
// component the call does nothing.
void AQPlayerController::ClientShowTutorialMessage_Implementation(FName msgName, bool forceShowMsg, float maxMsgDurationOverride)
{
    // no HUD test here: the tutorial manager asks for the HUD itself (and does nothing on a server)
    if (m_tutorialComponent) m_tutorialComponent->TriggerTutorialIfClient(msgName, forceShowMsg, BoundClientSeconds(maxMsgDurationOverride));
}

void AQPlayerController::SetNextIngameMenuTab_Implementation(EQIngameMenu type)
{
    // An unknown tab is dropped, where the message calls fall back to the first kind: the tab
    // chosen earlier stays as it was.
    if (static_cast<uint8>(type) >= static_cast<uint8>(EQIngameMenu::MAX)) return;
    if (AQHUD* hud = GetQHUD()) hud->SetNextIngameMenuTab(type);
}

void AQPlayerController::ClientPlayMovie_Implementation(FString movieName, FVector2D resolution, bool skippable, bool lockMovement)
{
    // only the player's own machine plays it (a server's copy without its connection must not send it again)
    if (!IsLocalController()) return;
    UQKismetFunctionLibrary::PlayMovie(this, BoundClientText(movieName), resolution, skippable, lockMovement, false, this);
}

void AQPlayerController::ClientStopMovie_Implementation()
{
    // only the player's own machine plays it (a server's copy without its connection must not send it again)
    if (!IsLocalController()) return;
    UQKismetFunctionLibrary::StopMovie(this, false, false, this);
}

void AQPlayerController::ClientSkipMovie_Implementation()
{
    // only the player's own machine plays it (a server's copy without its connection must not send it again)
    if (!IsLocalController()) return;
    UQKismetFunctionLibrary::SkipMovie(this, false, false, this);
}

void AQPlayerController::OnSkipMovie()
{
    // Calls the implementation directly, so the skip key acts on this machine without a remote
    // call and still passes through the local controller test there.
    ClientSkipMovie_Implementation();
}

// ---------------------------------------------------------------------------------------------
// HUD messages and popups

int32 AQPlayerController::ShowHUDMessage(const FString& messageText)
{
    // The number returned is the one UpdateHUDMessage and RemoveHUDMessage take later; -1 means
    // that there was no HUD and nothing was added.
    AQHUD* hud = GetQHUD();
    return hud ? hud->AddMessage(messageText, HUDMessageSize) : -1;
}

int32 AQPlayerController::ShowLocalizedHUDMessage(const FText& messageText)
{
    AQHUD* hud = GetQHUD();
    return hud ? hud->AddLocalizedMessage(messageText, HUDMessageSize) : -1;
}

void AQPlayerController::UpdateHUDMessage(int32 messageIdentifierconst, const FString& messageText)
{
    if (AQHUD* hud = GetQHUD()) hud->UpdateMessage(messageIdentifierconst, messageText);
}

// True only says that a HUD was there to ask. Whether a message with this identifier existed is
// not reported.
bool AQPlayerController::RemoveHUDMessage(int32 messageIdentifier)
{
    AQHUD* hud = GetQHUD();
    if (!hud) return false;
    hud->RemoveMessage(messageIdentifier);
    return true;
}

void AQPlayerController::ShowHUDNotification(const FString& notificationText)
{
    // The local way to the same HUD function as ClientShowHUDNotification, but here the text goes
    // through uncut.
    if (AQHUD* hud = GetQHUD()) hud->SpawnNotification(notificationText);
}

void AQPlayerController::ShowPopup(EQUiPopupType type, const FText& message)
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    // Held under the popup's own name, so it outlives this method, and closing the in-game menu,
    // which clears only its own name, does not release it.
    HoldPlayerForScreen(*this, NAME_HUDPopupRestrictionHolder);
    hud->OpenPopup(type, message);
}

void AQPlayerController::DisableLoadingScreen()
{
    if (AQHUD* hud = GetQHUD()) hud->ShowLoadingScreen(false, DisableLoadingScreenMinSeconds);
}

// Adds the record to the HUD rather than looking one up. The index it returns is the id for
// SetHUDInteractionProgress and SetHUDValue, or -1 without a HUD.
int32 AQPlayerController::GetHUDEntryIndex(const FQHUDMessage& record)
{
    AQHUD* hud = GetQHUD();
    return hud ? hud->AddHUDMessage(record) : -1;
}

void AQPlayerController::SetHUDInteractionProgress(int32 id, float value)
{
    if (AQHUD* hud = GetQHUD()) hud->UpdateHUDMessage(id, value);
}

// Takes the entry with this id off the HUD; no value is set.
void AQPlayerController::SetHUDValue(int32 id)
{
    if (AQHUD* hud = GetQHUD()) hud->RemoveHUDMessage(id);
}

// ---------------------------------------------------------------------------------------------
// in-game menu

void AQPlayerController::ToggleIngameMenu()
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    // The HUD's own state decides, as the controller keeps no flag of its own that could drift
    // from what is on screen.
    if (hud->IsIngameMenuOpen()) CloseIngameMenu();
    else OpenIngameMenu();
}

void AQPlayerController::OpenIngameMenu()
{
    AQHUD* hud = GetQHUD();
    // The HUD may decline to show the menu. The restrictions must wait for its yes, or the player
    // would be held back with no menu to close.
    if (!hud || !hud->ShowIngameMenu()) return;
    HoldPlayerForScreen(*this, NAME_HUDIngameMenuHolder);
    // These two come on top of the common set, under the same holder, so the one clear in
    // CloseIngameMenu releases everything together.
    SetSingleControlRestriction(QCR_Look, NAME_HUDIngameMenuHolder);
    SetSingleControlRestriction(QCR_Communicate, NAME_HUDIngameMenuHolder);
}

void AQPlayerController::CloseIngameMenu()
{
    // Without a HUD the restrictions are left untouched, just as OpenIngameMenu sets none without
    // one.
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    hud->CloseIngameMenu();
    ClearControlRestrictions(NAME_HUDIngameMenuHolder);
}

void AQPlayerController::CloseAllIngameMenus()
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    hud->CloseIngameMenu();
    // The options menu holds every kind under the same holder, this one included: its own holding
    // must not let go of it while it shows.
    if (!hud->IsOptionsMenuDisplayed()) ClearControlRestrictions(NAME_HUDIngameMenuHolder);
    // Trading is closed in either case, whether or not the options menu kept its restrictions.
    hud->DisableTradingHUD();
}

void AQPlayerController::CloseMenuScreen()
{
    if (AQHUD* hud = GetQHUD()) hud->DisableTradingHUD();
}

bool AQPlayerController::ToggleIngameMenuTab(int32 menuTab)
{
    // No tab is opened here and menuTab is not read. A restricted menu answers true, the same as a
    // HUD being present; false is left for an unrestricted controller without a HUD.
    if (IsControlRestricted(QCR_IngameMenu)) return true;
    return GetQHUD() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// options menu

void AQPlayerController::ToggleOptionsMenu()
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    // Goes to the HUD directly and not through the controller's CloseIngameMenu, because the
    // shared holder is settled as a whole further down: cleared when the options menu closes, set
    // to every kind when it opens.
    if (hud->IsIngameMenuOpen()) hud->CloseIngameMenu();
    // A network client can not pause the server's world, so only a standalone game or a host
    // pauses for this menu.
    const bool bNetClient = IsNetMode(NM_Client);
    if (hud->IsOptionsMenuDisplayed())
    {
        // Cleared first, so that the two tests below see only what other holders still hold. With
        // a popup open, for example, movement stays restricted and keeps its ignore count, while
        // looking, which a popup does not hold, is lowered.
        ClearControlRestrictions(NAME_HUDIngameMenuHolder);
        // Lowered once more for what the menu itself raised, but never below what a remaining
        // holder of movement or look still needs.
        if (!IsControlRestricted(QCR_Look)) SetIgnoreLookInput(false);
        if (!IsControlRestricted(QCR_Movement)) SetIgnoreMoveInput(false);
        hud->ShowOptionsMenu(false);
        if (!bNetClient)
        {
            // Undoes the pair set on opening: the full tick is needed only while the world stands
            // still.
            bShouldPerformFullTickWhenPaused = false;
            SetPause(false);
        }
        return;
    }
    // shown first: holding the in-game menu closes the in-game menus, which leaves the options menu's holder alone
    hud->ShowOptionsMenu(true);
    // Every kind includes QCR_IngameMenu, so while the options menu shows, ToggleIngameMenuTab and
    // the screen toggles answer true at their restriction test.
    SetAllControlRestrictions(NAME_HUDIngameMenuHolder);
    if (!bNetClient)
    {
        // A paused world gives a controller only a reduced tick. The flag keeps this one ticking
        // fully, and it is set before the pause takes hold.
        bShouldPerformFullTickWhenPaused = true;
        SetPause(true);
    }
}

void AQPlayerController::CloseOptionsMenu()
{
    AQHUD* hud = GetQHUD();
    // The test keeps this a pure close: ToggleOptionsMenu would open the menu if it were not
    // showing.
    if (hud && hud->IsOptionsMenuDisplayed()) ToggleOptionsMenu();
}

void AQPlayerController::GoToMainMenuFromOptions()
{
    AQHUD* hud = GetQHUD();
    if (!hud || !hud->IsOptionsMenuDisplayed()) return;
    // Only the menu is hidden; the restrictions and the pause are not undone, since the open
    // command that follows loads another map.
    hud->ShowOptionsMenu(false);
    ConsoleCommand("open RKMenu");
}

void AQPlayerController::QuitFromOptions()
{
    AQHUD* hud = GetQHUD();
    if (!hud || !hud->IsOptionsMenuDisplayed()) return;
    // Works only from an open options menu, so a stray key press can not end the game through this
    // handler.
    hud->ShowOptionsMenu(false);
    QuitGame();
}

void AQPlayerController::QuitGame()
{
    // In the editor the engine is no UGameEngine, so the cast gives null and the exit command is
    // not run there.
    if (UGameEngine* engine = Cast<UGameEngine>(GEngine)) engine->Exec(GetWorld(), "exit", *GLog);
}

// ---------------------------------------------------------------------------------------------
// HUD screens

namespace
{
// The screens the HUD opens itself: blocked while the in-game menu is restricted.
bool AnswerHUDScreenToggle(const AQPlayerController& controller)
{
    // Blocked counts as answered: the caller gets true here too and can not tell it from a press
    // that reached a HUD.
    if (controller.IsControlRestricted(QCR_IngameMenu)) return true;
    return controller.GetQHUD() != nullptr;
}
}  // namespace

// These five give the same answer and differ only in name. They stay separate because the input
// table binds each key to a function by its name.
bool AQPlayerController::ToggleCraftingHUD() { return AnswerHUDScreenToggle(*this); }
bool AQPlayerController::ToggleMapHUD() { return AnswerHUDScreenToggle(*this); }
bool AQPlayerController::ToggleQuestHUD() { return AnswerHUDScreenToggle(*this); }
bool AQPlayerController::ToggleSkillsHUD() { return AnswerHUDScreenToggle(*this); }
bool AQPlayerController::ToggleTeamBrowserHUD() { return AnswerHUDScreenToggle(*this); }

bool AQPlayerController::ToggleInventoryHUD()
{
    // the inventory key ends a simple looting instead of opening anything
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    // A pawn of another class, or none at all, gives no trait, and the press is then answered like
    // the other screens.
    UQTrait* looting = pawn ? pawn->GetTraitByName(NAME_HUDSimpleLootingTrait) : nullptr;
    // Tested before the restriction on the in-game menu, so a running looting can be ended even
    // while that menu is restricted.
    if (looting && looting->IsTraitRunning())
    {
        looting->FinishTrait();
        return true;
    }
    return AnswerHUDScreenToggle(*this);
}

void AQPlayerController::ToggleSessionBrowserHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->ToggleSessionBrowserHUD();
}

void AQPlayerController::ToggleCppUI()
{
    // This and the two toggles below differ only in the interface they name; turning it on or off
    // is left to the HUD.
    if (AQHUD* hud = GetQHUD()) hud->UserInterfaceModeCommand("cppui", "toggle");
}

void AQPlayerController::ToggleScaleformHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->UserInterfaceModeCommand("scaleform", "toggle");
}

void AQPlayerController::ToggleSlateHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->UserInterfaceModeCommand("slate", "toggle");
}

// ---------------------------------------------------------------------------------------------
// communicate or make noise

void AQPlayerController::CommunicateOrMakeNoise_Pressed()
{
    // Decided once at the press, because hold and release may come when the surroundings have
    // changed. If an interaction was possible at the press, the flag stays false, and a release
    // after that interaction has vanished makes no noise.
    m_wasMakeNoiseValidOnPress = !IsControlRestricted(QCR_Communicate) && !HasPossibleInteractionOnButtonY();
}

void AQPlayerController::CommunicateOrMakeNoise_Hold()
{
    // The press must have been valid and the situation must still allow it: an interaction or a
    // restriction that turns up during the hold also keeps the wheel shut.
    if (!m_wasMakeNoiseValidOnPress || HasPossibleInteractionOnButtonY() || IsControlRestricted(QCR_Communicate)) return;
    AQHUD* hud = GetQHUD();
    // A further hold event while the wheel is open does nothing.
    if (hud && !hud->IsCommunicationWheelOpen()) hud->OpenCommunicationWheel();
}

void AQPlayerController::CommunicateOrMakeNoise_Released()
{
    if (HasPossibleInteractionOnButtonY() || !m_wasMakeNoiseValidOnPress || IsControlRestricted(QCR_Communicate)) return;
    const AQHUD* hud = GetQHUD();
    // An open wheel means that the hold has already used this press, so letting go must not make a
    // noise as well. Only a press too short to open the wheel reaches PerformCommunication.
    if (hud && hud->IsCommunicationWheelOpen()) return;
    if (AQPawnPlayer* pawn = GetQPawnPlayer()) pawn->PerformCommunication(0);
}

// ---------------------------------------------------------------------------------------------
// other input

bool AQPlayerController::OnConfirmUiInteractionPressed()
{
    // Nothing is confirmed here: the hold and its release both just report whether a HUD exists to
    // deal with them.
    return GetQHUD() != nullptr;
}

bool AQPlayerController::OnConfirmUiInteractionReleased()
{
    return GetQHUD() != nullptr;
}
