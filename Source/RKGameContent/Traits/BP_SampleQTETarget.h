// ABP_SampleQTETarget (/Game/Blueprints/Traits/BP_SampleQTETarget): the mark of the sample struggle's
// target, spawned by the grabbed player's struggle trait on that player's machine only. It is hidden
// until the target is active and shown, and remembers whether the aim is on it (an attack is possible
// now), for the HUD side of content to read. Its root is scaled by the trait to the target's radius.
#pragma once

#include "Engine/Actor.h"
#include "Trait/QInterface_QTETarget.h"

class USceneComponent;

class ABP_SampleQTETarget : public AActor, public IQInterface_QTETarget
{
    DECLARE_CLASS(ABP_SampleQTETarget, AActor)

public:
    explicit ABP_SampleQTETarget(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void Show() override;
    void Hide() override;
    void SetIsAttackPossible(bool isAttackPossible) override;

    bool IsShown() const { return m_shown; }
    bool IsAttackPossible() const { return m_attackPossible; }

private:
    USceneComponent* m_root = nullptr;  // default subobject "Root"
    bool m_shown = false;
    bool m_attackPossible = false;
};
