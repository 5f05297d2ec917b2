// UQPhysicalMaterial: the physical material designers put on the game's surfaces. Weapons,
// projectiles, vehicle wheels and the physics collision handler read its settings; the contact
// lookups fall back along m_parentMaterial (the gameplay-data module's layer).
#pragma once

#include "CoreUObject/Enum.h"
#include "PhysContact/QEnginePhysicalMaterial.h"

// How shots and projectiles react on a surface.
enum EQWeaponPhysicalReactionType : uint8
{
    QPRT_Attach = 0,
    QPRT_PassThrough = 1,
    QPRT_StopMovement = 2,
};
DECLARE_ENUM(EQWeaponPhysicalReactionType)

class UQPhysicalMaterial : public UQEnginePhysicalMaterial
{
    DECLARE_CLASS(UQPhysicalMaterial, UQEnginePhysicalMaterial)

public:
    using UQEnginePhysicalMaterial::UQEnginePhysicalMaterial;
    static void DeclareReflection(FClassBuilder& c);

    float m_burnMultipy = 1.0f;  // read by scripts only
    int32 m_audioPriority = 0;   // the highest of a wheel's surfaces decides its sound
    EQWeaponPhysicalReactionType m_defaultReactionType = QPRT_Attach;
    FName m_collisionContactType;  // contact type of physical impacts on it; none: no contact effects
};
