// UQEnginePhysicalMaterial: the gameplay-data module's layer of the game's physical materials. It adds
// the material that contact-effect lookups fall back to when the level's contact data has nothing for
// this one, so content can describe "wet concrete" once as "concrete" plus its differences.
#pragma once

#include "Physics/PhysicalMaterial.h"

class UQEnginePhysicalMaterial : public UPhysicalMaterial
{
    DECLARE_CLASS(UQEnginePhysicalMaterial, UPhysicalMaterial)

public:
    using UPhysicalMaterial::UPhysicalMaterial;
    static void DeclareReflection(FClassBuilder& c);

    // The next material of a lookup chain (none ends it); any physical material, but only game
    // materials continue the chain further.
    UPhysicalMaterial* m_parentMaterial = nullptr;
};
