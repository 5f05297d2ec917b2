/*
 * Runs the victim's side of a struggle, which the attacker's half starts on each machine through
 * StartAsVictim. Activation puts the weapons away, turns the victim to its attacker and enters
 * QQTES_Into; from there the end of each animation moves the state on through
 * HandleMontageBlendingOut. PerformAttack picks a counter-attack by name and keeps its index in
 * m_currentAttackIndex, which PackRuntimeData and ApplyRuntimeData carry between machines. The
 * finish ends the attacker where this machine decides, then gives back the view and the weapons.
 * The last two methods check what a client reports before the server takes it.
 */
#include "Trait/QTrait_QTE_Human.h"

#include "AI/Controllers/QAIController.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_QTE_AI.h"

IMPLEMENT_CLASS(UQTrait_QTE_Human, "/Script/RKGame", CLASS_Config)

namespace
{
// the inventory slot types a grabbed human puts away
constexpr uint8 QTEHumanHolsteredSlots[] = {QIST_MainHand, QIST_OffHand};
const FName NAME_QTEHumanCameraSocket("Camera_1P");
constexpr float QTEHumanFacingMinDistance = 1e-4f;
}  // namespace

UQTrait_QTE_Human::UQTrait_QTE_Human(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_QTE_Human");
    m_disableAI = true;
    // The victim only turns towards its attacker; it is the attacker that walks.
    m_reachTargetLocation = false;
    m_QTEState = QQTES_None;
    m_isAttacker = false;
    m_initialReplication = false;
    m_endDictatedByServer = false;
}

void UQTrait_QTE_Human::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_QTE_Human;
    c.Function("HandleMontageBlendingOut", &T::HandleMontageBlendingOut, FUNC_BlueprintCallable);
    c.Function("PerformAttack", &T::PerformAttack, FUNC_BlueprintCallable);
    c.Function("DeactivateCurrentWeapon", &T::DeactivateCurrentWeapon, FUNC_BlueprintCallable);
    c.Function("ReactivateCurrentWeapon", &T::ReactivateCurrentWeapon, FUNC_BlueprintCallable);
    c.Function("DetachAttacker", &T::DetachAttacker, FUNC_BlueprintCallable);
    c.Function("ApplyStumbleBack", &T::ApplyStumbleBack, FUNC_BlueprintEvent);
}

// ---- starting -------------------------------------------------------------------------------------

bool UQTrait_QTE_Human::StartAsVictim(UQTrait_QTE* attackerTrait, UClass* struggleClass, bool isAttacker, int32 difficulty)
{
    // The link is set before activation because ActivatedTrait reads it to face the attacker.
    m_otherPawnTrait = attackerTrait;
    FQS_TraitExecutionData data;
    // A class that is not a UQQTEStruggle is replaced by null, so no foreign class gets into the
    // start record.
    data.m_objectParam1 = struggleClass && struggleClass->IsChildOf(UQQTEStruggle::StaticClass()) ? struggleClass : nullptr;
    data.m_intParam1 = difficulty;
    data.m_boolParam1 = isAttacker;
    // The internal call starts the trait on this machine only, as each machine's attacker half
    // makes the same call for itself.
    return ActivateTraitInternal(data);
}

void UQTrait_QTE_Human::FaceAttacker()
{
    const AQPawn* pawn = GetTraitPawn();
    const AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    if (!pawn || !partnerPawn) return;
    FVector toAttacker = partnerPawn->GetActorLocation() - pawn->GetActorLocation();
    // Height is dropped so the victim turns without tilting. With the attacker 300 ahead, 400 to
    // the side and 50 higher, the flat distance is 500, the direction (0.6, 0.8, 0) and the yaw
    // about 53 degrees.
    toAttacker.Z = 0.0f;
    // Pawns standing almost on the same spot give a vector too short to normalise, so it is left
    // as it is.
    if (toAttacker.Size() > QTEHumanFacingMinDistance) toAttacker = toAttacker.GetSafeNormal();
    FRotator facing = toAttacker.Rotation();
    facing.Pitch = 0.0f;
    facing.Roll = 0.0f;
    SetTargetRotation(facing);
}

void UQTrait_QTE_Human::ActivatedTrait()
{
    // The trait object is used again for later struggles, so the old state and both attack indices
    // are cleared before the base activates. An index of -1 means no attack.
    m_QTEState = QQTES_None;
    m_currentAttackIndex = -1;
    m_lockedAttackIndex = -1;
    Super::ActivatedTrait();
    AQPawn* pawn = GetTraitPawn();
    if (!pawn)
    {
        UE_LOG(LogQPawn, Error, "UQTrait_QTE_Human::ActivatedTrait: No trait pawn!");
        CancelTrait();
        return;
    }
    // Only a victim led by an AI controller has its root motion stopped here. For the others the
    // turn is switched off, and the block below switches it on again when there is an attacker to
    // face.
    if (Cast<AQAIController>(pawn->GetController()))
        pawn->StopMontageRootMotion();
    else
        m_reachTargetRotation = false;
    if (!m_struggle)
    {
        UE_LOG(LogQPawn, Error, "UQTrait_QTE_Human::ActivatedTrait: No struggleData!");
        CancelTrait();
        return;
    }
    if (m_otherPawnTrait && m_otherPawnTrait->GetTraitPawn())
    {
        FaceAttacker();
        m_reachTargetRotation = true;
    }
    DeactivateCurrentWeapon();
    // Comes last, when the struggle is known to exist and the weapons are away, since entering a
    // state sets off its reactions at once.
    SetQTEState(QQTES_Into, true);
}

// ---- running --------------------------------------------------------------------------------------

void UQTrait_QTE_Human::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    if (!IsTraitRunning()) return;
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn)
    {
        CancelTrait();
        return;
    }
    // During the grab and the idle the victim needs a running attacker and cancels without one. In
    // an outcome state it may outlive the attacker, so that its animation can play to the end.
    const bool forming = m_QTEState == QQTES_Into || m_QTEState == QQTES_Idle;
    if (forming && (!m_otherPawnTrait || !m_otherPawnTrait->GetTraitPawn() || !m_otherPawnTrait->IsTraitRunning()))
    {
        CancelTrait();
        return;
    }
    const AQPawn* partnerPawn = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    // once the attacker hangs on the victim, or the struggle has its outcome, the victim stops turning
    if (!partnerPawn || partnerPawn->GetAttachParentActor() || m_QTEState > QQTES_Idle)
        m_reachTargetRotation = false;
    else
        FaceAttacker();
    if (!m_struggle)
    {
        UE_LOG(LogQPawn, Error, "UQTrait_QTE_Human::OnTickTrait: No struggleData!");
        CancelTrait();
    }
}

void UQTrait_QTE_Human::HandleMontageBlendingOut()
{
    // The end of an animation is what moves the struggle on: the grab leads to the idle, and an
    // outcome leads to the finish. In other states the event is ignored.
    switch (m_QTEState)
    {
        case QQTES_Into:
            SetQTEState(QQTES_Idle, true);
            return;
        case QQTES_Idle:
        {
            // A looping idle does not end with its animation; the attacker's timer or a
            // counter-attack ends it. In a once-played idle with attack 1 locked and area 1 naming
            // an attack, that attack is performed; with -1 locked, the struggle fails or simply
            // ends.
            if (!m_struggle || m_struggle->m_loopingIdle) return;
            // the idle played once: the locked attack, else a failure or the end
            if (m_struggle->IsValidTargetAreaIndex(m_lockedAttackIndex) && !m_struggle->m_targetAreas[m_lockedAttackIndex].m_targetAttackName.IsNone())
                PerformAttack(m_struggle->m_targetAreas[m_lockedAttackIndex].m_targetAttackName);
            else if (m_struggle->m_attackCanBeFailed)
                SetQTEState(QQTES_AIAttack_Failure, true);
            else
                FinishAttackerThenSelf();
            return;
        }
        case QQTES_AIAttack_Timer:
        case QQTES_AIAttack_Failure:
        case QQTES_HumanAttack:
            FinishAttackerThenSelf();
            return;
        default:
            return;
    }
}

void UQTrait_QTE_Human::FinishAttackerThenSelf()
{
    UQTrait_QTE_AI* attacker = Cast<UQTrait_QTE_AI>(m_otherPawnTrait);
    if (attacker && attacker->IsTraitRunning())
    {
        // With the links cleared, the attacker's finish can not finish this half as well; that is
        // done below, once.
        ClearPartnerLinks();
        // The server ends the attacker: the deciding machine (or the server itself) asks for it; a
        // machine that only watches ends its copy without asking, which the server would refuse.
        const AQPawn* attackerPawn = attacker->GetTraitPawn();
        if (HasGameplayAuthority() || (attackerPawn && attackerPawn->HasAuthority()))
            attacker->FinishTrait();
        else
            attacker->FinishTraitFromReplication();
    }
    if (IsTraitRunning()) FinishTrait();
}

void UQTrait_QTE_Human::ClearCurrentAttack()
{
    // Only the choice is dropped; the state stays as it is.
    m_currentAttackIndex = -1;
}

void UQTrait_QTE_Human::PerformAttack(FName attackName)
{
    // The old choice is dropped even when the new name is not found, in which case the state does
    // not change either.
    m_currentAttackIndex = -1;
    if (m_struggle)
    {
        for (int32 i = 0; i < m_struggle->m_targetAreas.Num(); ++i)
        {
            // The first area with the name wins: for areas named A, B, B, the attack B gives index
            // 1.
            if (m_struggle->m_targetAreas[i].m_targetAttackName != attackName) continue;
            m_currentAttackIndex = i;
            break;
        }
    }
    if (m_currentAttackIndex != -1) SetQTEState(QQTES_HumanAttack, true);
}

FName UQTrait_QTE_Human::GetCurrentPerformableAttackName() const
{
    // An index of -1, or one outside the target areas, gives NAME_None, so callers need not check
    // it first.
    if (!m_struggle || !m_struggle->IsValidTargetAreaIndex(m_currentAttackIndex)) return NAME_None;
    return m_struggle->m_targetAreas[m_currentAttackIndex].m_targetAttackName;
}

FString UQTrait_QTE_Human::GetDebugText() const
{
    FString text = Super::GetDebugText();
    if (m_currentAttackIndex < 0)
        text += "\n  Attack: none";
    else
        text += FString::Printf("\n  Attack: %s", *GetCurrentPerformableAttackName().ToString());
    return text;
}

void UQTrait_QTE_Human::OnSetQTEState(QE_QTEState newState)
{
    Super::OnSetQTEState(newState);
    // The trait finishes before the stumble event runs, so the attacker and the view are dealt
    // with before a script moves the pawn.
    if (newState != QQTES_FinishWithStumble) return;
    FinishTrait();
    ApplyStumbleBack();
}

// ---- weapons and the attacker ---------------------------------------------------------------------

void UQTrait_QTE_Human::DeactivateCurrentWeapon()
{
    const AQPawn* pawn = GetTraitPawn();
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory) return;
    // Both hands are emptied, as either may hold a weapon. ReactivateCurrentWeapon brings the
    // equipment back at the end.
    for (const uint8 slot : QTEHumanHolsteredSlots) inventory->ActivateNoneInventoryItem(slot);
}

void UQTrait_QTE_Human::ReactivateCurrentWeapon()
{
    // Only the machine that decides the struggle restores the equipment, so the others do not
    // change the inventory on their own.
    if (!HasGameplayAuthority()) return;
    const AQPawn* pawn = GetTraitPawn();
    if (AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr) inventory->RestoreCurrentActivatedEquipSlot();
}

void UQTrait_QTE_Human::DetachAttacker()
{
    UQTrait_QTE_AI* attacker = Cast<UQTrait_QTE_AI>(m_otherPawnTrait);
    if (attacker && attacker->IsTraitRunning()) attacker->DetachFromOtherPawn();
}

// ---- runtime data ---------------------------------------------------------------------------------

void UQTrait_QTE_Human::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    Super::PackRuntimeData(data);
    // The index travels as a float, with -1 for no attack. GetRecordAttackIndex rounds it back to
    // a whole number.
    data.m_vecParam1.X = static_cast<float>(m_currentAttackIndex);
}

int32 UQTrait_QTE_Human::GetRecordAttackIndex(const FQS_TraitRuntimeData& data) const
{
    // Infinity or a value that is not a number has no index to round to, so it counts as no
    // attack.
    if (!FMath::IsFinite(data.m_vecParam1.X)) return -1;
    // halves round up: 0.5 is 1, -0.5 is 0
    const int32 index = FMath::RoundToInt(data.m_vecParam1.X);
    // An index the struggle does not have also becomes -1: with three target areas 2 is kept and 3
    // is not.
    return m_struggle && m_struggle->IsValidTargetAreaIndex(index) ? index : -1;
}

void UQTrait_QTE_Human::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    // The attack in hand is taken before the state, so the state's animation event names the attack
    // (an outcome's counter-attack). Only a record of the running struggle carries it, and the
    // deciding machine keeps its own (the server's copy of its record may be older).
    const UWorld* world = GetWorld();
    const bool decidesHere = world && world->GetNetMode() == NM_Client && HasGameplayAuthority();
    const bool ofRunningStruggle = IsRecordOfRunningStruggle(data);
    // The old values are kept to tell, after the base call, whether the attack changed while the
    // state stayed the same.
    const int32 oldIndex = m_currentAttackIndex;
    const QE_QTEState oldState = m_QTEState;
    if (ofRunningStruggle && !decidesHere) m_currentAttackIndex = GetRecordAttackIndex(data);
    Super::ApplyRuntimeData(data);
    // If the state changed too, its animation event has already gone out with the new attack, and
    // a second one would play it twice.
    if (m_currentAttackIndex == oldIndex || !IsTraitRunning() || m_QTEState != oldState) return;
    // The state came before the attack (the partner's record of the same change arrived first): the
    // animations of both halves learn the attack now.
    SendVimEvent(m_QTEState);
    // The attacker gets the event only when it is in the same state; otherwise its own state
    // change will bring it.
    if (m_otherPawnTrait && m_otherPawnTrait->GetQTEState() == m_QTEState) m_otherPawnTrait->SendVimEvent(m_QTEState);
}

// ---- ending ---------------------------------------------------------------------------------------

void UQTrait_QTE_Human::FinishTraitInternal()
{
    // the attacker's finish may come back here (it finishes a partner still in the grab)
    if (m_isFinishing) return;
    // Finishing the attacker below may call this method again, because the attacker finishes a
    // partner that has no outcome yet. The flag lets only the outer call do the work.
    m_isFinishing = true;
    if (HasGameplayAuthority() && m_otherPawnTrait && m_otherPawnTrait->GetTraitPawn() && m_otherPawnTrait->IsTraitRunning())
        m_otherPawnTrait->FinishTrait();
    // The links are cleared only if the attacker still points here; by now it may belong to
    // another victim.
    if (m_otherPawnTrait && m_otherPawnTrait->m_otherPawnTrait == this) ClearPartnerLinks();
    Super::FinishTraitInternal();
    DetachAttacker();
    m_isFinishing = false;
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    pawn->StopCustomMontage(pawn->m_pendingMontage, false, false);
    if (AController* controller = pawn->GetController())
    {
        const FRotator current = controller->GetControlRotation();
        const USkeletalMeshComponent* mesh = pawn->GetMesh();
        // The pitch comes from the camera socket, so the view goes on from where the animation
        // left it, while yaw and roll stay. A socket pitch of -20 and a control rotation of pitch
        // 5 and yaw 90 give pitch -20 and yaw 90.
        const float pitch = mesh ? mesh->GetSocketRotation(NAME_QTEHumanCameraSocket).Pitch : current.Pitch;
        controller->SetControlRotation(FRotator(pitch, current.Yaw, current.Roll));
    }
    ReactivateCurrentWeapon();
}

// ---- the server's checks of client records ---------------------------------------------------------

FString UQTrait_QTE_Human::GetClientRecordProblem(const UObject* caller, const FQS_TraitRuntimeData& data) const
{
    // The base checks come first, and the first problem found is the one returned.
    const FString problem = Super::GetClientRecordProblem(caller, data);
    if (!problem.IsEmpty()) return problem;
    // the pawn has already refused a record whose fields are no numbers
    const int32 index = FMath::RoundToInt(data.m_vecParam1.X);
    // -1 is allowed, as it means no attack. With three target areas, -1 to 2 pass and 3 is
    // refused.
    if (index != -1 && !m_struggle->IsValidTargetAreaIndex(index))
        return FString::Printf("reports attack %d of a struggle with %d target areas", index, m_struggle->m_targetAreas.Num());
    // A counter-attack needs an area that names an attack; an area without a name can be targeted
    // but performs nothing.
    if (data.m_byteParam1 == QQTES_HumanAttack && (index == -1 || m_struggle->m_targetAreas[index].m_targetAttackName.IsNone()))
        return FString::Printf("reports a counter-attack with attack %d, which performs none", index);
    // The attack in hand changes during the struggle proper only, or with the counter-attack that ends
    // it (the attacker's record of the change may have set the state here first).
    const bool counterAttack = data.m_byteParam1 == QQTES_HumanAttack && m_QTEState == QQTES_HumanAttack;
    // In QQTES_Into a change from -1 to 0 is refused, while in QQTES_Idle it passes. A record that
    // repeats the current index passes in any state.
    if (index != m_currentAttackIndex && m_QTEState != QQTES_Idle && !counterAttack)
        return FString::Printf("changes the attack from %d to %d in %s", m_currentAttackIndex, index, *GetQTEStateName());
    return FString();
}

bool UQTrait_QTE_Human::AcceptClientFinish(const UObject* caller)
{
    // The sender is checked before anything else, so a finish from the wrong connection is refused
    // even when the struggle could end.
    const FString senderProblem = ClientSenderProblem(caller, "finishes");
    if (!senderProblem.IsEmpty()) return RefuseClientRecord(caller, "ServerFinishTrait", senderProblem);
    const bool attackerGone = !m_otherPawnTrait || !m_otherPawnTrait->IsTraitRunning();
    // Unlike the attacker's check, this one also accepts a finish without an outcome once the
    // attacker is gone, since there is no struggle left to decide.
    if (IsClientEndState() || attackerGone) return true;
    return RefuseClientRecord(caller, "ServerFinishTrait", FString::Printf("finishes the struggle in %s, before its outcome", *GetQTEStateName()));
}
