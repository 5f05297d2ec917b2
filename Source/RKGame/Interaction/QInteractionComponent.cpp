/*
 * Edits a component's interaction entries and keeps, in one process-wide map, a list per pawn of
 * the components that may override its interaction. SetPossibleOverride flags entries and adds or
 * removes the component; readers then take the front of the list. Lists are sorted when something
 * changes, not when they are read, so code that writes priorities or flags straight into
 * m_interactions has to call SortPossibleOverrides afterwards. Separately, the component joins the
 * AI world on registration or at begin play, whichever first finds one, and leaves it on
 * unregistration.
 */
#include "Interaction/QInteractionComponent.h"

#include "AI/World/QAIWorld.h"
#include "Components/PrimitiveComponent.h"
#include "Net/NetTestHooks.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"

#include <algorithm>

IMPLEMENT_ENUM(QE_InteractionType, "/Script/RKGame", QICT_NoInteraction, QICT_CustomInteraction_A, QICT_CustomInteraction_B, QICT_CustomInteraction_C,
               QICT_CustomInteraction_D, QICT_CustomInteraction_E, QICT_CustomInteraction_F, QICT_PickLockDoor, QICT_OpenDoor, QICT_CloseDoor,
               QICT_PickUp, QICT_AttackableMelee, QICT_Traverse, QICT_ClimbLedge, QICT_EnterVehicleDriver, QICT_EnterVehicleCoDriver,
               QICT_EnterWorkbench, QICT_Salvage, QICT_Swap, QICT_MAX)
IMPLEMENT_ENUM(QE_InteractionButton, "/Script/RKGame", QICK_NoButton, QICK_X, QICK_RT, QICK_Y, QICK_A, QICK_B, QICK_LT, QICK_LB, QICK_RB, QICK_LS,
               QICK_RS, QICK_Home, QICK_Menu, QICK_Start, QICK_MAX)
IMPLEMENT_ENUM(EQInteractionContext, "/Script/RKGame", QICC_Owner, QICC_Ledge, QICC_MAX)
IMPLEMENT_STRUCT(FQS_PossibleInteraction, "/Script/RKGame")
IMPLEMENT_CLASS(UQInteractionComponent, "/Script/RKGame", CLASS_None)

namespace
{
// Outlives worlds and maps, which is why its keys and members are weak and why it can be reset.
UQInteractionComponent::FOverrideMap GInteractionPossibleOverrides;
const bool GInteractionOverridesResetHook = (UE::Net::AddResetForTestsHook(&UQInteractionComponent::ResetPossibleOverrides), true);

void SortInteractionOverrideList(UQInteractionComponent::FOverrideList& list)
{
    // a component that went away without unregistering (never registered) has no place in a list
    list.RemoveAll([](const TWeakObjectPtr<UQInteractionComponent>& member) { return !member.IsValid(); });
    // The sort is stable, so components of equal priority keep their order: A with 5, B with 2 and
    // C with 5 become B, A, C. The comparison dereferences members without a null test and relies
    // on the removal above.
    std::stable_sort(list.GetData(), list.GetData() + list.Num(),
                     [](const TWeakObjectPtr<UQInteractionComponent>& a, const TWeakObjectPtr<UQInteractionComponent>& b)
                     { return a.Get()->GetOverridePriority() < b.Get()->GetOverridePriority(); });
}

// Lists of pawns that are gone are dropped: nobody can ask for them again.
void DropGoneInteractionOverridePawns()
{
    // Keys are collected first and removed afterwards, so the map does not change while it is
    // being walked.
    TArray<TWeakObjectPtr<AQPawn>> gone;
    for (const auto& pair : GInteractionPossibleOverrides)
    {
        if (!pair.Key.IsValid()) gone.Add(pair.Key);
    }
    for (const TWeakObjectPtr<AQPawn>& key : gone) GInteractionPossibleOverrides.Remove(key);
}
}

// ---------------------------------------------------------------------------------------------
// FQS_PossibleInteraction

void FQS_PossibleInteraction::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_type", &FQS_PossibleInteraction::m_type, CPF_Edit);
    c.Property("m_button", &FQS_PossibleInteraction::m_button, CPF_Edit);
    c.Property("m_customInteractionHoldTime", &FQS_PossibleInteraction::m_customInteractionHoldTime, CPF_Edit);
    c.Property("m_customInteractionMessage", &FQS_PossibleInteraction::m_customInteractionMessage, CPF_Edit);
    c.Property("m_customInteractionActiveTutorialEntryName", &FQS_PossibleInteraction::m_customInteractionActiveTutorialEntryName, CPF_Edit);
    c.Property("m_customInteractionUsedTutorialEntryName", &FQS_PossibleInteraction::m_customInteractionUsedTutorialEntryName, CPF_Edit);
    c.Property("m_enabled", &FQS_PossibleInteraction::m_enabled, CPF_Edit);
    c.Property("m_allowPlayers", &FQS_PossibleInteraction::m_allowPlayers, CPF_Edit);
    c.Property("m_allowAIs", &FQS_PossibleInteraction::m_allowAIs, CPF_Edit);
    c.Property("m_allowAIOnlyIfAttackCompIntersectsWithPath", &FQS_PossibleInteraction::m_allowAIOnlyIfAttackCompIntersectsWithPath, CPF_Edit);
    c.Property("m_passThroughOnInterrupt", &FQS_PossibleInteraction::m_passThroughOnInterrupt, CPF_Edit);
    c.Property("m_releaseInteractionOnTrigger", &FQS_PossibleInteraction::m_releaseInteractionOnTrigger, CPF_Edit);
    // Not editable, unlike the other fields: it is runtime state that belongs together with the
    // override lists.
    c.Property("m_possibleOverride", &FQS_PossibleInteraction::m_possibleOverride);
    c.Property("m_interactionContext", &FQS_PossibleInteraction::m_interactionContext, CPF_Edit);
    c.Property("m_priority", &FQS_PossibleInteraction::m_priority, CPF_Edit);
    c.Property("m_maxDistanceAI", &FQS_PossibleInteraction::m_maxDistanceAI, CPF_Edit);
}

// A default entry has enabled, allow players, pass through and release set, giving 1 + 2 + 16 + 32
// = 51.
uint32 FQS_PossibleInteraction::GetFlags() const
{
    return (m_enabled ? Flag_Enabled : 0u) | (m_allowPlayers ? Flag_AllowPlayers : 0u) | (m_allowAIs ? Flag_AllowAIs : 0u) |
           (m_allowAIOnlyIfAttackCompIntersectsWithPath ? Flag_AllowAIOnlyIfAttackCompIntersectsWithPath : 0u) |
           (m_passThroughOnInterrupt ? Flag_PassThroughOnInterrupt : 0u) | (m_releaseInteractionOnTrigger ? Flag_ReleaseInteractionOnTrigger : 0u) |
           (m_possibleOverride ? Flag_PossibleOverride : 0u);
}

// Overwrites all seven flags: a bit missing from the word clears its flag, and bits above the
// seventh are ignored. Override lists are neither updated nor re-sorted here.
void FQS_PossibleInteraction::SetFlags(uint32 flags)
{
    m_enabled = (flags & Flag_Enabled) != 0;
    m_allowPlayers = (flags & Flag_AllowPlayers) != 0;
    m_allowAIs = (flags & Flag_AllowAIs) != 0;
    m_allowAIOnlyIfAttackCompIntersectsWithPath = (flags & Flag_AllowAIOnlyIfAttackCompIntersectsWithPath) != 0;
    m_passThroughOnInterrupt = (flags & Flag_PassThroughOnInterrupt) != 0;
    m_releaseInteractionOnTrigger = (flags & Flag_ReleaseInteractionOnTrigger) != 0;
    m_possibleOverride = (flags & Flag_PossibleOverride) != 0;
}

// ---------------------------------------------------------------------------------------------
// UQInteractionComponent

void UQInteractionComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_objectName", &UQInteractionComponent::m_objectName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_interactions", &UQInteractionComponent::m_interactions, CPF_Edit | CPF_BlueprintVisible);
    c.Function("SetInteractionEnabled", &UQInteractionComponent::SetInteractionEnabled);
    c.Function("SetInteractionHoldTime", &UQInteractionComponent::SetInteractionHoldTime);
    c.Function("SetInteractionMessage", &UQInteractionComponent::SetInteractionMessage);
    c.Function("SetInteractionMessageByType", &UQInteractionComponent::SetInteractionMessageByType);
    c.Function("SetObjectName", &UQInteractionComponent::SetObjectName);
    c.Function("SetPossibleOverride", &UQInteractionComponent::SetPossibleOverride);
}

void UQInteractionComponent::SetInteractionEnabled(QE_InteractionType interaction, bool enabled)
{
    // An unknown type gives index -1, which GetPossibleInteraction turns into null.
    FQS_PossibleInteraction* entry = GetPossibleInteraction(FindInteractionIndexByType(interaction));
    if (!entry) return;
    entry->m_enabled = enabled;
    // the override priority counts enabled entries only
    for (auto& pair : GInteractionPossibleOverrides)
    {
        // Only the order inside a list changes, never the map's keys, so sorting during the walk
        // is possible. With entries of priority 3 and 10 both counting, disabling the first moves
        // this component from 3 to 10.
        if (pair.Value.Contains(TWeakObjectPtr<UQInteractionComponent>(this))) SortInteractionOverrideList(pair.Value);
    }
}

void UQInteractionComponent::SetInteractionHoldTime(int32 interactionIndex, float holdTime)
{
    if (FQS_PossibleInteraction* entry = GetPossibleInteraction(interactionIndex)) entry->m_customInteractionHoldTime = holdTime;
}

void UQInteractionComponent::SetInteractionMessage(int32 interactionIndex, const FString& message)
{
    if (FQS_PossibleInteraction* entry = GetPossibleInteraction(interactionIndex)) entry->m_customInteractionMessage = message;
}

void UQInteractionComponent::SetInteractionMessageByType(QE_InteractionType interactoinType, const FString& message)
{
    SetInteractionMessage(FindInteractionIndexByType(interactoinType), message);
}

// Updates the entry flags and the pawn's list together. Clearing one type keeps the component
// listed while an entry of another type is still flagged: with open door and pick up both set,
// clearing open door only re-sorts, and clearing pick up then removes the component.
void UQInteractionComponent::SetPossibleOverride(AQPawn* pawn, QE_InteractionType type, bool enabled)
{
    if (!pawn)
    {
        const AQPlayerController* localPlayer = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
        pawn = localPlayer ? Cast<AQPawn>(localPlayer->GetPawn()) : nullptr;
        if (!pawn) return;
    }
    // Has to come before the lookup, because list points into the map and removing keys could
    // invalidate it.
    DropGoneInteractionOverridePawns();

    const TWeakObjectPtr<AQPawn> key(pawn);
    FOverrideList* list = GInteractionPossibleOverrides.Find(key);
    if (!list)
    {
        // Without a list there is nothing to clear, and the entries are left untouched.
        if (!enabled) return;
        list = &GInteractionPossibleOverrides.Add(key, FOverrideList());
    }

    bool typeFound = false;
    bool otherOverrideSet = false;
    for (FQS_PossibleInteraction& entry : m_interactions)
    {
        if (entry.m_type == type)
        {
            entry.m_possibleOverride = enabled;
            typeFound = true;
            if (enabled)
            {
                // Enabling twice does not list the component twice.
                list->AddUnique(TWeakObjectPtr<UQInteractionComponent>(this));
                break;
            }
        }
        else if (entry.m_possibleOverride)
        {
            // Matters only when clearing. The enabling path may break out before reaching later
            // entries, but then enabled alone decides below.
            otherOverrideSet = true;
        }
    }

    if (enabled || otherOverrideSet)
    {
        // Clearing a flag can change the priority of a component that stays listed, so this sorts
        // in both cases.
        if (typeFound) SortInteractionOverrideList(*list);
        return;
    }
    list->Remove(TWeakObjectPtr<UQInteractionComponent>(this));
    // The list pointer is dead after this removal, so nothing may use it from here on.
    if (list->Num() == 0) GInteractionPossibleOverrides.Remove(key);
}

const FQS_PossibleInteraction* UQInteractionComponent::GetPossibleInteraction(int32 index) const
{
    return m_interactions.IsValidIndex(index) ? &m_interactions[index] : nullptr;
}

// The pointer refers into m_interactions and must not be kept across a change to that array's
// size.
FQS_PossibleInteraction* UQInteractionComponent::GetPossibleInteraction(int32 index)
{
    return m_interactions.IsValidIndex(index) ? &m_interactions[index] : nullptr;
}

int32 UQInteractionComponent::FindInteractionIndexByType(QE_InteractionType type) const
{
    for (int32 i = 0; i < m_interactions.Num(); ++i)
    {
        if (m_interactions[i].m_type == type) return i;
    }
    return -1;
}

// Ignores m_enabled, so a component whose AI entries are all disabled still registers and needs no
// new registration when one is enabled later.
bool UQInteractionComponent::HasAnyAIInteraction() const
{
    for (const FQS_PossibleInteraction& entry : m_interactions)
    {
        if (entry.m_allowAIs) return true;
    }
    return false;
}

// Smaller numbers win: enabled entries with 4 and 7 give 4, and a disabled entry with 2 does not
// count. An entry whose own priority is 255 ranks the same as having none.
uint8 UQInteractionComponent::GetOverridePriority() const
{
    uint8 best = NoOverridePriority;
    for (const FQS_PossibleInteraction& entry : m_interactions)
    {
        if (entry.m_enabled && entry.m_allowPlayers && entry.m_possibleOverride) best = std::min(best, entry.m_priority);
    }
    return best;
}

void UQInteractionComponent::SortPossibleOverrides(AQPawn* pawn)
{
    DropGoneInteractionOverridePawns();
    if (pawn)
    {
        if (FOverrideList* list = GInteractionPossibleOverrides.Find(TWeakObjectPtr<AQPawn>(pawn))) SortInteractionOverrideList(*list);
        return;
    }
    // Reached only without a pawn.
    for (auto& pair : GInteractionPossibleOverrides) SortInteractionOverrideList(pair.Value);
}

UQInteractionComponent* UQInteractionComponent::GetOverrideInteractionComponent(AQPawn* pawn)
{
    if (!pawn) return nullptr;
    const FOverrideList* list = GInteractionPossibleOverrides.Find(TWeakObjectPtr<AQPawn>(pawn));
    if (!list) return nullptr;
    // Members may have gone since the last sort, so dead ones are skipped here; the list itself is
    // not changed. An empty list falls through to null.
    for (const TWeakObjectPtr<UQInteractionComponent>& member : *list)
    {
        if (UQInteractionComponent* component = member.Get()) return component;
    }
    return nullptr;
}

// Returns the live map, not a copy. Gone pawns are dropped first, but lists may still hold
// components that are gone.
const UQInteractionComponent::FOverrideMap& UQInteractionComponent::GetPossibleOverrides()
{
    DropGoneInteractionOverridePawns();
    return GInteractionPossibleOverrides;
}

void UQInteractionComponent::ResetPossibleOverrides()
{
    // Clears the lists only; the m_possibleOverride flags on components keep their values.
    GInteractionPossibleOverrides.Empty();
}

void UQInteractionComponent::RemoveFromPossibleOverrides()
{
    const TWeakObjectPtr<UQInteractionComponent> self(this);
    // Keys whose lists become empty are kept, so the map is not altered during the loop. Clearing
    // an override or the loss of the pawn removes them later.
    for (auto& pair : GInteractionPossibleOverrides) pair.Value.Remove(self);
}

// ---------------------------------------------------------------------------------------------
// registration

void UQInteractionComponent::OnRegister()
{
    Super::OnRegister();
    RegisterWithAIWorld();
}

void UQInteractionComponent::BeginPlay()
{
    Super::BeginPlay();
    // Does nothing if OnRegister already succeeded.
    RegisterWithAIWorld();
}

void UQInteractionComponent::OnUnregister()
{
    Super::OnUnregister();
    RemoveFromPossibleOverrides();
    UnregisterFromAIWorld();
}

void UQInteractionComponent::RegisterWithAIWorld()
{
    // The pointer is weak, so once the joined AI world is gone this guard opens again and the
    // component can join another.
    if (m_registeredAIWorld.IsValid() || !HasAnyAIInteraction()) return;
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    // No AI world yet is not an error: m_registeredAIWorld stays empty, so a later call tries
    // again.
    if (!aiWorld) return;
    aiWorld->AddInteractionComponent(this);
    m_registeredAIWorld = aiWorld;
}

void UQInteractionComponent::UnregisterFromAIWorld()
{
    // the AI world it joined, even when its entries no longer allow AIs: no entry may outlive it
    if (AQAIWorld* aiWorld = m_registeredAIWorld.Get()) aiWorld->RemoveInteractionComponent(this);
    // Without the reset, the guard in RegisterWithAIWorld would block a component that is
    // registered again in the same world.
    m_registeredAIWorld.Reset();
}
