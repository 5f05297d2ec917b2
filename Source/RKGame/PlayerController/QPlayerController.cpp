/*
 * Sets up a player's controller with its components and reflection data, and carries out the
 * remote calls that pass between a client and the server. A pawn relay such as
 * ServerTakeStabilityDamage first resolves the named pawn through GetPawnForRelay, then tests the
 * values sent, then spends from a per-second budget, and only then acts on the pawn. A failed step
 * is logged, counted against the connection unless an honest client can run into it, and ends the
 * call. The budgets are members of the controller, so each player spends his own. Replies travel
 * back through the Client functions, which apply them on the owning machine.
 */
#include "QPlayerController.h"

#include "Net/RemoteCallRefusal.h"
#include "Analytics/QAnalyticsComponent.h"
#include "Components/QActionQueueComponent.h"
#include "Pawn/Component/QContextAttackManager.h"
#include "Components/QResetGameplayComponent.h"
#include "CoreTypes/QDamageType.h"

#include "AI/Components/QTrackAIComponent.h"
#include "Audio/QCombatMusicComponent.h"
#include "Audio/QCommentatorComponent.h"
#include "Audio/QVoiceEventManager.h"
#include "QCheatManager.h"
#include "Actor/QActorPoolManager.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Components/QPlayerReplicatedComponentManager.h"
#include "Components/QReplicatedComponentManager.h"
#include "CoreGame/QDamageFeedback.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Components/QBeaconMovementReplComponent.h"
#include "DataTable/QDataTable.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "FireManager/QFireManager.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "Pawn/Component/QVuroRizSpotterComponent.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_QTE_Player.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "Net/NetConnection.h"
#include "Online/QBeaconManager.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "RKGameModule.h"
#include "Net/RemoteFunction.h"
#include "QPlayerControllerCallChecks.h"
#include "AI/Replication/QPlayerMovementReplicationComponent.h"
#include "Camera/QPlayerCamera.h"
#include "Online/QPlayerMatchmakingComponent.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Tutorial/QTutorialManagerComponent.h"
#include "Loot/QPlayerLootManagerComponent.h"  // developer commands
#include "Components/QAiPawnGrabComponent.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/QDialogue.h"
#include "Inventory/QItemContainerComponentBase.h"
#include "Vehicle/QVehicle.h"

// CLASS_Config goes together with the CPF_Config properties declared in DeclareReflection: ranges,
// tolerances and per-second limits come from configuration, so no code here may assume a
// particular number for them.
IMPLEMENT_CLASS(AQPlayerController, "/Script/RKGame", CLASS_Config)

FOnQPlayerControllerDestroyed AQPlayerController::OnPlayerControllerDestroyed;

// Components are made here as default subobjects, so they exist before any other method of the
// controller runs. Code in this file still tests some of them for null, as IsProfileInitialized
// does.
AQPlayerController::AQPlayerController(const FObjectInitializer& init) : Super(init)
{
    CheatClass = UQCheatManager::StaticClass();
    PlayerCameraManagerClass = AQPlayerCamera::StaticClass();
    // Ticking in this group overlaps the physics simulation, so code in the controller's tick must
    // not count on the frame's physics results being complete.
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
    // An upper bound on how often replication considers this actor: 100 times a second, or once
    // every 10 ms, and in practice no more often than the server ticks.
    NetUpdateFrequency = 100.0f;
    // the profile's component; the game's controller class would bring its own
    m_characterPersistenceComp = CreateDefaultSubobject<UQPlayerCharacterPersistenceComponent>("CharacterPersistence");
    // The string is the subobject's own name, independent of the member's name, and the two differ
    // in several lines here. Saved data and derived classes find a subobject by that string, so
    // changing it cuts them off even though the code still compiles.
    m_movementReplicationComponent = CreateDefaultSubobject<UQPlayerMovementReplicationComponent>("Client Movement Component");
    m_playerRepManagerComp = CreateDefaultSubobject<UQPlayerReplicatedComponentManager>("PlayerRepManagerComponent");
    m_questStateComponent = CreateDefaultSubobject<UQQuestStateComponent>("QuestStateComponent");
    m_actionQueueComponent = CreateDefaultSubobject<UQActionQueueComponent>("ActionQueueComponent");
    m_tutorialComponent = CreateDefaultSubobject<UQTutorialManagerComponent>("TutorialManagerComponent");
    m_trackingAIComponent = CreateDefaultSubobject<UQTrackAIComponent>("TrackingAIComponent");
    m_analyticsComponent = CreateDefaultSubobject<UQAnalyticsComponent>("AnalyticsComponent");
    m_matchmakingComponent = CreateDefaultSubobject<UQPlayerMatchmakingComponent>("MatchmakingComponent");
    m_achievementsComponent = CreateDefaultSubobject<UQPlayerAchievementComponent>("PlayerAchievementsComponent");
    // developer commands: the per-player loot component
    m_playerLootManagerComp = CreateDefaultSubobject<UQPlayerLootManagerComponent>("PlayerLootManagerComponent");
    m_commentatorComponent = CreateDefaultSubobject<UQCommentatorComponent>("CommentatorComponent");
    m_voiceEventManager = CreateDefaultSubobject<UQVoiceEventManager>("VoiceEventManager");
    m_contextAttackManager = CreateDefaultSubobject<UQContextAttackManager>("QContextAttackManager");
    m_combatMusicComponent = CreateDefaultSubobject<UQCombatMusicComponent>("QPlayerCombatMusicComponent");
    m_interactionSensor = CreateDefaultSubobject<UQInteractionSensorPlayerComponent>("InteractionSensorPlayerComponent");
    // One entry per control restriction, so any enumerator below QCR_MAX is a valid index from
    // construction on. A new enumerator has to be placed before QCR_MAX to get its entry.
    m_controlRestrictions.SetNum(QCR_MAX);
    // the health component takes no damage without a type: a suicide is the game's own damage
    m_suicideDamagetype = UQDamageType::StaticClass();
}

// Registers members under string names. CPF_Config marks a value read from configuration,
// CPF_Transient one that is not saved, CPF_Edit one that can be set in the editor. A member that
// is not registered here or in one of the helpers called below stays unknown to the reflection
// system, whatever its declaration in the class.
void AQPlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_characterPersistenceComp", &AQPlayerController::m_characterPersistenceComp);
    c.Property("m_pawnPlayerStart", &AQPlayerController::m_pawnPlayerStart, CPF_Transient);
    c.Property("m_playerRepManagerComp", &AQPlayerController::m_playerRepManagerComp);
    c.Property("m_questStateComponent", &AQPlayerController::m_questStateComponent);
    c.Property("m_movementReplicationComponent", &AQPlayerController::m_movementReplicationComponent);
    c.Property("m_playerLevelXPThresholdsDataTableToLookUp", &AQPlayerController::m_playerLevelXPThresholdsDataTableToLookUp, CPF_Edit);
    c.Property("m_isRespawnTimerRunning", &AQPlayerController::m_isRespawnTimerRunning, CPF_Transient);
    c.Property("m_beaconManager", &AQPlayerController::m_beaconManager, CPF_Transient);
    c.Property("m_tutorialComponent", &AQPlayerController::m_tutorialComponent);
    c.Property("m_trackingAIComponent", &AQPlayerController::m_trackingAIComponent);
    c.Property("m_analyticsComponent", &AQPlayerController::m_analyticsComponent);
    c.Property("m_actionQueueComponent", &AQPlayerController::m_actionQueueComponent);
    c.Property("m_contextAttackManager", &AQPlayerController::m_contextAttackManager);
    c.Property("m_commentatorComponent", &AQPlayerController::m_commentatorComponent);
    c.Property("m_combatMusicComponent", &AQPlayerController::m_combatMusicComponent);
    c.Property("m_voiceEventManager", &AQPlayerController::m_voiceEventManager);
    c.Property("m_interactionSensor", &AQPlayerController::m_interactionSensor);
    c.Property("m_interactionSensorComponent", &AQPlayerController::m_interactionSensorComponent, CPF_Transient);
    c.Property("m_maxClientSlomoDuration", &AQPlayerController::m_maxClientSlomoDuration, CPF_Config);
    c.Property("m_maxSlomoPartnerDistance", &AQPlayerController::m_maxSlomoPartnerDistance, CPF_Config);
    c.Property("m_tutorialManagerEnabled", &AQPlayerController::m_tutorialManagerEnabled, CPF_Config);
    c.Property("m_relayRange", &AQPlayerController::m_relayRange, CPF_Config);
    c.Property("m_evadeJumpAngle", &AQPlayerController::m_evadeJumpAngle, CPF_Config);
    c.Property("m_maxRelayedStabilityDamage", &AQPlayerController::m_maxRelayedStabilityDamage, CPF_Config);
    c.Property("m_maxRelayedRagdollSeconds", &AQPlayerController::m_maxRelayedRagdollSeconds, CPF_Config);
    c.Property("m_maxRelayedStabilityDamagePerSecond", &AQPlayerController::m_maxRelayedStabilityDamagePerSecond, CPF_Config);
    c.Property("m_maxRelayedHitDistance", &AQPlayerController::m_maxRelayedHitDistance, CPF_Config);
    c.Property("m_relayedRagdollHitSeconds", &AQPlayerController::m_relayedRagdollHitSeconds, CPF_Config);
    c.Property("m_maxRelayedRagdollsPerSecond", &AQPlayerController::m_maxRelayedRagdollsPerSecond, CPF_Config);
    c.Property("m_maxSpotterMarksPerSecond", &AQPlayerController::m_maxSpotterMarksPerSecond, CPF_Config);
    c.Property("m_maxClimbStartsPerSecond", &AQPlayerController::m_maxClimbStartsPerSecond, CPF_Config);
    c.Property("m_maxTraitCatchUpRequestsPerSecond", &AQPlayerController::m_maxTraitCatchUpRequestsPerSecond, CPF_Config);
    c.Property("m_maxDecoRelayDistance", &AQPlayerController::m_maxDecoRelayDistance, CPF_Config);
    c.Property("m_maxDecoRelaysPerSecond", &AQPlayerController::m_maxDecoRelaysPerSecond, CPF_Config);
    c.Property("m_maxFortificationRepairDistance", &AQPlayerController::m_maxFortificationRepairDistance, CPF_Config);
    c.Property("m_maxFortificationRepairsPerSecond", &AQPlayerController::m_maxFortificationRepairsPerSecond, CPF_Config);
    c.Property("m_quickLootAngle", &AQPlayerController::m_quickLootAngle, CPF_Edit);
    c.Property("m_quickLootDistance", &AQPlayerController::m_quickLootDistance, CPF_Edit);
    c.Property("m_autoEquipOnLootHoldTime", &AQPlayerController::m_autoEquipOnLootHoldTime, CPF_Edit);
    c.Property("m_lootRelayTolerance", &AQPlayerController::m_lootRelayTolerance, CPF_Config);
    c.Property("m_maxQuickLootActors", &AQPlayerController::m_maxQuickLootActors, CPF_Config);
    c.Property("m_maxLootRelayDistance", &AQPlayerController::m_maxLootRelayDistance, CPF_Config);
    c.Property("m_maxLootRelaySpeed", &AQPlayerController::m_maxLootRelaySpeed, CPF_Config);
    c.Property("m_maxLootRelayAngularSpeed", &AQPlayerController::m_maxLootRelayAngularSpeed, CPF_Config);
    c.Property("m_quickLootAngleTolerance", &AQPlayerController::m_quickLootAngleTolerance, CPF_Config);
    c.Function("HandleQuickLootInput", &AQPlayerController::HandleQuickLootInput);
    c.Function("HandleQuickLootReleased", &AQPlayerController::HandleQuickLootReleased);
    // The notify is looked up by its string, so the text must match the function registered on the
    // next line exactly. Renaming the method alone would still compile.
    c.Property("m_purchasedVehicleUpgrades", &AQPlayerController::m_purchasedVehicleUpgrades).RepNotify("OnRep_PurchasedVehicleUpgrades");
    c.Function("OnRep_PurchasedVehicleUpgrades", &AQPlayerController::OnRep_PurchasedVehicleUpgrades);
    c.Property("m_maxVehicleUpgradePurchases", &AQPlayerController::m_maxVehicleUpgradePurchases, CPF_Config);
    // vehicle calls
    c.Property("m_vehicleUpgradeReach", &AQPlayerController::m_vehicleUpgradeReach, CPF_Config);
    c.Property("m_vehicleRelayTolerance", &AQPlayerController::m_vehicleRelayTolerance, CPF_Config);
    c.Property("m_carGrabOverlapTolerance", &AQPlayerController::m_carGrabOverlapTolerance, CPF_Config);
    c.Property("m_acidPlacementTolerance", &AQPlayerController::m_acidPlacementTolerance, CPF_Config);
    c.Property("m_acidRequestRange", &AQPlayerController::m_acidRequestRange, CPF_Config);
    c.Function("GetPassengerVehicle", &AQPlayerController::GetPassengerVehicle, FUNC_BlueprintCallable);
    c.Function("IsInVehicle", &AQPlayerController::IsInVehicle, FUNC_BlueprintCallable);
    c.Function("GetTrackedActor", &AQPlayerController::GetTrackedActor, FUNC_BlueprintCallable);
    // end of vehicle calls
    // containers and rewards
    c.Property("m_containerReach", &AQPlayerController::m_containerReach, CPF_Config);
    c.Property("m_containerReachTolerance", &AQPlayerController::m_containerReachTolerance, CPF_Config);
    c.Property("m_maxContainerMovesPerSecond", &AQPlayerController::m_maxContainerMovesPerSecond, CPF_Config);
    c.Property("m_globalItemContainerRepData", &AQPlayerController::m_globalItemContainerRepData).RepNotify("OnRep_GlobalItemContainerRepData");
    c.Property("m_itemContainerRepData", &AQPlayerController::m_itemContainerRepData).RepNotify("OnRep_ItemContainerRepData");
    // This property and the next one share a single notify. OnRep_MerchantItemContainerRepData
    // therefore runs when either the shared data or the player's own data arrives, and cannot tell
    // from the call which of the two it was.
    c.Property("m_merchantItemContainerSharedRepData", &AQPlayerController::m_merchantItemContainerSharedRepData)
        .RepNotify("OnRep_MerchantItemContainerRepData");
    c.Property("m_merchantItemContainerRepData", &AQPlayerController::m_merchantItemContainerRepData).RepNotify("OnRep_MerchantItemContainerRepData");
    c.Function("OnRep_GlobalItemContainerRepData", &AQPlayerController::OnRep_GlobalItemContainerRepData);
    c.Function("OnRep_ItemContainerRepData", &AQPlayerController::OnRep_ItemContainerRepData);
    c.Function("OnRep_MerchantItemContainerRepData", &AQPlayerController::OnRep_MerchantItemContainerRepData);
    c.Property("m_maxRewardMultiplier", &AQPlayerController::m_maxRewardMultiplier, CPF_Config);
    c.Property("m_tutorialManagerEnabledNotPersistent", &AQPlayerController::m_tutorialManagerEnabledNotPersistent, CPF_Transient);
    c.Property("m_currentWeaponThrowingTarget", &AQPlayerController::m_currentWeaponThrowingTarget, CPF_Transient);
    c.Property("m_weaponThrowingTargetBone", &AQPlayerController::m_weaponThrowingTargetBone, CPF_Edit);
    // Further members are registered in groups by the Declare...Reflection helpers, here and at
    // the end of the function. A new member belongs in exactly one of these places, so that its
    // name is not registered twice.
    DeclareLifecycleReflection(c);
    DeclareInputReflection(c);
    DeclareControlRestrictionReflection(c);
    DeclareHUDReflection(c);
    // FUNC_Exec makes these callable by name from the console, so the registered string is the
    // command the developer types.
    c.Function("DumpActorPoolStatus", &AQPlayerController::DumpActorPoolStatus, FUNC_Exec);
    c.Function("ToggleDebugResetGameplay", &AQPlayerController::ToggleDebugResetGameplay, FUNC_Exec);
    c.Function("TogglePawnKDTreeDebug", &AQPlayerController::TogglePawnKDTreeDebug, FUNC_Exec);
    c.Function("ToggleDebugQTE", &AQPlayerController::ToggleDebugQTE, FUNC_Exec);
    c.Function("ToggleShowAudioDangerValue", &AQPlayerController::ToggleShowAudioDangerValue, FUNC_Exec);
    c.Function("ToggleShowCombatPlaylistValue", &AQPlayerController::ToggleShowCombatPlaylistValue, FUNC_Exec);
    c.Function("ToggleCheapAIMovementDebugDraw", &AQPlayerController::ToggleCheapAIMovementDebugDraw, FUNC_Exec);
    c.Function("ToggleCheapAIMovementDebugDrawToVisLog", &AQPlayerController::ToggleCheapAIMovementDebugDrawToVisLog, FUNC_Exec);
    c.Function("ToggleCheapAIMovementDebugDraw_Collision", &AQPlayerController::ToggleCheapAIMovementDebugDraw_Collision, FUNC_Exec);
    c.Function("ToggleCheapAIMovementFeetPlacingMode", &AQPlayerController::ToggleCheapAIMovementFeetPlacingMode, FUNC_Exec);
    DeclareProfileReflection(c);
    DeclareInputRecordingReflection(c);
    DeclareCombatInputReflection(c);
    DeclareCameraReflection(c);
    DeclareDeathReflection(c);
    DeclareHUDMarkerReflection(c);
    DeclareCheatReflection(c);
    DeclareSessionReflection(c);
    DeclareQuestReflection(c);
    DeclareOnlineReflection(c);
    DeclareDevCommandReflection(c);
    DeclareDebugSwitchReflection(c);
    DeclareAIDebugReflection(c);
}

// Does nothing when there is no pool manager to be had for this controller, so the command can be
// typed at any moment.
void AQPlayerController::DumpActorPoolStatus()
{
    if (UQActorPoolManager* manager = UQActorPoolManager::GetInstance(this)) manager->DumpActorPoolStatus();
}

// The switch is static: it holds for every player in this process and does not reach other
// machines. On a listen server it therefore changes the host's game, while a remote client changes
// only its own.
void AQPlayerController::ToggleDebugResetGameplay()
{
    UQResetGameplayComponent::s_debugResetGameplay = !UQResetGameplayComponent::s_debugResetGameplay;
    // The message is built after the flip, so it names the new state. ClientMessage shows it to
    // the player, where the QTE switch below writes only to the log.
    ClientMessage(FString::Printf("Debug Reset Gameplay %s", UQResetGameplayComponent::s_debugResetGameplay ? "enabled" : "disabled"));
}

void AQPlayerController::TogglePawnKDTreeDebug()
{
    AQGameReplicationInfo::s_isKDTreeDebugEnabled = !AQGameReplicationInfo::s_isKDTreeDebugEnabled;
    ClientMessage(FString::Printf("Pawn KD tree debug vis %s", AQGameReplicationInfo::s_isKDTreeDebugEnabled ? "enabled" : "disabled"));
}

void AQPlayerController::ToggleDebugQTE()
{
    UQTrait_QTE_Player::s_debugQTE = !UQTrait_QTE_Player::s_debugQTE;
    UE_LOG(LogQPlayerController, Display, "Debug QTE %s", UQTrait_QTE_Player::s_debugQTE ? "enabled" : "disabled");
}

// Gives no message. The effect shows only where the combat music component reads the switch, and a
// second call turns it off again.
void AQPlayerController::ToggleShowAudioDangerValue()
{
    UQCombatMusicComponent::s_showAudioDangerValue = !UQCombatMusicComponent::s_showAudioDangerValue;
}

void AQPlayerController::ToggleShowCombatPlaylistValue()
{
    UQCombatMusicComponent::s_showCombatPlaylistValue = !UQCombatMusicComponent::s_showCombatPlaylistValue;
}

namespace
{
// Flips the caller's flag first and then names the state it now has: a flag that was false becomes
// true and yields "enabled". The parameter is a reference because the flags are statics of the AI
// movement component. The returned text is a literal, so it can be handed to the log without a
// copy.
const char* FlipCheapAIMovementSwitch(bool& r_flag)
{
    r_flag = !r_flag;
    return r_flag ? "enabled" : "disabled";
}
}

void AQPlayerController::ToggleCheapAIMovementDebugDraw()
{
    UE_LOG(LogQPlayerController, Log, "Cheap AI movement drawing is %s", FlipCheapAIMovementSwitch(UQMovementComp_CharacterAI::s_debugDraw));
}

void AQPlayerController::ToggleCheapAIMovementDebugDrawToVisLog()
{
    UE_LOG(LogQPlayerController, Log, "Cheap AI movement drawing to VisLog is %s",
           FlipCheapAIMovementSwitch(UQMovementComp_CharacterAI::s_debugDrawToVisLog));
}

void AQPlayerController::ToggleCheapAIMovementDebugDraw_Collision()
{
    UE_LOG(LogQPlayerController, Log, "Cheap AI movement drawing of collisions is %s",
           FlipCheapAIMovementSwitch(UQMovementComp_CharacterAI::s_debugDrawCollision));
}

void AQPlayerController::ToggleCheapAIMovementFeetPlacingMode()
{
    UE_LOG(LogQPlayerController, Log, "Cheap AI movement feet placing is %s", FlipCheapAIMovementSwitch(UQMovementComp_CharacterAI::s_feetPlacingMode));
}

// Runs on the owning client with a report from the server. It goes to the log, where it stays, and
// to the player's message output, where it can be read at once.
void AQPlayerController::ClientReportUploadedServerProfile_Implementation(FString report)
{
    UE_LOG(LogQPlayerController, Display, "Server profile: %s", *report);
    ClientMessage(report);
}

// A client can have its controller before its player state has replicated. During that time, and
// for a player state of another class, the answer is QTI_NoTeam, so callers must not take that
// value as proof that the player was left without a team.
QE_TeamIndex AQPlayerController::GetTeamIndex() const
{
    const AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(PlayerState);
    return playerState ? playerState->GetTeamIndex() : QTI_NoTeam;
}

// False for a missing component as well as for a profile that is not ready yet. This is the
// precondition of GetCharacterProfileData, which halts on false, so a caller that may run early
// has to ask here first.
bool AQPlayerController::IsProfileInitialized() const
{
    return m_characterPersistenceComp && m_characterPersistenceComp->m_profileInitialized;
}

// ---------------------------------------------------------------------------------------------
// owners

AQPlayerController* AQPlayerController::GetQPlayerController() const
{
    // The getter is const, yet callers need a controller they can change, hence the cast. The
    // object is the same one, not a copy.
    return const_cast<AQPlayerController*>(this);
}

AQPawnPlayer* AQPlayerController::GetQPawnPlayer() const
{
    // a driver's controller possesses the vehicle; his pawn sits in its driver seat
    if (const AQVehicle* vehicle = Cast<AQVehicle>(GetPawn())) return vehicle->GetDriver();
    // Null when the controller possesses nothing or a pawn of another class. A vehicle was handled
    // above, so a driver gets his character here although GetPawn gives the vehicle. Code that
    // compares with GetPawn and code that uses this method therefore see different pawns while he
    // drives.
    return Cast<AQPawnPlayer>(GetPawn());
}

AQPlayerReplicationInfo* AQPlayerController::GetQPRI() const
{
    return Cast<AQPlayerReplicationInfo>(PlayerState);
}

// ---------------------------------------------------------------------------------------------
// profile and progression

FQPlayerCharacterSaveData& AQPlayerController::GetCharacterProfileData(bool bRequestAutoSave) const
{
    checkf(IsProfileInitialized(), "IsProfileInitialized()");
    checkf(m_characterPersistenceComp, "m_characterPersistenceComp");
    // The save is requested before the caller holds the reference, so whatever he writes through
    // it comes after RequestSave has returned. The reference leads into the current profile's live
    // data: writing to it changes the profile itself, and it must not be kept beyond a change of
    // profile.
    if (bRequestAutoSave) m_characterPersistenceComp->RequestSave();
    return m_characterPersistenceComp->GetCurrentProfileData()->m_saveData;
}

// Asks every game pawn in the world to drop what it holds for this one player. Other players' data
// is left to their own controllers, since the pawn is told which controller is asking. Pawns of
// other classes are passed over.
void AQPlayerController::RequestPawnDataReset()
{
    UWorld* world = GetWorld();
    if (!world) return;
    for (APawn* pawn : world->GetPawns())
    {
        if (AQPawn* gamePawn = Cast<AQPawn>(pawn)) gamePawn->ResetPerPlayerData(this);
    }
}

// Gives experience through the player state, which does the level scaling, and shows the result at
// a place in the world. Without a player state of the game's class nothing is given and a warning
// is logged.
void AQPlayerController::GiveXPAtLocation(int32 amount, bool scaleToPlayerLevel, FVector atLocation, int32 ScaleToLevel)
{
    AQPlayerReplicationInfo* playerState = GetQPRI();
    if (!playerState)
    {
        UE_LOG(LogQPlayerController, Warning, "AQPlayerController::GiveXPAtLocation: No player!");
        return;
    }
    // The number shown is what the player state says it added, not the amount asked for. If 100 is
    // asked and 150 comes back after scaling, the client is sent 150; if 0 comes back, no text is
    // sent at all.
    const int32 added = playerState->GiveXP(amount, scaleToPlayerLevel, ScaleToLevel);
    // the client decides by its own switch whether it shows the number
    if (added > 0) ClientAddDamageText(atLocation, added, QDF_XP);
}

// ---------------------------------------------------------------------------------------------
// damage numbers

void AQPlayerController::ToggleDamageDisplay()
{
    // the server's switch is the one: replication brings it back to the owning client
    ToggleDamageDisplay_Server();
}

bool AQPlayerController::ToggleDamageDisplay_Server_Validate()
{
    return true;
}

// Runs on the server and changes the server's copy only. The client sees the new value once it has
// replicated, so damage texts that arrive before then still follow the old setting.
void AQPlayerController::ToggleDamageDisplay_Server_Implementation()
{
    m_displayDamageText = !m_displayDamageText;
}

// Runs on the owning client. The text is dropped without a trace when the display is off or no
// game HUD exists yet, so nothing may depend on it having been shown.
void AQPlayerController::ClientAddDamageText_Implementation(FVector displayPosition, int32 damage, EQDamageFeedbackType damageFeedbackType)
{
    if (!m_displayDamageText) return;
    if (AQHUD* hud = Cast<AQHUD>(GetHUD())) hud->AddDamageText(displayPosition, damage, damageFeedbackType);
}

// ---------------------------------------------------------------------------------------------
// HUD, tutorial and server commands

AQHUD* AQPlayerController::GetQHUD() const
{
    return Cast<AQHUD>(GetHUD());
}

// ---------------------------------------------------------------------------------------------
// beacons

AQPlayerController* AQPlayerController::GetFirstLocalPlayerController(const UWorld* world)
{
    if (!world) return nullptr;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        // The search ends at the first local controller. If that one is of another class, the cast
        // gives null and no later controller is tried. On a dedicated server no controller is
        // local, so the loop runs through and the result is null.
        if (controller && controller->IsLocalController()) return Cast<AQPlayerController>(controller);
    }
    return nullptr;
}

// Returning false from a validation function makes the engine drop the client's connection. Bad
// arguments are therefore judged in the implementation, where a call can be refused and logged
// while the player stays in the game.
bool AQPlayerController::ServerSetBeaconHostAddress_Validate(UQBeaconMovementReplComponent* target, FString newBeaconHostAddress)
{
    return true;
}

void AQPlayerController::ServerSetBeaconHostAddress_Implementation(UQBeaconMovementReplComponent* target, FString newBeaconHostAddress)
{
    // An object reference that the server cannot resolve arrives as null, which can happen to an
    // honest client whose actor has just been destroyed. The call ends without being counted as a
    // refusal.
    if (!target) return;
    // every machine connects to this address: only the sender's own may be named
    static const char* const call = "ServerSetBeaconHostAddress";
    // The address is compared with the connection the call came in on, not with anything else the
    // client says. This comes before the ownership test, so a foreign address is refused for any
    // target.
    if (!UQBeaconMovementReplComponent::IsOwnHostAddress(newBeaconHostAddress, GetNetConnection()))
    {
        // a client behind a router names its own network's address: refused, but not counted
        const FString reason = FString::Printf("refused address %s", *UE::Net::CutClientTextForLog(newBeaconHostAddress));
        // Form decides whether the refusal counts. A well-formed address that is not the sender's
        // own may come from a fair client behind a router, so it is only logged; text that is no
        // address at all is counted. The client's text is cut before it enters the log line in
        // either case.
        if (UQBeaconMovementReplComponent::IsWellFormedHostAddress(newBeaconHostAddress))
        {
            QPlayerControllerCalls::RefuseUncounted(this, call, reason, &LogQBeaconReplication);
        }
        else
        {
            QPlayerControllerCalls::Refuse(this, call, reason, &LogQBeaconReplication);
        }
        return;
    }
    // nor host the movement of an actor that belongs to another player; an actor that changed hands
    // while the call was on its way is a fair client's
    if (!target->MayBeHostedBy(GetNetConnection()))
    {
        QPlayerControllerCalls::RefuseUncounted(this, call,
                                                FString::Printf("may not host the movement of %s, which belongs to another player",
                                                                target->GetOwner() ? *target->GetOwner()->GetName() : "None"),
                                                &LogQBeaconReplication);
        return;
    }
    // Reached only with the sender's own address and a target its connection may host, so the
    // component gets an address that has passed both tests.
    target->OnServerReceivedHostBeaconAddress(newBeaconHostAddress);
}

// ---------------------------------------------------------------------------------------------
// ground fire for late joiners

namespace
{
// A client has a handful of levels loaded; more in one request is not an honest client.
constexpr int32 MaxInitialFireStateLevels = 256;

// Used by both ends of the fire exchange: the server reads the manager to build the state, the
// client to apply it. Null without a world, and on a client also while the game state has not
// replicated yet.
UQFireManager* GetWorldFireManager(const UWorld* world)
{
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_fireManager : nullptr;
}
}

// A list of 256 levels passes and one of 257 fails. Unlike the relays below, a failure here is a
// failed validation and costs the client its connection, which is why the limit sits far above
// what a client has loaded.
bool AQPlayerController::RequestInitialFireState_Validate(TArray<ULevel*> levels)
{
    return levels.Num() <= MaxInitialFireStateLevels;
}

void AQPlayerController::RequestInitialFireState_Implementation(TArray<ULevel*> levels)
{
    const UQFireManager* fireManager = GetWorldFireManager(GetWorld());
    if (!fireManager) return;
    FQS_FireCellInitialRepDataContainer state;
    fireManager->BuildInitialFireState(levels, state);
    // With no fire data for the named levels no reply is sent, and the same holds when the server
    // has no fire manager. The client must therefore not wait for an answer.
    if (!state.m_dataForLevels.IsEmpty()) ResponceInitialFireState(state);
}

// Runs on the client that asked. If its own fire manager is not there when the reply arrives, the
// state is dropped, and it comes again only with a new request.
void AQPlayerController::ResponceInitialFireState_Implementation(FQS_FireCellInitialRepDataContainer initFireData)
{
    if (UQFireManager* fireManager = GetWorldFireManager(GetWorld())) fireManager->ApplyInitialFireState(initFireData);
}

// Cosine of the angle between the pawn's horizontal movement and the view: 1 straight ahead, 0
// sideways, -1 backwards. With the view at yaw 0, movement (0, 300, 0) gives 0 and (300, 300, 0)
// gives about 0.71. No pawn or no movement gives 1, so a standing player counts as moving forward.
float AQPlayerController::GetPlayerMovementAlongView() const
{
    const APawn* pawn = GetPawn();
    if (!pawn) return 1.0f;
    FVector movement = pawn->GetLastMovementInputVector();
    // Input comes first because it tells where the player wants to go, even before the velocity
    // has followed. Only when its horizontal part is shorter than about 0.0001 does the actual
    // velocity stand in, for instance while the pawn coasts to a stop.
    if (movement.SizeSquared2D() < 1e-8f)
    {
        const UPawnMovementComponent* pawnMovement = pawn->GetMovementComponent();
        movement = pawnMovement ? pawnMovement->Velocity : pawn->GetVelocity();
    }
    // Height is removed before normalising, otherwise a fall would shrink the result. A velocity
    // of (300, 0, -400) with the view at yaw 0 gives 1 this way, but would give 0.6 with Z kept.
    movement.Z = 0.0f;
    if (movement.SizeSquared() < 1e-8f) return 1.0f;
    // Only the yaw is used, so looking steeply up or down does not change the answer. The vector
    // has unit length, which keeps the dot product below within -1 to 1.
    const FVector view = FRotator(0.0f, GetControlRotation().Yaw, 0.0f).Vector();
    return movement.GetSafeNormal() | view;
}

// ---- relays for pawns ---------------------------------------------------------------------------

namespace
{
// counted against the caller's connection (unless an honest client may meet it), and a few lines per
// interval in the log
void LogRefusedRelay(const AQPlayerController* caller, const TCHAR* call, const APawn* pawn, const FString& reason, bool counted = true)
{
    const FString text = FString::Printf("AQPlayerController::%s: %s asked about pawn %s, %s; ignored", call, *caller->GetName(),
                                         pawn ? *pawn->GetName() : "None", *reason);
    // Both branches write the same text under the same call name; they differ only in whether the
    // refusal is held against the connection. Pass false for counted where timing alone can put an
    // honest client in the wrong.
    if (counted) UE::Net::RefuseRemoteCall(caller, call, text, &LogQPlayerController);
    else UE::Net::RefuseRemoteCallUncounted(caller, call, text, &LogQPlayerController);
}

// The pawn a relay names when it is a live pawn of the game (null for none, refused for anything else).
AQPawn* LiveRelayPawn(const AQPlayerController* caller, APawn* pawn, const TCHAR* call)
{
    // A null pawn ends the call in silence, because a reference to a pawn that is already gone
    // arrives as null. A pawn of another class, or one being destroyed, is reported and counted.
    if (!pawn) return nullptr;
    AQPawn* target = Cast<AQPawn>(pawn);
    if (target && !target->IsPendingKillPending()) return target;
    LogRefusedRelay(caller, call, pawn, "which is no pawn of the game");
    return nullptr;
}
}

// Gate for relays that act on a pawn at a distance. Null means that no pawn was named or that the
// refusal has already been logged, so callers simply return. The tests run in order: a live game
// pawn, the caller's own pawn, a living caller, no other player's pawn, then the range.
AQPawn* AQPlayerController::GetPawnForRelay(APawn* pawn, const TCHAR* call) const
{
    AQPawn* target = LiveRelayPawn(this, pawn, call);
    // The player's own pawn passes here at once, even when dead, since the tests below concern
    // only acting on others.
    if (!target || target == GetPawn()) return target;
    const AQPawn* own = Cast<AQPawn>(GetPawn());
    if (!own || own->IsDead())
    {
        LogRefusedRelay(this, call, pawn, "but has no living pawn of its own");
        return nullptr;
    }
    const AController* controller = target->GetController();
    // Either sign is enough to treat the pawn as a player's. The controller's class is tested as
    // well because the pawn's own answer can depend on state that is not set at every moment,
    // while a player controller in charge of it settles the matter.
    if (target->IsPlayerControlled() || (controller && controller->IsA<APlayerController>()))
    {
        LogRefusedRelay(this, call, pawn, "which belongs to another player");
        return nullptr;
    }
    const float distance = FVector::Dist(own->GetActorLocation(), target->GetActorLocation());
    // Written as a negated comparison so that a distance that is not a number is refused: every
    // comparison with NaN is false, and a plain "greater than" would let it pass. A distance equal
    // to the range is accepted.
    if (!(distance <= m_relayRange))
    {
        LogRefusedRelay(this, call, pawn, FString::Printf("which is %.0f away, farther than %.0f from its pawn", distance, m_relayRange));
        return nullptr;
    }
    return target;
}

// A spotter's marker on a pawn follows the spotter's rules (sight instead of the relay range); true
// when the call was one, handled or refused.
bool AQPlayerController::RelaySpotterMarkerStart(APawn* pawnToActivate, int32 traitIndex, const FQS_TraitExecutionData& data)
{
    AQPawn* target = Cast<AQPawn>(pawnToActivate);
    // The index comes from the client and is checked at both ends before use. A bad one gives no
    // trait and so the name NAME_None, which leaves it to the spotter lookup to decide whether the
    // call is a marker.
    UQTrait* trait = target && traitIndex >= 0 && traitIndex < target->m_traits.Num() ? target->m_traits[traitIndex] : nullptr;
    UQVuroRizSpotterComponent* spotter = UQVuroRizSpotterComponent::GetSpotterForMarker(this, target, trait ? trait->m_name : NAME_None);
    if (!spotter) return false;
    // The budget is taken before the marker's own rules are tried, so a mark that is then refused
    // has also spent its share. True is returned even on refusal: the call was a marker, and the
    // caller must not go on to treat it as an ordinary trait start.
    if (!TakeCallBudget(m_spotterMarkBudget, m_maxSpotterMarksPerSecond))
    {
        LogRefusedRelay(this, TEXT("ServerOnActivatedTrait"), pawnToActivate,
                        FString::Printf("to mark it beyond %.1f marks per second", m_maxSpotterMarksPerSecond));
        return true;
    }
    FString reason;
    if (!spotter->ServerStartMarker(target, data, reason)) LogRefusedRelay(this, TEXT("ServerOnActivatedTrait"), pawnToActivate, FString("to mark it ") + reason);
    return true;
}

// Spends one climb start when it returns true, so it must be asked once per attempt and only when
// the start will follow; it is not a mere query.
bool AQPlayerController::TakeClimbStartBudget()
{
    return TakeCallBudget(m_climbStartBudget, m_maxClimbStartsPerSecond);
}

// Counterpart of RelaySpotterMarkerStart, but it works from the trait's name and takes no budget,
// so a player who has used up his marks can still remove one. As there, true means the call was
// dealt with, also when it was refused.
bool AQPlayerController::RelaySpotterMarkerFinish(APawn* pawnToFinish, FName traitName)
{
    AQPawn* target = Cast<AQPawn>(pawnToFinish);
    UQVuroRizSpotterComponent* spotter = UQVuroRizSpotterComponent::GetSpotterForMarker(this, target, traitName);
    if (!spotter) return false;
    FString reason;
    if (!spotter->ServerFinishMarker(target, reason)) LogRefusedRelay(this, TEXT("ServerFinishTrait"), pawnToFinish, FString("to unmark it ") + reason);
    return true;
}

// Gate for trait relays. It differs from GetPawnForRelay in three ways: there is no range limit,
// the caller's pawn may be dead as long as it is not being destroyed, and another player's pawn is
// accepted if a trait links the two. That link stands in for the distance test.
AQPawn* AQPlayerController::GetPawnForTraitRelay(APawn* pawn, const TCHAR* call) const
{
    AQPawn* target = LiveRelayPawn(this, pawn, call);
    if (!target || target == GetPawn()) return target;
    const AQPawn* own = Cast<AQPawn>(GetPawn());
    if (!own || own->IsPendingKillPending())
    {
        LogRefusedRelay(this, call, pawn, "but has no pawn of its own");
        return nullptr;
    }
    // by the server's own state: a running trait of one of the two involves the other
    if (!own->IsInteractingThroughTraits(target))
    {
        // By now the call is refused in any case; the controller is looked at only to word the
        // reason in the log.
        const AController* controller = target->GetController();
        const bool otherPlayers = target->IsPlayerControlled() || (controller && controller->IsA<APlayerController>());
        LogRefusedRelay(this, call, pawn,
                        FString::Printf("which %s and no trait of either pawn involves the other", otherPlayers ? "belongs to another player" : "is no player's"));
        return nullptr;
    }
    return target;
}

bool AQPlayerController::ServerOnActivatedTrait_Validate(APawn* pawnToActivate, int32 traitIndex, FQS_TraitExecutionData data)
{
    return true;
}

void AQPlayerController::ServerOnActivatedTrait_Implementation(APawn* pawnToActivate, int32 traitIndex, FQS_TraitExecutionData data)
{
    // Markers have to be tried first. A spotter marks pawns he only sees, with no running trait
    // between the two, so the link test in GetPawnForTraitRelay would refuse him.
    if (RelaySpotterMarkerStart(pawnToActivate, traitIndex, data)) return;
    AQPawn* pawn = GetPawnForTraitRelay(pawnToActivate, TEXT("ServerOnActivatedTrait"));
    if (!pawn) return;
    // The last argument tells the pawn whether the request comes from the player who possesses it
    // or from one linked to it by a trait. The trait index is passed on as the client sent it, so
    // its range has still to be checked by the pawn.
    pawn->HandleClientTraitStart(this, traitIndex, data, pawn == GetPawn());
}

bool AQPlayerController::ServerReplicateTraitRuntimeData_Validate(APawn* pawnToActivate, int32 traitIndex, FQS_TraitRuntimeData data)
{
    return true;
}

void AQPlayerController::ServerReplicateTraitRuntimeData_Implementation(APawn* pawnToActivate, int32 traitIndex, FQS_TraitRuntimeData data)
{
    // Runtime data has no separate path for markers as starting and finishing have. The pawn must
    // be the caller's own or linked to it by a trait, otherwise the update is dropped.
    AQPawn* pawn = GetPawnForTraitRelay(pawnToActivate, TEXT("ServerReplicateTraitRuntimeData"));
    if (!pawn) return;
    pawn->HandleClientTraitRuntimeData(this, traitIndex, data, pawn == GetPawn());
}

bool AQPlayerController::ServerFinishTrait_Validate(APawn* pawnToFinish, FName traitName)
{
    return true;
}

// Tries three routes in a fixed order: a spotter's marker, a trait that has already stopped, and
// the ordinary relay. The second has to come before the relay test, because a stopped trait no
// longer provides the link that test asks for.
void AQPlayerController::ServerFinishTrait_Implementation(APawn* pawnToFinish, FName traitName)
{
    if (RelaySpotterMarkerFinish(pawnToFinish, traitName)) return;
    // The server may have ended the trait while the client's finish was on its way, and with it the
    // link the relay asks for: the pawn drops a late finish of a trait it takes finishes of (the race is
    // no fault of the client's) and refuses any other, as for its own player, and changes nothing.
    if (AQPawn* target = Cast<AQPawn>(pawnToFinish); target && !target->IsPendingKillPending())
    {
        // Taken only when the pawn has a trait of this name and it is not running. An unknown name
        // or a running trait goes on to the relay test below, so a running trait of another pawn
        // can be ended only by a caller who is linked to it.
        if (const UQTrait* trait = target->GetTraitByName(traitName); trait && !trait->IsTraitRunning())
            return target->HandleClientTraitFinish(this, traitName);
    }
    AQPawn* pawn = GetPawnForTraitRelay(pawnToFinish, TEXT("ServerFinishTrait"));
    if (!pawn) return;
    pawn->HandleClientTraitFinish(this, traitName);
}

bool AQPlayerController::ServerGetUpdatedTraitInitialReplicationData_Validate(APawn* requestingPawn)
{
    return true;
}

// Sends a client the current trait state of a pawn, for example one that has just become visible
// to it. Any live game pawn may be asked about, at any distance and whoever owns it, because
// nothing is changed on the server. The rate of requests is what is limited.
void AQPlayerController::ServerGetUpdatedTraitInitialReplicationData_Implementation(APawn* requestingPawn)
{
    static const TCHAR* const Call = TEXT("ServerGetUpdatedTraitInitialReplicationData");
    if (!requestingPawn) return;
    AQPawn* pawn = Cast<AQPawn>(requestingPawn);
    if (!pawn || pawn->IsPendingKillPending())
    {
        LogRefusedRelay(this, Call, requestingPawn, "which is no pawn of the game");
        return;
    }
    // Spent after the pawn has been found valid but before its traits are gathered, so requests
    // over the limit cost the server no gathering and no reply.
    if (!TakeCallBudget(m_traitCatchUpBudget, m_maxTraitCatchUpRequestsPerSecond))
    {
        LogRefusedRelay(this, Call, requestingPawn, FString::Printf("beyond %.1f catch-up requests per second", m_maxTraitCatchUpRequestsPerSecond));
        return;
    }
    FQS_ReturnUpdatedInitialTraitReplicationDataHelper reply;
    // The reply names the pawn because a client may have several requests under way and must match
    // each answer to the right one.
    reply.m_requestingPawn = pawn;
    pawn->GetInitialTraitStateReplicationData(reply.m_updatedData);
    // An entry without a name is reported as an error on the server but stays in the reply, so the
    // receiving pawn has to cope with it.
    for (const FQS_TraitInitialReplicationData& entry : reply.m_updatedData)
        if (entry.m_traitName.IsNone()) UE_LOG(LogQTrait, Error, "AQPlayerController::ServerGetUpdatedTraitInitialReplicationData: Trait with no name!");
    ClientSendUpdatedTraitInitialReplicationData(reply);
}

void AQPlayerController::ClientSendUpdatedTraitInitialReplicationData_Implementation(FQS_ReturnUpdatedInitialTraitReplicationDataHelper returnData)
{
    // The pawn may have gone on the client while the reply travelled. The reference is then null
    // and the data is dropped.
    if (returnData.m_requestingPawn) returnData.m_requestingPawn->OnReceivedUpdatedTraitInitialReplicationData(returnData.m_updatedData);
}

bool AQPlayerController::ServerTakeStabilityDamage_Validate(APawn* pawn, float stabilityDamage, AActor* damageCauser, FVector hitLocation,
                                                            FVector shotDirection, FName hitBone, TSubclassOf<UDamageType> damageTypeClass,
                                                            bool doHitReaction)
{
    return true;
}

// Applies a hit the client reports. The tests on pawn, numbers, causer, permission and distance
// all come before the budget, so a refused hit leaves the budget untouched. The server takes the
// damage value from the client within these limits and does not work it out again.
void AQPlayerController::ServerTakeStabilityDamage_Implementation(APawn* pawn, float stabilityDamage, AActor* damageCauser, FVector hitLocation,
                                                                  FVector shotDirection, FName hitBone, TSubclassOf<UDamageType> damageTypeClass,
                                                                  bool doHitReaction)
{
    static const TCHAR* const Call = TEXT("ServerTakeStabilityDamage");
    AQPawn* target = GetPawnForRelay(pawn, Call);
    if (!target) return;
    // Zero is accepted, as is the maximum itself. The finite test must stand on its own: NaN is
    // neither below 0 nor above the maximum, so the two comparisons alone would let it through and
    // into the stability sum.
    if (!FMath::IsFinite(stabilityDamage) || stabilityDamage < 0.0f || stabilityDamage > m_maxRelayedStabilityDamage)
    {
        LogRefusedRelay(this, Call, pawn, FString::Printf("with stability damage %f outside 0..%.0f", stabilityDamage, m_maxRelayedStabilityDamage));
        return;
    }
    // These vectors go on into the distance test and the hit reaction. Testing them here gives the
    // log the true reason rather than a meaningless distance.
    if (hitLocation.ContainsNaN() || shotDirection.ContainsNaN())
    {
        LogRefusedRelay(this, Call, pawn, "with a hit that is no number");
        return;
    }
    // the hit is the caller's own: its pawn or what the pawn holds
    APawn* own = GetPawn();
    // Own is never null at this point, since GetPawnForRelay refuses a caller without a pawn. A
    // causer left out is allowed and is replaced by the caller's pawn in the call below; one that
    // is named must be that pawn or report it as its pawn, as a held weapon would.
    if (damageCauser && damageCauser != own && damageCauser->GetQPawn() != own)
    {
        LogRefusedRelay(this, Call, pawn, FString::Printf("naming causer %s, which is neither its pawn nor held by it", *damageCauser->GetName()));
        return;
    }
    // The damage rules are asked only for other pawns, so a player can always take stability from
    // himself.
    if (target != own && !target->CanBeDamagedBy(this))
    {
        LogRefusedRelay(this, Call, pawn, "which it may not damage");
        return;
    }
    // Measured to the pawn's origin, not to its surface, so the limit has to leave room for the
    // size of the largest pawn. The negated comparison again refuses a distance that is not a
    // number.
    const float hitDistance = FVector::Dist(hitLocation, target->GetActorLocation());
    if (!(hitDistance <= m_maxRelayedHitDistance))
    {
        LogRefusedRelay(this, Call, pawn, FString::Printf("with a hit %.0f from the pawn, farther than %.0f", hitDistance, m_maxRelayedHitDistance));
        return;
    }
    // The last test, because it spends. It takes the damage amount rather than one call, so many
    // small hits and a few large ones draw on the same allowance.
    if (!TakeRelayedStabilityBudget(stabilityDamage))
    {
        LogRefusedRelay(this, Call, pawn, FString::Printf("with stability damage %f beyond %.0f per second", stabilityDamage, m_maxRelayedStabilityDamagePerSecond));
        return;
    }
    // the shot direction is a direction: no longer than a unit, so the hit reaction's momentum is at
    // most the damage type's impulse
    target->TakeStabilityDamage(stabilityDamage, this, damageCauser ? damageCauser : own, hitLocation, shotDirection.GetClampedToMaxSize(1.0f), hitBone,
                                damageTypeClass, doHitReaction);
}

bool AQPlayerController::ServerSendToRagdollForDuration_Validate(APawn* pawn, QE_RagdollAuthorization authorization, float forDuration,
                                                                 float blendOutTime)
{
    return true;
}

// Makes a pawn fall at a client's request. The authorization and both times are checked for every
// pawn; a recent hit and the budget are asked only for pawns other than the caller's own.
void AQPlayerController::ServerSendToRagdollForDuration_Implementation(APawn* pawn, QE_RagdollAuthorization authorization, float forDuration,
                                                                       float blendOutTime)
{
    static const TCHAR* const Call = TEXT("ServerSendToRagdollForDuration");
    AQPawn* target = GetPawnForRelay(pawn, Call);
    if (!target) return;
    FString reason;
    if (!AQPawn::IsClientRagdollRequestValid(authorization, forDuration, blendOutTime, m_maxRelayedRagdollSeconds, reason))
    {
        LogRefusedRelay(this, Call, pawn, reason);
        return;
    }
    // another pawn falls only to this player's hit the server itself took
    if (target != GetPawn())
    {
        // The hit must be in the server's records, so the client's word for it is not enough. The
        // refusal is not counted because delay can carry an honest request past the time window.
        if (!target->WasHitRecentlyBy(this, m_relayedRagdollHitSeconds))
        {
            LogRefusedRelay(this, Call, pawn, FString::Printf("which it has not hit within %.1f s", m_relayedRagdollHitSeconds), false);
            return;
        }
        // Asked after the hit test, so requests without a hit spend nothing. Several pawns struck
        // at once can honestly exceed the rate, and so this refusal is not counted either.
        if (!TakeCallBudget(m_relayedRagdollBudget, m_maxRelayedRagdollsPerSecond))
        {
            LogRefusedRelay(this, Call, pawn, FString::Printf("beyond %.1f ragdolls per second", m_maxRelayedRagdollsPerSecond), false);
            return;
        }
    }
    // A multicast from the server, so the server and the clients start the same fall with the same
    // times. The client that asked gets it in this way too.
    target->MulticastSendToRagdollForDuration(authorization, forDuration, blendOutTime);
}

// The ceiling is the larger of the two limits, so that a single hit of the greatest permitted size
// can fit at all. With 500 per hit and 200 per second the ceiling is 500, and after such a hit it
// takes 2.5 seconds to fill again; with the per-second limit alone that hit could never pass.
bool AQPlayerController::TakeRelayedStabilityBudget(float amount)
{
    const UWorld* world = GetWorld();
    return m_relayedStabilityBudget.Take(world ? world->GetTimeSeconds() : 0.0f, amount,
                                         FMath::Max(m_maxRelayedStabilityDamage, m_maxRelayedStabilityDamagePerSecond), m_maxRelayedStabilityDamagePerSecond);
}

// Shared by the limits that count calls: each call costs 1, whatever it does. The budget is passed
// by reference and changed, so every kind of call needs its own member, or one kind would use up
// the allowance of another.
bool AQPlayerController::TakeCallBudget(FQRefillingBudget& budget, float ratePerSecond)
{
    // The rate comes from configuration. A negative or non-finite one becomes 0, so that no broken
    // number gets into the stored budget; at 0 nothing is refilled.
    const float rate = FMath::IsFinite(ratePerSecond) ? FMath::Max(0.0f, ratePerSecond) : 0.0f;
    const UWorld* world = GetWorld();
    // The ceiling is at least 1 because a call costs 1. A rate of 0.5 gives a ceiling of 1 and so
    // one call every two seconds, where a ceiling of 0.5 would refuse all of them. A rate of 10
    // allows a burst of 10. Time is the world's, so it stands still while the game is paused.
    return budget.Take(world ? world->GetTimeSeconds() : 0.0f, 1.0f, FMath::Max(1.0f, rate), rate);
}

void AQPlayerController::UpdateRotation(float deltaTime)
{
    // Copied before the base class turns the view, so the member holds the input as the player
    // gave it this frame, untouched by anything the base does with it. Moving this line below the
    // call would lose that assurance.
    m_frameRotationInput = RotationInput;
    Super::UpdateRotation(deltaTime);
}
