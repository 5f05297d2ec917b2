// UQVoiceEventManager: turns a player's moments of play into spoken feedback. It watches the
// player's pawn, player state and achievements and, by fixed rules with cooldowns, lets the player
// character speak a voice-line event or hands an event to the player's radio commentator as direct
// feedback. One per player controller ("VoiceEventManager").
//
// Only audible: on a dedicated server it never ticks and binds no listener, so nothing is sent there.
#pragma once

#include "Audio/QCommentatorPlaybackItem.h"
#include "Core/Logging/LogMacros.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQVoiceEventManager, Display, All);

class AQPawn;
class AQPawnPlayer;
class AQPlayerController;
class AQPlayerReplicationInfo;
class APawn;
class UDamageType;
class UQPlayerAchievementComponent;

class UQVoiceEventManager : public UActorComponent
{
    DECLARE_CLASS(UQVoiceEventManager, UActorComponent)

public:
    explicit UQVoiceEventManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- binding -----------------------------------------------------------------------------
    void OnOwningPawnSpawned(APawn* playerPawn);
    void SetupInitialVoiceEventListeners();

    // ---- handlers (bound to the pawn, player states and achievements; callable directly) -------
    void OnPawnDied(float ActualDamage, AQPawn* KillerPawn, const UDamageType* DamageType);
    void OnPawnKilled(AQPawn* killedPawn);
    void OnOutOfAmmo();
    void OnNotEnoughFury();
    void OnReloadWeapon(bool wasTriggeredByPlayer);
    void OnHeadShot();
    void OnFuryKill();
    void OnFuryModeChanged(bool isActive);
    void OnTakeDamage(float amountLost);
    void OnRepairStarted();
    void OnWeaponBroke(bool displayWarning);
    void OnSkillPointGained(AQPlayerReplicationInfo* player, int32 availableSkillPoints);
    void OnPlayerLevelUp(AQPlayerReplicationInfo* playerRep, int32 newLevel, int32 unspentSkillPoints);
    void OnAchievementsChanged(UQPlayerAchievementComponent* component, FName achievementId);
    // Speaks and re-arms itself after m_playerIdleTimeForVoiceEvent while there is a pawn.
    void OnPlayerIdling();
    // The player did something: the idle line waits m_playerIdleTimeForVoiceEvent again (while there is a pawn).
    void RestartIdleTimer();
    // Seconds until the idle line; 0 while none waits.
    float GetIdleTimeRemaining() const;

    // ---- rules -------------------------------------------------------------------------------
    void HandleMultiKill();
    void HandleSpecialEnemyEvent(AQPawn* killedPawn);
    void TriggerKillStreakVoiceEvent(int32 numKills);
    void TriggerMultiKillVoiceEvent(int32 numKills);
    // Thug to Slobber are named; other types say nothing.
    void TriggerSpecialAIKilledVoiceEvent(uint8 enemyType);
    void CheckForFurySkillVoiceEvent();
    void CheckForInventoryFullVoiceEvent(float curTime);
    void CheckForCraftableblueprint(float curTime);
    void CheckForLowHealthVoiceEvent(float curTime);

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- what the rules read -------------------------------------------------------------------
    FName GetEnemyTypeName(uint8 enemyType) const;
    int32 GetKillStreakCount() const { return m_killStreakCount; }
    const TArray<float>& GetMultiKillTimes() const { return m_multiKillTimes; }
    const FQCommentatorPlaybackItem_ContextParams& GetFeedbackParams() const { return m_feedbackParams; }
    AQPawnPlayer* GetOwningPawn() const { return m_owningPawn.Get(); }

    static constexpr float TickCheckInterval = 0.5f;  // s between two rounds of the polled rules

    // ---- configuration (seconds unless noted) --------------------------------------------------
    float m_playerIdleTimeForVoiceEvent = 0.0f;
    float m_reloadCooldown = 0.0f;
    float m_lowHealthEventPercentage = 0.0f;
    float m_multikillTrackTime = 0.0f;
    int32 m_multikillNumber = 0;
    int32 m_numSkillPointsForEvent = 0;
    int32 m_carryResourcesEventAmount = 0;  // read by no rule
    int32 m_numItemsLessThanMaxForInventoryEvent = 0;
    int32 m_carryWeaponsInventoryCooldown = 0;
    float m_killStreakTrackTime = 0.0f;
    float m_lowHealthCooldown = 0.0f;
    float m_outOfAmmoCooldown = 0.0f;
    float m_repairCooldown = 0.0f;
    float m_carryBlueprintCooldown = 0.0f;
    float m_havingSkillPointsCooldown = 0.0f;
    float m_killSpecialEnemyCooldown = 0.0f;
    float m_furyModeKillCooldown = 0.0f;
    // percent of fury kills that are announced, clamped to [0, 100] when a pawn spawns
    int32 m_furyModeKillChance = 0;  // config

protected:
    void OnRegister() override;

private:
    float Now() const;
    // Whether the cooldown since lastTime has passed; when it has, lastTime becomes now.
    bool PassCooldown(float& lastTime, float cooldown);
    void SpeakCharacterEvent(FName eventName, bool replicate);
    void SendCommentatorEvent(FName eventName, const FQCommentatorPlaybackItem_ContextParams* params, bool ignorePlayerLocation = false);
    void ResetFeedbackParams() { m_feedbackParams = FQCommentatorPlaybackItem_ContextParams(); }
    void UnbindPawn();

    TWeakObjectPtr<AQPlayerController> m_owningController;
    TWeakObjectPtr<AQPawnPlayer> m_owningPawn;
    TWeakObjectPtr<AQPlayerReplicationInfo> m_ownerPlayerRep;
    TWeakObjectPtr<UQPlayerAchievementComponent> m_achievementComponenet;

    FQCommentatorPlaybackItem_ContextParams m_feedbackParams;  // reused for every commentator event
    TMap<int32, FName> m_enemyTypeNames;
    TArray<float> m_multiKillTimes;
    int32 m_killStreakCount = 0;
    float m_lastKillTime = 0.0f;

    float m_lastTickCheckTime = 0.0f;
    float m_lastInventoryFullTime = 0.0f;
    float m_lastLowHealthTime = 0.0f;
    float m_lastReloadTime = 0.0f;
    float m_lastOutOfAmmoTime = 0.0f;
    float m_lastRepairTime = 0.0f;
    float m_lastCarryBlueprintTime = 0.0f;
    float m_lastSkillPointsTime = 0.0f;
    float m_lastSpecialKillTime = 0.0f;
    float m_lastFuryModeKillTime = 0.0f;
    bool m_furyChargedAnnounced = false;

    FDelegateHandle m_achievementHandle;
    FDelegateHandle m_skillPointsHandle;
    FDelegateHandle m_levelUpHandle;
    FTimerHandle m_idleTimer;
};
