// Trait hosting and relay of AQPawn: creating the traits, finding them, and carrying their starts,
// runtime records and finishes across the network. The trait index (the position in m_traits) is the
// network address: server and clients build the array from the same class list.
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QSkillsComponent.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_ClimbLedge.h"
#include "Trait/QTrait_Melee.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/QWeapon.h"

namespace
{
// Wait before the server is asked again for initial trait data, and also before a local retry when
// there is no controller to ask through.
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
        // Empty and wrong entries take no index: the list A, empty, B gives A index 0 and B index
        // 1. The skipping depends on nothing but the class list, so server and clients still
        // agree.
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
    // A controller that arrived before the traits existed could not tell them, so they are told
    // here.
    if (GetController())
    {
        for (UQTrait* trait : m_traits)
            if (ensureMsgf(trait != nullptr, "trait")) trait->OnPawnGainedController();
    }
    // NewObject does not register a component. This is done once for all of them, after the array
    // is complete.
    RegisterAllComponents();
}

// ---- lookups ---------------------------------------------------------------------------------------

UQTrait* AQPawn::GetTraitByName(FName traitName) const
{
    // The first match wins, so two traits with the same name would leave the second out of reach
    // by name.
    for (UQTrait* trait : m_traits)
        if (trait && trait->m_name == traitName) return trait;
    return nullptr;
}

bool AQPawn::IsTraitRunningOnPawn(FName traitName) const
{
    // An unknown name counts as not running, so callers such as SendToRagdoll need no check of
    // their own.
    const UQTrait* trait = GetTraitByName(traitName);
    return trait && trait->IsTraitRunning();
}

int32 AQPawn::GetTraitIndex(const UQTrait* trait) const
{
    // Compares pointers, so a trait of another pawn gives INDEX_NONE. The relays below then send
    // nothing.
    for (int32 index = 0; index < m_traits.Num(); ++index)
        if (m_traits[index] == trait) return index;
    return INDEX_NONE;
}

UQTrait* AQPawn::GetTraitAtIndex(int32 index) const
{
    // For indices that come from this machine's own code, where a bad one is a programming error.
    // Indices from the network go through ReplicatedTraitAt or TraitForMulticast, which log
    // instead.
    if (!ensureMsgf(index >= 0 && index < m_traits.Num(), "index >= 0 && index < m_traits.Num()")) return nullptr;
    return m_traits[index];
}

UQTrait_ClimbLedge* AQPawn::GetClimbLedgeTrait() const
{
    // Null when there is no trait of that name and also when it has another class.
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
    // The result tells whether a running melee trait was really ended here; false means there was
    // nothing to end.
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
    // The server sends straight to the clients. The multicast also runs on the server, where the
    // handler returns at once.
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
    // The same route as a start, but for a record of a trait that already runs.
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
    // A torn-off pawn no longer replicates, so a finish could not reach the other side.
    if (bTearOff) return;
    // On the server the engine runs a server call locally, so one line serves both the owning
    // client and the server, and both end in HandleClientTraitFinish.
    if (GetNetConnection() || HasAuthority())
        ServerFinishTrait(traitName);
    else if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
        controller->ServerFinishTrait(this, traitName);
}

// The checks run in the bodies so that a bad record is refused through the one refusal path (counted
// against the sender's connection) instead of failing validation.
bool AQPawn::ServerOnActivatedTrait_Validate(int32 traitIndex, FQS_TraitExecutionData data)
{
    return true;
}

void AQPawn::ServerOnActivatedTrait_Implementation(int32 traitIndex, FQS_TraitExecutionData data)
{
    // The engine accepts a server call on an actor only from the connection that owns it. That is
    // why the sender can be passed on as the owner here.
    HandleClientTraitStart(this, traitIndex, data, true);
}

bool AQPawn::ServerReplicateTraitRuntimeData_Validate(int32 traitIndex, FQS_TraitRuntimeData data)
{
    return true;
}

void AQPawn::ServerReplicateTraitRuntimeData_Implementation(int32 traitIndex, FQS_TraitRuntimeData data)
{
    HandleClientTraitRuntimeData(this, traitIndex, data, true);
}

bool AQPawn::ServerFinishTrait_Validate(FName traitName)
{
    return true;
}

void AQPawn::ServerFinishTrait_Implementation(FName traitName)
{
    // A finish travels by name instead of by index and carries no mark of who made it, so there is
    // no owner flag to pass.
    HandleClientTraitFinish(this, traitName);
}

namespace
{
void RefuseTraitCall(const UObject* caller, const char* call, const AQPawn* pawn, const FString& reason)
{
    // The reason has to read on from the pawn's name, as in "trait call on PawnName names no trait
    // at index 9 of 6; ignored".
    UE::Net::RefuseRemoteCall(caller, call, FString::Printf("trait call on %s %s; ignored", *pawn->GetName(), *reason), &LogQTrait);
}

// The trait a client's index names when it is one that travels; null after a refusal.
UQTrait* ReplicatedTraitAt(const UObject* caller, const char* call, const AQPawn* pawn, int32 traitIndex)
{
    // The index comes from a client and may be anything. Both bounds are tested before the array
    // is read, and a bad index ends in the same refusal as an empty slot.
    UQTrait* trait = traitIndex >= 0 && traitIndex < pawn->m_traits.Num() ? pawn->m_traits[traitIndex] : nullptr;
    if (!trait)
    {
        RefuseTraitCall(caller, call, pawn, FString::Printf("names no trait at index %d of %d", traitIndex, pawn->m_traits.Num()));
        return nullptr;
    }
    // a client never sends records of a trait that stays on the machine that starts it
    if (!trait->m_shouldReplicate)
    {
        RefuseTraitCall(caller, call, pawn, FString::Printf("names trait %s, which does not replicate", *trait->m_name.ToString()));
        return nullptr;
    }
    return trait;
}

// Empty when the start result fits the trait. fromOwner: the owner resolves its start before sending;
// another client asks before it resolved (Invalid), and the server resolves it.
FString StartResultProblem(const UQTrait* trait, uint8 startResult, bool fromOwner)
{
    // The result arrives as a plain byte, so its range is tested before it is compared with the
    // named values.
    if (startResult >= QTSR_MAX) return FString::Printf("with start result %d, which is none", startResult);
    if (startResult == QTSR_StartFailure) return "with a failed start";
    if (startResult == QTSR_Invalid) return fromOwner ? FString("with an unresolved start") : FString();
    // Refused when exactly one side says background: a background start for a foreground trait, or
    // a foreground start for a background trait.
    if ((startResult == QTSR_StartBackground) != trait->m_runInBackground)
        return FString::Printf("with start result %d for a %s trait", startResult, trait->m_runInBackground ? "background" : "foreground");
    if (startResult == QTSR_StartForegroundRestartSelf && !trait->m_supportsEarlyRestart) return "restarting a trait that can not restart early";
    return FString();
}

// Checks a client's start of trait and runs it where it fits; false when refused or not started.
bool StartTraitFromClient(const UObject* caller, AQPawn* pawn, UQTrait* trait, const FQS_TraitExecutionData& data, bool fromOwner)
{
    static const char* const Call = "ServerOnActivatedTrait";
    const FString name = trait->m_name.ToString();
    // The checks run from cheap to final: start result, number fields, owner mark, and last the
    // trait's own decision. The trait is not touched until the first three have passed.
    const FString resultProblem = StartResultProblem(trait, data.m_startResult, fromOwner);
    if (!resultProblem.IsEmpty())
    {
        RefuseTraitCall(caller, Call, pawn, FString::Printf("starts %s %s", *name, *resultProblem));
        return false;
    }
    // A NaN or infinite value would pass through later comparisons and spread into whatever the
    // trait computes from it.
    if (data.m_vecParam1.ContainsNaN() || data.m_vecParam2.ContainsNaN() || data.m_rotParam1.ContainsNaN() || !FMath::IsFinite(data.m_floatParam1))
    {
        RefuseTraitCall(caller, Call, pawn, FString::Printf("starts %s with a field that is no number", *name));
        return false;
    }
    // the owner's start says it was made on the owning client; a relayed one may not
    if (data.m_createdOnClient != fromOwner)
    {
        // The multicast handlers below leave out the autonomous proxy when this mark is set. A
        // wrong mark could make the owner replay its own start or miss one made elsewhere.
        RefuseTraitCall(caller, Call, pawn, FString::Printf("starts %s marked %s the owning client", *name, data.m_createdOnClient ? "by" : "not by"));
        return false;
    }
    // The trait has the last word. A false result leads HandleClientTraitStart to check whether
    // the owner has to be told.
    return trait->ActivateTraitFromClient(caller, data);
}
}  // namespace

void AQPawn::HandleClientTraitStart(const UObject* caller, int32 traitIndex, const FQS_TraitExecutionData& data, bool fromOwner)
{
    UQTrait* trait = ReplicatedTraitAt(caller, "ServerOnActivatedTrait", this, traitIndex);
    // A refused index ends here, since there is no trait whose finish could be sent. A start that
    // runs needs no more work either.
    if (!trait || StartTraitFromClient(caller, this, trait, data, fromOwner)) return;
    // The owner runs its copy of a start it sent already; where the server dictates the end, that copy
    // waits for the server's finish, so a start the server does not run gets it at once.
    if (fromOwner && trait->m_endDictatedByServer && !trait->IsTraitRunning()) MulticastSendTraitFinishEvent(traitIndex);
}

// Takes a client's record for a running trait through the same gates as a start: index, number
// fields, owner mark, then the trait's own check. Only a record that passes them all is applied.
void AQPawn::HandleClientTraitRuntimeData(const UObject* caller, int32 traitIndex, const FQS_TraitRuntimeData& data, bool fromOwner)
{
    static const char* const Call = "ServerReplicateTraitRuntimeData";
    UQTrait* trait = ReplicatedTraitAt(caller, Call, this, traitIndex);
    if (!trait) return;
    if (data.m_vecParam1.ContainsNaN() || data.m_rotParam1.ContainsNaN() || !FMath::IsFinite(data.m_replicationTimeStamp))
        return RefuseTraitCall(caller, Call, this, FString::Printf("sends %s a field that is no number", *trait->m_name.ToString()));
    if (data.m_createdOnClient != fromOwner)
        return RefuseTraitCall(caller, Call, this,
                               FString::Printf("sends %s a record marked %s the owning client", *trait->m_name.ToString(), data.m_createdOnClient ? "by" : "not by"));
    // The trait can still turn the record down by rules of its own, and then nothing has changed.
    if (!trait->AcceptClientRuntimeData(caller, data)) return;
    trait->ReceiveRuntimeDataFromClient(data);
}

// Ends a trait at a client's wish. An unknown name, or a trait whose finish is not sent, is
// refused with a log line.
void AQPawn::HandleClientTraitFinish(const UObject* caller, FName traitName)
{
    static const char* const Call = "ServerFinishTrait";
    UQTrait* trait = GetTraitByName(traitName);
    if (!trait) return RefuseTraitCall(caller, Call, this, FString::Printf("finishes %s, which it has no trait of", *traitName.ToString()));
    // only a trait whose end the server dictates (or follows) has its finish sent
    if (!trait->TakesClientFinish())
        return RefuseTraitCall(caller, Call, this, FString::Printf("finishes %s, which ends by itself", *traitName.ToString()));
    // A finish that comes after the trait has ended is normal, for example when server and client
    // end it at about the same time. It is dropped without a refusal, so it does not count against
    // the sender.
    if (!trait->IsTraitRunning()) return;
    if (!trait->AcceptClientFinish(caller)) return;
    trait->FinishTrait();
}

// Asks the traits of both pawns, because the link may be known to one side only, such as the pawn
// that started it. The answer is the same whichever of the two is asked. Null and the pawn itself
// give false.
bool AQPawn::IsInteractingThroughTraits(const AQPawn* other) const
{
    if (!other || other == this) return false;
    for (const UQTrait* trait : m_traits)
        if (trait && trait->InteractsWithPawn(other)) return true;
    for (const UQTrait* trait : other->m_traits)
        if (trait && trait->InteractsWithPawn(this)) return true;
    return false;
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
    // The server holds the deciding state already. Applying its own message would start the trait
    // a second time.
    if (HasAuthority()) return;
    // The owning client runs a start it made before sending it, so the echo is skipped there.
    // Other clients and starts made by the server go on.
    if (traitData.m_createdOnClient && Role == ROLE_AutonomousProxy) return;
    UQTrait* trait = TraitForMulticast(this, traitIndex, TEXT("MulticastSendTraitExecutionData"));
    if (!trait) return;
    // A trait that is running and can not restart early keeps its current run; the message is
    // dropped without a log line.
    if (trait->IsTraitRunning() && !trait->m_supportsEarlyRestart) return;
    FQS_TraitExecutionData copy = traitData;
    trait->ActivateTraitLocally(copy);
}

void AQPawn::MulticastSendTraitReplicationRuntimeData_Implementation(int32 traitIndex, FQS_TraitRuntimeData traitData)
{
    if (HasAuthority()) return;
    // As with starts, the owner already has the record it made.
    if (traitData.m_createdOnClient && Role == ROLE_AutonomousProxy) return;
    if (UQTrait* trait = TraitForMulticast(this, traitIndex, TEXT("MulticastSendTraitReplicationRuntimeData")))
        trait->ApplyRuntimeData(traitData);
}

void AQPawn::MulticastSendTraitFinishEvent_Implementation(int32 traitIndex)
{
    // Unlike the other two multicasts, this one has no exception for the owner. Where the server
    // dictates the end, the owner's copy waits for exactly this message.
    if (HasAuthority()) return;
    if (UQTrait* trait = TraitForMulticast(this, traitIndex, TEXT("MulticastSendTraitFinishEvent"))) trait->FinishTraitFromReplication();
}

// ---- initial trait state ---------------------------------------------------------------------------

void AQPawn::GetInitialTraitStateReplicationData(TArray<FQS_TraitInitialReplicationData>& out) const
{
    // Collects what a joining client needs to start the traits that run now. A trait has to be
    // running, to replicate and to ask for initial replication, or it is left out. A null
    // foreground trait is also caught here.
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
    // The foreground trait goes in first and the background ones after it.
    // TryStartInitiallyReplicatedTraits walks its array from the end, so an array in this order
    // starts the background traits first.
    add(m_foregroundTrait);
    for (const UQTrait* trait : m_backgroundTraits) add(trait);
    // Only reports nameless entries that are already in the replicated array; neither that array
    // nor the output is changed by it.
    for (const FQS_TraitInitialReplicationData& entry : m_initialTraitReplicationData)
        if (entry.m_traitName.IsNone()) UE_LOG(LogQTrait, Error, "AQPawn::GetInitialTraitStateReplicationData: Trait with no name!");
}

void AQPawn::OnRep_InitialTraitStateArray()
{
    // Walking backwards keeps RemoveAt from shifting entries that are still to be looked at: with
    // A, None, B, removing index 1 leaves A at index 0 for the next step.
    for (int32 index = m_initialTraitReplicationData.Num() - 1; index >= 0; --index)
        if (m_initialTraitReplicationData[index].m_traitName.IsNone()) m_initialTraitReplicationData.RemoveAt(index);
    TryStartInitiallyReplicatedTraits();
}

// Works off the received entries. A started or already running trait removes its entry. One that
// lacks data stays and sets off a retry. One whose name is unknown stays as well but sets off
// none. It can be called again at any time, as finished entries are gone.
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
        // The trait may have been started by a multicast in the meantime. Its newer state is kept
        // and the older entry is dropped.
        if (trait->IsTraitRunning())
        {
            m_initialTraitReplicationData.RemoveAt(index);
            continue;
        }
        // The trait itself decides whether its data is complete. If it is not, the server is asked
        // for a fresh copy after the wait.
        if (!trait->HasEnoughDataToStart(entry.m_executionData))
        {
            retry = true;
            continue;
        }
        // The recorded result describes the situation on the server, for example a restart of
        // itself, which makes no sense where the trait does not run yet. Foreground starts
        // therefore become a plain interrupt; background starts keep their result.
        if (entry.m_executionData.m_startResult != QTSR_StartBackground) entry.m_executionData.m_startResult = QTSR_StartForegroundInterruptCurrent;
        // Copied before RemoveAt, because entry refers into the array and would no longer be valid
        // after it. The entry is removed before the start, so a call back into this method from
        // the start would not find it again.
        FQS_TraitExecutionData execution = entry.m_executionData;
        const FQS_TraitRuntimeData runtime = entry.m_runtimeData;
        m_initialTraitReplicationData.RemoveAt(index);
        trait->ActivateTraitLocally(execution);
        // The runtime record builds on a started trait, so it is applied after the activation.
        trait->ApplyRuntimeData(runtime);
    }
    UWorld* world = GetWorld();
    // One timer serves all waiting entries, and the server's answer brings the whole list again.
    if (retry && world)
        world->GetTimerManager().SetTimer(m_requestTraitInitialDataTimer, this, &AQPawn::RequestUpdatedTraitInitialReplicationData,
                                          TraitInitialDataRetrySeconds, false);
}

// Second half of the retry loop. The answer arrives in
// OnReceivedUpdatedTraitInitialReplicationData, which tries again. Without a local controller the
// entries already here are tried once more after the wait, and if they still lack data this method
// is scheduled again.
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
    // A caller may pass the member array itself, and then there is nothing to copy. Otherwise the
    // new list replaces the old one, including entries that were still waiting.
    if (&data != &m_initialTraitReplicationData) m_initialTraitReplicationData = data;
    TryStartInitiallyReplicatedTraits();
}

// ---- notifies and skills ---------------------------------------------------------------------------

void AQPawn::OnNotifyTrait(FName traitName, FName notifierName)
{
    UQTrait* trait = GetTraitByName(traitName);
    if (!trait) return;
    // An animation can still send a notify after its trait has ended. Such a notify is dropped,
    // and only the one named here is worth an error line.
    if (trait->IsTraitRunning())
        trait->AddTraitNotify(notifierName);
    else if (notifierName == FName("KickZombie"))
        UE_LOG(LogQPawn, Error, "Tried to notify trait: %s with notifierName %s but the trait was no longer running", *traitName.ToString(),
               *notifierName.ToString());
}

void AQPawn::RemovePawnSkill(FName skillName)
{
    // A pawn without a skills component has no skills to lose, so the call does nothing.
    if (m_skillsComponent) m_skillsComponent->RemoveSkill(skillName);
}

// Registers the trait, skill, montage and ragdoll members under the names used for lookup. A
// renamed method needs its string looked at as well, since the compiler does not compare the two.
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
    // The montage fields are marked transient because they describe what plays right now and are
    // not to be saved with the pawn.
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
    // The timed ragdoll is bound in its replicated form, so a call made by name goes through the
    // server and reaches the other machines.
    c.Function("SendToRagdollForDurationReplicated", &AQPawn::SendToRagdollForDurationReplicated);
    c.Function("RecoverFromRagdollAfterDuration", &AQPawn::RecoverFromRagdollAfterDuration);
    c.Function("BlendoutRagdoll", &AQPawn::BlendoutRagdoll);
    c.Function("BlendOutPhysics", &AQPawn::BlendOutPhysics);
    c.Function("SetNamedBodiesDynamic", &AQPawn::SetNamedBodiesDynamic);
    c.Function("IsInRagdoll", &AQPawn::IsInRagdoll);
    c.Function("IsAnyBodyPartDynamic", &AQPawn::IsAnyBodyPartDynamic);
}
