/*
 * Exposes the pool list to content: editable in class defaults, read-only to Blueprints.
 */
#include "Actor/QActorPoolSetup.h"

IMPLEMENT_CLASS(UQActorPoolSetup, "/Script/RKGame", CLASS_None)

void UQActorPoolSetup::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorPools", &UQActorPoolSetup::m_actorPools, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}
