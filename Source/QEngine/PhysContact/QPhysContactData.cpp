/*
 * Exposes the nested contact data to the property system and answers the two questions a lookup
 * puts to it. FindContactType picks the entry of a contact type, and HasEffect then tells whether
 * one of that entry's cells can serve the asked kind. Neither changes the data.
 */
#include "PhysContact/QPhysContactData.h"

#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"
#include "Physics/PhysicalMaterial.h"

IMPLEMENT_STRUCT(FQPhysContactFX, "/Script/QEngine")
IMPLEMENT_STRUCT(FQPhysContactTypeData, "/Script/QEngine")
IMPLEMENT_CLASS(UQPhysContactData, "/Script/QEngine", CLASS_None)

void FQPhysContactFX::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_physicalMaterial", &FQPhysContactFX::m_physicalMaterial, CPF_Edit);
    c.Property("m_minContextValue", &FQPhysContactFX::m_minContextValue, CPF_Edit);
    c.Property("m_particles", &FQPhysContactFX::m_particles, CPF_Edit);
    c.Property("m_decal", &FQPhysContactFX::m_decal, CPF_Edit);
    c.Property("m_sound", &FQPhysContactFX::m_sound, CPF_Edit);
}

bool FQPhysContactFX::HasEffect(QE_PhysContactFilter kind) const
{
    switch (kind)
    {
    case QE_PCF_Particles: return m_particles != nullptr;
    case QE_PCF_Decals: return m_decal != nullptr;
    case QE_PCF_Sounds: return m_sound != nullptr;
    // A combined mask such as QE_PCF_All matches no case and gives false, so callers must ask for
    // one bit at a time.
    default: return false;
    }
}

void FQPhysContactTypeData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_contactTypeName", &FQPhysContactTypeData::m_contactTypeName, CPF_Edit);
    c.Property("m_effects", &FQPhysContactTypeData::m_effects, CPF_Edit);
}

void UQPhysContactData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_contactTypes", &UQPhysContactData::m_contactTypes, CPF_Edit);
}

const FQPhysContactTypeData* UQPhysContactData::FindContactType(FName contactTypeName) const
{
    for (const FQPhysContactTypeData& contactType : m_contactTypes)
    {
        // When two entries share a name the first one wins, and this method does not reach the
        // later one's cells.
        if (contactType.m_contactTypeName == contactTypeName) return &contactType;
    }
    return nullptr;
}
