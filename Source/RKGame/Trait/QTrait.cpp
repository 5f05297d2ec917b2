/*
 * Runs a trait, a component of a pawn, from start to finish and passes its starts, runtime records
 * and finishes to other machines through that pawn. Starts meet in ActivateTraitInternal, which
 * settles the start mode, waits for OnActivateTrait to confirm through ActivatedTrait, and puts
 * the trait in the pawn's foreground slot or background list. Finishes and cancels meet in
 * FinishTraitInternal, which takes it out again. m_state goes from Starting through Started to
 * Foreground or Background, and ends at Stopped.
 */
#include "Trait/QTrait.h"

#include "AI/Controllers/QAIController.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(QE_TraitState, "/Script/RKGame", QTS_Starting, QTS_Started, QTS_Foreground, QTS_Background, QTS_Stopped, QTS_MAX)
IMPLEMENT_CLASS(UQTrait, "/Script/RKGame", CLASS_None)

UQTrait::UQTrait(const FObjectInitializer& init) : Super(init)
{
    // Without this flag the engine does not call InitializeComponent, and OnBeginPlayTrait would
    // not run.
    bWantsInitializeComponent = true;
    bAutoActivate = true;
    PrimaryComponentTick.bCanEverTick = true;
    // Ticking starts off; a successful activation turns it on, or InitializeTrait does for a trait
    // with m_tickWhenInactive.
    PrimaryComponentTick.bStartWithTickEnabled = false;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

void UQTrait::DeclareReflection(FClassBuilder& c)
{
    constexpr EPropertyFlags Defaults = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_disableAI", &UQTrait::m_disableAI, Defaults);
    c.Property("m_disableAITargetting", &UQTrait::m_disableAITargetting, Defaults);
    c.Property("m_disableGroundSpeedModifier", &UQTrait::m_disableGroundSpeedModifier, Defaults);
    // The records and m_state are written by the native code alone: scripts can read them, and
    // they are not saved.
    c.Property("m_traitExecutionData", &UQTrait::m_traitExecutionData, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_traitRuntimeData", &UQTrait::m_traitRuntimeData, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_allowCheapAIMovement", &UQTrait::m_allowCheapAIMovement, Defaults);
    c.Property("m_name", &UQTrait::m_name, Defaults);
    c.Property("m_shouldReplicate", &UQTrait::m_shouldReplicate, Defaults);
    c.Property("m_initialReplication", &UQTrait::m_initialReplication, Defaults);
    c.Property("m_endDictatedByServer", &UQTrait::m_endDictatedByServer, Defaults);
    c.Property("m_runInBackground", &UQTrait::m_runInBackground, Defaults);
    c.Property("m_supportsEarlyRestart", &UQTrait::m_supportsEarlyRestart, Defaults);
    c.Property("m_supportsRagdoll", &UQTrait::m_supportsRagdoll, Defaults);
    c.Property("m_staminaCost", &UQTrait::m_staminaCost, Defaults);
    c.Property("m_canActivateFuryInForeground", &UQTrait::m_canActivateFuryInForeground, Defaults);
    c.Property("m_tickWhenInactive", &UQTrait::m_tickWhenInactive, Defaults);
    c.Property("m_state", &UQTrait::m_state, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Function("ActivateTrait", &UQTrait::ActivateTrait, FUNC_BlueprintCallable);
    c.Function("ActivateTraitLocally", &UQTrait::ActivateTraitLocally, FUNC_BlueprintCallable);
    c.Function("ActivatedTrait", &UQTrait::ActivatedTrait, FUNC_BlueprintCallable);
    c.Function("FinishTrait", &UQTrait::FinishTrait, FUNC_BlueprintCallable);
    c.Function("ForceFinishTrait", &UQTrait::ForceFinishTrait, FUNC_BlueprintCallable);
    c.Function("IsTraitRunning", &UQTrait::IsTraitRunning, FUNC_BlueprintCallable);
    c.Function("GetTraitPawn", &UQTrait::GetTraitPawn, FUNC_BlueprintCallable);
    c.Function("GetTraitAI", &UQTrait::GetTraitAI, FUNC_BlueprintCallable);
    c.Function("SendRuntimeData", &UQTrait::SendRuntimeData, FUNC_BlueprintCallable);
    c.Function("SendRuntimeDataNow", &UQTrait::SendRuntimeDataNow, FUNC_BlueprintCallable);
}

// ---- owner --------------------------------------------------------------------------------------

AQPawn* UQTrait::GetTraitPawn() const
{
    return Cast<AQPawn>(GetOuter());
}

AQAIController* UQTrait::GetTraitAI() const
{
    const AQPawn* pawn = GetTraitPawn();
    return pawn ? Cast<AQAIController>(pawn->GetController()) : nullptr;
}

bool UQTrait::IsOwnedByLocalAutonomousProxy() const
{
    const AQPawn* pawn = GetTraitPawn();
    return pawn && pawn->Role == ROLE_AutonomousProxy;
}

// Logs the first problem found under the caller's name. InitializeTrait ignores the answer and
// uses only the log, while ActivateTraitInternal refuses the start on false.
bool UQTrait::CheckTraitConfiguration(const TCHAR* caller) const
{
    if (m_name.IsNone())
    {
        UE_LOG(LogQTrait, Error, "%s: trait with no m_name: %s", caller, *GetName());
        return false;
    }
    if (!GetTraitPawn())
    {
        UE_LOG(LogQTrait, Error, "%s: trait %s is not owned by a pawn (outer %s)", caller, *GetName(),
               GetOuter() ? *GetOuter()->GetName() : TEXT("None"));
        return false;
    }
    return true;
}

static FString TraitPawnName(const UQTrait* trait)
{
    const AQPawn* pawn = trait->GetTraitPawn();
    return pawn ? pawn->GetName() : FString(TEXT("None"));
}

// ---- component ----------------------------------------------------------------------------------

void UQTrait::InitializeTrait()
{
    // misconfiguration is content: report it, and every start of the trait is refused later
    CheckTraitConfiguration(TEXT("UQTrait::InitializeTrait"));
    // InitializeTrait runs from both OnRegister and Activate, so what it does must bear repeating;
    // enabling the tick twice changes nothing.
    if (m_tickWhenInactive) SetComponentTickEnabled(true);
}

void UQTrait::OnRegister()
{
    Super::OnRegister();
    InitializeTrait();
}

void UQTrait::Activate(bool bReset)
{
    Super::Activate(bReset);
    // the engine's activation switches the tick on; a trait ticks only while it runs
    SetComponentTickEnabled(IsTraitRunning() || m_tickWhenInactive);
    InitializeTrait();
}

void UQTrait::InitializeComponent()
{
    Super::InitializeComponent();
    OnBeginPlayTrait();
}

void UQTrait::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    // a notify handler may add notifies or finish the trait: deliver what was pending at the start
    TArray<FName> notifies = std::move(m_pendingNotifies);
    // Emptied before the handlers run, so a notify added by one of them lands in the member array
    // and is delivered on the next tick instead of changing the list being walked.
    m_pendingNotifies.Reset();
    for (const FName& notifierName : notifies) OnNotifyTrait(notifierName);
    // Checked after the notifies: a handler that finished the trait also ends its ticking for this
    // frame.
    if (IsTraitRunning()) OnTickTrait(deltaTime, m_state == QTS_Background);
}

void UQTrait::AddTraitNotify(FName notifierName)
{
    // Notifies are delivered by the tick, so one that comes while the tick is off is dropped
    // rather than kept for a later run. The same name added twice before a tick is delivered once.
    if (!IsComponentTickEnabled()) return;
    m_pendingNotifies.AddUnique(notifierName);
}

// ---- starting -----------------------------------------------------------------------------------

bool UQTrait::ActivateTrait(FQS_TraitExecutionData& data)
{
    AQPawn* owner = GetTraitPawn();
    if (m_shouldReplicate && owner && !owner->HasAuthority() && owner->Role != ROLE_AutonomousProxy)
    {
        // A client does not start a trait of a pawn it does not control before the server agreed;
        // the server's multicast starts it here as on every other machine.
        data.m_createdOnClient = false;
        owner->ReplicateOnActivatedTrait(this, data);
        return false;
    }
    // The start runs here first and is sent only if it succeeded. As data is passed by reference,
    // the record sent carries the start mode that was resolved here.
    if (!ActivateTraitInternal(data)) return false;
    if (m_shouldReplicate)
    {
        data.m_createdOnClient = IsOwnedByLocalAutonomousProxy();
        if (AQPawn* pawn = GetTraitPawn()) pawn->ReplicateOnActivatedTrait(this, data);
    }
    return true;
}

// Starts the trait on this machine alone; nothing is sent, whatever m_shouldReplicate says.
bool UQTrait::ActivateTraitLocally(FQS_TraitExecutionData& data)
{
    return ActivateTraitInternal(data);
}

// Handles a start requested by a client. The request must pass AcceptClientStart before anything
// changes, and the start works on a copy because it may fill in the mode. Only a start that
// succeeded is multicast, with the record as resolved here.
bool UQTrait::ActivateTraitFromClient(const UObject* caller, const FQS_TraitExecutionData& data)
{
    if (!IsRegistered()) return false;
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    if (!AcceptClientStart(caller, data)) return false;
    FQS_TraitExecutionData local = data;
    if (!ActivateTraitInternal(local)) return false;
    pawn->MulticastSendTraitExecutionData(pawn->GetTraitIndex(this), local);
    return true;
}

// OnActivateTrait must get here before it returns, or ActivateTraitInternal treats the start as
// failed. Called in a state other than Starting, it logs and leaves the state alone.
void UQTrait::ActivatedTrait()
{
    UE_LOG(LogQTrait, Log, "%s: trait %s activated", *TraitPawnName(this), *GetName());
    if (m_state == QTS_Starting) m_state = QTS_Started;
}

// Picks the start mode. A background trait never competes for the slot. For the foreground, a free
// slot gives a plain start, the trait itself with early restart gives a restart, and another
// running trait gives an interrupt or a failure as CanInterruptTraitInternal decides.
bool UQTrait::ResolveStartResult(FQS_TraitExecutionData& data)
{
    const AQPawn* pawn = GetTraitPawn();
    QE_TraitStartResult result = QTSR_StartForeground;
    if (m_runInBackground)
        result = QTSR_StartBackground;
    // A stopped trait in the slot is one whose finish is still being announced (a TraitFinished
    // handler starting the next trait): the foreground is already free.
    else if (pawn && pawn->m_foregroundTrait && pawn->m_foregroundTrait->IsTraitRunning())
    {
        if (pawn->m_foregroundTrait == this && m_supportsEarlyRestart)
            result = QTSR_StartForegroundRestartSelf;
        else
            result = CanInterruptTraitInternal(pawn->m_foregroundTrait, data) ? QTSR_StartForegroundInterruptCurrent : QTSR_StartFailure;
    }
    // Stored before SuppressTraitStart is asked, so that hook can see the mode it is about to
    // allow or refuse.
    data.m_startResult = result;
    return result != QTSR_StartFailure && !SuppressTraitStart(data);
}

bool UQTrait::ActivateTraitInternal(FQS_TraitExecutionData& data)
{
    if (!CheckTraitConfiguration(TEXT("UQTrait::ActivateTraitInternal"))) return false;
    UE_LOG(LogQTrait, Log, "%s: activating trait %s", *TraitPawnName(this), *GetName());
    // Invalid means that nobody has decided yet. A record that already holds a mode skips these
    // checks, so a machine follows the decision made elsewhere instead of judging by its own
    // foreground.
    if (data.m_startResult == QTSR_Invalid)
    {
        if (IsTraitRunning() && !m_supportsEarlyRestart) return false;
        if (!ResolveStartResult(data)) return false;
    }
    // a resolved record from another machine may still carry a refusal or an unknown mode
    if (data.m_startResult == QTSR_StartFailure || data.m_startResult > QTSR_StartFailure) return false;
    // Ends the old run before the new record is applied, so the finish handlers still find the old
    // one in m_traitExecutionData.
    if (data.m_startResult == QTSR_StartForegroundRestartSelf) RestartTraitEarly();
    ApplyTraitExecutionData(data);
    m_traitExecutionData = data;

    // Read before m_state is overwritten. A refused activation of a running trait must go through
    // a cancel, so that its handlers run and it leaves the pawn; one that was not running only
    // needs its state reset.
    const bool wasRunning = IsTraitRunning();
    m_state = QTS_Starting;
    OnActivateTrait(data);
    if (m_state != QTS_Started)
    {
        // The warning is for a forgotten ActivatedTrait call. Any other state here was set by
        // something that ran during OnActivateTrait, such as a finish, and is not reported.
        if (m_state == QTS_Starting)
            UE_LOG(LogQTrait, Warning, "trait: %s did not call 'ActivatedTrait' inside of OnActivateTrait so won't be started", *GetName());
        if (wasRunning)
            CancelTrait();
        else
            m_state = QTS_Stopped;
        return false;
    }

    SetComponentTickEnabled(true);
    if (m_staminaCost > 0.0f)
    {
        // Only player pawns with a stamina component pay; on other pawns the cost has no effect.
        // It is charged after the start is confirmed, so a start refused above costs nothing.
        if (AQPawnPlayer* player = Cast<AQPawnPlayer>(GetTraitPawn()))
            if (UQStaminaComponent* stamina = player->GetStaminaComponent()) stamina->ReduceStamina(m_staminaCost);
    }

    const bool background = data.m_startResult == QTSR_StartBackground;
    m_state = background ? QTS_Background : QTS_Foreground;
    // the steps above may run foreign code (stamina delegates): read the pawn again
    AQPawn* pawn = GetTraitPawn();
    if (background)
    {
        // AddUnique keeps a background trait that is activated again from being listed twice.
        pawn->m_backgroundTraits.AddUnique(this);
        return true;
    }
    // A trait re-activated while it holds the foreground (an early restart with a record resolved
    // elsewhere) keeps it: it neither cancels itself nor gives the slot up.
    UQTrait* current = pawn->m_foregroundTrait;
    // A stopped trait still in the slot is simply replaced: its finish has already run, and
    // cancelling it would only log a warning.
    if (current && current != this && current->IsTraitRunning())
    {
        if (data.m_startResult == QTSR_StartForegroundInterruptCurrent)
        {
            current->CancelTraitInternal();
        }
        else
        {
            current->CancelTrait();
            // A client never takes over the foreground without the interrupt or restart decision.
            if (pawn->Role < ROLE_Authority)
            {
                m_state = QTS_Stopped;
                return false;
            }
        }
    }
    pawn->m_foregroundTrait = this;
    return true;
}

// ---- runtime record -----------------------------------------------------------------------------

void UQTrait::SendRuntimeData()
{
    // The pack hook is given a default record as the original, not the last one sent.
    // PackRuntimeData then works on the same output, so it sees what the hook wrote.
    const FQS_TraitRuntimeData originalData;
    FQS_TraitRuntimeData data;
    OnPackRuntimeData(originalData, data);
    PackRuntimeData(data);
    SendRuntimeDataNow(data);
}

// Takes the record by value because the origin flag is stamped on it here, which leaves the
// caller's copy unchanged.
void UQTrait::SendRuntimeDataNow(FQS_TraitRuntimeData data)
{
    data.m_createdOnClient = IsOwnedByLocalAutonomousProxy();
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    // The server keeps the record it sends as its own (not unpacked): a late joiner's catch-up then
    // carries the latest state.
    if (pawn->HasAuthority()) m_traitRuntimeData = data;
    pawn->ReplicateTraitRuntimeData(this, data);
}

// Applies the client's record here first, then multicasts it under this trait's index on the pawn.
bool UQTrait::ReceiveRuntimeDataFromClient(const FQS_TraitRuntimeData& data)
{
    ApplyRuntimeData(data);
    if (AQPawn* pawn = GetTraitPawn()) pawn->MulticastSendTraitReplicationRuntimeData(pawn->GetTraitIndex(this), data);
    return true;
}

void UQTrait::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    m_traitRuntimeData = data;
    // The handler gets its own copy: if it sends a new record, the server overwrites
    // m_traitRuntimeData, and data may refer to that very member.
    const FQS_TraitRuntimeData copy = data;
    OnUnPackRuntimeData(copy);
}

FQS_TraitInitialReplicationData UQTrait::CreateInitialReplicationTraitData() const
{
    // A missing name is only logged; the record is still returned, with None as its trait name.
    if (m_name.IsNone())
        UE_LOG(LogQTrait, Error, "UQTrait::CreateInitialReplicationTraitData: trait with no m_name: %s", *GetName());
    FQS_TraitInitialReplicationData data;
    data.m_executionData = m_traitExecutionData;
    data.m_runtimeData = m_traitRuntimeData;
    data.m_traitName = m_name;
    return data;
}

// ---- finishing ----------------------------------------------------------------------------------

void UQTrait::FinishTrait()
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn)
    {
        UE_LOG(LogQTrait, Error, "UQTrait::FinishTrait: trait %s is not owned by a pawn", *GetName());
        return;
    }
    UE_LOG(LogQTrait, Log, "%s: trait %s start finishing", *pawn->GetName(), *GetName());
    if (!IsTraitRunning())
    {
        UE_LOG(LogQTrait, Warning, "UQTrait::FinishTrait: trait not running: %s - %s", *pawn->GetName(), *m_name.ToString());
        return;
    }
    if (ShouldPreventTraitFinish()) return;
    if (!IsRegistered()) return;
    // The finish is sent before the local one runs, because TraitFinished handlers may start the
    // next trait and its start would otherwise be sent first. A client sends its request by trait
    // name and also finishes at once, without waiting for an answer.
    if (m_endDictatedByServer)
    {
        if (pawn->HasAuthority())
            pawn->MulticastSendTraitFinishEvent(pawn->GetTraitIndex(this));
        else
            pawn->ReplicateFinishTrait(m_name);
    }
    FinishTraitInternal();
}

// Skips the running and ShouldPreventTraitFinish checks of FinishTrait. When the server dictates
// the end, a client's call does nothing here; otherwise the trait finishes on this machine only,
// with no message.
void UQTrait::ForceFinishTrait()
{
    AQPawn* pawn = GetTraitPawn();
    UE_LOG(LogQTrait, Log, "%s: trait %s start force finishing", *TraitPawnName(this), *GetName());
    if (m_endDictatedByServer && pawn)
    {
        if (!pawn->HasAuthority()) return;
        pawn->MulticastSendTraitFinishEvent(pawn->GetTraitIndex(this));
    }
    FinishTraitInternal();
}

// For callers that do not know the state: a stopped trait is passed over without the warning
// FinishTrait would log.
void UQTrait::FinishTraitIfRunning()
{
    if (m_state != QTS_Stopped) FinishTrait();
}

// Finishes without sending anything, so a received finish is not sent round again. A machine that
// has already finished the trait ignores it.
void UQTrait::FinishTraitFromReplication()
{
    if (m_state != QTS_Stopped) FinishTraitInternal();
}

void UQTrait::FinishTraitInternal()
{
    if (m_state == QTS_Stopped)
    {
        UE_LOG(LogQTrait, Warning, "%s: trait %s was already finished", *TraitPawnName(this), *GetName());
        return;
    }
    UE_LOG(LogQTrait, Log, "%s: trait %s finishes", *TraitPawnName(this), *GetName());
    // Set before the handlers run, so a handler that finishes this trait again meets the check
    // above instead of recursing.
    m_state = QTS_Stopped;
    OnTraitFinished();
    TraitFinished.Broadcast();
    // the handlers may have started this or another trait: only a stopped trait leaves the pawn
    if (AQPawn* pawn = GetTraitPawn(); pawn && m_state == QTS_Stopped)
    {
        if (pawn->m_foregroundTrait == this)
            pawn->m_foregroundTrait = nullptr;
        else
            pawn->m_backgroundTraits.Remove(this);
    }
    // The state is tested again because a handler may have restarted the trait, which then needs
    // its tick. Otherwise pending notifies are dropped so that they do not reach the next run.
    if (!m_tickWhenInactive && m_state == QTS_Stopped)
    {
        SetComponentTickEnabled(false);
        m_pendingNotifies.Reset();
    }
}

// Warns and does nothing for a trait that is not running, whereas CancelTraitInternal calls
// OnBeingCancelled even then.
void UQTrait::CancelTrait()
{
    if (!IsTraitRunning())
    {
        UE_LOG(LogQTrait, Warning, "UQTrait::CancelTrait: trait not running: %s - %s", *TraitPawnName(this), *m_name.ToString());
        return;
    }
    CancelTraitInternal();
}

void UQTrait::CancelTraitInternal()
{
    // The normal finish comes first, so TraitFinished is raised for a cancel too, and
    // OnBeingCancelled runs after it.
    if (IsTraitRunning()) FinishTraitInternal();
    OnBeingCancelled();
}

// The same finish as a cancel, but followed by OnBeingRestartedEarly, so a subclass can tell a
// restart from an end. The new run is set up afterwards by ActivateTraitInternal.
void UQTrait::RestartTraitEarly()
{
    if (IsTraitRunning()) FinishTraitInternal();
    OnBeingRestartedEarly();
}
