#include "RPG/QFeatsComponent.h"

#include "Engine/Actor.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Net/NetTestHooks.h"

IMPLEMENT_CLASS(UQFeatsComponent, "/Script/RKGame", CLASS_None)
DEFINE_LOG_CATEGORY(LogQFeat);

bool UQFeatsComponent::s_featTriggerLoggingOn = true;
bool UQFeatsComponent::s_featTriggerLogAll = false;
TArray<FName> UQFeatsComponent::s_featTriggerLogSelection;

namespace
{
constexpr int32 MaxRecordedTriggers = 64;  // a diagnostic window, not a history

const bool GFeatTriggerLogResetRegistered = (UE::Net::AddResetForTestsHook([] {
                                                 UQFeatsComponent::s_featTriggerLoggingOn = true;
                                                 UQFeatsComponent::s_featTriggerLogAll = false;
                                                 UQFeatsComponent::s_featTriggerLogSelection.Empty();
                                             }),
                                             true);
}

bool UQFeatsComponent::ToggleFeatTriggerLogSelection(FName featOrTriggerName)
{
    if (s_featTriggerLogSelection.Remove(featOrTriggerName) > 0) return false;
    if (s_featTriggerLogSelection.Num() >= MaxFeatTriggerLogSelection) return false;
    s_featTriggerLogSelection.Add(featOrTriggerName);
    return true;
}

bool UQFeatsComponent::ShouldLogFeatTrigger(FName featName, FName triggerName)
{
    if (!s_featTriggerLoggingOn) return false;
    return s_featTriggerLogAll || s_featTriggerLogSelection.Contains(featName) || s_featTriggerLogSelection.Contains(triggerName);
}

void UQFeatsComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_feats", &UQFeatsComponent::m_feats, CPF_Edit);
    c.Property("m_disabledFeats", &UQFeatsComponent::m_disabledFeats, CPF_Transient);
    c.Property("m_featsDataTablesToLookUp", &UQFeatsComponent::m_featsDataTablesToLookUp, CPF_Edit);
}

void UQFeatsComponent::HandleFeatTrigger(FName trigger, const QGameplayContextInformation& context, AActor* otherActor)
{
    for (const FName feat : m_feats)
    {
        if (ShouldLogFeatTrigger(feat, trigger)) UE_LOG(LogQFeat, Log, "Feat %s evaluates trigger %s", *feat.ToString(), *trigger.ToString());
    }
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

void UQFeatsComponent::OnRegister()
{
    Super::OnRegister();
    AActor* owner = GetOwner();
    if (!m_gameplayAttributeComponent && owner) m_gameplayAttributeComponent = owner->FindComponentByClass<UQGameplayAttributeComponent>();
}

TSharedPtr<FQRemotelyEnabledFeatHandle> UQFeatsComponent::AddRemotelyEnabledFeat(const FName& featName, const FQS_FeatConfigSet* configs, FName responsibleType)
{
    AActor* owner = GetOwner();
    if (featName.IsNone() || !owner || !owner->HasAuthority()) return nullptr;
    if (!HasFeat(featName))
    {
        if (configs) AddFeatWithConfigs(featName, *configs);
        else AddFeat(featName);
    }
    EnableFeat(featName);
    if (responsibleType == FName("EFT")) return nullptr;
    TSharedPtr<FQRemotelyEnabledFeatHandle> handle(new FQRemotelyEnabledFeatHandle{featName});
    // holds that ended are forgotten as new ones come
    m_remoteHolds.RemoveAll([](const TWeakPtr<FQRemotelyEnabledFeatHandle>& hold) { return !hold.IsValid(); });
    m_remoteHolds.Add(TWeakPtr<FQRemotelyEnabledFeatHandle>(handle));
    return handle;
}

bool UQFeatsComponent::IsFeatRemotelyHeld(const FName& featName) const
{
    for (const TWeakPtr<FQRemotelyEnabledFeatHandle>& hold : m_remoteHolds)
    {
        const TSharedPtr<FQRemotelyEnabledFeatHandle> held = hold.Pin();
        if (held && held->m_featName == featName) return true;
    }
    return false;
}

void UQFeatsComponent::ApplyRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect)
{
    if (!responsibleEffect)
    {
        UE_LOG(LogQFeat, Error, "UQFeatsComponent::ApplyRemotelyEnabledFeatInRange() : trying to apply a remote effect without naming the responsible effect (%s on %s)",
               *featName.ToString(), GetOwner() ? *GetOwner()->GetName() : "None");
        return;
    }
    m_inRangeEffects.FindOrAdd(featName).AddUnique(responsibleEffect);
}

void UQFeatsComponent::RemoveRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect)
{
    if (!responsibleEffect)
    {
        UE_LOG(LogQFeat, Error, "UQFeatsComponent::RemoveRemotelyEnabledFeatInRange() : trying to remove a remote effect without naming the responsible effect (%s on %s)",
               *featName.ToString(), GetOwner() ? *GetOwner()->GetName() : "None");
        return;
    }
    TArray<const QFeatEffect_EnableFeatInRange*>* effects = m_inRangeEffects.Find(featName);
    if (!effects) return;
    effects->Remove(responsibleEffect);
    if (effects->IsEmpty()) m_inRangeEffects.Remove(featName);
}

int32 UQFeatsComponent::GetRemotelyEnabledInRangeCount(const FName& featName) const
{
    const TArray<const QFeatEffect_EnableFeatInRange*>* effects = m_inRangeEffects.Find(featName);
    return effects ? effects->Num() : 0;
}
