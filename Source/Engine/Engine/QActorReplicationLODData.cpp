/*
 * Registers the struct with the reflection system and exposes both of its fields as editable
 * properties under their own names.
 */
#include "Engine/QActorReplicationLODData.h"

#include "CoreUObject/CoreUObject.h"

IMPLEMENT_STRUCT(FQActorReplicationLODData, "/Script/Engine")

void FQActorReplicationLODData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_distance", &FQActorReplicationLODData::m_distance, CPF_Edit);
    c.Property("m_updateFrequency", &FQActorReplicationLODData::m_updateFrequency, CPF_Edit);
}
