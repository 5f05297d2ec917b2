#include "Trait/QTrait_Death.h"

IMPLEMENT_CLASS(UQTrait_Death, "/Script/RKGame", CLASS_None)

bool UQTrait_Death::StartDeath()
{
    if (IsTraitRunning()) return false;
    m_currentExecutionData = FQS_TraitExecutionData();
    m_state = QTS_Foreground;
    return true;
}
