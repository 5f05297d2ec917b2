/*
 * Keeps the two traits of a grab in one state and lets the server judge what a client says about
 * it. A start's execution data creates one struggle object, shared over the partner link; state
 * changes then move both traits, and each trait can send a record with the state and the
 * struggle's number. An incoming record passes the acceptance checks on the server and is then
 * applied without being sent on. Cancelling cuts the link before it reaches the partner, and
 * finishing sends the last animation event before the struggle is released, because that event
 * still reads the struggle's name.
 */
#include "Trait/QTrait_QTE.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QQTEStruggle.h"

IMPLEMENT_ENUM(QE_QTEState, "/Script/RKGame", QQTES_None, QQTES_Into, QQTES_Idle, QQTES_AIAttack_Timer, QQTES_AIAttack_Failure, QQTES_HumanAttack,
               QQTES_FinishWithStumble)
IMPLEMENT_CLASS(UQTrait_QTE, "/Script/RKGame", CLASS_Config)

namespace
{
const FName NAME_OnQTEStateChanged("OnQTEStateChanged");
constexpr uint8 QTEVoiceAudioTemplate = 6;  // the voice line's own template

// Where a state stands in the flow of one struggle: the outcomes share the last step.
int32 QTEStateStep(uint8 state)
{
    // None, Into and Idle keep their values 0, 1 and 2, and everything from 3 up becomes 3.
    // HumanAttack (5) and AIAttack_Timer (3) therefore compare as equal, so no outcome counts as
    // later than another.
    return state >= QQTES_AIAttack_Timer ? static_cast<int32>(QQTES_AIAttack_Timer) : static_cast<int32>(state);
}
}  // namespace

UQTrait_QTE::UQTrait_QTE(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("UQTrait_QTE");
    m_supportsRagdoll = false;
}

void UQTrait_QTE::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_QTE;
    c.Config("Game");
    c.Property("m_otherPawnTrait", &T::m_otherPawnTrait, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_struggle", &T::m_struggle, CPF_Transient);
    c.Property("m_QTEState", &T::m_QTEState, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_isAttacker", &T::m_isAttacker, CPF_Edit | CPF_BlueprintVisible);
    // Both timings are read from the Game config, so the values in the header are only defaults.
    // The code that uses them replaces negative or non-finite settings with 0.
    c.Property("m_clientMinIntoSeconds", &T::m_clientMinIntoSeconds, CPF_Config);
    c.Property("m_clientStateLatencyTolerance", &T::m_clientStateLatencyTolerance, CPF_Config);
    c.Function("SetQTEState", &T::SetQTEState, FUNC_BlueprintCallable);
    c.Function("GetStruggleData", &T::GetStruggleData, FUNC_BlueprintCallable);
    c.Function("GetCurrentPerformableAttackName", &T::GetCurrentPerformableAttackName, FUNC_BlueprintCallable);
    c.Function("OnSetQTEState", &T::OnSetQTEState, FUNC_BlueprintEvent);
}

// ---- names and roles ------------------------------------------------------------------------------

FString UQTrait_QTE::GetQTEStateName(uint8 state)
{
    switch (state)
    {
        case QQTES_None: return "QQTES_None";
        case QQTES_Into: return "QQTES_Into";
        case QQTES_Idle: return "QQTES_Idle";
        case QQTES_AIAttack_Timer: return "QQTES_AIAttack_Timer";
        case QQTES_AIAttack_Failure: return "QQTES_AIAttack_Failure";
        // This text also goes into the voice context as the QTEState value, so changing it changes
        // what that context carries and not only the log.
        case QQTES_HumanAttack: return "QQTES_PlayerAttack";
        case QQTES_FinishWithStumble: return "QQTES_FinishWithStumble";
        default: return "UNKNOWN state";
    }
}

FString UQTrait_QTE::GetQTEStateName() const
{
    return GetQTEStateName(m_QTEState);
}

// The pawn's own player comes first. An attacker with an AI controller fails the cast and falls
// through to the partner, so both traits of a linked pair find the same grabbed player.
AQPlayerController* UQTrait_QTE::GetStrugglePlayerController() const
{
    const AQPawn* pawn = GetTraitPawn();
    if (AQPlayerController* own = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr) return own;
    const AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    return partnerPawn ? Cast<AQPlayerController>(partnerPawn->GetController()) : nullptr;
}

// On a dedicated server the grabbed player's controller is not local, so the result is false there
// although the machine is the server. The network mode is consulted only when neither pawn has a
// player controller; without a world the answer is then true.
bool UQTrait_QTE::HasGameplayAuthority() const
{
    if (const AQPlayerController* player = GetStrugglePlayerController()) return player->IsLocalController();
    const UWorld* world = GetWorld();
    return !world || world->GetNetMode() != NM_Client;
}

int32 UQTrait_QTE::GetStruggleId() const
{
    return m_struggle ? m_struggle->m_struggleId : 0;
}

bool UQTrait_QTE::IsRecordOfRunningStruggle(const FQS_TraitRuntimeData& data) const
{
    // a number that is none rounds to 0, which no struggle has
    return IsTraitRunning() && m_struggle && FMath::RoundToInt(data.m_vecParam1.Y) == m_struggle->m_struggleId;
}

// ---- state changes --------------------------------------------------------------------------------

void UQTrait_QTE::SetQTEState(QE_QTEState newState, bool replicate)
{
    // Setting the current state again has no effect at all: nothing is sent, no event is raised
    // and queued notifies stay.
    if (newState == m_QTEState) return;
    // Runs while m_QTEState still holds the old state, so an override of
    // GetCurrentPerformableAttackName that looks at the state sees the one being left.
    SendVimEvent(newState);
    // notifies queued for the old state belong to its animations
    m_pendingNotifies.Reset();
    const QE_QTEState oldState = m_QTEState;
    // Must be stored before the partner is called below: the partner then finds this trait already
    // in newState and does not call back, which ends the recursion after one step.
    m_QTEState = newState;
    if (const AQPawn* pawn = GetTraitPawn())
        UE_LOG(LogQTrait, Verbose, "QTE state of %s (%s): %s -> %s, struggle %d", *pawn->GetName(), *m_name.ToString(), *GetQTEStateName(oldState),
               *GetQTEStateName(newState), GetStruggleId());
    if (IsTraitRunning()) OnSetQTEState(newState);
    // The partner runs its whole change inside this call, so its record and voice event go out
    // before this trait's own. It gets the same replicate flag, and one change can thus produce
    // two records.
    if (m_otherPawnTrait && m_otherPawnTrait->m_QTEState != newState) m_otherPawnTrait->SetQTEState(newState, replicate);
    // A machine that neither decides the struggle nor serves it has nothing to tell: the server would
    // refuse its word anyway.
    if (replicate)
    {
        const AQPawn* pawn = GetTraitPawn();
        // The second test lets the server pass on a state it does not decide itself, such as when
        // a player's client decides the struggle.
        if (HasGameplayAuthority() || (pawn && pawn->HasAuthority())) SendRuntimeData();
    }
    // Comes after the state is stored because the voice context reads the name of m_QTEState, not
    // of newState.
    PlayStateVoiceEvent();
}

void UQTrait_QTE::BuildStateVoiceContext(QGameplayContextInformation& context) const
{
    AQPawn* pawn = GetTraitPawn();
    AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    // Both traits work out the same two roles from opposite sides. Without a partner link one of
    // them stays null and its entry is left out of the context.
    AQPawn* attacker = m_isAttacker ? pawn : partnerPawn;
    AQPawn* victim = m_isAttacker ? partnerPawn : pawn;
    if (attacker) attacker->AddGameplayConextInfo(context, QGameplayNames::Attacker, attacker, victim);
    if (victim) victim->AddGameplayConextInfo(context, QGameplayNames::Target, victim, nullptr);
    FName struggleName;
    if (m_struggle)
        struggleName = m_struggle->m_struggleName;
    else
        UE_LOG(LogQTrait, Warning, "UQTrait_QTE::SetQTEState: No struggle data!");
    // Without a struggle the name is still written, as None, so the key is present either way.
    context.SetNameValue(struggleName, QGameplayNames::QTEName);
    context.SetNameValue(FName(*GetQTEStateName()), QGameplayNames::QTEState);
}

void UQTrait_QTE::PlayStateVoiceEvent()
{
    AQPawn* pawn = GetTraitPawn();
    const AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    // Both pawns are needed, so a state change on a trait that is not linked yet is silent.
    if (!pawn || !partnerPawn) return;
    QGameplayContextInformation context;
    BuildStateVoiceContext(context);
    pawn->PlayVoiceLineEvent(NAME_OnQTEStateChanged, &context, false, true, QTEVoiceAudioTemplate);
}

// Sends only the animation event and leaves m_QTEState alone. FinishTraitInternal relies on this
// to show None without a full state change.
void UQTrait_QTE::SendVimEvent(QE_QTEState state)
{
    const AQPawn* pawn = GetTraitPawn();
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    UQAnimGraphInstance* animInstance = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
    // Leaves before m_lastSentVimState is written, so that field names only states that reached an
    // animation instance.
    if (!animInstance) return;
    const FString attackName = GetCurrentPerformableAttackName().ToString();
    FString struggleName;
    if (m_struggle)
        struggleName = m_struggle->m_struggleName.ToString();
    else
        UE_LOG(LogQTrait, Warning, "UQTrait_QTE::SendVimEvent: No struggle data!");
    // the grabbed player's own machine plays the first-person animations, every other one third-person
    const AQPlayerController* player = GetStrugglePlayerController();
    // Without a player controller on either pawn this is true, so a struggle between two AI pawns
    // is third-person everywhere.
    const bool isForThirdPerson = !(player && player->IsLocalController());
    animInstance->OnPlayQTE(state, attackName, struggleName, isForThirdPerson);
    m_lastSentVimState = state;
}

// ---- the trait's life -----------------------------------------------------------------------------

FString UQTrait_QTE::GetDebugText() const
{
    FString text = Super::GetDebugText();
    if (m_struggle) text += FString::Printf(": %s %s", *m_struggle->m_struggleName.ToString(), *GetQTEStateName());
    return text;
}

void UQTrait_QTE::OnNotifyTrait(FName notifierName)
{
    Super::OnNotifyTrait(notifierName);
    // The struggle is told this trait's role and whether this machine decides, so one shared
    // object can tell the two traits' notifies apart.
    if (m_struggle) m_struggle->NotifyTrait(notifierName, m_isAttacker, this, HasGameplayAuthority());
}

// A missing link counts as a lost partner. A trait whose link was cleared by the other side
// therefore cancels itself on its next tick in a state other than Into.
bool UQTrait_QTE::IsPartnerGone() const
{
    const AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    return !partnerPawn || partnerPawn->IsPendingKillPending() || partnerPawn->IsDead();
}

void UQTrait_QTE::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    // during the grab-in the pair may still be forming
    if (m_QTEState != QQTES_Into && IsPartnerGone()) CancelTrait();
}

void UQTrait_QTE::ActivatedTrait()
{
    Super::ActivatedTrait();
    // Set after the base start so that these values win over whatever it stored in the flags.
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
    m_hasReachedLocation = false;
    m_hasReachedRotation = false;
    m_hasReachedTarget = false;
}

bool UQTrait_QTE::HasEnoughDataToStart(const FQS_TraitExecutionData& data) const
{
    const UClass* struggleClass = Cast<UClass>(data.m_objectParam1);
    // The class is checked here because ApplyTraitExecutionData ignores a wrong one and would go
    // on without a struggle.
    if (!struggleClass || !struggleClass->IsChildOf(UQQTEStruggle::StaticClass()) || !struggleClass->GetDefaultObject(true)) return false;
    return !TraitNeedsMoreDataToStart(data);
}

void UQTrait_QTE::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    UClass* struggleClass = Cast<UClass>(data.m_objectParam1);
    // The first trait of the pair to get here makes the struggle and becomes its outer, which is
    // what ReleaseStruggle later takes as ownership. The other trait finds m_struggle set and only
    // updates the roles.
    if (struggleClass && struggleClass->IsChildOf(UQQTEStruggle::StaticClass()) && !m_struggle)
    {
        m_struggle = NewObject<UQQTEStruggle>(this, struggleClass);
        checkf(m_struggle, "m_struggle");
        // the server's number of the struggle; anything else is none
        const float id = data.m_floatParam1;
        // 42.0 gives struggle 42, while 0, 42.5, 65536 and NaN leave the number the new object
        // started with. A float holds whole numbers of this size exactly, so the comparison with
        // the rounded value is reliable.
        if (FMath::IsFinite(id) && id >= 1.0f && id <= static_cast<float>(MaxStruggleId) && id == FMath::RoundToFloat(id))
            m_struggle->m_struggleId = FMath::RoundToInt(id);
        if (m_otherPawnTrait) m_otherPawnTrait->m_struggle = m_struggle;
    }
    // The role is stored even when there is no struggle to fill in.
    m_isAttacker = data.m_boolParam1;
    if (!m_struggle) return;
    AQPawn* pawn = GetTraitPawn();
    AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    // Each trait writes both pawns from its own side, and a linked pair arrives at the same
    // result. A trait without a partner writes null for the other pawn.
    m_struggle->m_attackingPawn = m_isAttacker ? pawn : partnerPawn;
    m_struggle->m_victimPawn = m_isAttacker ? partnerPawn : pawn;
}

void UQTrait_QTE::ClearPartnerLinks()
{
    UQTrait_QTE* partner = m_otherPawnTrait;
    m_otherPawnTrait = nullptr;
    // The partner's link is cleared only if it still points here, so a partner already tied to
    // another trait keeps that tie.
    if (partner && partner->m_otherPawnTrait == this) partner->m_otherPawnTrait = nullptr;
}

void UQTrait_QTE::CancelTraitInternal()
{
    UQTrait_QTE* partner = m_otherPawnTrait;
    // The link is cut on both sides before the partner is cancelled. Otherwise the partner's own
    // cancel would find this trait still running and the two would cancel each other without end.
    m_otherPawnTrait = nullptr;
    if (partner && partner->IsTraitRunning())
    {
        if (partner->m_otherPawnTrait == this) partner->m_otherPawnTrait = nullptr;
        partner->CancelTrait();
    }
    if (IsTraitRunning()) FinishTraitInternal();
    // Called whether or not the trait was running, and after any finish, so the state is already
    // None when a running trait was cancelled.
    OnBeingCancelled();
}

// The pointer has to be null on both traits because ApplyTraitExecutionData creates a struggle
// only when it finds none. With the old pointer kept, a restart would go on under the previous
// struggle and its number.
void UQTrait_QTE::RestartTraitEarly()
{
    m_pendingNotifies.Reset();
    // the old struggle is left to its owner; the new start makes a fresh one
    m_struggle = nullptr;
    if (m_otherPawnTrait) m_otherPawnTrait->m_struggle = nullptr;
    OnBeingRestartedEarly();
}

void UQTrait_QTE::ReleaseStruggle()
{
    UQQTEStruggle* struggle = m_struggle;
    // Cleared before HandleStruggleEnd, so code reached from there finds no struggle on this trait
    // and cannot release it twice.
    m_struggle = nullptr;
    // The outer is the trait that created the object. The partner stops here, having dropped only
    // its own pointer.
    if (!struggle || struggle->GetOuter() != this) return;
    struggle->HandleStruggleEnd();
    checkf(!struggle->IsRooted(), "a struggle object must not be rooted");
    struggle->MarkPendingKill();
}

void UQTrait_QTE::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    // Sets the state directly instead of through SetQTEState, so the partner is not moved to None
    // and no record or voice event goes out.
    if (m_QTEState != QQTES_None)
    {
        SendVimEvent(QQTES_None);
        m_QTEState = QQTES_None;
    }
    // Has to follow the animation event above, which reads the struggle's name.
    ReleaseStruggle();
}

// ---- runtime data ---------------------------------------------------------------------------------

void UQTrait_QTE::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    Super::PackRuntimeData(data);
    // For example, an idle struggle numbered 42 travels as byte 2 and Y 42. ApplyRuntimeData and
    // the server's checks read the same two fields, so they must change together.
    data.m_byteParam1 = m_QTEState;
    data.m_vecParam1.Y = static_cast<float>(GetStruggleId());
}

void UQTrait_QTE::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    // The base gets the record before the tests below, so one that is ignored for the state has
    // still gone through the base handling.
    Super::ApplyRuntimeData(data);
    // a record of an earlier struggle of this pair (or of none) says nothing about this one
    if (!IsRecordOfRunningStruggle(data)) return;
    // Tested before the cast below, so a byte of 7 or more never becomes the state.
    if (data.m_byteParam1 >= QQTES_MAX)
    {
        UE_LOG(LogQTrait, Warning, "UQTrait_QTE::ApplyRuntimeData: state %d is none; ignored", data.m_byteParam1);
        return;
    }
    // The deciding client hears its own records back from the server after it moved on: it keeps its
    // later state (an outcome the server chose instead still comes through).
    const UWorld* world = GetWorld();
    // A client already in HumanAttack (step 3) that hears its own Idle (step 2) stays where it is.
    // If the server answers with AIAttack_Timer, the steps are 3 and 3, and the server's outcome
    // is taken.
    if (world && world->GetNetMode() == NM_Client && HasGameplayAuthority() && QTEStateStep(data.m_byteParam1) < QTEStateStep(m_QTEState)) return;
    // Passing false keeps a received state from being sent out again, on this trait and on the
    // partner.
    SetQTEState(static_cast<QE_QTEState>(data.m_byteParam1), false);
}

// ---- the server's checks of client records -------------------------------------------------------

bool UQTrait_QTE::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    return RefuseClientRecord(caller, "ServerOnActivatedTrait", "starts a struggle trait, which only the server's own start of the attacker begins");
}

bool UQTrait_QTE::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    const FString problem = GetClientRecordProblem(caller, data);
    // The last argument separates records that are merely late from those that count against the
    // sender. The reason comes from a virtual method, so a subclass's extra checks are refused
    // here as well.
    return problem.IsEmpty() || RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData", problem, nullptr, !IsLateClientRecord(data));
}

bool UQTrait_QTE::InteractsWithPawn(const AQPawn* other) const
{
    // By the server's own start and link only: a struggle's records name no actor, and one a client
    // named there would open the relay to any pawn.
    if (!other || !IsTraitRunning()) return false;
    const AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    // The start's actor also covers the time before the partner link exists. A missing partner
    // pawn cannot match, since other was found not null above.
    return other == partnerPawn || other == m_traitExecutionData.m_actorParam1;
}

const AController* UQTrait_QTE::GetClientCallerController(const UObject* caller) const
{
    // Without a caller the trait's own pawn stands in for it.
    return ControllerOfCaller(caller ? caller : GetTraitPawn());
}

FString UQTrait_QTE::ClientSenderProblem(const UObject* caller, const char* action) const
{
    const AQPlayerController* player = GetStrugglePlayerController();
    // The reason starts with the action's verb because it continues a sentence about the sender.
    // With no player on either pawn every client is turned away here.
    if (!player) return FString::Printf("%s a struggle between pawns no player controls, which the server decides", action);
    if (GetClientCallerController(caller) != player) return FString::Printf("%s the struggle of %s, which is another player's", action, *player->GetName());
    return FString();
}

bool UQTrait_QTE::IsClientEndState() const
{
    const bool outcome = m_QTEState >= QQTES_AIAttack_Timer && m_QTEState <= QQTES_FinishWithStumble;
    // An idle that does not loop and cannot fail ends by itself without an outcome state, so Idle
    // has to count as an end for such a struggle.
    const bool onceIdleEnded = m_QTEState == QQTES_Idle && m_struggle && !m_struggle->m_loopingIdle && !m_struggle->m_attackCanBeFailed;
    return outcome || onceIdleEnded;
}

FString UQTrait_QTE::GetClientRecordProblem(const UObject* caller, const FQS_TraitRuntimeData& data) const
{
    // The tests run from the general to the particular: a running struggle, then the sender, the
    // number, the range of the state and last the step. Later tests use m_struggle and the cast
    // state without checking them again.
    if (!IsTraitRunning() || !m_struggle) return "reports a struggle while none runs";
    const FString senderProblem = ClientSenderProblem(caller, "reports");
    if (!senderProblem.IsEmpty()) return senderProblem;
    if (!IsRecordOfRunningStruggle(data))
        return FString::Printf("reports struggle %d while struggle %d runs (stale or foreign)", FMath::RoundToInt(data.m_vecParam1.Y),
                               m_struggle->m_struggleId);
    if (data.m_byteParam1 >= QQTES_MAX) return FString::Printf("reports state %d, which is none", data.m_byteParam1);
    const QE_QTEState newState = static_cast<QE_QTEState>(data.m_byteParam1);
    // the second record of one change (each trait of the pair sends its own) finds the state set
    if (newState == m_QTEState) return FString();
    return ClientStateStepProblem(newState);
}

bool UQTrait_QTE::IsLateClientRecord(const FQS_TraitRuntimeData& data) const
{
    if (!IsTraitRunning() || !m_struggle) return true;
    if (data.m_byteParam1 >= QQTES_MAX) return false;
    const QE_QTEState newState = static_cast<QE_QTEState>(data.m_byteParam1);
    // With the server in HumanAttack, a report of Idle (2 against 3) or AIAttack_Failure (3
    // against 3) is late. Idle reported too early during Into (2 against 1) is not, and neither is
    // the server's current state, since such a record was refused for another reason.
    return newState != m_QTEState && newState != QQTES_None && newState != QQTES_FinishWithStumble && QTEStateStep(newState) <= QTEStateStep(m_QTEState);
}

float UQTrait_QTE::GetEarliestClientCounterSeconds() const
{
    const float into = FMath::IsFinite(m_clientMinIntoSeconds) ? FMath::Max(m_clientMinIntoSeconds, 0.0f) : 0.0f;
    float off = 0.0f;
    if (m_struggle)
    {
        bool first = true;
        // Takes the smallest time because the setting in use is not known here. With a grab-in of
        // 0.5 s and settings of 1.0 and 0.4 s the result is 0.9 s; without settings it is 0.5 s.
        for (const FQQTEDifficultySetting& setting : m_struggle->m_difficultySettings)
        {
            const float time = FMath::IsFinite(setting.m_minOutsideTargetTime) ? FMath::Max(setting.m_minOutsideTargetTime, 0.0f) : 0.0f;
            // The first setting replaces the starting 0, which would otherwise always be the
            // minimum.
            off = first ? time : FMath::Min(off, time);
            first = false;
        }
    }
    return into + off;
}

// Only three steps can pass: Into to Idle, Idle to HumanAttack and Idle to AIAttack_Failure. Any
// other change ends in one of the two refusals at the bottom, including AIAttack_Timer, which a
// client cannot bring about.
FString UQTrait_QTE::ClientStateStepProblem(QE_QTEState newState) const
{
    const FString from = GetQTEStateName(m_QTEState);
    const FString to = GetQTEStateName(newState);
    if (m_QTEState == QQTES_Into && newState == QQTES_Idle)
    {
        const UWorld* world = GetWorld();
        const float elapsed = (world ? world->GetTimeSeconds() : 0.0f) - (m_struggle ? m_struggle->m_startTime : 0.0f);
        const float minimum = FMath::IsFinite(m_clientMinIntoSeconds) ? FMath::Max(m_clientMinIntoSeconds, 0.0f) : 0.0f;
        const float tolerance = FMath::IsFinite(m_clientStateLatencyTolerance) ? FMath::Max(m_clientStateLatencyTolerance, 0.0f) : 0.0f;
        // With the default 0.5 s and 0.3 s, a report 0.1 s into the grab is refused and one at
        // 0.25 s passes. A tolerance larger than the minimum makes the limit negative, so the test
        // then refuses nothing.
        if (elapsed < minimum - tolerance)
            return FString::Printf("reports %s %.2f s into the grab, sooner than %.2f s less %.2f s", *to, elapsed, minimum, tolerance);
        return FString();
    }
    if (m_QTEState == QQTES_Idle && newState == QQTES_HumanAttack)
    {
        // Also rules out a null struggle, which the start time below depends on.
        if (!m_struggle || !m_struggle->HasTargetAttack()) return FString::Printf("reports %s in a struggle without a target attack", *to);
        // on the server's clock: a counter sooner than the struggle lets an honest client aim is a made one
        const UWorld* world = GetWorld();
        const float elapsed = (world ? world->GetTimeSeconds() : 0.0f) - m_struggle->m_startTime;
        const float earliest = GetEarliestClientCounterSeconds();
        const float tolerance = FMath::IsFinite(m_clientStateLatencyTolerance) ? FMath::Max(m_clientStateLatencyTolerance, 0.0f) : 0.0f;
        // If the earliest counter is at 0.9 s and the tolerance is 0.3 s, reports are taken from
        // 0.6 s on.
        if (elapsed < earliest - tolerance)
            return FString::Printf("reports %s %.2f s into the grab, sooner than %.2f s less %.2f s", *to, elapsed, earliest, tolerance);
        return FString();
    }
    if (m_QTEState == QQTES_Idle && newState == QQTES_AIAttack_Failure)
    {
        if (!m_struggle || !m_struggle->m_attackCanBeFailed) return FString::Printf("reports %s in a struggle that can not fail", *to);
        return FString();
    }
    // The same condition as in IsLateClientRecord, so a reason marked stale goes with a record
    // treated as late. It only picks the wording, since both endings refuse: HumanAttack to Idle
    // is stale, while Into straight to HumanAttack (3 against 1) gets the message below.
    if (newState != QQTES_None && newState != QQTES_FinishWithStumble && QTEStateStep(newState) <= QTEStateStep(m_QTEState))
        return FString::Printf("reports %s after the server's struggle went on to %s (stale)", *to, *from);
    return FString::Printf("moves the struggle from %s to %s, which the victim's machine does not decide", *from, *to);
}
