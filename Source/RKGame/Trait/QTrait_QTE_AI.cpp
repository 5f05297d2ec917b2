#include "Trait/QTrait_QTE_AI.h"

#include "Pawn/QPawn.h"
#include "Trait/QQTEStruggle.h"

IMPLEMENT_CLASS(UQTrait_QTE_AI, "/Script/RKGame", CLASS_Config)

UQTrait_QTE_AI::UQTrait_QTE_AI(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_QTE_AI");
    m_isAttacker = true;
    m_QTEState = QQTES_None;
}

void UQTrait_QTE_AI::DeclareReflection(FClassBuilder& c) {}
bool UQTrait_QTE_AI::StartQTE(AQPawn* victim, TSubclassOf<UQQTEStruggle> struggleBlueprint, bool isAttacker, int32 difficulty) { return false; }
void UQTrait_QTE_AI::AttachToOtherPawn() {}
void UQTrait_QTE_AI::DetachFromOtherPawn() {}
void UQTrait_QTE_AI::DoTimedAttack() {}
void UQTrait_QTE_AI::BeginMovementToTarget() {}
void UQTrait_QTE_AI::SnapToAttachmentSocket() {}
void UQTrait_QTE_AI::AttachAndAlignVictim() {}
int32 UQTrait_QTE_AI::NextStruggleId() { return 1; }
void UQTrait_QTE_AI::OnTickTrait(float deltaSeconds, bool isInBackground) {}
void UQTrait_QTE_AI::ActivatedTrait() { Super::ActivatedTrait(); }
void UQTrait_QTE_AI::PackRuntimeData(FQS_TraitRuntimeData& data) { Super::PackRuntimeData(data); }
void UQTrait_QTE_AI::ApplyRuntimeData(const FQS_TraitRuntimeData& data) { Super::ApplyRuntimeData(data); }
bool UQTrait_QTE_AI::HasEnoughDataToStart(const FQS_TraitExecutionData& data) const { return Super::HasEnoughDataToStart(data); }
void UQTrait_QTE_AI::ApplyTraitExecutionData(const FQS_TraitExecutionData& data) { Super::ApplyTraitExecutionData(data); }
void UQTrait_QTE_AI::CancelTraitInternal() { Super::CancelTraitInternal(); }
void UQTrait_QTE_AI::FinishTraitInternal() { Super::FinishTraitInternal(); }
void UQTrait_QTE_AI::OnReachedTarget() {}
void UQTrait_QTE_AI::OnTimeout(float distanceOnTimeout) {}
void UQTrait_QTE_AI::OnSetQTEState(QE_QTEState newState) {}
FName UQTrait_QTE_AI::GetCurrentPerformableAttackName() const { return NAME_None; }
FString UQTrait_QTE_AI::GetClientRecordProblem(const FQS_TraitRuntimeData& data) const { return Super::GetClientRecordProblem(data); }
bool UQTrait_QTE_AI::AcceptClientFinish() { return false; }
bool UQTrait_QTE_AI::RunsTimedAttack() const { return false; }
void UQTrait_QTE_AI::FinishHumanPartner() {}
