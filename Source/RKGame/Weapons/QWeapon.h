// AQWeapon: the actor of every weapon a pawn holds (firearms, crossbows, melee weapons, fists and
// kicks, throwables). It is an equippable actor whose behaviour beyond holding comes from the weapon
// components registered on it (Weapons/Components/). The weapon keeps their list, chooses the active
// shooting, melee and throwing component, turns a fire input into the matching component call
// (directly, or through the owning player's action queue), answers the action queue for its
// components, starts and cancels reloads, and is the one entry for the weapon's gameplay attributes
// and gameplay-context values (those of the holding pawn and of the weapon itself). It owns its mesh,
// its own attributes ("WeaponAttributes") and feats ("WeaponFeats"), and its card statistics.
//
// Two machines decide for a weapon: the server has network authority, the machine that controls the
// holding pawn (the owning client of a player, the server for an AI) decides its shots, swings and
// reloads and tells the server. The server calls below therefore check that the caller controls the
// weapon's pawn before they act.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "GameFramework/PlayerCameraManager.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QWeaponCardStatMap.h"
#include "Physics/EngineTypes.h"
#include "Weapons/QWeaponSightType.h"
#include "CoreTypes/QWeaponType.h"

class AQPawn;
class AQPawnAI;
class AQPlayerController;
class QGameplayContextInformation;
class UQActorLevelComponentStatic;
class UQFeatsComponent;
class UQGameplayAttributeComponent;
class UQInventoryItem_Weapon;
class UQWeaponComponent;
class UQWeaponComponentAIAttackSelection;
class UDataTable;
enum QE_EnemyType : uint8;
enum QE_CharacterAttribute : uint8;
class UQWeaponComponentAmmo;
class UQWeaponComponentDamage;
class UQWeaponComponentDurability;
class UQWeaponComponentMelee;
class UQWeaponComponentModdable;
class UQWeaponComponentShooting;
class UQWeaponComponentThrowing;
class USkeletalMesh;
class USkeletalMeshComponent;
struct FMeshSocket;

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnWeaponMeshChanged, USkeletalMeshComponent*);
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnPawnAimingStateChanged, bool);

class AQWeapon : public AQEquippableActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQWeapon, AQEquippableActor)

public:
    explicit AQWeapon(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Names of the default subobjects.
    static const FName MeshComponentName;
    static const FName AttributeComponentName;
    static const FName FeatsComponentName;
    static const FName LevelComponentName;

    // ---- engine hooks ----------------------------------------------------------------------
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Hides m_bonesToHide.
    void PreInitializeComponents() override;
    // Caches the damage type's name and registers the weapon's own attributes.
    void PostInitializeComponents() override;

    // ---- equippable ------------------------------------------------------------------------
    // Activates the weapon and then every registered component; false without a pawn of ours.
    bool ActivateItem(APawn* pawn, uint8 activationSlot, bool setActive) override;
    // Deactivates every component too and clears the pending re-equip.
    void DeactivateItem() override;
    // Then tells every component (in list order) about the item.
    void SetInventoryItem(UQInventoryItem* item) override;
    // On becoming active for a player: the automatic reload of an empty magazine, or the repair
    // request of a broken melee weapon.
    void OnItemEquipStateChanged(EQItemEquipState state) override;
    // The fire routing (machine that controls the weapon): see the source.
    void StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed) override;
    void StopFireInternal(EQFireInputType fireType) override;
    // The first non-zero answer of the registered components, in list order.
    int32 GetQueuedActionResponse(const FQQueuedAction& action) override { return EvaluateQueuedAction(action); }
    int32 EvaluateQueuedAction(const FQQueuedAction& action);

    // ---- pooling ---------------------------------------------------------------------------
    // Taken from the pool: every weapon component registers on the weapon again.
    void OnTakenFromPool() override;
    // Back to the pool: every weapon component leaves the weapon, and the weapon its owner.
    void PrepareAndReleaseActorToPool() override;

    // ---- components ------------------------------------------------------------------------
    // Adds the component once, at the end of the list. A second shooting component is a content
    // error: refused with an error (the first one stays the weapon's shooting component).
    void RegisterWeaponComponent(UQWeaponComponent* component);
    const TArray<UQWeaponComponent*>& GetWeaponComponents() const { return m_weaponComponents; }
    // Make a registered component the active one of its kind (the old one is deactivated, the new
    // one activated). A component that is not registered changes nothing and is logged.
    void ActivateComponentMelee(UQWeaponComponentMelee* component);
    void ActivateComponentShooting(UQWeaponComponentShooting* component);
    void ActivateComponentThrowing(UQWeaponComponentThrowing* component);
    virtual UQWeaponComponentShooting* GetActiveShootingComponent() const { return m_activeShootingComponent; }
    virtual UQWeaponComponentMelee* GetActiveMeleeComponent() const { return m_activeMeleeComponent; }
    UQWeaponComponentThrowing* GetActiveThrowingComponent() const { return m_activeThrowingComponent; }
    // The first component of the class, or null.
    UQWeaponComponentAmmo* GetAmmoComponent() const;
    UQWeaponComponentDamage* GetDamageComponent() const;
    UQWeaponComponentDurability* GetDurabilityComponent() const;
    UQWeaponComponentShooting* GetShootingComponent() const;
    // Server call of the owning client: the next shooting component of the list after the active
    // one (wrapping); nothing when it would be the active one.
    DECLARE_SERVER_RPC(ActivateNextShootingComponent, Reliable, WithValidation)

    // ---- ammunition and reload -------------------------------------------------------------
    int32 GetAmmoInMagazine() const;
    // The reserve the active shooting component's ammunition reports; 0 without one.
    int32 GetAmmoInReserve() const;
    int32 GetAmmoCount() const { return GetAmmoInMagazine() + GetAmmoInReserve(); }
    bool HasAmmoInMagazine() const { return GetAmmoInMagazine() > 0; }
    // m_maxAmmoPerMagazine after AmmoWeaponMaxAmmoPerMagazine, truncated; 0 without ammunition.
    int32 GetMaxAmmoInMagazine() const;
    // The largest stack of the item's ammunition item; 0 without one.
    int32 GetMaxAmmoCount() const;
    // The ammunition starts reloading here; a client also asks the server (ServerReload).
    virtual void StartReload(bool queued);
    virtual bool IsReloading() const;
    virtual bool IsShooting() const;
    DECLARE_SERVER_RPC(ServerReload, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerCancelReload, Reliable, WithValidation)

    // ---- melee and throwing ----------------------------------------------------------------
    virtual bool IsMeleeAttacking() const;
    bool CancelMelee();
    // BeginMelee(primary) on the active melee component; false without one.
    bool StartMeleeAttack();
    // Requests the named attack and begins it; false without melee component or when refused.
    bool StartMeleeAttackByName(FName attackName, AActor* forcedTarget, bool beginImmediately);
    bool ThrowsProjectile() const;
    // A throw without aiming: an active throwing component with a projectile class and no active
    // melee component (a weapon that swings throws only while aimed).
    bool CanQuickThrow() const;
    // The AI's throw velocity for the active throwing component; false without one.
    bool SetTargetLocation(FVector velocity);
    // Asks the server to cancel the active throwing component's throw (it tells every machine).
    void CancelThrowAttack();
    // Makes the AI pawn the owner and lets the attack selection set up its attacks (fatal without pawn).
    void InitForAIOwner(AQPawnAI* ownerPawnAI);

    // ---- aiming ----------------------------------------------------------------------------
    virtual bool CanAim() const;
    float CalcAimedFOV() const;
    float CalcAimedFOVBlendTime() const;
    float CalcAimedFOVBlendOutTime() const;
    float CalcCameraRotationAimingScale() const;
    // The holding pawn's aiming changed (a locally controlled pawn tells its weapon).
    virtual void OnAimingChanged(bool aiming);
    FQOnPawnAimingStateChanged OnPawnAimingStateChanged;

    // ---- durability ------------------------------------------------------------------------
    // Whether the weapon is worn and may be repaired now (ignoreResources: whatever the inventory holds).
    virtual bool CanBeRepaired(bool ignoreResources) const;
    // One hit's wear: the durability component's ServerProcessHit (nothing without one).
    void ApplyDurabilityDamage();
    // A feat's top-up of the mods' charge: to the moddable component, when the weapon has one.
    void AddModCharge(float amount);

    // ---- attributes and context ------------------------------------------------------------
    // Over the holder's attribute component, then the weapon's: value := (1 + sum p / 100) x
    // (value + sum a) x (1 + sum s / 100) over those that know the attribute. True when any did.
    bool QueryAttribute(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const;
    bool GetGameplayAttributeValue(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const;
    // weaponName asked of the weapon's component, pawnName of the holder's, summed the same way.
    bool AdjustValueByAttributes(FName weaponName, FName pawnName, const QGameplayContextInformation* context, float& inOutValue) const;
    // Adds WeaponID, DamageType (with addDamageType) and WeaponConditions under role and hand [opt].
    virtual void AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, FName handName, bool addDamageType) const;
    // The "WeaponFlags" bits of m_weaponType.
    uint32 GetWeaponConditions() const;
    // The card of the weapon and, with includeComponents, of its components. contextObject [opt].
    FQWeaponCardStatMap GetWeaponCardStats(bool includeComponents, const UObject* contextObject) const;
    // The attributes the weapon itself registers.
    virtual void RegisterWeaponAttributes();

    // ---- owner ------------------------------------------------------------------------------
    AQPawn* GetOwnerPawn() const { return GetQPawn(); }
    AQPawnAI* GetOwnerPawnAI() const;
    AQPlayerController* GetOwningPlayerController() const;
    bool IsAIControlled() const;
    bool IsLocallyControlled() const;
    bool IsAuthorityOrLocallyControlled() const { return HasAuthority() || IsLocallyControlled(); }

    // ---- shots -----------------------------------------------------------------------------
    // Where a shot starts and where it points: the holding pawn's aim origin, else the muzzle
    // socket; both left as they are without either. shotIndex: the shot's place in its sequence.
    virtual void GetShotOriginAndRotation(FVector& r_location, FRotator& r_rotation, int32 shotIndex) const;
    // The spread in degrees at the accuracy (0..1): from the active shooting component's largest
    // error radius at 0 to its smallest at 1, both damped while the pawn aims. 0 without a shooting
    // component and for a pawn under an AI controller (its aim comes from its own plan).
    float CalcCurrentSpread(float accuracy) const;
    // Turns the rotation by up to half the current spread on pitch and yaw, drawn from the active
    // shooting component's random stream (so every machine that replays the seed agrees).
    void AddAimSpread(FRotator& r_rotation) const;

    // ---- mesh ------------------------------------------------------------------------------
    // The muzzle socket's location and rotation; both left as they are without mesh or socket name.
    virtual void GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const;
    const FMeshSocket* GetMuzzleSocket() const;
    USkeletalMeshComponent* GetMesh() const { return m_mesh; }
    // The mesh takes the asset; with applyMaterials (and off a dedicated server) the item's appearance.
    void SetSkeletalMesh(USkeletalMesh* mesh, bool applyMaterials);
    // Hides the mesh and draws the weapon again after delay seconds (the holster time when not above 0).
    void Reequip(float delay);
    void PlayEquipAnim();
    // The class name without a trailing "_C".
    FString GetBlueprintName() const;
    // From the holder's root to the nearest point of target's collision on the channel; -1 without target or holder.
    float GetDistanceToTargetCollision(AActor* target, ECollisionChannel traceChannel) const;

    // ---- script events ---------------------------------------------------------------------
    virtual void OnWeaponActivated() {}
    virtual void OnWeaponDeactivated() {}
    virtual void OnMeshChanged(USkeletalMeshComponent* mesh) {}
    // True when the script took the fire input.
    virtual bool BlueprintConsumeStartFire(EQFireInputType fireType) { return false; }
    // A script may change the spread's exit angle; true when it did.
    virtual bool KismetModifySpread(int32 oldMaxExitAngle, int32& r_newMaxExitAngle) { return false; }
    // The script's melee attack (by class, else by arc name) and its target; none: the melee
    // component's chain or first attack.
    virtual UClass* ChooseMeleeAttack(AQPawn*& r_potentialTarget) { return nullptr; }
    virtual FName ChooseMeleeArc(AQPawn*& r_potentialTarget) { return NAME_None; }
    // The AI attack table for an AI owner of that kind, which the AI attack selection reads; none
    // here (the attack selection then logs and keeps no attacks).
    virtual UDataTable* DetermineDataTableAIMeleeAttacks(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute, bool isFemale)
    {
        return nullptr;
    }
    FQOnWeaponMeshChanged OnMeshChangedDelegate;

    // ---- reflected fields ------------------------------------------------------------------
    float m_aimedFOV = 0.0f;
    float m_aimedFOVBlendTime = 0.0f;
    float m_aimedFOVBlendOutTime = 0.0f;
    EViewTargetBlendFunction m_aimedFOVBlendFunction = VTBlend_Linear;
    EViewTargetBlendFunction m_aimedFOVBlendOutFunction = VTBlend_Linear;
    TArray<FName> m_meleeSocketNames;
    bool m_bUseSocketsFromOwnerPawn = false;
    FString m_weaponId;
    FName m_rpgWeaponId;
    FName m_cachedRPGDamageType;  // filled at start from the damage component's type
    bool m_allowAimDuringRefire = true;
    float m_cameraRotationAimingScale = 1.0f;
    FName m_muzzleSocketName;
    float m_raiseWeaponDelay = 0.0f;  // replicated
    UQFeatsComponent* m_featsComponent = nullptr;                        // default subobject
    UQGameplayAttributeComponent* m_gameplayAttributeComponent = nullptr;  // default subobject
    UQWeaponComponentModdable* m_moddableComponent = nullptr;            // set by the moddable component
    UQWeaponComponentAIAttackSelection* m_attackAISelectionComponent = nullptr;  // set on the server
    USkeletalMeshComponent* m_mesh = nullptr;                            // default subobject, the root
    UQActorLevelComponentStatic* m_weaponLevelComponent = nullptr;       // default subobject
    UQWeaponComponentShooting* m_activeShootingComponent = nullptr;      // transient
    UQWeaponComponentMelee* m_activeMeleeComponent = nullptr;            // transient
    UQWeaponComponentThrowing* m_activeThrowingComponent = nullptr;      // transient
    TArray<FName> m_bonesToHide;
    QE_WeaponType m_weaponType = QWT_None;
    QE_WeaponSightType m_sightType = QWST_Normal;
    TArray<FText> m_additionalWeaponStats;
    TArray<UQWeaponComponent*> m_weaponComponents;  // transient, in registration order

protected:
    // The owning pawn's attack context for the input (authority only).
    void TriggerAttackContext(EQFireInputType fireType);
    // The automatic reload of StartFireInternal and OnItemEquipStateChanged: an empty magazine (or
    // no ammunition component) with a reserve above 0 starts a reload. True when it did.
    bool TryAutomaticReload();
    // A broken melee weapon that can be repaired.
    bool NeedsRepairForMelee() const;
    // Queues the action on the owning player's action queue; false without one.
    bool QueueOnOwningPlayer(EQQueuedActionType actionType, EQFireInputType fireType, UObject* target, int32 numShots = 0, int32 randomSeed = 0) const;

    FTimerHandle m_reequipTimer;
};
