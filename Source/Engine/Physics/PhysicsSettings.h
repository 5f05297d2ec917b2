// UPhysicsSettings: the project's physics settings, its default object filled from the engine
// configuration (section "[/Script/Engine.PhysicsSettings]"). So far the substepping switch (the
// physics scene does not substep yet).
#pragma once

#include "CoreUObject/CoreUObject.h"

class UPhysicsSettings : public UObject
{
    DECLARE_CLASS(UPhysicsSettings, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The default object, which holds the settings.
    static UPhysicsSettings* Get();

    bool bSubstepping = false;  // config
};
