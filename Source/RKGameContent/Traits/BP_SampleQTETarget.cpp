/*
 * Keeps a target mark hidden until it is shown through the target interface, and stores the shown
 * and attack flags that its getters hand out.
 */
#include "Traits/BP_SampleQTETarget.h"

#include "Engine/SceneComponent.h"
#include "Content/NativeScriptClassRegistry.h"

IMPLEMENT_CLASS(ABP_SampleQTETarget, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleQTETarget, "/Game/Blueprints/Traits/BP_SampleQTETarget")

ABP_SampleQTETarget::ABP_SampleQTETarget(const FObjectInitializer& init) : Super(init)
{
    // A plain scene component gives the actor a transform to place and scale without drawing
    // anything itself.
    m_root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(m_root);
    // a mark on one player's screen: nothing of it travels
    bReplicates = false;
    SetActorHiddenInGame(true);
}

void ABP_SampleQTETarget::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_root", &ABP_SampleQTETarget::m_root, CPF_InstancedReference);
    c.ImplementsScriptEvent("Show");
    c.ImplementsScriptEvent("Hide");
    c.ImplementsScriptEvent("SetIsAttackPossible");
}

void ABP_SampleQTETarget::Show()
{
    m_shown = true;
    SetActorHiddenInGame(false);
}

void ABP_SampleQTETarget::Hide()
{
    // m_attackPossible is left alone, so it keeps its last value through hiding and showing until
    // SetIsAttackPossible is called again.
    m_shown = false;
    SetActorHiddenInGame(true);
}

void ABP_SampleQTETarget::SetIsAttackPossible(bool isAttackPossible)
{
    m_attackPossible = isAttackPossible;
}
