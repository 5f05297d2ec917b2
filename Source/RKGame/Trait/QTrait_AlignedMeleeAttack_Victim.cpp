#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"

#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQTrait_AlignedMeleeAttack_Victim, "/Script/RKGame", CLASS_None)

UQTrait_AlignedMeleeAttack_Victim::UQTrait_AlignedMeleeAttack_Victim(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AlignedMeleeAttack_Victim");
    // its starts stay on the machine that makes them
    m_shouldReplicate = false;
}

void UQTrait_AlignedMeleeAttack_Victim::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_supportedAttacks", &UQTrait_AlignedMeleeAttack_Victim::m_supportedAttacks, CPF_Edit);
}

bool UQTrait_AlignedMeleeAttack_Victim::AcceptClientStart(const FQS_TraitExecutionData& data)
{
    const AQPawn* pawn = GetTraitPawn();
    return RefuseClientRecord("ServerOnActivatedTrait",
                              FString::Printf("aligned attack victim side of %s started by the client; only the server starts it",
                                              pawn ? *pawn->GetName() : TEXT("None")),
                              &LogQPawn);
}
