// UQCombatMusicComponent: how dangerous the local player's situation sounds. Every 0.25 s of world
// time it sums the danger of the AI enemies near the player's pawn, turns the sum into one of five
// combat states and sets two parameters of the background music: the combat state, and a playlist
// number that changes at random intervals out of combat so the music varies. A drop of the danger is
// held back for m_combatToIdleDelay, and a combat that lasts m_forceSwitchPlaylistNumberTime is forced
// out for m_supressDangerValueTime. The player controller carries one; only heard, so it never ticks
// on a dedicated server. Settings: the "Music" configuration.
#pragma once

#include "Audio/QCombatMusicTypes.h"
#include "Engine/ActorComponent.h"

class AQPawnPlayer;
class UQMusicCue_Background;
class UWorld;

DECLARE_LOG_CATEGORY_EXTERN(LogQCombatMusicComponent, Display, All);

class UQCombatMusicComponent : public UActorComponent
{
    DECLARE_CLASS(UQCombatMusicComponent, UActorComponent)

public:
    explicit UQCombatMusicComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static constexpr float UpdateInterval = 0.25f;  // seconds of world time between evaluations
    static constexpr const char* PlaylistForceChangeTrigger = "PlaylistForceChange";

    void OnRegister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- evaluation ----------------------------------------------------------------------------
    // The state the danger around ownerpawn gives at curTime; also holds back drops of the combat
    // danger. NoCombat, changing nothing, without the game's game state.
    QE_MusicCombatState::Type CalculateCombatState(APawn* ownerpawn, UWorld* world, float curTime);
    // m_farthestDangerValueRange := the widest range of the configuration (0 at least).
    void CheckCombatMusicQueryDistance();
    // Validates the playlist settings (logged); m_shouldUpdatePlayslistNumber says whether they passed.
    void CheckInis();
    // A new playlist number in [min, max]; a draw of m_lastPlaylistNumber (the number before the
    // current one) takes the next, wrapping to min. Sent.
    void GenerateNewPlaylistNumber();
    // Posts "PlaylistForceChange" on the background music.
    void TriggerSwitchStinger();
    // Out of combat: a new playlist number once the wait is over (false). True when a combat has
    // lasted m_forceSwitchPlaylistNumberTime, which starts the suppression.
    bool UpdatePlaylistNumberChange(float currentTime);
    // The configuration entry of the enemy type, null when none (or the enumeration is missing).
    const FQMusicEnemyDangerValues* GetEnemyDangerValues(uint8 enemyType) const;
    void SendCombatState();
    void SendPlaylistNumber();

    QE_MusicCombatState::Type GetCombatState() const { return m_combatState; }
    int32 GetCombatPlaylistNumber() const { return m_combatPlaylistNumber; }
    bool IsInCombat() const { return m_isInCombat; }
    bool ShouldUpdatePlaylistNumber() const { return m_shouldUpdatePlayslistNumber; }
    float GetFarthestDangerValueRange() const { return m_farthestDangerValueRange; }
    float GetCombatThreatInForce() const { return m_lastCombatThreat; }
    float GetIdleThreat() const { return m_idleThreat; }

    // The name the danger display shows for a state ("Error" for a value outside the five).
    static const char* GetCombatStateName(int32 state);

    // Cheat displays (ToggleShowAudioDangerValue, ToggleShowCombatPlaylistValue); off at start.
    static bool s_showAudioDangerValue;
    static bool s_showCombatPlaylistValue;
    static void ResetForTests();

    // ---- configuration ("Music") ---------------------------------------------------------------
    FString m_combatStateParameter;
    FString m_combatPlaylistParameter;
    TArray<FQMusicEnemyDangerValues> m_dangerValuesEnemies;
    FQMusicAllySupportValues m_supportValuesSpeeder;
    FQMusicAllySupportValues m_supportValuesSupport;
    FQMusicAllySupportValues m_supportValuesBerserker;
    FQMusicAllySupportValues m_supportValuesHunter;
    float m_forceSwitchPlaylistNumberTime = 0.0f;
    float m_combatToIdleDelay = 0.0f;
    float m_minPlaylistNumberSwitchTime = 0.0f;
    float m_maxPlaylistNumberSwitchTime = 0.0f;
    int32 m_minPlaylistNumber = 0;
    int32 m_maxPlaylistNumber = 0;
    float m_combatHighMusicThreatLevel = 0.0f;
    float m_combatMidHighMusicThreatLevel = 0.0f;
    float m_combatMidLowMusicThreatLevel = 0.0f;
    float m_combatLowMusicThreatLevel = 0.0f;
    float m_roamingMusicThreatLevel = 0.0f;
    float m_supressDangerValueTime = 0.0f;

private:
    UQMusicCue_Background* FindBackgroundCue() const;
    void ShowDebugMessage(const FString& text) const;

    // ---- runtime (transient) -------------------------------------------------------------------
    float m_lastTimeUpdated = 0.0f;
    float m_farthestDangerValueRange = 0.0f;  // search radius
    float m_lastUpdatedCombatPlayListTimeStamp = 0.0f;
    float m_enteredCombatTimeStamp = 0.0f;
    float m_lowerCombatValueTimeStamp = 0.0f;
    float m_lastCombatThreat = 0.0f;  // the combat danger in force
    float m_timeUntilPlaylistValueCanChange = 0.0f;
    QE_MusicCombatState::Type m_combatState = QE_MusicCombatState::NoCombat;
    float m_suppressDangerValueTimeStamp = 0.0f;
    int32 m_combatPlaylistNumber = 0;
    int32 m_lastPlaylistNumber = -1;
    bool m_isInCombat = false;
    bool m_shouldUpdatePlayslistNumber = false;
    // unreflected
    float m_combatThreat = 0.0f;          // the last evaluation's combat danger
    float m_idleThreat = 0.0f;            // the last evaluation's idle danger
    float m_heldBackCombatThreat = 0.0f;  // the last held-back combat danger
    float m_previousHeldBackCombatThreat = 0.0f;
    float m_heldBackTimeLeft = 0.0f;
    bool m_isHoldingBackDrop = false;
};
