// AQHUD: the game's HUD, named by the game mode for its players; idle on the dedicated server. The
// canvas and the movie players come with the HUD; until then it keeps what it was asked to show
// (floating numbers, message boxes, toasts, timed messages and notifications, the latest few of
// each, oldest first) and which of its screens are open (options menu, popup, trading screen,
// session browser, movie), for the controller and tests to read.
#pragma once

#include "Core/Strings/Text.h"
#include "CoreTypes/QDamageFeedbackType.h"
#include "CoreTypes/QTeamIndex.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "GameFramework/HUD.h"
#include "GUI/HUD/QUiTypes.h"
#include "Core/Math/Vector2D.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Templates/SharedPointer.h"
#include "GUI/HUD/QHUDWidget_VehicleCustomization.h"

// The HUD and what the player's machine shows through it.
DECLARE_LOG_CATEGORY_EXTERN(LogQHUD, Display, All);

class AQPawn;
class APawn;
class AQPlayerReplicationInfo;
class UQInteractionIconComponent;
class UGFxMoviePlayer;

// One HUD message record (a prompt, a counter): its kind, text and value; the HUD gives it its id.
struct FQHUDMessage
{
    int32 m_id = -1;
    uint8 m_kind = 0;
    FText m_text;
    float m_value = 0.0f;
    bool m_showsProgress = false;  // a prompt whose value is a hold's progress
};

// One subtitle the HUD was asked to show.
struct FQHUDSubtitle
{
    FText m_text;
    float m_durationSeconds = 0.0f;
};

// One floating number the HUD was asked to show.
struct FQHUDDamageText
{
    FVector m_displayPosition = FVector::ZeroVector;
    int32 m_damage = 0;
    EQDamageFeedbackType m_type = QDF_NormalDamage;
};

// One message box the HUD was asked to show.
struct FQHUDGenericMessage
{
    FText m_caption;
    FText m_message;
    float m_timeSeconds = 0.0f;
    uint8 m_type = 0;
};

// One timed message (headline and text) the HUD was asked to show.
struct FQHUDTimedMessage
{
    float m_timeSeconds = 0.0f;
    FText m_headLine;
    FText m_message;
};

// One event-tracker line the HUD was asked to show.
struct FQHUDEventTrackerMessage
{
    int32 m_type = 0;
    FText m_message;
    int32 m_icon = 0;
    int32 m_amount = 0;
};

// The movie the HUD plays.
struct FQHUDMovie
{
    FString m_name;
    FVector2D m_resolution = FVector2D::ZeroVector;
    bool m_skippable = false;
    bool m_lockMovement = false;
};

// One toast the HUD was asked to show.
struct FQHUDToasterMessage
{
    float m_timeSeconds = 0.0f;
    FText m_caption;
    FText m_message;
    FText m_subMessage;
    uint8 m_type = 0;
    uint8 m_image = 0;
    FName m_questId;
};

// A widget's visibility byte (the values of the UI layer's widgets).
enum class EQHUDWidgetVisibility : uint8
{
    Visible,
    Collapsed,
    Hidden,
};

class AQHUD : public AHUD
{
    DECLARE_CLASS(AQHUD, AHUD)

public:
    // What the HUD keeps of each kind; older entries make room.
    static constexpr int32 MaxKeptEntries = 64;

    using Super::Super;

    // A floating number at the position.
    // Whether the HUD finished loading its screens (telemetry waits for it).
    virtual bool IsLoadingCompleted() const { return m_loadingCompleted; }
    bool m_loadingCompleted = false;

    virtual void AddDamageText(const FVector& displayPosition, int32 damage, EQDamageFeedbackType type);
    // The team lists change when a player's old or new team is the local player's.
    virtual void OnPlayerTeamChanged(AQPlayerReplicationInfo* playerState, QE_TeamIndex previousTeam, QE_TeamIndex newTeam) {}
    // A message box for timeSeconds.
    virtual void ShowGenericMessage(const FText& caption, const FText& message, float timeSeconds, uint8 type);
    // A toast for timeSeconds.
    virtual void ShowToasterMessage(float timeSeconds, const FText& caption, const FText& message, const FText& subMessage, uint8 type, uint8 image,
                                    FName questId);

    // The demo's closing movie is a client matter; the server only hides the HUD.
    virtual void ShowFinalDemoMovie() { bShowHUD = false; }

    // ---- the player's pawn, messages, loading and death screens -----------------------------
    // Keeps pawn [opt] when it is a game pawn, else forgets the one it had.
    void SetOwningPawn(APawn* pawn);
    AQPawn* GetOwningQPawn() const;
    // Adds the record under a new id from the running counter (back to 0 rather than negative).
    int32 AddHUDMessage(const FQHUDMessage& message);
    // Removes the record with that id; -1 or an unknown id does nothing.
    void RemoveHUDMessage(int32 id);
    const FQHUDMessage* FindHUDMessage(int32 id) const;
    const TArray<FQHUDMessage>& GetHUDMessages() const { return m_hudMessages; }
    // Shows (or hides) the loading screen for at least minDisplaySeconds; while it shows every control
    // of the owning player is held under "GRI_LoadingScreen".
    virtual void ShowLoadingScreen(bool bDisplay, float minDisplaySeconds);
    bool IsLoadingScreenShown() const { return m_loadingScreenShown; }
    float GetLoadingScreenMinDisplaySeconds() const { return m_loadingScreenMinDisplaySeconds; }
    virtual void ShowDeathScreen(bool bShow) { m_deathScreenShown = bShow; }
    bool IsDeathScreenShown() const { return m_deathScreenShown; }
    // A subtitle for durationSeconds.
    void ShowSubtitle(const FText& text, float durationSeconds);
    const TArray<FQHUDSubtitle>& GetSubtitles() const { return m_subtitles; }

    // ---- messages the controller passes on ------------------------------------------------
    // A timed message with a headline.
    virtual void ShowHUDMessage(float timeSeconds, const FString& headLine, const FString& message);
    virtual void ShowLocalizedHUDMessage(float timeSeconds, const FText& headLine, const FText& message);
    virtual void ShowLocalizedGenericMessage(const FText& caption, const FText& message, float timeSeconds, uint8 type);
    virtual void ShowLocalizedToasterMessage(float timeSeconds, const FText& caption, const FText& message, const FText& subMessage, uint8 type,
                                             uint8 image, FName questId);
    virtual void ShowEventTrackerMessage(int32 type, const FText& message, int32 icon, int32 amount);
    // A notification through the notification manager.
    virtual void SpawnNotification(const FString& text);
    // A subtitle for SubtitleMessageSeconds; returns the message id (always 1: the subtitles have one line).
    virtual int32 AddMessage(const FString& text, int32 size);
    virtual int32 AddLocalizedMessage(const FText& text, int32 size);
    // The text as a subtitle again (the id is not used).
    virtual void UpdateMessage(int32 id, const FString& text);
    virtual void RemoveMessage(int32 id) {}
    // The value of the record with that id; -1 or an unknown id does nothing.
    void UpdateHUDMessage(int32 id, float value);
    static constexpr float SubtitleMessageSeconds = 10.0f;

    // ---- popups ----------------------------------------------------------------------------
    // The popup the controller opened (its restrictions held under "PopupRestriction").
    virtual void OpenPopup(EQUiPopupType type, const FText& message);
    // Closes the popup and frees the owning player of "PopupRestriction".
    virtual void ClosePopup();
    bool IsPopupOpen() const { return m_popupType != EQUiPopupType::None; }
    EQUiPopupType GetPopupType() const { return m_popupType; }
    const FText& GetPopupMessage() const { return m_popupMessage; }

    // ---- menus and screens -----------------------------------------------------------------
    // The game's HUD has no in-game menu of its own: it refuses to show one and reports none open.
    // A HUD that has one overrides the four.
    virtual bool ShowIngameMenu() { return false; }
    virtual bool IsIngameMenuOpen() const { return false; }
    virtual void CloseIngameMenu() {}
    // The tab the in-game menu opens on next.
    virtual void SetNextIngameMenuTab(EQIngameMenu tab) { m_nextIngameMenuTab = tab; }
    EQIngameMenu GetNextIngameMenuTab() const { return m_nextIngameMenuTab; }
    // The options menu: shown or hidden, and whether it shows.
    virtual bool IsOptionsMenuDisplayed() const { return m_optionsMenuDisplayed; }
    virtual void ShowOptionsMenu(bool bShow) { m_optionsMenuDisplayed = bShow; }
    // The trading screen; closing it frees the owning player of "MerchantMenuRestriction".
    virtual void EnableTradingHUD(class UQItemContainerComponentBase* container = nullptr)
    {
        m_tradingHUDShown = true;
        m_tradingContainer = container;
    }
    virtual void DisableTradingHUD();
    bool IsTradingHUDShown() const { return m_tradingHUDShown; }
    class UQItemContainerComponentBase* GetTradingContainer() const { return m_tradingContainer; }
    virtual void ToggleSessionBrowserHUD() { m_sessionBrowserShown = !m_sessionBrowserShown; }
    bool IsSessionBrowserShown() const { return m_sessionBrowserShown; }
    // The communication wheel never opens on the game's HUD.
    virtual bool IsCommunicationWheelOpen() const { return false; }
    virtual bool OpenCommunicationWheel() { return false; }
    // Switches a user-interface layer: target "slate", "cppui", "scaleform" or "all", action "on",
    // "off", "toggle" or "reinitialize". Another target or action is logged and changes nothing.
    virtual void UserInterfaceModeCommand(const FString& target, const FString& action);
    bool IsSlateUIEnabled() const { return m_slateUIEnabled; }
    bool IsCppUIEnabled() const { return m_cppUIEnabled; }
    bool IsScaleformUIEnabled() const { return m_scaleformUIEnabled; }
    int32 GetUIReinitializeCount() const { return m_uiReinitializeCount; }

    // ---- movies ----------------------------------------------------------------------------
    // One movie at a time: a new one takes the place of the one playing.
    virtual void PlayMovie(const FString& movieName, FVector2D resolution, bool skippable, bool lockMovement);
    virtual void StopMovie() { m_moviePlaying = false; }
    // Ends a skippable movie; a movie that may not be skipped plays on.
    virtual void SkipMovie();
    bool IsMoviePlaying() const { return m_moviePlaying; }
    // ---- the movie user interface (QHUDMovies.cpp) -------------------------------------------
    // A local player's HUD makes its movie player of m_hudMoviePlayerClass at BeginPlay and starts
    // its movie; a player that does not start (every one in a build without the Scaleform runtime) is
    // let go, and the HUD goes on without its movie layer. Returns whether the movie runs.
    bool SetUpHUDMovie();
    static void DeclareReflection(FClassBuilder& c);
    UGFxMoviePlayer* GetHUDMoviePlayer() const { return m_hudMoviePlayer; }
    // The class of the HUD's movie player; none: no movie layer.
    TSubclassOf<UGFxMoviePlayer> m_hudMoviePlayerClass;
    const FQHUDMovie& GetMovie() const { return m_movie; }

    // ---- the struggle ----------------------------------------------------------------------
    // The struggle widget's arrow: shown or hidden (its visibility byte), and its angle in degrees
    // from the direction on the aiming plane (atan2 of y over x; 0 for a zero or broken direction).
    virtual void SetQTEDirection(bool visible, FVector2D direction);
    EQHUDWidgetVisibility GetQTEArrowVisibility() const { return m_QTEArrowVisibility; }
    float GetQTEArrowAngle() const { return m_QTEArrowAngle; }
    // The struggle display state: a change stores it and starts its two timers again (both at
    // timeSeconds: the time shown and the time it started from); the same state again changes nothing.
    virtual void SetQTEState(bool qteActive, float timeSeconds);
    bool IsQTEActive() const { return m_QTEActive; }
    float GetQTETimeLeft() const { return m_QTETimeLeft; }
    float GetQTETimeTotal() const { return m_QTETimeTotal; }
    // ---- world interaction icons (QHUDInteractionIcons.cpp) --------------------------------
    // A local player's HUD tracks the icons of its world that wait for its line-of-sight check
    // (m_checkPlayerVisibility), learning of them through the icon component's events; every
    // m_iconRefreshInterval it shows the icons in sight within m_spriteCheckDistance and hides the
    // others (fading), and every frame it advances each icon's material.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;
    void Tick(float deltaSeconds) override;
    // Tracks icon [opt] when it waits for the check, is in this HUD's world and is not hidden in game.
    void OnInteractionIconRegistered(UQInteractionIconComponent* icon);
    void OnInteractionIconUnregistered(UQInteractionIconComponent* icon);
    // The line-of-sight pass: in sight, the icon fades in, shows and its owner updates for the player;
    // out of sight or range (or without a live pawn) a shown icon fades out and hides.
    void RefreshInteractionIcons();
    int32 GetNumInteractionIcons() const { return m_interactionIcons.Num(); }
    bool IsTrackingInteractionIcon(const UQInteractionIconComponent* icon) const;
    float m_iconRefreshInterval = 0.2f;   // seconds between line-of-sight passes
    float m_spriteCheckDistance = 3000.0f;  // world units; farther icons hide

    // ---- debug screens (the controller's console toggles) ---------------------------------
    // Each screen is shown or hidden; the toggles flip it, crafting is switched on or off.
    virtual void ToggleDebugHUD() { m_debugHUDShown = !m_debugHUDShown; }
    virtual void ToggleInventoryHUD() { m_debugInventoryHUDShown = !m_debugInventoryHUDShown; }
    virtual void ToggleDebugQuestHUD() { m_debugQuestHUDShown = !m_debugQuestHUDShown; }
    virtual void ToggleDebugAchievementsHUD() { m_debugAchievementsHUDShown = !m_debugAchievementsHUDShown; }
    virtual void ToggleDebugChallengesHUD() { m_debugChallengesHUDShown = !m_debugChallengesHUDShown; }
    virtual void ToggleDebugCollectiblesHUD() { m_debugCollectiblesHUDShown = !m_debugCollectiblesHUDShown; }
    virtual void EnableCraftingHUD() { m_craftingHUDShown = true; }
    virtual void DisableCraftingHUD() { m_craftingHUDShown = false; }
    bool m_debugHUDShown = false;
    bool m_debugInventoryHUDShown = false;
    bool m_debugQuestHUDShown = false;
    bool m_debugAchievementsHUDShown = false;
    bool m_debugChallengesHUDShown = false;
    bool m_debugCollectiblesHUDShown = false;
    bool m_craftingHUDShown = false;
    // ---- end of debug screens ----------------------------------------------------------------

    const TArray<FQHUDDamageText>& GetDamageTexts() const { return m_damageTexts; }
    const TArray<FQHUDTimedMessage>& GetTimedMessages() const { return m_timedMessages; }
    const TArray<FQHUDEventTrackerMessage>& GetEventTrackerMessages() const { return m_eventTrackerMessages; }
    const TArray<FString>& GetNotifications() const { return m_notifications; }
    const TArray<FQHUDGenericMessage>& GetGenericMessages() const { return m_genericMessages; }
    const TArray<FQHUDToasterMessage>& GetToasterMessages() const { return m_toasterMessages; }

    // ---- enemy texts over AI pawns (QHUDEnemyInfo.cpp) ----
    // A red bar with the target's health in green over its bounds and "Lvl %d %d/%d" (its level, health
    // and maximum for the owner), smaller with distance; nothing beyond 5000 units from the owner's
    // pawn, for a dead target, or without an owner with a pawn or a canvas.
    void DrawEnemyInfo(AQPawn* target);
    // "Path Issues (%1.1fs)" over the pawn's view point: red for under 2 seconds, then orange.
    void DrawPathIssues(AQPawn* pawn, float seconds);
    // Whether location is within maxDistance of the owner's view point and ahead of it (the direction's
    // cosine to the view at least 0.25); false without an owning controller.
    bool IsInScreenBounds(const FVector& location, float maxDistance) const;
    // The box around the actor's registered, visible mesh components (their bounds, in component
    // order); an empty box (IsValid clear) without one.
    static FBox GetActorBounds(const AActor* actor);
    // How far away an enemy's level and health are drawn (the AI pawn asks the HUD for it).
    static constexpr float EnemyInfoMaxDistance = 5000.0f;

    // ---- the AI-debug widget (the behaviour debugging of one AI pawn) ----
    // The widget's pages come with the debug widgets; the HUD keeps the pawn it shows, how often it
    // was handed data and how often a page was refreshed.
    void EnableAIDebugHUD(class AQPawnAI* pawn);
    void DisableAIDebugHUD();
    bool IsAIDebugHUDShown() const { return m_aiDebugWidgetShown; }
    void OnAIDebugDataUpdated(AQPawnAI* pawn);
    void RefreshAIDebugPage(AQPawnAI* pawn);
    AQPawnAI* GetAIDebugPawn() const;
    int32 GetAIDebugDataUpdates() const { return m_aiDebugDataUpdates; }
    int32 GetAIDebugPageRefreshes() const { return m_aiDebugPageRefreshes; }

    // ---- the vehicle customisation screen (QHUDVehicleCustomization.cpp) ----
    // Makes the screen when there is none, binds it to the vehicle and the player and shows it.
    void EnableVehicleCustomizationHUD(class AQPlayerController* player, class AQVehicle* vehicle);
    // Hides and lets go of the screen; nothing without one.
    void DisableVehicleCustomizationHUD();
    // Empty while closed.
    const TSharedPtr<SQHUDWidget_VehicleCustomization>& GetVehicleCustomizationScreen() const { return m_vehicleCustomizationScreen; }

private:
    TSharedPtr<SQHUDWidget_VehicleCustomization> m_vehicleCustomizationScreen;
    bool m_aiDebugWidgetShown = false;
    TWeakObjectPtr<AQPawnAI> m_aiDebugPawn;
    int32 m_aiDebugDataUpdates = 0;
    int32 m_aiDebugPageRefreshes = 0;

    TWeakObjectPtr<AQPawn> m_owningPawn;
    TArray<FQHUDMessage> m_hudMessages;
    TArray<FQHUDSubtitle> m_subtitles;
    int32 m_nextHUDMessageId = 0;
    float m_loadingScreenMinDisplaySeconds = 0.0f;
    bool m_loadingScreenShown = false;
    bool m_deathScreenShown = false;
    TArray<FQHUDDamageText> m_damageTexts;
    TArray<FQHUDGenericMessage> m_genericMessages;
    TArray<FQHUDToasterMessage> m_toasterMessages;
    TArray<FQHUDTimedMessage> m_timedMessages;
    TArray<FQHUDEventTrackerMessage> m_eventTrackerMessages;
    TArray<FString> m_notifications;
    EQUiPopupType m_popupType = EQUiPopupType::None;
    FText m_popupMessage;
    EQIngameMenu m_nextIngameMenuTab = EQIngameMenu::Skill;
    bool m_optionsMenuDisplayed = false;
    bool m_tradingHUDShown = false;
    class UQItemContainerComponentBase* m_tradingContainer = nullptr;  // the container the trading screen shows
    bool m_sessionBrowserShown = false;
    bool m_slateUIEnabled = true;
    bool m_cppUIEnabled = true;
    bool m_scaleformUIEnabled = true;
    int32 m_uiReinitializeCount = 0;
    FQHUDMovie m_movie;
    bool m_moviePlaying = false;
    UGFxMoviePlayer* m_hudMoviePlayer = nullptr;  // the started movie player; none when it did not start
    // the struggle widget
    EQHUDWidgetVisibility m_QTEArrowVisibility = EQHUDWidgetVisibility::Hidden;
    float m_QTEArrowAngle = 0.0f;
    bool m_QTEActive = false;
    float m_QTETimeLeft = 0.0f;
    float m_QTETimeTotal = 0.0f;
    // world interaction icons
    bool IsLocalPlayerHUD() const;
    void HideInteractionIcon(UQInteractionIconComponent& icon);
    TArray<TWeakObjectPtr<UQInteractionIconComponent>> m_interactionIcons;
    TArray<FDelegateHandle> m_iconEventHandles;
    float m_iconRefreshTime = 0.2f;  // the first frame runs a pass at once
};
