#include "AI/World/QAICombatZone.h"

#include "AI/World/QAIWorld.h"
#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQAICombatZone, "/Script/RKGame", CLASS_None)

AQAICombatZone::AQAICombatZone(const FObjectInitializer& init) : Super(init)
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AQAICombatZone::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isActive", &AQAICombatZone::m_isActive, CPF_Edit);
}

void AQAICombatZone::PostInitializeComponents()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddCombatZone(this);
    Super::PostInitializeComponents();
}

void AQAICombatZone::EndPlay(EEndPlayReason::Type reason)
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveCombatZone(this);
    Super::EndPlay(reason);
}
