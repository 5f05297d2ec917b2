// The physical-contact data of a level: per contact type ("FootstepDefault", "BulletImpact", a wheel's
// type...) the effects an impact on each physical material gives: a particle system, a decal material
// and a sound (the audio module's event, or whatever object a user of the sound cell expects there).
// A material may have several entries, each from a minimum impact value up (a light and a hard hit).
// AQPhysContactManager looks effects up in it.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UMaterialInterface;
class UParticleSystem;
class UPhysicalMaterial;

// The kinds of contact effect, as bits: what one lookup asks for and what a manager serves.
enum QE_PhysContactFilter : uint32
{
    QE_PCF_None = 0,
    QE_PCF_Particles = 1 << 0,
    QE_PCF_Decals = 1 << 1,
    QE_PCF_Sounds = 1 << 2,
    QE_PCF_All = QE_PCF_Particles | QE_PCF_Decals | QE_PCF_Sounds,
};

// One cell: the effects of one contact type on one material, from an impact value up.
struct FQPhysContactFX
{
    DECLARE_STRUCT(FQPhysContactFX)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Whether the cell holds an effect of the kind (one QE_PhysContactFilter bit).
    bool HasEffect(QE_PhysContactFilter kind) const;

    UPhysicalMaterial* m_physicalMaterial = nullptr;
    float m_minContextValue = 0.0f;  // the impact value (speed, units per second) the cell starts at
    UParticleSystem* m_particles = nullptr;
    UMaterialInterface* m_decal = nullptr;
    UObject* m_sound = nullptr;
};

struct FQPhysContactTypeData
{
    DECLARE_STRUCT(FQPhysContactTypeData)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_contactTypeName;
    TArray<FQPhysContactFX> m_effects;
};

class UQPhysContactData : public UObject
{
    DECLARE_CLASS(UQPhysContactData, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The entry of the contact type, or null.
    const FQPhysContactTypeData* FindContactType(FName contactTypeName) const;

    TArray<FQPhysContactTypeData> m_contactTypes;
};
