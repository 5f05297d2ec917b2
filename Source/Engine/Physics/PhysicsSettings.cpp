/*
 * Registers the settings class and its config property with reflection, and returns the class
 * default object as the shared instance.
 */
#include "Physics/PhysicsSettings.h"

IMPLEMENT_CLASS(UPhysicsSettings, "/Script/Engine", CLASS_Config)

void UPhysicsSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("bSubstepping", &UPhysicsSettings::bSubstepping, CPF_Config);
}

UPhysicsSettings* UPhysicsSettings::Get()
{
    return StaticClass()->GetDefaultObject<UPhysicsSettings>();
}
