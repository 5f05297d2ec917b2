#include "AI/Controllers/QAIController.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "Engine/SceneComponent.h"
#include "Interaction/QInteractionSensorAIComponent.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAIController, "/Script/RKGame", CLASS_None)

AQAIController::AQAIController(const FObjectInitializer& init) : Super(init)
{
    m_interactionSensor = CreateDefaultSubobject<UQInteractionSensorAIComponent>("InteractionSensorAIComponent");
    m_behaviorComponent = CreateDefaultSubobject<UQAIBehaviorComponent>("BehaviorComponent");
}

void AQAIController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_interactionSensor", &AQAIController::m_interactionSensor);
    c.Property("m_behaviorComponent", &AQAIController::m_behaviorComponent);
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

void AQAIController::UpdateCharacterData()
{
    const AQPawnAI* pawn = Cast<AQPawnAI>(GetPawn());
    const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
    // the controller's own row may be what the pawn answers with: copy before assigning
    if (row && row != &m_characterData) SetCharacterData(FQS_CharacterDataTableRow(*row));
}

void AQAIController::ClearAllFocus()
{
    for (EAIFocusPriority::Type priority = 0; priority <= EAIFocusPriority::LastFocusPriority; ++priority) ClearFocus(priority);
}

void AQAIController::SetRoamingLocation(const FVector& location)
{
    m_roamingLocation = location;
    const UQAIPathFinderComponent* pathFinder = GetPathFinderComponent();
    const AQRecastNavMesh* navMesh = pathFinder ? pathFinder->GetNavMesh() : nullptr;
    FNavLocation projected;
    if (navMesh && navMesh->ProjectPoint(location, projected, INVALID_NAVEXTENT)) m_roamingLocation = projected.Location;
}
