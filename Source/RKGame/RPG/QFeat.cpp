#include "RPG/QFeat.h"

#include "RKGameModule.h"
#include "RPG/QFeatConfigSet.h"
#include "RPG/QFeatEffect.h"
#include "RPG/QFeatsComponent.h"

#include <cstdlib>

namespace QFeatKeywords
{
const FName OnAcquire("OnAcquire"), ByRemote("ByRemote"), OnEnable("OnEnable"), Hit("Hit"), BeHit("BeHit"), StabilityHit("StabilityHit"),
    StabilityBeHit("StabilityBeHit"), Kill("Kill"), BeKilled("BeKilled"), Assist("Assist"), OnAnyAttack("OnAnyAttack"), OnAttack("OnAttack"),
    EndSprint("EndSprint"), Dodge("Dodge"), HealthDrop("HealthDrop"), ActivateFuryMode("ActivateFuryMode"), DeactivateFuryMode("DeactivateFuryMode"),
    OnFuryAttackBegun("OnFuryAttackBegun"), OnResourceGain("OnResourceGain"), OnBlock("OnBlock"), OnPlayerCommunicate("OnPlayerCommunicate"),
    LevelUp("LevelUp"), AM("AM"), RM("RM"), EFS("EFS"), EFT("EFT"), EFR("EFR"), ATS("ATS"), ATT("ATT");
}

FName UQFeat::s_currentFeatName;

namespace
{
// The table's order: trigger types first, then the effect codes.
const FName* const GFeatKeywordTable[] = {
    &QFeatKeywords::OnAcquire,         &QFeatKeywords::ByRemote,           &QFeatKeywords::OnEnable,          &QFeatKeywords::Hit,
    &QFeatKeywords::BeHit,             &QFeatKeywords::StabilityHit,       &QFeatKeywords::StabilityBeHit,    &QFeatKeywords::Kill,
    &QFeatKeywords::BeKilled,          &QFeatKeywords::Assist,             &QFeatKeywords::OnAnyAttack,       &QFeatKeywords::OnAttack,
    &QFeatKeywords::EndSprint,         &QFeatKeywords::Dodge,              &QFeatKeywords::HealthDrop,        &QFeatKeywords::ActivateFuryMode,
    &QFeatKeywords::DeactivateFuryMode, &QFeatKeywords::OnFuryAttackBegun, &QFeatKeywords::OnResourceGain,    &QFeatKeywords::OnBlock,
    &QFeatKeywords::OnPlayerCommunicate, &QFeatKeywords::LevelUp,          &QFeatKeywords::AM,                &QFeatKeywords::RM,
    &QFeatKeywords::EFS,               &QFeatKeywords::EFT,                &QFeatKeywords::EFR,               &QFeatKeywords::ATS,
    &QFeatKeywords::ATT,
};
}

FName ResolveFeatKeyword(const FString& keyword)
{
    for (const FName* entry : GFeatKeywordTable)
    {
        if (entry->ToString().Equals(keyword, ESearchCase::IgnoreCase)) return *entry;
    }
    return NAME_None;
}

FString ParseParamString(FString text, FString& r_params)
{
    int32 open = INDEX_NONE;
    int32 close = INDEX_NONE;
    if (!text.FindChar('(', open) || !text.FindLastChar(')', close))
    {
        UE_LOG(LogQFeat, Error, "UQFeat ParseParamString() : could not resolve param string %s", *text);
        return FString();
    }
    r_params = close > open ? text.Mid(open + 1, close - open - 1) : FString();
    return text.Left(open).Trim().ToLower();
}

void QFeatTrigger::GenerateConditionsFromString(const FString& conditionText)
{
    TArray<FString> pieces;
    conditionText.ParseIntoArray(pieces, "|", true);
    for (const FString& piece : pieces)
    {
        QGameplayContextCondition& condition = m_conditions.Emplace_GetRef();
        // the condition parser says what it did not take
        if (!QGameplayContextCondition::GenerateFromConstructionString(condition, piece)) m_conditions.Pop();
    }
}

UQFeat::UQFeat(FName featName) : m_name(featName) {}

UQFeat::~UQFeat()
{
    UQFeatsComponent* component = m_featsComponent.Get();
    for (QFeatEffect* effect : m_effects)
    {
        if (component) effect->OnFeatDestroyed(component);
        delete effect;
    }
    m_effects.Empty();
    m_triggers.Empty();
}

std::unique_ptr<UQFeat> UQFeat::Create(FName featName, const FString& enabling, const FString& triggers, const FString& effects,
                                       const FQS_FeatConfigSet* configs)
{
    std::unique_ptr<UQFeat> feat(new UQFeat(featName));
    FString enablingText = enabling;
    FString triggerText = triggers;
    FString effectText = effects;
    if (configs)
    {
        FQS_FeatConfigSet::ParseConfigs(*configs, enablingText, featName);
        FQS_FeatConfigSet::ParseConfigs(*configs, triggerText, featName);
        FQS_FeatConfigSet::ParseConfigs(*configs, effectText, featName);
    }
    // a feat with partly broken texts is still a feat: each parser logs what it skipped
    feat->GenerateEnablingFromString(enablingText);
    feat->GenerateTriggersFromString(triggerText);
    feat->GenerateEffectsFromString(effectText, configs);
    return feat;
}

void UQFeat::SetDebugDisplay(bool bDebugDisplay)
{
    m_debugDisplay = bDebugDisplay;
    for (QFeatEffect* effect : m_effects) effect->m_debugDisplay = bDebugDisplay;
}

bool UQFeat::GenerateEnablingFromString(const FString& text)
{
    FString params;
    const FString keyword = ParseParamString(text, params);
    const FName type = ResolveFeatKeyword(keyword);
    if (type.IsNone())
    {
        UE_LOG(LogQFeat, Error, "UQFeat::GenerateEnablingFromString() : could not resolve enabling type for feat %s (%s)", *m_name.ToString(), *keyword);
        return false;
    }
    m_enablingType = type;
    if (params.IsEmpty()) return true;
    if (!params.IsNumeric())
    {
        UE_LOG(LogQFeat, Error, "UQFeat::GenerateEnablingFromString() : param for enabling type is non-numeric, expected duration %s (%s)",
               *m_name.ToString(), *params);
        return false;
    }
    m_enablingDuration = static_cast<float>(FCString::Atod(*params));
    return true;
}

bool UQFeat::GenerateTriggersFromString(const FString& text)
{
    bool bResult = true;
    TArray<FString> pieces;
    text.ParseIntoArray(pieces, ";", true);
    for (const FString& piece : pieces)
    {
        FString params;
        const FString keyword = ParseParamString(piece, params);
        const FName type = ResolveFeatKeyword(keyword);
        if (type.IsNone())
        {
            UE_LOG(LogQFeat, Error, "UQFeat::GenerateTriggersFromString() : could not resolve trigger type for feat %s (%s)", *m_name.ToString(), *keyword);
            bResult = false;
            continue;
        }
        QFeatTrigger& trigger = m_triggers.Emplace_GetRef();
        trigger.m_triggerType = type;
        trigger.GenerateConditionsFromString(params);
        if (type == QFeatKeywords::OnEnable && pieces.Num() > 1)
        {
            UE_LOG(LogQFeat, Warning, "UQFeat::GenerateTriggersFromString() : has trigger type OnEnable, but more than one triggers %s (%s)",
                   *m_name.ToString(), *text);
            bResult = false;
        }
    }
    return bResult;
}

bool UQFeat::GenerateEffectsFromString(const FString& text, const FQS_FeatConfigSet* configs)
{
    bool bResult = true;
    TArray<FString> entries;
    text.ParseIntoArray(entries, ";", true);
    for (int32 n = 0; n < entries.Num(); ++n)
    {
        const FString& entry = entries[n];
        TArray<FString> parts;
        entry.ParseIntoArray(parts, ":", true);
        // an entry of colons alone has no code to resolve
        const FString specText = parts.IsEmpty() ? FString() : parts[0].TrimStartAndEnd();
        FString params;
        const FName code = parts.IsEmpty() ? NAME_None : ResolveFeatKeyword(ParseParamString(specText, params));
        if (code.IsNone())
        {
            UE_LOG(LogQFeat, Error, "UQFeat::GenerateEffectsFromString() : Feat %s: could not resolve effect type for featEffect %d: %s", *m_name.ToString(), n,
                   *entry);
            bResult = false;
            continue;
        }
        float duration = 0.0f;
        int32 stacks = 1;
        for (int32 i = 1; i < parts.Num(); ++i)
        {
            FString value;
            const FString modifier = ParseParamString(parts[i], value);
            if (modifier == "d") duration = static_cast<float>(FCString::Atod(*value));
            else if (modifier == "stacks") stacks = FCString::Atoi(*value);
        }
        const uint32 tickBit = 1u << ((static_cast<uint32>(n) + 1u) % 32u);
        QFeatEffect* effect = nullptr;
        if (code == QFeatKeywords::AM)
        {
            effect = new QFeatEffect_AttributeModifier(code, specText, duration, m_tickMask, tickBit, stacks);
        }
        else if (code == QFeatKeywords::RM)
        {
            auto* resource = new QFeatEffect_ResourceModify(code, specText, duration, m_tickMask, tickBit);
            resource->InitFromString(specText);
            effect = resource;
        }
        else if (code == QFeatKeywords::EFS || code == QFeatKeywords::EFT || code == QFeatKeywords::EFR)
        {
            QFeatEffect_EnableFeatBase* enable = nullptr;
            if (code == QFeatKeywords::EFS) enable = new QFeatEffect_EnableFeat(code, specText, duration, m_tickMask, tickBit, configs);
            else if (code == QFeatKeywords::EFT) enable = new QFeatEffect_EnableFeatOnTarget(code, specText, duration, m_tickMask, tickBit, configs);
            else enable = new QFeatEffect_EnableFeatInRange(code, specText, duration, m_tickMask, tickBit, configs);
            enable->InitFromString(specText);
            effect = enable;
        }
        else if (code == QFeatKeywords::ATS || code == QFeatKeywords::ATT)
        {
            QFeatEffect_ActivateTrait* trait = code == QFeatKeywords::ATS
                                                   ? new QFeatEffect_ActivateTrait(code, specText, duration, m_tickMask, tickBit)
                                                   : new QFeatEffect_ActivateTraitOnTarget(code, specText, duration, m_tickMask, tickBit);
            trait->InitFromString(specText);
            effect = trait;
        }
        if (!effect)
        {
            // a trigger type written as an effect
            bResult = false;
            continue;
        }
        effect->m_debugDisplay = m_debugDisplay;
        m_effects.Add(effect);
    }
    return bResult;
}
