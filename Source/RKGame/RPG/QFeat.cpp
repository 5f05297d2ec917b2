/*
 * Builds feats from their enabling, trigger and effect texts and runs them from enabling to the
 * end of their effects. Create parses the texts once; afterwards Enable switches the feat on or
 * off, ProcessTrigger looks for a trigger matching an event and asks the feats component for the
 * activation, and Activate applies the effects. An OnEnable trigger skips the component and is run
 * straight from Enable. TickFeat ends what runs out: the fury activation, the enabled time and
 * each timed effect. Static names and an activation chain, shared by all feats, give the traces
 * their context and limit how deep feats can activate each other.
 */
#include "RPG/QFeat.h"

#include "Engine/Actor.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Net/NetTestHooks.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "RPG/QFeatConfigSet.h"
#include "RPG/QFeatEffect.h"
#include "RPG/QFeatsComponent.h"

#include <cstdlib>

namespace QFeatKeywords
{
// The code compares types and codes with these constants. A new keyword also needs an entry in
// GFeatKeywordTable, or ResolveFeatKeyword will not find it and the parsers reject the text.
const FName OnAcquire("OnAcquire"), ByRemote("ByRemote"), OnEnable("OnEnable"), Hit("Hit"), BeHit("BeHit"), StabilityHit("StabilityHit"),
    StabilityBeHit("StabilityBeHit"), Kill("Kill"), BeKilled("BeKilled"), Assist("Assist"), OnAnyAttack("OnAnyAttack"), OnAttack("OnAttack"),
    EndSprint("EndSprint"), Dodge("Dodge"), HealthDrop("HealthDrop"), ActivateFuryMode("ActivateFuryMode"), DeactivateFuryMode("DeactivateFuryMode"),
    OnFuryAttackBegun("OnFuryAttackBegun"), OnResourceGain("OnResourceGain"), OnBlock("OnBlock"), OnPlayerCommunicate("OnPlayerCommunicate"),
    LevelUp("LevelUp"), AM("AM"), RM("RM"), EFS("EFS"), EFT("EFT"), EFR("EFR"), ATS("ATS"), ATT("ATT");
}

// The three names belong to the dispatch now running, not to one feat: ProcessTrigger sets them
// and puts the former ones back, and QFeatTrigger::Evaluate reads them for its trace.
FName UQFeat::s_currentFeatName;
FName UQFeat::s_currentOwnerName;
FName UQFeat::s_currentOtherName;
// Names of the feats whose Activate is on the call stack, outermost first; the length is the depth
// Activate checks.
TArray<FName> UQFeat::s_activationChain;

namespace
{
// The comma expression registers the hook during static initialisation; the bool only gives that
// call a place to run.
const bool GFeatDebugContextResetRegistered = (UE::Net::AddResetForTestsHook([] { UQFeat::ResetDebugContextForTests(); }), true);

// A trace longer than this is written as two messages, split before its trigger conditions.
constexpr int32 FeatTraceSplitLength = 1000;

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

// Compares without case because ParseParamString returns its keyword in lower case: "onacquire"
// comes back as OnAcquire. Unknown or empty text gives NAME_None, which the three parsers treat as
// an error.
FName ResolveFeatKeyword(const FString& keyword)
{
    for (const FName* entry : GFeatKeywordTable)
    {
        if (entry->ToString().Equals(keyword, ESearchCase::IgnoreCase)) return *entry;
    }
    return NAME_None;
}

// Splits "Keyword(params)" at the first '(' and the last ')', so inner parentheses stay in the
// params: "Hit(a(b))" returns "hit" and sets "a(b)". Only the keyword is trimmed and lower-cased.
// Text lacking either parenthesis logs an error, returns an empty string and leaves r_params
// untouched.
FString ParseParamString(FString text, FString& r_params)
{
    int32 open = INDEX_NONE;
    int32 close = INDEX_NONE;
    if (!text.FindChar('(', open) || !text.FindLastChar(')', close))
    {
        UE_LOG(LogQFeat, Error, "UQFeat ParseParamString() : could not resolve param string %s", *text);
        return FString();
    }
    // For "OnEnable()" the positions are 8 and 9, which gives a length of 0. The comparison keeps
    // a ')' standing before the '(' from producing a negative length.
    r_params = close > open ? text.Mid(open + 1, close - open - 1) : FString();
    return text.Left(open).Trim().ToLower();
}

// Appends to the conditions already there, one for each non-empty piece between '|' signs that the
// condition parser accepts.
void QFeatTrigger::GenerateConditionsFromString(const FString& conditionText)
{
    TArray<FString> pieces;
    conditionText.ParseIntoArray(pieces, "|", true);
    for (const FString& piece : pieces)
    {
        // Each condition is parsed in its place in the array, so a rejected one is always the last
        // entry and Pop removes exactly that one.
        QGameplayContextCondition& condition = m_conditions.Emplace_GetRef();
        // the condition parser says what it did not take
        if (!QGameplayContextCondition::GenerateFromConstructionString(condition, piece)) m_conditions.Pop();
    }
}

UQFeat::UQFeat(FName featName) : m_name(featName) {}

// The feat owns its effects. Each hears of the end before it is deleted, but only while the
// component still exists; otherwise it is deleted without the call.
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

// The config set is applied to copies of the texts, and this must come before the parsing; with
// null configs the texts are parsed as given. The new feat is not attached to a component:
// m_featsComponent has to be set before OnAcquired can enable it.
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

// Reaches the effects that exist now; GenerateEffectsFromString hands the flag to those it creates
// later.
void UQFeat::SetDebugDisplay(bool bDebugDisplay)
{
    m_debugDisplay = bDebugDisplay;
    for (QFeatEffect* effect : m_effects) effect->m_debugDisplay = bDebugDisplay;
}

// "OnAcquire(10)" means enabled on acquiring, for 10 seconds. The type is stored before the number
// is checked, so "OnAcquire(abc)" returns false but the feat still has its enabling type, with the
// duration left as it was. Empty params leave the duration alone too and count as success.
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

// Reads "Type(conditions);Type(conditions)". The text is cut at ';' before parentheses are looked
// at, so a condition cannot contain one. An unresolved piece is skipped and makes the result
// false, while the others are still added.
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
        // The trigger is already in the list and stays there; only the result turns false. The
        // count is of pieces in the text, so an unresolved piece next to OnEnable also leads here.
        if (type == QFeatKeywords::OnEnable && pieces.Num() > 1)
        {
            UE_LOG(LogQFeat, Warning, "UQFeat::GenerateTriggersFromString() : has trigger type OnEnable, but more than one triggers %s (%s)",
                   *m_name.ToString(), *text);
            bResult = false;
        }
    }
    return bResult;
}

// Reads entries separated by ';', each a code with params followed by modifiers after ':'.
// "AM(x):d(5):stacks(2)" becomes an AM effect lasting 5 seconds with 2 stacks. The cuts at ';' and
// ':' ignore parentheses, so params can hold neither. A skipped entry makes the result false
// without stopping the rest.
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
        // A duration of 0 means untimed: Activate never marks such an effect as running, so
        // TickFeat does not end it.
        float duration = 0.0f;
        int32 stacks = 1;
        for (int32 i = 1; i < parts.Num(); ++i)
        {
            FString value;
            const FString modifier = ParseParamString(parts[i], value);
            // Modifiers may come in any order, and a repeated one overwrites the earlier value.
            // Other names are ignored.
            if (modifier == "d") duration = static_cast<float>(FCString::Atod(*value));
            else if (modifier == "stacks") stacks = FCString::Atoi(*value);
        }
        // The bit follows the entry's position in the text, skipped entries included. Entry 0 gets
        // bit 1, because bit 0 serves the feat's own timing. The remainder keeps the shift below
        // 32; entry 32 gives 33 % 32 = 1 and so shares entry 0's bit, which DisableEffect takes
        // into account.
        const uint32 tickBit = 1u << ((static_cast<uint32>(n) + 1u) % 32u);
        QFeatEffect* effect = nullptr;
        if (code == QFeatKeywords::AM)
        {
            // AM is the one code that receives the stack count; for the other codes a "stacks"
            // modifier has no effect.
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

// ---------------------------------------------------------------------------------------------
// QFeatTrigger::Evaluate
// ---------------------------------------------------------------------------------------------
bool QFeatTrigger::Evaluate(FName triggerType, const QGameplayContextInformation* context, bool bSuppressTrace) const
{
    // every hit of every pawn comes here: a type that does not match costs one comparison
    if (m_triggerType != triggerType) return false;
    // The names come from ProcessTrigger. ApplyOnEnableTriggers, which does not set them,
    // suppresses the trace. The text is only put together when the trace is wanted.
    const bool bTrace = !bSuppressTrace && UQFeatsComponent::ShouldLogFeatTrigger(UQFeat::GetCurrentFeatName(), m_triggerType);
    FString trace;
    if (bTrace)
    {
        trace = FString::Printf("    - Start of Feat Trigger logging for %s's feat %s trigger %s (other: %s) -\n", *UQFeat::GetCurrentOwnerName().ToString(),
                                *UQFeat::GetCurrentFeatName().ToString(), *m_triggerType.ToString(), *UQFeat::GetCurrentOtherName().ToString());
        trace += "     -- context information --\n";
        trace += FString::Printf("    %s\n", *QGameplayContextInformation::ToString(context, "    "));
        trace += "     -- context information --\n";
        trace += "      --- trigger conditions ---\n";
        if (!m_conditions.IsEmpty())
        {
            trace += " if:";
            for (const QGameplayContextCondition& condition : m_conditions) trace += FString::Printf("\n          %s", *condition.ToString());
        }
        trace += "      --- trigger conditions ---\n";
    }
    // Without a context the conditions are not consulted and the matching type alone fires.
    // OnEnable triggers depend on this, since they are evaluated with null.
    const bool bResult = !context || QGameplayContextConditionContainer::AreConditionsSatisfied(m_conditions, context);
    if (bTrace)
    {
        trace += FString::Printf("    ---- End of Feat Trigger logging -> result : %s\n", bResult ? "fire!" : "don't fire!");
        // Finds the first conditions heading, so the first message holds the context and the
        // second the conditions and the result. A trace of exactly 1000 characters still goes out
        // whole.
        const int32 split = trace.Len() > FeatTraceSplitLength ? trace.Find("      --- trigger conditions", ESearchCase::IgnoreCase) : INDEX_NONE;
        if (split != INDEX_NONE)
        {
            UE_LOG(LogQFeat, Display, "%s", *trace.Left(split));
            UE_LOG(LogQFeat, Display, "%s", *trace.Mid(split));
        }
        else
        {
            UE_LOG(LogQFeat, Display, "%s", *trace);
        }
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------------
// UQFeat: enabling, triggers, activation, ticking
// ---------------------------------------------------------------------------------------------
void UQFeat::ResetDebugContextForTests()
{
    s_currentFeatName = NAME_None;
    s_currentOwnerName = NAME_None;
    s_currentOtherName = NAME_None;
    // Names left in the chain would count towards MaxActivationDepth in the next test.
    s_activationChain.Empty();
}

// Gives an empty string without component or owner, so the log lines can use it at any stage of
// the feat's life.
FString UQFeat::GetOwnerNameText() const
{
    const UQFeatsComponent* component = m_featsComponent.Get();
    const AActor* owner = component ? component->GetOwner() : nullptr;
    return owner ? owner->GetName() : FString();
}

// Does nothing for a feat with another enabling type; that one stays off until Enable is called
// for it.
void UQFeat::OnAcquired()
{
    if (m_enablingType != QFeatKeywords::OnAcquire) return;
    if (!ensureMsgf(m_featsComponent.IsValid(), "m_featsComponent.IsValid()")) return;
    Enable(true);
}

// Enabling a feat that is already on matters only when it has a duration: the time starts over and
// the OnEnable trigger runs again. With a duration of 10, a second call at second 7 moves the end
// to second 17. Without a duration the repeated call changes nothing.
void UQFeat::Enable(bool bEnabled)
{
    if (bEnabled && m_enablingDuration > 0.0f)
    {
        m_enabledTime = 0.0f;
        if (m_enabled)
        {
            ApplyOnEnableTriggers(true);
            UE_LOG(LogQFeat, Log, "UQFeat::Enable() : enabled flag extended for %s on %s", *m_name.ToString(), *GetOwnerNameText());
        }
    }
    if (bEnabled == m_enabled) return;
    // the new state first: an OnEnable activation that enables this feat again (a ring of feats
    // enabling each other) then finds it enabled and stops there
    m_enabled = bEnabled;
    // Bit 0 covers the feat's own clock: the enabled time, or an m_furyFlag still at 1 from the
    // last activation. Disabling clears that bit alone; the effects' bits are cleared in
    // DisableEffect.
    if (bEnabled && (m_enablingDuration > 0.0f || m_furyFlag == 1)) m_tickMask |= 1u;
    else if (!bEnabled) m_tickMask &= ~1u;
    ApplyOnEnableTriggers(bEnabled);
    UE_LOG(LogQFeat, Log, "UQFeat::Enable() : enabled flag changed %i for %s on %s", bEnabled ? 1 : 0, *m_name.ToString(), *GetOwnerNameText());
}

// The first OnEnable trigger settles it, so several of them still activate once. Disabling takes
// effects back only for a feat with such a trigger; effects started by another trigger are left as
// they are.
void UQFeat::ApplyOnEnableTriggers(bool bEnabled)
{
    for (const QFeatTrigger& trigger : m_triggers)
    {
        if (!trigger.Evaluate(QFeatKeywords::OnEnable, nullptr, true)) continue;
        if (bEnabled) Activate(QFeatKeywords::OnEnable, nullptr);
        else Deactivate();
        return;
    }
}

// Only an enabled feat reacts, and at most once per event: the first trigger that fires wins, even
// if later ones match as well. Without a component a matching trigger activates nothing.
void UQFeat::ProcessTrigger(FName triggerType, const QGameplayContextInformation* context, AQPawn* otherPawn)
{
    if (!m_enabled || m_triggers.IsEmpty()) return;
    UQFeatsComponent* component = m_featsComponent.Get();
    const AActor* owner = component ? component->GetOwner() : nullptr;
    const FName previousFeat = s_currentFeatName, previousOwner = s_currentOwnerName, previousOther = s_currentOtherName;
    static const FName UnknownName("Unknown");
    s_currentFeatName = m_name;
    s_currentOwnerName = owner ? owner->GetFName() : UnknownName;
    // An event without another pawn shows the owner in both places of the trace.
    s_currentOtherName = otherPawn ? otherPawn->GetFName() : s_currentOwnerName;
    for (const QFeatTrigger& trigger : m_triggers)
    {
        if (!trigger.Evaluate(triggerType, context, false)) continue;
        const FName name = m_name;
        // the activation may end this feat's ownership: nothing of it is touched afterwards
        if (component) component->ActivateFeat(name, triggerType, otherPawn);
        // Besides limiting the event to one activation, leaving at once keeps the loop from
        // reading m_triggers again after the call. The lines below use only locals and statics.
        break;
    }
    // none when idle; a dispatch nested in an activation gives the outer one its names back
    s_currentFeatName = previousFeat;
    s_currentOwnerName = previousOwner;
    s_currentOtherName = previousOther;
}

// Applies all effects in the order they were written. On a feat that is already activated they are
// applied again, with no RemoveEffect in between, and their durations restart.
void UQFeat::Activate(FName triggerType, AQPawn* otherPawn)
{
    // Each nested activation adds one name, so a ring of feats ends here once the chain holds
    // MaxActivationDepth names. The refused call returns before it changes any state, and the
    // activations further out carry on.
    if (s_activationChain.Num() >= MaxActivationDepth)
    {
        FString chain;
        for (const FName& name : s_activationChain) chain += name.ToString() + " > ";
        UE_LOG(LogQFeat, Error, "UQFeat::Activate() : feats activate each other more than %d levels deep, %s on %s is not activated (%s%s)", MaxActivationDepth,
               *m_name.ToString(), *GetOwnerNameText(), *chain, *m_name.ToString());
        return;
    }
    // Set anew by every activation: one from another trigger puts it back to 0, and TickFeat then
    // no longer ties the feat to fury mode.
    m_furyFlag = triggerType == QFeatKeywords::ActivateFuryMode ? 1 : 0;
    m_activated = true;
    UE_LOG(LogQFeat, Log, "UQFeat::Activate() : %s on %s activated -> activating effects (count: %i)", *m_name.ToString(), *GetOwnerNameText(), m_effects.Num());
    s_activationChain.Add(m_name);
    const FScopedCurrentFeat current(m_name);
    UQFeatsComponent* component = m_featsComponent.Get();
    // effects may end in feats of this component being added or removed; the component keeps a
    // removed feat alive until its outermost call returns, so this list stays valid
    for (QFeatEffect* effect : m_effects)
    {
        // Set before the call, so that a DisableEffect reached from within ApplyEffect already
        // treats the effect as applied.
        effect->m_applied = true;
        effect->ApplyEffect(component, otherPawn);
        effect->m_elapsed = 0.0f;
        if (effect->m_duration > 0.0f)
        {
            effect->m_running = true;
            m_tickMask |= effect->m_tickBit;
        }
    }
    // Pairs with the Add above; the early return for excessive depth added nothing, so the chain
    // stays balanced.
    s_activationChain.Pop();
}

// A second call returns at once. Effects whose time ran out earlier are visited too, but
// DisableEffect has already cleared their m_applied, so they are not removed twice.
void UQFeat::Deactivate()
{
    if (!m_activated) return;
    for (int32 i = 0; i < m_effects.Num(); ++i) DisableEffect(i);
    m_activated = false;
}

// Ends a single effect and leaves m_activated as it is, so the feat still counts as activated
// after its last timed effect has run out. An index outside the list is ignored.
void UQFeat::DisableEffect(int32 effectIndex)
{
    if (effectIndex < 0 || effectIndex >= m_effects.Num()) return;
    QFeatEffect* effect = m_effects[effectIndex];
    if (effect->m_applied)
    {
        effect->RemoveEffect(m_featsComponent.Get());
        effect->m_applied = false;
    }
    effect->m_running = false;
    // two effects 32 entries apart share a bit: it stays while the other runs
    bool bShared = false;
    for (const QFeatEffect* other : m_effects) bShared |= other != effect && other->m_running && other->m_tickBit == effect->m_tickBit;
    // With entries 0 and 32 both running, ending entry 0 keeps bit 1 set for entry 32; the bit
    // goes when the second of them ends.
    if (!bShared) m_tickMask &= ~effect->m_tickBit;
}

// The order is fury mode, enabled time, then effects. An effect stopped by one of the first two
// steps is no longer running when the last loop reaches it, so it is not ended again.
void UQFeat::TickFeat(float deltaSeconds)
{
    UQFeatsComponent* component = m_featsComponent.Get();
    // Only an activation by ActivateFuryMode is watched here. It ends when the owner's fury mode
    // does, or when the owner is no AQPawnPlayer or has no rage component.
    if (m_activated && m_furyFlag == 1)
    {
        const AQPawnPlayer* player = component ? Cast<AQPawnPlayer>(component->GetOwner()) : nullptr;
        const UQRageComponent* rage = player ? player->m_rageComponent : nullptr;
        if (!rage)
        {
            UE_LOG(LogQFeat, Warning, "UQFeat::TickFeat() : deactivate feat because I could not get the rage component:  %s on %s", *m_name.ToString(),
                   *GetOwnerNameText());
            Deactivate();
        }
        else if (!rage->IsFuryModeActive())
        {
            UE_LOG(LogQFeat, Log, "UQFeat::TickFeat() : deactivate feat because fury skill is not active anymore:  %s on %s", *m_name.ToString(),
                   *GetOwnerNameText());
            Deactivate();
        }
    }
    if (m_enabled && m_enablingDuration > 0.0f)
    {
        m_enabledTime += deltaSeconds;
        // The time is checked after adding the frame, so the end falls on the first tick that
        // reaches it: a duration of 1 with ticks of 0.4 ends on the third, at 1.2. Enable sets the
        // time back to 0 when the feat is next switched on.
        if (m_enablingDuration <= m_enabledTime)
        {
            UE_LOG(LogQFeat, Log, "UQFeat::TickFeat() : disable feat after duration %f:  %s on %s", m_enabledTime, *m_name.ToString(), *GetOwnerNameText());
            // A feat without a component switches itself off directly.
            if (component) component->DisableFeat(m_name);
            else Enable(false);
        }
    }
    for (int32 i = 0; i < m_effects.Num(); ++i)
    {
        QFeatEffect* effect = m_effects[i];
        // Skips untimed effects and those already ended, which keep their old m_elapsed until
        // Activate resets it.
        if (!effect->m_running || effect->m_duration <= 0.0f) continue;
        effect->m_elapsed += deltaSeconds;
        // DisableEffect does not shorten m_effects, so the loop can go on with the next index.
        if (effect->m_duration <= effect->m_elapsed) DisableEffect(i);
    }
}

// Adds up what the effects report; neither m_enabled nor m_activated is consulted, and a feat
// without effects gives 0.
int32 UQFeat::GetActiveCount() const
{
    int32 count = 0;
    for (const QFeatEffect* effect : m_effects) count += effect->GetActiveCount();
    return count;
}
