/*
 * Turns what happens to one player (kills, damage, reloads, level-ups, idling) into spoken lines.
 * When the owning controller spawns a pawn, the previous pawn is unbound and the new one bound;
 * from then on delegate handlers react to events, while TickComponent polls fury, inventory,
 * blueprints and health at intervals. Both paths end in one of two outputs: SpeakCharacterEvent,
 * where the pawn speaks, or SendCommentatorEvent, which hands direct feedback to the controller's
 * commentator. Cooldown stamps, kill counters and one shared context record, m_feedbackParams,
 * live on between events, so handlers that fill the record clear it first.
 */
#include "Audio/QVoiceEventManager.h"

#include "AI/Pawns/QPawnAI.h"
#include "Audio/QCommentatorComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Inventory/QInventoryPlayer.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_Repair.h"
#include "VoiceLines/QVoiceLineTypes.h"

DEFINE_LOG_CATEGORY(LogQVoiceEventManager);

IMPLEMENT_CLASS(UQVoiceEventManager, "/Script/RKGame", CLASS_Config)

namespace
{
const FName NAME_VoiceOnKillEnemy("OnKillEnemy");
// Serves both kill streaks and multi-kills; the context tells them apart, with either m_killStreak
// or m_multiKill set and the other left at -1.
const FName NAME_VoiceOnKillStreak("OnKillStreak");
const FName NAME_VoiceOnKillSpecial("OnKillSpecial");
const FName NAME_VoiceOnInLimbo("OnInLimbo");
const FName NAME_VoiceOnHeadShot("OnHeadShot");
const FName NAME_VoiceOnFuryModeKill("OnFuryModeKill");
const FName NAME_VoiceOnReachingLevel("OnReachingLevel");
const FName NAME_VoiceOnHavingSkillPoints("OnHavingSkillPoints");
const FName NAME_VoiceOnAchievementUnlocked("OnAchievementUnlocked");
const FName NAME_VoiceOnOutOfAmmo("OnOutOfAmmo");
const FName NAME_VoiceOnNotEnoughFury("OnNotEnoughFury");
const FName NAME_VoiceOnReloadActive("OnReloadActive");
const FName NAME_VoiceOnReloadPassive("OnReloadPassive");
const FName NAME_VoiceOnRepair("OnRepair");
const FName NAME_VoiceOnWeaponBroke("OnWeaponBroke");
const FName NAME_VoiceOnFuryModeActivated("OnFuryModeActivated");
const FName NAME_VoiceOnIdling("OnIdling");
const FName NAME_VoiceOnFuryCharged("OnFuryCharged");
const FName NAME_VoiceOnInventoryFull("OnInventoryFull");
const FName NAME_VoiceOnCarryingBlueprint("OnCarryingBlueprint");
const FName NAME_VoiceOnLowHealth("OnLowHealth");
const FName NAME_VoiceOnLowHealthNoPack("OnLowHealthNoPack");
// A trait name rather than a voice event: it finds the pawn's repair trait, whose delegate reports
// the start of a repair.
const FName NAME_VoiceMeleeRepairTrait("MeleeRepair");

// Both ends belong to the range. The test compares enum values, so an enemy type inserted between
// these two counts as special as well.
constexpr uint8 VoiceFirstSpecialEnemy = QET_Thug;
constexpr uint8 VoiceLastSpecialEnemy = QET_Slobber;
}

UQVoiceEventManager::UQVoiceEventManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bAllowTickOnDedicatedServer = false;
    // A name's position is its key: "Invalid" gets 0, "Thug" 4, "Slobber" 9 and "None" 13. The
    // order has to follow the enemy type values, because inserting a name shifts the key of those
    // after it.
    const char* names[] = {"Invalid", "Shambler", "Walker", "Runner", "Thug",    "Suicider", "Leader",
                           "Stomper", "Hyena",    "Slobber", "Assaulter", "Flanker", "Savage", "None"};
    for (int32 i = 0; i < static_cast<int32>(std::size(names)); ++i) m_enemyTypeNames.Add(i, FName(names[i]));
}

void UQVoiceEventManager::DeclareReflection(FClassBuilder& c)
{
    using T = UQVoiceEventManager;
    // The tuning values carry CPF_Config, so they come from configuration; times are in seconds of
    // world time, as Now() returns them.
    c.Property("m_playerIdleTimeForVoiceEvent", &T::m_playerIdleTimeForVoiceEvent, CPF_Config);
    c.Property("m_reloadCooldown", &T::m_reloadCooldown, CPF_Config);
    c.Property("m_lowHealthEventPercentage", &T::m_lowHealthEventPercentage, CPF_Config);
    c.Property("m_multikillTrackTime", &T::m_multikillTrackTime, CPF_Config);
    c.Property("m_multikillNumber", &T::m_multikillNumber, CPF_Config);
    c.Property("m_numSkillPointsForEvent", &T::m_numSkillPointsForEvent, CPF_Config);
    c.Property("m_carryResourcesEventAmount", &T::m_carryResourcesEventAmount, CPF_Config);
    c.Property("m_numItemsLessThanMaxForInventoryEvent", &T::m_numItemsLessThanMaxForInventoryEvent, CPF_Config);
    c.Property("m_carryWeaponsInventoryCooldown", &T::m_carryWeaponsInventoryCooldown, CPF_Config);
    c.Property("m_killStreakTrackTime", &T::m_killStreakTrackTime, CPF_Config);
    c.Property("m_lowHealthCooldown", &T::m_lowHealthCooldown, CPF_Config);
    c.Property("m_outOfAmmoCooldown", &T::m_outOfAmmoCooldown, CPF_Config);
    c.Property("m_repairCooldown", &T::m_repairCooldown, CPF_Config);
    c.Property("m_carryBlueprintCooldown", &T::m_carryBlueprintCooldown, CPF_Config);
    c.Property("m_havingSkillPointsCooldown", &T::m_havingSkillPointsCooldown, CPF_Config);
    c.Property("m_killSpecialEnemyCooldown", &T::m_killSpecialEnemyCooldown, CPF_Config);
    c.Property("m_furyModeKillCooldown", &T::m_furyModeKillCooldown, CPF_Config);
    c.Property("m_furyModeKillChance", &T::m_furyModeKillChance, CPF_Config);
    // References found at run time, when the component registers or a pawn spawns; transient, so
    // they are not saved.
    c.Property("m_owningController", &T::m_owningController, CPF_Transient);
    c.Property("m_owningPawn", &T::m_owningPawn, CPF_Transient);
    c.Property("m_ownerPlayerRep", &T::m_ownerPlayerRep, CPF_Transient);
    c.Property("m_achievementComponenet", &T::m_achievementComponenet, CPF_Transient);
    // Dynamic delegates call their target by its reflected function name, so a handler bound with
    // AddUniqueDynamic has to be registered here under exactly its own name.
    c.Function("OnSkillPointGained", &T::OnSkillPointGained, FUNC_BlueprintCallable);
    c.Function("OnPlayerLevelUp", &T::OnPlayerLevelUp, FUNC_BlueprintCallable);
    c.Function("OnFuryModeChanged", &T::OnFuryModeChanged, FUNC_BlueprintCallable);
    c.Function("OnPlayerIdling", &T::OnPlayerIdling, FUNC_BlueprintCallable);
    c.Function("OnRepairStarted", &T::OnRepairStarted, FUNC_BlueprintCallable);
}

float UQVoiceEventManager::Now() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

// Tests and stamps in one call: lastTime moves only when the call passes, so refused attempts do
// not prolong the wait. The comparison is strict: with a cooldown of 10 and a last pass at 20, a
// call at 30 is refused and one at 30.5 passes and stores 30.5. Call it after the other conditions
// of an event, otherwise an event that is not sent uses up the cooldown.
bool UQVoiceEventManager::PassCooldown(float& lastTime, float cooldown)
{
    const float now = Now();
    if (!(now > cooldown + lastTime)) return false;
    lastTime = now;
    return true;
}

// A type without an entry gives NAME_None, which the context record reads as unset.
FName UQVoiceEventManager::GetEnemyTypeName(uint8 enemyType) const
{
    const FName* name = m_enemyTypeNames.Find(enemyType);
    return name ? *name : NAME_None;
}

// ---------------------------------------------------------------------------------------------
// binding

void UQVoiceEventManager::OnRegister()
{
    Super::OnRegister();
    if (IsNetMode(NM_DedicatedServer)) SetComponentTickEnabled(false);
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller)
    {
        // Without a player controller as owner nothing is bound, so no pawn is ever taken over and
        // the outputs stay silent.
        UE_LOG(LogQVoiceEventManager, Warning, "UQVoiceEventManager::OnRegister - m_owningController = NULL!");
        return;
    }
    m_owningController = controller;
    // Registering can happen more than once in a component's life; removing first keeps one
    // binding, so a spawn is not handled twice.
    controller->OnPawnSpawned.RemoveAll(this);
    controller->OnPawnSpawned.AddUObject(this, &UQVoiceEventManager::OnOwningPawnSpawned);
}

// Moves the listeners from the previous pawn to the new one. A null pawn or one of another class
// is only logged, and the previous pawn stays bound.
void UQVoiceEventManager::OnOwningPawnSpawned(APawn* playerPawn)
{
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(playerPawn);
    if (!pawn)
    {
        UE_LOG(LogQVoiceEventManager, Warning, "UQVoiceEventManager::OnOwningPawnSpawned - playerPawn = NULL!");
    }
    else
    {
        // Has to run before m_owningPawn changes, since it unbinds whatever pawn that member
        // points to. It also prevents double bindings when the same pawn is reported again.
        UnbindPawn();
        m_owningPawn = pawn;
        AQPlayerController* controller = m_owningController.Get();
        // Read again for each pawn; stays null when the controller has no player state of this
        // class, and the level and skill point events are then not bound by the setup below.
        m_ownerPlayerRep = controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
        SetupInitialVoiceEventListeners();
    }
    // Keeps the configured chance a percentage before OnFuryKill compares a roll with it; 150
    // becomes 100 and -5 becomes 0.
    m_furyModeKillChance = FMath::Clamp(m_furyModeKillChance, 0, 100);
}

// Takes this object's handlers off the pawn's own delegates and those of its rage and health
// components. Does nothing for the first pawn or once the old one no longer exists.
void UQVoiceEventManager::UnbindPawn()
{
    AQPawnPlayer* pawn = m_owningPawn.Get();
    if (!pawn) return;
    pawn->OnDied.RemoveAll(this);
    pawn->OnWeaponOutOfAmmo.RemoveAll(this);
    pawn->OnNotEnoughFury.RemoveAll(this);
    pawn->OnReloadWeapon.RemoveAll(this);
    pawn->OnPawnKilled.RemoveAll(this);
    pawn->OnHeadShot.RemoveAll(this);
    pawn->OnFuryKill.RemoveAll(this);
    pawn->OnWeaponBrokeAnyWeapon.RemoveAll(this);
    // the pawn before may still switch fury mode (a body in limbo); that is no longer this player's
    if (pawn->m_rageComponent) pawn->m_rageComponent->OnFuryModeActiveChanged.RemoveDynamic(this, &UQVoiceEventManager::OnFuryModeChanged);
    if (pawn->m_pawnHealth) pawn->m_pawnHealth->OnHealthLostDelegate.RemoveAll(this);
}

void UQVoiceEventManager::SetupInitialVoiceEventListeners()
{
    // A dedicated server plays no voice, so no handler is bound there and the events of this class
    // do not start.
    if (IsNetMode(NM_DedicatedServer)) return;
    AQPlayerController* controller = m_owningController.Get();
    if (m_ownerPlayerRep.IsValid())
    {
        // These delegates are static, shared by all player states, and this setup runs again for
        // each pawn; the unique add keeps a second pawn from doubling the handler.
        AQPlayerReplicationInfo::OnPlayerSkillPointsEarned.AddUniqueDynamic(this, &UQVoiceEventManager::OnSkillPointGained);
        AQPlayerReplicationInfo::OnPlayerLevelUpStatic.AddUniqueDynamic(this, &UQVoiceEventManager::OnPlayerLevelUp);
    }
    UQPlayerAchievementComponent* achievements = controller ? controller->FindComponentByClass<UQPlayerAchievementComponent>() : nullptr;
    if (achievements)
    {
        m_achievementComponenet = achievements;
        // Also a static delegate, but bound by handle: the handle of the previous pawn's setup is
        // removed before a new one is stored. On the first run the handle is unset and the removal
        // does nothing.
        UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer.Remove(m_achievementHandle);
        m_achievementHandle = UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer.AddUObject(this, &UQVoiceEventManager::OnAchievementsChanged);
    }

    AQPawnPlayer* pawn = m_owningPawn.Get();
    if (!pawn) return;
    // AddUObject does not check for duplicates, so these bindings rely on UnbindPawn having run
    // for the pawn before.
    pawn->OnDied.AddUObject(this, &UQVoiceEventManager::OnPawnDied);
    pawn->OnWeaponOutOfAmmo.AddUObject(this, &UQVoiceEventManager::OnOutOfAmmo);
    pawn->OnNotEnoughFury.AddUObject(this, &UQVoiceEventManager::OnNotEnoughFury);
    pawn->OnReloadWeapon.AddUObject(this, &UQVoiceEventManager::OnReloadWeapon);
    pawn->OnPawnKilled.AddUObject(this, &UQVoiceEventManager::OnPawnKilled);
    pawn->OnHeadShot.AddUObject(this, &UQVoiceEventManager::OnHeadShot);
    pawn->OnFuryKill.AddUObject(this, &UQVoiceEventManager::OnFuryKill);
    if (pawn->m_rageComponent) pawn->m_rageComponent->OnFuryModeActiveChanged.AddUniqueDynamic(this, &UQVoiceEventManager::OnFuryModeChanged);
    if (pawn->m_pawnHealth) pawn->m_pawnHealth->OnHealthLostDelegate.AddUObject(this, &UQVoiceEventManager::OnTakeDamage);
    // The trait is optional: without it only the repair line is lost, and the remaining bindings
    // are still made.
    if (UQTrait_Repair* repair = Cast<UQTrait_Repair>(pawn->GetTraitByName(NAME_VoiceMeleeRepairTrait)))
        repair->OnRepairStarted.AddUniqueDynamic(this, &UQVoiceEventManager::OnRepairStarted);
    else
        UE_LOG(LogQVoiceEventManager, Warning, "UQVoiceEventManager::SetupInitialVoiceEventListeners - Failed to find repair trait, repair voice event unbound!");
    pawn->OnWeaponBrokeAnyWeapon.AddUObject(this, &UQVoiceEventManager::OnWeaponBroke);
}

// ---------------------------------------------------------------------------------------------
// outputs

void UQVoiceEventManager::SpeakCharacterEvent(FName eventName, bool replicate)
{
    AQPawnPlayer* pawn = m_owningPawn.Get();
    if (!pawn) return;
    const AQPlayerController* controller = m_owningController.Get();
    if (controller && controller->m_commentatorComponent && controller->m_commentatorComponent->IsPlayingComment())
    {
        UE_LOG(LogQVoiceEventManager, Log, "Playing comment skipping character VO!!");
        return;
    }
    const QGameplayContextInformation emptyContext;
    pawn->PlayVoiceLineEvent(eventName, &emptyContext, false, replicate, QVLAT_None);
}

// Queues the event as direct player feedback through the controller; without a controller it is
// lost. Null params mean a line without context, and ignorePlayerLocation lets it play however
// near the pawn is to the radioman.
void UQVoiceEventManager::SendCommentatorEvent(FName eventName, const FQCommentatorPlaybackItem_ContextParams* params, bool ignorePlayerLocation)
{
    if (AQPlayerController* controller = m_owningController.Get())
        controller->EnqueueCommentatorFeedback(static_cast<uint8>(EQCommentatorPlaybackType::DirectPlayerFeedback), eventName, params, ignorePlayerLocation);
}

// ---------------------------------------------------------------------------------------------
// event rules

void UQVoiceEventManager::OnPawnKilled(AQPawn* killedPawn)
{
    SpeakCharacterEvent(NAME_VoiceOnKillEnemy, false);
    HandleMultiKill();
    ++m_killStreakCount;
    m_lastKillTime = Now();
    // HandleMultiKill may have left m_multiKill set in the shared record; without this reset the
    // streak event would carry both numbers.
    ResetFeedbackParams();
    m_feedbackParams.m_killStreak = m_killStreakCount;
    SendCommentatorEvent(NAME_VoiceOnKillStreak, &m_feedbackParams);
    HandleSpecialEnemyEvent(killedPawn);
}

// Counts kills in a sliding window. The newest time is added, then times older than the window are
// dropped from the front. With a window of 3 s and a required number of 3, kills at 0, 2 and 4 s
// leave two entries, as 4 - 0 exceeds 3; another at 4.5 s makes three and fires with m_multiKill =
// 3.
void UQVoiceEventManager::HandleMultiKill()
{
    m_multiKillTimes.Add(Now());
    while (m_multiKillTimes.Num() > 1 && m_multiKillTimes.Last() - m_multiKillTimes[0] > m_multikillTrackTime) m_multiKillTimes.RemoveAt(0);
    if (m_multiKillTimes.Num() < m_multikillNumber) return;
    ResetFeedbackParams();
    m_feedbackParams.m_multiKill = m_multiKillTimes.Num();
    SendCommentatorEvent(NAME_VoiceOnKillStreak, &m_feedbackParams);
    // Starting over after an event keeps the next kill from reporting the same group again; a new
    // multi-kill needs the full number of kills.
    m_multiKillTimes.Reset();
}

void UQVoiceEventManager::HandleSpecialEnemyEvent(AQPawn* killedPawn)
{
    if (!PassCooldown(m_lastSpecialKillTime, m_killSpecialEnemyCooldown)) return;
    // Only AI pawns have an enemy type; any other victim, or null, ends here without an event.
    if (const AQPawnAI* ai = Cast<AQPawnAI>(killedPawn)) TriggerSpecialAIKilledVoiceEvent(ai->GetEnemyType());
}

void UQVoiceEventManager::TriggerSpecialAIKilledVoiceEvent(uint8 enemyType)
{
    // Ordinary enemies leave before the shared record is touched, so it keeps the context of the
    // event before.
    if (enemyType < VoiceFirstSpecialEnemy || enemyType > VoiceLastSpecialEnemy) return;
    ResetFeedbackParams();
    m_feedbackParams.m_enemyTypeName = GetEnemyTypeName(enemyType);
    SendCommentatorEvent(NAME_VoiceOnKillSpecial, &m_feedbackParams);
}

void UQVoiceEventManager::TriggerKillStreakVoiceEvent(int32 numKills)
{
    ResetFeedbackParams();
    m_feedbackParams.m_killStreak = numKills;
    SendCommentatorEvent(NAME_VoiceOnKillStreak, &m_feedbackParams);
}

void UQVoiceEventManager::TriggerMultiKillVoiceEvent(int32 numKills)
{
    ResetFeedbackParams();
    m_feedbackParams.m_multiKill = numKills;
    SendCommentatorEvent(NAME_VoiceOnKillStreak, &m_feedbackParams);
}

// Losing health ends the streak whatever the amount. The time is stamped too, which restarts the
// streak window that TickComponent watches.
void UQVoiceEventManager::OnTakeDamage(float amountLost)
{
    m_killStreakCount = 0;
    m_lastKillTime = Now();
}

void UQVoiceEventManager::OnPawnDied(float ActualDamage, AQPawn* KillerPawn, const UDamageType* DamageType)
{
    // The true flag waives the distance rule: the pawn may be lying right beside the radioman, and
    // the line should still be heard.
    SendCommentatorEvent(NAME_VoiceOnInLimbo, nullptr, true);
}

void UQVoiceEventManager::OnHeadShot()
{
    // No cooldown here; the commentator itself keeps a minimum gap between lines of direct
    // feedback.
    SendCommentatorEvent(NAME_VoiceOnHeadShot, nullptr);
}

void UQVoiceEventManager::OnFuryKill()
{
    const float now = Now();
    // Compared by hand instead of with PassCooldown, which would stamp the time even when the roll
    // below fails. This way a failed roll leaves the next fury kill free to try again.
    if (!(now > m_furyModeKillCooldown + m_lastFuryModeKillTime)) return;
    // RandRange includes both ends, so there are 101 possible rolls: a chance of 0 never passes,
    // and a chance of 25 passes for rolls 0 to 24.
    if (!(FMath::RandRange(0, 100) < m_furyModeKillChance)) return;
    m_lastFuryModeKillTime = now;
    // the params as the previous event left them
    SendCommentatorEvent(NAME_VoiceOnFuryModeKill, &m_feedbackParams);
}

void UQVoiceEventManager::OnPlayerLevelUp(AQPlayerReplicationInfo* playerRep, int32 newLevel, int32 unspentSkillPoints)
{
    ResetFeedbackParams();
    m_feedbackParams.m_playerLevel = newLevel;
    SendCommentatorEvent(NAME_VoiceOnReachingLevel, &m_feedbackParams);
}

void UQVoiceEventManager::OnSkillPointGained(AQPlayerReplicationInfo* player, int32 availableSkillPoints)
{
    // Tested before the cooldown so that too few points do not use it up. With a threshold of 3, 2
    // points return here and 3 go on.
    if (availableSkillPoints < m_numSkillPointsForEvent) return;
    if (PassCooldown(m_lastSkillPointsTime, m_havingSkillPointsCooldown)) SendCommentatorEvent(NAME_VoiceOnHavingSkillPoints, nullptr);
}

void UQVoiceEventManager::OnAchievementsChanged(UQPlayerAchievementComponent* component, FName achievementId)
{
    if (component != m_achievementComponenet.Get()) SendCommentatorEvent(NAME_VoiceOnAchievementUnlocked, nullptr);
}

void UQVoiceEventManager::OnOutOfAmmo()
{
    if (PassCooldown(m_lastOutOfAmmoTime, m_outOfAmmoCooldown)) SpeakCharacterEvent(NAME_VoiceOnOutOfAmmo, false);
}

void UQVoiceEventManager::OnNotEnoughFury()
{
    SpeakCharacterEvent(NAME_VoiceOnNotEnoughFury, false);
}

void UQVoiceEventManager::OnReloadWeapon(bool wasTriggeredByPlayer)
{
    // Both kinds of reload share one cooldown, so an automatic reload right after a manual one
    // stays silent.
    if (PassCooldown(m_lastReloadTime, m_reloadCooldown)) SpeakCharacterEvent(wasTriggeredByPlayer ? NAME_VoiceOnReloadActive : NAME_VoiceOnReloadPassive, true);
}

void UQVoiceEventManager::OnRepairStarted()
{
    if (PassCooldown(m_lastRepairTime, m_repairCooldown)) SpeakCharacterEvent(NAME_VoiceOnRepair, true);
}

void UQVoiceEventManager::OnWeaponBroke(bool displayWarning)
{
    // Follows the caller's wish for a warning: a break reported without one gets no line either.
    if (displayWarning) SpeakCharacterEvent(NAME_VoiceOnWeaponBroke, true);
}

void UQVoiceEventManager::OnFuryModeChanged(bool isActive)
{
    // The end of fury mode clears the flag, so the next full charge can be announced by
    // CheckForFurySkillVoiceEvent.
    if (isActive) SpeakCharacterEvent(NAME_VoiceOnFuryModeActivated, false);
    else m_furyChargedAnnounced = false;
}

void UQVoiceEventManager::OnPlayerIdling()
{
    SpeakCharacterEvent(NAME_VoiceOnIdling, false);
    // The timer is a one-shot, so it is armed again here; a player who stays idle is heard once
    // per idle period.
    RestartIdleTimer();
}

float UQVoiceEventManager::GetIdleTimeRemaining() const
{
    const UWorld* world = GetWorld();
    // The timer manager returns a negative value for a timer that is not running; the clamp turns
    // that into 0.
    return world ? FMath::Max(0.0f, world->GetTimerManager().GetTimerRemaining(m_idleTimer)) : 0.0f;
}

void UQVoiceEventManager::RestartIdleTimer()
{
    UWorld* world = GetWorld();
    // An idle time of 0 or less turns the idle line off, and without a pawn there is nobody to
    // speak it.
    if (!m_owningPawn.IsValid() || !world || m_playerIdleTimeForVoiceEvent <= 0.0f) return;
    // Setting a timer on a handle already in use replaces the old countdown, so a restart begins
    // the full time again instead of adding a second timer.
    world->GetTimerManager().SetTimer(m_idleTimer, this, &UQVoiceEventManager::OnPlayerIdling, m_playerIdleTimeForVoiceEvent, false);
}

// ---------------------------------------------------------------------------------------------
// polled rules

void UQVoiceEventManager::CheckForFurySkillVoiceEvent()
{
    const AQPawnPlayer* pawn = m_owningPawn.Get();
    const UQRageComponent* rage = pawn ? pawn->m_rageComponent : nullptr;
    // The poll would find a charged rage component again on each pass; the flag limits the line to
    // one per charge, until fury mode ends.
    if (!rage || m_furyChargedAnnounced || !rage->CanActivateFuryMode()) return;
    SpeakCharacterEvent(NAME_VoiceOnFuryCharged, false);
    m_furyChargedAnnounced = true;
}

void UQVoiceEventManager::CheckForInventoryFullVoiceEvent(float curTime)
{
    const AQPawnPlayer* pawn = m_owningPawn.Get();
    const AQInventoryPlayer* inventory = pawn ? Cast<AQInventoryPlayer>(pawn->GetInventory()) : nullptr;
    // Speaks when the spare weapon slots have shrunk to the configured number or fewer: with 1, it
    // is silent at 2 free slots and speaks at 1 or 0.
    if (!inventory || inventory->GetSpareWeaponSlotCount() > m_numItemsLessThanMaxForInventoryEvent) return;
    if (PassCooldown(m_lastInventoryFullTime, static_cast<float>(m_carryWeaponsInventoryCooldown))) SendCommentatorEvent(NAME_VoiceOnInventoryFull, nullptr);
}

void UQVoiceEventManager::CheckForCraftableblueprint(float curTime)
{
    const AQPawnPlayer* pawn = m_owningPawn.Get();
    const AQInventoryPlayer* inventory = pawn ? Cast<AQInventoryPlayer>(pawn->GetInventory()) : nullptr;
    // recipes price their ingredients by the world's settings: a world without them crafts nothing
    const UWorld* world = GetWorld();
    if (!inventory || !world || !Cast<AQWorldSettings>(world->GetWorldSettings(false, false))) return;
    if (!inventory->HasCraftableBlueprints()) return;
    // Comes last, so the cooldown starts only when a craftable blueprint was really found.
    if (PassCooldown(m_lastCarryBlueprintTime, m_carryBlueprintCooldown)) SendCommentatorEvent(NAME_VoiceOnCarryingBlueprint, nullptr);
}

void UQVoiceEventManager::CheckForLowHealthVoiceEvent(float curTime)
{
    const AQPawnPlayer* pawn = m_owningPawn.Get();
    if (!pawn) return;
    const float maxHealth = pawn->GetMaxHealth();
    // Health as a percentage from 0 to 100. A maximum of 0 counts as full health, which avoids the
    // division and keeps a pawn without set health from sounding wounded.
    const float percentage = maxHealth > 0.0f ? FMath::Clamp(pawn->GetHealth() / maxHealth * 100.0f, 0.0f, 100.0f) : 100.0f;
    // The limit itself counts as low: 30 of 120 health is 25 percent, which speaks at a limit of
    // 25.
    if (percentage > m_lowHealthEventPercentage) return;
    if (!PassCooldown(m_lastLowHealthTime, m_lowHealthCooldown)) return;
    // One cooldown covers both variants; the health packs carried decide only which line is asked
    // for.
    SendCommentatorEvent(pawn->GetHealthPackCount() >= 1 ? NAME_VoiceOnLowHealth : NAME_VoiceOnLowHealthNoPack, nullptr);
}

void UQVoiceEventManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    const float now = Now();
    // The polled checks run at most once per TickCheckInterval rather than every frame; events
    // that must not wait arrive through the delegates instead.
    if (now > m_lastTickCheckTime + TickCheckInterval)
    {
        m_lastTickCheckTime = now;
        CheckForFurySkillVoiceEvent();
        CheckForInventoryFullVoiceEvent(now);
        CheckForCraftableblueprint(now);
        CheckForLowHealthVoiceEvent(now);
    }
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // Checked on every tick, outside the interval above. Without a kill or lost health for longer
    // than the tracking time the streak falls back to 0, so the next kill counts as 1.
    if (now > m_killStreakTrackTime + m_lastKillTime)
    {
        m_killStreakCount = 0;
        // Restarting the window here makes an idle streak reset once per tracking time instead of
        // on every tick.
        m_lastKillTime = now;
    }
}
