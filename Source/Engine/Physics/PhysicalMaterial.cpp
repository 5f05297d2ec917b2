/*
 * Registers the material class and exposes its four values by name as editable properties; their
 * defaults come from the member initialisers.
 */
#include "Physics/PhysicalMaterial.h"

IMPLEMENT_CLASS(UPhysicalMaterial, "/Script/Engine", CLASS_None)

void UPhysicalMaterial::DeclareReflection(FClassBuilder& c)
{
    c.Property("Friction", &UPhysicalMaterial::Friction, CPF_Edit);
    c.Property("Restitution", &UPhysicalMaterial::Restitution, CPF_Edit);
    c.Property("Density", &UPhysicalMaterial::Density, CPF_Edit);
    c.Property("SurfaceType", &UPhysicalMaterial::SurfaceType, CPF_Edit);
}
