#include "Trait/QTrait.h"

#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(QE_TraitState, "/Script/RKGame", QTS_Starting, QTS_Started, QTS_Foreground, QTS_Background, QTS_Stopped)
IMPLEMENT_CLASS(UQTrait, "/Script/RKGame", CLASS_None)

void UQTrait::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &UQTrait::m_name, CPF_Edit);
    c.Property("m_shouldReplicate", &UQTrait::m_shouldReplicate, CPF_Edit);
    c.Property("m_initialReplication", &UQTrait::m_initialReplication, CPF_Edit);
    c.Property("m_endDictatedByServer", &UQTrait::m_endDictatedByServer, CPF_Edit);
    c.Property("m_supportsEarlyRestart", &UQTrait::m_supportsEarlyRestart, CPF_Edit);
    c.Property("m_disableAITargetting", &UQTrait::m_disableAITargetting, CPF_Edit);
    c.Property("m_supportsRagdoll", &UQTrait::m_supportsRagdoll, CPF_Edit);
    c.Property("m_canActivateFuryInForeground", &UQTrait::m_canActivateFuryInForeground, CPF_Edit);
    c.Function("IsTraitRunning", &UQTrait::IsTraitRunning);
}

AQPawn* UQTrait::GetOwningPawn() const
{
    return Cast<AQPawn>(GetOuter());
}

FQS_TraitInitialReplicationData UQTrait::CreateInitialReplicationTraitData() const
{
    FQS_TraitInitialReplicationData data;
    data.m_executionData = m_currentExecutionData;
    data.m_runtimeData = m_currentRuntimeData;
    data.m_traitName = m_name;
    return data;
}

bool UQTrait::IsOwnedByLocalAutonomousProxy() const
{
    const AQPawn* pawn = GetOwningPawn();
    return pawn && pawn->Role == ROLE_AutonomousProxy;
}

// ---- activation ------------------------------------------------------------------------------

bool UQTrait::ActivateTrait(FQS_TraitExecutionData& data)
{
    AQPawn* owner = GetOwningPawn();
    if (m_shouldReplicate && owner && !owner->HasAuthority() && owner->Role != ROLE_AutonomousProxy)
    {
        // A client does not start a trait of a pawn it does not control before the server agreed;
        // the server's multicast starts it here as on every other machine.
        data.m_createdOnClient = false;
        owner->ReplicateOnActivatedTrait(this, data);
        return false;
    }
    if (!ActivateTraitInternal(data)) return false;
    if (m_shouldReplicate)
    {
        data.m_createdOnClient = IsOwnedByLocalAutonomousProxy();
        if (AQPawn* pawn = GetOwningPawn()) pawn->ReplicateOnActivatedTrait(this, data);
    }
    return true;
}

bool UQTrait::ActivateTraitLocally(FQS_TraitExecutionData& data)
{
    return ActivateTraitInternal(data);
}

bool UQTrait::ActivateTraitFromClient(const FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetOwningPawn();
    if (!pawn) return false;
    if (!AcceptClientStart(data)) return false;
    FQS_TraitExecutionData local = data;
    if (!ActivateTraitInternal(local)) return false;
    pawn->MulticastSendTraitExecutionData(pawn->GetTraitIndex(this), data);
    return true;
}

void UQTrait::ActivatedTrait()
{
    UE_LOG(LogQTrait, Log, "%s: trait %s activated", GetOwningPawn() ? *GetOwningPawn()->GetName() : TEXT("None"), *GetName());
    if (m_state == QTS_Starting) m_state = QTS_Started;
}

bool UQTrait::ResolveStartResult(FQS_TraitExecutionData& data) const
{
    const AQPawn* pawn = GetOwningPawn();
    QE_TraitStartResult result = QTSR_StartForeground;
    if (m_runInBackground)
        result = QTSR_StartBackground;
    else if (pawn && pawn->m_foregroundTrait)
    {
        if (pawn->m_foregroundTrait == this && m_supportsEarlyRestart)
            result = QTSR_StartForegroundRestartSelf;
        else
            result = CanInterruptTrait(pawn->m_foregroundTrait, data) ? QTSR_StartForegroundInterruptCurrent : QTSR_StartFailure;
    }
    data.m_startResult = result;
    return result != QTSR_StartFailure;
}

bool UQTrait::ActivateTraitInternal(FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetOwningPawn();
    if (!pawn) return false;
    UE_LOG(LogQTrait, Log, "%s: activating trait %s", *pawn->GetName(), *GetName());
    if (data.m_startResult == QTSR_Invalid)
    {
        if (IsTraitRunning() && !m_supportsEarlyRestart) return false;
        if (!ResolveStartResult(data)) return false;
    }
    if (data.m_startResult == QTSR_StartFailure) return false;
    if (data.m_startResult == QTSR_StartForegroundRestartSelf && IsTraitRunning()) FinishTraitInternal();
    m_currentExecutionData = data;

    const bool wasRunning = IsTraitRunning();
    m_state = QTS_Starting;
    OnActivateTrait(data);
    if (m_state != QTS_Started)
    {
        if (m_state == QTS_Starting)
            UE_LOG(LogQTrait, Warning, "trait: %s did not call 'ActivatedTrait' inside of OnActivateTrait so won't be started", *GetName());
        if (wasRunning)
            CancelTrait();
        else
            m_state = QTS_Stopped;
        return false;
    }

    const bool background = data.m_startResult == QTSR_StartBackground;
    m_state = background ? QTS_Background : QTS_Foreground;
    if (background)
    {
        pawn->m_backgroundTraits.AddUnique(this);
        return true;
    }
    UQTrait* current = pawn->m_foregroundTrait;
    if (current && current != this && current->IsTraitRunning())
    {
        current->CancelTrait();
        // A client never takes over the foreground without the interrupt decision of the start.
        if (data.m_startResult != QTSR_StartForegroundInterruptCurrent && !pawn->HasAuthority())
        {
            m_state = QTS_Stopped;
            return false;
        }
    }
    pawn->m_foregroundTrait = this;
    return true;
}

// ---- runtime record ----------------------------------------------------------------------------

void UQTrait::SendRuntimeData()
{
    SendRuntimeDataNow(m_currentRuntimeData);
}

void UQTrait::SendRuntimeDataNow(FQS_TraitRuntimeData data)
{
    data.m_createdOnClient = IsOwnedByLocalAutonomousProxy();
    m_currentRuntimeData = data;
    if (AQPawn* pawn = GetOwningPawn()) pawn->ReplicateTraitRuntimeData(this, data);
}

bool UQTrait::ReceiveRuntimeDataFromClient(const FQS_TraitRuntimeData& data)
{
    ApplyReplicatedRuntimeData(data);
    if (AQPawn* pawn = GetOwningPawn()) pawn->MulticastSendTraitReplicationRuntimeData(pawn->GetTraitIndex(this), data);
    return true;
}

void UQTrait::ApplyReplicatedRuntimeData(const FQS_TraitRuntimeData& data)
{
    m_currentRuntimeData = data;
    OnUnPackRuntimeData(data);
}

// ---- finishing -----------------------------------------------------------------------------------

void UQTrait::FinishTrait()
{
    AQPawn* pawn = GetOwningPawn();
    if (!ensureMsgf(pawn != nullptr, "pawn")) return;
    UE_LOG(LogQTrait, Log, "%s: trait %s start finishing", *pawn->GetName(), *GetName());
    if (!IsTraitRunning())
    {
        UE_LOG(LogQTrait, Warning, "UQTrait::FinishTrait: trait not running: %s - %s", *pawn->GetName(), *m_name.ToString());
        return;
    }
    if (ShouldPreventTraitFinish()) return;
    if (m_endDictatedByServer)
    {
        if (pawn->HasAuthority())
            pawn->MulticastSendTraitFinishEvent(pawn->GetTraitIndex(this));
        else
            pawn->ReplicateFinishTrait(m_name);
    }
    FinishTraitInternal();
}

void UQTrait::ForceFinishTrait()
{
    AQPawn* pawn = GetOwningPawn();
    if (!pawn) return;
    UE_LOG(LogQTrait, Log, "%s: trait %s start force finishing", *pawn->GetName(), *GetName());
    if (m_endDictatedByServer)
    {
        if (!pawn->HasAuthority()) return;
        pawn->MulticastSendTraitFinishEvent(pawn->GetTraitIndex(this));
    }
    FinishTraitInternal();
}

void UQTrait::FinishTraitFromReplication()
{
    if (m_state != QTS_Stopped) FinishTraitInternal();
}

void UQTrait::FinishTraitInternal()
{
    AQPawn* pawn = GetOwningPawn();
    if (m_state == QTS_Stopped)
    {
        UE_LOG(LogQTrait, Warning, "%s: trait %s was already finished", pawn ? *pawn->GetName() : TEXT("None"), *GetName());
        return;
    }
    UE_LOG(LogQTrait, Log, "%s: trait %s finishes", pawn ? *pawn->GetName() : TEXT("None"), *GetName());
    m_state = QTS_Stopped;
    OnTraitFinished();
    if (pawn)
    {
        if (pawn->m_foregroundTrait == this)
            pawn->m_foregroundTrait = nullptr;
        else
            pawn->m_backgroundTraits.Remove(this);
    }
    m_pendingNotifies.Reset();
}

void UQTrait::CancelTrait()
{
    if (!IsTraitRunning())
    {
        const AQPawn* pawn = GetOwningPawn();
        UE_LOG(LogQTrait, Warning, "UQTrait::CancelTrait: trait not running: %s - %s", pawn ? *pawn->GetName() : TEXT("None"), *m_name.ToString());
        return;
    }
    FinishTraitInternal();
    OnBeingCancelled();
}
