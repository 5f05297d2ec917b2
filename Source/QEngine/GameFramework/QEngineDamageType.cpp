/*
 * Registers the damage type's class and exposes its contact type name to reflection as an editable
 * property.
 */
#include "GameFramework/QEngineDamageType.h"

IMPLEMENT_CLASS(UQEngineDamageType, "/Script/QEngine", CLASS_None)

UQEngineDamageType::UQEngineDamageType(const FObjectInitializer& init) : Super(init) {}

void UQEngineDamageType::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_physContactTypeName", &UQEngineDamageType::m_physContactTypeName, CPF_Edit);
}
