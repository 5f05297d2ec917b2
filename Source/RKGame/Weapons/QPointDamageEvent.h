// FQPointDamageEvent: the weapons' point damage. Beside the engine's point event it carries the
// normal of the weapon's swing arc, which pushes a body the blow killed.
#pragma once

#include "Core/Math/Vector_NetQuantizeNormal.h"
#include "GameFramework/DamageEvents.h"

struct FQPointDamageEvent : public FPointDamageEvent
{
    static constexpr int32 ClassID = 101;

    using FPointDamageEvent::FPointDamageEvent;

    int32 GetTypeID() const override { return ClassID; }
    bool IsOfType(int32 id) const override { return id == ClassID || FPointDamageEvent::IsOfType(id); }

    FVector_NetQuantizeNormal m_arcNormalOnDeath;
};
