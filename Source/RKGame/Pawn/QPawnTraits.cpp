// Trait hosting and relay of AQPawn: creating the traits, finding them, and carrying their starts,
// runtime records and finishes across the network. The trait index (the position in m_traits) is the
// network address: server and clients build the array from the same class list.
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QSkillsComponent.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_ClimbLedge.h"
#include "Trait/QTrait_Melee.h"
#include "Weapons/QWeapon.h"

namespace
{
constexpr float TraitInitialDataRetrySeconds = 1.0f;
}

void AQPawn::CreateTraits()
{
    // Every machine builds the same list in the same order: a trait's index is its network address.
    // The traits are components of the pawn, registered with it and never replicated as objects.
    m_traits.Empty(m_traitBlueprints.Num());
    for (const TSubclassOf<UQTrait>& traitClass : m_traitBlueprints)
    {
        UClass* cls = traitClass.Get();
        if (!cls) continue;
        if (!cls->IsChildOf(UQTrait::StaticClass()))
        {
            UE_LOG(LogQTrait, Error, "AQPawn::CreateTraits: %s lists a trait class that is no trait: %s", *GetName(), *cls->GetName());
            continue;
        }
        UQTrait* newTrait = NewObject<UQTrait>(this, cls, NAME_None);
        if (!ensureMsgf(newTrait != nullptr, "newTrait")) continue;
        newTrait->SetIsReplicated(false);
        m_traits.Add(newTrait);
    }
    if (GetController())
    {
        for (UQTrait* trait : m_traits)
            if (ensureMsgf(trait != nullptr, "trait")) trait->OnPawnGainedController();
    }
    RegisterAllComponents();
}

// ---- lookups ---------------------------------------------------------------------------------------

UQTrait* AQPawn::GetTraitByName(FName traitName) const
{
    for (UQTrait* trait : m_traits)
        if (trait && trait->m_name == traitName) return trait;
    return nullptr;
}

bool AQPawn::IsTraitRunningOnPawn(FName traitName) const
{
    const UQTrait* trait = GetTraitByName(traitName);
    return trait && trait->IsTraitRunning();
}

int32 AQPawn::GetTraitIndex(const UQTrait* trait) const
{
    for (int32 index = 0; index < m_traits.Num(); ++index)
        if (m_traits[index] == trait) return index;
    return INDEX_NONE;
}

UQTrait* AQPawn::GetTraitAtIndex(int32 index) const
{
    if (!ensureMsgf(index >= 0 && index < m_traits.Num(), "index >= 0 && index < m_traits.Num()")) return nullptr;
    return m_traits[index];
}

UQTrait_ClimbLedge* AQPawn::GetClimbLedgeTrait() const
{
    return Cast<UQTrait_ClimbLedge>(GetTraitByName(m_traitClimbLedgeName));
}

bool AQPawn::IsMeleeAttacking() const
{
    if (const AQWeapon* mainHand = GetActiveWeapon(QIST_MainHand); mainHand && mainHand->IsMeleeAttacking()) return true;
    const AQWeapon* offHand = GetActiveWeapon(QIST_OffHand);
    return offHand && offHand->IsMeleeAttacking();
}

bool AQPawn::EndMeleeTrait()
{
    UQTrait_Melee* melee = Cast<UQTrait_Melee>(GetTraitByName(m_traitMeleeName));
    if (!melee || !melee->IsTraitRunning()) return false;
    melee->FinishTrait();
    return true;
}

// ---- relays ---------------------------------------------------------------------------------------
// On a client a relay goes through the pawn's own server call when the pawn has a net connection (the
// client's own pawn), else through the first local player controller; otherwise nothing is sent.

void AQPawn::ReplicateOnActivatedTrait(UQTrait* trait, const FQS_TraitExecutionData& executionData)
{
    const int32 index = GetTraitIndex(trait);
    if (index == INDEX_NONE) return;
    if (HasAuthority())
    {
        MulticastSendTraitExecutionData(index, executionData);
        return;
    }
    if (GetNetConnection())
        ServerOnActivatedTrait(index, executionData);
    else if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
        controller->ServerOnActivatedTrait(this, index, executionData);
}

void AQPawn::ReplicateTraitRuntimeData(UQTrait* trait, const FQS_TraitRuntimeData& runtimeData)
{
    const int32 index = GetTraitIndex(trait);
    if (index == INDEX_NONE) return;
    if (HasAuthority())
    {
        MulticastSendTraitReplicationRuntimeData(index, runtimeData);
        return;
    }
    if (GetNetConnection())
        ServerReplicateTraitRuntimeData(index, runtimeData);
    else if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
        controller->ServerReplicateTraitRuntimeData(this, index, runtimeData);
}

void AQPawn::ReplicateFinishTrait(FName traitName)
{
    if (bTearOff) return;
    if (GetNetConnection() || HasAuthority())
        ServerFinishTrait(traitName);
    else if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
        controller->ServerFinishTrait(this, traitName);
}

bool AQPawn::ServerOnActivatedTrait_Validate(int32 traitIndex, FQS_TraitExecutionData data)
{
    return traitIndex >= 0 && traitIndex < m_traits.Num();
}

void AQPawn::ServerOnActivatedTrait_Implementation(int32 traitIndex, FQS_TraitExecutionData data)
{
    if (UQTrait* trait = m_traits[traitIndex]) trait->ActivateTraitFromClient(data);
}

bool AQPawn::ServerReplicateTraitRuntimeData_Validate(int32 traitIndex, FQS_TraitRuntimeData data)
{
    return traitIndex >= 0 && traitIndex < m_traits.Num();
}

void AQPawn::ServerReplicateTraitRuntimeData_Implementation(int32 traitIndex, FQS_TraitRuntimeData data)
{
    if (UQTrait* trait = m_traits[traitIndex]) trait->ReceiveRuntimeDataFromClient(data);
}

bool AQPawn::ServerFinishTrait_Validate(FName traitName)
{
    return HasTrait(traitName);
}

void AQPawn::ServerFinishTrait_Implementation(FName traitName)
{
    UQTrait* trait = GetTraitByName(traitName);
    if (trait && trait->IsTraitRunning()) trait->FinishTrait();
}

// The index of a multicast comes from the server's own array; one that names no trait here is refused
// with a log line instead of trusting it.
static UQTrait* TraitForMulticast(const AQPawn* pawn, int32 traitIndex, const TCHAR* call)
{
    UQTrait* trait = traitIndex >= 0 && traitIndex < pawn->m_traits.Num() ? pawn->m_traits[traitIndex] : nullptr;
    if (!trait) UE_LOG(LogQTrait, Error, "AQPawn::%s: no trait at index %d on %s", call, traitIndex, *pawn->GetName());
    return trait;
}

void AQPawn::MulticastSendTraitExecutionData_Implementation(int32 traitIndex, FQS_TraitExecutionData traitData)
{
    if (HasAuthority()) return;
    if (traitData.m_createdOnClient && Role == ROLE_AutonomousProxy) return;
    UQTrait* trait = TraitForMulticast(this, traitIndex, TEXT("MulticastSendTraitExecutionData"));
    if (!trait) return;
    if (trait->IsTraitRunning() && !trait->m_supportsEarlyRestart) return;
    FQS_TraitExecutionData copy = traitData;
    trait->ActivateTraitLocally(copy);
}

void AQPawn::MulticastSendTraitReplicationRuntimeData_Implementation(int32 traitIndex, FQS_TraitRuntimeData traitData)
{
    if (HasAuthority()) return;
    if (traitData.m_createdOnClient && Role == ROLE_AutonomousProxy) return;
    if (UQTrait* trait = TraitForMulticast(this, traitIndex, TEXT("MulticastSendTraitReplicationRuntimeData")))
        trait->ApplyRuntimeData(traitData);
}

void AQPawn::MulticastSendTraitFinishEvent_Implementation(int32 traitIndex)
{
    if (HasAuthority()) return;
    if (UQTrait* trait = TraitForMulticast(this, traitIndex, TEXT("MulticastSendTraitFinishEvent"))) trait->FinishTraitFromReplication();
}

// ---- initial trait state ---------------------------------------------------------------------------

void AQPawn::GetInitialTraitStateReplicationData(TArray<FQS_TraitInitialReplicationData>& out) const
{
    auto add = [&out](const UQTrait* trait) {
        // A trait that does not replicate is not started on clients: it is left out.
        if (!trait || !trait->IsTraitRunning() || !trait->m_shouldReplicate || !trait->m_initialReplication) return;
        if (trait->m_name.IsNone())
        {
            // A late joiner could not find a nameless trait: report the content error, keep serving.
            UE_LOG(LogQTrait, Error, "UQTrait::CreateInitialReplicationTraitData: trait with no m_name: %s", *trait->GetName());
            return;
        }
        out.Add(trait->CreateInitialReplicationTraitData());
    };
    add(m_foregroundTrait);
    for (const UQTrait* trait : m_backgroundTraits) add(trait);
    for (const FQS_TraitInitialReplicationData& entry : m_initialTraitReplicationData)
        if (entry.m_traitName.IsNone()) UE_LOG(LogQTrait, Error, "AQPawn::GetInitialTraitStateReplicationData: Trait with no name!");
}

void AQPawn::OnRep_InitialTraitStateArray()
{
    for (int32 index = m_initialTraitReplicationData.Num() - 1; index >= 0; --index)
        if (m_initialTraitReplicationData[index].m_traitName.IsNone()) m_initialTraitReplicationData.RemoveAt(index);
    TryStartInitiallyReplicatedTraits();
}

void AQPawn::TryStartInitiallyReplicatedTraits()
{
    bool retry = false;
    for (int32 index = m_initialTraitReplicationData.Num() - 1; index >= 0; --index)
    {
        FQS_TraitInitialReplicationData& entry = m_initialTraitReplicationData[index];
        UQTrait* trait = GetTraitByName(entry.m_traitName);
        if (!trait)
        {
            UE_LOG(LogQPawn, Error, "AQPawn::TryStartInitiallyReplicatedTraits: no trait with name %s", *entry.m_traitName.ToString());
            continue;
        }
        if (trait->IsTraitRunning())
        {
            m_initialTraitReplicationData.RemoveAt(index);
            continue;
        }
        if (!trait->HasEnoughDataToStart(entry.m_executionData))
        {
            retry = true;
            continue;
        }
        if (entry.m_executionData.m_startResult != QTSR_StartBackground) entry.m_executionData.m_startResult = QTSR_StartForegroundInterruptCurrent;
        FQS_TraitExecutionData execution = entry.m_executionData;
        const FQS_TraitRuntimeData runtime = entry.m_runtimeData;
        m_initialTraitReplicationData.RemoveAt(index);
        trait->ActivateTraitLocally(execution);
        trait->ApplyRuntimeData(runtime);
    }
    UWorld* world = GetWorld();
    if (retry && world)
        world->GetTimerManager().SetTimer(m_requestTraitInitialDataTimer, this, &AQPawn::RequestUpdatedTraitInitialReplicationData,
                                          TraitInitialDataRetrySeconds, false);
}

void AQPawn::RequestUpdatedTraitInitialReplicationData()
{
    UWorld* world = GetWorld();
    if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(world))
        controller->ServerGetUpdatedTraitInitialReplicationData(this);
    else if (world)
        world->GetTimerManager().SetTimer(m_tryStartInitialTraitsTimer, this, &AQPawn::TryStartInitiallyReplicatedTraits,
                                          TraitInitialDataRetrySeconds, false);
}

void AQPawn::OnReceivedUpdatedTraitInitialReplicationData(const TArray<FQS_TraitInitialReplicationData>& data)
{
    for (const FQS_TraitInitialReplicationData& entry : data)
        if (entry.m_traitName.IsNone()) UE_LOG(LogQTrait, Error, "AQPawn::OnReceivedUpdatedTraitInitialReplicationData: Trait with no name!");
    if (&data != &m_initialTraitReplicationData) m_initialTraitReplicationData = data;
    TryStartInitiallyReplicatedTraits();
}

// ---- notifies and skills ---------------------------------------------------------------------------

void AQPawn::OnNotifyTrait(FName traitName, FName notifierName)
{
    UQTrait* trait = GetTraitByName(traitName);
    if (!trait) return;
    if (trait->IsTraitRunning())
        trait->AddTraitNotify(notifierName);
    else if (notifierName == FName("KickZombie"))
        UE_LOG(LogQPawn, Error, "Tried to notify trait: %s with notifierName %s but the trait was no longer running", *traitName.ToString(),
               *notifierName.ToString());
}

void AQPawn::RemovePawnSkill(FName skillName)
{
    if (m_skillsComponent) m_skillsComponent->RemoveSkill(skillName);
}

void AQPawn::DeclareTraitAndAnimationReflection(FClassBuilder& c)
{
    c.Function("GetTraitByName", &AQPawn::GetTraitByName);
    c.Function("HasTrait", &AQPawn::HasTrait);
    c.Function("IsTraitRunningOnPawn", &AQPawn::IsTraitRunningOnPawn);
    c.Function("GetClimbLedgeTrait", &AQPawn::GetClimbLedgeTrait);
    c.Function("IsMeleeAttacking", &AQPawn::IsMeleeAttacking);
    c.Function("OnRep_InitialTraitStateArray", &AQPawn::OnRep_InitialTraitStateArray);
    c.Function("TryStartInitiallyReplicatedTraits", &AQPawn::TryStartInitiallyReplicatedTraits);
    c.Function("RequestUpdatedTraitInitialReplicationData", &AQPawn::RequestUpdatedTraitInitialReplicationData);
    c.Function("OnNotifyTrait", &AQPawn::OnNotifyTrait);
    c.Function("AddPawnSkill", &AQPawn::AddPawnSkill);
    c.Function("RemovePawnSkill", &AQPawn::RemovePawnSkill);
    c.Function("DoAlignedAttack", &AQPawn::DoAlignedAttack);
    c.Function("IsValidAlignedAttackTarget", &AQPawn::IsValidAlignedAttackTarget);
    c.Property("m_pendingMontage", &AQPawn::m_pendingMontage, CPF_Transient);
    c.Property("m_customMontagePlayRate", &AQPawn::m_customMontagePlayRate, CPF_Transient);
    c.Property("m_customMontageRootMotionScale", &AQPawn::m_customMontageRootMotionScale, CPF_Transient);
    c.Function("PlayCustomMontage", &AQPawn::PlayCustomMontage);
    c.Function("StopCustomMontage", &AQPawn::StopCustomMontage);
    c.Function("IsPlayingCustomMontage", &AQPawn::IsPlayingCustomMontage);
    c.Function("IsPlayingCustomMontageNotBlendingOut", &AQPawn::IsPlayingCustomMontageNotBlendingOut);
    c.Function("StopMontageRootMotion", &AQPawn::StopMontageRootMotion);
    c.Function("ChangeRotationOfCurrentAnimationMontage", &AQPawn::ChangeRotationOfCurrentAnimationMontage);
    c.Function("GetQAnimGraphInstance", &AQPawn::GetQAnimGraphInstance);
    c.Function("SendToRagdoll", &AQPawn::SendToRagdoll);
    c.Function("SendToRagdollForDurationReplicated", &AQPawn::SendToRagdollForDurationReplicated);
    c.Function("RecoverFromRagdollAfterDuration", &AQPawn::RecoverFromRagdollAfterDuration);
    c.Function("BlendoutRagdoll", &AQPawn::BlendoutRagdoll);
    c.Function("BlendOutPhysics", &AQPawn::BlendOutPhysics);
    c.Function("SetNamedBodiesDynamic", &AQPawn::SetNamedBodiesDynamic);
    c.Function("IsInRagdoll", &AQPawn::IsInRagdoll);
    c.Function("IsAnyBodyPartDynamic", &AQPawn::IsAnyBodyPartDynamic);
}
