/*
 * Keeps what the HUD was asked to show and which of its screens are open, without drawing here.
 * Requests for texts and messages end in AddKept, which appends a record to the array of that kind
 * and holds it to a fixed size. The HUD message records are different: they stay until removed and
 * are reached by an id from a running counter. The loading screen, popup and trading screen also
 * touch the owning controller's restrictions, each under its own holder name, so closing one
 * releases only that name.
 */
#include "GUI/HUD/QHUD.h"

#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

DEFINE_LOG_CATEGORY(LogQHUD);
IMPLEMENT_CLASS(AQHUD, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQUiGenericMessageTypes, "/Script/RKGame", Normal, FinishedQuest, LevelUp, Area)
IMPLEMENT_ENUM(EQToasterMessageType, "/Script/RKGame", ETMT_Hint, ETMT_Discovery, ETMT_Journal, ETMT_Quest)
IMPLEMENT_ENUM(EQUiToasterMessageImages, "/Script/RKGame", None, RVDude)
IMPLEMENT_ENUM(EQUiPopupType, "/Script/RKGame", None, Ui, Game, Serum)
IMPLEMENT_ENUM(EQIngameMenu, "/Script/RKGame", Skill, Inventory, Map, Quest, Network, Journal, Crafting, Vehicle, Store, Rewards, Trunk)
IMPLEMENT_ENUM(QCrosshairButton, "/Script/RKGame", QCB_NoButton, QCB_X, QCB_RT, QCB_Y, QCB_A, QCB_B, QCB_RTLT)

namespace
{
// A restriction is released by the name it was set under, so these must match the names used where
// the restrictions are set.
const FName NAME_LoadingScreenHolder("GRI_LoadingScreen");
const FName NAME_HUDPopupHolder("PopupRestriction");
const FName NAME_HUDMerchantMenuHolder("MerchantMenuRestriction");

// Takes only a temporary or a moved value, because T is also deduced from the array. With
// MaxKeptEntries at 64, the 65th call drops index 0 and the array stays at 64, oldest first.
template <typename T>
void AddKept(TArray<T>& entries, T&& entry)
{
    // the drawing fades the oldest out; keep no more than a screen shows
    if (entries.Num() >= AQHUD::MaxKeptEntries) entries.RemoveAt(0);
    // The named parameter is an lvalue here, so without the move the entry would be copied.
    entries.Add(std::move(entry));
}
}  // namespace

void AQHUD::AddDamageText(const FVector& displayPosition, int32 damage, EQDamageFeedbackType type)
{
    AddKept(m_damageTexts, FQHUDDamageText{displayPosition, damage, type});
}

void AQHUD::ShowGenericMessage(const FText& caption, const FText& message, float timeSeconds, uint8 type)
{
    AddKept(m_genericMessages, FQHUDGenericMessage{caption, message, timeSeconds, type});
}

void AQHUD::ShowToasterMessage(float timeSeconds, const FText& caption, const FText& message, const FText& subMessage, uint8 type, uint8 image, FName questId)
{
    AddKept(m_toasterMessages, FQHUDToasterMessage{timeSeconds, caption, message, subMessage, type, image, questId});
}

void AQHUD::SetOwningPawn(APawn* pawn)
{
    // The cast gives null for no pawn or another kind of pawn, which clears the earlier one.
    m_owningPawn = Cast<AQPawn>(pawn);
}

AQPawn* AQHUD::GetOwningQPawn() const
{
    // The pointer is weak, so this turns null once the pawn is gone; callers must check it.
    return m_owningPawn.Get();
}

int32 AQHUD::AddHUDMessage(const FQHUDMessage& message)
{
    // Ids run 0, 1, 2 up to 2147483647 and then 0 again. They never reach -1, which marks a record
    // without an id.
    const int32 id = m_nextHUDMessageId;
    // ids stay valid handles: after the largest the counter starts over
    m_nextHUDMessageId = m_nextHUDMessageId == MAX_int32 ? 0 : m_nextHUDMessageId + 1;
    // The id is written to the stored copy, so whatever id the caller's record carried is
    // replaced. The reference holds only until the array next changes.
    FQHUDMessage& added = m_hudMessages.Add_GetRef(message);
    added.m_id = id;
    return id;
}

void AQHUD::RemoveHUDMessage(int32 id)
{
    if (id == -1) return;
    m_hudMessages.RemoveAll([id](const FQHUDMessage& message) { return message.m_id == id; });
}

// The pointer leads into the array, so adding or removing a record can leave it dangling. Use it
// at once and keep the id instead.
const FQHUDMessage* AQHUD::FindHUDMessage(int32 id) const
{
    for (const FQHUDMessage& message : m_hudMessages)
    {
        if (message.m_id == id) return &message;
    }
    return nullptr;
}

void AQHUD::ShowLoadingScreen(bool bDisplay, float minDisplaySeconds)
{
    // Stored before the controller is looked up, so the getters answer correctly even for a HUD
    // without a game controller.
    m_loadingScreenShown = bDisplay;
    m_loadingScreenMinDisplaySeconds = bDisplay ? minDisplaySeconds : 0.0f;
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwningPlayerController());
    if (!controller) return;
    if (!bDisplay)
    {
        controller->ClearControlRestrictions(NAME_LoadingScreenHolder);
        return;
    }
    // Walks each restriction kind below QCR_MAX, so a kind added before that end value is held as
    // well. Hiding needs no such loop, since it clears by holder name.
    for (uint8 kind = 0; kind < QCR_MAX; ++kind)
    {
        controller->SetSingleControlRestriction(static_cast<EQPlayerControlRestriction>(kind), NAME_LoadingScreenHolder);
    }
}

void AQHUD::ShowSubtitle(const FText& text, float durationSeconds)
{
    AddKept(m_subtitles, FQHUDSubtitle{text, durationSeconds});
}

// ---------------------------------------------------------------------------------------------
// messages the controller passes on

void AQHUD::ShowHUDMessage(float timeSeconds, const FString& headLine, const FString& message)
{
    // Passes through the virtual localized version, so an override of that one also receives these
    // plain strings.
    ShowLocalizedHUDMessage(timeSeconds, FText::FromString(headLine), FText::FromString(message));
}

void AQHUD::ShowLocalizedHUDMessage(float timeSeconds, const FText& headLine, const FText& message)
{
    AddKept(m_timedMessages, FQHUDTimedMessage{timeSeconds, headLine, message});
}

void AQHUD::ShowLocalizedGenericMessage(const FText& caption, const FText& message, float timeSeconds, uint8 type)
{
    ShowGenericMessage(caption, message, timeSeconds, type);
}

void AQHUD::ShowLocalizedToasterMessage(float timeSeconds, const FText& caption, const FText& message, const FText& subMessage, uint8 type,
                                        uint8 image, FName questId)
{
    ShowToasterMessage(timeSeconds, caption, message, subMessage, type, image, questId);
}

void AQHUD::ShowEventTrackerMessage(int32 type, const FText& message, int32 icon, int32 amount)
{
    AddKept(m_eventTrackerMessages, FQHUDEventTrackerMessage{type, message, icon, amount});
}

void AQHUD::SpawnNotification(const FString& text)
{
    FString kept = text;
    // AddKept needs something it may move from, and the caller's text is const, hence the local
    // copy.
    AddKept(m_notifications, std::move(kept));
}

int32 AQHUD::AddMessage(const FString& text, int32 size)
{
    return AddLocalizedMessage(FText::FromString(text), size);
}

int32 AQHUD::AddLocalizedMessage(const FText& text, int32 size)
{
    // The size plays no part; the text joins the subtitles and can push out the oldest.
    ShowSubtitle(text, SubtitleMessageSeconds);
    return 1;
}

void AQHUD::UpdateMessage(int32 id, const FString& text)
{
    // Appends another subtitle rather than editing the earlier one, so a message updated twice
    // leaves three entries.
    ShowSubtitle(FText::FromString(text), SubtitleMessageSeconds);
}

void AQHUD::UpdateHUDMessage(int32 id, float value)
{
    // Records handed out by AddHUDMessage have ids from 0 up, so -1 can match none of them.
    if (id == -1) return;
    for (FQHUDMessage& message : m_hudMessages)
    {
        if (message.m_id == id) message.m_value = value;
    }
}

// ---------------------------------------------------------------------------------------------
// popups, menus and screens

void AQHUD::OpenPopup(EQUiPopupType type, const FText& message)
{
    // There is one popup slot: opening a second replaces the type and text of the first.
    m_popupType = type;
    m_popupMessage = message;
}

void AQHUD::ClosePopup()
{
    m_popupType = EQUiPopupType::None;
    m_popupMessage = FText();
    // the controller holds the player back while a popup shows; nothing else lets go of it
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOwningPlayerController())) controller->ClearControlRestrictions(NAME_HUDPopupHolder);
}

void AQHUD::DisableTradingHUD()
{
    // The screen state is cleared first, so it closes even when there is no game controller to
    // release.
    m_tradingHUDShown = false;
    m_tradingContainer = nullptr;
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOwningPlayerController()))
        controller->ClearControlRestrictions(NAME_HUDMerchantMenuHolder);
}

void AQHUD::SetQTEDirection(bool visible, FVector2D direction)
{
    m_QTEArrowVisibility = visible ? EQHUDWidgetVisibility::Visible : EQHUDWidgetVisibility::Hidden;
    // Keeps NaN and infinity out of the angle. For usable input, (1, 0) gives 0 degrees, (0, 1)
    // gives 90 and (-1, 0) gives 180. The angle is updated even when the arrow is hidden.
    const bool usable = FMath::IsFinite(direction.X) && FMath::IsFinite(direction.Y) && (direction.X != 0.0f || direction.Y != 0.0f);
    m_QTEArrowAngle = usable ? FMath::RadiansToDegrees(FMath::Atan2(direction.Y, direction.X)) : 0.0f;
}

void AQHUD::SetQTEState(bool qteActive, float timeSeconds)
{
    // Repeating the state must not restart the timers: true with 5 seconds, then true with 3,
    // leaves both at 5.
    if (qteActive == m_QTEActive) return;
    m_QTEActive = qteActive;
    m_QTETimeLeft = timeSeconds;
    m_QTETimeTotal = timeSeconds;
}

void AQHUD::UserInterfaceModeCommand(const FString& target, const FString& action)
{
    const bool bAll = target == "all";
    // Each slot points at the flag to change, or is null when the target does not name that layer.
    // "slate" fills one slot, "all" fills all three.
    bool* layers[] = {(bAll || target == "slate") ? &m_slateUIEnabled : nullptr, (bAll || target == "cppui") ? &m_cppUIEnabled : nullptr,
                      (bAll || target == "scaleform") ? &m_scaleformUIEnabled : nullptr};
    const bool bKnownTarget = layers[0] || layers[1] || layers[2];
    // Both words are checked before any flag is touched, so a bad action changes nothing. It also
    // lets the last branch below stand for "reinitialize" without a test.
    const bool bKnownAction = action == "on" || action == "off" || action == "toggle" || action == "reinitialize";
    if (!bKnownTarget || !bKnownAction)
    {
        UE_LOG(LogQPlayerController, Warning, "AQHUD::UserInterfaceModeCommand: unknown target \"%s\" or action \"%s\"", *target, *action);
        return;
    }
    // Reinitializing leaves the flags alone and counts once per addressed layer: "cppui" adds 1,
    // "all" adds 3.
    for (bool* layer : layers)
    {
        if (!layer) continue;
        if (action == "on") *layer = true;
        else if (action == "off") *layer = false;
        else if (action == "toggle") *layer = !*layer;
        else ++m_uiReinitializeCount;
    }
}

// ---------------------------------------------------------------------------------------------
// movies

void AQHUD::PlayMovie(const FString& movieName, FVector2D resolution, bool skippable, bool lockMovement)
{
    // The whole record is replaced, so no setting of the previous movie carries over.
    m_movie = FQHUDMovie{movieName, resolution, skippable, lockMovement};
    m_moviePlaying = true;
}

void AQHUD::SkipMovie()
{
    // Only the playing flag drops; the record stays, and GetMovie still returns the last movie.
    if (m_moviePlaying && m_movie.m_skippable) m_moviePlaying = false;
}
