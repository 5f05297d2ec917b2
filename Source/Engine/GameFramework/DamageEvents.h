// Damage events: what a hit carries to TakeDamage. The base event has only the damage type; point and
// radial events (with hit information) derive from it and answer IsOfType for their class id.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "GameFramework/DamageType.h"

struct FDamageEvent
{
    static constexpr int32 ClassID = 0;

    FDamageEvent() = default;
    explicit FDamageEvent(TSubclassOf<UDamageType> damageTypeClass) : DamageTypeClass(damageTypeClass) {}
    virtual ~FDamageEvent() = default;

    virtual int32 GetTypeID() const { return ClassID; }
    virtual bool IsOfType(int32 id) const { return id == ClassID; }
    // The damage type's default object: the settings of this kind of damage.
    const UDamageType* GetDamageTypeDefault() const;

    TSubclassOf<UDamageType> DamageTypeClass;
};
