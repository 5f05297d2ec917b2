// UPhysicalMaterial: what a surface is made of, as content names it: how it slides (friction), how
// it bounces (restitution), how heavy a body of it is (density, grams per cubic centimetre, giving a
// body's mass from its volume) and which surface type it reports to gameplay (footsteps, impact
// effects). Bodies and triangle-mesh sections point at one; a hit carries the one it struck.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Physics/EngineTypes.h"

class UPhysicalMaterial : public UObject
{
    DECLARE_CLASS(UPhysicalMaterial, UObject)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The surface type of a material that may be null (SurfaceType_Default then).
    static EPhysicalSurface DetermineSurfaceType(const UPhysicalMaterial* material)
    {
        return material ? material->SurfaceType : SurfaceType_Default;
    }

    // A body without a material of its own uses these values.
    static constexpr float DefaultFriction = 0.7f;
    static constexpr float DefaultRestitution = 0.3f;
    static constexpr float DefaultDensity = 1.0f;

    float Friction = DefaultFriction;
    float Restitution = DefaultRestitution;
    float Density = DefaultDensity;  // g/cm^3
    EPhysicalSurface SurfaceType = SurfaceType_Default;
};
