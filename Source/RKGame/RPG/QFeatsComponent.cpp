#include "RPG/QFeatsComponent.h"

#include "Engine/Actor.h"
#include "GameplayContext/QGameplayContextInformation.h"

IMPLEMENT_CLASS(UQFeatsComponent, "/Script/RKGame", CLASS_None)

namespace
{
constexpr int32 MaxRecordedTriggers = 64;  // a diagnostic window, not a history
}

void UQFeatsComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_feats", &UQFeatsComponent::m_feats, CPF_Edit);
    c.Property("m_disabledFeats", &UQFeatsComponent::m_disabledFeats, CPF_Transient);
}

void UQFeatsComponent::HandleFeatTrigger(FName trigger, const QGameplayContextInformation& context, AActor* otherActor)
{
    if (m_handledTriggers.Num() >= MaxRecordedTriggers) m_handledTriggers.RemoveAt(0);
    m_handledTriggers.Add(TPair<FName, TWeakObjectPtr<AActor>>(trigger, TWeakObjectPtr<AActor>(otherActor)));
}

void UQFeatsComponent::RemoveAllFeats()
{
    AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority()) return;
    m_feats.Empty();
    m_disabledFeats.Empty();
    m_featConfigs.Empty();
}

void UQFeatsComponent::RemoveFeat(FName featName)
{
    m_feats.Remove(featName);
    m_disabledFeats.Remove(featName);
    m_featConfigs.Remove(featName);
}

bool UQFeatsComponent::AddFeatWithConfigs(FName featName, const FQS_FeatConfigSet& configs)
{
    if (HasFeat(featName)) return false;
    m_feats.Add(featName);
    m_featConfigs.Add(featName, configs);
    return true;
}

void UQFeatsComponent::DisableFeat(FName featName)
{
    if (HasFeat(featName)) m_disabledFeats.AddUnique(featName);
}

void UQFeatsComponent::TriggerOn(AActor* actor, FName trigger, const QGameplayContextInformation* context, AActor* otherActor)
{
    UQFeatsComponent* feats = actor ? actor->FindComponentByClass<UQFeatsComponent>() : nullptr;
    if (!feats) return;
    const QGameplayContextInformation empty;
    feats->HandleFeatTrigger(trigger, context ? *context : empty, otherActor);
}
