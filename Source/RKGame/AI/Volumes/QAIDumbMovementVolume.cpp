#include "AI/Volumes/QAIDumbMovementVolume.h"

#include "AI/World/QAIWorld.h"

IMPLEMENT_CLASS(AQAIDumbMovementVolume, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(FQS_DumbMovementVolumeType, "/Script/RKGame", FQSVT_SimpleDumbMovement, FQSVT_SimpleOrComplexDumbMovement, FQSVT_ComplexDumbMovement,
               FQSVT_NoDumbMovement)

void AQAIDumbMovementVolume::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dumbMovementType", &AQAIDumbMovementVolume::m_dumbMovementType, CPF_Edit | CPF_BlueprintVisible);
}

void AQAIDumbMovementVolume::BeginPlay()
{
    Super::BeginPlay();
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->m_globalDumbMovementVolumeList.AddUnique(this);
}

void AQAIDumbMovementVolume::EndPlay(EEndPlayReason::Type reason)
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->m_globalDumbMovementVolumeList.Remove(this);
    Super::EndPlay(reason);
}

