/*
 * Wears a weapon down hit by hit and turns its condition into a mesh, feats, warnings and a repair
 * price. The inventory item stores the condition as a fraction from 0 to 1; points are that
 * fraction times a maximum taken from the weapon's attributes, so every setter converts points
 * back into a fraction. On the server a hit runs through ApplyHitWear and SetCurrentDurability to
 * the item, while a client sends a request that must pass the holder and rate checks first.
 * HandleChangedDurability then picks the durability state matching the stored fraction and tells
 * listeners, so it has to run after the item has its new value.
 */
#include "Weapons/Components/QWeaponComponentDurability.h"

#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteCallRefusal.h"
#include "Pawn/QActorOwnership.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_STRUCT(FQDurabilityState, "/Script/RKGame")
IMPLEMENT_CLASS(UQWeaponComponentDurability, "/Script/RKGame", CLASS_Config)

namespace
{
const FName DurabilityBrokenTutorialMessage("WeaponBroken");
}

void FQDurabilityState::DeclareReflection(FClassBuilder& c)
{
    using T = FQDurabilityState;
    c.Property("m_mesh", &T::m_mesh, CPF_Edit);
    c.Property("m_maxDurabilityThreshold", &T::m_maxDurabilityThreshold, CPF_Edit);
    c.Property("m_featsToApply", &T::m_featsToApply, CPF_Edit);
    c.Property("m_supportsWeaponMods", &T::m_supportsWeaponMods, CPF_Edit);
}

UQWeaponComponentDurability::UQWeaponComponentDurability(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
    // The Server calls of a component travel over the network only if the component is replicated.
    SetIsReplicated(true);
}

void UQWeaponComponentDurability::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentDurability;
    // The two hit-report limits are read from this config; the other settings are edited on the
    // component.
    c.Config("Weapon");
    c.Property("m_repairTime", &T::m_repairTime, CPF_Edit);
    c.Property("m_baseMaxDurability", &T::m_baseMaxDurability, CPF_Edit);
    c.Property("m_durabilityUsedOnHit", &T::m_durabilityUsedOnHit, CPF_Edit);
    c.Property("m_destroyWeaponOnZeroDurability", &T::m_destroyWeaponOnZeroDurability, CPF_Edit);
    c.Property("m_durabilityStates", &T::m_durabilityStates, CPF_Edit);
    c.Property("m_ASPCostPerDurabilityPoint", &T::m_ASPCostPerDurabilityPoint, CPF_Edit);
    c.Property("m_repairResource", &T::m_repairResource, CPF_Edit);
    c.Property("m_maxHitReportsPerSecond", &T::m_maxHitReportsPerSecond, CPF_Config);
    c.Property("m_hitReportLatencyTolerance", &T::m_hitReportLatencyTolerance, CPF_Config);
    c.Function("CalculateMaxDurability", &T::CalculateMaxDurability, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("CalcCurrentDurability", &T::CalcCurrentDurability, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("CalcRepairTime", &T::CalcRepairTime, FUNC_BlueprintCallable);
    c.Function("CalculateRepairCost", &T::CalculateRepairCost, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetRepairResource", &T::GetRepairResource, FUNC_BlueprintCallable);
    c.Function("SetCurrentDurability", &T::SetCurrentDurability, FUNC_BlueprintCallable);
    c.Function("SetCurrentDurabilityFromPercentage", &T::SetCurrentDurabilityFromPercentage, FUNC_BlueprintCallable);
    c.Function("HandleChangedDurability", &T::HandleChangedDurability, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// durability

float UQWeaponComponentDurability::CalculateMaxDurability(const UQGameplayAttributeComponent* attributes) const
{
    const AQWeapon* weapon = GetOwningWeapon();
    // Null means the weapon's own attributes, which is how the durability and cost functions here
    // call it; GetWeaponCardStats passes the attributes it was given instead.
    if (!attributes && weapon) attributes = weapon->m_gameplayAttributeComponent;
    float value = m_baseMaxDurability;
    // A failed query returns the base setting explicitly, so nothing depends on what the query
    // left in value.
    if (!attributes || !attributes->QueryAttributeForValue(QGameplayNames::DurableWeaponMaxDurability, nullptr, value)) return m_baseMaxDurability;
    return value;
}

UQInventoryItem_Weapon* UQWeaponComponentDurability::GetWeaponItem() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon ? Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem()) : nullptr;
}

// Without an inventory item the weapon counts as unworn (1.0), so CalcCurrentDurability then gives
// the full maximum.
float UQWeaponComponentDurability::GetDurabilityFraction() const
{
    const UQInventoryItem_Weapon* item = GetWeaponItem();
    return item ? item->GetCurrentDurability() : 1.0f;
}

// The result is in points: a maximum of 200 at a fraction of 0.25 gives 50. If an attribute raises
// the maximum to 240, the same stored fraction gives 60.
float UQWeaponComponentDurability::CalcCurrentDurability() const
{
    return CalculateMaxDurability(nullptr) * GetDurabilityFraction();
}

// The loss of one hit in points, after modifiers and capped by what is left: with 3 points left, a
// hit that costs 5 loses 3. ServerSetCurrentDurability also uses it as the largest drop a client
// may ask for.
float UQWeaponComponentDurability::CalcDurabilityLossOfHit() const
{
    float loss = m_durabilityUsedOnHit;
    const AQWeapon* weapon = GetOwningWeapon();
    AQPawn* pawn = GetOwningPawn();
    if (weapon && pawn)
    {
        // Pawn and weapon both add their information, so a loss modifier can depend on either of
        // them. Without a weapon or pawn the unmodified setting is used.
        QGameplayContextInformation context;
        pawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
        weapon->AddGameplayConextInfo(context, NAME_None, NAME_None, true);
        if (const UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent())
            attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnWeaponDurabilityLossModifier, &context, loss);
    }
    else
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentDurability::CalcDurabilityLossOfHit: no owning weapon or pawn on %s", *GetName());
    }
    // a modifier may not turn wear into repair
    loss = FMath::Min(FMath::Max(loss, 0.0f), CalcCurrentDurability());
    const AQPlayerController* player = pawn ? QActorOwnership::GetOwningPlayerController(pawn) : nullptr;
    // A loss of 0 makes ApplyHitWear skip the setter altogether, so the item is not written.
    if (player && player->m_isInfiniteAmmoCheatActivated) return 0.0f;
    return loss;
}

void UQWeaponComponentDurability::ApplyHitWear()
{
    const float current = CalcCurrentDurability();
    const float loss = CalcDurabilityLossOfHit();
    if (loss > 0.0f) SetCurrentDurability(current - loss, true);
}

// Takes points. With authority they become a fraction and are stored; elsewhere the value goes to
// the server as a request, provided this machine has gameplay authority over the weapon, and is
// dropped otherwise.
void UQWeaponComponentDurability::SetCurrentDurability(float newValue, bool displayWarning)
{
    const AActor* owner = GetOwner();
    if (owner && owner->HasAuthority())
    {
        const float maximum = CalculateMaxDurability(nullptr);
        // A maximum of 0 or less keeps this 1, which avoids the division. With a maximum of 200, a
        // new value of 50 gives 0.25, 250 gives 1 and -5 gives 0.
        float fraction = 1.0f;
        if (maximum > 0.0f) fraction = newValue >= 0.0f ? FMath::Min(newValue, maximum) / maximum : 0.0f;  // NaN compares false: 0
        SetCurrentDurabilityFromPercentage(fraction, displayWarning);
        return;
    }
    const AQWeapon* weapon = GetOwningWeapon();
    if (weapon && weapon->HasGameplayAuthority()) ServerSetCurrentDurability(newValue, displayWarning);
}

void UQWeaponComponentDurability::SetCurrentDurabilityFromPercentage(float percentage, bool displayWarning)
{
    UQInventoryItem_Weapon* item = GetWeaponItem();
    if (!item)
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentDurability::SetCurrentDurabilityFromPercentage: no inventory item");
        return;
    }
    // NaN is replaced before the clamp and stored as 0, fully worn, so the item receives a value
    // from 0 to 1 whatever the caller passed.
    item->SetCurrentDurabilityPercentage(FMath::IsNaN(percentage) ? 0.0f : FMath::Clamp(percentage, 0.0f, 1.0f), displayWarning);
}

void UQWeaponComponentDurability::HandleChangedDurability(bool displayWarning)
{
    // The state is updated first so that listeners receive the new state index together with the
    // new points.
    UpdateDurabilityState(displayWarning);
    OnDurabilityChanged.Broadcast(CalcCurrentDurability(), m_currentStateIndex);
}

// ---------------------------------------------------------------------------------------------
// durability states

int32 UQWeaponComponentDurability::ChooseDurabilityState(float fraction) const
{
    // -1 means that there are no states; callers must test for it before indexing.
    if (m_durabilityStates.IsEmpty()) return -1;
    // Searching from the end finds the most worn state that still covers the fraction, so the list
    // must run from intact to broken with falling thresholds. With thresholds 1.0, 0.5 and 0.0, a
    // fraction of 0.3 fails at 0.0 and matches 0.5, index 1; a fraction of 0 matches index 2.
    for (int32 index = m_durabilityStates.Num() - 1; index >= 0; --index)
    {
        if (m_durabilityStates[index].m_maxDurabilityThreshold >= fraction) return index;
    }
    // Above every threshold the weapon is in better shape than any state describes: the most
    // intact one, never the broken one.
    return 0;
}

// Looks the mesh up for any fraction without touching the current state or the weapon.
USkeletalMesh* UQWeaponComponentDurability::GetMeshForDurability(float fraction) const
{
    const int32 index = ChooseDurabilityState(fraction);
    return index >= 0 ? m_durabilityStates[index].m_mesh : nullptr;
}

void UQWeaponComponentDurability::UpdateDurabilityState(bool displayWarning)
{
    if (IsBroken())
    {
        if (AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwningPawn())) player->OnWeaponBrokeAnyWeapon.Broadcast(displayWarning);
        if (m_destroyWeaponOnZeroDurability)
        {
            HandleWeaponDestroyed();
            // The item may be gone or replaced by the next one of its stack by now, so no state is
            // chosen from the values of the broken one.
            return;
        }
    }
    // Without states the mesh and feats stay as they are, and the local warnings below are skipped
    // too.
    if (m_durabilityStates.IsEmpty()) return;
    const float fraction = GetDurabilityFraction();
    const int32 choice = ChooseDurabilityState(fraction);
    // Mesh and feats are applied only on a change of state, whereas the warnings below are
    // considered on each update that asks for them.
    if (choice != m_currentStateIndex) SetDurabilityState(choice, displayWarning);
    if (displayWarning) ShowLocalDurabilityWarnings(fraction);
}

void UQWeaponComponentDurability::ShowLocalDurabilityWarnings(float fraction)
{
    AQWeapon* weapon = GetOwningWeapon();
    AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwningPawn());
    // Hints and automatic repair are for the player at this machine with the weapon fully
    // activated; a server handling a remote player's weapon stops here.
    if (!weapon || !player || !player->IsLocallyControlled() || weapon->GetCurrentItemEquipState() != IES_Activated) return;
    if (fraction < WarningFraction)
        UQKismetFunctionLibrary::ShowTutorialMessage(Cast<APlayerController>(player->GetController()), DurabilityBrokenTutorialMessage, this);
    // The hint above already appears below WarningFraction, but the repair starts by itself only
    // once the weapon is broken and can be repaired.
    if (IsBroken() && weapon->CanBeRepaired(false)) player->BeginRepairProcess();
}

// Uses up one item of the stack. The server removes it and refills the durability; a client only
// cancels the melee, notifies listeners and equips again.
void UQWeaponComponentDurability::HandleWeaponDestroyed()
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon) return;
    weapon->CancelMelee();
    // Listeners are told before the removal, while the weapon still has its item.
    OnWeaponDestroyed.Broadcast();
    UQInventoryItem_Weapon* item = GetWeaponItem();
    // The count is read before the removal, which changes it. With 3 items, one is removed and the
    // weapon is equipped again for the remaining 2; with 1 item nothing is left and the function
    // ends below.
    const int32 stack = item ? item->m_itemCount : 0;
    // The server takes the item and restores the next one: a client that asked would be granting
    // itself a free repair.
    if (weapon->HasAuthority() && item)
    {
        if (AQInventory* inventory = weapon->GetInventory()) inventory->RemoveInventoryItem(item, 1, true);
    }
    if (stack < 2) return;
    weapon->Reequip(0.0f);
    // The next item of the stack starts at full durability; false keeps this refill from raising
    // warnings.
    if (weapon->HasAuthority()) SetCurrentDurability(CalculateMaxDurability(nullptr), false);
}

void UQWeaponComponentDurability::SetDurabilityState(int32 newState, bool displayWarning)
{
    // The -1 of an empty list must not get here; UpdateDurabilityState returns before that can
    // happen.
    check(newState >= 0 && newState < m_durabilityStates.Num());
    m_currentStateIndex = newState;
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon) return;
    const FQDurabilityState& state = m_durabilityStates[newState];
    weapon->SetSkeletalMesh(state.m_mesh, true);
    if (weapon->HasAuthority() && weapon->m_featsComponent)
    {
        UQFeatsComponent* feats = weapon->m_featsComponent;
        // Only the difference between the two feat lists is applied. Going from A and B to B and C
        // removes A and adds C, while B stays on without being removed and added again.
        for (const FName& applied : m_appliedFeats)
        {
            if (!state.m_featsToApply.Contains(applied)) feats->RemoveFeat(applied);
        }
        for (const FName& wanted : state.m_featsToApply)
        {
            if (!m_appliedFeats.Contains(wanted)) feats->AddFeat(wanted);
        }
        // Remembers what this component added, so that the next change removes those feats and
        // leaves feats from other sources alone. It is kept on the server only, where feats are
        // changed.
        m_appliedFeats = state.m_featsToApply;
    }
    // The HUD message belongs to the last, most worn state, and line by line the test below limits
    // it to the local player whose active weapon this is.
    if (!displayWarning || newState != m_durabilityStates.Num() - 1) return;
    AQPlayerController* player = weapon->GetOwningPlayerController();
    const AQPawn* pawn = GetOwningPawn();
    if (player && player->IsLocalController() && pawn && pawn->GetActiveWeapon(0) == weapon)
        UQKismetFunctionLibrary::ShowHUDMessage(player, NSLOCTEXT("QWeapon", "BrokenWeapon", "Weapon broken!"), WeaponHUDMessageType);
}

// ---------------------------------------------------------------------------------------------
// repair

float UQWeaponComponentDurability::CalcRepairTime(const UQGameplayAttributeComponent* attributes) const
{
    // The setting is the starting value that the attribute query may change; it stands when there
    // are neither attributes nor a weapon.
    float value = m_repairTime;
    if (attributes)
        attributes->AdjustValueByAttributeQuery(QGameplayNames::DurableWeaponRepairTime, nullptr, value);
    else if (const AQWeapon* weapon = GetOwningWeapon())
        weapon->QueryAttribute(QGameplayNames::DurableWeaponRepairTime, nullptr, value);
    return value;
}

int32 UQWeaponComponentDurability::CalculateRepairCost(float forPercentage) const
{
    // The parameter is the condition the weapon is in, from 0 to 1, not the share to be repaired.
    // NaN counts as fully worn and so gives the full price.
    const float fraction = FMath::IsNaN(forPercentage) ? 0.0f : FMath::Clamp(forPercentage, 0.0f, 1.0f);
    const float maximum = CalculateMaxDurability(nullptr);
    // Both sides are rounded to whole points before comparing, so wear of less than half a point
    // can be free: with a maximum of 100, a fraction of 0.996 rounds to 100 and costs nothing.
    const int32 held = FMath::RoundToInt(maximum * fraction);
    const int32 full = FMath::RoundToInt(maximum);
    if (held == full) return 0;
    // Stays 1 without a pawn or attributes. Example: a maximum of 200 at 0.25 lacks 150 points; at
    // 0.5 per point and a modifier of 0.8 the cost is 60.
    float modifier = 1.0f;
    const AQPawn* pawn = GetOwningPawn();
    if (const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr)
        attributes->AdjustValueByAttributeQuery(QGameplayNames::MeleeRepairCostModifier, nullptr, modifier);
    // a discount may make a repair free, never pay the player
    return FMath::Max(0, FMath::RoundToInt(static_cast<float>(full - held) * m_ASPCostPerDurabilityPoint * modifier));
}

UClass* UQWeaponComponentDurability::GetRepairResource() const
{
    // The weapon's own resource takes precedence over the default of the holder's inventory.
    if (UClass* resource = m_repairResource.Get()) return resource;
    const AQPawn* pawn = GetOwningPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    UClass* fallback = inventory ? inventory->m_defaultRepairResource.Get() : nullptr;
    // A default that is not an inventory item class is ignored, so callers must be ready for null.
    return fallback && fallback->IsChildOf(UQInventoryItem::StaticClass()) ? fallback : nullptr;
}

// ---------------------------------------------------------------------------------------------
// weapon hooks

void UQWeaponComponentDurability::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    if (!ensure(attributeComponent)) return;
    attributeComponent->AddAttribute(QGameplayNames::DurableWeaponMaxDurability, m_baseMaxDurability);
    // Registered with 0 rather than m_repairTime, because CalcRepairTime supplies m_repairTime as
    // the starting value itself.
    attributeComponent->AddAttribute(QGameplayNames::DurableWeaponRepairTime, 0.0f);
}

void UQWeaponComponentDurability::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                     const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    // The card uses the same calculations as play does, on the attributes passed in, so the two
    // follow the same rules.
    const float maximum = CalculateMaxDurability(attributeComponent);
    r_stats.Add(FName("MaxDurabilityStat"), FText::FromString(FString::Printf("%d", FMath::RoundToInt(maximum))));
    r_stats.Add(FName("RepairTimeStat"), FText::FromString(FString::Printf("%.01f", CalcRepairTime(attributeComponent))));
}

void UQWeaponComponentDurability::OnInventoryItemSet(UQInventoryItem_Weapon* weaponItem)
{
    // A newly set item brings its own fraction, so the state is chosen again, without warnings.
    // The broadcast follows even if the state stays the same, since the points may differ.
    UpdateDurabilityState(false);
    OnDurabilityChanged.Broadcast(CalcCurrentDurability(), m_currentStateIndex);
}

// ---------------------------------------------------------------------------------------------
// remote calls

void UQWeaponComponentDurability::Refuse(const char* call, const FString& reason, bool counted) const
{
    if (counted) UE::Net::RefuseRemoteCall(this, call, reason, &LogQWeapon);
    else UE::Net::RefuseRemoteCallUncounted(this, call, reason, &LogQWeapon);
}

bool UQWeaponComponentDurability::IsServerOwnCall() const
{
    // No remote connection holds the weapon: the server decided this itself.
    const AQWeapon* weapon = GetOwningWeapon();
    // Without a weapon this is false, so the call goes on to CheckCallFromHolder, which refuses
    // it.
    return weapon && !weapon->GetNetConnection();
}

bool UQWeaponComponentDurability::CheckCallFromHolder(const char* call)
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon)
    {
        Refuse(call, FString::Printf("%s is on no weapon", *GetName()));
        return false;
    }
    if (!weapon->CheckClientCallOwner(call)) return false;
    if (!weapon->IsActive())
    {
        // Refused without being counted: a report can arrive just after the weapon was put away.
        Refuse(call, FString::Printf("weapon %s is not drawn", *weapon->GetName()), false);
        return false;
    }
    return true;
}

bool UQWeaponComponentDurability::CheckSwingRunning(const char* call)
{
    const AQWeapon* weapon = GetOwningWeapon();
    const UQWeaponComponentMelee* melee = weapon ? weapon->GetActiveMeleeComponent() : nullptr;
    // The tolerance allows for a report that was sent during the swing but arrives after the
    // server's swing has ended. A weapon without an active melee component is refused.
    if (melee && melee->IsServerSwingRunning(m_hitReportLatencyTolerance)) return true;
    Refuse(call, FString::Printf("no swing of weapon %s is running", weapon ? *weapon->GetName() : "None"));
    return false;
}

bool UQWeaponComponentDurability::TakeHitReport(const char* call)
{
    // Negative or non-finite config values become 0, so the arithmetic below stays finite.
    const float rate = FMath::IsFinite(m_maxHitReportsPerSecond) ? FMath::Max(m_maxHitReportsPerSecond, 0.0f) : 0.0f;
    const float tolerance = FMath::IsFinite(m_hitReportLatencyTolerance) ? FMath::Max(m_hitReportLatencyTolerance, 0.0f) : 0.0f;
    const UWorld* world = GetWorld();
    // The burst limit grows with the tolerance, so reports delayed on the way can arrive together:
    // 4 per second and 0.5 seconds give 1 + 4 * 0.5 = 3. Both remote calls come here last, so a
    // call refused by an earlier check uses up nothing.
    if (m_hitReportBudget.Take(world ? world->GetTimeSeconds() : 0.0f, 1.0f, 1.0f + rate * tolerance, rate)) return true;
    Refuse(call, FString::Printf("more hits than %.1f per second", rate));
    return false;
}

bool UQWeaponComponentDurability::ServerSetCurrentDurability_Validate(float newValue, bool displayWarning)
{
    // A false here would disconnect the client, so the checks are in the implementation, which
    // drops just the one call.
    return true;
}

void UQWeaponComponentDurability::ServerSetCurrentDurability_Implementation(float newValue, bool displayWarning)
{
    static const char* const call = "ServerSetCurrentDurability";
    if (IsServerOwnCall())
    {
        SetCurrentDurability(newValue, displayWarning);
        return;
    }
    if (!CheckCallFromHolder(call)) return;
    // NaN has no order relative to the current durability, so this must come before the
    // comparisons.
    if (!FMath::IsFinite(newValue))
    {
        Refuse(call, FString::Printf("durability %f is not finite", newValue));
        return;
    }
    const float current = CalcCurrentDurability();
    // what the client computed from the same fraction may differ in the last bits
    constexpr float Slack = 0.001f;
    const float wanted = FMath::Max(newValue, 0.0f);
    if (wanted > current + Slack)
    {
        Refuse(call, FString::Printf("durability rise %.3f -> %.3f (repairs happen on the server)", current, newValue));
        return;
    }
    const float drop = current - wanted;
    // A change within the slack, up or down, is ignored before it can use up the hit rate.
    if (drop <= Slack) return;
    // With 50 points and a loss of 5 per hit, a request for 45 passes, while 40 is refused as more
    // than one hit and 51 as a rise.
    const float hit = CalcDurabilityLossOfHit();
    if (drop > hit + Slack)
    {
        Refuse(call, FString::Printf("durability drop %.3f beyond the %.3f of one hit", drop, hit));
        return;
    }
    // the drop stands for a hit and spends the same rate
    if (!TakeHitReport(call)) return;
    // The server's own loss is the limit, so the slack cannot take extra points: a drop of 5.0005
    // with a loss of 5 removes 5.
    SetCurrentDurability(current - FMath::Min(drop, hit), displayWarning);
}

bool UQWeaponComponentDurability::ServerProcessHit_Validate()
{
    return true;
}

// Does nothing without authority, whereas ApplyHitWear on a client could send a request through
// SetCurrentDurability.
void UQWeaponComponentDurability::ApplyServerDecidedHit()
{
    const AActor* owner = GetOwner();
    if (owner && owner->HasAuthority()) ApplyHitWear();
}

void UQWeaponComponentDurability::ServerProcessHit_Implementation()
{
    static const char* const call = "ServerProcessHit";
    // The checks stop at the first failure, with the rate last. The call carries no amount; the
    // server works out the loss itself.
    if (!IsServerOwnCall() && !(CheckCallFromHolder(call) && CheckSwingRunning(call) && TakeHitReport(call))) return;
    ApplyHitWear();
}
