#include "AI/Pawns/QPawnAI.h"

#include "AI/Controllers/QAIController.h"
#include "Components/QActorLevelComponentPerPlayer.h"

IMPLEMENT_CLASS(AQPawnAI, "/Script/RKGame", CLASS_None)

AQPawnAI::AQPawnAI(const FObjectInitializer& init) : Super(init)
{
    m_actorLevelComponent = CreateDefaultSubobject<UQActorLevelComponentPerPlayer>("ActorLevelComponent");
}

void AQPawnAI::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorLevelComponent", &AQPawnAI::m_actorLevelComponent, CPF_InstancedReference);
    c.Property("m_enemyType", &AQPawnAI::m_enemyType, CPF_Edit);
    c.Property("m_teamIndex", &AQPawnAI::m_teamIndex, CPF_Edit);
    c.Property("m_characterAttribute", &AQPawnAI::m_characterAttribute, CPF_Edit);
    c.Property("m_componentsToMoveToRagdoll", &AQPawnAI::m_componentsToMoveToRagdoll, CPF_Edit);
}

void AQPawnAI::UpdateActorLevel(int32 relativeLevel, int32 minimumLevel, int32 maximumLevel)
{
    if (!m_actorLevelComponent) return;
    m_actorLevelComponent->m_relativeLevel = relativeLevel;
    m_actorLevelComponent->m_minimumLevel = minimumLevel;
    m_actorLevelComponent->m_maximumLevel = maximumLevel;
    m_actorLevelComponent->GenerateLevelsForAllPlayers(true);
}

bool AQPawnAI::IsAIControlled() const
{
    return Cast<AQAIController>(GetController()) != nullptr;
}

const FQS_CharacterDataTableRow* AQPawnAI::GetCharacterData() const
{
    const AQAIController* controller = Cast<AQAIController>(GetController());
    return controller ? controller->GetCharacterData() : nullptr;
}
