#include "Trait/QQTEStruggle.h"

#include "Engine/Actor.h"
#include "Pawn/QPawn.h"

IMPLEMENT_STRUCT(FQQTETargetArea, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQTEDifficultySetting, "/Script/RKGame")
IMPLEMENT_CLASS(UQQTEStruggle, "/Script/RKGame", CLASS_None)

void FQQTETargetArea::DeclareReflection(FClassBuilder& c)
{
}

void FQQTEDifficultySetting::DeclareReflection(FClassBuilder& c)
{
}

void UQQTEStruggle::DeclareReflection(FClassBuilder& c)
{
}

bool UQQTEStruggle::HasTargetAttack() const
{
    return false;
}
