// UQWeaponComponentThrowing: the part of a weapon that throws a projectile (a grenade, a bottle of
// acid, a thrown melee weapon). The machine that controls the pawn starts a throw (the owning client
// for a player, through its action queue; the server for an AI): it builds one throw record, tells the
// server, plays the throw animation and, after a short delay, releases the projectile it keeps ready
// (the cached projectile), aims it and launches it. A stackable throwable then loses one item and the
// weapon is shown again or switched; a thrown melee weapon rides on its projectile. While a player
// aims, its own client draws the predicted arc with a hidden preview projectile.
//
// Every machine flies its own copy of the same projectile actor from the same record: the server
// keeps the cached projectile (its owner's client gets it too), takes the owner's throw only when it
// can check it, releases its own copy and hands the accepted record to the other clients. The server
// believes of a client's throw only what it can check: the caller's own pawn and drawn weapon, a
// throw without aiming only from a weapon that may throw so, a finite record starting near the
// server's pawn, a throwable item that the pawn's inventory holds, and no faster than the throw's
// timings allow. It rolls the pickup chance and consumes the item itself; a refused throw changes
// nothing.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "Engine/TimerManager.h"
#include "Inventory/QItemEquipState.h"
#include "Net/RemoteCall.h"
#include "Physics/HitResult.h"
#include "Weapons/Components/QWeaponComponent.h"
#include "Inventory/QFireInputType.h"
#include "Weapons/QThrowingWeaponParams.h"

class AActor;
class AQPlayerController;
class AQProjectile;
class AStaticMeshActor;
class UStaticMesh;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FQOnWeaponThrown, AQWeapon*, sourceWeapon, AQProjectile*, spawnedProjectile, float,
                                               timeUntilThrowAnimEnded);

// The throw state: EQThrowState values in an int32 (scripts and the action queue read it as such).
enum EQThrowState : int32
{
    QTHS_Idle = 0,
    QTHS_Started = 1,            // the animation runs, the release is due
    QTHS_Released = 2,           // the projectile flies; a throw that consumed nothing stays here
    QTHS_WaitingForWeapon = 3,   // a consumed throwable waits for the weapon to come back
};

class UQWeaponComponentThrowing : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentThrowing, UQWeaponComponent)

public:
    explicit UQWeaponComponentThrowing(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Where the preview's marks come from when content names none.
    static const char* const DefaultPreviewArcMeshPath;
    static const char* const DefaultPreviewTargetMeshPath;

    // ---- engine hooks ----------------------------------------------------------------------
    // Prepares the cached projectile and follows the weapon's equip state.
    void InitializeComponent() override;
    void BeginDestroy() override;
    // Empty preview mesh paths take their defaults when loading.
    void PostLoad() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // The throw record goes out only within five seconds of its acceptance.
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    // The preview arc (owning client, while aiming).
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- weapon component ------------------------------------------------------------------
    // The projectile class's card entries (its class default object's).
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;
    // Idle: run now. While a throw runs: another throw waits, a context attack runs, anything else is dropped.
    int32 EvaluateQueuedAction(const FQQueuedAction& action) override;
    // The queue's throw action (type 3) starts the throw.
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Throw; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override;

    // ---- throwing --------------------------------------------------------------------------
    // On the machine that controls the pawn: builds the record, tells the server and (off a network
    // client) begins the throw. The input is not used. False when no throw started.
    virtual bool StartThrow(EQFireInputType fireType);
    // Stops a pending release (a throw not yet released is over) and an AI's running throw trait.
    virtual void CancelThrow();
    // The release (the AI variant may release several).
    virtual void ThrowWeapon();
    // Where a throw starts for that rotation: the pawn's root plus the (quick) offset turned by it.
    FVector GetThrowStartLocation(const FRotator& rotation, bool quick) const;
    // Launches the projectile along the record (aimed at the locked target's bone, the explicit
    // velocity, or the point under the crosshair).
    void LaunchProjectile(AQProjectile* projectile, const FQThrowingWeaponParams& record, bool isPreview) const;
    int32 GetThrowState() const { return m_throwState; }
    AQProjectile* GetCachedProjectile() const { return m_cachedProjectile; }
    // Whether the pawn holds a throwable item this weapon may throw now (server view).
    bool HasThrowableItem(FString* r_reason = nullptr) const;

    // ---- remote calls ----------------------------------------------------------------------
    DECLARE_SERVER_RPC(ServerThrowWeapon, Reliable, WithValidation, FQThrowingWeaponParams, throwParams)
    DECLARE_SERVER_RPC(ServerCancelThrow, Reliable, WithValidation)
    DECLARE_MULTICAST_RPC(MulticastCancelThrow, Reliable)

    // ---- replication notifies and timer targets (script-callable) --------------------------
    void OnRep_ThrowingData();
    void OnRep_CachedProjectile();
    void OnReequipTimeended();
    void OnWeaponEquipStateChanged(EQItemEquipState state);
    // The preview projectile stopped at the hit (where the impact mark goes).
    void OnPreviewStopped(const FHitResult& impactResult);

    // ---- preview ---------------------------------------------------------------------------
    // Destroys the preview projectile and its marks; the next preview recomputes.
    void ClearPreview();
    AQProjectile* GetPreviewProjectile() const { return m_previewProjectile; }
    const TArray<AStaticMeshActor*>& GetPreviewMarks() const { return m_previewArchMeshes; }
    AStaticMeshActor* GetPreviewImpactMark() const { return m_previewArchImpactMesh; }

    // ---- reflected settings ----------------------------------------------------------------
    float m_chanceToSpawnPickup = 1.0f;
    bool m_attachWeaponToProjectile = false;
    FQOnWeaponThrown OnWeaponThrown;
    TSubclassOf<AQProjectile> m_thrownProjectile;
    FVector m_throwOffset = FVector(100.0f, 0.0f, 0.0f);
    FVector m_quickThrowOffset = FVector(100.0f, 0.0f, 0.0f);
    float m_throwDelay = 0.15f;
    float m_quickThrowDelay = 0.1f;
    float m_switchWeaponAfterThrowDelay = 0.6f;
    float m_switchWeaponAfterQuickThrowDelay = 0.3f;
    FRotator m_rotationRate = FRotator::ZeroRotator;
    FRotator m_rotationRateQuickThrow = FRotator::ZeroRotator;
    float m_throwDefaultDistance = 100.0f;
    int32 m_previewMarksCount = 10;
    float m_previewTimeDelay = 0.05f;
    TAssetPtr<UStaticMesh> m_previewArcMesh;
    TAssetPtr<UStaticMesh> m_previewTargetMesh;
    FVector m_overridedTargetLocation = FVector::ZeroVector;     // transient
    FVector m_desiredProjectileVelocity = FVector::ZeroVector;   // transient; an AI's explicit velocity
    bool m_shouldIgnoreThrowBlindlyForwardIfNoTarget = false;
    // config "Weapon": how far a client's throw may start from where the server puts its pawn's throw
    float m_throwStartTolerance = 150.0f;
    // config "Weapon": seconds of network jitter forgiven between two of a client's throws
    float m_throwTimingTolerance = 0.15f;
    // config "Weapon": the fastest explicit launch a client's throw may ask for (units per second)
    float m_maxClientThrowSpeed = 10000.0f;

    // ---- replicated and runtime ------------------------------------------------------------
    FQThrowingWeaponParams m_throwingRepData;    // to all but the owner, 5 s after acceptance
    FQThrowingWeaponParams m_throwingLocalData;  // transient; the throw in progress here
    AQProjectile* m_cachedProjectile = nullptr;  // replicated to the owner only

protected:
    // Begins the throw here: animation and the release after the delay.
    void BeginThrow(const FQThrowingWeaponParams& record);
    // Releases the record's projectile (or a fresh one on a client), consumes and switches.
    void ThrowWeaponInternal(FQThrowingWeaponParams& record);
    // Replaces the cached projectile by a new, hidden one.
    void PrepareCachedProjectile();
    // A projectile of m_thrownProjectile at the weapon, or null.
    AQProjectile* SpawnProjectile() const;
    // Hidden, not moving, without collision: how a projectile waits to be thrown.
    static void MakeProjectileWait(AQProjectile* projectile);
    // The server's checks of a client's throw; the reason of a refusal in r_reason.
    bool CheckClientThrow(const FQThrowingWeaponParams& record, FString& r_reason) const;
    // Seconds from a start until the next throw may start (release delay, switch time, equip time).
    float GetThrowCycleSeconds(bool quick) const;
    void ClearTimers();
    void TickPreview();
    bool SpawnPreview();
    void SimulatePreview();
    float GetWorldTime() const;

    int32 m_throwState = QTHS_Idle;
    FVector m_previewLastPawnLocation = FVector(0.0f, 0.0f, MAX_flt);
    FRotator m_previewLastControlRotation = FRotator::ZeroRotator;
    float m_previewNextForcedTime = 0.0f;
    FTimerHandle m_releaseTimer;
    FTimerHandle m_switchWeaponTimer;
    FTimerHandle m_reequipEndTimer;
    AQProjectile* m_previewProjectile = nullptr;          // transient
    TArray<AStaticMeshActor*> m_previewArchMeshes;        // transient
    AStaticMeshActor* m_previewArchImpactMesh = nullptr;  // transient
    FHitResult m_previewStopHit;
    // server: world time of the last accepted throw (negative: none yet)
    float m_serverLastThrowTime = -1.0f;
    bool m_serverLastThrowQuick = false;
};
