/*
 * Exposes an attractor's three editable fields to reflection and scales an attraction strength by
 * distance.
 */
#include "Actor/QSwarmAttractor.h"

#include "Engine/Actor.h"

IMPLEMENT_ENUM(QE_ATTRACTION_FALLOFF, "/Script/RKGame", FALLOFF_NONE, FALLOFF_LINEAR, FALLOFF_QUADRATIC, FALLOFF_INVERSE_LINEAR,
               FALLOFF_INVERSE_QUADRATIC, FALLOFF_MAX)
IMPLEMENT_STRUCT(FQSwarmAttractor, "/Script/RKGame")

void FQSwarmAttractor::DeclareReflection(FClassBuilder& c)
{
    c.Property("Actor", &FQSwarmAttractor::Actor, CPF_Edit | CPF_BlueprintVisible);
    c.Property("AttractionAmount", &FQSwarmAttractor::AttractionAmount, CPF_Edit | CPF_BlueprintVisible);
    c.Property("Falloff", &FQSwarmAttractor::Falloff, CPF_Edit | CPF_BlueprintVisible);
}

float FQSwarmAttractor::ApplyFalloff(float strength, QE_ATTRACTION_FALLOFF falloff, float distance)
{
    // Strength 8 at distance 2 gives 4 linear, 2 quadratic, 16 inverse linear and 32 inverse
    // quadratic. The two dividing cases need a distance above zero; a negative strength keeps its
    // sign in every case.
    switch (falloff)
    {
    case FALLOFF_LINEAR: return strength / distance;
    case FALLOFF_QUADRATIC: return strength / (distance * distance);
    case FALLOFF_INVERSE_LINEAR: return strength * distance;
    case FALLOFF_INVERSE_QUADRATIC: return strength * distance * distance;
    default: return strength;
    }
}
