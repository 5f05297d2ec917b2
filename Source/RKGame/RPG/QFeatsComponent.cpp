#include "RPG/QFeatsComponent.h"

#include "Engine/Actor.h"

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
