/*
 * Registers the decal's two script events, which its pool callbacks raise.
 */
#include "Actor/QAcidDecal.h"

IMPLEMENT_CLASS(AQAcidDecal, "/Script/RKGame", CLASS_None)

void AQAcidDecal::DeclareReflection(FClassBuilder& c)
{
    c.ScriptEvent("StartAcidBlueprint");
    c.ScriptEvent("OnActorReleasedToPool");
}
