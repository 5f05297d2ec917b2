/*
 * Registers the game's physical material class and exposes its parent material as an editable
 * property.
 */
#include "PhysContact/QEnginePhysicalMaterial.h"

IMPLEMENT_CLASS(UQEnginePhysicalMaterial, "/Script/QEngine", CLASS_None)

void UQEnginePhysicalMaterial::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_parentMaterial", &UQEnginePhysicalMaterial::m_parentMaterial, CPF_Edit);
}
