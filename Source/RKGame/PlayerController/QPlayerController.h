// AQPlayerController: the player's controller. It holds the player's profile (character persistence
// component), team, last stored location on the map and the start the pawn was spawned at, the XP
// threshold table and experience awards shown at a location, the respawn guard and the damage-number
// display, the move input and control restrictions, the player's components (tutorial, quests,
// analytics, action queue, context attacks, commentator, combat music, voice events, replication),
// and the server calls a client makes for pawns it does not own: trait, stability and ragdoll relays,
// decoration events, fortification repairs and slow motion, each checked against the server's own
// state and held to a per-second budget where a burst could do harm.
#pragma once

#include "CoreTypes/QDamageFeedbackType.h"
#include "CoreTypes/QTeamIndex.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Components/QDecoDamageManagerComponent.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "GameFramework/QAkAudioEnginePlayerController.h"
#include "FireManager/QFireCellRepData.h"
#include "Net/RemoteCall.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/Pawn.h"
#include "Core/Math/Vector_NetQuantize.h"
#include "Loot/QLootRequestInfo.h"
#include "CoreTypes/QPawnTypes.h"
#include "GUI/HUD/QUiTypes.h"
#include "GUI/Marker/QHUDMarkerRepDataArray.h"
#include "QPlayerControlRestrictions.h"
#include "AI/Debug/QPlayerControllerAIDebugData.h"
#include "Pawn/QTraitReplicationData.h"
#include "Utilities/QRefillingBudget.h"
#include "Vehicle/QVehicleUpgradePurchase.h"
#include "Vehicle/QVehicleRC.h"
#include "Components/PrimitiveComponent.h"
#include "Inventory/QInvItemRepArray.h"
#include "Inventory/QItemContainerComponentRepData.h"
#include "Inventory/QMerchantSlots.h"
#include "Statistics/Rewards/QRewardData.h"
#include "VoiceLines/QVoiceLine.h"
#include "QuestSystem/QQuestStateArray.h"
#include "QuestSystem/Components/QQuestDebugDataDynamicVisuals.h"

class UQDialogue;
class UQDialogueNodeActionTriggerSentence;
class AQVehicle;
class UQAiPawnGrabComponent;
class UQBeaconMovementReplComponent;
class AQBeaconManager;
class UQItemContainerComponentBase;
class AQPawn;
class UDamageType;
class AQHUD;
class AQPlayerReplicationInfo;
class UQCommentatorComponent;
class UQCombatMusicComponent;
class UQVoiceEventManager;
struct FQCommentatorPlaybackItem_ContextParams;
class UQDataTable;
class UQPlayerCharacterPersistenceComponent;
class UQPlayerMovementReplicationComponent;
class UQPlayerReplicatedComponentManager;
class UQQuestStateComponent;
class UQTrackAIComponent;
class UQTutorialManagerComponent;
class UQAnalyticsComponent;
class UQActionQueueComponent;
class UQPlayerMatchmakingComponent;
class UQPlayerAchievementComponent;
class UQPlayerInputRecord;
class UInputComponent;
class UQContextAttackManager;
struct FQPlayerCharacterSaveData;
struct FQHUDMessage;
class FDateTime;  // the AI log's file name
class UQPlayerLootManagerComponent;  // developer commands

// Whether vehicles hand their driver's beacon manager to their movement beacon (one switch for the
// process, off at start; the controller's vehicle-beacon calls set it).
extern bool GVehicleBeaconsEnabled;

// Raised with the controller and its new pawn after a (re)start.
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnQPawnRestarted, class AQPlayerController*, APawn*);
// The player crafted: the crafted item's and the recipe's unique ids, and the player's inventory.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(PlayerItemCraftedSignature, int32, craftedItemUniqueID, int32, recipeUniqueID, class AQInventory*,
                                               playerInventory);
// Raised with the controller when it has received its player.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQReceivedPlayer, class AQPlayerController*);
// Raised with a controller as the last step before the engine destroys it.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQPlayerControllerDestroyed, class AQPlayerController*);
// Raised with the new pawn when the controller receives one (on the server and the owning client).
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQPawnSpawned, APawn*);
// Raised with the controller, the pawn it had and the pawn it has now (either may be null).
DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnQPossessionChanged, class AQPlayerController*, APawn*, APawn*);
// Raised with the controller when its HUD changed, and when its player state arrived on the client.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQHudChanged, class AQPlayerController*);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQPlayerStateReplicated, class AQPlayerController*);
// Raised with the controller, the old and the new team when its pawn's team changed.
DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnQPawnTeamChanged, class AQPlayerController*, QE_TeamIndex, QE_TeamIndex);
// The player killed a pawn (killed pawn, damage type, damage causer, damage amount).
DECLARE_MULTICAST_DELEGATE_FourParams(FOnQPlayerKill, APawn*, const UDamageType*, const UObject*, float);
// Raised with the controller when container data it carries for its client arrived.
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnContainerRepData, class AQPlayerController*);

class AQPlayerController : public AQAkAudioEnginePlayerController
{
    DECLARE_CLASS(AQPlayerController, AQAkAudioEnginePlayerController)

public:
    explicit AQPlayerController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The team of the player state; QTI_NoTeam without one.
    QE_TeamIndex GetTeamIndex() const;
    // The location the profile stores for the current map; zero without a profile or entry.
    FVector GetLastPlayerLocation() const;
    bool IsProfileInitialized() const;
    void OnPawnRestarted();
    // On a server with beacon networking on, spawns the player's beacon manager, owned by this controller.
    void PostInitializeComponents() override;
    // The world's first locally controlled player controller when it is one of ours, else null.
    static AQPlayerController* GetFirstLocalPlayerController(const UWorld* world);

    // beacons
    // The address of a movement host this player opened; the server keeps it on target.
    DECLARE_SERVER_RPC(ServerSetBeaconHostAddress, Reliable, WithValidation, UQBeaconMovementReplComponent*, target, FString, newBeaconHostAddress)
    // Server: joins the game-wide replicated component manager.
    void ReceivedPlayer() override;
    void Destroyed() override;
    // Server, a player leaving the game: empties the vehicle recorded for him (else the one he drives)
    // and, on a dedicated server, destroys it half a second later. Logout calls it before the engine
    // takes his pawn; Destroyed again for any other way out (a second call finds nothing).
    void LeaveVehicleOnExit();
    // The HUD when it is the game's, else null.
    AQHUD* GetQHUD() const;

    // ---- the possessed pawn ----------------------------------------------------------------
    // How well the pawn's movement follows the view: the dot product of the movement input (the
    // velocity without input) with the view direction, both flat; 1 while the pawn does not move.
    float GetPlayerMovementAlongView() const;
    // The largest forward alignment of a jump's input that still makes it an evade jump.
    float m_evadeJumpAngle = 0.5f;  // config
    // The last values of the move axes (climb detection reads them).
    float GetLastMoveForwardInput() const { return m_lastMoveForwardInput; }
    float GetLastMoveRightInput() const { return m_lastMoveRightInput; }
    float m_lastMoveForwardInput = 0.0f;
    float m_lastMoveRightInput = 0.0f;
    // The actor the player currently focuses (none if none); the interaction sensors keep it.
    AActor* GetFocusedActorCurrent() const { return m_focusedActorCurrent.Get(); }
    TWeakObjectPtr<AActor> m_focusedActorCurrent;
    FOnQPawnTeamChanged OnPawnTeamChanged;  // (controller, old team, new team)

    // ---- control restrictions ----------------------------------------------------------------
    // Features block kinds of input under holder names of their own; a kind stays blocked while one
    // holder holds it. A change made here is passed to the other side (server to owning client,
    // client to server) once; the remote bodies apply it without echoing it. The server is the
    // truth: the owning client may place holders (menus it opens) and clear only those it placed; a
    // holder the server placed leaves the client's copy only when the server clears it.
    // Out-of-range values are never restricted and change nothing.
    bool IsControlRestricted(EQPlayerControlRestriction restriction) const;
    bool HasExecutionControlRestriction() const { return IsControlRestricted(QCR_Execution); }
    // The value's name in the reflected enumeration ("QCR_Jump"); empty for a value it lacks.
    static FString GetControlRestrictionName(EQPlayerControlRestriction restriction);
    void SetSingleControlRestriction(EQPlayerControlRestriction restriction, FName restrictionID);
    void ClearSingleControlRestriction(EQPlayerControlRestriction restriction, FName restrictionID);
    // Every kind, in ascending order.
    void SetAllControlRestrictions(FName restrictionID);
    void ClearControlRestrictions(FName restrictionID);
    // The kinds 0 to 11 in this order, each set (true) or cleared (false); the others stay as they are.
    void SetControlRestrictions(bool jump, bool sprint, bool crouch, bool fire, bool kick, bool execution, bool aim, bool reload,
                                bool toggleInventory, bool consumeItem, bool interactions, bool movement, FName restrictionID);
    // Removes every holder this side may remove (last to first), each change passed on.
    void ResetControlRestrictions();
    // The holders of one kind on this machine, in the order they came (empty for a bad value).
    const TArray<FName>& GetControlRestrictionHolders(EQPlayerControlRestriction restriction) const;
    // Stops primary fire: the pawn's fire input 0.
    void StopPrimaryFire();
    // Closes the in-game menus of the game's HUD; nothing without one.
    void CloseAllIngameMenus();
    DECLARE_SERVER_RPC(ServerSetSingleControlRestriction, Reliable, WithValidation, EQPlayerControlRestriction, restriction, FName, restrictionID)
    DECLARE_SERVER_RPC(ServerClearSingleControlRestriction, Reliable, WithValidation, EQPlayerControlRestriction, restriction, FName,
                       restrictionID)
    DECLARE_CLIENT_RPC(ClientSetSingleControlRestriction, Reliable, EQPlayerControlRestriction, restriction, FName, restrictionID)
    DECLARE_CLIENT_RPC(ClientClearSingleControlRestriction, Reliable, EQPlayerControlRestriction, restriction, FName, restrictionID)
    static void DeclareControlRestrictionReflection(FClassBuilder& c);
    FNotifyControlRestiction OnControlRestrictionSet;
    FNotifyControlRestiction OnControlRestrictionCleared;
    TArray<FQPlayerControlRestrictions> m_controlRestrictions;  // QCR_MAX entries, index = restriction
    int32 m_maxClientControlRestrictionHolders = 16;  // config: holders the owning client may place on one kind

    // ---- remote calls ----------------------------------------------------------------------
    // Runs a console command on the server; refused unless cheats are enabled for this controller.
    DECLARE_SERVER_RPC(ServerExecCommand, Reliable, WithValidation, FString, command)
    // ground fire for a late joiner: the client asks for the state of its levels' fire grids, the
    // server answers with their burnt and burning cells
    DECLARE_SERVER_RPC(RequestInitialFireState, Reliable, WithValidation, TArray<ULevel*>, levels)
    DECLARE_CLIENT_RPC(ResponceInitialFireState, Reliable, FQS_FireCellInitialRepDataContainer, initFireData)

    // ---- owners ----------------------------------------------------------------------------
    AQPlayerController* GetQPlayerController() const override;
    // The controlled pawn when it is a player pawn.
    AQPawnPlayer* GetQPawnPlayer() const override;
    AQPlayerReplicationInfo* GetQPRI() const;

    // ---- profile and progression -----------------------------------------------------------
    // The profile's save data; the profile must be initialised. bRequestAutoSave asks the owning
    // machine to save it when it may.
    FQPlayerCharacterSaveData& GetCharacterProfileData(bool bRequestAutoSave) const;
    // Asks the persistence component to save the profile.
    void SaveProfile();
    // Every pawn of the world forgets what it computed for this player.
    void RequestPawnDataReset();
    // Server: gives XP through the player state and shows the amount it added (after its scaling), when
    // above 0, at the location on this player's client. Without the game's player state: a warning.
    void GiveXPAtLocation(int32 amount, bool scaleToPlayerLevel, FVector atLocation, int32 ScaleToLevel);

    // ---- damage numbers --------------------------------------------------------------------
    // Flips the server's switch (m_displayDamageText, replicated to the owning client).
    void ToggleDamageDisplay();
    bool IsDamageDisplayEnabled() const { return m_displayDamageText; }
    DECLARE_SERVER_RPC(ToggleDamageDisplay_Server, Reliable, WithValidation)
    // Client: a floating number for the HUD, shown only while m_displayDamageText is on.
    DECLARE_CLIENT_RPC(ClientAddDamageText, Unreliable, FVector, displayPosition, int32, damage, EQDamageFeedbackType, damageFeedbackType)

    // ---- server captures --------------------------------------------------------------------
    // Client: the outcome of the server capture this player asked for (the report text), in the log
    // and the player's console.
    DECLARE_CLIENT_RPC(ClientReportUploadedServerProfile, Reliable, FString, report)

    // ---- relays for pawns (trait events, stability damage, timed ragdoll) ----
    // A client uses them for pawns it does not own (an AI pawn it fights). The trait relays act on the
    // caller's own pawn, or on a pawn a running trait of the caller's pawn involves (or whose running
    // trait involves the caller's pawn) by the server's own state; the pawn then checks the record.
    // The other relays act on the caller's own pawn, or on a pawn no other player controls that lies
    // within m_relayRange of the caller's living pawn. Any other call is refused, logged, and changes
    // nothing.
    DECLARE_SERVER_RPC(ServerOnActivatedTrait, Reliable, WithValidation, APawn*, pawnToActivate, int32, traitIndex, FQS_TraitExecutionData, data)
    DECLARE_SERVER_RPC(ServerReplicateTraitRuntimeData, Reliable, WithValidation, APawn*, pawnToActivate, int32, traitIndex, FQS_TraitRuntimeData,
                       data)
    DECLARE_SERVER_RPC(ServerFinishTrait, Reliable, WithValidation, APawn*, pawnToFinish, FName, traitName)
    // A late joiner asks for a fresh copy of a pawn's running traits; any pawn of the game may be
    // asked about, at most m_maxTraitCatchUpRequestsPerSecond on average.
    DECLARE_SERVER_RPC(ServerGetUpdatedTraitInitialReplicationData, Reliable, WithValidation, APawn*, requestingPawn)
    DECLARE_CLIENT_RPC(ClientSendUpdatedTraitInitialReplicationData, Reliable, FQS_ReturnUpdatedInitialTraitReplicationDataHelper, returnData)
    // The instigator of the stability damage is this controller, the causer its pawn or what the pawn
    // holds; the target must be one this player may damage. At most m_maxRelayedStabilityDamage a hit
    // and m_maxRelayedStabilityDamagePerSecond on average, at most m_maxRelayedHitDistance from the pawn.
    DECLARE_SERVER_RPC(ServerTakeStabilityDamage, Reliable, WithValidation, APawn*, pawn, float, stabilityDamage, AActor*, damageCauser, FVector,
                       hitLocation, FVector, shotDirection, FName, hitBone, TSubclassOf<UDamageType>, damageTypeClass, bool, doHitReaction)
    // A hit reaction or gameplay ragdoll (never a death's), for at most m_maxRelayedRagdollSeconds;
    // another pawn only after a hit of this player's the server took on it within
    // m_relayedRagdollHitSeconds, at most m_maxRelayedRagdollsPerSecond on average (both logged, not
    // counted: the hit may have missed on the server, and an explosion throws many).
    DECLARE_SERVER_RPC(ServerSendToRagdollForDuration, Reliable, WithValidation, APawn*, pawn, QE_RagdollAuthorization, authorization, float,
                       forDuration, float, blendOutTime)
    // The pawn a relayed call may act on (see above), as one of ours; null, with a (rate-limited) log
    // line naming the player and the reason, otherwise. Pawns travel as APawn here: the pawn class
    // includes this header.
    AQPawn* GetPawnForRelay(APawn* pawn, const TCHAR* call) const;
    // The pawn a trait relay may act on (see above); null, with a refusal, otherwise.
    AQPawn* GetPawnForTraitRelay(APawn* pawn, const TCHAR* call) const;
    // A spotter's marker start or finish on another pawn (UQVuroRizSpotterComponent's rules): true
    // when the call was one, whether it was carried out or refused.
    bool RelaySpotterMarkerStart(APawn* pawnToActivate, int32 traitIndex, const FQS_TraitExecutionData& data);
    bool RelaySpotterMarkerFinish(APawn* pawnToFinish, FName traitName);
    // Takes amount from the relayed stability budget (refilled at m_maxRelayedStabilityDamagePerSecond,
    // holding at least one largest hit); false, taking nothing, when the budget does not hold it.
    bool TakeRelayedStabilityBudget(float amount);
    // One call from a budget that refills at ratePerSecond and holds one second's calls (at least
    // one); false, taking nothing, when it is spent. A rate below zero or no number refills nothing.
    bool TakeCallBudget(FQRefillingBudget& budget, float ratePerSecond);

    float m_relayRange = 1500.0f;                  // config: units from the caller's pawn to a pawn it may relay for
    float m_maxRelayedStabilityDamage = 500.0f;    // config
    float m_maxRelayedStabilityDamagePerSecond = 1500.0f;  // config: the average a player's relayed hits may take
    float m_maxRelayedHitDistance = 300.0f;        // config: from the target pawn's location to the reported hit
    float m_maxRelayedRagdollSeconds = 10.0f;      // config: duration and blend-out time each
    FQRefillingBudget m_relayedStabilityBudget;    // runtime
    float m_relayedRagdollHitSeconds = 2.0f;       // config
    float m_maxRelayedRagdollsPerSecond = 4.0f;    // config
    FQRefillingBudget m_relayedRagdollBudget;      // runtime
    // A client switches its spotter's mark and starts its pawn's climbs (ledges and ladders together)
    // at most this often, on average; past it the start is refused.
    float m_maxSpotterMarksPerSecond = 4.0f;  // config
    float m_maxClimbStartsPerSecond = 2.0f;   // config
    FQRefillingBudget m_spotterMarkBudget;    // runtime
    FQRefillingBudget m_climbStartBudget;     // runtime
    float m_maxTraitCatchUpRequestsPerSecond = 20.0f;  // config: a late joiner asks once a second per pawn that waits
    FQRefillingBudget m_traitCatchUpBudget;            // runtime
    // One climb start from the budget above; false, taking nothing, when it is spent.
    bool TakeClimbStartBudget();

    // ---- decoration relays ----
    // A client reports a decoration event it showed itself; the server queues it with the world's
    // decoration manager (never damage). Refused unless it names this player (or none) as its origin
    // and instigator, a causer or weapon of this player's own pawn, a live actor within
    // m_maxDecoRelayDistance of the pawn, finite values, and stays within m_maxDecoRelaysPerSecond.
    DECLARE_SERVER_RPC(ServerFireDecoDamageEvent, Reliable, WithValidation, FQDecoDamageEvent, damageEvent)
    DECLARE_SERVER_RPC(ServerFireDecoWeaponHitEvent, Reliable, WithValidation, FQDecoWeaponHitEvent, weaponHitEvent)
    // Takes one relay from the per-second budget; false, taking nothing, when it is spent.
    bool TakeDecoRelayBudget();
    float m_maxDecoRelayDistance = 20000.0f;  // config: from the caller's pawn to the decorated actor and the hit
    float m_maxDecoRelaysPerSecond = 30.0f;   // config: both relays together, on average
    FQRefillingBudget m_decoRelayBudget;      // runtime

    // ---- fortification relay ----
    // A client asks to repair a fortification its pawn works at; the server repairs one barricade's
    // health. Refused unless the caller has a living pawn within m_maxFortificationRepairDistance of
    // the set-up frame, in its sight, and stays within m_maxFortificationRepairsPerSecond. The component
    // travels as an actor component: this header stays free of the fortification's.
    DECLARE_SERVER_RPC(ServerRepairFortification, Reliable, WithValidation, UActorComponent*, component)
    float m_maxFortificationRepairDistance = 400.0f;   // config: from the caller's pawn to the frame
    float m_maxFortificationRepairsPerSecond = 2.0f;   // config: on average
    FQRefillingBudget m_fortificationRepairBudget;     // runtime

    // ---- loot calls ----
    // A client's quick loot: the server triggers the pick-up interaction of each listed actor (in order)
    // for the caller's living player pawn. Actors gone or not interactable for pick-up are skipped;
    // one farther than m_quickLootDistance + m_lootRelayTolerance from the pawn is refused, as is a
    // list longer than m_maxQuickLootActors.
    DECLARE_SERVER_RPC(ServerQuickLoot, Reliable, WithValidation, TArray<AActor*>, lootingActors)
    // A client's change of a loot position (placed or dynamic) through the loot manager. Refused unless
    // the position is one of this world's (a level of the world and an id of its list, or living
    // dynamic loot), the caller holds an available definition there, has a living pawn within
    // m_maxLootRelayDistance of it, and the velocities are finite and at most m_maxLootRelaySpeed
    // (m_maxLootRelayAngularSpeed).
    DECLARE_SERVER_RPC(ServerPhysicaliseLoot, Reliable, WithValidation, FQLootRequestInfo, lootID, bool, physicalise, FVector_NetQuantize,
                       initialVelocity, FVector_NetQuantize, initialAngularVelocity)
    DECLARE_SERVER_RPC(ServerClearLoot, Reliable, WithValidation, FQLootRequestInfo, lootID)
    // The loot position a loot call may change, or null with a refusal naming the player and reason.
    const struct FQManagedLootPosition* GetLootForRelay(const FQLootRequestInfo& lootID, const char* call) const;
    float m_quickLootAngle = 45.0f;          // degrees: half-angle of the quick-loot cone
    float m_quickLootDistance = 200.0f;      // radius of the quick-loot search sphere
    float m_autoEquipOnLootHoldTime = 2.0f;  // seconds
    float m_lootRelayTolerance = 150.0f;     // config: latency margin on the quick-loot reach
    int32 m_maxQuickLootActors = 32;         // config: actors of one quick loot
    float m_maxLootRelayDistance = 1000.0f;  // config: from the caller's pawn to a loot position it changes
    float m_maxLootRelaySpeed = 3000.0f;     // config: initial velocity of physicalised loot
    float m_maxLootRelayAngularSpeed = 3600.0f;  // config: degrees per second
    float m_quickLootAngleTolerance = 15.0f;     // config: degrees the server allows past m_quickLootAngle
    // Quick looting on the owning client (or a listen server's own player). A press right after an
    // equippable pickup (within m_autoEquipOnLootHoldTime) activates that item; else a press at an
    // equippable pickup swaps it for the held item (dropping that when there is no room); else a
    // quick-loot pass takes the quick-lootable pickups in the cone before the pawn, and the tick
    // repeats the pass while the button stays down.
    void HandleQuickLootInput();
    void HandleQuickLootReleased() { m_isQuickLootInputHeld = false; }
    void QuickLootInternal();
    void TickQuickLoot();
    // The pawn picked up an equippable item now.
    void RecordEquippablePickupTime();
    static constexpr ECollisionChannel QuickLootTraceChannel = ECC_GameTraceChannel6;
    float GetLastEquippablePickupTime() const { return m_lastEquippablePickupTime; }
    bool m_wasQuickLootStarted = false;   // transient
    float m_lastEquippablePickupTime = 0.0f;  // world seconds

    // ---- container calls ----
    // A client's container move, carried out by the container for this controller. Refused unless
    // the container's owner is within m_containerReach + m_containerReachTolerance of the caller's
    // living pawn and the three moves together stay within m_maxContainerMovesPerSecond on average
    // (each walks the caller's inventory and contents); the item is looked up in the caller's own
    // inventory, and an amount below 1 or above what is there moves the whole count.
    DECLARE_SERVER_RPC(ServerContainerMoveFromInventory, Reliable, WithValidation, UQItemContainerComponentBase*, container, uint16, uniqueItemID, int32,
                       amount)
    // itemBp reaches the container as none unless it is an inventory item class.
    DECLARE_SERVER_RPC(ServerContainerMoveToInventoryByBlueprint, Reliable, WithValidation, UQItemContainerComponentBase*, container, UClass*, itemBp,
                       int32, amount, bool, equipRightAway, bool, activateRightAway)
    DECLARE_SERVER_RPC(ServerContainerMoveToInventoryByUniqueID, Reliable, WithValidation, UQItemContainerComponentBase*, container, uint16,
                       uniqueItemID, int32, amount, bool, equipRightAway, bool, activateRightAway)
    // The container a move may use, or null with a refusal naming the player and reason; a move it
    // allows takes one call from the move budget.
    UQItemContainerComponentBase* GetContainerForMove(UQItemContainerComponentBase* container, const char* call);
    float m_containerReach = 300.0f;           // config: from the pawn to a container it uses
    float m_containerReachTolerance = 150.0f;  // config: latency margin on m_containerReach
    float m_maxContainerMovesPerSecond = 20.0f;  // config: a trading screen's quick clicks fit
    FQRefillingBudget m_containerMoveBudget;     // runtime
    // What the containers show this player; the containers fill them on the server, the owning client
    // receives them.
    FQInvItemRepArray m_globalItemContainerRepData;
    FQItemContainerComponentRepDataArray m_itemContainerRepData;
    FQMerchantSlots m_merchantItemContainerSharedRepData;
    FQMerchantComponentSlotsArray m_merchantItemContainerRepData;
    void OnRep_GlobalItemContainerRepData() { OnGlobalItemContainerReplicated.Broadcast(this); }
    void OnRep_ItemContainerRepData() { OnItemContainerReplicated.Broadcast(this); }
    void OnRep_MerchantItemContainerRepData() { OnMerchantSlotsReplicated.Broadcast(this); }
    static FQOnContainerRepData OnGlobalItemContainerReplicated;
    static FQOnContainerRepData OnItemContainerReplicated;
    static FQOnContainerRepData OnMerchantSlotsReplicated;

    // ---- reward calls ----
    // A grant computed on the server: from a client only where the server allows it cheats, with a
    // package id, a finite multiplier from 0 to m_maxRewardMultiplier and reason and tier in range.
    DECLARE_SERVER_RPC(ServerGiveRewardsFromPackage, Reliable, WithValidation, FName, rewardPackageId, float, percMultiplier, EQRewardingReason, reason,
                       FName, reasonId, EQRewardTier, tier)
    float m_maxRewardMultiplier = 10.0f;  // config
    // The client hears of a grant: the reward screens' notification only.
    DECLARE_CLIENT_RPC(ClientRewardGranted, Reliable, FQRewardData, rewardData, FQInvItemRepData, repData)
    DECLARE_CLIENT_RPC(ClientRewardGrantedNoItem, Reliable, FQRewardData, rewardData)
    DECLARE_CLIENT_RPC(ClientShowChallengeUnlocked, Reliable, FName, challengeId, int32, challengeLevel)

    // ---- vehicle calls ----
    // The upgrades this player bought; the server's list reaches the owning client.
    TArray<FQVehicleUpgradePurchase> m_purchasedVehicleUpgrades;
    // Client: the profile keeps what the server's list holds.
    void OnRep_PurchasedVehicleUpgrades();
    // Records the purchase once: with authority here; a client asks the server and waits for the
    // record to come back with the list.
    void AddVehicleUpgradePurchase(FName id, TSubclassOf<AQVehicle> vehicleBp);
    // Removes the first record of the group on this machine only.
    void RemoveVehicleUpgradePurchase(FName id);
    // Refused unless id names a group and vehicleBp is a vehicle class, and while the list holds fewer
    // than m_maxVehicleUpgradePurchases records.
    DECLARE_SERVER_RPC(ServerAddVehicleUpgradePurchase, Reliable, WithValidation, FName, id, UClass*, vehicleBp)
    int32 m_maxVehicleUpgradePurchases = 256;  // config
    // The remote-controlled vehicle this player steers now (none otherwise); the vehicle sets it.
    void SetSeatVehicle(AQVehicleRC* vehicle);
    TWeakObjectPtr<AQVehicleRC> m_remoteControlledVehicle;  // transient
    // The exit keys of the controlling client: the server ends the control of the caller's own remote
    // vehicle; a vehicle someone else controls, or none, is refused.
    DECLARE_SERVER_RPC(ServerEndRemoteControl, Reliable, WithValidation, AQVehicleRC*, vehicle)
    // A client's change of a vehicle's upgrade groups, passed to the vehicle's own function. Each is
    // refused unless the caller's pawn drives the vehicle, sits in it, or stands within
    // m_vehicleUpgradeReach + m_vehicleRelayTolerance of it; a mount also needs a group of the vehicle
    // that is one of its defaults or one this player bought for the vehicle's class, and the category
    // a mount slot. A null vehicle does nothing, except for ServerVehicleUnmountUpgradeGroup, whose
    // validation fails (the client is disconnected).
    DECLARE_SERVER_RPC(ServerVehicleMountUpgradeGroup, Reliable, WithValidation, AQVehicle*, vehicle, FName, id)
    DECLARE_SERVER_RPC(ServerVehicleMountDefaultUpgradeGroups, Reliable, WithValidation, AQVehicle*, vehicle)
    DECLARE_SERVER_RPC(ServerVehicleUnmountUpgradeGroup, Reliable, WithValidation, AQVehicle*, vehicle, FName, id)
    DECLARE_SERVER_RPC(ServerVehicleUnmountUpgradeGroupByType, Reliable, WithValidation, AQVehicle*, vehicle, int8, type)
    // A client saw an AI pawn enter a grab location of a vehicle: the server runs the component's
    // overlap handling, only for the grab component of a vehicle the caller is in, an AI pawn, a
    // trigger volume of that component, and a pawn the server's own view has within
    // m_carGrabOverlapTolerance of that volume.
    DECLARE_SERVER_RPC(ServerInitiateCarGrab, Reliable, WithValidation, UQAiPawnGrabComponent*, pawnGrabComponent, AActor*, OtherActor,
                       UPrimitiveComponent*, OtherComp, int32, OtherBodyIndex, bool, bFromSweep, FHitResult, SweepResult)
    // The vehicle in a passenger seat of which the player pawn sits; none when the controlled pawn is
    // a vehicle (the player drives) or the pawn sits in none.
    AQVehicle* GetPassengerVehicle() const;
    // The beacon manager the vehicles hand their movement beacon; none once it is gone.
    AActor* GetTrackedActor() const;
    // In a vehicle: the pawns the view is inside (their camera-invisibility extents, enlarged by
    // m_invisiblePawnHysteresisValue while hidden) and what is attached to them are not rendered;
    // out of any vehicle nothing is hidden.
    void UpdateHiddenActors(const FVector& viewLocation) override;
    // The player's pawn drives the vehicle, sits in it, or stands within reach; else a refusal.
    bool IsVehicleWithinPlayerReach(const AQVehicle& vehicle, const char* call) const;
    float m_vehicleUpgradeReach = 400.0f;    // config: from the caller's pawn to a vehicle it upgrades
    float m_vehicleRelayTolerance = 150.0f;  // config: latency margin on that reach
    float m_carGrabOverlapTolerance = 150.0f;  // config: from a relayed grab's AI pawn to the trigger volume

    // console commands
    // The status of the world's actor pools in the log; nothing without a pool manager.
    void DumpActorPoolStatus();
    // Flips the process-wide debug text of the reset gameplay components.
    void ToggleDebugResetGameplay();
    // Flips the process-wide KD-tree and collision debug display of the game state.
    void TogglePawnKDTreeDebug();
    // Flips the process-wide struggle debug switch (the player struggle trait's lines and numbers).
    void ToggleDebugQTE();
    // Flip the process-wide combat-music danger and playlist displays (only what this machine shows).
    void ToggleShowAudioDangerValue();
    void ToggleShowCombatPlaylistValue();
    // Flip the process-wide switches of the AI's cheap movement (drawing, to the visual log, the
    // collision boxes, feet placing on the ground), each said in the log.
    void ToggleCheapAIMovementDebugDraw();
    void ToggleCheapAIMovementDebugDrawToVisLog();
    void ToggleCheapAIMovementDebugDraw_Collision();
    void ToggleCheapAIMovementFeetPlacingMode();

    UQPlayerCharacterPersistenceComponent* m_characterPersistenceComp = nullptr;
    UQDataTable* m_playerLevelXPThresholdsDataTableToLookUp = nullptr;  // rows of FQPlayerLevelXPThresholds
    bool m_isRespawnTimerRunning = false;  // a respawn delay is pending
    AActor* m_pawnPlayerStart = nullptr;  // the start the pawn was spawned at
    UQTutorialManagerComponent* m_tutorialComponent = nullptr;
    UQTrackAIComponent* m_trackingAIComponent = nullptr;
    UQAnalyticsComponent* m_analyticsComponent = nullptr;  // "AnalyticsComponent"
    UQActionQueueComponent* m_actionQueueComponent = nullptr;  // "ActionQueueComponent"
    UQContextAttackManager* m_contextAttackManager = nullptr;  // "QContextAttackManager": the local player's context attacks
    FOnQReceivedPlayer NotifyReceivedPlayer;  // after ReceivedPlayer, with this controller
    // While set, the player's shots take nothing from the magazine (a cheat).
    bool m_isInfiniteAmmoCheatActivated = false;
    // The pawn the player's throws lock onto [opt] and the bone of its mesh they aim at.
    AQPawn* m_currentWeaponThrowingTarget = nullptr;
    FName m_weaponThrowingTargetBone;
    // The look input (pitch and yaw) the controller applied last; a weapon's recoil yields to it.
    FRotator GetFrameRotationInput() const { return m_frameRotationInput; }
    void UpdateRotation(float deltaTime) override;
    FRotator m_frameRotationInput = FRotator::ZeroRotator;
    UQCommentatorComponent* m_commentatorComponent = nullptr;  // the player's radio commentator
    UQCombatMusicComponent* m_combatMusicComponent = nullptr;  // default subobject "QPlayerCombatMusicComponent"
    // ---- feedback: commentator, voice events, slow motion ----
    UQVoiceEventManager* m_voiceEventManager = nullptr;  // "VoiceEventManager"
    FOnQPawnSpawned OnPawnSpawned;
    void SetPawn(APawn* inPawn) override;
    void OnRep_Pawn() override;
    // kind 3 (direct) and 4 (delayed) feedback go to the commentator; other kinds and a controller
    // without commentator do nothing. params [opt].
    void EnqueueCommentatorFeedback(uint8 kind, FName eventName, const FQCommentatorPlaybackItem_ContextParams* params, bool ignorePlayerLocation);
    // A quest's advertisement line for the commentator; a null line is ignored.
    void PlayQuestAdvertismentOnCommentator(UQVoiceLine* voiceLine);
    DECLARE_CLIENT_RPC(ClientPlayQuestAdvertismentOnCommentator, Reliable, UQVoiceLine*, voiceLine)
    // A client's slow-motion request: the game state's manager is no client's to call, so the request
    // comes through the player's own controller. Only the caller's own pawn and the pawn it is paired
    // with in an aligned attack may be slowed, with a finite duration of at most m_maxClientSlomoDuration,
    // no sooner than the pawn's contextual timeout after the last one the server granted it.
    DECLARE_SERVER_RPC(ServerActivateSlomo, Reliable, WithValidation, AActor*, targetActor, float, slomoDuration)
    DECLARE_SERVER_RPC(ServerActivatePairedSlomo, Reliable, WithValidation, AActor*, firstTarget, AActor*, secondTarget, float, slomoDuration)
    float m_maxClientSlomoDuration = 5.0f;     // config: seconds a client may ask for
    float m_maxSlomoPartnerDistance = 600.0f;  // config: units between the pawn and its aligned-attack partner
    TWeakObjectPtr<APawn> m_lastSpawnedPawn;   // runtime: the pawn OnPawnSpawned last told of

    // ---- teleport ----
    // A client's teleport of an actor. With cheats for this player the actor goes where it is asked;
    // without, only the victim of the caller pawn's running aligned attack is placed, and at the
    // server's own pose for it, never the client's values; anything else is refused and logged.
    DECLARE_SERVER_RPC(ServerTeleportTo, Reliable, WithValidation, AActor*, actor, FVector, DestLocation, FRotator, DestRotation, bool, bIsATest,
                       bool, bNoCheck)
    bool m_tutorialManagerEnabled = true;                 // config
    bool m_tutorialManagerEnabledNotPersistent = false;   // switched on for this session only
    // The connection's byte rates as the engine last reported them (bytes per second).
    float m_incomingBytesPerSecond = 0.0f;
    float m_outgoingBytesPerSecond = 0.0f;
    FOnQPawnRestarted m_onPawnRestarted;
    TWeakObjectPtr<AQBeaconManager> m_beaconManager;  // server: this player's beacon manager
    // the player's end of the game's own replication scheme ("PlayerRepManagerComponent")
    UQPlayerReplicatedComponentManager* m_playerRepManagerComp = nullptr;
    UQQuestStateComponent* m_questStateComponent = nullptr;  // the player's quests
    // the player's end of pawn movement replication ("Client Movement Component")
    UQPlayerMovementReplicationComponent* m_movementReplicationComponent = nullptr;

    static FOnQPlayerControllerDestroyed OnPlayerControllerDestroyed;
    // Server: raised by the death of a pawn this player killed, after the statistics heard of it.
    FOnQPlayerKill OnKill;

    // ==== state and lifecycle (QPlayerControllerLifecycle.cpp) ========================    // Possession: registers the pawn as a target of the AI world's zone, starts the local player's
    // analytics, gives a player pawn the health its profile kept (its maximum when the profile keeps
    // none, or not less than it), then OnPawnSpawned. UnPossess undoes the zone and analytics.
    void Possess(APawn* inPawn) override;
    void UnPossess() override;
    // Client restart and acknowledgement: control is free again (move input, camera post process),
    // the HUD gets the pawn, the client's analytics start.
    void ClientRestart_Implementation(APawn* newPawn) override;
    void AcknowledgePossession(APawn* pawn) override;
    // The engine makes the HUD; the game's gets the pawn (not on a client, which hears of it later)
    // and OnHudChanged fires. Another class is an error in the log and the controller goes on without.
    void ClientSetHUD_Implementation(TSubclassOf<AHUD> newHUDClass) override;
    void FellOutOfWorld(const UDamageType& damageType) override;
    // "BPE <function> ..." runs a function by name on the controller and its pawn: only where this
    // machine allows the player cheats, and only functions marked as exec or script-callable
    // (QPlayerControllerCheats.cpp).
    bool ProcessConsoleExec(const char* cmd, FOutputDevice& ar, UObject* executor) override;
    // A vehicle's bindings take input before every other component.
    void BuildInputStack(TArray<UInputComponent*>& outInputStack) override;

    // ---- respawn flow (server; the prompt where a HUD exists) ------------------------------
    // Dead: a hostile player waits m_respawnTimeHostilePlayer seconds, anyone else gets the prompt at
    // once. Replaces the engine's freeze: the game mode's respawn guard holds the wait.
    void BeginInactiveState() override;
    // Alive again: the prompt goes, the player is no longer hostile.
    void EndInactiveState() override;
    // time (seconds) <= 0 shows the prompt at once; else the wait runs, the first local player sees
    // "Waiting to respawn", and the prompt shows when it ends.
    void StartRespawnTimer(float time);
    void ClearRespawnTimer();
    // The respawn input: asks the server to restart while the controller waits; while the death screen
    // shows and the pawn still exists, waits for the pawn to go (m_isRespawnPending) and asks then.
    void DoRespawn();
    bool IsRespawnPending() const { return m_isRespawnPending; }
    // Waiting as the engine has it, and no respawn wait running (on the server the wait refuses the
    // player's restart request; on the client it keeps the request from being sent).
    bool IsWaitingToRestart() const override;
    int32 GetRespawnPromptId() const { return m_respawnPromptId; }

    float m_respawnTimeHostilePlayer = 0.0f;      // seconds a hostile player waits to respawn
    float m_invisiblePawnHysteresisValue = 5.0f;  // config
    UQPlayerMatchmakingComponent* m_matchmakingComponent = nullptr;   // "MatchmakingComponent"
    UQPlayerAchievementComponent* m_achievementsComponent = nullptr;  // "PlayerAchievementsComponent"
    FOnQPossessionChanged OnPossessionChanged;  // (controller, previous pawn, new pawn)
    FOnQHudChanged OnHudChanged;
    FOnQPlayerStateReplicated m_onPlayerStateReplicated;  // client: the player state arrived
    int32 m_rhiCmdBypass = 0;  // "r.RHICmdBypass" when the controller was initialised
    TArray<FString> m_spawnDirectorDebugData;  // replicated, owner only

private:
    void RespawnTimerExpired();
    // A respawn the death screen asked for while the pawn lived, once the pawn is gone and the
    // controller waits (SetPawn, the inactive state and the end of the wait each try).
    void RetryPendingRespawn();
    // The pawn this controller last told OnPossessionChanged of.
    TWeakObjectPtr<APawn> m_possessionPawn;
    FTimerHandle m_respawnTimerHandle;
    int32 m_respawnPromptId = -1;
    bool m_isRespawnPending = false;

public:
    // ==== combat and item input, aiming, focus (QPlayerControllerCombatInput.cpp) ============
    // The handlers of the combat and item bindings: each asks its control restriction first, then
    // hands the work to the pawn, its inventory, its rage component or the action queue.
    static void DeclareCombatInputReflection(FClassBuilder& c);
    // The player holds aim: the owning client and the server keep m_wantsToAim in step, the pawn
    // aims from the next frame while its weapon allows it.
    void StartAiming();
    void StopAiming();
    // Stores the wish; passes it once to the other side (server to owning client, client to server).
    void SetWantsToAim(bool wantToAim);
    bool WantsToAim() const { return m_wantsToAim; }
    bool IsAimingInput() const { return m_isAiming; }
    bool IsZooming() const { return m_isZooming; }
    // Only stores the value; more than m_maxAimChangesPerSecond on average, or a wish to aim while
    // aiming is restricted, are refused and the client hears the server's value again.
    DECLARE_SERVER_RPC(ServerSetWantsToAim, Reliable, WithValidation, bool, wantToAim)
    DECLARE_CLIENT_RPC(ClientSetWantsToAim, Reliable, bool, wantToAim)
    // Two presses of either fire button within m_doubleAttackInputTriggerTime try the double attack.
    void StartPrimaryFire();
    void StartSecondaryFire();
    void StopSecondaryFire();
    void DoKickAttack();
    void Reload();
    // "Interact or Reload": the press remembers whether a release may reload.
    void ReloadButtonPressed();
    void ReloadIfNotInteracting();
    // A local controller queues the switch (ignoreQueue: not), the server's copy runs it at once.
    void ActivateEquipSlotItems(int32 activateIndex, bool ignoreQueue);
    void ActivateEquipSlotNext();
    void ActivateEquipSlotPrev();
    void ActivateLastActiveInventoryActor();
    void EquipFirstSlotItem();
    void EquipSecondSlotItem();
    void EquipThirdSlotItem();
    void EquipFourthSlotItem();
    void OnInventoryPressedDown();
    void OnInventoryPressedUp();
    void OnInventoryPressedRight();
    void OnInventoryPressedLeft();
    void OnInventoryReleasedDown();
    void OnInventoryReleasedUp();
    void OnInventoryReleasedRight();
    void OnInventoryReleasedLeft();
    // The d-pad direction held (0 down, 1 up, 2 right, 3 left); false for another value.
    bool IsInventoryDirectionHeld(int32 direction) const;
    void ActivateNextShootingComponent();
    // The health hold and the drugs press share one button: a hold takes health, a tap drugs.
    void ActivateHealth();
    void DrugsPressed();
    void DrugsReleased();
    void ToggleFlashLight();
    // The pawn's accuracy; 0 without a pawn.
    float GetAccuracy() const;
    AActor* GetFocusedActorLast() const { return m_focusedActorLast.Get(); }
    // Kept for the bindings; an interrupted interact key changes nothing here.
    void InteractKeyInterrupted(uint8 button, bool passThroughOnInterrupt) {}
    // The player drives a vehicle (the controlled pawn is one) or rides in one (QPlayerControllerVehicle.cpp).
    bool IsInVehicle() const;
    // PlayerTick's per-frame steps of the local controller, in this order.
    void UpdateCombatInputFrame();
    void UpdateAiming();
    void UpdateFocusedActor();
    void UpdateWeaponThrowingTarget();
    void PlayerTick(float deltaTime) override;

    bool m_wantsToAim = false;
    bool m_isAiming = false;
    bool m_isZooming = false;
    bool m_wasReloadValidOnPress = false;
    bool m_isQuickLootInputHeld = false;
    float m_doubleAttackInputTriggerTime = 0.05f;  // seconds between two fire presses of a double attack
    float m_maxAimChangesPerSecond = 20.0f;        // config: aim wishes a client may send, on average
    FQRefillingBudget m_aimChangeBudget;           // runtime
    TWeakObjectPtr<AActor> m_focusedActorLast;
    float m_focusedActorRange = 2000.0f;  // units
    float m_weaponThrowingMaxDistance = 1300.0f;
    float m_weaponThrowingDistanceStickiness = 15.0f;
    float m_weaponThrowingMaxAngle = 15.0f;  // degrees
    float m_weaponThrowingAngleStickiness = 5.0f;
    float m_weaponThrowingTargetStickiness = 1.0f;
    float m_weaponThrowingDistanceInfluence = 0.025f;

private:
    void HandleFuryInputPressed();
    void HandleFuryInputHeld();
    void HandleFuryInputReleased();
    // Offered to the context attacks, else both hands' combined attack; true when taken.
    bool TryDoubleAttack();
    void StartFireInput(uint8 fireInput);
    void StopFireInput(uint8 fireInput);
    // The reload of Reload and ReloadIfNotInteracting once their own conditions hold.
    void ReloadPawnWeapons();
    void QueueInventoryAction(int32 subKind, int32 value, UObject* target);
    bool IsInteractionOfferedForInput(uint8 input) const;
    float m_lastFirePressTime = 0.0f;  // game seconds of the last accepted fire press; 0 after a release
    bool m_healthTakenByHold = false;
    bool m_drugsPressValid = false;
    uint8 m_furyModeJustActivated = 0;
    uint8 m_inventoryDirections[4] = {0, 0, 0, 0};  // down, up, right, left
    // ==== end of combat and item input ==========================================================

public:
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    static void DeclareLifecycleReflection(FClassBuilder& c);
    // ==== end of state and lifecycle ==========================================================
    // ==== input bindings and movement input (QPlayerControllerInput.cpp) ======================
    // The player's keys and sticks become game actions through one table of bindings, bound by the
    // handlers' names on the controller's input component; a handler the controller does not have is
    // skipped with a warning. Handlers run where the player sits (owning client, standalone or listen
    // server); each toggle changes this machine at once and repeats itself on the server, which holds
    // the call to its own copy of the pawn, its restrictions and a per-second budget.
    //
    // Set-up: the game's player input (when its class is there), its notifications, the table in
    // binding order, the cheat manager's bindings, then a fresh set of control restrictions.
    void InitInputSystem() override;
    // The engine's step, then the player's turn-speed factors scale the frame's look input.
    void PostProcessInput(float deltaTime, bool bGamePaused) override;
    // The camera's lowest view pitch blends toward the crouch target (the last of PlayerTick's steps).
    void UpdateCrouchViewPitch(float deltaTime);
    // The player input class the set-up creates: the game's ("QPlayerInput") when it is registered,
    // else null (the engine's). The game's input answers the hold events and the notifications.
    virtual UClass* GetGamePlayerInputClass() const;
    // Binds HandleInputEvent and HandleLastInputMethodChanged to the player input's notifications,
    // each once. Nothing while the game's input class is not there.
    virtual void BindPlayerInputNotifications();

    // movement and look (axes)
    // Along the control rotation's forward (flat while walking or falling) and right, then the
    // stick-dependent walk speed; each stores its value.
    void AddMoveForwardInput(float Val);
    void AddMoveRightInput(float Val);
    void AddPitchInput(float val) { Super::AddPitchInput(val); }
    void AddYawInput(float val) { Super::AddYawInput(val); }
    // The per-player turn-speed factors (yaw, pitch) kept by the game's player input; the getter
    // answers false, outputs untouched, without one.
    void SetPlayerTurnSpeedModifiers(float turnLRMod, float turnUDMod);
    bool GetPlayerTurnSpeedModifiers(float& turnLRMod, float& turnUDMod) const;
    void ResetPlayerTurnSpeedModifiers() { SetPlayerTurnSpeedModifiers(1.0f, 1.0f); }

    // jump, crouch, sprint
    // Jumping while crouched stands up instead; QCR_Jump blocks the press.
    void DoJump();
    void EndJumpInput();
    void ToggleCrouch();
    void LocalToggleCrouch();
    // Ends a crouch, whatever the restrictions (on a client also on the server).
    void ForceEndCrouch();
    void ToggleSprint();
    // The sprint key released after a hold ends a running sprint.
    void HoldReleaseSprint();
    void LocalToggleSprint();
    // Ends a sprint, whatever the restrictions (on a client also on the server).
    void ForceEndSprint();
    bool IsJumpButtonDown() const { return m_isJumpButtonDown; }

    // input notifications
    // Any input of the player restarts the voice events' idle timer.
    void HandleInputEvent();
    // A change of the device kind is broadcast once.
    void HandleLastInputMethodChanged(bool isGamepad);
    bool WasLastInputGamepad() const { return m_lastInputWasGamepad; }
    DECLARE_MULTICAST_DELEGATE_OneParam(FOnQLastInputMethodChanged, bool);
    FOnQLastInputMethodChanged OnLastInputMethodChanged;  // (isGamepad)

    // The server's side of the toggles: only for the caller's own living pawn, under the server's
    // restrictions, within m_maxMovementInputCallsPerSecond; a force-end never starts anything.
    DECLARE_SERVER_RPC(ServerSetJumpInputDown, Reliable, WithValidation, bool, isInputKeyDown)
    DECLARE_SERVER_RPC(ServerToggleCrouch, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerToggleSprint, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerForceEndCrouch, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerForceEndSprint, Reliable, WithValidation)
    static void DeclareInputReflection(FClassBuilder& c);

    bool m_shouldSprint = false;       // mirrors the movement component's sprint
    bool m_isJumpButtonDown = false;
    bool m_lastInputWasGamepad = false;
    class UCurveFloat* m_walkSpeedCurve = nullptr;  // stick deflection -> walk-speed factor [opt]
    float m_minSprintWalkSpeedModifier = 0.9f;      // a factor below ends a running sprint
    float m_viewPitchMinCrouched = 0.0f;            // degrees; 0 leaves the camera's limit alone
    float m_savedViewPitchMin = 0.0f;               // runtime: the camera's limit before the crouch
    float m_targetViewPitchMin = 0.0f;              // runtime: 0 for none
    float m_maxMovementInputCallsPerSecond = 10.0f;  // config: jump, crouch and sprint calls together
    FQRefillingBudget m_movementInputCallBudget;     // runtime

private:
    // After each movement axis: the walk-speed factor from the stick, which may end the sprint.
    void UpdateWalkSpeedFromStick();
    // Binds the table (and the cheat manager's) on the input component, in order.
    void BindInputTable();
    void BindCheatInput();
    // The server's common checks of the toggles; false (logged and counted) refuses the call.
    bool AcceptMovementInputCall(const char* call, EQPlayerControlRestriction restriction);

public:
    // ==== end of input bindings and movement input ============================================
    // ---- profile access and player identity ------------------------------------------------
    static void DeclareProfileReflection(FClassBuilder& c);
    // The profile's save data for reading; the profile must be initialised.
    const FQPlayerCharacterSaveData& GetProfileDataForReading() const;
    // Console commands (SaveProfile above): run where the console runs them; a client reaches the
    // server's only through ServerExecCommand, i.e. only where the server allows it cheats.
    void LoadProfile();
    // A fresh profile of the character class; the skills and what pawns computed for the player go.
    void ResetProfile(FName className);
    // Stores location as the profile's last one on this map when the map changed, it lies farther than
    // LastLocationThreshold from the stored one, or force is set; then asks for an automatic save.
    // Nothing without a parking-lot manager.
    void SetLastPlayerLocation(const FVector& location, bool force);
    void RecordPlayerPosition();
    // The free key/value store of the profile: one pair per key. Only the controller of the machine
    // that owns the profile writes it; a server's copy of a remote player's controller logs and
    // changes nothing.
    void SetProfileValueForKey(FName key, const FString& value);
    // The value of the key; empty without one (or without a profile).
    FString GetProfileValueForKey(FName key) const;
    // The player's key of quest state and statistics: the hexadecimal text of the unique net id (the
    // player number without one) followed by the selected character slot (-1 for none). Built on
    // first use and again when the selected slot changes; none without a profile manager or player state.
    FName GetPlayerUniqueName();
    void UpdatePlayerUniqueName();
    void OnProfileChanged();
    // The pawn's health as the profile's stored health (with the automatic-save request).
    void HandlePawnHealthChanged(float newHealth);
    // Server, when a profile arrives: the pawn takes the profile's stored health (its full health when
    // none is stored or it is not below the maximum) and, with a stored location on this map, goes to
    // the start the game mode chooses for it.
    void HandleNewCharacterProfile(FQPlayerCharacterSaveData& newProfile);
    // The pawn's inventory actor was set: on the server with a profile its inventory is rebuilt from
    // the profile (at once, or once the class mesh is on), and where the profile is saved from here its
    // changes are written back.
    void OnInventorySet();
    // Server: the pawn's inventory from the profile's records (the class's default inventory when the
    // profile holds none), then written back once.
    void SetupInventoryFromProfile();
    void HandleInventoryChanged(class AQInventory* pInv, class UQInventoryItem* pItem);
    // The inventory into the profile (with the automatic-save request).
    void HandleInventorySetupChanged();
    // The pawn puts its class's mesh on.
    void RefreshPawnCharacterClass();
    void BindInventoryHandlers();
    void UnbindInventoryHandlers();
    // SetupInventoryFromProfile now when the pawn's mesh is on (or its class brings none), else once
    // the class mesh is set.
    void SetupInventoryFromProfileWhenMeshIsSet(AQPawn* pawn);
    void StopWaitingForClassMesh();
    // OnInventorySet listens to the pawn's inventory (once); told at once when the possessed pawn has one.
    void BindOnInventorySet(APawn* pawn);
    // HandlePawnHealthChanged listens to this health component (and no longer to the one before).
    void BindPawnHealth(class UQHealthComponent* health);
    // Script event: the profile holds no inventory; the character class's defaults are given.
    virtual void ResetCharacterProfile(FName className) {}
    // The world's map name without its streaming-level prefix: the key of the profile's map records.
    FString GetProfileMapName() const;
    class AQPlayerCamera* GetQPlayerCamera() const;
    class AQInventory* GetInventory() const;

    static constexpr float LastLocationThreshold = 5000.0f;  // units
    static constexpr float LastLocationThresholdSquared = LastLocationThreshold * LastLocationThreshold;
    FName m_playerUniqueName;  // runtime cache; none until first built
    FDelegateHandle m_inventoryMeshSetHandle;                  // SetupInventoryFromProfile waiting for the class mesh
    TWeakObjectPtr<class UQCharacterClassComponent> m_inventoryMeshSetSource;
    TWeakObjectPtr<class AQInventory> m_boundInventory;         // the inventory whose changes are written back
    TWeakObjectPtr<class UQHealthComponent> m_boundHealth;      // the health written back
    FDelegateHandle m_boundHealthHandle;
    FTimerHandle m_recordPositionTimer;                         // RecordPlayerPosition every few seconds
    TWeakObjectPtr<class UQRKProfileManager> m_uniqueNameProfileManager;  // the manager OnProfileChanged listens to

    // ---- input recording and playback (QPlayerControllerInputRecording.cpp) ------------------
    // Console commands of the machine whose console runs them; each acts only when the player input
    // is the game's (UQPlayerInput), so they idle on a server's copy of a remote player's controller.
    // duration > 0 (seconds) ends and saves the recording by itself.
    void StartInputRecording(float duration);
    // Ends the recording and saves it as a record under /Game/PlayerInputRecords/.
    void StopInputRecording();
    // On the console the record is named by its path (kept in memory, or a content file); none plays nothing.
    void PlayInputRecord(UQPlayerInputRecord* recordToPlay);
    void StopInputPlayback();
    static void DeclareInputRecordingReflection(FClassBuilder& c);
    // ---- end of input recording and playback ---------------------------------------------------
    // ---- server trace of a remote player's input effects (QPlayerControllerInputTrace.cpp) ----
    // While LogQPlayerController lets Verbose through (-LogCmds="LogQPlayerController Verbose"), the
    // server logs one line whenever what a remote player's input changes on its pawn changes: the
    // view yaw, movement mode, sprint, jump button, aim, the drawn weapon, its magazine, reload and last
    // shot report taken; and the position when the pawn moved, at most every
    // InputTraceMoveIntervalSeconds. Scripted runs read it.
    void Tick(float deltaSeconds) override;
    void TraceServerInputEffects();
    static constexpr float InputTraceMoveIntervalSeconds = 0.25f;
    FString m_lastInputTraceState;   // the last traced state, without the position
    FVector m_lastInputTraceLocation = FVector::ZeroVector;
    float m_lastInputTraceTime = -1.0f;
    // ---- end of server trace of input effects ------------------------------------------------
    // ==== HUD, menus and client messages (QPlayerControllerHUD.cpp) ============================
    // The HUD lives only on the player's own machine: the server reaches it through the client calls
    // below, the client through the local functions. Every function that needs the game's HUD does
    // nothing without one (always so on a dedicated server) and answers false, or -1 for an id.
    static void DeclareHUDReflection(FClassBuilder& c);

    // ---- client message calls (what the server sends for the HUD) ----
    // Text is cut to MaxClientMessageLength bytes (whole UTF-8 characters) and display times kept within
    // [0, MaxClientMessageSeconds]: a server fault must not flood or freeze a player's screen (the
    // HUD keeps the latest AQHUD::MaxKeptEntries of each kind). A kind outside its enumeration shows
    // as the first kind.
    static constexpr int32 MaxClientMessageLength = 1024;
    static constexpr float MaxClientMessageSeconds = 600.0f;
    DECLARE_CLIENT_RPC(ClientShowHUDMessage, Unreliable, float, timeSeconds, FString, headLine, FString, message)
    DECLARE_CLIENT_RPC(ClientShowLocalizedHUDMessage, Unreliable, float, timeSeconds, FText, headLine, FText, message)
    DECLARE_CLIENT_RPC(ClientShowGenericMessage, Unreliable, float, msgDisplayTimeSeconds, FString, msgCaption, FString, msgText,
                       EQUiGenericMessageTypes, type)
    DECLARE_CLIENT_RPC(ClientShowLocalizedGenericMessage, Unreliable, float, msgDisplayTimeSeconds, FText, msgCaption, FText, msgText,
                       EQUiGenericMessageTypes, type)
    DECLARE_CLIENT_RPC(ClientShowToasterMessage, Unreliable, float, msgDisplayTimeSeconds, FString, msgCaption, FString, msgText, FString, subMsg,
                       EQToasterMessageType, msgType, EQUiToasterMessageImages, msgImage, FName, msgQuestId)
    DECLARE_CLIENT_RPC(ClientShowLocalizedToasterMessage, Unreliable, float, msgDisplayTimeSeconds, FText, msgCaption, FText, msgText, FText,
                       subMsg, EQToasterMessageType, msgType, EQUiToasterMessageImages, msgImage, FName, msgQuestId)
    DECLARE_CLIENT_RPC(ClientShowEventTrackerMessage, Unreliable, int32, type, FText, message, int32, icon, int32, amount)
    DECLARE_CLIENT_RPC(ClientShowHUDNotification, Reliable, FString, notificationText)
    // The player's tutorial manager shows an entry (maxMsgDurationOverride <= 0: the entry's own
    // duration); nothing without a tutorial component.
    DECLARE_CLIENT_RPC(ClientShowTutorialMessage, Unreliable, FName, msgName, bool, forceShowMsg, float, maxMsgDurationOverride)
    // The tab the in-game menu opens on next; a value outside the tabs is ignored.
    DECLARE_CLIENT_RPC(SetNextIngameMenuTab, Reliable, EQIngameMenu, type)
    // The struggle display state for the HUD (SetQTEState); the time kept as the messages' times are.
    DECLARE_CLIENT_RPC(ClientSetQTEData, Unreliable, bool, qteActive, float, timeSeconds)
    // Movies through the script library on the player's machine.
    DECLARE_CLIENT_RPC(ClientPlayMovie, Reliable, FString, movieName, FVector2D, resolution, bool, skippable, bool, lockMovement)
    DECLARE_CLIENT_RPC(ClientStopMovie, Reliable)
    DECLARE_CLIENT_RPC(ClientSkipMovie, Reliable)
    // The skip-movie input: as ClientSkipMovie.
    void OnSkipMovie();

    // ---- HUD messages and popups (local) ----
    // A subtitle message; its id, -1 without the game's HUD.
    int32 ShowHUDMessage(const FString& messageText);
    int32 ShowLocalizedHUDMessage(const FText& messageText);
    void UpdateHUDMessage(int32 messageIdentifierconst, const FString& messageText);
    bool RemoveHUDMessage(int32 messageIdentifier);
    void ShowHUDNotification(const FString& notificationText);
    // Opens a popup and holds the player back under "PopupRestriction" (all but the inventory
    // toggle of the first twelve kinds); the HUD frees the holder when the popup closes.
    void ShowPopup(EQUiPopupType type, const FText& message);
    void DisableLoadingScreen();
    static constexpr int32 HUDMessageSize = 16;
    static constexpr float DisableLoadingScreenMinSeconds = 4.0f;
    // The interaction prompts' records: added under a new id (-1 without the game's HUD), their
    // progress set, and removed; -1 and unknown ids change nothing.
    int32 GetHUDEntryIndex(const FQHUDMessage& record);
    void SetHUDInteractionProgress(int32 id, float value);
    void SetHUDValue(int32 id);

    // ---- in-game menu ----
    void ToggleIngameMenu();
    // Only a HUD that shows the menu holds the player back under "IngameMenuRestriction".
    void OpenIngameMenu();
    void CloseIngameMenu();
    // The trading screen only.
    void CloseMenuScreen();
    bool ToggleIngameMenuTab(int32 menuTab);

    // ---- options menu ----
    // Opening holds every kind under "IngameMenuRestriction" and, where the game is not a network
    // client, pauses it with the controller ticking on; closing undoes both.
    void ToggleOptionsMenu();
    void CloseOptionsMenu();
    // From an open options menu: to the menu map, or out of the game.
    void GoToMainMenuFromOptions();
    void QuitFromOptions();
    void QuitGame();

    // ---- HUD screens ----
    // While QCR_IngameMenu is active they answer true; otherwise whether the HUD is the game's. The
    // inventory toggle first ends a running simple looting instead.
    bool ToggleCraftingHUD();
    bool ToggleMapHUD();
    bool ToggleQuestHUD();
    bool ToggleSkillsHUD();
    bool ToggleTeamBrowserHUD();
    bool ToggleInventoryHUD();
    void ToggleSessionBrowserHUD();
    void ToggleCppUI();
    void ToggleScaleformHUD();
    void ToggleSlateHUD();

    // ---- communicate or make noise ----
    // Press, hold and release of the communicate button: a release performs the pawn's communication
    // unless the button offers an interaction, communication is restricted or the wheel is open.
    void CommunicateOrMakeNoise_Pressed();
    void CommunicateOrMakeNoise_Hold();
    void CommunicateOrMakeNoise_Released();
    bool TryOpenCommunicationWheel() { return false; }
    void CloseCommunicationWheel() {}
    void OpenQuickWeaponSelectionMenu() {}
    void CloseQuickWeaponSelectionMenu() {}
    // Whether the player's interaction sensor offers an interaction on button Y (the communicate
    // button); none without a sensor.
    virtual bool HasPossibleInteractionOnButtonY() const;
    bool m_wasMakeNoiseValidOnPress = false;  // transient

    // ---- other input ----
    bool OnConfirmUiInteractionPressed();
    bool OnConfirmUiInteractionReleased();
    // ==== end of HUD, menus and client messages ================================================

protected:
    // The player state binds itself to this controller's profile, on the server and the owning client.
    void InitPlayerState() override;
    void OnRep_PlayerState() override;

    // OnPawnSpawned for a pawn it has not told of last; null tells nothing.
    void NotifyPawnSpawned(APawn* pawn);

public:
    // ==== interaction (QPlayerControllerInteraction.cpp) ========================================
    // The controller's own player interaction sensor ("InteractionSensorPlayerComponent").
    class UQInteractionSensorPlayerComponent* m_interactionSensor = nullptr;
    // The sensor while it is registered and offers an interaction (the action queue's interaction
    // action and the interaction-aware buttons ask it); null otherwise.
    UQInteractionSensorPlayerComponent* m_interactionSensorComponent = nullptr;
    TWeakObjectPtr<AActor> m_currentInteractionActor;  // the actor whose interaction is current
    // Whether the offered interaction takes the button (a QE_InteractionButton value); none without one.
    bool HasPossibleInteractionForButton(uint8 button) const;
    // ==== end of interaction ===================================================================

    // ==== camera ===============================================================================
    // The camera manager takes the controller's camera data.
    void SpawnPlayerCameraManager() override;
    static void DeclareCameraReflection(FClassBuilder& c);
    class UQCameraData* m_cameraData = nullptr;  // the view-rotation tuning the camera gets
    // ==== end of camera ========================================================================

    // ==== suicide and the pawn's death (QPlayerControllerDeath.cpp) ============================
    static void DeclareDeathReflection(FClassBuilder& c);
    // Console command of the owning client: asks the server to end the pawn's life, unless the
    // controller is inactive or spectating.
    void Suicide();
    // The caller's own pawn only, and in a networked game only once it has lived more than
    // SuicideMinPawnAgeSeconds (an early call is refused and logged; the client may ask again). The
    // pawn's health component takes its whole health as damage of m_suicideDamagetype, instigated
    // by this controller and caused by the pawn.
    DECLARE_SERVER_RPC(ServerSuicide, Reliable, WithValidation)
    static constexpr float SuicideMinPawnAgeSeconds = 2.0f;
    TSubclassOf<UDamageType> m_suicideDamagetype;
    // Bound on the server to the possessed pawn's death: the death penalty, the owning client's call,
    // the death notifications, the cleared interaction, the profile's zero health and held saves, the
    // inventory handlers let go and the camera's standing pitch limit back. The client runs it from
    // ClientHandlePawnDied, without the server's first step.
    // (the killer travels as APawn: the pawn class includes this header)
    void HandlePawnDied(float ActualDamage, AQPawn* KillerPawn, const UDamageType* DamageType);
    DECLARE_CLIENT_RPC(ClientHandlePawnDied, Reliable, float, ActualDamage, APawn*, KillerPawn, UDamageType*, DamageType)
    // Script event: what the dead pawn's inventory [opt] loses; no body here.
    virtual void ApplyDeathPenalty(class AQInventory* inventory) {}
    // The death screen of the game's HUD on or off; false without one (always so on a dedicated server).
    bool ShowDeathScreen(bool display);
    // HandlePawnDied listens to this pawn's death (and no longer to the one before); null lets go.
    void BindPawnDied(AQPawn* pawn);
    DECLARE_MULTICAST_DELEGATE_OneParam(FOnQControllerPawnDied, AQPawnPlayer*);
    DECLARE_MULTICAST_DELEGATE_OneParam(FOnQAnyPlayerPawnDied, AQPlayerController*);
    FOnQControllerPawnDied OnPawnDied;            // with the controller's player pawn (may be null)
    static FOnQAnyPlayerPawnDied OnAnyPlayerPawnDied;  // game-wide, with the controller
    TWeakObjectPtr<AQPawn> m_diedBoundPawn;       // runtime: the pawn whose death HandlePawnDied hears
    FDelegateHandle m_diedBoundHandle;
    // Floating damage and XP numbers shown (on by default; ToggleDamageDisplay flips it on the server,
    // whose senders skip a player who switched it off; replicated to the owning client).
    bool m_displayDamageText = true;
    // ==== end of suicide and the pawn's death ==================================================

    // ==== weapon acquisition achievements (QPlayerControllerAchievements.cpp) ==================
    // A weapon item joined this player's inventory: a local player earns "Bff" for an orange-named
    // weapon of level 50 or more; on every machine the player's quest item of the weapon category's
    // crafting id is completed where its conditions allow (the changes are not committed).
    void OnWeaponItemAdded(class UQInventoryItem_Weapon* weapon);
    static constexpr int32 BffAchievementMinWeaponLevel = 50;
    // A recipe of this player's inventory made the weapon (on the server, and on the owning client
    // when the weapon's record is there): a local player earns "Bff" for a legendary weapon of level
    // 50 or more.
    void OnWeaponItemCrafted(class UQInventoryItem_Weapon* weapon);
    // Raised where a recipe of this player's inventory made something (server and owning client).
    PlayerItemCraftedSignature OnItemCrafted;
    // ==== end of weapon acquisition achievements ==============================================

    // ==== HUD markers, waypoints and crosshair (QPlayerControllerHUDMarkers.cpp) =================
    // Server: the marker's visibility for this player (one record per marker, marked for sending
    // when it changes); false for a null marker.
    bool SetHUDMarker(UQHUDMarkerComponent* marker, uint8 value);
    // Server: drops the marker's record; nothing when it has none.
    void RemoveHUDMarker(UQHUDMarkerComponent* marker);
    // Client: the HUD reads the list when it draws.
    void OnRep_HudMarkerRepData();
    // The player's map waypoint, through the player state's server calls.
    void SetCustomWaypoint(float x, float y);
    void RemoveCustomWaypoint();
    // Whether the HUD draws the crosshair: not while aiming or in a vehicle; in a struggle only when
    // there is nothing to press; otherwise with a ranged weapon in hand.
    bool ShouldDisplayCrosshair() const;
    // The struggle's attack prompt while the player has an attack to perform (isActive set true);
    // otherwise no button and isActive as passed.
    QCrosshairButton GetCrosshairPromptType(bool& isActive) const;
    static void DeclareHUDMarkerReflection(FClassBuilder& c);
    // The markers shown to this player; only this player's machine receives the controller.
    FQHUDMarkerRepDataArray m_hudMarkerRepData;
    // ==== end of HUD markers ====================================================================

    // ==== console commands and cheats (QPlayerControllerCheats.cpp) ============================
    // A client's console line reaches the server only through ServerCommand (ServerExecCommand),
    // and runs there only for a player with a cheat manager: the game mode gives one to the players
    // it allows cheats (AQGameInfo::AllowCheats; on a dedicated server none unless the configuration
    // names them). Every dropped line is logged with the player's name.
    static void DeclareCheatReflection(FClassBuilder& c);
    void ServerCommand(const FString& command);
    // The engine's cheat step where this machine decides (the server asks the game mode); a client
    // then asks the server, whose game mode decides again: the request grants nothing by itself.
    void EnableCheats() override;
    DECLARE_SERVER_RPC(ServerEnableCheats, Unreliable, WithValidation)
    // The quest and dialogue graphs' console line for a remote player's own machine.
    DECLARE_CLIENT_RPC(ClientConsoleCommand, Reliable, FString, Command)
    // Whether this machine allows the player its cheats and developer calls (it has a cheat manager).
    bool AreCheatsAllowed() const { return CheatManager != nullptr; }
    // The player state's name, else the controller's: what refusals are logged with.
    FString GetPlayerNameForLog() const;
    // A dropped line is logged cut to this many bytes.
    static constexpr int32 MaxLoggedCommandLength = 256;
    // ==== end of console commands and cheats ===================================================
    // ==== dialogue, session and travel calls (QPlayerControllerSession.cpp) =====================
    static void DeclareSessionReflection(FClassBuilder& c);
    // The dialogue manager sends the event to the dialogue actors of the named classes. Refused unless
    // the id holds at most MaxDialogueEventIdLength bytes and there are at most
    // MaxDialogueEventActorClasses references, each to a dialogue actor class under the game's content
    // root that is loaded already: the server loads nothing a client names. Refused too past
    // m_maxDialogueEventsPerSecond on average, since each event walks the world's actors.
    DECLARE_SERVER_RPC(ServerOnDialogueSystemEvent, Reliable, WithValidation, FString, id, TArray<FString>, actorClasses)
    static constexpr int32 MaxDialogueEventActorClasses = 8;
    static constexpr int32 MaxDialogueEventIdLength = 128;
    float m_maxDialogueEventsPerSecond = 4.0f;  // config
    FQRefillingBudget m_dialogueEventBudget;     // runtime
    // A client asks the server; standalone travels to "?restart"; a server travels its world to
    // "?Restart". The server takes a client's request only from a player it allows cheats.
    void RestartLevel();
    DECLARE_SERVER_RPC(ServerRestartLevel, Reliable, WithValidation)
    // The levels' scripts hear of the player's fast travel for a quest; the travel is theirs. Refused
    // without a living pawn, for an empty id or one longer than MaxFastTravelQuestIdLength, and past
    // m_maxFastTravelsPerSecond on average.
    DECLARE_SERVER_RPC(ServerFastTravel, Reliable, WithValidation, FString, questID)
    static constexpr int32 MaxFastTravelQuestIdLength = 128;
    float m_maxFastTravelsPerSecond = 0.5f;  // config
    FQRefillingBudget m_fastTravelBudget;   // runtime
    // The player's loading screen closed: the first time, the level scripts hear of it (on the server
    // once per player, whatever the client repeats); the delegate fires; a client tells the server.
    void TriggerLoadingScreenClosed(bool wasFirstTime);
    DECLARE_SERVER_RPC(ServerTriggerLoadingScreenClosed, Reliable, WithValidation, bool, wasFirstTime)
    DECLARE_MULTICAST_DELEGATE_OneParam(FOnQLoadingScreenClosed, bool);
    FOnQLoadingScreenClosed OnLoadingScreenClosed;  // (wasFirstTime)
    bool m_startScreenClosedReported = false;       // runtime, server: the level scripts heard of the first close
    // A player's message on every player's HUD, headed "Message from <name>:". Refused past
    // m_maxPlayerMessagesPerSecond on average; a player without player state shows nothing.
    void SendMessage(const FString& message);
    DECLARE_SERVER_RPC(ServerSendMessage, Reliable, WithValidation, FString, message)
    float m_maxPlayerMessagesPerSecond = 0.5f;  // config
    FQRefillingBudget m_playerMessageBudget;    // runtime
    // ==== end of dialogue, session and travel calls ============================================
    // ==== quest and dialogue calls (QPlayerControllerQuests.cpp) ================================
    static void DeclareQuestReflection(FClassBuilder& c);
    // Console commands on the machine that runs them (a client reaches the server's through
    // ServerCommand, which runs only for cheat players): a quest of this player active, the test
    // quest, and this player into or out of a quest group (server only; a group id of at most
    // MaxQuestGroupIdLength bytes).
    void ActivateQuest(FName questId);
    void TestQuest();
    void JoinQuestGroup(const FString& group);
    void LeaveQuestGroup(const FString& group);
    static constexpr int32 MaxQuestGroupIdLength = 128;
    // The quest debug screen's action on a group quest (EQQuestDebugGroupAction). A developer's tool:
    // refused unless the server allows the player cheats; an action out of range or a hash no group or
    // quest has is logged and changes nothing.
    DECLARE_SERVER_RPC(ServerDebugGroupQuestAction, Reliable, WithValidation, uint32, groupHash, uint32, questHash, uint8, action)
    // The dynamic quest selection's candidates drawn from the pawn for 20 s (the chosen one blue), and
    // listed in the log.
    DECLARE_CLIENT_RPC(ClientDebugDynamicQuestVisuals, Unreliable, TArray<FQQuestDebugDataDynamicVisuals>, visuals)
    static constexpr float DynamicQuestVisualsSeconds = 20.0f;
    // The player's replicated quest records, applied to the quest state component when they arrive.
    void OnRep_QuestProcessState();
    void OnRep_QuestStateNonShared();
    FQQuestStatePlayerArray m_questState;   // replicated: the player's own part of each quest
    FQQuestStateArray m_questStateNonshared;  // replicated: the player's and its groups' quests
    // The server starts a dialogue on the player's machine: the dialogue manager there takes the
    // dialogue with this controller as the player and the partners given.
    DECLARE_CLIENT_RPC(StartDialogue, Reliable, UQDialogue*, dialogue, AActor*, character1, AActor*, character2, AActor*, character3, AActor*,
                       character4, FString, debugCaller, bool, enterDialogeMode)
    // The player chose sentence in the ordinary dialogue his machine runs (a null sentence: it ended
    // there). Taken only while the server's run of that dialogue runs for him and offers that
    // sentence (QPlayerControllerDialogue.cpp).
    DECLARE_SERVER_RPC(ServerChooseDialogueSentence, Reliable, WithValidation, UQDialogue*, dialogue, UQDialogueNodeActionTriggerSentence*, sentence)
    // ==== end of quest and dialogue calls ======================================================
    // ==== matchmaking and vehicle beacons (QPlayerControllerOnline.cpp) =========================
    static void DeclareOnlineReflection(FClassBuilder& c);
    // Console commands of the player's machine, through the matchmaking component.
    void DoMatchmaking(const FString& mapName);
    // Flags "0" (any case) stand for none.
    void OnlineTestAllocateServer(const FString& mapName, const FString& version, const FString& flags);
    void OnlineTestRefreshQOSScoreTable();
    // GVehicleBeaconsEnabled on the server and, through ClientToggleVehicleBeacons, on the owning
    // client. The switch is the whole process's: refused unless the server allows the player cheats.
    void EnableVehicleBeacons();
    void DisableVehicleBeacons();
    DECLARE_SERVER_RPC(ServerToggleVehicleBeacons, Reliable, WithValidation, bool, enableBeacons)
    DECLARE_MULTICAST_RPC(ClientToggleVehicleBeacons, Reliable, bool, enableBeacons)
    // Sets the switch and says so in the log.
    static void SetVehicleBeaconsEnabled(bool enableBeacons);
    // ==== end of matchmaking and vehicle beacons ===============================================

    // ==== developer commands (QPlayerControllerDevCommands.cpp) =================================
    // Developer tools: every server call here works only for a player this server allows cheats
    // (AreCheatsAllowed); any other caller is refused and logged, and nothing changes. Exec commands
    // act on the machine whose console ran them; a client reaches the server's only through
    // ServerCommand, which asks the same.
    static void DeclareDevCommandReflection(FClassBuilder& c);
    // The game pawn flies without collision, then the server places it at the pose.
    void ServerBugItGo(float X, float Y, float Z, float Pitch, float Yaw, float Roll);
    DECLARE_SERVER_RPC(HandleServerBugItGoOnServer, Reliable, WithValidation, FVector, location, FRotator, rotation)
    // Walking again (the cheat manager's Walk on the server).
    void ServerBugItGoRestorePlayer();
    DECLARE_SERVER_RPC(HandleServerBugItGoRestorePlayer, Reliable, WithValidation)
    // The owning client's pawn walks again too.
    DECLARE_CLIENT_RPC(ClientBugItGoRestorePlayer, Reliable)
    // Places the game pawn at the destination's root (out of any vehicle first).
    DECLARE_SERVER_RPC(DebugTeleportPlayer, Reliable, WithValidation, AActor*, DestinationActor)
    // A client's suicider places its acid: the server sends the placement of its own trace below its
    // pawn with the suicider's own classes to every machine. Refused: values that are not finite, a
    // pawn without a suicider component or acid, classes (when given) other than the suicider's own, a
    // suicider that is not dying, and a location farther than m_acidPlacementTolerance from the
    // server's; logged only: a pawn gone, acid already placed, a suicider farther than
    // m_acidRequestRange from the caller's pawn (every client that sees the death asks).
    DECLARE_SERVER_RPC(ServerSpawnAcid, Reliable, WithValidation, APawn*, aiPawnRequest, FVector, spawnAcidLoc, FVector, hitNormal, UClass*,
                       acidActor, UClass*, acidDecal)
    float m_acidPlacementTolerance = 250.0f;  // config: latency margin on a client's acid location
    float m_acidRequestRange = 3000.0f;       // config: from the caller's pawn to the suicider
    // "rv", "tundra", "atv", "speeder", "berserker", "support", "priest", "vuroriz" or "hunter" (any
    // case): the server spawns that vehicle, if its class is loaded here, in front of the pawn.
    void SpawnVehicle(const FString& type);
    // vehicleBp must be a vehicle class, target the caller's own pawn.
    DECLARE_SERVER_RPC(ServerSpawnVehicle, Reliable, WithValidation, UClass*, vehicleBp, APawn*, target)
    static constexpr float SpawnVehicleDistance = 500.0f;  // ahead of the pawn's view
    // The class path a SpawnVehicle word names; empty for any other word.
    static FString GetDebugVehicleClassPath(const FString& type);
    // Server: the game pawn leaves its vehicle and stands at the pose, facing it.
    void HandleDebugTeleportingPlayerToLocationAndRotation(const FVector& location, const FRotator& rotation);
    // The game state's demo type and command-line flags (each once); a warning without the game's state.
    void SetDemoType(const FString& demoType);
    void SetCommandlineFlag(FName flag, bool enabled);
    // One of the audio device's volume parameters; the categories are listed for any other word.
    void AudioVolume(const FString& category, float volume);
    // The parameter a volume category names (any case); none for others.
    static FName GetAudioVolumeParameter(const FString& category);
    void TestTriggerVoiceLineEventOnPlayer(FName eventName);
    void ForceFlushAsyncLoading();
    // The script's DoGiveResource decides what it gives.
    void GiveResource(FName resourceName, int32 resourceQuantity);
    virtual void DoGiveResource(FName resourceName, int32 resourceQuantity) {}
    // The pawn's class skills (its character class component); nothing without pawn or component.
    void ResetAllClassSkills();
    void UnlockAllClassSkills();
    void UnlockClassSkill(FName classSkillName);
    // The character forgets the story lines it heard and the commentator what it played and queued.
    void WipeCommentatorMemory();
    // The server's network lists, counted per class into files of its log directory:
    // "net_network_list_base.csv" / "..._actor.csv" (bBaseClassAggregation), "net_static_list_...",
    // and the net driver's consider list at its next update. A client sends the command line to the server
    // (ServerExecCommand, cheats only) and dumps nothing itself. DumpAll: both forms of both lists
    // and the aggregated consider list.
    void DebugNetNetworkActorListDump(bool bBaseClassAggregation);
    void DebugNetStaticNetworkActorListDump(bool bBaseClassAggregation);
    void DebugNetConsiderListDump(bool bBaseClassAggregation);
    void DebugNetDumpAllNetworkActorLists();
    // The server's actor-replication level-of-detail switch; this player's short connection time-out.
    void DebugNetEnableActorReplicationLOD(bool bEnabled);
    void DebugNetSetShortConnectionTimeout(bool bEnabled);
    // Every object of this process, per class ("obj_list_class.csv") and per nearest native class
    // ("obj_list_class_native.csv"), in this machine's log directory; never sent to the server.
    void DebugObjectListDump();
    // The compute host's quarantine and shutdown of its lifetime API, on the server and only while
    // the module is loaded; they really act on the hosting service.
    void DebugComputeQuarantineTest();
    void DebugComputeShutdownTest();
    // Every vehicle of this machine's world: the error-correction value the key names.
    void SetErrorCorrection(const FString& type, float value);
    // The physics settings' substepping switch.
    void SetSubstepping(bool useSubstepping);
    // The loot manager component's debug display: detailed (verbose) or normal.
    void DisplayDebugLoot(bool verbose);
    // A dump that a remote player's line asked for: refused (logged) without cheats and past
    // m_maxDebugDumpsPerSecond on average; local consoles are not counted.
    bool AcceptDebugDump(const char* command);
    float m_maxDebugDumpsPerSecond = 5.0f;  // config: DumpAll's five lines pass at once
    FQRefillingBudget m_debugDumpBudget;    // runtime
    // The per-player half of the loot system (default subobject "PlayerLootManagerComponent").
    UQPlayerLootManagerComponent* m_playerLootManagerComp = nullptr;
    // ==== end of developer commands ============================================================
    // ==== debug switches and log filters (QPlayerControllerDebugSwitches.cpp) =================
    // Console commands that switch process-wide debug output on this machine (on the server only
    // through ServerCommand, which needs cheats). They touch only the switches named here; replies go
    // to the log.
    static void DeclareDebugSwitchReflection(FClassBuilder& c);
    // "-ALL", "-ANY", "-LIST", "-LOGTOCONSOLE" (any case), else an attribute name to select or drop.
    void ToggleAttributeQueryLog(const FString& attributeName);
    // "-ALL", "-ANY", "-LIST" (any case), else a feat or trigger name to select or drop.
    void ToggleFeatTriggerLog(const FString& featOrTriggerName);
    // A longer name is refused (logged): no filter holds such names.
    static constexpr int32 MaxLogFilterNameLength = 128;
    void ToggleVoiceLineEventFiltering();
    void ToggleAimDebugVis();
    void ToggleDebugInteractionSensor();
    void ToggleDebugLootManager();
    void ToggleDebugRage();
    void ToggleDebugVehicle();
    void ToggleDebugVehicleCamera();
    void ToggleDebugWeaponLoot();
    void ToggleFireDebugVis();
    void ToggleMeleeDebugLines();
    // The loot manager component's logging switch, here and (its server call) on the server.
    void ToggleLootLogging();
    // The pawn's feats show (hide) their debug display.
    void ToggleDebugDisplayForAllFeats();
    // The HUD's debug screens; nothing when the HUD is not the game's.
    void ToggleDebugHUD();
    void ToggleDebugInventoryHUD();
    void ToggleDebugQuestHUD();
    void ToggleDebugAchievementsHUD();
    void ToggleDebugChallengesHUD();
    void ToggleDebugCollectiblesHUD();
    void DisplayDebugCraftingHUD();
    void DisableDebugCraftingHUD();
    // Kept for the console's word list; they do nothing.
    void ToggleDebugDynamicQuest() {}
    void ToggleDebugEmberpactHUD() {}
    void DisableKinectGpuReservation(bool bDisable) {}
    void GetKinectGpuReservationStatus() {}
    // ==== end of debug switches and log filters ================================================

    // ==== AI and spawn debugging (QPlayerControllerAIDebug.cpp) =================================
    // A developer's client asks the server for debug data around its pawn; the server fills the
    // replicated arrays below and the owning client draws them every frame. Every server call of
    // this block runs only for a player the server allows cheats and within
    // m_maxAIDebugRequestsPerSecond (the AI log within m_maxAILogRequestsPerSecond); a reply holds
    // at most m_maxAIDebugRecordsPerReply records (cover points counted) with texts of at most
    // MaxAIDebugTextLength bytes. Anything else is refused, logged, and changes nothing.
    static void DeclareAIDebugReflection(FClassBuilder& c);
    static void AddAIDebugReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps);
    // Client commands (the cheat manager's): switch this machine's drawing and ask the server.
    void DebugAIPaths(bool enable);
    void DebugSpawnSystem(bool enable);
    void DebugWindowLedges(bool enable);
    void SetRequestCombatZoneDebugData(bool enable);
    DECLARE_SERVER_RPC(ServerRequestAIPathsDebugData, Reliable, WithValidation, bool, wantsData)
    DECLARE_SERVER_RPC(ServerRequestSpawnSystemDebugData, Reliable, WithValidation, bool, wantsData)
    DECLARE_SERVER_RPC(ServerRequestWindowLedgeDebugData, Reliable, WithValidation, bool, wantsData)
    DECLARE_SERVER_RPC(ServerRequestCombatZoneDebugData, Reliable, WithValidation, bool, wantsData)
    // The spawn director's text for the debug HUD's spawn widget, refreshed every second while on.
    DECLARE_SERVER_RPC(ServerSetSpawnDirectorDebuggingEnabled, Reliable, WithValidation, bool, enabled)
    void UpdateSpawnDirectorDebugData();
    // Behaviour debugging of one AI pawn: the AI under the crosshair (null when none), and the
    // "Trace AI Debug" input that starts and ends it. The pawns travel as APawn (the AI pawn's class
    // includes this header); the server takes only AI pawns, at most m_maxDebuggedAIPawns at once for
    // one player.
    class AQPawnAI* PickAIToDebug();
    void TraceAIDebug();
    DECLARE_SERVER_RPC(ServerRequestAIDebugData, Reliable, WithValidation, APawn*, tracedAI)
    DECLARE_SERVER_RPC(ServerAbortRequestAIDebugData, Reliable, WithValidation, APawn*, tracedAI)
    // A null or non-AI pawn fails the validation.
    DECLARE_SERVER_RPC(ServerToggleDebuggingAIMovementMode, Reliable, WithValidation, APawn*, pawnAI)
    // The controller goes: the pawns this player watched are no longer watched, the timer stops.
    void EndAIDebugging();
    // PlayerTick's step: the HUD's AI-debug widget follows the watched pawn.
    void UpdateAIDebugHUD();
    // The "Trace AI Log" input: every AI writes its short log to a file on the server.
    void RequestAILogData();
    DECLARE_SERVER_RPC(ServerRequestAILogData, Reliable, WithValidation)
    // Writes the log (last entry first) to "<log dir>/AILogs/<owner>-<UTC time>-.txt", at most
    // MaxAILogFileBytes; nothing for an empty log or a file that cannot be made.
    static void StoreAILog(const TArray<struct FQAIDebugLogEntry>& log);
    static void SaveAILog(const TArray<FQAIDebugLogEntry>& log);
    // The file of a log: the owner's name keeps only letters, digits, '_', '-' and '.' (others become
    // '_'), at most MaxAILogOwnerNameLength of them, so the file stays in the AI log folder.
    static FString GetAILogFileName(const FString& ownerName, const FDateTime& utcTime);
    static constexpr int32 MaxAILogOwnerNameLength = 64;
    static constexpr int32 MaxAILogFileBytes = 1024 * 1024;
    static constexpr int32 MaxAIDebugTextLength = 256;
    // The server's updates and the client's drawings, after the engine step.
    void TickActor(float deltaTime, ELevelTick tickType, FActorTickFunction& thisTickFunction) override;
    void UpdateCombatZoneDebugData();
    void UpdateWindowLedgeDebugData();
    void UpdateSpawnSystemDebugData();
    void UpdateAIPathsDebugData();
    void DrawCombatZoneDebugData() const;
    void DrawWindowLedgeDebugData() const;
    void DrawSpawnSystemDebugData() const;
    void DrawAIPathsDebugData() const;
    // "r.RHICmdBypass": forced to 1 while a view needs it, then back to the saved m_rhiCmdBypass.
    void ForceRenderCommandBypass();
    void RestoreRenderCommandBypass();
    // Takes one call from the player's debug budget; false, after a refusal, for a player without
    // cheats or past the budget.
    bool AcceptAIDebugCall(const char* call, FQRefillingBudget& budget, float ratePerSecond);

    TArray<FQS_AIPathPolyDebugData> m_pathPolysDebugData;   // replicated
    TArray<FQS_CombatZoneDebugData> m_combatZoneDebugData;  // replicated
    TArray<FQS_WindowLedgeDebugData> m_windowLedgeDebugData;  // replicated
    TArray<FQS_SpawnSystemDebugData> m_spawnSystemDebugData;  // replicated
    bool m_wantsCombatZoneDebugData = false;  // client: drawing; server: updates
    bool m_wantsWindowLedgeDebugData = false;
    bool m_wantsAIPathsDebugData = false;
    bool m_wantsSpawnSystemDebugData = false;
    float m_lastCombatZoneDebugUpdate = 0.0f;  // world seconds
    float m_lastAIPathsDebugUpdate = 0.0f;
    float m_lastSpawnSystemDebugUpdate = 0.0f;
    bool m_isSpawnDirectorDebuggingEnabled = false;
    FTimerHandle m_spawnDirectorDebugTimer;
    TWeakObjectPtr<AQPawnAI> m_debuggedAIPawn;      // client: the pawn under behaviour debugging
    TWeakObjectPtr<AQPawnAI> m_lastDebuggedAIPawn;  // client: the pawn the HUD was last refreshed for
    TArray<TWeakObjectPtr<AQPawnAI>> m_serverDebuggedAIPawns;  // server: the pawns this player marked
    float m_maxAIDebugRequestsPerSecond = 4.0f;  // config: the calls of this block together, on average
    float m_maxAILogRequestsPerSecond = 0.2f;    // config: every AI writes a file per request
    int32 m_maxAIDebugRecordsPerReply = 256;     // config
    int32 m_maxDebuggedAIPawns = 4;              // config
    FQRefillingBudget m_aiDebugCallBudget;       // runtime
    FQRefillingBudget m_aiLogRequestBudget;      // runtime
    // ==== end of AI and spawn debugging ========================================================

};
