// UQAISensorComponent: the common base of the AI controller's sensors (vision, hearing, nearby
// enemies). It finds the target list of its owner, which the sensors fill. Server game thread only.
#pragma once

#include "Engine/ActorComponent.h"

class UQAITargetListComponent;

class UQAISensorComponent : public UActorComponent
{
    DECLARE_CLASS(UQAISensorComponent, UActorComponent)

public:
    explicit UQAISensorComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The owner's target list: the one found at registration or, when the owner's list registered
    // after the sensor (a controller's own sensors come before the lists its content adds), found now.
    UQAITargetListComponent* GetTargetList();

protected:
    void OnRegister() override;
    void OnUnregister() override;

    UQAITargetListComponent* m_targetList = nullptr;
};
