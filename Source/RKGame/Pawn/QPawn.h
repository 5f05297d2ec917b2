// AQPawn: the one character class from which the player pawn and the AI pawn derive. It owns the
// pawn's gameplay components (health, deco damage events, interaction, skills, feats), the state every
// client needs to show a pawn (weapon socket, aiming, maximum health, idle variation, running traits
// for late joiners, death record, inventory), the per-frame update (assist list, accuracy, ...) and the
// hooks through which possession, replication, tear-off and destruction reach its traits, inventory
// and the game state.
//
// Topics live in their own sources: QPawn.cpp (construction and lifecycle), QPawnAiming.cpp (aiming,
// accuracy, the fire entry and the inventory), QPawnContext.cpp (gameplay context, perception and pawn
// states); movement replication and level of detail in QPawnMovement.cpp and QPawnLOD.cpp; damage,
// body parts and death in their own files.
#pragma once

#include "Net/RepChangedPropertyTracker.h"
#include "Pawn/QReplicatedMovementData.h"
#include "Components/PrimitiveComponent.h"
#include "CoreTypes/QTeamIndex.h"
#include "GameFramework/QAkAudioEnginePawn.h"
#include "Pawn/QS_PawnLODInfo.h"
#include "Net/RemoteCall.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageEvents.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "CoreTypes/QPawnTypes.h"
#include "Pawn/QS_BodyPartLocalData.h"
#include "Pawn/QS_BodyPartReplicatedData.h"
#include "Pawn/QS_DeathData.h"
#include "Physics/HitResult.h"
#include "Pawn/QTraitReplicationData.h"

class AQEquippableActor;
class AQInventory;
class AQPlayerController;
class AQPlayerReplicationInfo;
class AQWeapon;
class QGameplayContextInformation;
class QGameplayContextBitFieldNames;
class UParticleSystem;
class UPhysicalMaterial;
class UQCharacterClassComponent;
class UQDamageType;
class UStaticMesh;
class UQDecoDamageEventComponent;
struct FQS_MeleeStartingData;
class UQFeatsComponent;
class UQHealthComponent;
class UQInteractionComponent;
class UQMovementComp_Character;
class UQSkillsComponent;
class AQPawn;
class AQAIWorldZone;
class UQTrait;
class UQTrait_ClimbLedge;
class UQAlignedMeleeAttack;
class UQAnimGraphInstance;
class UAnimMontage;
class USkeletalMeshComponent;
struct FCollisionQueryParams;

// A callback a caller registers for the end or the blend-out of one custom montage.
DECLARE_DYNAMIC_DELEGATE(FQPlayCustomMontageCallback);
struct FQCustomMontageCallbackEntry
{
    UAnimMontage* m_montage = nullptr;
    FQPlayCustomMontageCallback m_callback;
};
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnCustomMontageStarted, UAnimMontage*, animMontage, AQPawn*, pawn);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnCustomMontageEnded, UAnimMontage*, animMontage, AQPawn*, pawn);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnCustomMontageBlendingOut, UAnimMontage*, animMontage);

// The mesh pose recorded for physics initialisation.
struct FQPoseSnapshot
{
    TArray<FTransform> m_componentSpaceTransforms;
    FTransform m_componentTransform;
    float m_snapshotTime = 0.0333f;
};

// One actor that damaged the pawn, with the world time of its last damage.
struct FQDamagingActorEntry
{
    TWeakObjectPtr<AActor> m_actor;
    float m_lastDamageTime = 0.0f;
};

// A recent attacker and how long ago (seconds) it was added; credited with an assist on death.
struct FQAssistEntry
{
    TWeakObjectPtr<UObject> m_object;
    float m_age = 0.0f;
};

// One attacking pawn that hurt this pawn and left it alive, for the assist feats of its killer.
struct FQDamagerRecord
{
    TWeakObjectPtr<AQPawn> m_attacker;
    FName m_rpgDamageType;  // of its latest hit; none without a damage type
    int32 m_value = 0;      // 0 whenever the record is written
};

DECLARE_MULTICAST_DELEGATE(FQOnPawnGainedController);
// The pawn died: the killing damage, the killer's pawn (when it is one of ours) and the damage type.
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQPawnDiedSignature, float, AQPawn*, const UDamageType*);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnInventorySet);

class AQPawn : public AQAkAudioEnginePawn, public IQInterface_PawnHealth
{
    DECLARE_CLASS(AQPawn, AQAkAudioEnginePawn)

public:
    explicit AQPawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Names of the default subobjects.
    static const FName HealthComponentName;
    static const FName DecoDamageEventComponentName;
    static const FName SkillsComponentName;
    static const FName FeatsComponentName;
    static const FName InteractionComponentName;

    // ---- engine hooks (QPawn.cpp) ----------------------------------------------------------
    void PostInitProperties() override;
    void PreInitializeComponents() override;
    void PostInitializeComponents() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    void Tick(float deltaSeconds) override;
    void PossessedBy(AController* newController) override;
    void UnPossessed() override;
    void OnRep_Controller() override;
    void TornOff() override;
    void Destroyed() override;
    // Leaves the client's movement tables.
    void BeginDestroy() override;
    void FellOutOfWorld(const UDamageType& damageType) override;
    void Falling() override;
    void Landed(const FHitResult& hit) override { Super::Landed(hit); }
    // No character may stand on a pawn.
    bool CanBeBaseForCharacter(APawn* pawn) const override { return false; }
    // A pawn never spawns a controller by itself: whoever spawns it gives it one.
    void SpawnDefaultController() override {}
    FVector GetPawnViewLocation() const override;
    FRotator GetViewRotation() const override;
    FRotator GetBaseAimRotation() const override;

    // ---- owners and team -------------------------------------------------------------------
    AQPawn* GetQPawn() const override { return const_cast<AQPawn*>(this); }
    // The player state if it is the game's, else null.
    AQPlayerReplicationInfo* GetQPRI() const;
    // The player state's team; QTI_NoTeam (19) without one.
    virtual QE_TeamIndex GetTeamIndex() const;
    // Sets the player state's team when there is a player state.
    virtual void SetTeamIndex(QE_TeamIndex teamIndex);
    // When the team differs from the one last known (and the pawn lives): NotifyTeamChanged.
    virtual void RefreshTeam();
    // Tells the player controller (pawn-team-changed) and the script about the current team; nothing
    // for a dead pawn.
    virtual void NotifyTeamChanged();
    // Script event after a team change.
    virtual void OnNotifyTeamChanged() {}
    // False here; the AI pawn answers whether the game's AI controller controls it.
    virtual bool IsAIControlled() const { return false; }
    // True when the pawn is locally controlled, or on the server for a pawn no human controls.
    bool HasGameplayAuthority() const;

    // ---- components ------------------------------------------------------------------------
    UQMovementComp_Character* GetQMovementComponent() const;
    UQCharacterClassComponent* GetCharacterClassComponent() const { return m_characterClassComponent; }
    // The interaction sensor of the controller: the player's or the AI's; null otherwise.
    UActorComponent* GetInteractionSensorComponent() const;
    // The pawn's trait named name, or null (None finds nothing).
    UQTrait* FindTrait(FName name) const;

    // ---- level and health ------------------------------------------------------------------
    // The level this pawn has for the controller [opt]; 0 without an actor level component.
    int32 GetLevel(AQPlayerController* controller) const;
    // Forgets what was computed for the player (his level entry).
    virtual void ResetPerPlayerData(AQPlayerController* controller);
    float GetMaxHealth() const { return m_maxHealth; }

    // ---- damage and death (their own sources) ----------------------------------------------
    // The axis-aligned box centred on the actor with the capsule's half extents (radius, radius,
    // half-height), scaled by the capsule's smallest absolute scale component.
    FBox GetCapsuleBoundingBox() const;
    // Records the actor (one entry per actor, the time of its last damage).
    void RecordDamagingActor(AActor* actor);
    const TArray<FQDamagingActorEntry>& GetDamagingActors() const { return m_damagingActors; }
    // Adds a recent attacker [opt] to the assist list (or renews its entry).
    void AddAssist(UObject* attacker);
    const TArray<FQAssistEntry>& GetAssistList() const { return m_assistList; }
    // Script event on the killer's pawn after a kill.
    virtual void OnKilledBy(AQPawn* Victim, AQPawn* Killer) {}
    // Script event: the pawn stands in ground fire (damage per second, seconds to burn, who lit it
    // [opt]); the fire manager raises it every tick the pawn stands in a burning cell. Without a
    // script of its own, on the server, the pawn burns for the duration at the damage per second (the
    // strongest and longest fire that reached it), damaged once per damage-over-time period through
    // TakeDamage with the fire's damage type, and once its fire resistance is used up (ReadyToBurn)
    // its burning trait starts. A pawn that may not be set on fire, or a dead one, is left alone.
    virtual void StartBurning(float damagePerSecond, float duration, AController* EventInstigator);
    bool IsBurning() const { return m_burningTimeLeft > 0.0f; }
    float GetBurningTimeLeft() const { return m_burningTimeLeft; }
    // The per-frame step of the burning (server).
    void TickBurning(float deltaSeconds);

    // The actor can be damaged exactly while god mode is off.
    void SetGodMode(bool on);
    bool m_isFlaggedDown = false;

    // ---- view ------------------------------------------------------------------------------
    // The view rotation; the AI pawn answers the actor's rotation.
    virtual FRotator GetLookRotation() const { return GetViewRotation(); }
    // ---- facing (the AI pawn answers its own) ----
    // Where the pawn faces: its view rotation.
    virtual FRotator GetFacingRotation() const { return GetViewRotation(); }
    // ---- end of facing ----
    FVector GetViewDirection() const;
    // With a controller its control rotation (an AI controller also loses its gameplay focus);
    // without, the actor's rotation.
    void SetViewRotation(const FRotator& rotation);
    // Adds this pawn to the ignore list of a collision query; the player pawn adds more.
    virtual void AddCollisionIgnoreActors(FCollisionQueryParams& queryParams) const;
    // Sets the capsule's object type back to game trace channel 1.
    virtual void RestoreCapsuleObjectType();
    // Destroys the pawn once no player can see it (checked again every 2 seconds).
    virtual void DestroyWhenUnseen();

    // ---- small operations ------------------------------------------------------------------
    // Gives the pawn a skill through its skills component; false without one or for None.
    virtual bool AddPawnSkill(FName skillName);
    bool HasPawnFeat(FName featName) const;
    bool IsFeatEnabledOnPawn(FName featName) const;
    void SetPawnClass(FName className);
    // Writes the movement mode directly, without the movement's mode-change handling.
    void SetPawnMovementMode(EMovementMode mode);
    void FinishWeakState() { m_isInWeakState = false; }
    // Seconds since the last kick hit; the largest float when none was recorded.
    float GetTimeSinceLastKick() const;
    void ResetTimeSinceLastKick() { m_lastKickTime = 0.0f; }
    void SetKickAttackHitPawn();
    bool IsKickAttacking() const;
    FName GetEquipSocketName(UObject* item, bool leftHand) const { return leftHand ? m_leftHandWeaponSocketName : m_weaponSocketName; }
    // False while AI ignores players (for a pawn no AI controls) or while the foreground trait
    // disables AI targeting.
    bool CanBeAITarget() const;
    // The AI world zone that lists this pawn among its targets; the zone sets it when it adds the pawn.
    void SetCurrentTargetRegistry(AQAIWorldZone* zone);
    AQAIWorldZone* GetCurrentTargetRegistry() const;
    // A feat trigger event for the pawn's feats. context [opt]: none fires every trigger of the type.
    // otherPawn [opt]: the other party of the event.
    void TriggerFeats(FName trigger, const QGameplayContextInformation* context, AQPawn* otherPawn);
    void ActivateEquipSlotItems(int32 slot);
    void ActivateNextShootingComponent();
    // The active weapon of the slot type (0 main hand, 3 off hand); null without inventory.
    virtual AQWeapon* GetActiveWeapon(uint8 slotType) const;
    // Slows or speeds the pawn and its time-dilated montages by dilationAmount; with duration > 0 a
    // timer resets it after that many seconds. A negative or non-finite amount is refused (logged).
    void SetTimeDilation(float dilationAmount, float duration);
    // Undoes the montage scaling of the dilation in force and sets the custom time dilation to 1.
    void ResetTimeDilation();
    // Multiplies the play rate of every montage instance of the character's [opt] animation instance
    // whose montage has bEnableTimeDilation.
    static void ScaleTimeDilatedMontages(AActor* actor, float factor);
    // The process-wide switch that makes AI ignore players (a cheat; off at start).
    static bool s_aiIgnorePlayers;

    // ---- hazard path flags (QPawnNavBlocking.cpp) ----
    // Marks the navigation within blockRadius of the pawn with flagToBlock, so agents whose filter
    // excludes it route around the pawn (the AI world's path-flag manager); nothing without one.
    void RegisterNavBlockingActor(QE_AIPathFindFlag flagToBlock, float blockRadius);
    // Takes the pawn's marks off again; also done when the pawn is destroyed.
    void UnRegisterNavBlockingPolysActor();
    // ---- end of hazard path flags ----

    // ---- aiming, accuracy and the fire entry (QPawnAiming.cpp) ------------------------------
    // Offers the input to the traits (primary only), else to the inventory's active actor for it.
    // Returns whether a trait or an item took it.
    bool StartFire(uint8 fireInput);
    void StopFire(uint8 fireInput);
    // Starts a melee attack through the melee trait; false without one.
    bool StartMeleeAttack(const FQS_MeleeStartingData& meleeData);
    virtual void StartAiming();
    void StopAiming();
    bool IsAiming() const { return m_isAiming; }
    DECLARE_SERVER_RPC(ServerSetAiming, Reliable, WithValidation, bool, aiming)
    bool CanAimWithActiveWeapon() const;
    // The base aim rotation, each axis in (-1, 1] (degrees normalised to (-180, 180] over 180), as
    // (yaw, pitch, roll).
    virtual FVector GetAim() const;
    // An AI-controlled pawn's muzzle (nothing without a weapon); others' eyes view point.
    virtual void GetAimOrigin(FVector& r_location, FRotator& r_rotation) const;
    // The same for the shot of that index of a burst (a weapon's shot asks so); the pawn's own origin
    // unless a subclass plans its shots.
    virtual void GetAimOrigin(FVector& r_location, FRotator& r_rotation, int32 shotIndex) const { GetAimOrigin(r_location, r_rotation); }
    void TickAccuracy(float deltaSeconds);
    // Changes the action accuracy by delta, kept in [0, 1]; weapons call it when they fire.
    void ModifyAccuracy(float delta);
    float CalcAccuracyRegenRate() const;
    // Blueprint event: a script may answer a different accuracy; here the new one.
    virtual float KismetModifyAccuracy(float oldAccuracy, float newAccuracy) { return newAccuracy; }
    float GetAccuracy() const { return m_accuracy; }
    float GetMovementAccuracy() const { return m_movementAccuracy; }
    float GetActionAccuracy() const { return m_actionAccuracy; }
    virtual void ReloadActiveWeapons();
    virtual void ReloadWeapon(AQWeapon* weapon);
    bool IsWeaponBusy(uint8 slotType) const;
    // Server: replaces the inventory actor with a new one of m_inventoryBlueprint.
    virtual void SpawnInventory();
    void OnRep_Inventory();
    AQInventory* GetInventory() const { return m_inventory; }

    // ---- gameplay context, perception, pawn states (QPawnContext.cpp) ----------------------
    void AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, UObject* roleObject, AActor* otherActor) override;
    // Or-s the pawn's condition bits into r_field; otherActor [opt] decides the ally and enemy bits.
    virtual void GetPawnConditions(uint32& r_field, const AActor* otherActor) const;
    void AddTargetGameplayContextInfo(QGameplayContextInformation& context, AActor* target) const;
    void TriggerAttackGameplayContext(AActor* primaryTarget, const TArray<AActor*>& targets, uint32 attackType);
    // Adds the body part's hit-zone bit; nothing for a name that matches no body part.
    void AddBodyPartHitZoneToContext(FName bodyPartName, QGameplayContextInformation& context) const;
    // The name table for "HitEffect", "PawnConditions", "HitZones", "WeaponConditions",
    // "HitConditions" (the hit-effect table), "AttackType" or "CommunicationType"; null otherwise.
    static const QGameplayContextBitFieldNames* GetBitFieldNames(FName tableName);
    void InvolveVisibilityModifier(float& inOutVisibility);
    void InvolveVisionRangeModifier(float& inOutVisionRange);
    bool IsZombie() const;
    bool IsTurningIntoZombie() const;
    bool WasTurnedIntoZombie() const { return m_wasTurnedIntoZombie; }
    void SetMayTurnIntoZombie(bool mayTurn);
    void SetZombieficationCondition(EQZombieficationCondition condition) { m_zombieficationCondition = condition; }
    bool GetIsZombieGrabAvailable() const;
    float GetZombieGrabVictimChance();
    void SetZombieGrabVictimChance(float chance) { m_zombieGrabChanceOverride = chance; }
    void ToggleZombieGrab(bool enable) { m_zombieGrabEnabled = enable; }
    void SetZombieGrabEnabledOverride(bool enable) { m_zombieGrabEnabledOverride = enable; }
    bool IsBeingExecuted() const;
    virtual void SetPawnCollision(bool collideWithAI, bool collideWithPlayers);
    // Counts requests to switch world collision off; the last true restores blocking.
    void SetWorldCollision(bool collideWithWorld);
    int32 GetWorldCollisionOffCount() const { return m_worldCollisionOffCount; }
    void DisableRagdollPawnCollision();
    void SetRagdollCollisionChannels();
    virtual void SpawnFootStepFX(uint8 footstepStyle, bool leftFoot, FName contactType);
    void ToggleCrouch();
    // Copies the pawn's crouch setting into its movement (a trait that changed movement settings
    // hands the pawn its own back).
    void ApplyCanCrouch();
    bool m_canCrouch = true;  // the pawn's crouch setting

    // ---- damage ----------------------------------------------------------------------------
    // Every hit on the pawn ends here (server only; 0 elsewhere): resistance, the health
    // component's rules, body parts, the health loss, stability, reflection, feats and the debug
    // trace. Returns the damage taken.
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    // Authority, health above 0, damageable, not dying, damage above 0; in a death struggle only
    // damage that may hurt there.
    bool ShouldTakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) const override;
    // A client's damage claim. Only the damage type class of the event arrives. The server checks
    // the claim (see ServerTakeDamage_Validate) before it applies it through TakeDamage.
    DECLARE_SERVER_RPC(ServerTakeDamage, Reliable, WithValidation, float, Damage, FDamageEvent, DamageEvent, AController*, EventInstigator,
                       AActor*, DamageCauser)
    // The game state's faction rule; false without a game state of ours.
    bool CanBeDamagedBy(AController* eventInstigator) const;
    // The speed scale of a melee attack (1 by default): the attribute MeleeWeaponAttackSpeedScale, or
    // MeleeWeaponFatalAttackSpeedScale for an aligned attack, of the weapon [opt] or else the attacker.
    static float CalcMeleeAttackMultiplier(AQPawn* attacker, bool isAlignedAttack, AQPawn* victim, AQWeapon* weapon);
    // A weapon hit on the pawn's decoration: the blood decal request (no decal on a dedicated server).
    virtual void HandleDecoWeaponHit(AQWeapon* fromWeapon, const UDamageType* damageType, const FHitResult& hitResult);
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                   FVector hitNormal, FVector normalImpulse, const FHitResult& hit) override;
    // Script event after a rigid-body collision the mesh asked to hear of once.
    virtual void OnRBCollision(AActor* hitActor, FVector normalForce) {}
    // Script event: a weapon or pickup stuck in the pawn was pulled out at location.
    virtual void OnProjectilePickUpStab(FVector location) {}
    // Server: changes health by healthAmount within 0 and GetMaxHealth (healing is scaled by
    // PawnHealingModifier unless autoRegen); a gain pays experience to the players, and a change
    // that empties the health kills the pawn. A client asks the server for its own pawn: the server
    // takes only losses from it (healing is the server's own business) and pays nothing for them.
    void ModifyHealth(float healthAmount, bool autoRegen);
    DECLARE_SERVER_RPC(ServerModifyHealth, Reliable, WithValidation, float, healthAmount, bool, autoRegen)
    // Back to full health.
    void ResetHealth();
    float GetHealth() const override;
    // The health and maximum health a viewer [opt] sees, scaled by the pawn's level for him.
    float GetHealthForDisplay(AActor* viewer) const;
    float GetMaxHealthForDisplay(AActor* viewer) const;
    // Stability damage (hit reactions, stumbles); returns it. hitBone and the damage type class [opt].
    // Applied on the server only: a client hands it to the server through its player controller.
    float TakeStabilityDamage(float stabilityDamage, AController* eventInstigator, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                              FName hitBone, TSubclassOf<UDamageType> damageTypeClass, bool doHitReaction);
    // Appends to the damage trace; the append after a finished one starts a new trace.
    void AppendDamageDebugText(const FString& text, bool finished);
    const FString& GetDamageDebugText() const { return m_damageDebugText; }
    bool IsDamageDebugTextFinished() const { return m_damageDebugTextFinished; }
    // A hit the pawn survives pushes it along the hit, by the damage type's impulse.
    void ApplyDamageMomentum(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser);
    void OnDamaged(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) override
    {
        ApplyDamageMomentum(damageTaken, damageEvent, instigatedBy, damageCauser);
    }
    // Whether the pawn takes stability damage at all; the stability step (false: none took effect).
    virtual bool CanTakeStabilityDamage() const { return true; }
    // The stability level now and after the damage; both 0 here (the base pawn has no stability).
    virtual void GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const
    {
        outOldLevel = 0;
        outNewLevel = 0;
    }
    // A stability hit that changes the pawn's level starts its hit-reaction trait (while it lives and
    // no custom montage holds hit reactions off). damageCauser [opt].
    virtual void HandleStabilityHitReaction(AActor* damageCauser, float stabilityDamage, const FQStabilityHitData& hitData);
    virtual bool ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                                      const UQDamageType* damageType) { return false; }
    // Script event on the attacker's pawn after it killed a pawn.
    virtual void OnKillPawn(AQPawn* victim, const UDamageType* damageType) {}
    const TArray<FQDamagerRecord>& GetDamagers() const { return m_damagers; }
    AActor* GetLastDamagingActor() const { return m_lastDamagingActor.Get(); }
    float GetLastStabilityDamage() const { return m_lastStabilityDamage; }
    // Server: whether by's damage or stability hit reached this pawn within the last seconds (the
    // server's own record; what a client says it hit counts for nothing).
    bool WasHitRecentlyBy(const AController* by, float seconds) const;

    // ---- body parts ------------------------------------------------------------------------
    // One full-health replicated record per configured part.
    void InitializeBodyPartsData();
    // The part a bone belongs to (array order decides), -1 for none; outInExtendedZone tells
    // whether it was found among the part's extended-zone bones.
    int32 GetBodyPartData(FName boneName, bool& outInExtendedZone) const;
    // The first part whose start bone is boneName.
    void GetBodyPartDetails(FName boneName, bool& isBroken, bool& isDismembered, float& remainingHealth, FName& hitZone, bool& hasBeenfound) const;
    void GetBodyPartDetailsByData(const FQS_BodyPartLocalData& bodyPart, bool& isBroken, bool& isDismembered, float& remainingHealth,
                                  FName& hitZone) const;
    // Server, from TakeDamage: damages the struck part; true when the hit kills the pawn.
    bool TakeDamageBodyParts(float damage, const FDamageEvent& damageEvent, AController* eventInstigator);
    // The server's decision about one part, on every machine.
    DECLARE_MULTICAST_RPC(MulticastUpdateBodyPartsData, Reliable, int32, bodyPartIndex, FQS_BodyPartReplicatedData, bodyPartData)
    // Reacts to every part whose health dropped below what this machine has acknowledged.
    void UpdateBodyParts();
    // One part's visible change; false when its start bone is missing from the mesh.
    bool TickBodyParts(FQS_BodyPartLocalData& local, const FQS_BodyPartReplicatedData& replicated, const UQDamageType* damageType, bool doBreak,
                       bool doDismember);
    // Dismembers the part that starts at startBoneName with a type that can (server: multicast).
    bool DismemberBodyPart(FName startBoneName, UDamageType* dmgType);
    bool IsHeadRemoved() const;
    bool IsAnyBodyPartBroken() const;
    bool CanAttackWithLeftArm() const { return m_canAttackWithLeftArm; }
    bool CanAttackWithRightArm() const { return m_canAttackWithRightArm; }
    // Whether the pawn moves crawling (it lost its legs).
    bool IsCrawler() const { return m_isCrawler; }
    void SetIsCrawler(bool isCrawler) { m_isCrawler = isCrawler; }
    bool IsOnBack() const;
    virtual void SetIsDown(bool isDown) { m_isFlaggedDown = isDown; }
    bool IsProne() const { return m_isFlaggedDown; }
    // Bone queries on the mesh; the zero value (false) for a missing bone.
    FVector GetBoneLocation(FName boneName) const;
    FVector GetBoneLocationRelativeToActor(FName boneName) const;
    FRotator GetBoneRotation(FName boneName) const;
    FTransform GetBoneTransform(FName boneName) const;
    bool GetBoneTransformByName(FName boneName, FTransform& outTransform) const;
    // Script events, cosmetic.
    virtual void OnBodyPartDamaged(FName startBone, float newHealth, float damageAmount, FVector hitLocation, FVector hitMomentum,
                                   const UQDamageType* damageType) {}
    virtual void OnBodyPartBroken(FName startBone, UStaticMesh* brokenBoneMesh, FName brokenBoneAttachSocket, FVector boneWorldPosition,
                                  FRotator boneWorldRotation, FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                                  FName lastHitBone, const UQDamageType* lastHitDamageType, AActor* damageInstigator) {}
    virtual void OnBodyPartDismembered(FName startBone, FName attachSocket, FVector boneWorldPosition, FRotator boneWorldRotation,
                                       FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                                       const UQDamageType* lastHitDamageType, TSubclassOf<AActor> spawnableBodyPartBP, UStaticMesh* stumpMesh,
                                       AActor* damageInstigator) {}
    // Client: a late joiner's copy of the parts' state.
    void OnRep_BodyPartsLateJoinData();

    // ---- death -----------------------------------------------------------------------------
    // Health reached 0 (the health component calls it): the death struggle, or the death itself.
    bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) override;
    // The death presentation: the death record, the death trait, the multicast, OnDied.
    void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) override;
    DECLARE_MULTICAST_RPC(MulticastOnPlayDying, Reliable, float, Damage, float, stability, APawn*, InstigatedBy, FVector, HitLocation, FVector,
                          Momentum, UDamageType*, DamageType, FHitResult, HitInfo, AActor*, DamageCauser)
    // What a death reports on every machine (statistics, achievements, kill notifications).
    DECLARE_MULTICAST_RPC(OnDied_Rep, Reliable, AQPlayerController*, killerController, AQPlayerController*, victimController, UDamageType*,
                          DamageType, AActor*, DamageCauser, float, KillingDamage)
    // Client, after the tear-off: replays the death from m_deathData unless it was played already.
    virtual void PlayDeathFromDeathData();
    bool IsDead() const override;
    // False for a dead pawn; the down flag, physics on the mesh.
    bool IsDown() const;
    // Whether the pawn's victim struggle trait (m_traitZombieGrabVictimName) runs a struggle that is
    // its killer's death struggle.
    virtual bool IsInDeathStruggle() const;
    // Die's first step: a killer AI with a death struggle starts it on this human-controlled pawn
    // instead of the death (health stays at 1). True when the struggle started.
    bool StartDeathStruggle(AController* killer);
    void StartWeakState(float cooldownTime);
    virtual bool ReadyToBurn() const;
    // Script event of the death multicast.
    virtual void OnPlayDying(float Damage, float stability, APawn* InstigatedBy, FVector HitLocation, FVector Momentum, UDamageType* DamageType,
                             const FHitResult& HitInfo, AActor* DamageCauser) {}
    FQPawnDiedSignature OnDied;

    // ---- reflection and replication of damage, body parts and death -----------------------
    // What DeclareReflection and GetLifetimeReplicatedProps add for them (QPawnDamage.cpp).
    static void DeclareDamageReflection(FClassBuilder& c);
    void GetDamageReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;

    // ---- fields of damage, body parts and death ----------------------------------------------
    TArray<FQS_BodyPartLocalData> m_bodyPartsLocalData;            // configured on the class
    TArray<FQS_BodyPartReplicatedData> m_bodyPartsReplicatedData;  // one per local entry, same index
    bool m_bodyPartsInitialized = false;
    TSubclassOf<UQDamageType> m_reflectionDamageType;  // damage type of reflected damage
    // Set when the latest body-part hit destroyed a part (weapons read it).
    bool m_bodyPartDestroyedByLastHit = false;
    // Server: the parts' state for clients that open the pawn later (initial only).
    TArray<FQS_BodyPartReplicatedData> m_bodyPartsLateJoinData;

    // ---- traits ----
    // What DeclareReflection adds for traits, aligned attacks, montages and ragdoll (QPawnTraits.cpp).
    static void DeclareTraitAndAnimationReflection(FClassBuilder& c);
    // Creates one trait per trait class of m_traitBlueprints, in order (the index is the network
    // address), tells them about a controller the pawn already has and registers them.
    void CreateTraits();
    // The first trait of that name in m_traits order, or null.
    UQTrait* GetTraitByName(FName traitName) const;
    bool HasTrait(FName traitName) const { return GetTraitByName(traitName) != nullptr; }
    bool IsTraitRunningOnPawn(FName traitName) const;
    // The trait's position in m_traits (identity), -1 when it is not there.
    int32 GetTraitIndex(const UQTrait* trait) const;
    UQTrait* GetTraitAtIndex(int32 index) const;
    UQTrait_ClimbLedge* GetClimbLedgeTrait() const;
    bool IsMeleeAttacking() const;
    // Finishes the running melee trait; false when there is none.
    bool EndMeleeTrait();
    // Relays, called by traits on their own pawn: a local start, a runtime record, a client finish.
    void ReplicateOnActivatedTrait(UQTrait* trait, const FQS_TraitExecutionData& executionData);
    void ReplicateTraitRuntimeData(UQTrait* trait, const FQS_TraitRuntimeData& runtimeData);
    void ReplicateFinishTrait(FName traitName);
    // Server: a client's trait start, runtime record or finish for this pawn, checked against the
    // trait (index, replication, start result, finite numbers, the sender flag the path implies, the
    // class's own bounds) and carried out; a record that does not fit is refused through
    // UE::Net::RefuseRemoteCall against caller (the pawn, or the relaying controller) and changes
    // nothing. fromOwner: the pawn is the caller's own.
    void HandleClientTraitStart(const UObject* caller, int32 traitIndex, const FQS_TraitExecutionData& data, bool fromOwner);
    void HandleClientTraitRuntimeData(const UObject* caller, int32 traitIndex, const FQS_TraitRuntimeData& data, bool fromOwner);
    void HandleClientTraitFinish(const UObject* caller, FName traitName);
    // Server: whether a running trait of this pawn involves other, or one of other's involves this pawn.
    bool IsInteractingThroughTraits(const AQPawn* other) const;
    DECLARE_SERVER_RPC(ServerOnActivatedTrait, Reliable, WithValidation, int32, traitIndex, FQS_TraitExecutionData, data)
    DECLARE_SERVER_RPC(ServerReplicateTraitRuntimeData, Reliable, WithValidation, int32, traitIndex, FQS_TraitRuntimeData, data)
    DECLARE_SERVER_RPC(ServerFinishTrait, Reliable, WithValidation, FName, traitName)
    DECLARE_MULTICAST_RPC(MulticastSendTraitExecutionData, Reliable, int32, traitIndex, FQS_TraitExecutionData, traitData)
    DECLARE_MULTICAST_RPC(MulticastSendTraitReplicationRuntimeData, Reliable, int32, traitIndex, FQS_TraitRuntimeData, traitData)
    DECLARE_MULTICAST_RPC(MulticastSendTraitFinishEvent, Reliable, int32, traitIndex)
    // Server: appends the initial records of the running traits flagged for it (foreground first).
    void GetInitialTraitStateReplicationData(TArray<FQS_TraitInitialReplicationData>& out) const;
    void OnRep_InitialTraitStateArray();
    // Client: starts the queued traits that can start; asks again for the rest after 1 s.
    void TryStartInitiallyReplicatedTraits();
    void RequestUpdatedTraitInitialReplicationData();
    void OnReceivedUpdatedTraitInitialReplicationData(const TArray<FQS_TraitInitialReplicationData>& data);
    // Animation notifies for the running trait of that name.
    void OnNotifyTrait(FName traitName, FName notifierName);
    void RemovePawnSkill(FName skillName);
    FTimerHandle m_requestTraitInitialDataTimer;
    FTimerHandle m_tryStartInitialTraitsTimer;

    // ---- aligned attacks ----
    bool DoAlignedAttack(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* targetVictim);
    bool DoAlignedAttackForWeapon(FName attackName, AQPawn* victimPawn, AQWeapon* forWeapon);
    bool IsValidAlignedAttackTarget(AQPawn* victimPawn, AQWeapon* forWeapon, FName attackName, bool checkMovementIsClear);
    static bool CheckAlignedAttackTarget(AQPawn* attacker, AQPawn* victim, const UQAlignedMeleeAttack* attack, bool checkMovementIsClear);
    bool IsWayToLocationClear(const FVector& location, AQPawn* forTarget) const;
    DECLARE_SERVER_RPC(ServerDoAlignedAttackByBP, Reliable, WithValidation, TSubclassOf<UQAlignedMeleeAttack>, attackBP, AQPawn*, targetVictim,
                       FVector, victimLocation, FRotator, victimRotation)
    DECLARE_SERVER_RPC(ServerDoAlignedAttackForWeapon, Reliable, WithValidation, FName, attackName, AQPawn*, victimPawn, AQWeapon*, forWeapon,
                       FVector, victimLocation, FRotator, victimRotation)

    // ---- montages ----
    virtual float PlayCustomMontage(UAnimMontage* montage, float rootMotionScale, FVector worldLoc, FRotator worldRot, float interpSpeed,
                                    FRotator rotationRate, bool disableHitReactions, bool disableCollision, float inPlayRate,
                                    bool disableAvoidance);
    virtual float PlayCustomMontageInternal(UAnimMontage* montage);
    void StopCustomMontage(UAnimMontage* montage, bool ignoreDelegates, bool blendOut);
    virtual void ResetCustomMontageState();
    virtual void RegisterMontageEndedCallback(UAnimMontage* montage, FQPlayCustomMontageCallback callback);
    virtual void RegisterMontageBlendingOutCallback(UAnimMontage* montage, FQPlayCustomMontageCallback callback);
    void OnMontageEnded(UAnimMontage* montage, bool interrupted);
    void OnMontageBlendingOut(UAnimMontage* montage, bool interrupted);
    bool IsPlayingCustomMontage() const { return m_pendingMontage != nullptr; }
    bool IsPlayingCustomMontageNotBlendingOut() const;
    void StopMontageRootMotion();
    void ChangeRotationOfCurrentAnimationMontage(FRotator rotationAdd);
    UQAnimGraphInstance* GetQAnimGraphInstance() const;
    UAnimMontage* m_pendingMontage = nullptr;
    float m_customMontagePlayRate = 1.0f;
    float m_customMontageRootMotionScale = 1.0f;
    bool m_customMontageDisablesHitReactions = false;
    bool m_customMontageDisablesCollision = false;
    bool m_customMontageDisabledWorldCollision = false;
    TArray<FQCustomMontageCallbackEntry> m_queuedMontageEndedCallbacks;
    TArray<FQCustomMontageCallbackEntry> m_queuedMontageBlendingOutCallbacks;
    FQOnCustomMontageStarted OnCustomMontageStarted;
    FQOnCustomMontageEnded OnCustomMontageEnded;
    FQOnCustomMontageBlendingOut OnCustomMontageBlendingOut;
    // The time dilation last applied to time-dilated montages (never below the montage floor).
    float m_montageTimeDilationApplied = 1.0f;
    static constexpr float MinMontageTimeDilation = 0.001f;

    // ---- ragdoll ----
    virtual bool SendToRagdoll(QE_RagdollAuthorization authorization);
    virtual bool InitRagdoll();
    virtual void SendToRagdollForDuration(QE_RagdollAuthorization authorization, float duration, float blendOutTime);
    // On the server a multicast; a client asks the server (its own pawn's call, else the player
    // controller's relay) and ragdolls only when the server's multicast comes back.
    void SendToRagdollForDurationReplicated(QE_RagdollAuthorization authorization, float duration, float blendOutTime);
    // What a client may ask for: a hit-reaction or gameplay ragdoll, times finite within 0..maxSeconds.
    // outReason [out] says why not.
    static bool IsClientRagdollRequestValid(QE_RagdollAuthorization authorization, float duration, float blendOutTime, float maxSeconds,
                                            FString& outReason);
    DECLARE_SERVER_RPC(ServerSendToRagdollForDuration, Reliable, WithValidation, QE_RagdollAuthorization, authorization, float, forDuration,
                       float, blendOutTime)
    DECLARE_MULTICAST_RPC(MulticastSendToRagdollForDuration, Reliable, QE_RagdollAuthorization, authorization, float, forDuration, float,
                          blendOutTime)
    virtual void RecoverFromRagdollAfterDuration();
    void BlendoutRagdoll(float time, QE_RagdollAuthorization authorization);
    void BlendOutPhysics(float time);
    bool FindRecoverySpot(FRotator& outRotation, FVector& outForwardDirection) const;
    void DisableMeshPhysics();
    void TickBlendPhysicsWeight(float deltaSeconds);
    void SetNamedBodiesDynamic(const TArray<FName>& bodyNames, float physicsWeight, bool permanent);
    bool IsInRagdoll() const;
    bool IsAnyBodyPartDynamic() const { return m_namedBodiesDynamic || !m_keptDynamicBodies.IsEmpty(); }
    void TerminateRagdollInternal();
    void RestoreRootComponentCollisionAfterRagdoll();
    void SavePoseSnapshot();
    float GetAnimPriority() const;
    float GetPhysicsBlendWeight() const { return m_physicsBlendWeight; }
    bool IsRagdollBlendingOut() const { return m_ragdollBlendingOut; }
    // Timer targets and the mesh's physics-end callback.
    void ForceSleepRagdoll();
    void OnRagdollFullBlendoutEnd();
    void OnRagdollPartialBlendoutEnd();
    void OnRagdollStandUpEnd();
    void OnMeshPhysicsBlendoutEnd(USkeletalMeshComponent* mesh);
    float m_physicsBlendWeight = 0.0f;
    float m_physicsBlendStartWeight = 0.0f;
    float m_physicsBlendDuration = 0.0f;
    bool m_namedBodiesDynamic = false;
    TArray<FName> m_keptDynamicBodies;
    bool m_ragdollBlendingOut = false;
    // A recovery whose spot search failed terminates without a stand-up animation.
    bool m_ragdollRecoveryWithoutStandUp = false;
    float m_storedRagdollBlendTime = 0.0f;
    QE_RagdollAuthorization m_storedRagdollAuthorization = QRA_None;
    FVector m_ragdollRecoveryLocation = FVector::ZeroVector;
    FQuat m_ragdollRecoveryRotation = FQuat::Identity;
    FVector m_ragdollRecoveryForward = FVector::ZeroVector;
    FQPoseSnapshot m_poseSnapshots[2];
    int32 m_poseSnapshotCounter = 0;
    FTimerHandle m_ragdollCollisionDisableTimer;
    FTimerHandle m_ragdollForceSleepTimer;
    FTimerHandle m_ragdollRecoveryTimer;
    FTimerHandle m_ragdollFullBlendoutTimer;
    FTimerHandle m_ragdollPartialBlendoutTimer;
    FTimerHandle m_ragdollStandUpTimer;

    // ---- tests and diagnostics -------------------------------------------------------------
    // The idle-variation counter shared by all pawns of the process starts again at 0.
    static void ResetIdleVariationCounter();

    // ---- reflected fields, in declaration order ---------------------------------------------
    TSubclassOf<AQInventory> m_inventoryBlueprint;  // class of the inventory actor SpawnInventory spawns
    AQInventory* m_inventory = nullptr;             // replicated while it exists and has a remote role
    bool m_mayBeSetOnFire = true;
    bool m_useClientRotationInterpolation = false;
    QE_AINoiseRange m_noiseRangeFootstepSprint = QAINR_NoNoise;
    float m_maxHealth = 100.0f;
    FName m_leftFootBoneName;
    FName m_rightFootBoneName;
    FVector2D m_footPlacementTraceOffset{-50.0f, 25.0f};
    FName m_footStepPhysContactTypeName;
    UPhysicalMaterial* m_defaultFootstepPhysicalMaterial = nullptr;
    FVector m_footStepDecalSize{15.0f, 20.0f, 20.0f};
    float m_fireResistancePoints = 5.0f;
    bool m_hasPlayedDeath = false;
    bool m_wasKilledByHeadChop = false;
    bool m_useCamSocketAsViewPoint = false;
    FVector2D m_camInvisibilityExtents{90.0f, 50.0f};
    FQS_DeathData m_deathData;                    // replicated only while torn off
    UQHealthComponent* m_pawnHealth = nullptr;    // default subobject
    UQMovementComp_Character* m_characterMovement = nullptr;  // the character's movement component
    UQDecoDamageEventComponent* m_decoDamageEvent = nullptr;  // default subobject
    UQInteractionComponent* m_interactionComponent = nullptr; // default subobject
    UQSkillsComponent* m_skillsComponent = nullptr;           // default subobject
    UQFeatsComponent* m_featsComponent = nullptr;             // default subobject
    UQCharacterClassComponent* m_characterClassComponent = nullptr;  // found after initialisation
    UParticleSystem* m_fourthWallBloodFeedbackPSTemplate = nullptr;
    int32 m_fourthWallBloodFeedbackDistance = 384;
    float m_pawnDiedTimeStamp = -100000.0f;
    int32 m_maxIdleVariations = 0;
    int32 m_idleVariation = 0;  // chosen on the server; initial only
    TArray<FQS_TraitInitialReplicationData> m_initialTraitReplicationData;  // initial only, rebuilt each pass
    TArray<TSubclassOf<UQTrait>> m_traitBlueprints;
    FName m_traitMeleeName;
    FName m_traitAlignedAttackAttackerName;
    FName m_traitAlignedAttackVictimName;
    FName m_traitHitReactionName;
    FName m_traitZombieGrabAttackerName;
    FName m_traitZombieGrabVictimName;
    FName m_traitDeathName;
    FName m_traitTurnToZombieName;
    FName m_traitBurningName;
    FName m_traitFrozenName;
    FName m_traitShockedName;
    FName m_traitStunnedName;
    FName m_traitPoisonedName;
    FName m_traitPukingName;
    FName m_traitPheromonesName;
    FName m_traitPheromonesIntroName;
    FName m_traitInWaterName;
    FName m_traitClimbLedgeName;
    TArray<UQTrait*> m_traits;  // the pawn's trait instances, owned by the pawn
    FName m_weaponSocketName;   // replicated
    FName m_leftHandWeaponSocketName;
    QE_RagdollAuthorization m_ragdollAuthorization = QRA_None;
    EQZombieficationCondition m_zombieficationCondition = QZC_KilledByZombie;
    float m_ragdollCollisionDisableTime = 1.5f;
    float m_forceSleepRagdollDuration = 0.0f;  // config
    int32 m_xpForDismemberment = 10;           // config
    USceneComponent* PreRagdollRootComponent = nullptr;
    float m_traitReplicationLastTimeStamp = 0.0f;
    FHitResult m_lastHitResult;
    FQOnPawnGainedController OnPawnGainedController;
    bool m_zombieGrabEnabled = true;
    bool m_zombieGrabEnabledOverride = true;
    bool m_isInWeakState = false;
    float m_zombieGrabVictimChance = 0.0f;

    // Broadcast each time m_inventory is assigned (SpawnInventory, OnRep_Inventory).
    FQOnInventorySet OnInventorySet;

    // ---- movement replication --------------------------------------------------------------
    // Pawn movement reaches clients as compact records by one-byte slot id, through the game
    // state's movement replication handler, not through the engine's per-actor path.
    static void DeclareMovementReflection(FClassBuilder& c);
    // Server: the pawn's slot id. 255 is refused (an ensure): a pawn without a slot has no
    // replicated movement; use ReleaseReplicationID to give a slot back.
    void SetReplicationID(uint8 replicationID);
    uint8 GetReplicationID() const { return m_replicationID; }
    // Server: gives the slot id back (the handler resets it for every player, the game state takes
    // it back) and leaves the pawn without one. Nothing without an id.
    void ReleaseReplicationID();
    // Server (listen or dedicated): takes a free slot id from the game state when the pawn has none.
    // False, with an error, when the game state is not the game's or every slot is taken.
    bool AcquireReplicationID();
    // The last gathered (server) or applied (client) record.
    const FQReplicatedMovementData& GetReplicatedMovementData() const { return m_replicatedMovementData; }
    // Server, before replication: compares the actor with the last record and hands the changed
    // parts to the handler. Only with the game's game state.
    void GatherCurrentMovement() override;
    // Compares the actor's movement with source; destination (equal to source on entry) takes the
    // parts that changed and inOutChangeMask their bits. False, with a warning, when destination
    // was not equal to source.
    bool CheckForNewReplicatedMovementData(const FQReplicatedMovementData& source, FQReplicatedMovementData& destination, uint8& inOutChangeMask) const;
    // The engine sends no transform of a pawn with a slot id: its movement travels by that id. A
    // pawn without one falls back to the engine's movement replication.
    bool ReplicatesTransformThroughChannel() const override;
    // Whether a simulated proxy still waits for its first record.
    bool IsReplicatedMovementUnset() const override;
    // Client: takes the record (the handler's record of the pawn's id) and applies it.
    void ApplyReplicatedMovement(const FQReplicatedMovementData& record);
    // Client appliers (simulated proxies).
    virtual void OnRep_ReplicationID();
    virtual void OnRep_ReplicatedLocation();
    virtual void OnRep_ReplicatedRotation();
    virtual void OnRep_ReplicatedVelocity();
    virtual void OnRep_CompressedRootMotion();
    void OnRep_ReplicatedMovement() override;
    // The id the pawn is registered under on this client; 255 when none.
    uint8 GetRegisteredReplicationID() const { return m_registeredReplicationID; }
    // The id goes to clients in the pawn's replicated properties.
    void GetMovementLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;
    // Leaves the client tables (BeginDestroy).
    void UnregisterFromMovementTables();
    // Server: a destroyed pawn gives its slot id back. Client: the pawn leaves the tables.
    void EndPlay(EEndPlayReason::Type reason) override;

    // Scripted moves: toward the target at constant speed (units or degrees per second) until
    // within tolerance; a new request replaces the running one.
    void InterpolateToLocation(const FVector& target, float speed);
    void InterpolateToRotation(const FRotator& target, float speed);
    bool IsInterpolatingLocation() const { return m_isInterpolatingLocation; }
    bool IsInterpolatingRotation() const { return m_isInterpolatingRotation; }
    // Per-frame steps of Tick.
    void TickRootMotion();
    void TickInterpolation(float deltaSeconds);
    // While the mesh's animation instance plays a root-motion montage.
    bool IsPlayingRootMotion() const override;
    // Starts the pending custom montage once no interpolation runs (the custom montages fill it in).
    virtual void StartPendingCustomMontage() {}

    static constexpr float InterpolationLocationTolerance = 25.0f;  // units, per axis
    static constexpr float InterpolationRotationTolerance = 5.0f;   // degrees, per axis

    // ---- level of detail -------------------------------------------------------------------
    // Twice a second, a pawn with LOD enabled picks one of six levels by the distance to the
    // nearest player's pawn and applies it to its mesh and AI controller.
    static void DeclareLODReflection(FClassBuilder& c);
    void EnablePawnLOD();
    // Switches LOD off and applies level 0.
    void DisablePawnLOD();
    // Forces a level (-1 releases); applied at once when LOD is enabled.
    void ForcePawnLOD(int32 level);
    // Stores a level's settings (0..5; others are ignored); they reach the mesh the next time the
    // level is applied. The level's AI setting is kept.
    void SetPawnLODInfo(int32 level, bool useBoneRefreshFrequency, float boneRefreshFreqency, ECollisionEnabled::Type smcCollision,
                        QE_PawnLODInfoMovementType movementType);
    // Applies a level to the mesh and the AI controller; nothing when it is the current one. A level
    // the tables do not have is refused with a warning.
    void SetPawnLODLevel(int32 level);
    // The per-frame step of Tick.
    void UpdatePawnLOD(float deltaSeconds);
    // The level the distance chooses with the current ranges (-1 when none qualifies).
    int32 ChoosePawnLODLevel(float distance) const;
    // Distance to the nearest pawn of a player controller; NoPlayerPawnDistance without one.
    float GetDistanceToNearestPlayerPawn() const;
    int32 GetCurrentPawnLOD() const { return m_currentPawnLOD; }

    static constexpr int32 NumPawnLODLevels = 6;
    static constexpr float PawnLODUpdateInterval = 0.5f;      // seconds
    static constexpr float NoPlayerPawnDistance = 100000.0f;  // units

    bool m_showPawnLODDebugInfo = false;
    int32 m_currentPawnLOD = -1;
    int32 m_forcedPawnLOD = -1;  // -1: not forced
    float m_timeSinceLastPawnLODUpdate = 0.0f;
    TArray<int32> m_pawnLODRanges{0, 0, 1000, 3000, 5000, 10000};  // units, per level
    TArray<FQS_PawnLODInfo> m_pawnLODLevels{FQS_PawnLODInfo(), FQS_PawnLODInfo(), FQS_PawnLODInfo(),
                                            FQS_PawnLODInfo(), FQS_PawnLODInfo(), FQS_PawnLODInfo()};

protected:
    // ---- movement replication state --------------------------------------------------------
    FQReplicatedMovementData m_replicatedMovementData;                         // last gathered or applied
    uint8 m_replicationID = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;            // replicated; 255: no slot
    uint8 m_registeredReplicationID = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;  // client: id in the tables
    bool m_warnedNoReplicationID = false;  // server: the fallback to the engine's replication was logged
    FRepSwitchesMemo m_pawnSwitches;        // server: PreReplication's death data and inventory switches
    bool m_isInterpolatingLocation = false;
    FVector m_interpolationTargetLocation = FVector::ZeroVector;
    float m_interpolationLocationSpeed = 0.0f;
    bool m_isInterpolatingRotation = false;
    FRotator m_interpolationTargetRotation = FRotator::ZeroRotator;  // each axis in [0, 360)
    float m_interpolationRotationSpeed = 0.0f;

protected:
    void InitGameplayAttributes();
    void TickAssistList(float deltaSeconds);
    void CheckSprintInterruption();
    // The health component's health; 0 without one.
    float GetComponentHealth() const;

    // ---- damage ----------------------------------------------------------------------------
    // The context of a hit: this pawn as target, the damage type, the attacker with distance and
    // angle, the hit zone. Returns how many values this pawn added (the assists copy those).
    int32 BuildDamageGameplayContext(QGameplayContextInformation& context, const UDamageType* damageType, AController* eventInstigator,
                                     AActor* damageCauser, FName hitBone);
    void RecordDamager(AQPawn* attacker, FName rpgDamageType);
    // ModifyHealth's change on the server; payExperience is false for what a client asked for.
    void ChangeHealth(float healthAmount, bool autoRegen, bool payExperience);
    void TriggerAssistFeats(AQPawn* killer, const QGameplayContextInformation& context, int32 contextCount);
    void ReflectDamage(float resistedDamage, const FDamageEvent& damageEvent, AActor* damageCauser, const QGameplayContextInformation& context);
    // The pawn an actor belongs to: the controller's pawn, else the causer's.
    static AQPawn* FindAttackerPawn(AController* eventInstigator, AActor* damageCauser);

    TArray<FQDamagerRecord> m_damagers;
    TWeakObjectPtr<AActor> m_lastDamagingActor;  // attacker pawn (else causer) of the latest hit that did damage
    TWeakObjectPtr<UObject> m_currentTargetRegistry;  // the AQAIWorldZone that lists this pawn as a target
    float m_lastStabilityDamage = 0.0f;
    FString m_damageDebugText;
    bool m_damageDebugTextFinished = false;

    // burning in ground fire (server)
    float m_burningDamagePerSecond = 0.0f;
    float m_burningDotTime = 0.0f;                   // seconds since the last fire damage
    TWeakObjectPtr<AController> m_burningInstigator;  // who lit the fire, when known

    TArray<FQDamagingActorEntry> m_damagingActors;  // in order of first damage
    // server: the controllers whose damage or stability hits this pawn took lately, with the world time
    // of the latest (a few; the oldest makes room)
    struct FQServerHitEntry
    {
        TWeakObjectPtr<const AController> m_by;
        float m_time = 0.0f;
    };
    TArray<FQServerHitEntry> m_serverHitsBy;
    void RecordServerHitBy(const AController* by);
    float m_lastKickTime = 0.0f;                    // world time of the last kick hit; 0 = none
    float m_zombieGrabChanceOverride = -1.0f;       // -1 = none
    int32 m_worldCollisionOffCount = 0;             // outstanding SetWorldCollision(false) requests

    // What the pawn's tick and its movement read every frame, gathered at the end of the pawn so
    // that they share a line or two with the derived class's own every-frame fields after them
    // (each of them alone cost a line a frame). Storage only: their sections above say what they are.
    TArray<FQAssistEntry> m_assistList;             // recent attackers, oldest first
    QE_TeamIndex m_lastKnownTeam = QTI_NoTeam;      // the cached team index
    bool m_canAttackWithLeftArm = true;             // cleared when a body part needed for it is lost
    bool m_canAttackWithRightArm = true;
    bool m_isCrawler = false;                       // the pawn crawls
    float m_movementAccuracy = 1.0f;                // lowered by speed and falling
    float m_actionAccuracy = 1.0f;                  // lowered by shots
    float m_accuracy = 1.0f;                        // clamp(movement + action - 1, 0, 1)
    float m_burningTimeLeft = 0.0f;                 // burning in ground fire: seconds; 0 when not burning

public:
    float m_physicsBlendTimeRemaining = -1.0f;  // ragdoll blending
    float m_accuracyRegenRate = 0.75f;          // per second
    bool m_isPawnLODEnabled = false;            // pawn level of detail
    bool m_isZombie = false;
    bool m_wasTurnedIntoZombie = false;
    bool m_isAiming = false;                    // replicated
    UQTrait* m_foregroundTrait = nullptr;       // the running foreground trait
    TArray<UQTrait*> m_backgroundTraits;        // running background traits
};
