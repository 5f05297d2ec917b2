// UQPlacedPooledRelevantComponent: marks an actor class as one that levels may place as pooled
// records (UQPPRAManager). The tools read m_usePPRA when they turn placed actors into records; the
// running game does not.
#pragma once

#include "Engine/ActorComponent.h"

class UQPlacedPooledRelevantComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlacedPooledRelevantComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool m_usePPRA = true;
};
