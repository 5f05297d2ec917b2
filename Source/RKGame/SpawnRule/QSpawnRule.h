// UQSpawnRule: a visual definition of a spawned AI (meshes, materials, attachments), chosen per theme,
// enemy type and attribute by the spawn-rule table. So far the asset class the table refers to; its
// contents come with the AI spawning.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQSpawnRule : public UObject
{
    DECLARE_CLASS(UQSpawnRule, UObject)

public:
    using UObject::UObject;
};
