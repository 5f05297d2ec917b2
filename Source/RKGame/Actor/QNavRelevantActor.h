// AQNavRelevantActor: the actor base of doors and windows, the placed things the AI path finding and
// interaction checks care about. m_interactionValidation says whether the AI may use the actor's
// interactions at all, or leaves it to each interaction component. The navigation relevance itself
// comes with the AI's navigation work.
#pragma once

#include "CoreUObject/Enum.h"
#include "Engine/Actor.h"

enum EQInteractionActorValidation : uint8
{
    QIAV_ComponentBased,
    QIAV_AllEnabled,
    QIAV_AllDisabled,
};
DECLARE_ENUM(EQInteractionActorValidation)

class AQNavRelevantActor : public AActor
{
    DECLARE_CLASS(AQNavRelevantActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    EQInteractionActorValidation m_interactionValidation = QIAV_ComponentBased;
};
