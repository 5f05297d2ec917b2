// FQPointDamageEvent: the damage event of every weapon hit. Beside the engine's point event it says
// whether the hit was critical (the floating number shows it) and carries the normal of the weapon's
// swing arc, which pushes a body the blow killed. Engine code that asks for a point damage event
// (or any damage event) accepts it.
#pragma once

#include "Core/Math/Vector_NetQuantizeNormal.h"
#include "GameFramework/DamageEvents.h"

struct FQPointDamageEvent : public FPointDamageEvent
{
    static constexpr int32 ClassID = 10;

    using FPointDamageEvent::FPointDamageEvent;

    int32 GetTypeID() const override { return ClassID; }
    bool IsOfType(int32 id) const override { return id == ClassID || FPointDamageEvent::IsOfType(id); }

    bool m_isCritical = false;
    FVector_NetQuantizeNormal m_arcNormalOnDeath;
};
