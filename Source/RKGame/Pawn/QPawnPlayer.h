// AQPawnPlayer: the player's pawn. It carries its own copy of the player's level (a fixed level
// component), links itself to its player state, takes a movement slot while possessed, and does what
// a player does with items and actions: money ("ASP") and health packs of the level's classes, the
// carried actor, the flashlight, leaving a vehicle, reloads and repairs through the controller's action
// queue, and the hit feedback and damage audio of the local player (idle on a dedicated server). Its
// character class chooses the lines of per-class voice lines.
#pragma once

#include "Components/QQueuedAction.h"
#include "Particles/ParticleSystem.h"
#include "Pawn/Component/QLootDirectorQueryInterface.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPlayerClass.h"
#include "VoiceLines/QVoiceLinePlayerPawn.h"

class AQPlayerReplicationInfo;
class AQVehicle;

DECLARE_LOG_CATEGORY_EXTERN(LogQRage, Log, All);

// A weapon of this pawn started reloading (triggeredByPlayer: the player asked for it).
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnReloadWeapon, bool);
// A weapon of this pawn is broken (displayWarning: the player is to be told).
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnWeaponBrokeAnyWeapon, bool);

class UActorChannel;
class UQActorLevelComponentStatic;
class UQAudioParameter;
class UQHUDHitFeedbackComponent;
class UQInventoryItem;
class UQLootDirectorComponent;
class UQPlayerStumbleComponent;
class UQRageComponent;
class UQStaminaComponent;

DECLARE_MULTICAST_DELEGATE(FQOnWeaponOutOfAmmo);
// This pawn's player killed a pawn (raised on every machine that hears of the death).
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnPawnKilledPawn, AQPawn*);
// A moment of play the player's voice events speak of (a headshot, a fury kill, too little fury).
DECLARE_MULTICAST_DELEGATE(FQOnPawnFeedbackMoment);

class AQPawnPlayer : public AQPawn, public IQVoiceLinePlayerPawn, public IQLootDirectorQueryInterface
{
    DECLARE_CLASS(AQPawnPlayer, AQPawn)

public:
    // An empty shot found no reserve left to reload from.
    FQOnWeaponOutOfAmmo OnWeaponOutOfAmmo;
    explicit AQPawnPlayer(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    AQPawnPlayer* GetQPawnPlayer() const override { return const_cast<AQPawnPlayer*>(this); }
    // Server: takes a movement slot id after the pawn's own possession.
    void PossessedBy(AController* newController) override;
    // Server: gives the slot id back first.
    void UnPossessed() override;
    void OnRep_PlayerState() override;
    // Server, from the game mode at a (re)start: the game info's player inventory class (an
    // AQInventory subclass) becomes m_inventoryBlueprint when the pawn has a player state; then the
    // pawn spawns its inventory.
    void SetPlayerDefaults() override;
    // A newly local controller activates the stamina component.
    void OnRep_Controller() override;

    // The pawn's answer to a queued action: it never objects.
    virtual EQQueuedActionResponse CheckQueuedAction(const FQQueuedAction& action) const { return QQAR_Execute; }
    // Script event: the player communicates (0: the communicate-or-make-noise input); scripts give it
    // its body.
    virtual void PerformCommunication(uint8 communicationType) {}
    // Server: the feats hear OnPlayerCommunicate with the type (0 to 4) as one bit of the context's
    // CommunicationType; another type is logged and changes nothing.
    void HandleCommunication(uint8 communicationType);
    // Server: the feats hear LevelUp (no context). Bound to the player state's level-ups while the pawn
    // is possessed.
    void OnPlayerLevelUp(int32 newLevel, int32 numUnspentSkillpoints);
    static constexpr uint8 NumCommunicationTypes = 5;

    // ---- lifecycle and replication ---------------------------------------------------------
    // Registers the pawn with the game's game state.
    void PostActorCreated() override;
    // Binds the health loss to the damage audio and makes the hit feedback object.
    void PostInitializeComponents() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // 9999 until the client has acknowledged the pawn's channel, so it goes before anything else;
    // the engine's priority afterwards.
    float GetNetPriority(const FVector& viewPos, const FVector& viewDir, AActor* viewer, UActorChannel* channel, float time,
                         bool bLowBandwidth) const override;
    static constexpr float UnacknowledgedNetPriority = 9999.0f;
    // Ignored while the pawn drives a vehicle.
    void OnRep_ReplicatedMovement() override;
    // The hit feedback and, where the pawn is locally controlled, the damage audio.
    void Tick(float deltaSeconds) override;
    // A pawn that goes without playing its death still tells its listeners it died.
    void Destroyed() override;

    // ---- stamina ----------------------------------------------------------------------------
    // The one registered stamina component (it registers itself on activation, found among the
    // components after their initialisation); null without one.
    UQStaminaComponent* GetStaminaComponent() const { return m_staminaComponent; }
    void SetStaminaComponent(UQStaminaComponent* stamina) { m_staminaComponent = stamina; }
    // Activates the stamina component where the controller is local; stamina runs only there.
    void ActivateStaminaIfLocallyControlled();

    // ---- stability -------------------------------------------------------------------------
    // The player stumbles instead of losing a pool: the stumble component's reaction to the damage
    // pushes the pawn along the hit (shot direction x the damage type's impulse). True when one did.
    bool ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                              const UQDamageType* damageType) override;
    UQPlayerStumbleComponent* m_playerStumbleComponent = nullptr;  // default subobject "PlayerStumbleComponent"

    // ---- rage --------------------------------------------------------------------------------
    UQRageComponent* m_rageComponent = nullptr;  // default subobject "RageComponent"
    TWeakObjectPtr<AQPlayerReplicationInfo> m_levelUpSource;  // the player state OnPlayerLevelUp is bound to
    // Adds RagePercentage (current rage over the maximum refreshed in this context, x 100; 0 for a
    // maximum of 0) before the base pawn's values.
    void AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, UObject* roleObject, AActor* otherActor) override;

    // ---- player state and controller -------------------------------------------------------
    // The player controller that controls the pawn, else, while driving, the vehicle's; null.
    AQPlayerController* GetControllingPlayerController() const;

    // ---- character class -------------------------------------------------------------------
    // The class index of the pawn's player character class component: 0 Berserker, 1 Speeder,
    // 2 VuroRiz, 3 Support; 4 for another class or without such a component.
    int32 GetPlayerClass() const;
    int32 GetVoiceLinePlayerClass() const override { return GetPlayerClass(); }

    // ---- money ("ASP") -----------------------------------------------------------------------
    // The level's money item class (AQWorldSettings), or null.
    TSubclassOf<UQInventoryItem> GetMoneyInventoryBlueprint() const;
    // The money the inventory holds; 0 without a class (a warning) or an inventory.
    virtual int32 GetAspAmount() const;
    // Pays (amount > 0) or charges (amount < 0) the player. A client sends ServerGiveAsp; the server
    // changes the inventory. 0 does nothing.
    void GiveAsp(int32 amount);
    // A client may only charge itself (merchant purchases); a grant from a client needs cheats.
    DECLARE_SERVER_RPC(ServerGiveAsp, Reliable, WithValidation, int32, amount)

    // ---- health packs ------------------------------------------------------------------------
    // The level's health item class (AQWorldSettings), or null.
    virtual TSubclassOf<UQInventoryItem> GetHealthInventoryBlueprint() const;
    int32 GetHealthPackCount() const override;
    // Takes the first health item in hand unless a consumable is held already (the controller's
    // ActivateHealth calls it).
    void ActivateHealth();

    // ---- what the loot director asks (IQLootDirectorQueryInterface) --------------------------
    // The director among the pawn's components, found once they are initialised; null without one.
    UQLootDirectorComponent* m_lootDirectorComponent = nullptr;
    float GetHealthPercentage() const override;
    UClass* GetHealthItemClass() const override;
    // The reserve of the first weapon item whose ammunition is of the type, and the largest stack of
    // that ammunition.
    void GetAmmo(FName ammoTypeName, int32& r_current, int32& r_maximum) const override;
    // The class applied by the character class component; None without one.
    FName GetPlayerClassName() const override;
    bool HasItem(FName itemName, uint8 rarity) const override;
    bool IsItemEquipped(FName itemName) const override;

    // ---- carried actor -----------------------------------------------------------------------
    // The actor the pawn carries [opt]: its own movement replication is off meanwhile.
    void SetCarriedActor(AActor* actor);
    virtual AActor* GetCarriedActor() const { return m_carriedActor.Get(); }
    // Also ignores the carried actor.
    void AddCollisionIgnoreActors(FCollisionQueryParams& queryParams) const override;

    // The first item of the drugs equip slot becomes the held item, unless a consumable is held
    // already or the item says the pawn may not take it now.
    void ActivateDrugs();

    // ---- flashlight --------------------------------------------------------------------------
    // Flips the light here (the visual on a client at once) and on the server.
    void ToggleFlashLight();
    DECLARE_SERVER_RPC(ServerToggleFlashLight, Unreliable, WithValidation, bool, enable)
    // Replication notify of m_flashLightActive (the owner keeps its own).
    void ClientsToggleFlashLight();
    // Script event: the light itself belongs to the pawn's blueprint.
    virtual void ReceivedToggleFlashLight(bool enabled) { ++m_flashLightEvents; }
    bool IsFlashLightActive() const { return m_flashLightActive; }

    // ---- vehicles ----------------------------------------------------------------------------
    // Only for the caller's own pawn and the vehicle it drives or sits on.
    DECLARE_SERVER_RPC(ServerLeaveVehicle, Reliable, WithValidation, AQVehicle*, vehicle, AQPawn*, pawn)
    // The mesh's offset from the capsule for client-side smoothing; zero while seated in a vehicle.
    FVector GetBaseTranslationOffset() const;
    bool m_useBaseTranslationOffset = true;  // the vehicle clears it at a seat and sets it when leaving

    // ---- reload and repair -------------------------------------------------------------------
    // A local player queues the reload on its action queue; others reload at once.
    void ReloadWeapon(AQWeapon* weapon) override;
    // Then, when a held weapon can be repaired, the repair (queued for a player controller).
    void ReloadActiveWeapons() override;
    // Script event: the repair flow belongs to the pawn's blueprint.
    virtual void BeginRepairProcess() { ++m_repairProcessEvents; }
    // Raised on clients and standalone games when a held weapon's reload starts.
    FQOnReloadWeapon OnReloadWeapon;
    // Raised wherever a weapon of the pawn finds itself broken.
    FQOnWeaponBrokeAnyWeapon OnWeaponBrokeAnyWeapon;

    // ---- hit feedback and damage audio -------------------------------------------------------
    // The hit feedback object's ReceivePlayerTakeDamage; nothing without one.
    void TriggerHUDFeedbackEvent(float DamageAmount, FVector HitLocation, FVector ImpulseDir);
    UQHUDHitFeedbackComponent* GetHUDHitFeedback() const { return m_hudHitFeedback; }
    float GetDamageThisFrame() const { return m_damageThisFrame; }
    // Owning client: the blood effect at the camera socket (a pooled particle component on a client;
    // there is no particle pool on a dedicated server).
    DECLARE_CLIENT_RPC(PlayFourthWallEffect, Unreliable, UParticleSystem*, particleSystem)

    // ---- fields of items and actions ---------------------------------------------------------
    bool m_flashLightActive = false;          // replicated to all but the owner
    TWeakObjectPtr<AActor> m_carriedActor;    // transient
    TSubclassOf<UQHUDHitFeedbackComponent> m_hudHitFeedbackBlueprint;
    UQHUDHitFeedbackComponent* m_hudHitFeedback = nullptr;  // made from the class above and registered, outer: the pawn
    FName m_traitRangedAimAssistName;
    UQAudioParameter* m_damageParameter = nullptr;
    UQAudioParameter* m_healthDamageParameter = nullptr;
    float m_healthDamageMultiplier = 0.0f;
    UQAudioParameter* m_contextualSlowmoAudioParameter = nullptr;
    float m_contextualSlomoBaseChance = 0.0f;
    float m_contextualSlomoTimeout = 30.0f;
    float m_contextualSlomoFailedTriggerChanceModifier = 0.0f;
    float m_contextualSlomoChanceIncreaseTimeout = 0.2f;
    float m_contextualSlomoFailedTriggerChance = 0.0f;  // owner only
    float m_lastTimeContextualSlomoFailed = 0.0f;       // owner only
    // a double-attack input this soon after a melee attack started cancels it and runs at once (s)
    float m_doubleAttackInputTriggerTime = 0.2f;
    float m_lastContextualSlomoTime = 0.0f;             // owner only
    bool m_debugSlomo = false;  // contextual slow motion always passes its chance test (a cheat)
    // ---- voice-event moments ----
    FQOnPawnKilledPawn OnPawnKilled;
    FQOnPawnFeedbackMoment OnHeadShot;
    FQOnPawnFeedbackMoment OnFuryKill;
    FQOnPawnFeedbackMoment OnNotEnoughFury;
    int32 m_flashLightEvents = 0;     // ReceivedToggleFlashLight calls (the blueprint's hook)
    int32 m_repairProcessEvents = 0;  // BeginRepairProcess calls (the blueprint's hook)
    int32 m_damageAudioUpdates = 0;   // ticks that set the damage audio parameters

    UQActorLevelComponentStatic* m_actorLevelComponent = nullptr;  // default subobject
    // The vehicle the player sits in, in any seat; out of the pawn tree meanwhile.
    AQVehicle* GetVehicle() const;
    void SetVehicle(AQVehicle* vehicle);
    TWeakObjectPtr<AQVehicle> m_vehicleDriving;

    // ---- movement slot ---------------------------------------------------------------------
    // Listen or dedicated server: a free slot id from the game state, kept while possessed. When
    // every slot is taken the pawn goes without replicated movement (an error in the log).
    void GenerateReplicationID();
    // Listen or dedicated server: the slot id goes back to the game state; the pawn keeps none.
    void RetireGeneratedReplicationID();

private:
    void LinkToPlayerState();
    void OnHealthLost(float amount);
    // The item class a world-settings field names when it is an inventory item class; null.
    TSubclassOf<UQInventoryItem> GetWorldItemClass(bool money) const;
    int32 CountWorldItems(bool money, const char* warning) const;
    void TickDamageAudio();

    float m_damageThisFrame = 0.0f;  // health lost since the damage audio last took it
    UQStaminaComponent* m_staminaComponent = nullptr;  // transient
};
