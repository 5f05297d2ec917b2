#include "Trait/QTrait_Death.h"

IMPLEMENT_CLASS(UQTrait_Death, "/Script/RKGame", CLASS_None)

UQTrait_Death::UQTrait_Death(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Death");
    // its starts stay on the machine that makes them
    m_shouldReplicate = false;
}

bool UQTrait_Death::StartDeath()
{
    if (IsTraitRunning()) return false;
    m_traitExecutionData = FQS_TraitExecutionData();
    m_state = QTS_Foreground;
    return true;
}
