#include "AI/BP_SampleHorde.h"

#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Pawns/QPawnAI.h"
#include "Engine/Engine.h"
#include "RKGameModule.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(ABP_SampleHordeNest, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleHordeSpawnInfo, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleHordeSpawnRule, "/Script/RKGameContent", CLASS_None)

void ABP_SampleHordeNest::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_hordeSize", &ABP_SampleHordeNest::m_hordeSize, CPF_Edit);
}

void ABP_SampleHordeNest::BeginPlay()
{
    Super::BeginPlay();
    if (HasAuthority() && m_hordeSize > 0) StartForcedSpawning(m_hordeSize);
}

void UBP_SampleHordeSpawnInfo::CreateGenericBehavior()
{
    UQAIGenericBehavior* behavior = NewObject<UQAIGenericBehavior>(this, UQAIGenericBehavior::StaticClass());
    const bool human = AQPawnAI::IsHumanEnemyType(static_cast<QE_EnemyType>(m_enemyType));
    behavior->m_inCombat = human ? UQKismetFunctionLibrary::AIBehaviorSimpleShoot(false) : UQKismetFunctionLibrary::AIBehaviorSimpleMelee();
    behavior->m_suspicious = UQKismetFunctionLibrary::AIBehaviorSimpleInvestigate();
    behavior->m_idle = UQKismetFunctionLibrary::AIBehaviorSimpleRoaming();
    behavior->m_reset = UQKismetFunctionLibrary::AIBehaviorReset();
    if (!human) behavior->m_stuck = UQKismetFunctionLibrary::AIBehaviorZombieStuck();
    m_genericBehavior = behavior;
}

void UBP_SampleHordeSpawnRule::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_meshPath", &UBP_SampleHordeSpawnRule::m_meshPath, CPF_Edit);
}

void UBP_SampleHordeSpawnRule::EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& out) const
{
    out.m_baseSkeletalMeshRecord.Asset = m_meshPath;
}
