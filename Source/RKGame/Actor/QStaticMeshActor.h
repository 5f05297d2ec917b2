// AQStaticMeshActor: the game's static mesh actor: created dormant, and the AI may not use its interactions
// unless m_interactionValidation says so.
#pragma once

#include "Actor/QNavRelevantActor.h"
#include "Engine/StaticMeshActor.h"

class AQStaticMeshActor : public AStaticMeshActor
{
    DECLARE_CLASS(AQStaticMeshActor, AStaticMeshActor)

public:
    explicit AQStaticMeshActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    EQInteractionActorValidation m_interactionValidation = QIAV_AllDisabled;
};
