#include "AI/Controllers/QAIController.h"

#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "Engine/SceneComponent.h"
#include "Interaction/QInteractionSensorAIComponent.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAIController, "/Script/RKGame", CLASS_None)

AQAIController::AQAIController(const FObjectInitializer& init) : Super(init)
{
    m_interactionSensor = CreateDefaultSubobject<UQInteractionSensorAIComponent>("InteractionSensorAIComponent");
}

void AQAIController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_interactionSensor", &AQAIController::m_interactionSensor);
}

void AQAIController::SetCharacterData(const FQS_CharacterDataTableRow& row)
{
    m_characterData = row;
    m_hasCharacterData = true;
    if (m_interactionSensor) m_interactionSensor->ApplyCharacterData(row);
}

UQAIPathFinderComponent* AQAIController::GetPathFinderComponent() const
{
    if (!m_pathFinderComponent.IsValid()) m_pathFinderComponent = FindComponentByClass<UQAIPathFinderComponent>();
    return m_pathFinderComponent.Get();
}

void AQAIController::GetFocusLocationFrom(const AActor* targetActor, FVector& outFocusLocation) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Ctrl - QSTAT_QAI_GetFocusLocationFrom", QSTAT_QAI_GetFocusLocationFrom, STATGROUP_QAI);
    if (!targetActor || !GetPawn()) return;
    const USceneComponent* root = targetActor->GetRootComponent();
    outFocusLocation = root ? root->GetComponentLocation() : FVector::ZeroVector;
}
