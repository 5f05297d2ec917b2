/*
 * Keeps the victim of a paired melee attack where it stands until the attacker's trait gives it
 * targets, and closes both sides together. m_lastAttack has to be set before activation, because
 * ActivatedTrait copies the movement options, timeout and thresholds from it into the fields of
 * the interaction base. Start and runtime records sent by a client both go to RefuseClientRecord.
 * FinishVictimTrait hands control to the attacker's trait first and ends its own side afterwards.
 */
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Weapons/QAlignedMeleeAttack.h"

IMPLEMENT_CLASS(UQTrait_AlignedMeleeAttack_Victim, "/Script/RKGame", CLASS_None)

UQTrait_AlignedMeleeAttack_Victim::UQTrait_AlignedMeleeAttack_Victim(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AlignedMeleeAttack_Victim");
}

void UQTrait_AlignedMeleeAttack_Victim::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_AlignedMeleeAttack_Victim;
    constexpr EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient;
    c.Property("m_supportedAttacks", &T::m_supportedAttacks, CPF_Edit);
    c.Property("m_attackingTrait", &T::m_attackingTrait, ReadOnly);
    c.Property("m_lastAttack", &T::m_lastAttack, ReadOnly);
    c.Function("FinishVictimTrait", &T::FinishVictimTrait, FUNC_BlueprintCallable);
}

bool UQTrait_AlignedMeleeAttack_Victim::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    return RefuseClientRecord(caller, "ServerOnActivatedTrait",
                              FString::Printf("aligned attack victim side of %s started by the client; only the attacker's side starts it",
                                              GetTraitPawn() ? *GetTraitPawn()->GetName() : TEXT("None")),
                              &LogQPawn);
}

bool UQTrait_AlignedMeleeAttack_Victim::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    return RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData",
                              FString::Printf("aligned attack victim side of %s sent a record; its targets come from the attacker's side",
                                              GetTraitPawn() ? *GetTraitPawn()->GetName() : TEXT("None")));
}

void UQTrait_AlignedMeleeAttack_Victim::ActivatedTrait()
{
    Super::ActivatedTrait();
    AQPawn* pawn = GetTraitPawn();
    // until the attacker's side sets them the victim stays where it is
    if (pawn)
    {
        m_targetLocation = pawn->GetActorLocation();
        // Yaw alone is kept so the victim stays upright: a pawn at pitch 20, yaw 90 gets the
        // target (0, 90, 0).
        m_targetRotation = FRotator(0.0f, pawn->GetActorRotation().Yaw, 0.0f);
    }
    // Without an attack the options and thresholds keep the values they had before.
    if (const UQAlignedMeleeAttack* attack = m_lastAttack)
    {
        m_reachTargetLocation = attack->m_moveVictimToAttacker;
        m_reachTargetRotation = attack->m_rotateVictimToAttacker;
        m_timeout = attack->m_movementTimeout;
        m_reachTargetLocationThreshold = attack->m_reachTargetLocationThreshold;
        m_reachTargetRotationThreshold = attack->m_reachTargetRotationThreshold;
        // the interaction's activation read the parts before they were set here
        m_hasReachedLocation = !m_reachTargetLocation;
        // A part the attack does not ask for counts as reached from the start. An attack that only
        // rotates its victim sets location reached to true and waits for the rotation alone.
        m_hasReachedRotation = !m_reachTargetRotation;
    }
    if (pawn && pawn->HasAuthority() && Cast<AQAIController>(pawn->GetController()))
        if (AQPawnAI* ai = Cast<AQPawnAI>(pawn)) ai->EnableAI(false);
}

void UQTrait_AlignedMeleeAttack_Victim::FinishVictimTrait()
{
    // The attacker goes first so that its damage is dealt before this side ends. Its finish may
    // already have ended this trait, hence the conditional finish below.
    if (UQTrait_AlignedMeleeAttack_Attacker* attacker = m_attackingTrait) attacker->FinishAttackerTrait();
    FinishTraitIfRunning();
}
