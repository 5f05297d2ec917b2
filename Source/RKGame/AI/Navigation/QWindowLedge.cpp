#include "AI/Navigation/QWindowLedge.h"

#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(UQWindowLedge, "/Script/RKGame", CLASS_None)

void UQWindowLedge::DeclareReflection(FClassBuilder& c) {}
