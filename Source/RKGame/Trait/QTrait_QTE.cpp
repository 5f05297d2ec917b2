#include "Trait/QTrait_QTE.h"

#include "Trait/QQTEStruggle.h"

IMPLEMENT_ENUM(QE_QTEState, "/Script/RKGame", QQTES_None, QQTES_Into, QQTES_Idle, QQTES_AIAttack_Timer, QQTES_AIAttack_Failure, QQTES_HumanAttack,
               QQTES_FinishWithStumble)
IMPLEMENT_CLASS(UQTrait_QTE, "/Script/RKGame", CLASS_Config)

UQTrait_QTE::UQTrait_QTE(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("UQTrait_QTE");
}

void UQTrait_QTE::DeclareReflection(FClassBuilder& c)
{
}

void UQTrait_QTE::SetQTEState(QE_QTEState newState, bool replicate) {}
FString UQTrait_QTE::GetQTEStateName() const { return GetQTEStateName(m_QTEState); }
FString UQTrait_QTE::GetQTEStateName(uint8 state) { return FString(); }
void UQTrait_QTE::SendVimEvent(QE_QTEState state) {}
bool UQTrait_QTE::HasGameplayAuthority() const { return false; }
AQPlayerController* UQTrait_QTE::GetStrugglePlayerController() const { return nullptr; }
int32 UQTrait_QTE::GetStruggleId() const { return m_struggle ? m_struggle->m_struggleId : 0; }
FString UQTrait_QTE::GetDebugText() const { return Super::GetDebugText(); }
void UQTrait_QTE::OnNotifyTrait(FName notifierName) {}
void UQTrait_QTE::OnTickTrait(float deltaSeconds, bool isInBackground) {}
void UQTrait_QTE::ActivatedTrait() { Super::ActivatedTrait(); }
void UQTrait_QTE::PackRuntimeData(FQS_TraitRuntimeData& data) {}
void UQTrait_QTE::ApplyRuntimeData(const FQS_TraitRuntimeData& data) { Super::ApplyRuntimeData(data); }
bool UQTrait_QTE::HasEnoughDataToStart(const FQS_TraitExecutionData& data) const { return Super::HasEnoughDataToStart(data); }
void UQTrait_QTE::ApplyTraitExecutionData(const FQS_TraitExecutionData& data) { Super::ApplyTraitExecutionData(data); }
void UQTrait_QTE::CancelTraitInternal() { Super::CancelTraitInternal(); }
void UQTrait_QTE::RestartTraitEarly() { Super::RestartTraitEarly(); }
void UQTrait_QTE::FinishTraitInternal() { Super::FinishTraitInternal(); }
bool UQTrait_QTE::AcceptClientStart(const FQS_TraitExecutionData& data) { return false; }
bool UQTrait_QTE::AcceptClientRuntimeData(const FQS_TraitRuntimeData& data) { return false; }
bool UQTrait_QTE::InteractsWithPawn(const AQPawn* other) const { return Super::InteractsWithPawn(other); }
FString UQTrait_QTE::GetClientRecordProblem(const FQS_TraitRuntimeData& data) const { return FString(); }
FString UQTrait_QTE::ClientStateStepProblem(QE_QTEState newState) const { return FString(); }
const AController* UQTrait_QTE::GetClientCallerController() const { return nullptr; }
bool UQTrait_QTE::IsPartnerGone() const { return true; }
void UQTrait_QTE::ClearPartnerLinks() {}
void UQTrait_QTE::ReleaseStruggle() {}
void UQTrait_QTE::PlayStateVoiceEvent() {}
