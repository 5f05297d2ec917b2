#include "GameFramework/SpectatorPawn.h"

IMPLEMENT_CLASS(ASpectatorPawn, "/Script/Engine", CLASS_None)

ASpectatorPawn::ASpectatorPawn(const FObjectInitializer& init) : Super(init)
{
    bCanBeDamaged = false;
    // it lives on its player's machine only and never needs an AI
    bReplicates = false;
    AutoPossessAI = EAutoPossessAI::Disabled;
    BaseEyeHeight = 0.0f;
}
