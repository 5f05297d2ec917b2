// UQWeaponComponentAmmo: a firearm's magazine and its timed reload. The bullets are an inventory
// item (the weapon item's ammunition class): its stack is all the player carries, the magazine the
// loaded part of it, the reserve the rest. The component keeps the magazine count, stores it in the
// weapon item while the weapon is put away, removes fired bullets from the inventory when the server
// learns the new count, and runs the reload: a prepare step, one main step (whole magazine) or one
// per bullet (single shells), and a finish step. The server's counters in one replicated record and
// reliable calls carry reload progress and the magazine to the other machines.
//
// The machine with gameplay authority (the owning client of a player) decides the reload and tells
// the server; the server accepts a magazine count only from that client's connection and only
// within what its own inventory and reload state allow (see ServerSetAmmoInMagazine in the source).
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/TimerManager.h"
#include "Net/RemoteCall.h"
#include "Weapons/Components/QWeaponComponent.h"

class UQInventoryItem_Weapon;

enum QE_ReloadType : uint8
{
    QRT_Magazine = 0,    // one main step fills the magazine
    QRT_SingleShell = 1, // one main step per bullet
    QRT_MAX = 2,
};
DECLARE_ENUM(QE_ReloadType)

// The ammunition's replicated record: the magazine and three counters the server increments; a
// changed counter is an event for the clients.
struct FQS_WCAmmoData : public FQS_WCData
{
    DECLARE_STRUCT_DERIVED(FQS_WCAmmoData, FQS_WCData)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_ammoInMagazine = 0;
    int32 m_startReloadingRequested = 0;
    int32 m_stopReloadingRequested = 0;
    int32 m_cancelReloadingRequested = 0;
};

DECLARE_MULTICAST_DELEGATE(FQOnReloadStarted);
DECLARE_MULTICAST_DELEGATE(FQOnReloadFinished);
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnIsAmmoInMagazineChanged, bool);

class UQWeaponComponentAmmo : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentAmmo, UQWeaponComponent)

public:
    explicit UQWeaponComponentAmmo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- engine hooks ----------------------------------------------------------------------
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Authority: the magazine from the weapon item (a never-set count is a full magazine), at most
    // what the inventory holds.
    void Activate(bool bReset = false) override;
    // A running reload is cancelled by request; authority: the count goes into the item, the
    // component empties.
    void Deactivate() override;
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // ReloadSpeedStat and MagazineSizeStat.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;

    // ---- magazine and reserve --------------------------------------------------------------
    int32 GetAmmoInMagazine() const { return m_ammoInMagazine; }
    // Client or standalone: the local count at once ("LowAmmo" below 20 %); the server learns it
    // through ServerSetAmmoInMagazine (run at once on the server), which with consumeDifference
    // removes a drop of the magazine from the inventory.
    void SetAmmoInMagazine(int32 newCount, bool consumeDifference);
    // The inventory's count of the ammunition item minus the magazine, not below 0.
    int32 GetAmmoInReserve() const;
    // The inventory holds any of the ammunition item.
    bool HasAmmo() const;
    // At least one bullet loaded, or a weapon that needs no ammunition (no item or no ammo class).
    bool HasAmmoInMagazine() const;
    // m_maxAmmoPerMagazine after AmmoWeaponMaxAmmoPerMagazine on attributeComponent [opt], else on
    // the weapon's; truncated.
    int32 GetMaxAmmoInMagazine(const UQGameplayAttributeComponent* attributeComponent = nullptr) const;
    // The weapon item's ammunition class, or null.
    UClass* GetAmmoItemClass() const;

    // ---- reload ----------------------------------------------------------------------------
    // Main step duration: m_reloadTime after AmmoWeaponReloadTime on attributeComponent [opt], else
    // through the weapon's attribute query.
    float CalcReloadTime(const UQGameplayAttributeComponent* attributeComponent = nullptr) const;
    float CalcPrepareReloadTime() const;
    float CalcFinishReloadTime() const;
    bool IsReloading() const { return m_isReloading; }
    // Seconds left until the running reload ends (its steps still to come included); 0 when none.
    float GetRemainingReloadTime() const;
    // Starts the timed reload when there is room in the magazine and a reserve. The server counts
    // every request.
    virtual void StartReload(bool queued);
    // force: stops at once; otherwise the running step still moves its bullets, then stops.
    virtual void CancelReload(bool force = false);
    // Reloads that actually started on this machine (a diagnostic for tests and logs).
    int32 GetReloadStarts() const { return m_reloadStarts; }

    // ---- remote calls ----------------------------------------------------------------------
    DECLARE_SERVER_RPC(ServerSetAmmoInMagazine, Reliable, WithValidation, int32, newCount, bool, consumeDifference)
    DECLARE_SERVER_RPC(ServerCancelReload, Reliable, WithValidation, bool, forceCancel)
    DECLARE_MULTICAST_RPC(MulticastOnReloadFinished, Reliable)
    DECLARE_MULTICAST_RPC(MulticastOnReloadStarted, Reliable)
    DECLARE_SERVER_RPC(ServerOnReloadFinished, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerOnReloadStarted, Reliable, WithValidation)
    void OnRep_AmmoData();

    FQOnReloadStarted OnReloadStarted;
    FQOnReloadFinished OnReloadFinished;
    FQOnIsAmmoInMagazineChanged OnIsAmmoInMagazineChanged;

    // ---- reflected fields ------------------------------------------------------------------
    int32 m_maxAmmoPerMagazine = 0;
    QE_ReloadType m_reloadType = QRT_Magazine;
    float m_reloadTime = 0.0f;         // seconds per main step
    float m_prepareReloadTime = 0.0f;  // seconds
    float m_finishReloadTime = 0.0f;   // seconds
    UObject* m_reloadAnimPawn = nullptr;    // montage (content only)
    UObject* m_reloadAnimWeapon = nullptr;  // montage (content only)
    // Server: how long after its own reload ended a client's report of that reload's last step is
    // still taken (the latency between the two machines' timers), widened by the holder's measured
    // round trip (at most MaxReloadRoundTripSeconds of it).
    float m_reloadReportToleranceSeconds = 1.0f;
    static constexpr double MaxReloadRoundTripSeconds = 1.0;
    FQS_WCAmmoData m_replicatedRuntimeData;

protected:
    // The local count; raises OnIsAmmoInMagazineChanged when HasAmmoInMagazine changes.
    void SetLocalAmmoInMagazine(int32 count);
    // What the server does with a magazine count it takes (its own, or a client's accepted one).
    void ApplyAmmoInMagazineOnServer(int32 newCount, bool consumeDifference);
    void ApplyCancelReload(bool force);
    // Passes a cancel on: the server counts it, gameplay authority elsewhere asks the server.
    void RequestCancel(bool force);
    void StartMainStep();
    void OnPrepareStepEnd() { StartMainStep(); }
    void OnMainStepEnd();
    void StartFinishStep();
    void OnFinishStepEnd();
    void PlayReloadStage(uint8 stage) const;
    // Server: the caller's connection owns the weapon's pawn (else refused under LogQWeapon).
    bool CheckCallFromOwner(const char* call) const;
    // counted false: a refusal an honest client meets by latency (the server changed its state first)
    void Refuse(const char* call, const FString& reason, bool counted = true) const;
    void NoteServerReloadStarted();
    // Server: the reload stays open at least for the tolerance from now (its own run ended here).
    void KeepServerReloadOpenForReports();
    // Server: a reload runs here or was seen start, and its reports may still come.
    bool IsServerReloadOpen() const;
    // m_reloadReportToleranceSeconds, finite and not below 0, plus the holder's round trip.
    double GetReportTolerance() const;
    // Server: bullets the open reload can have loaded by now (its steps that could have ended).
    int32 GetBulletsLoadableByNow() const;
    UQInventoryItem_Weapon* GetWeaponItem() const;
    int32 GetInventoryAmmoCount() const;
    bool IsServer() const;
    bool HasGameplayAuthorityHere() const;
    // A player's client, a standalone game or a listen server's own player: where HUD messages show.
    bool IsLocalOwnerMachine() const;

    int32 m_ammoInMagazine = 0;
    bool m_isReloading = false;
    bool m_stopAfterStep = false;
    bool m_cancelRequested = false;
    int32 m_lastStartReloadingRequested = 0;
    int32 m_lastStopReloadingRequested = 0;
    int32 m_lastCancelReloadingRequested = 0;
    FTimerHandle m_prepareTimer;
    FTimerHandle m_mainTimer;
    FTimerHandle m_finishTimer;
    int32 m_reloadStarts = 0;
    // The holder's client: counts it reported since it last took the server's. The server's record
    // echoes each a round trip late; an echo is skipped (it would undo a later shot or step), a
    // count the holder never reported is the server's own and taken.
    TArray<int32> m_reportedCounts;
    static constexpr int32 MaxRememberedReports = 16;
    void NoteReportedCount(int32 count);
    // Server, a player's reload: the main steps its own run has ended (they load nothing here).
    int32 m_serverStepsEnded = 0;
    // Server: bullets a client may still report loaded by the reload the server runs or saw start,
    // and until when (world seconds, negative: no reload seen) after that reload ended.
    int32 m_reloadCredit = 0;
    int32 m_reloadGapAtStart = 0;
    double m_serverReloadStartTime = 0.0;
    double m_reloadCreditUntil = -1.0;
};
