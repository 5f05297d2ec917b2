#include "AI/Pawns/QPawnAI.h"

#include "AI/Controllers/QAIController.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/QStabilityComponent.h"
#include "CoreGame/QDamageType.h"

IMPLEMENT_CLASS(AQPawnAI, "/Script/RKGame", CLASS_None)

AQPawnAI::AQPawnAI(const FObjectInitializer& init) : Super(init)
{
    m_actorLevelComponent = CreateDefaultSubobject<UQActorLevelComponentPerPlayer>("ActorLevelComponent");
    m_stabilityComponent = CreateDefaultSubobject<UQStabilityComponent>("QStabilityComponent");
}

void AQPawnAI::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorLevelComponent", &AQPawnAI::m_actorLevelComponent, CPF_InstancedReference);
    c.Property("m_stabilityComponent", &AQPawnAI::m_stabilityComponent, CPF_Edit | CPF_InstancedReference);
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

void AQPawnAI::PossessedBy(AController* newController)
{
    // the slot first: the possession steps after it may already move the pawn
    AcquireReplicationID();
    Super::PossessedBy(newController);
}

bool AQPawnAI::IsAIControlled() const
{
    return Cast<AQAIController>(GetController()) != nullptr;
}

bool AQPawnAI::ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                                    const UQDamageType* damageType)
{
    if (!m_stabilityComponent || IsDown() || !(stabilityDamage > 0.0f)) return false;
    return m_stabilityComponent->TakeStabilityDamage(stabilityDamage, damageType);
}

bool AQPawnAI::CanTakeStabilityDamage() const
{
    return bCanBeDamaged && !IsDown();
}

void AQPawnAI::GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const
{
    if (!m_stabilityComponent)
    {
        Super::GetStabilityLevelChange(stabilityDamage, outOldLevel, outNewLevel);
        return;
    }
    m_stabilityComponent->GetStabilityLevelChange(stabilityDamage, outOldLevel, outNewLevel);
}
