/*
 * Registers the trail impulse so that the editor and scripts can reach it.
 */
#include "Actor/QFireTrailActor.h"

IMPLEMENT_CLASS(AQFireTrailActor, "/Script/RKGame", CLASS_None)

void AQFireTrailActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_trailImpulse", &AQFireTrailActor::m_trailImpulse, CPF_Edit | CPF_BlueprintVisible);
}
