// AQHUD: the game's HUD, named by the game mode for its players; idle on the dedicated server. The
// canvas and the movie players come with the HUD; until then it keeps what it was asked to show
// (floating numbers, message boxes and toasts, the latest few of each, oldest first).
#pragma once

#include "Core/Strings/Text.h"
#include "CoreGame/QDamageFeedbackType.h"
#include "CoreGame/QTeamIndex.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "GameFramework/HUD.h"

class AQPawn;
class APawn;
class AQPlayerReplicationInfo;

// One HUD message record (a prompt, a counter): its kind, text and value; the HUD gives it its id.
struct FQHUDMessage
{
    int32 m_id = -1;
    uint8 m_kind = 0;
    FText m_text;
    float m_value = 0.0f;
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

    const TArray<FQHUDDamageText>& GetDamageTexts() const { return m_damageTexts; }
    const TArray<FQHUDGenericMessage>& GetGenericMessages() const { return m_genericMessages; }
    const TArray<FQHUDToasterMessage>& GetToasterMessages() const { return m_toasterMessages; }

private:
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
};
