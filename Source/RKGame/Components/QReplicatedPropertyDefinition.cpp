/*
 * Describes the property definition's fields to reflection; the record index is transient, so it
 * is not saved, and the default value is readable from Blueprints but not editable.
 */
#include "Components/QReplicatedPropertyDefinition.h"

IMPLEMENT_STRUCT(FQReplicatedPropertyDefinition, "/Script/RKGame")

void FQReplicatedPropertyDefinition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dataIndex", &FQReplicatedPropertyDefinition::m_dataIndex, CPF_Transient);
    c.Property("m_propertyName", &FQReplicatedPropertyDefinition::m_propertyName, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_defaultValue", &FQReplicatedPropertyDefinition::m_defaultValue, CPF_BlueprintReadOnly);
    c.Property("m_hasRepNotify", &FQReplicatedPropertyDefinition::m_hasRepNotify, CPF_Edit);
}
