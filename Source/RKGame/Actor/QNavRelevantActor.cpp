/*
 * Registers the validation enum and the actor class for reflection and exposes
 * m_interactionValidation as an editable property.
 */
#include "Actor/QNavRelevantActor.h"

IMPLEMENT_ENUM(EQInteractionActorValidation, "/Script/RKGame", QIAV_ComponentBased, QIAV_AllEnabled, QIAV_AllDisabled)
IMPLEMENT_CLASS(AQNavRelevantActor, "/Script/RKGame", CLASS_None)

void AQNavRelevantActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_interactionValidation", &AQNavRelevantActor::m_interactionValidation, CPF_Edit);
}
