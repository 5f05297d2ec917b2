#include "Interaction/QInteractionComponent.h"

IMPLEMENT_CLASS(UQInteractionComponent, "/Script/RKGame", CLASS_None)
