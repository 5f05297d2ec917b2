/*
 * Publishes the surface settings to reflection, where designers can edit them and scripts can read
 * but not write them.
 */
#include "Components/QPhysicalMaterial.h"

IMPLEMENT_ENUM(EQWeaponPhysicalReactionType, "/Script/RKGame", QPRT_Attach, QPRT_PassThrough, QPRT_StopMovement)
IMPLEMENT_CLASS(UQPhysicalMaterial, "/Script/RKGame", CLASS_None)

void UQPhysicalMaterial::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_burnMultipy", &UQPhysicalMaterial::m_burnMultipy, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_audioPriority", &UQPhysicalMaterial::m_audioPriority, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_defaultReactionType", &UQPhysicalMaterial::m_defaultReactionType, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    // Stays none until set, and the collision handler then skips impacts in which this is the
    // first body's material.
    c.Property("m_collisionContactType", &UQPhysicalMaterial::m_collisionContactType, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}
