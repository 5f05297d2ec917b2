#include "Trait/QTrait_EnterAndLeaveCover.h"


IMPLEMENT_CLASS(UQTrait_EnterAndLeaveCover, "/Script/RKGame", CLASS_None)

UQTrait_EnterAndLeaveCover::UQTrait_EnterAndLeaveCover(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_EnterAndLeaveCover");
    // the server's AI takes cover: the client records it refuses outright
    m_serverOnlyRecords = QSOR_All;
}

