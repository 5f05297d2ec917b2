#include "Trait/QTrait_Death.h"

IMPLEMENT_CLASS(UQTrait_Death, "/Script/RKGame", CLASS_None)

UQTrait_Death::UQTrait_Death(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Death");
    m_supportsRagdoll = true;
    // every machine starts it from the pawn's own death: no record is sent or taken
    m_shouldReplicate = false;
}

void UQTrait_Death::DeclareReflection(FClassBuilder& c)
{
    c.Function("StartDeath", &UQTrait_Death::StartDeath, FUNC_BlueprintCallable);
}

bool UQTrait_Death::StartDeath()
{
    FQS_TraitExecutionData data;
    return ActivateTraitInternal(data);
}
