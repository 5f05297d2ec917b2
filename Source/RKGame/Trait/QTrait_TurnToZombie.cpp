#include "Trait/QTrait_TurnToZombie.h"

IMPLEMENT_CLASS(UQTrait_TurnToZombie, "/Script/RKGame", CLASS_None)

UQTrait_TurnToZombie::UQTrait_TurnToZombie(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_TurnToZombie");
    // its starts stay on the machine that makes them
    m_shouldReplicate = false;
}
