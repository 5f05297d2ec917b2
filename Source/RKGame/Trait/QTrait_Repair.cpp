/*
 * Repairs the worn weapons in a pawn's two hand slots as a timed sequence of phases: Into,
 * Repairing, Out and back to None. BeginRepair lists the weapons that can gain durability,
 * activation enters Into, and from then on SetRepairState carries out every phase change, whether
 * a timer, a zero-length phase or a received record asks for it. Entering Out on the authoritative
 * pawn spends the resources and raises the durability, so a repair that ends earlier changes
 * neither. Only the phase number travels between machines; each one lists its own weapons and runs
 * its own timers. The last methods check what a client sends against the server's own phase and
 * clock.
 */
#include "Trait/QTrait_Repair.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/QWeapon.h"

// The order matters: a repair moves through these values from left to right, and the server's
// check takes a phase with a lower value than its own as already passed.
IMPLEMENT_ENUM(EQRepairState, "/Script/RKGame", QRepairState_None, QRepairState_Into, QRepairState_Repairing, QRepairState_Out, QRepairState_MAX)
IMPLEMENT_CLASS(UQTrait_Repair, "/Script/RKGame", CLASS_Config)

namespace
{
constexpr float FractionTolerance = 1e-8f;
constexpr int32 AlertMessage = 1;      // the event tracker's alert type
constexpr int32 InteractionValueKeepingRepair = 10;  // the one interaction that does not cancel a repair

// Main hand first: weapons are listed and later paid for in this order, so it has first call on a
// resource that both weapons need.
const uint8 RepairedSlots[] = {QIST_MainHand, QIST_OffHand};

// The timer, the zero-length step and the server's check of client phases share this one rule for
// what follows a phase. Out leads to None, which ends the repair.
int32 NextRepairState(int32 state)
{
    switch (state)
    {
    case QRepairState_Into: return QRepairState_Repairing;
    case QRepairState_Repairing: return QRepairState_Out;
    default: return QRepairState_None;
    }
}

UQAnimGraphInstance* AnimGraphOf(const USkeletalMeshComponent* mesh)
{
    return mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
}
}  // namespace

UQTrait_Repair::UQTrait_Repair(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("MeleeRepair");
}

void UQTrait_Repair::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_Repair;
    c.Property("m_repairedWeapons", &T::m_repairedWeapons, CPF_Transient);
    // Seconds by which a client's phase may come ahead of the server's clock, see
    // AcceptClientRuntimeData.
    c.Property("m_phaseTimeTolerance", &T::m_phaseTimeTolerance, CPF_Edit | CPF_Config);
    c.Function("BeginRepair", &T::BeginRepair, FUNC_BlueprintCallable);
    c.Function("IncrementState", &T::IncrementState);
    c.ScriptEvent("OnRepairStateChanged");
}

bool UQTrait_Repair::IsServer() const
{
    const AQPawn* pawn = GetTraitPawn();
    return pawn && pawn->Role == ROLE_Authority;
}

// ---- starting -------------------------------------------------------------------------------------

bool UQTrait_Repair::BeginRepair()
{
    // the weapons of a running repair stay the ones it repairs
    if (IsTraitRunning()) return false;
    // Emptied first, because CollectWeaponsToRepair only adds and would otherwise keep weapons
    // from an earlier attempt.
    m_repairedWeapons.Reset();
    const bool needsRepair = CollectWeaponsToRepair();
    if (m_repairedWeapons.Num() > 0)
    {
        FQS_TraitExecutionData data;
        return ActivateTrait(data);
    }
    // No weapon can be repaired, yet one is damaged: the resource is missing. With undamaged
    // weapons the call fails without a message.
    if (needsRepair) ShowNotEnoughResourcesWarning();
    return false;
}

// Gives two answers: the list receives weapons that can gain durability now, while the result also
// counts damaged ones that cannot. A weapon at 0.5 with none of its resource in stock stays off
// the list but still returns true, which is what leads BeginRepair to the warning. Each weapon is
// measured against the whole stock, so two may be listed although it covers only one; ApplyRepair
// settles that.
bool UQTrait_Repair::CollectWeaponsToRepair()
{
    const AQPawn* pawn = GetTraitPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory) return false;
    bool needsRepair = false;
    for (uint8 slot : RepairedSlots)
    {
        AQWeapon* weapon = inventory->GetActiveWeaponForType(slot);
        const UQWeaponComponentDurability* durability = weapon ? weapon->GetDurabilityComponent() : nullptr;
        if (!durability) continue;
        int32 cost = 0;
        if (GetRepairAmount(durability, cost) > 0.0f)
        {
            m_repairedWeapons.AddUnique(weapon);
            needsRepair = true;
        }
        else if (FMath::Abs(durability->GetDurabilityFraction() - 1.0f) >= FractionTolerance)
        {
            needsRepair = true;
        }
    }
    return needsRepair;
}

// Returns the durability fraction that the stock can pay for and puts its price in r_cost. Too
// small a stock buys a proportional part: at fraction 0.4, a cost of 6 and 3 in stock, the share
// is 0.5, r_cost becomes 3 and the result is 0.3. A cost of 0 or less gives the full missing
// fraction whatever the stock. r_cost is untouched for an undamaged weapon, so callers start it at
// 0.
float UQTrait_Repair::GetRepairAmount(const UQWeaponComponentDurability* forDurability, int32& r_cost) const
{
    if (!ensureMsgf(forDurability != nullptr, "forDurability")) return 0.0f;
    const float fraction = forDurability->GetDurabilityFraction();
    if (fraction >= 1.0f) return 0.0f;
    r_cost = forDurability->CalculateRepairCost(fraction);
    if (r_cost > 0)
    {
        const AQPawn* pawn = GetTraitPawn();
        const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
        if (!ensureMsgf(inventory != nullptr, "inventory")) return 0.0f;
        UClass* resource = forDurability->GetRepairResource();
        // A cost without a resource class counts as an empty stock, so the result is 0.
        const int32 have = resource ? inventory->GetInventoryItemCountByClass(resource) : 0;
        if (have < r_cost)
        {
            const float share = static_cast<float>(FMath::Max(have, 0)) / static_cast<float>(r_cost);
            r_cost = FMath::Max(have, 0);
            return (1.0f - fraction) * share;
        }
    }
    return 1.0f - fraction;
}

void UQTrait_Repair::OnActivateTrait(FQS_TraitExecutionData& data)
{
    // The execution data names no weapons, so a start that did not come through BeginRepair finds
    // the list empty and collects here.
    if (m_repairedWeapons.Num() == 0) CollectWeaponsToRepair();
    if (m_repairedWeapons.Num() == 0)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_Repair::OnActivateTrait: nothing to repair, cancelling");
        CancelTrait();
        return;
    }
    if (m_repairState != QRepairState_Into) SetRepairState(QRepairState_Into);
    Super::OnActivateTrait(data);
    // a native repair accepts its start itself; a script subclass may have done so already
    if (m_state == QTS_Starting) ActivatedTrait();
}

// ---- phases ---------------------------------------------------------------------------------------

void UQTrait_Repair::IncrementState()
{
    if (m_repairState == QRepairState_None) return;
    SetRepairState(NextRepairState(m_repairState));
}

// A phase can be reached both by the local timer and by a record; the return on an equal state
// lets only the first of them run it, so the repair is not applied again when the second one
// comes.
void UQTrait_Repair::SetRepairState(int32 state)
{
    if (state == m_repairState) return;
    m_repairState = state;
    // sent before the phase runs, so that zero-length phases reach the others in their order
    const AQPawn* pawn = GetTraitPawn();
    if (pawn && pawn->HasGameplayAuthority() && IsTraitRunning()) SendRuntimeData();
    UpdateRepairState();
}

void UQTrait_Repair::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    data.m_byteParam1 = static_cast<uint8>(m_repairState);
}

void UQTrait_Repair::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    // a phase of a repair that does not run here (yet) has nothing to move
    if (!IsTraitRunning()) return;
    // Checked before the value is used as a phase. A received None passes and ends the repair,
    // since UpdateRepairState then finishes the trait.
    if (data.m_byteParam1 >= QRepairState_MAX) return;
    if (data.m_byteParam1 != m_repairState) SetRepairState(data.m_byteParam1);
}

// Runs the phase just entered: applies its effects, tells the animations and scripts, then starts
// its timer. It lasts as long as the slowest weapon needs, so holster times of 0.4 s and 0.6 s
// make an Into of 0.6 s.
void UQTrait_Repair::UpdateRepairState()
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    // Weapons can disappear during a repair, and the loops below use the entries without a null
    // check. Walking backwards keeps RemoveAt from shifting entries that are still to be visited.
    for (int32 index = m_repairedWeapons.Num() - 1; index >= 0; --index)
        if (!m_repairedWeapons[index] || m_repairedWeapons[index]->IsPendingKillPending()) m_repairedWeapons.RemoveAt(index);

    const EQRepairState state = static_cast<EQRepairState>(m_repairState);
    float duration = 0.0f;
    if (state == QRepairState_Into) OnRepairStarted.Broadcast();
    // The repair takes effect when Out begins, not when it ends, so cancelling during Out no
    // longer undoes it.
    if (state == QRepairState_Out && pawn->Role == ROLE_Authority) ApplyRepair();
    for (const AQWeapon* weapon : m_repairedWeapons)
    {
        switch (state)
        {
        case QRepairState_Into: duration = FMath::Max(duration, weapon->m_holsterProcessDuration); break;
        case QRepairState_Repairing:
        {
            const UQWeaponComponentDurability* durability = weapon->GetDurabilityComponent();
            if (ensureMsgf(durability != nullptr, "durability")) duration = FMath::Max(duration, durability->CalcRepairTime(nullptr));
            break;
        }
        case QRepairState_Out: duration = FMath::Max(duration, weapon->m_equipProcessDuration); break;
        default: break;
        }
    }
    // An infinite duration would leave the repair stuck in its phase; as 0 it moves on at once.
    if (!FMath::IsFinite(duration)) duration = 0.0f;

    if (UQAnimGraphInstance* anim = pawn->GetQAnimGraphInstance()) anim->OnRepairStateChanged(state, duration);
    for (AQWeapon* weapon : m_repairedWeapons)
    {
        if (UQAnimGraphInstance* anim = AnimGraphOf(weapon->GetMesh())) anim->OnRepairStateChanged(state, duration);
        // Hidden in Repairing only. Every other phase shows the weapon again, None included, so an
        // early end must also pass through here while the list is still filled.
        weapon->SetActorHiddenInGame(state == QRepairState_Repairing);
    }
    OnRepairStateChanged(state);

    UWorld* world = GetWorld();
    // A record can start a phase before the previous timer has run out. Left alive, that timer
    // would call IncrementState and cut the new phase short.
    if (world) world->GetTimerManager().ClearTimer(m_phaseTimer);
    // Start and duration are kept for AcceptClientRuntimeData, which measures a client's next
    // phase against them.
    m_phaseStartTime = world ? world->GetTimeSeconds() : 0.0f;
    m_phaseDuration = duration;
    if (state != QRepairState_None)
    {
        // A phase without length enters the next one from inside this call. If all listed weapons
        // are gone, each duration is 0 and the repair runs through to None in one go. The nested
        // calls have then done the rest, hence the return.
        if (duration > 0.0f && world)
            world->GetTimerManager().SetTimer(m_phaseTimer, this, &UQTrait_Repair::IncrementState, duration, false);
        else
            SetRepairState(NextRepairState(m_repairState));
        return;
    }
    // FinishTraitInternal comes through here as well, possibly with the trait already stopped.
    if (IsTraitRunning()) FinishTrait();
}

void UQTrait_Repair::ApplyRepair()
{
    AQPawn* pawn = GetTraitPawn();
    if (!ensureMsgf(pawn && pawn->Role == ROLE_Authority, "GetTraitPawnInline()->Role == ROLE_Authority")) return;
    AQInventory* inventory = pawn->GetInventory();
    if (!inventory) return;
    for (AQWeapon* weapon : m_repairedWeapons)
    {
        const UQWeaponComponentDurability* durability = weapon->GetDurabilityComponent();
        if (!durability) continue;
        int32 cost = 0;
        // Measured again rather than kept from the start, as the stock may have changed and the
        // previous weapon has already been paid for. With 5 in stock and two weapons costing 4
        // each, the first is repaired fully and the second gets a quarter of its missing
        // durability for the last 1.
        const float amount = GetRepairAmount(durability, cost);
        if (!(amount > 0.0f)) continue;
        UClass* resource = durability->GetRepairResource();
        if (resource && resource->IsChildOf(UQInventoryItem::StaticClass()) && cost > 0)
        {
            // Payment comes before the durability is raised. If the full price cannot be removed,
            // this weapon and those after it stay as they are.
            if (inventory->RemoveInventoryItemFromClass(resource, cost, true) != cost)
            {
                ShowNotEnoughResourcesWarning();
                return;
            }
        }
        if (UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem()))
            item->SetCurrentDurabilityPercentage(item->GetCurrentDurability() + amount, false);
    }
}

// Sends one message for each equipped weapon that is damaged and can gain nothing. A stock that
// pays for even part of a repair gives no message for that weapon, and neither does a pawn without
// a player controller.
void UQTrait_Repair::ShowNotEnoughResourcesWarning() const
{
    AQPawn* pawn = GetTraitPawn();
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!controller || !inventory) return;
    for (uint8 slot : RepairedSlots)
    {
        const AQWeapon* equipped = inventory->GetActiveWeaponForType(slot);
        const UQWeaponComponentDurability* durability = equipped ? equipped->GetDurabilityComponent() : nullptr;
        if (!durability) continue;
        if (FMath::Abs(durability->GetDurabilityFraction() - 1.0f) < FractionTolerance) continue;
        int32 cost = 0;
        if (FMath::Abs(GetRepairAmount(durability, cost)) >= FractionTolerance) continue;
        UClass* repairClass = durability->GetRepairResource();
        // The name is read from the class's default object, since the player may not own a single
        // item of it.
        const UQInventoryItem* resource = repairClass ? Cast<UQInventoryItem>(repairClass->GetDefaultObject()) : nullptr;
        const UQInventoryItem* weaponItem = equipped->GetInventoryItem();
        if (!ensureMsgf(resource != nullptr, "repairClass.GetDefaultObject()") || !ensureMsgf(weaponItem != nullptr, "equipped->GetInventoryItem()"))
            continue;
        FFormatNamedArguments args;
        args.Add("Resource", resource->GetItemDisplayName(false));
        args.Add("Weapon", weaponItem->GetItemDisplayName(false));
        const FText message =
            FText::Format(NSLOCTEXT("QRepair", "NotEnoughResourcesToRepairWarning", "You do not have enough {Resource} to repair your {Weapon}"), args);
        UQKismetFunctionLibrary::ShowEventTrackerMessage(pawn, AlertMessage, message, EEIT_Weapon, 0, controller);
    }
}

// ---- queued actions and the end ------------------------------------------------------------------

EQQueuedActionResponse UQTrait_Repair::HandleQueuedAction(const FQQueuedAction& action)
{
    // A repeated repair request is dropped, so it neither restarts nor cancels the running one.
    if (action.m_type == QQA_Repair) return QQAR_Discard;
    if (action.m_type == QQA_Melee)
    {
        const UQWeaponComponent* component = Cast<UQWeaponComponent>(action.m_target.Get());
        AQWeapon* weapon = component ? component->GetOwningWeapon() : nullptr;
        const UQWeaponComponentDurability* durability = weapon ? weapon->GetDurabilityComponent() : nullptr;
        // a broken weapon under repair does not swing
        if (durability && m_repairedWeapons.Contains(weapon) && durability->GetDurabilityFraction() <= 0.0f) return QQAR_Discard;
    }
    // Any other action wins over the repair: it is cancelled and the action executes. A melee
    // attack with a weapon at 0.2 durability therefore ends the repair and swings, while the
    // exempt interaction leaves it running.
    if (!(action.m_type == QQA_Interact && action.m_param1 == InteractionValueKeepingRepair) && IsTraitRunning()) CancelTrait();
    return QQAR_Execute;
}

void UQTrait_Repair::FinishTraitInternal()
{
    // An end in mid-repair goes through the None phase first, while the weapons are still listed,
    // so that they are shown again, their animations are told and the phase timer is cleared. The
    // state is set beforehand, so a nested call finds None and goes straight on to the base class.
    if (m_repairState != QRepairState_None)
    {
        m_repairState = QRepairState_None;
        // an early end reaches the others too, before the server would apply the repair
        const AQPawn* pawn = GetTraitPawn();
        if (pawn && pawn->HasGameplayAuthority() && IsTraitRunning()) SendRuntimeData();
        UpdateRepairState();
        // the phase change finished the trait already
        if (!IsTraitRunning())
        {
            m_repairedWeapons.Empty();
            return;
        }
    }
    m_repairedWeapons.Empty();
    Super::FinishTraitInternal();
}

// ---- the server's checks ------------------------------------------------------------------------

bool UQTrait_Repair::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    // A second start is refused because OnActivateTrait would throw a running repair back to Into,
    // from where it could reach Out and be applied again.
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    FString reason;
    if (!Cast<APlayerController>(pawn->GetController()))
        reason = "concerns no player's pawn";
    else if (IsTraitRunning())
        reason = "while it repairs already";
    if (reason.IsEmpty()) return Super::AcceptClientStart(caller, data);
    return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("repair of %s %s", *pawn->GetName(), *reason));
}

bool UQTrait_Repair::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    // the owner sends its first phase before its start arrives, and a phase may cross the server's
    // own end: neither is the client's fault, and neither moves a repair here
    if (!IsTraitRunning()) return false;
    const int32 state = data.m_byteParam1;
    if (state >= QRepairState_MAX)
        return RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData", FString::Printf("a repair phase %d, which is none", state));
    // None is accepted in every phase without a look at the clock: a client may give up its repair
    // at any time, and before Out that costs and repairs nothing.
    if (state == m_repairState || state == QRepairState_None) return Super::AcceptClientRuntimeData(caller, data);
    if (state == NextRepairState(m_repairState))
    {
        const UWorld* world = GetWorld();
        const float elapsed = world ? world->GetTimeSeconds() - m_phaseStartTime : 0.0f;
        // A NaN or infinite tolerance would make the comparison below false and let every phase
        // through, and a negative one would demand more than the phase's length; all of them count
        // as 0.
        const float tolerance = FMath::IsFinite(m_phaseTimeTolerance) ? FMath::Max(m_phaseTimeTolerance, 0.0f) : 0.0f;
        // With a phase of 2.0 s and a tolerance of 0.25 s, a client's next phase is accepted after
        // 1.8 s and refused after 1.7 s.
        if (elapsed + tolerance < m_phaseDuration)
            return RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData",
                                      FString::Printf("repair phase %d after %.2f s of a phase of %.2f s", state, elapsed, m_phaseDuration));
        return Super::AcceptClientRuntimeData(caller, data);
    }
    // behind the server's own timer: already passed here
    if (state < m_repairState) return false;
    // Only a jump ahead is left here, such as Into straight to Out, which would apply the repair
    // without its Repairing time.
    return RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData", FString::Printf("repair phase %d skipping from phase %d", state, m_repairState));
}
