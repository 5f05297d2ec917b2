// UQAITargetListComponent: the AI controller's eight target slots, which its sensors fill and its
// behaviour reads: the best target (the one of highest aggro) and the record of an actor. So far the
// slots, the lookups and the owning controller; creating and replacing targets, the per-frame
// refresh and the aggro ranking come with the target list's own work (until then nothing picks a
// best target, so the behaviour sees none). Server game thread only.
#pragma once

#include "AI/Targets/QAITarget.h"
#include "Engine/ActorComponent.h"

class AQAIController;

class UQAITargetListComponent : public UActorComponent
{
    DECLARE_CLASS(UQAITargetListComponent, UActorComponent)

public:
    static constexpr int32 NumTargets = 8;

    explicit UQAITargetListComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The first slot, valid or not, whose actor is actor; null for a null actor or no match.
    FQAITarget* GetTargetByActorSearch(const AActor* actor);
    // The slot at m_bestTargetIndex; null while there is no best target.
    FQAITarget* GetTargetWithHighestAggro();
    // Every slot becomes an empty record named "No target".
    void ClearTargets();
    AQAIController* GetController() const { return m_controller; }

    int32 m_bestTargetIndex = -1;  // slot of the highest aggro, -1 for none
    FQAITarget m_targets[NumTargets];

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    // The owner, which must be an AI controller.
    virtual void CacheOwningController();
    virtual void ClearOwningController() { m_controller = nullptr; }

    AQAIController* m_controller = nullptr;
};
