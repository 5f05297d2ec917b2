#include "Weapons/Components/QWeaponComponentAmmo.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QWeapon.h"

#include <cmath>

IMPLEMENT_ENUM(QE_ReloadType, "/Script/RKGame", QRT_Magazine, QRT_SingleShell, QRT_MAX)
IMPLEMENT_STRUCT(FQS_WCAmmoData, "/Script/RKGame")
IMPLEMENT_CLASS(UQWeaponComponentAmmo, "/Script/RKGame", CLASS_None)

namespace
{
// The magazine share below which a player is told to reload.
constexpr float AmmoLowAmmoShare = 0.2f;
const FName AmmoLowAmmoMessage("LowAmmo");
}

void FQS_WCAmmoData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_WCAmmoData;
    c.Property("m_ammoInMagazine", &T::m_ammoInMagazine);
    c.Property("m_startReloadingRequested", &T::m_startReloadingRequested);
    c.Property("m_stopReloadingRequested", &T::m_stopReloadingRequested);
    c.Property("m_cancelReloadingRequested", &T::m_cancelReloadingRequested);
}

UQWeaponComponentAmmo::UQWeaponComponentAmmo(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
    SetIsReplicated(true);
}

void UQWeaponComponentAmmo::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentAmmo;
    c.Config("Weapon");
    c.Property("m_maxAmmoPerMagazine", &T::m_maxAmmoPerMagazine, CPF_Edit);
    c.Property("m_reloadType", &T::m_reloadType, CPF_Edit);
    c.Property("m_reloadTime", &T::m_reloadTime, CPF_Edit);
    c.Property("m_prepareReloadTime", &T::m_prepareReloadTime, CPF_Edit);
    c.Property("m_finishReloadTime", &T::m_finishReloadTime, CPF_Edit);
    c.Property("m_reloadAnimPawn", &T::m_reloadAnimPawn, CPF_Edit);
    c.Property("m_reloadAnimWeapon", &T::m_reloadAnimWeapon, CPF_Edit);
    c.Property("m_reloadReportToleranceSeconds", &T::m_reloadReportToleranceSeconds, CPF_Config);
    c.Property("m_replicatedRuntimeData", &T::m_replicatedRuntimeData, CPF_Net | CPF_Transient).RepNotify("OnRep_AmmoData");
    c.Function("OnRep_AmmoData", &T::OnRep_AmmoData);
    c.Function("GetAmmoInMagazine", &T::GetAmmoInMagazine, FUNC_BlueprintCallable);
    c.Function("GetAmmoInReserve", &T::GetAmmoInReserve, FUNC_BlueprintCallable);
    c.Function("HasAmmo", &T::HasAmmo, FUNC_BlueprintCallable);
    c.Function("HasAmmoInMagazine", &T::HasAmmoInMagazine, FUNC_BlueprintCallable);
    c.Function("IsReloading", &T::IsReloading, FUNC_BlueprintCallable);
    c.Function("SetAmmoInMagazine", &T::SetAmmoInMagazine, FUNC_BlueprintCallable);
    c.Function("CalcPrepareReloadTime", &T::CalcPrepareReloadTime, FUNC_BlueprintCallable);
    c.Function("CalcFinishReloadTime", &T::CalcFinishReloadTime, FUNC_BlueprintCallable);
}

void UQWeaponComponentAmmo::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where it is written (the magazine count, the reload counters)
    FDoRepLifetimeParams marked;
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentAmmo, m_replicatedRuntimeData, marked);
}

// ---------------------------------------------------------------------------------------------
// where we run

bool UQWeaponComponentAmmo::IsServer() const
{
    const AActor* owner = GetOwner();
    return owner && owner->HasAuthority();
}

bool UQWeaponComponentAmmo::HasGameplayAuthorityHere() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon ? weapon->HasGameplayAuthority() : IsServer();
}

bool UQWeaponComponentAmmo::IsLocalOwnerMachine() const
{
    const ENetMode mode = GetNetMode();
    return mode == NM_Client || mode == NM_Standalone;
}

UQInventoryItem_Weapon* UQWeaponComponentAmmo::GetWeaponItem() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon ? Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem()) : nullptr;
}

int32 UQWeaponComponentAmmo::GetInventoryAmmoCount() const
{
    const UQInventoryItem_Weapon* item = GetWeaponItem();
    return item ? FMath::Max(0, item->GetAmmoItemCount()) : 0;
}

// ---------------------------------------------------------------------------------------------
// magazine and reserve

int32 UQWeaponComponentAmmo::GetAmmoInReserve() const
{
    if (!GetWeaponItem()) return 0;
    return FMath::Max(0, GetInventoryAmmoCount() - m_ammoInMagazine);
}

bool UQWeaponComponentAmmo::HasAmmo() const
{
    return GetInventoryAmmoCount() > 0;
}

bool UQWeaponComponentAmmo::HasAmmoInMagazine() const
{
    if (m_ammoInMagazine >= 1) return true;
    const UQInventoryItem_Weapon* item = GetWeaponItem();
    return !item || !item->m_ammoItem.Get();
}

UClass* UQWeaponComponentAmmo::GetAmmoItemClass() const
{
    const UQInventoryItem_Weapon* item = GetWeaponItem();
    return item ? item->m_ammoItem.Get() : nullptr;
}

int32 UQWeaponComponentAmmo::GetMaxAmmoInMagazine(const UQGameplayAttributeComponent* attributeComponent) const
{
    float value = static_cast<float>(m_maxAmmoPerMagazine);
    const AQWeapon* weapon = GetOwningWeapon();
    const UQGameplayAttributeComponent* attributes = attributeComponent ? attributeComponent : (weapon ? weapon->m_gameplayAttributeComponent : nullptr);
    if (attributes) attributes->AdjustValueByAttributeQuery(QGameplayNames::AmmoWeaponMaxAmmoPerMagazine, nullptr, value);
    // content or a feat could make the value anything: a magazine is never negative
    if (!FMath::IsFinite(value) || value <= 0.0f) return 0;
    return value >= 2147483520.0f ? 2147483520 : static_cast<int32>(value);
}

void UQWeaponComponentAmmo::SetLocalAmmoInMagazine(int32 count)
{
    const bool hadAmmo = HasAmmoInMagazine();
    m_ammoInMagazine = FMath::Max(0, count);
    const bool hasAmmo = HasAmmoInMagazine();
    if (hadAmmo != hasAmmo) OnIsAmmoInMagazineChanged.Broadcast(hasAmmo);
}

void UQWeaponComponentAmmo::SetAmmoInMagazine(int32 newCount, bool consumeDifference)
{
    if (newCount == m_ammoInMagazine) return;
    if (IsLocalOwnerMachine())
    {
        const int32 capacity = GetMaxAmmoInMagazine();
        if (capacity > 0 && GetAmmoInReserve() > 0 && static_cast<float>(newCount) / static_cast<float>(capacity) < AmmoLowAmmoShare)
            UQKismetFunctionLibrary::ShowTutorialMessage(nullptr, AmmoLowAmmoMessage, this);
    }
    // the server's own count is taken as it is; a client's goes through the checks of the call
    if (IsServer()) ApplyAmmoInMagazineOnServer(newCount, consumeDifference);
    else
    {
        NoteReportedCount(newCount);
        ServerSetAmmoInMagazine(newCount, consumeDifference);
    }
    if (IsLocalOwnerMachine()) SetLocalAmmoInMagazine(newCount);
}

void UQWeaponComponentAmmo::ApplyAmmoInMagazineOnServer(int32 newCount, bool consumeDifference)
{
    newCount = FMath::Max(0, newCount);
    const int32 spent = m_ammoInMagazine - newCount;
    if (consumeDifference && spent > 0)
    {
        // fired bullets leave the inventory here
        UQInventoryItem_Weapon* item = GetWeaponItem();
        AQInventory* inventory = item ? Cast<AQInventory>(item->GetOuter()) : nullptr;
        if (inventory && item->m_ammoItem.Get()) inventory->RemoveInventoryItemFromClass(item->m_ammoItem.Get(), spent, false);
    }
    m_replicatedRuntimeData.m_ammoInMagazine = newCount;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentAmmo, m_replicatedRuntimeData, this);
    SetLocalAmmoInMagazine(newCount);
    const AQWeapon* weapon = GetOwningWeapon();
    if (weapon && weapon->IsActive())
        if (UQInventoryItem_Weapon* item = GetWeaponItem()) item->SetAmmoInMagazine(newCount);
}

// ---------------------------------------------------------------------------------------------
// activation

void UQWeaponComponentAmmo::Activate(bool bReset)
{
    if (IsServer())
    {
        if (const UQInventoryItem_Weapon* item = GetWeaponItem())
        {
            const int32 stored = item->GetAmmoInClip();
            const int32 wanted = stored < 0 ? GetMaxAmmoInMagazine() : stored;
            SetAmmoInMagazine(FMath::Min(GetInventoryAmmoCount(), wanted), false);
        }
    }
    Super::Activate(bReset);
}

void UQWeaponComponentAmmo::Deactivate()
{
    Super::Deactivate();
    // the next draw's count is the server's
    m_reportedCounts.Reset();
    if (m_isReloading)
    {
        RequestCancel(false);
        m_cancelRequested = true;
        // The step still running would load into a put-away weapon whose count is already stored:
        // it ends here.
        ApplyCancelReload(true);
    }
    if (IsServer())
    {
        if (UQInventoryItem_Weapon* item = GetWeaponItem()) item->SetAmmoInMagazine(m_ammoInMagazine);
        SetAmmoInMagazine(0, false);
        m_reloadCredit = 0;
        m_reloadCreditUntil = -1.0;
    }
}

// ---------------------------------------------------------------------------------------------
// reload

float UQWeaponComponentAmmo::CalcReloadTime(const UQGameplayAttributeComponent* attributeComponent) const
{
    float value = m_reloadTime;
    if (attributeComponent) attributeComponent->AdjustValueByAttributeQuery(QGameplayNames::AmmoWeaponReloadTime, nullptr, value);
    else if (const AQWeapon* weapon = GetOwningWeapon()) weapon->QueryAttribute(QGameplayNames::AmmoWeaponReloadTime, nullptr, value);
    return FMath::IsFinite(value) ? value : 0.0f;
}

float UQWeaponComponentAmmo::CalcPrepareReloadTime() const
{
    float value = m_prepareReloadTime;
    const AQWeapon* weapon = GetOwningWeapon();
    if (weapon && weapon->m_gameplayAttributeComponent)
        weapon->m_gameplayAttributeComponent->AdjustValueByAttributeQuery(QGameplayNames::AmmoWeaponPrepareReloadTime, nullptr, value);
    return FMath::IsFinite(value) ? value : 0.0f;
}

float UQWeaponComponentAmmo::CalcFinishReloadTime() const
{
    float value = m_finishReloadTime;
    const AQWeapon* weapon = GetOwningWeapon();
    if (weapon && weapon->m_gameplayAttributeComponent)
        weapon->m_gameplayAttributeComponent->AdjustValueByAttributeQuery(QGameplayNames::AmmoWeaponFinishReloadTime, nullptr, value);
    return FMath::IsFinite(value) ? value : 0.0f;
}

float UQWeaponComponentAmmo::GetRemainingReloadTime() const
{
    if (!m_isReloading) return 0.0f;
    const UWorld* world = GetWorld();
    if (!world) return 0.0f;
    const FTimerManager& timers = world->GetTimerManager();
    const float mainTime = FMath::Max(0.0f, CalcReloadTime());
    // main steps still to begin after the running one
    int32 stepsAfter = 0;
    if (m_reloadType == QRT_SingleShell)
        stepsAfter = FMath::Max(0, FMath::Min(GetAmmoInReserve(), GetMaxAmmoInMagazine() - m_ammoInMagazine) - 1);
    float remaining = 0.0f;
    if (timers.IsTimerActive(m_prepareTimer)) remaining = timers.GetTimerRemaining(m_prepareTimer) + mainTime * static_cast<float>(stepsAfter + 1);
    else if (timers.IsTimerActive(m_mainTimer)) remaining = timers.GetTimerRemaining(m_mainTimer) + mainTime * static_cast<float>(stepsAfter);
    return FMath::Max(0.0f, remaining);
}

void UQWeaponComponentAmmo::NoteServerReloadStarted()
{
    if (!IsServer()) return;
    // A new reload: what it may load, counted from now.
    m_reloadCredit = FMath::Max(0, FMath::Min(GetMaxAmmoInMagazine(), GetInventoryAmmoCount()) - m_ammoInMagazine);
    m_reloadGapAtStart = m_reloadCredit;
    const UWorld* world = GetWorld();
    m_serverReloadStartTime = world ? world->GetTimeSeconds() : 0.0;
    // A reload the server only heard of stays open as long as it could take; the server's own
    // keeps it open while it runs.
    const int32 steps = m_reloadType == QRT_SingleShell ? m_reloadGapAtStart : 1;
    m_reloadCreditUntil = m_serverReloadStartTime + FMath::Max(0.0f, CalcPrepareReloadTime()) + steps * static_cast<double>(FMath::Max(0.0f, CalcReloadTime())) +
                          FMath::Max(0.0f, CalcFinishReloadTime()) + GetReportTolerance();
}

void UQWeaponComponentAmmo::KeepServerReloadOpenForReports()
{
    // a reload the holder started since (its start came while this run still went) keeps its own end
    const UWorld* world = GetWorld();
    m_reloadCreditUntil = FMath::Max(m_reloadCreditUntil, (world ? world->GetTimeSeconds() : 0.0) + GetReportTolerance());
}

bool UQWeaponComponentAmmo::IsServerReloadOpen() const
{
    const UWorld* world = GetWorld();
    return m_isReloading || (world ? world->GetTimeSeconds() : 0.0) <= m_reloadCreditUntil;
}

double UQWeaponComponentAmmo::GetReportTolerance() const
{
    const double base = FMath::IsFinite(m_reloadReportToleranceSeconds) ? FMath::Max(0.0f, m_reloadReportToleranceSeconds) : 0.0;
    return base + FMath::Min(UE::Net::GetCallerRoundTripSeconds(this), MaxReloadRoundTripSeconds);
}

int32 UQWeaponComponentAmmo::GetBulletsLoadableByNow() const
{
    const UWorld* world = GetWorld();
    const double now = world ? world->GetTimeSeconds() : 0.0;
    const double elapsed = now - m_serverReloadStartTime + GetReportTolerance() - FMath::Max(0.0f, CalcPrepareReloadTime());
    if (elapsed < 0.0) return 0;
    const double step = FMath::Max(0.0f, CalcReloadTime());
    if (m_reloadType == QRT_SingleShell)
    {
        if (step <= 0.0) return m_reloadGapAtStart;
        const double steps = std::floor(elapsed / step);
        return steps >= static_cast<double>(m_reloadGapAtStart) ? m_reloadGapAtStart : static_cast<int32>(steps);
    }
    return elapsed >= step ? m_reloadGapAtStart : 0;
}

void UQWeaponComponentAmmo::StartReload(bool queued)
{
    if (IsServer())
    {
        ++m_replicatedRuntimeData.m_startReloadingRequested;
        MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentAmmo, m_replicatedRuntimeData, this);
    }
    if (m_isReloading) return;
    if (m_ammoInMagazine == GetMaxAmmoInMagazine()) return;
    const UQInventoryItem_Weapon* item = GetWeaponItem();
    if (!item || !item->GetAmmoInventoryItem() || GetAmmoInReserve() <= 0) return;

    NoteServerReloadStarted();
    m_isReloading = true;
    m_stopAfterStep = false;
    m_cancelRequested = false;
    m_serverStepsEnded = 0;
    ++m_reloadStarts;
    if (HasGameplayAuthorityHere())
    {
        if (IsServer()) MulticastOnReloadStarted();
        else ServerOnReloadStarted();
    }
    PlayReloadStage(QRS_Into);
    if (IsLocalOwnerMachine())
        if (AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwningPawn())) player->OnReloadWeapon.Broadcast(queued);

    const float prepare = CalcPrepareReloadTime();
    UWorld* world = GetWorld();
    if (prepare <= 0.0f || !world) StartMainStep();
    else world->GetTimerManager().SetTimer(m_prepareTimer, this, &UQWeaponComponentAmmo::OnPrepareStepEnd, prepare, false);
}

void UQWeaponComponentAmmo::StartMainStep()
{
    if (m_reloadType == QRT_SingleShell) PlayReloadStage(QRS_SingleShellLoop);
    const float duration = CalcReloadTime();
    UWorld* world = GetWorld();
    if (duration <= 0.0f || !world) OnMainStepEnd();
    else world->GetTimerManager().SetTimer(m_mainTimer, this, &UQWeaponComponentAmmo::OnMainStepEnd, duration, false);
}

void UQWeaponComponentAmmo::OnMainStepEnd()
{
    const bool server = IsServer();
    const bool gameplayAuthority = HasGameplayAuthorityHere();
    const AQWeapon* weapon = GetOwningWeapon();
    const int32 missing = GetMaxAmmoInMagazine() - m_ammoInMagazine;
    const int32 reserve = GetAmmoInReserve();
    int32 moved = 0;
    bool nextStep = false;
    switch (m_reloadType)
    {
    case QRT_Magazine: moved = FMath::Min(reserve, missing); break;
    case QRT_SingleShell:
    {
        moved = FMath::Min(reserve, FMath::Min(missing, 1));
        // The server's run of a player's reload moves nothing (the holder's reports do): it ends
        // after the steps the gap at its start allows, whether the reports came or not.
        const bool serverStepsDone = server && !gameplayAuthority && ++m_serverStepsEnded >= m_reloadGapAtStart;
        const bool lastBullet = moved >= missing || moved >= reserve || serverStepsDone;
        if (m_stopAfterStep || moved == 0 || (lastBullet && (server || (weapon && weapon->IsLocallyControlled()))))
        {
            if (m_isReloading || !server) m_stopAfterStep = true;
            if (server)
            {
                ++m_replicatedRuntimeData.m_stopReloadingRequested;
                MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentAmmo, m_replicatedRuntimeData, this);
            }
        }
        else
            nextStep = true;
        break;
    }
    default: break;
    }
    moved = FMath::Max(0, moved);

    // On the server of a player's weapon the owning client's report of this step is the transfer:
    // moving the bullets here as well counted them twice until the report came, and a shot in
    // between then took two bullets from the inventory.
    if (!server || gameplayAuthority) SetLocalAmmoInMagazine(m_ammoInMagazine + moved);
    if (gameplayAuthority)
    {
        if (server)
        {
            ApplyAmmoInMagazineOnServer(m_ammoInMagazine, false);
            MulticastOnReloadFinished();
        }
        else
        {
            NoteReportedCount(m_ammoInMagazine);
            ServerSetAmmoInMagazine(m_ammoInMagazine, false);
            ServerOnReloadFinished();
        }
    }

    if (moved == missing || GetAmmoInReserve() == 0 || m_stopAfterStep || !nextStep)
    {
        m_stopAfterStep = false;
        m_isReloading = false;
        if (server) KeepServerReloadOpenForReports();
        StartFinishStep();
    }
    else
        StartMainStep();

    if (m_cancelRequested)
    {
        // a reload that ended with this step has nothing left to stop but its finish
        if (m_isReloading) CancelReload(true);
        else ApplyCancelReload(true);
    }
}

void UQWeaponComponentAmmo::StartFinishStep()
{
    const AQPawn* pawn = GetOwningPawn();
    PlayReloadStage(pawn && pawn->IsAiming() ? QRS_OutAimed : QRS_Out);
    const float duration = CalcFinishReloadTime();
    UWorld* world = GetWorld();
    if (duration <= 0.0f || !world) OnFinishStepEnd();
    else world->GetTimerManager().SetTimer(m_finishTimer, this, &UQWeaponComponentAmmo::OnFinishStepEnd, duration, false);
}

void UQWeaponComponentAmmo::OnFinishStepEnd()
{
    m_isReloading = false;
    PlayReloadStage(QRS_None);
}

void UQWeaponComponentAmmo::PlayReloadStage(uint8 stage) const
{
    UQAnimGraphInstance* pawnAnim = nullptr;
    UQAnimGraphInstance* weaponAnim = nullptr;
    if (!GetAnimGraphInstances(pawnAnim, weaponAnim)) return;
    const AQWeapon* weapon = GetOwningWeapon();
    const QE_ReloadState state = static_cast<QE_ReloadState>(stage);
    pawnAnim->PlayReload(state, weapon->GetActivationSlot());
    weaponAnim->PlayReload(state, weapon->GetActivationSlot());
}

void UQWeaponComponentAmmo::CancelReload(bool force)
{
    const AQWeapon* weapon = GetOwningWeapon();
    if (!m_isReloading && (IsServer() || (weapon && weapon->IsLocallyControlled()))) return;
    RequestCancel(force);
    ApplyCancelReload(force);
}

void UQWeaponComponentAmmo::RequestCancel(bool force)
{
    if (IsServer())
    {
        ++m_replicatedRuntimeData.m_cancelReloadingRequested;
        MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentAmmo, m_replicatedRuntimeData, this);
    }
    else if (HasGameplayAuthorityHere()) ServerCancelReload(force);
}

void UQWeaponComponentAmmo::ApplyCancelReload(bool force)
{
    if (!force)
    {
        m_cancelRequested = true;
        return;
    }
    m_cancelRequested = false;
    if (UWorld* world = GetWorld())
    {
        FTimerManager& timers = world->GetTimerManager();
        timers.ClearTimer(m_prepareTimer);
        timers.ClearTimer(m_mainTimer);
        timers.ClearTimer(m_finishTimer);
    }
    const AQPawn* pawn = GetOwningPawn();
    PlayReloadStage(pawn && pawn->IsAiming() ? QRS_OutAimed : QRS_Out);
    if (m_isReloading && IsServer()) KeepServerReloadOpenForReports();
    m_isReloading = false;
    PlayReloadStage(QRS_None);
}

// ---------------------------------------------------------------------------------------------
// replication

void UQWeaponComponentAmmo::NoteReportedCount(int32 count)
{
    if (m_reportedCounts.Num() >= MaxRememberedReports) m_reportedCounts.RemoveAt(0);
    m_reportedCounts.Add(count);
}

void UQWeaponComponentAmmo::OnRep_AmmoData()
{
    const FQS_WCAmmoData& data = m_replicatedRuntimeData;
    const bool echo = !m_isFirstUpdate && m_reportedCounts.Contains(data.m_ammoInMagazine);
    if (!m_isFirstUpdate)
    {
        const bool server = IsServer();
        if (data.m_startReloadingRequested != m_lastStartReloadingRequested) StartReload(false);
        // the server's run of the holder's own reload ends by the holder's reports, a one-way trip
        // late: its stop would end the holder's next reload early
        if (data.m_stopReloadingRequested != m_lastStopReloadingRequested && (m_isReloading || !server) && !(!server && HasGameplayAuthorityHere()))
            m_stopAfterStep = true;
        if (data.m_cancelReloadingRequested != m_lastCancelReloadingRequested)
        {
            const AQWeapon* weapon = GetOwningWeapon();
            if (m_isReloading || (!server && !(weapon && weapon->IsLocallyControlled())))
            {
                RequestCancel(false);
                m_cancelRequested = true;
            }
        }
    }
    m_lastStartReloadingRequested = data.m_startReloadingRequested;
    m_lastStopReloadingRequested = data.m_stopReloadingRequested;
    m_lastCancelReloadingRequested = data.m_cancelReloadingRequested;
    m_isFirstUpdate = false;
    if (echo) return;
    m_reportedCounts.Reset();
    SetLocalAmmoInMagazine(data.m_ammoInMagazine);
}

// ---------------------------------------------------------------------------------------------
// server calls of the owning client
//
// The client decides its reload, but the server never takes a magazine it could not have: a count
// within the capacity and the bullets the inventory holds; a fall is bullets spent and leaves the
// inventory whatever the flag says; a rise is a reload step's load and is taken only while a reload
// the server runs (or saw start) is open, up to the gap that reload could fill, and no faster than
// its steps end (the prepare step, then one main step for a magazine or one per bullet for single
// shells, less the latency tolerance). A reload stays open for the tolerance after the server's own
// reload ended, so the report of its last step still lands.

void UQWeaponComponentAmmo::Refuse(const char* call, const FString& reason, bool counted) const
{
    if (counted) UE::Net::RefuseRemoteCall(this, call, reason, &LogQWeapon);
    else UE::Net::RefuseRemoteCallUncounted(this, call, reason, &LogQWeapon);
}

bool UQWeaponComponentAmmo::CheckCallFromOwner(const char* call) const
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon)
    {
        Refuse(call, FString::Printf("%s is on no weapon", *GetName()));
        return false;
    }
    return weapon->CheckClientCallOwner(call);
}

bool UQWeaponComponentAmmo::ServerSetAmmoInMagazine_Validate(int32 newCount, bool consumeDifference)
{
    return true;
}

void UQWeaponComponentAmmo::ServerSetAmmoInMagazine_Implementation(int32 newCount, bool consumeDifference)
{
    static const char* const call = "ServerSetAmmoInMagazine";
    if (!CheckCallFromOwner(call)) return;
    const AQWeapon* weapon = GetOwningWeapon();
    if (!weapon->IsActive())
    {
        Refuse(call, FString::Printf("weapon %s is not drawn", *weapon->GetName()), false);
        return;
    }
    if (newCount < 0)
    {
        Refuse(call, FString::Printf("negative magazine %d", newCount));
        return;
    }
    const int32 capacity = GetMaxAmmoInMagazine();
    if (newCount > capacity)
    {
        Refuse(call, FString::Printf("magazine %d above the capacity %d", newCount, capacity));
        return;
    }
    const int32 held = GetInventoryAmmoCount();
    if (newCount > held)
    {
        Refuse(call, FString::Printf("magazine %d above the %d bullets the inventory holds", newCount, held));
        return;
    }
    const int32 rise = newCount - m_ammoInMagazine;
    if (rise > 0)
    {
        // the reload's window and steps run on the server's clock, the report on the client's: an
        // honest report can miss them by latency, so these are never counted
        if (!IsServerReloadOpen())
        {
            Refuse(call, FString::Printf("magazine rise %d -> %d without a reload", m_ammoInMagazine, newCount), false);
            return;
        }
        if (rise > m_reloadCredit)
        {
            Refuse(call, FString::Printf("magazine rise %d -> %d beyond the %d this reload may load", m_ammoInMagazine, newCount, m_reloadCredit), false);
            return;
        }
        const int32 loaded = m_reloadGapAtStart - m_reloadCredit;
        const int32 loadable = GetBulletsLoadableByNow();
        if (loaded + rise > loadable)
        {
            Refuse(call,
                   FString::Printf("magazine rise %d -> %d before the reload's steps could end (%d of %d loadable by now)", m_ammoInMagazine, newCount,
                                   loadable, m_reloadGapAtStart),
                   false);
            return;
        }
        m_reloadCredit -= rise;
        ApplyAmmoInMagazineOnServer(newCount, false);
        return;
    }
    // a client's fall is always bullets spent: the server does not take the client's word for a free one
    ApplyAmmoInMagazineOnServer(newCount, true);
}

bool UQWeaponComponentAmmo::ServerCancelReload_Validate(bool forceCancel)
{
    return true;
}

void UQWeaponComponentAmmo::ServerCancelReload_Implementation(bool forceCancel)
{
    if (!CheckCallFromOwner("ServerCancelReload")) return;
    // the client's own reload: a cancel that finds none here (it ended on both sides) does nothing
    CancelReload(forceCancel);
}

void UQWeaponComponentAmmo::MulticastOnReloadFinished_Implementation()
{
    OnReloadFinished.Broadcast();
}

void UQWeaponComponentAmmo::MulticastOnReloadStarted_Implementation()
{
    OnReloadStarted.Broadcast();
}

bool UQWeaponComponentAmmo::ServerOnReloadFinished_Validate()
{
    return true;
}

void UQWeaponComponentAmmo::ServerOnReloadFinished_Implementation()
{
    static const char* const call = "ServerOnReloadFinished";
    if (!CheckCallFromOwner(call)) return;
    if (!IsServerReloadOpen())
    {
        Refuse(call, FString("no reload is running"), false);
        return;
    }
    MulticastOnReloadFinished();
}

bool UQWeaponComponentAmmo::ServerOnReloadStarted_Validate()
{
    return true;
}

void UQWeaponComponentAmmo::ServerOnReloadStarted_Implementation()
{
    static const char* const call = "ServerOnReloadStarted";
    if (!CheckCallFromOwner(call)) return;
    const AQWeapon* weapon = GetOwningWeapon();
    if (!weapon->IsActive())
    {
        Refuse(call, FString::Printf("weapon %s is not drawn", *weapon->GetName()), false);
        return;
    }
    if (m_ammoInMagazine >= GetMaxAmmoInMagazine() || GetAmmoInReserve() <= 0)
    {
        // a reload press with a full magazine or nothing left to load is an honest player's: not counted
        Refuse(call, FString::Printf("no room or reserve to reload (magazine %d, reserve %d)", m_ammoInMagazine, GetAmmoInReserve()), false);
        return;
    }
    // the holder's reload starts here, even while the server's run of its last one still goes (that
    // run began a one-way trip late): the new reload's bullets count from now
    NoteServerReloadStarted();
    MulticastOnReloadStarted();
}

// ---------------------------------------------------------------------------------------------
// attributes and card

void UQWeaponComponentAmmo::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    using namespace QGameplayNames;
    for (const FName& name : {AmmoWeaponMaxAmmoPerMagazine, AmmoWeaponReloadTime, AmmoWeaponPrepareReloadTime, AmmoWeaponFinishReloadTime})
        attributeComponent->AddAttribute(name, 0.0f);
}

void UQWeaponComponentAmmo::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                               const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    r_stats.Add(FName("ReloadSpeedStat"), FText::FromString(FString::Printf("%.01f", CalcReloadTime(attributeComponent))));
    r_stats.Add(FName("MagazineSizeStat"), FText::FromString(FString::Printf("%d", GetMaxAmmoInMagazine(attributeComponent))));
}
