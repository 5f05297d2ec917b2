/*
 * Drives the attacking pawn through a grab, from the start request until it lets go of the victim.
 * ApplyTraitExecutionData links this half to the victim's trait, ActivatedTrait starts that trait
 * and the approach, and reaching the socket or timing out attaches the pawn. While attached, the
 * tick holds the pawn on the socket, and OnSetQTEState reacts to state changes and arms the timed
 * attack on the server. The halves refer to each other through m_otherPawnTrait, so the links are
 * cleared before one half finishes the other. m_isAttached and m_collisionReduced record what the
 * end has to undo.
 */
#include "Trait/QTrait_QTE_AI.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "Net/NetTestHooks.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_QTE_Human.h"

IMPLEMENT_CLASS(UQTrait_QTE_AI, "/Script/RKGame", CLASS_Config)

namespace
{
int32 GQTEAILastStruggleId = 0;
// the ids travel with the struggle's data: a test's reset starts them again, so each session sends the same
const bool GStruggleIdReset = (UE::Net::AddResetForTestsHook([] { GQTEAILastStruggleId = 0; }), true);
}  // namespace

UQTrait_QTE_AI::UQTrait_QTE_AI(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_QTE_AI");
    m_isAttacker = true;
    m_QTEState = QQTES_None;
    m_disableAI = true;
    // The victim's half has this flag and m_endDictatedByServer false: it is started locally by
    // the attacker's half, while this half is the one that is started across the network.
    m_initialReplication = true;
    m_endDictatedByServer = true;
    m_continueAllUpdatesUntilReachedAll = true;
}

void UQTrait_QTE_AI::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_QTE_AI;
    // Scripts can read a property with these flags but not write it. m_victimIsAI is registered
    // without the read-only flag.
    constexpr EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_victim", &T::m_victim, ReadOnly | CPF_Transient);
    c.Property("m_victimIsAI", &T::m_victimIsAI, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_isAttached", &T::m_isAttached, ReadOnly);
    c.Function("StartQTE", &T::StartQTE, FUNC_BlueprintCallable);
    c.Function("AttachToOtherPawn", &T::AttachToOtherPawn, FUNC_BlueprintCallable);
    c.Function("DetachFromOtherPawn", &T::DetachFromOtherPawn, FUNC_BlueprintCallable);
    c.Function("DoTimedAttack", &T::DoTimedAttack, FUNC_BlueprintCallable);
}

int32 UQTrait_QTE_AI::NextStruggleId()
{
    // Ids run from 1 to MaxStruggleId and then start at 1 again, so 0 is never handed out. The
    // first call after a reset goes from 0 to 1.
    GQTEAILastStruggleId = GQTEAILastStruggleId >= MaxStruggleId ? 1 : GQTEAILastStruggleId + 1;
    return GQTEAILastStruggleId;
}

// ---- starting -------------------------------------------------------------------------------------

bool UQTrait_QTE_AI::StartQTE(AQPawn* victim, TSubclassOf<UQQTEStruggle> struggleBlueprint, bool isAttacker, int32 difficulty)
{
    // The mesh is required because the approach and the snap both read the attachment socket from
    // it.
    if (!victim || !victim->GetMesh()) return false;
    FQS_TraitExecutionData data;
    data.m_actorParam1 = victim;
    data.m_objectParam1 = struggleBlueprint.Get();
    data.m_boolParam1 = isAttacker;
    data.m_intParam1 = difficulty;
    // the server numbers the struggle; every machine and the clients' reports carry the number
    const AQPawn* pawn = GetTraitPawn();
    // The id travels in a float, which holds whole numbers exactly only up to 16777216, so
    // MaxStruggleId must stay within that. Without authority the field keeps its default and no
    // number is used up.
    if (pawn && pawn->HasAuthority()) data.m_floatParam1 = static_cast<float>(NextStruggleId());
    return ActivateTrait(data);
}

const UQTrait_QTE* UQTrait_QTE_AI::FindTakenVictimTrait(const AQPawn* victim) const
{
    const UQTrait_QTE* victimTrait = victim ? Cast<UQTrait_QTE>(victim->FindTrait(victim->m_traitZombieGrabVictimName)) : nullptr;
    // Comparing with this lets an attacker find its own victim free. A running victim trait with
    // no partner also counts as taken, since null differs from this.
    return victimTrait && victimTrait->IsTraitRunning() && victimTrait->m_otherPawnTrait != this ? victimTrait : nullptr;
}

bool UQTrait_QTE_AI::SuppressTraitStart(const FQS_TraitExecutionData& data) const
{
    if (Super::SuppressTraitStart(data)) return true;
    // In a horde several attackers reach one victim: the first one holds it, the others do not start.
    const AQPawn* victim = Cast<AQPawn>(data.m_actorParam1);
    // A null victim, or an actor that is no AQPawn, gives null here and does not suppress the
    // start; ApplyTraitExecutionData turns it away later.
    if (!FindTakenVictimTrait(victim)) return false;
    const AQPawn* pawn = GetTraitPawn();
    UE_LOG(LogQTrait, Log, "UQTrait_QTE_AI::SuppressTraitStart: victim %s is already in another struggle; %s does not start", *victim->GetName(),
           pawn ? *pawn->GetName() : TEXT("None"));
    return true;
}

bool UQTrait_QTE_AI::HasEnoughDataToStart(const FQS_TraitExecutionData& data) const
{
    // Tests only that some actor is given. Whether it is a pawn with a struggle trait is found out
    // in ApplyTraitExecutionData.
    return data.m_actorParam1 && Super::HasEnoughDataToStart(data);
}

void UQTrait_QTE_AI::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    // Both are cleared first so that an early return below leaves m_otherPawnTrait null.
    // ActivatedTrait takes that null as the sign of a refused start; a partner left from an
    // earlier struggle would let it go on.
    m_victim = nullptr;
    m_otherPawnTrait = nullptr;
    AQPawn* victim = Cast<AQPawn>(data.m_actorParam1);
    if (!victim)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_AI::ApplyTraitExecutionData: no victim");
        return;
    }
    m_victim = victim;
    UQTrait_QTE* victimTrait = Cast<UQTrait_QTE>(victim->GetTraitByName(victim->m_traitZombieGrabVictimName));
    if (!victimTrait)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_AI::ApplyTraitExecutionData: no other pawn trait for victim %s", *victim->GetName());
        return;
    }
    // SuppressTraitStart makes the same test for a start of this machine's own. It is repeated
    // here because a start that comes from the server must also find the victim free on this
    // machine.
    if (FindTakenVictimTrait(victim))
    {
        const UQTrait_QTE* holder = victimTrait->m_otherPawnTrait;
        const AQPawn* pawn = GetTraitPawn();
        // Only a machine without authority may clear the victim, and only when the old attacker is
        // gone or has stopped. If the victim still plays its counter-attack after attacker A
        // finished, attacker B's start replaces it; if A is still running, B is refused.
        if (pawn && !pawn->HasAuthority() && (!holder || !holder->IsTraitRunning()))
        {
            // The server ended that struggle and started ours; here its outcome still plays, after its
            // attacker let go. It gives way, ended here alone: the server's half is already over.
            UE_LOG(LogQTrait, Log, "UQTrait_QTE_AI::ApplyTraitExecutionData: the played-out struggle of %s gives way to the server's next",
                   *victim->GetName());
            victimTrait->FinishTraitInternal();
        }
        else
        {
            // A victim in a live struggle with another attacker keeps it: sharing ours would take it over.
            UE_LOG(LogQTrait, Error, "UQTrait_QTE_AI::ApplyTraitExecutionData: victim %s is already in a struggle", *victim->GetName());
            m_victim = nullptr;
            return;
        }
    }
    m_otherPawnTrait = victimTrait;
    // The byte comes from a record, so a value of QQTES_MAX or more becomes QQTES_None and is
    // never cast to a state that does not exist.
    m_QTEState = data.m_byteParam1 < QQTES_MAX ? static_cast<QE_QTEState>(data.m_byteParam1) : QQTES_None;
    m_difficultyIndex = data.m_intParam1;
    // The base call comes last, when the partner, state and difficulty of this start are already
    // in place.
    Super::ApplyTraitExecutionData(data);
}

void UQTrait_QTE_AI::ActivatedTrait()
{
    // refused above (no victim, or one held by another struggle): the start does not happen, and
    // nothing moves to or attaches to that victim
    if (!m_otherPawnTrait)
    {
        m_victim = nullptr;
        // The state is set directly instead of cancelling, because CancelTraitInternal would run
        // the end of a struggle that never began.
        m_state = QTS_Stopped;
        return;
    }
    Super::ActivatedTrait();
    m_victimIsAI = Cast<AQPawnAI>(m_victim) != nullptr;
    // A flag left from an earlier struggle would make AttachToOtherPawn restore collision that
    // this one has not reduced yet.
    m_collisionReduced = false;
    if (!m_struggle)
    {
        CancelTrait();
        return;
    }
    AQPawn* pawn = GetTraitPawn();
    // Both pawns and the start time are filled in before HandleStruggleStart, so whatever runs
    // there can already read them.
    m_struggle->m_victimPawn = m_victim;
    m_struggle->m_attackingPawn = pawn;
    if (const UWorld* world = GetWorld()) m_struggle->m_startTime = world->GetTimeSeconds();
    m_struggle->HandleStruggleStart();
    if (pawn) pawn->StopMontageRootMotion();
    // Every machine that activates the attacker starts the victim's half itself.
    if (UQTrait_QTE_Human* human = Cast<UQTrait_QTE_Human>(m_otherPawnTrait))
    {
        // an attacker whose victim's half did not start would hold a victim that never struggles
        if (!human->StartAsVictim(this, m_struggle->GetClass(), !m_isAttacker, m_difficultyIndex))
        {
            UE_LOG(LogQTrait, Warning, "UQTrait_QTE_AI::ActivatedTrait: the victim's half did not start on %s",
                   m_victim ? *m_victim->GetName() : TEXT("None"));
            // The victim's failed start may already have ended this half, so the test avoids
            // cancelling twice.
            if (IsTraitRunning()) CancelTrait();
            return;
        }
        // Starting the victim also puts it into QQTES_Into, and this trait may end during that. A
        // stopped attacker must not begin an approach.
        if (!IsTraitRunning()) return;
    }
    BeginMovementToTarget();
}

// ---- the tick and the approach --------------------------------------------------------------------

void UQTrait_QTE_AI::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    // the struggle trait's tick cancels a half whose partner is gone
    Super::OnTickTrait(deltaSeconds, isInBackground);
    // Tested again because the base tick may have cancelled the trait.
    if (!IsTraitRunning()) return;
    if (!m_struggle)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_AI::OnTickTrait: no struggle data!");
        CancelTrait();
        return;
    }
    m_struggle->TickStruggle(deltaSeconds);
    // TickStruggle may end the trait or take the struggle away, so both are checked before they
    // are used below.
    if (!IsTraitRunning() || !m_struggle) return;
    // the socket moves with the victim
    if (m_QTEState == QQTES_Into && !m_hasReachedLocation && !m_isAttached && m_victim && m_victim->GetMesh() &&
        !m_struggle->m_attachmentBoneName.IsNone())
        BeginMovementToTarget();
    // Attaching is repeated on each tick to keep the pawn on the animated socket.
    // AttachToOtherPawn must therefore stay harmless when called again: it restores collision once
    // and skips the attachment when the victim is already the parent.
    if (m_isAttached) AttachToOtherPawn();
}

void UQTrait_QTE_AI::BeginMovementToTarget()
{
    if (!m_victim || !m_struggle)
    {
        UE_LOG(LogQTrait, Warning, "UQTrait_QTE_AI::BeginMovementToTarget: Unable to begin");
        AttachAndAlignVictim();
        return;
    }
    const USkeletalMeshComponent* mesh = m_victim->GetMesh();
    if (!mesh) return;
    const FName socketName = m_struggle->m_attachmentBoneName;
    // The name may be a socket or a bone. If it is neither, the error is logged and the approach
    // still goes on, with the transform the mesh returns for that name.
    if (!mesh->DoesSocketExist(socketName) && mesh->GetBoneIndex(socketName) == INDEX_NONE)
    {
        const USkeletalMesh* asset = mesh->GetSkeletalMesh();
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_AI::BeginMovementToTarget: Unable to find QTE attachment bone/socket %s on SkeletalMesh %s for QTE %s",
               *socketName.ToString(), asset ? *asset->GetName() : TEXT("(No Skeleltal Mesh set)"), *m_struggle->GetName());
    }
    const FTransform socket = mesh->GetSocketTransform(socketName);
    // These flags turn the approach on; AttachToOtherPawn turns them off. The tick calls this
    // method again until the pawn is attached, so the target follows the victim.
    m_reachTargetLocation = true;
    m_reachTargetRotation = true;
    SetTargetLocation(socket.GetLocation());
    SetTargetRotation(socket.Rotator());
}

void UQTrait_QTE_AI::OnReachedTarget()
{
    Super::OnReachedTarget();
    const AQPawn* pawn = GetTraitPawn();
    if (m_victim)
    {
        AttachAndAlignVictim();
        // the attached flag reaches the other machines from the one that serves or decides the struggle
        if ((pawn && pawn->HasAuthority()) || HasGameplayAuthority()) SendRuntimeData();
        return;
    }
    // Without a victim there is nothing to attach to, so the struggle ends. Only the machine that
    // decides it does so; the others wait for the result.
    if (!HasGameplayAuthority()) return;
    FinishHumanPartner();
    // Finishing the partner may already have ended this half, hence the test.
    if (IsTraitRunning()) FinishTrait();
}

void UQTrait_QTE_AI::OnTimeout(float distanceOnTimeout)
{
    Super::OnTimeout(distanceOnTimeout);
    // an unreachable socket is no failure: the attacker attaches where it stopped
    OnReachedTarget();
}

void UQTrait_QTE_AI::AttachAndAlignVictim()
{
    // The victim turns first because its socket turns with it. Snapping before that would put the
    // attacker where the socket was before the turn.
    if (const UQTrait_QTE_Human* human = Cast<UQTrait_QTE_Human>(m_otherPawnTrait))
        if (m_victim) m_victim->SetActorRotation(human->m_targetRotation);
    AttachToOtherPawn();
}

void UQTrait_QTE_AI::SnapToAttachmentSocket()
{
    AQPawn* pawn = GetTraitPawn();
    const USkeletalMeshComponent* mesh = m_victim ? m_victim->GetMesh() : nullptr;
    if (!pawn || !m_struggle || !mesh) return;
    const FTransform socket = mesh->GetSocketTransform(m_struggle->m_attachmentBoneName);
    const FRotator rotation = socket.Rotator();
    // The controller gets the same rotation, since a pawn that follows its control rotation would
    // otherwise be turned back to the old view.
    if (AController* controller = pawn->GetController()) controller->SetControlRotation(rotation);
    pawn->SetActorRotation(rotation);
    FVector location = socket.GetLocation();
    // A character's location is the centre of its capsule, so adding the half height puts the
    // bottom of the capsule on the socket. A socket at height 100 and a half height of 88 place
    // the pawn at 188.
    if (const UCapsuleComponent* capsule = pawn->GetCapsuleComponent()) location.Z += capsule->GetScaledCapsuleHalfHeight();
    pawn->SetActorLocation(location);
}

void UQTrait_QTE_AI::AttachToOtherPawn()
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    // Set before the snap and kept until DetachFromOtherPawn, which does nothing without it.
    m_isAttached = true;
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
    SnapToAttachmentSocket();
    if (m_collisionReduced)
    {
        pawn->SetPawnCollision(true, true);
        pawn->SetActorEnableCollision(true);
        m_collisionReduced = false;
    }
    // The pawn already stands on the socket, so its world position is kept. The parent test stops
    // the per-tick call from attaching again.
    if (m_victim && pawn->GetAttachParentActor() != m_victim) pawn->AttachRootComponentToActor(m_victim, NAME_None, EAttachLocation::KeepWorldPosition);
    if (m_struggle && m_struggle->m_disableAIMovement)
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->SetMovementMode(MOVE_None);
    // Each machine snaps the pawn to the socket in its own tick; replicated movement would pull
    // against that.
    pawn->SetReplicateMovement(false);
}

void UQTrait_QTE_AI::DetachFromOtherPawn()
{
    AQPawn* pawn = GetTraitPawn();
    // Several end paths call this, among them cancel, finish and the victim's DetachAttacker. The
    // flag makes the second call do nothing, so a pawn already released does not fall or turn
    // again.
    if (!m_isAttached || !pawn) return;
    m_isAttached = false;
    pawn->DetachRootComponentFromParent(true);
    const USkeletalMeshComponent* mesh = pawn->GetMesh();
    // The mesh's rotation becomes the pawn's and the controller's, so all three agree after the
    // release. Without a mesh the pawn keeps its own rotation.
    const FRotator rotation = mesh ? mesh->GetComponentRotation() : pawn->GetActorRotation();
    if (AController* controller = pawn->GetController()) controller->SetControlRotation(rotation);
    pawn->SetActorRotation(rotation);
    if (m_collisionReduced)
    {
        pawn->SetActorEnableCollision(true);
        pawn->SetPawnCollision(true, true);
        m_collisionReduced = false;
    }
    // Attaching may have set MOVE_None. Falling lets the movement component find the ground from
    // wherever the pawn was released.
    if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->SetMovementMode(MOVE_Falling);
    pawn->SetReplicateMovement(true);
}

// ---- states ---------------------------------------------------------------------------------------

bool UQTrait_QTE_AI::RunsTimedAttack() const
{
    const AQPawn* pawn = GetTraitPawn();
    return pawn && pawn->HasAuthority();
}

void UQTrait_QTE_AI::OnSetQTEState(QE_QTEState newState)
{
    Super::OnSetQTEState(newState);
    // Held in a local so that the call at the end still reaches this struggle even if FinishTrait
    // below changes m_struggle.
    UQQTEStruggle* struggle = m_struggle;
    if (!struggle)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_AI::OnSetQTEState: no struggle data!");
        CancelTrait();
        return;
    }
    AQPawn* pawn = GetTraitPawn();
    // The server times the attacker's attack, also in a player's struggle: a client that could hold
    // it off would never be hit.
    if (RunsTimedAttack())
    {
        // Each state change drops the pending attack, so a timer armed in one idle can not fire in
        // a later state.
        if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_timedAttackTimer);
        if (newState == QQTES_Idle)
        {
            const float minDelay = struggle->m_zombieDamageDelayMin;
            const float maxDelay = struggle->m_zombieDamageDelayMax;
            // A delay that is not above zero turns the timed attack off. An idle that plays only
            // once gets no timer; its end is handled by the victim's HandleMontageBlendingOut.
            if (struggle->m_loopingIdle && minDelay > 0.0f && maxDelay > 0.0f)
            {
                // FRand picks a point between the two delays: with 2 and 5 seconds and a roll of
                // 0.5, the attack comes after 2 + 3 * 0.5 = 3.5 seconds. The timer fires once;
                // entering the idle again rolls a new delay.
                const float delay = minDelay + (maxDelay - minDelay) * FMath::FRand();
                if (UWorld* world = GetWorld()) world->GetTimerManager().SetTimer(m_timedAttackTimer, this, &UQTrait_QTE_AI::DoTimedAttack, delay, false);
            }
            struggle->OnSetQTEState(newState);
            return;
        }
    }
    switch (newState)
    {
        case QQTES_Into:
            if (pawn) pawn->SetPawnCollision(true, false);
            // Marks the changed collision as a debt. The attach, the counter-attack, the detach
            // and the finish each pay it back if it is still open, and clear the flag.
            m_collisionReduced = true;
            break;
        case QQTES_HumanAttack:
            if (m_collisionReduced && pawn) pawn->SetPawnCollision(true, true);
            m_collisionReduced = false;
            break;
        case QQTES_FinishWithStumble:
            FinishTrait();
            break;
        default:
            break;
    }
    struggle->OnSetQTEState(newState);
}

void UQTrait_QTE_AI::DoTimedAttack()
{
    const AQPawn* pawn = GetTraitPawn();
    // The timer may fire after the pawn was released or the trait ended, and then no attack
    // follows.
    if (pawn && pawn->GetAttachParentActor() && IsTraitRunning()) SetQTEState(QQTES_AIAttack_Timer, true);
}

FName UQTrait_QTE_AI::GetCurrentPerformableAttackName() const
{
    // The index of the chosen attack is kept in the victim's half, so this half passes the
    // question on.
    return m_otherPawnTrait ? m_otherPawnTrait->GetCurrentPerformableAttackName() : NAME_None;
}

// ---- runtime data ---------------------------------------------------------------------------------

void UQTrait_QTE_AI::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    Super::PackRuntimeData(data);
    const AQPawn* pawn = GetTraitPawn();
    // Reports the real attachment of the pawn, not the m_isAttached flag. ApplyRuntimeData on the
    // other side reads it back.
    data.m_vecParam1.X = pawn && pawn->GetAttachParentActor() ? 1.0f : 0.0f;
}

void UQTrait_QTE_AI::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    Super::ApplyRuntimeData(data);
    // A record can attach the pawn but not detach it: 0 is ignored, and release comes with the end
    // of the trait. The negated comparison also drops a value that is not a number. Records of
    // another struggle are left out too.
    if (m_isAttached || !(data.m_vecParam1.X > 0.0f) || !IsRecordOfRunningStruggle(data)) return;
    AttachAndAlignVictim();
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
    // The victim has already been turned to its target, so it stops turning as well.
    if (m_otherPawnTrait) m_otherPawnTrait->m_reachTargetRotation = false;
}

FString UQTrait_QTE_AI::GetClientRecordProblem(const UObject* caller, const FQS_TraitRuntimeData& data) const
{
    FString problem = Super::GetClientRecordProblem(caller, data);
    // Runs only when the base checks found nothing, so the first problem is the one reported. A
    // flag of 0.5 is refused here.
    if (problem.IsEmpty() && data.m_vecParam1.X != 0.0f && data.m_vecParam1.X != 1.0f)
        problem = FString::Printf("reports the attached flag %g, which is neither 0 nor 1", data.m_vecParam1.X);
    return problem;
}

bool UQTrait_QTE_AI::AcceptClientFinish(const UObject* caller)
{
    // the victim's half ends the pair when its outcome animation ends, or when a once-played idle ends
    // a struggle that can not fail
    FString problem = ClientSenderProblem(caller, "finishes");
    if (problem.IsEmpty() && !IsClientEndState())
        problem = FString::Printf("finishes the struggle in %s, before it has an outcome", *GetQTEStateName());
    // Without a problem this returns true and RefuseClientRecord is not called; otherwise its
    // answer is returned.
    return problem.IsEmpty() || RefuseClientRecord(caller, "ServerFinishTrait", problem);
}

// ---- the end --------------------------------------------------------------------------------------

void UQTrait_QTE_AI::FinishHumanPartner()
{
    UQTrait_QTE_Human* human = Cast<UQTrait_QTE_Human>(m_otherPawnTrait);
    if (!human) return;
    // The links go first, because the victim's finish would otherwise finish its partner and come
    // back into this half.
    ClearPartnerLinks();
    if (human->IsTraitRunning()) human->FinishTrait();
}

void UQTrait_QTE_AI::CancelTraitInternal()
{
    // The struggle is told of its end while both halves are still linked and the pawn may still be
    // attached.
    if (m_struggle) m_struggle->HandleStruggleEnd();
    DetachFromOtherPawn();
    // a counter-attack under way is cancelled with the attacker; otherwise the victim's half finishes
    if (m_QTEState != QQTES_HumanAttack) FinishHumanPartner();
    Super::CancelTraitInternal();
}

void UQTrait_QTE_AI::FinishTraitInternal()
{
    // Taken once at the top, so the steps after the base call work on the same pawn.
    AQPawn* pawn = GetTraitPawn();
    if (m_collisionReduced)
    {
        if (pawn) pawn->SetPawnCollision(true, true);
        m_collisionReduced = false;
    }
    // a timer left from this struggle must not hit the next one
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_timedAttackTimer);
    Super::FinishTraitInternal();
    if (pawn)
    {
        pawn->StopCustomMontage(pawn->m_pendingMontage, false, false);
        // Only a living AI pawn goes back to its default behaviour; a dead one must not start
        // acting again.
        if (AQPawnAI* ai = Cast<AQPawnAI>(pawn); ai && !ai->IsDead()) ai->RunDefaultBehavior();
    }
    DetachFromOtherPawn();
    // a partner in an outcome state finishes by itself when its animation ends
    UQTrait_QTE* partner = m_otherPawnTrait;
    // States up to QQTES_Idle have no outcome yet, so a victim still in one of them would be left
    // held by nobody. The links are cleared first so its finish does not return here.
    if (partner && partner->IsTraitRunning() && partner->GetQTEState() <= QQTES_Idle)
    {
        ClearPartnerLinks();
        partner->FinishTrait();
    }
}
