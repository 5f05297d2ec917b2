/*
 * Runs an AI pawn's cover or duck reaction from its start through its ducking updates. Both start
 * methods give the pawn its special action, set the members and pack the same values into the
 * record that ApplyTraitExecutionData unpacks. While the trait runs, UpdateCover stores the
 * ducking flag and sends it, and ApplyRuntimeData takes it over on arrival. Both compare with
 * m_isDucking before raising OnDuckingStateChanged, so a machine that already holds the flag does
 * not raise it twice.
 */
#include "Trait/QTrait_InCover.h"

#include "AI/Pawns/QPawnAI.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(QE_ReactToCover, "/Script/RKGame", QRTC_INVALID, QRTC_FromRight, QRTC_FromLeft, QRTC_FromFront, QRTC_FromBack, QRTC_NoReact,
               QRTC_MAX)
IMPLEMENT_CLASS(UQTrait_InCover, "/Script/RKGame", CLASS_None)

UQTrait_InCover::UQTrait_InCover(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_InCover");
    // the server's AI takes cover: the client records it refuses outright
    m_serverOnlyRecords = QSOR_All;
    m_endDictatedByServer = true;
    m_supportsEarlyRestart = true;
}

void UQTrait_InCover::DeclareReflection(FClassBuilder& c)
{
    constexpr EPropertyFlags Defaults = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_isDucking", &UQTrait_InCover::m_isDucking, Defaults);
    c.Property("m_enterCover", &UQTrait_InCover::m_enterCover, Defaults);
    c.Property("m_angleTurn", &UQTrait_InCover::m_angleTurn, Defaults);
    c.Property("m_reactToCoverState", &UQTrait_InCover::m_reactToCoverState, Defaults);
    c.Property("m_lastTimeStampDucking", &UQTrait_InCover::m_lastTimeStampDucking, Defaults);
    c.Function("StartCoverReaction", &UQTrait_InCover::StartCoverReaction, FUNC_BlueprintCallable);
    c.Function("StartDuckingNoCover", &UQTrait_InCover::StartDuckingNoCover, FUNC_BlueprintCallable);
    c.Function("UpdateCover", &UQTrait_InCover::UpdateCover, FUNC_BlueprintCallable);
    c.ScriptEvent("OnDuckingStateChanged");
}

bool UQTrait_InCover::StartCoverReaction(QE_ReactToCover reactToCoverState, bool enterCover, float angle)
{
    AQPawnAI* pawn = Cast<AQPawnAI>(GetTraitPawn());
    if (!pawn) return false;
    pawn->SetSpecialAction(enterCover ? QAISA_Cover : QAISA_NoAction);
    m_reactToCoverState = reactToCoverState;
    m_enterCover = enterCover;
    m_isDucking = true;
    m_angleTurn = angle;
    FQS_TraitExecutionData data;
    data.m_byteParam1 = static_cast<uint8>(reactToCoverState);
    data.m_boolParam1 = enterCover;
    // The second flag is the ducking state: ApplyTraitExecutionData copies it to m_isDucking, so
    // without it the start would lose the value set above.
    data.m_boolParam2 = true;
    data.m_floatParam1 = angle;
    return ActivateTrait(data);
}

bool UQTrait_InCover::StartDuckingNoCover()
{
    AQPawnAI* pawn = Cast<AQPawnAI>(GetTraitPawn());
    if (!pawn) return false;
    pawn->SetSpecialAction(QAISA_Crouch);
    m_reactToCoverState = QRTC_NoReact;
    m_isDucking = true;
    m_enterCover = false;
    m_angleTurn = 0.0f;
    FQS_TraitExecutionData data;
    data.m_byteParam1 = QRTC_NoReact;
    data.m_boolParam2 = true;
    return ActivateTrait(data);
}

bool UQTrait_InCover::UpdateCover(bool isDucking)
{
    UWorld* world = GetWorld();
    check(world);
    // A report of ducking moves the stamp, changed or not; a report of standing leaves it. True at
    // 10 s and 12 s, then false at 13 s, leaves 12.
    if (isDucking) m_lastTimeStampDucking = world->GetTimeSeconds();
    if (isDucking != m_isDucking)
    {
        m_isDucking = isDucking;
        OnDuckingStateChanged(isDucking);
    }
    SendRuntimeData();
    return true;
}

FString UQTrait_InCover::GetDebugText() const
{
    FString text = Super::GetDebugText();
    text += m_enterCover ? " | EnterCover" : " | NoCover";
    if (m_isDucking) text += " | IsDucking";
    static const char* const Sides[] = {" | FromRight", " | FromLeft", " | FromFront", " | FromBack", " | NoReact"};
    // The table starts at QRTC_FromRight, so the index is the value less 1: QRTC_FromBack (4)
    // reads entry 3. The range test keeps 0 and anything above 5 out of the array; a new side
    // needs its text at the matching place.
    if (m_reactToCoverState >= QRTC_FromRight && m_reactToCoverState <= QRTC_NoReact) text += Sides[m_reactToCoverState - QRTC_FromRight];
    return text;
}

void UQTrait_InCover::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    data.m_boolParam1 = m_isDucking;
}

void UQTrait_InCover::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    Super::ApplyRuntimeData(data);
    if (data.m_boolParam1 != m_isDucking)
    {
        m_isDucking = data.m_boolParam1;
        OnDuckingStateChanged(m_isDucking);
    }
}

void UQTrait_InCover::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    // a side past the last is kept as it came: the debug text names none and nothing else reads it
    m_reactToCoverState = static_cast<QE_ReactToCover>(data.m_byteParam1);
    m_enterCover = data.m_boolParam1;
    m_angleTurn = data.m_floatParam1;
    // Written without raising OnDuckingStateChanged: the event tells of changes during the run,
    // not of the start.
    m_isDucking = data.m_boolParam2;
    const UWorld* world = GetWorld();
    // The clock is that of the local world, so the stamp can differ between machines.
    m_activationTime = world ? world->GetTimeSeconds() : 0.0f;
}

