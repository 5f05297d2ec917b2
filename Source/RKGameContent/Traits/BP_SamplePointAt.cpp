/*
 * Runs a gesture of three timed phases. A start packs the target into an execution record, and
 * activation resets the state and takes the target from it. Each machine counts its own elapsed
 * time in the tick, but only the one that decides the phases turns it into a phase and sends a
 * runtime record on a change; unpacking writes that record into the same m_phase and m_pointedAt
 * elsewhere. The two Accept functions check what a client sends before it is taken.
 */
#include "Traits/BP_SamplePointAt.h"

#include "Content/NativeScriptClassRegistry.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UBP_SamplePointAt, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SamplePointAt, "/Game/Blueprints/Traits/BP_SamplePointAt")

UBP_SamplePointAt::UBP_SamplePointAt(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("BP_SamplePointAt");
    m_shouldReplicate = true;
    m_initialReplication = true;
    m_endDictatedByServer = true;
}

void UBP_SamplePointAt::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_raiseSeconds", &UBP_SamplePointAt::m_raiseSeconds, CPF_Edit);
    c.Property("m_holdSeconds", &UBP_SamplePointAt::m_holdSeconds, CPF_Edit);
    c.Property("m_lowerSeconds", &UBP_SamplePointAt::m_lowerSeconds, CPF_Edit);
    c.Property("m_minSecondsBetweenClientStarts", &UBP_SamplePointAt::m_minSecondsBetweenClientStarts, CPF_Edit);
    c.Function("StartPointAt", &UBP_SamplePointAt::StartPointAt, FUNC_BlueprintCallable);
}

bool UBP_SamplePointAt::StartPointAt(AActor* target)
{
    FQS_TraitExecutionData data;
    data.m_actorParam1 = target;
    data.m_boolParam1 = target != nullptr;
    return ActivateTrait(data);
}

bool UBP_SamplePointAt::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    const UWorld* world = GetWorld();
    const double now = world ? world->GetTimeSeconds() : 0.0;
    // The negative initial value means no start yet, so the first one passes even when the world
    // is younger than the required spacing.
    if (m_lastClientStart >= 0.0 && now - m_lastClientStart < m_minSecondsBetweenClientStarts)
    {
        const AQPawn* pawn = GetTraitPawn();
        return RefuseClientRecord(caller, "ServerOnActivatedTrait",
                                  FString::Printf("gesture of %s %.2f s after the last one, sooner than %.2f s", pawn ? *pawn->GetName() : "None",
                                                  now - m_lastClientStart, m_minSecondsBetweenClientStarts),
                                  &LogQTrait);
    }
    // Only an accepted start moves the time. With a spacing of 0.5 s, starts at 1.0, 1.3 and 1.7 s
    // are accepted, refused and accepted, because the refused one does not push the window on.
    m_lastClientStart = now;
    return true;
}

bool UBP_SamplePointAt::DecidesPhases() const
{
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    if (pawn->Role == ROLE_AutonomousProxy) return true;
    if (!pawn->HasAuthority()) return false;
    // the server decides unless a remote player steers the pawn
    const AController* controller = pawn->GetController();
    // A player controller that is not local means a remote player, whose own machine decides
    // through the autonomous role above. A pawn with an AI controller, with a player local to the
    // server or with no controller at all is decided here.
    return !(controller && controller->IsA<APlayerController>() && !controller->IsLocalController());
}

EBP_SamplePointAtPhase UBP_SamplePointAt::PhaseAt(float elapsed) const
{
    // Each boundary belongs to the later phase: with the defaults, 0.4 s is raise, 0.5 s up to
    // just under 2.5 s is hold, and anything from 2.5 s on is lower, with no upper limit, since
    // the tick ends the trait.
    if (elapsed < m_raiseSeconds) return BPSP_Raise;
    if (elapsed < m_raiseSeconds + m_holdSeconds) return BPSP_Hold;
    return BPSP_Lower;
}

void UBP_SamplePointAt::Reset()
{
    m_elapsed = 0.0f;
    m_phase = BPSP_Raise;
    m_pointedAt.Reset();
}

void UBP_SamplePointAt::OnActivateTrait(FQS_TraitExecutionData& data)
{
    // Has to come before the target is stored, because Reset also clears m_pointedAt;
    // ActivatedTrait comes last so that it finds the new state in place.
    Reset();
    m_pointedAt = data.m_actorParam1;
    ActivatedTrait();
}

void UBP_SamplePointAt::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    m_elapsed += deltaSeconds;
    if (DecidesPhases())
    {
        // The phase is computed from the total time and not stepped, so a long tick from 0.4 s to
        // 2.6 s goes straight from raise to lower with a single record.
        const EBP_SamplePointAtPhase phase = PhaseAt(m_elapsed);
        if (phase != m_phase)
        {
            // Stored before the send, because PackRuntimeData reads the phase from this field.
            m_phase = phase;
            // the server keeps what it sends, so a late joiner starts in the phase it is in
            SendRuntimeData();
        }
    }
    const AQPawn* pawn = GetTraitPawn();
    // The end depends on authority and not on who decides the phases, so the server also ends a
    // gesture whose phases come from a remote player.
    if (pawn && pawn->HasAuthority() && m_elapsed >= GetTotalSeconds()) FinishTrait();
}

void UBP_SamplePointAt::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    data.m_byteParam1 = m_phase;
    data.m_actorParam1 = m_pointedAt.Get();
}

bool UBP_SamplePointAt::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    if (data.m_byteParam1 < BPSP_MAX) return true;
    const AQPawn* pawn = GetTraitPawn();
    return RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData",
                              FString::Printf("gesture phase %d of %s is out of range", static_cast<int32>(data.m_byteParam1),
                                              pawn ? *pawn->GetName() : "None"),
                              &LogQTrait);
}

void UBP_SamplePointAt::OnUnPackRuntimeData(const FQS_TraitRuntimeData& data)
{
    // the server refuses such a record before it spreads; a client still never takes one
    if (data.m_byteParam1 >= BPSP_MAX)
    {
        const AQPawn* pawn = GetTraitPawn();
        UE_LOG(LogQTrait, Warning, "UBP_SamplePointAt::OnUnPackRuntimeData: %s: phase %d out of range; ignored", pawn ? *pawn->GetName() : "None",
               static_cast<int32>(data.m_byteParam1));
        return;
    }
    m_phase = static_cast<EBP_SamplePointAtPhase>(data.m_byteParam1);
    // A record without an actor keeps the target already known, so a phase change does not wipe
    // what the start record named.
    if (data.m_actorParam1) m_pointedAt = data.m_actorParam1;
}

void UBP_SamplePointAt::OnBeingCancelled()
{
    Reset();
}

void UBP_SamplePointAt::OnTraitFinished()
{
    // Only the target is dropped here; phase and elapsed time keep their last values until the
    // next activation resets them, while a cancel resets all three at once.
    m_pointedAt.Reset();
}

bool UBP_SamplePointAt::TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const
{
    // A null actor alone is ambiguous: with the flag clear it is a wave and can start at once,
    // with the flag set the start has to wait for the actor.
    return data.m_boolParam1 && data.m_actorParam1 == nullptr;
}

FString UBP_SamplePointAt::GetDebugText() const
{
    static const char* const PhaseNames[] = {"Raise", "Hold", "Lower"};
    const AActor* target = m_pointedAt.Get();
    return FString::Printf("%s at %s, %.1f s", PhaseNames[m_phase < BPSP_MAX ? m_phase : BPSP_Raise], target ? *target->GetName() : "nothing", m_elapsed);
}
