// FCollisionResponseParams: how a query by channel answers each object type. A trace is blocked
// only by a body that blocks the trace's channel and whose object type the query itself blocks;
// by default the query blocks everything, so the body's response decides.
#pragma once

#include "Physics/CollisionResponseContainer.h"

struct FCollisionResponseParams
{
    FCollisionResponseParams() = default;
    explicit FCollisionResponseParams(ECollisionResponse defaultResponse) : CollisionResponse(defaultResponse) {}
    explicit FCollisionResponseParams(const FCollisionResponseContainer& responses) : CollisionResponse(responses) {}

    FCollisionResponseContainer CollisionResponse{ECR_Block};

    static const FCollisionResponseParams DefaultResponseParam;
};
