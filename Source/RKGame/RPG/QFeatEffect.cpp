/*
 * Turns the parameter text of a feat's effect entries into settings, and those into changes on the
 * owner or the other pawn. InitFromString fills the members that ApplyEffect reads later, so it
 * has to run first. Attribute, enabled-feat and in-range effects leave something behind in a
 * component (a modifier ID, a shared handle, a registered pointer), and RemoveEffect gives it up.
 * Resource changes happen once and are not taken back. Except for the attribute modifier, the
 * ApplyEffect methods go on only when the feat's owner has authority.
 */
#include "RPG/QFeatEffect.h"

#include "Engine/Actor.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatsComponent.h"
#include "Trait/QTrait.h"
#include "Weapons/QWeapon.h"

#include <cstdlib>

namespace
{
// The feats component's owner when it has authority (effects change the game on the server only).
AActor* GetFeatEffectAuthorityOwner(const UQFeatsComponent* featsComponent)
{
    // A missing component, a missing owner and an owner without authority all give null, so
    // callers need a single test.
    AActor* owner = featsComponent ? featsComponent->GetOwner() : nullptr;
    return owner && owner->HasAuthority() ? owner : nullptr;
}
}

// ---- AM ------------------------------------------------------------------------------------------

QFeatEffect_AttributeModifier::~QFeatEffect_AttributeModifier()
{
    // The weak pointer gives null when the attribute component died first, and then there is
    // nothing left to remove. RemoveEffect only deactivates, so this is where a modifier that
    // stayed registered is taken out.
    UQGameplayAttributeComponent* attributes = m_attributeComponent.Get();
    if (attributes && m_modifierID != -1) attributes->RemoveAttributeModifierByUniqueID(m_modifierID);
}

// Keeps one modifier per effect and expresses repeated applications as its stack count. With
// m_maxStacks 3, three calls set the count to 1, 2 and 3 and a fourth returns at the first test.
// RemoveEffect puts the count back to 0, so the next call starts at 1 and re-activates the same
// modifier.
void QFeatEffect_AttributeModifier::ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn)
{
    if (m_currentStacks >= m_maxStacks) return;
    UQGameplayAttributeComponent* target = featsComponent ? featsComponent->GetTargetAttributeComponent() : nullptr;
    if (!target) return;
    UQGameplayAttributeComponent* remembered = m_attributeComponent.Get();
    if (remembered && remembered != target && m_modifierID != -1)
    {
        // the feats moved to other attributes: the old ones lose the modifier
        remembered->RemoveAttributeModifierByUniqueID(m_modifierID);
        // The ID was handed out by the old component and must not be used on the new one.
        m_modifierID = -1;
    }
    m_attributeComponent = target;
    // The component may have lost the modifier in the meantime. Forgetting the stale ID makes the
    // first stack add a new modifier instead of activating one that no longer exists.
    if (m_modifierID != -1 && !target->HasModifierByUniqueID(m_modifierID)) m_modifierID = -1;
    // Only the step from 0 to 1 adds or re-activates; further applications change nothing but the
    // stack count.
    if (m_currentStacks == 0)
    {
        if (m_modifierID == -1) m_modifierID = target->AddAttributeModifier(m_specText, m_debugDisplay ? 1 : 0);
        else target->ActivateModifierByUniqueID(m_modifierID);
    }
    ++m_currentStacks;
    if (m_modifierID != -1) target->SetModifierStackCountByUniqueID(m_modifierID, m_currentStacks);
}

// Leaves m_modifierID set after a deactivation, which lets ApplyEffect re-activate the modifier
// rather than add a second one. An ID the component no longer knows is forgotten. The stacks go to
// 0 even when there is no target component.
void QFeatEffect_AttributeModifier::RemoveEffect(UQFeatsComponent* featsComponent)
{
    UQGameplayAttributeComponent* target = featsComponent ? featsComponent->GetTargetAttributeComponent() : nullptr;
    if (target && m_modifierID != -1)
    {
        if (target->HasModifierByUniqueID(m_modifierID)) target->DeactivateModifierByUniqueID(m_modifierID);
        else m_modifierID = -1;
    }
    m_currentStacks = 0;
}

// ---- RM ------------------------------------------------------------------------------------------

void QFeatEffect_ResourceModify::InitFromString(const FString& specText)
{
    // Conditions are only reported here; parsing goes on with the rest of the text.
    if (specText.Contains("CC", ESearchCase::IgnoreCase))
        UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::InitFromString: RM FeatEffects don't support Context Conditions! (init string %s)", *specText);
    FString params;
    ParseParamString(specText, params);
    float sign = 1.0f;
    // The sign splits the text: resource and optional source to its left, the number to its right.
    // A '+' anywhere is taken before a '-'. For "rage Kill +10" the left part gives rage and Kill,
    // and the amount is 10.
    int32 signAt = params.Find("+", ESearchCase::CaseSensitive);
    if (signAt == INDEX_NONE)
    {
        signAt = params.Find("-", ESearchCase::CaseSensitive);
        sign = -1.0f;
    }
    if (signAt == INDEX_NONE)
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::InitFromString() : could not find '+' or '-' in generation string %s", *specText);
        return;
    }
    TArray<FString> pieces;
    // Empty pieces are culled, so repeated spaces do not push the source out of second place.
    params.Left(signAt).ParseIntoArray(pieces, " ", true);
    if (pieces.IsEmpty())
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::InitFromString() : not enough params in generation string %s", *specText);
        return;
    }
    const FString resource = pieces[0].TrimStartAndEnd();
    if (resource.Equals("rage", ESearchCase::IgnoreCase)) m_resource = Rage;
    else if (resource.Equals("health", ESearchCase::IgnoreCase)) m_resource = Health;
    else if (resource.Equals("charge", ESearchCase::IgnoreCase)) m_resource = Charge;
    else UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::InitFromString() : unknown resource type in generation string %s", *specText);
    m_source = pieces.Num() >= 2 ? FName(*pieces[1].TrimStartAndEnd()) : FName("ModfierSourceUnknown");

    FString value = params.Mid(signAt + 1);
    int32 percentAt = INDEX_NONE;
    // Everything from the percent sign on is dropped before the number is read.
    if (value.FindChar('%', percentAt))
    {
        m_percent = true;
        value = value.Left(percentAt);
    }
    value = value.TrimStartAndEnd();
    int32 spaceAt = INDEX_NONE;
    if (value.FindChar(' ', spaceAt)) value = value.Left(spaceAt);
    if (!value.IsNumeric())
        UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::InitFromString() : cannot get value from construction string %s", *specText);
    const float v = static_cast<float>(FCString::Atod(*value)) * sign;
    // With a percentage the factor is stored, not the change: +50% gives 50 * 0.01 + 1 = 1.5 and
    // -25% gives -25 * 0.01 + 1 = 0.75.
    m_amount = m_percent ? v * 0.01f + 1.0f : v;
    if (m_percent && m_resource == Charge)
    {
        // charges are counted: a percentage would hand the factor on as a number of charges
        UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::InitFromString() : charge takes no percentage in generation string %s", *specText);
        m_resource = Unknown;
    }
}

// Makes the change once per call. The class has no RemoveEffect of its own, so nothing is given
// back when the feat deactivates.
void QFeatEffect_ResourceModify::ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn)
{
    AActor* owner = GetFeatEffectAuthorityOwner(featsComponent);
    if (!owner) return;
    AQPawn* pawn = Cast<AQPawn>(owner);
    if (!pawn)
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::ApplyEffect() : could not get QPawn pointer");
        return;
    }
    const FString featName = UQFeat::GetCurrentFeatName().ToString();
    switch (m_resource)
    {
    case Rage:
    {
        // Rage is looked for on player pawns only; for another kind of pawn the null player leads
        // to the error below.
        AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
        UQRageComponent* rage = player ? player->m_rageComponent : nullptr;
        if (!rage)
        {
            UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::ApplyEffect() : pawn does not have a rage component");
            return;
        }
        UE_LOG(LogQFeat, Log, "%s: Modifying Rage (%s) by %.02f (%s)", *featName, *m_source.ToString(), m_amount, m_percent ? "%" : "abs");
        // m_amount is a factor when m_percent is set and a plain amount otherwise, so the flag has
        // to travel with it.
        rage->ModifyRageFromSource(m_amount, m_source, m_percent, true);
        return;
    }
    case Health:
    {
        // with a percentage the stored factor scales the current health: -25% takes a quarter of it
        const float change = m_percent ? pawn->GetHealth() * (m_amount - 1.0f) : m_amount;
        UE_LOG(LogQFeat, Log, "%s: Modifying health by %.02f", *featName, change);
        pawn->ModifyHealth(change, false);
        return;
    }
    case Charge:
    {
        UE_LOG(LogQFeat, Log, "%s: Modifying charges by %.02f", *featName, m_amount);
        // Each active weapon gets the full amount: with a weapon in both hands, +2 adds 2 to the
        // main hand and 2 to the off hand. A slot without an active weapon is skipped.
        for (const uint8 slot : {static_cast<uint8>(QIST_MainHand), static_cast<uint8>(QIST_OffHand)})
        {
            if (AQWeapon* weapon = pawn->GetActiveWeapon(slot)) weapon->AddModCharge(m_amount);
        }
        return;
    }
    default:
        // The resource is still Unknown when the text had no sign, named no known resource or
        // asked for a percentage of charge.
        UE_LOG(LogQFeat, Error, "QFeatEffect_ResourceModify::ApplyEffect() : unknown resource type");
        return;
    }
}

// ---- EFS, EFT, EFR -------------------------------------------------------------------------------

void QFeatEffect_EnableFeatBase::InitFromString(const FString& specText)
{
    // The first piece is the feat's name, the later ones are conditions. With no piece at all
    // m_featName stays none, a name AddRemotelyEnabledFeat refuses.
    FString params;
    ParseParamString(specText, params);
    TArray<FString> pieces;
    params.ParseIntoArray(pieces, "|", true);
    if (pieces.IsEmpty()) return;
    m_featName = FName(*pieces[0].TrimStartAndEnd());
    for (int32 i = 1; i < pieces.Num(); ++i)
    {
        // The condition is parsed in place in the array and popped again when that fails, so
        // m_conditions ends up with parsed ones only.
        QGameplayContextCondition& condition = m_conditions.Emplace_GetRef();
        if (!QGameplayContextCondition::GenerateFromConstructionString(condition, pieces[i])) m_conditions.Pop();
    }
}

// Defined here because the header only forward-declares the handle type. Destroying the effect
// drops m_handle, so a deleted feat lets go of its hold just as RemoveEffect does.
QFeatEffect_EnableFeat::~QFeatEffect_EnableFeat() = default;

// Counts the hold rather than m_applied: when the component gave no handle, the effect reports 0.
int32 QFeatEffect_EnableFeat::GetActiveCount() const
{
    return m_handle.IsValid() ? 1 : 0;
}

void QFeatEffect_EnableFeat::ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn)
{
    AActor* owner = GetFeatEffectAuthorityOwner(featsComponent);
    if (!owner) return;
    UQFeatsComponent* own = owner->FindComponentByClass<UQFeatsComponent>();
    // the new hold first: the feat stays enabled across a re-application
    TSharedPtr<FQRemotelyEnabledFeatHandle> handle = own ? own->AddRemotelyEnabledFeat(m_featName, &m_configs, QFeatKeywords::EFS) : nullptr;
    // The component keeps only a weak reference to the handle, so the old one has to stay alive
    // until the call above has returned the same handle again. Reset beforehand, it would have
    // expired, and the call would drop the entry and return no handle.
    m_handle = handle;
}

// Nothing is disabled here. The component's tick notices the expired handle and disables the feat,
// unless another holder shares the handle and keeps it alive.
void QFeatEffect_EnableFeat::RemoveEffect(UQFeatsComponent* featsComponent)
{
    m_handle.Reset();
}

// Needs authority on the feat's own side and a pawn to receive the feat. The values go along, but
// they are used only when the target does not own the feat yet.
void QFeatEffect_EnableFeatOnTarget::ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn)
{
    if (!GetFeatEffectAuthorityOwner(featsComponent) || !otherPawn) return;
    UQFeatsComponent* theirs = otherPawn->FindComponentByClass<UQFeatsComponent>();
    if (!theirs) return;
    // the target keeps the feat until something else takes it: no hold is kept
    theirs->AddRemotelyEnabledFeat(m_featName, &m_configs, QFeatKeywords::EFT);
}

// Hands the component a raw pointer to this effect, whose m_conditions the range passes read. The
// pointer must therefore be withdrawn before the effect dies, which is the task of
// OnFeatDestroyed. The owner test also proves that featsComponent is not null.
void QFeatEffect_EnableFeatInRange::ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn)
{
    if (!GetFeatEffectAuthorityOwner(featsComponent)) return;
    UE_LOG(LogQFeat, Log, "%s: Applying feat in range %s", *UQFeat::GetCurrentFeatName().ToString(), *m_specText);
    featsComponent->ApplyRemotelyEnabledFeatInRange(m_featName, this);
}

// Needs no authority test: where the effect never registered, there is no query to find or no
// entry to take out.
void QFeatEffect_EnableFeatInRange::RemoveEffect(UQFeatsComponent* featsComponent)
{
    if (featsComponent) featsComponent->RemoveRemotelyEnabledFeatInRange(m_featName, this);
}

// Withdraws the pointer even when the feat is deleted without a removal first; withdrawing it a
// second time finds nothing.
void QFeatEffect_EnableFeatInRange::OnFeatDestroyed(UQFeatsComponent* featsComponent)
{
    if (featsComponent) featsComponent->RemoveRemotelyEnabledFeatInRange(m_featName, this);
}

// ---- ATS, ATT ------------------------------------------------------------------------------------

void QFeatEffect_ActivateTrait::InitFromString(const FString& specText)
{
    // Tokens are split on spaces, so a value cannot contain one. For "Dash int=3 actor=self" the
    // trait is Dash, m_intParam1 becomes 3 and m_actorIsSelf is set. There is one parameter per
    // type, so when a type comes twice the later valid value wins.
    FString params;
    ParseParamString(specText, params);
    TArray<FString> tokens;
    params.ParseIntoArray(tokens, " ", true);
    if (tokens.IsEmpty())
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::InitFromString() : no params for feateffect: %s", *specText);
        return;
    }
    m_traitName = FName(*tokens[0]);
    if (m_traitName.IsNone()) UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::InitFromString() : trait name not specified for feateffect: %s", *specText);
    const FString traitName = m_traitName.ToString();
    for (int32 i = 1; i < tokens.Num(); ++i)
    {
        const FString& token = tokens[i];
        TArray<FString> pieces;
        token.ParseIntoArray(pieces, "=", true);
        // "int=" gives one piece and "int=1=2" gives three; both are logged and skipped, and the
        // tokens after them are still read.
        if (pieces.Num() != 2)
        {
            UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::InitFromString() : Expected trait param in format [type]=[value]: param: '%s' feateffect: %s",
                   *token, *specText);
            continue;
        }
        const FString& type = pieces[0];
        const FString& value = pieces[1];
        if (type.Equals("int", ESearchCase::IgnoreCase))
        {
            if (value.IsNumeric()) m_executionData.m_intParam1 = FCString::Atoi(*value);
            else
                UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::InitFromString() : cannot get numeric int value from construction string '%s' for feateffect: %s",
                       *token, *specText);
        }
        else if (type.Equals("float", ESearchCase::IgnoreCase))
        {
            if (value.IsNumeric()) m_executionData.m_floatParam1 = static_cast<float>(FCString::Atod(*value));
            else
                UE_LOG(LogQFeat, Error,
                       "QFeatEffect_ActivateTrait::InitFromString() : cannot get numeric float value from construction string '%s' for feateffect: %s", *token,
                       *specText);
        }
        else if (type.Equals("vector", ESearchCase::IgnoreCase))
        {
            TArray<FString> axes;
            value.ParseIntoArray(axes, "#", true);
            // Missing axes read as 0, so 1#2 gives (1, 2, 0). Empty pieces are culled before the
            // axes are numbered, so 1##3 gives (1, 3, 0).
            const auto axis = [&axes](int32 index) { return axes.IsValidIndex(index) ? static_cast<float>(FCString::Atod(*axes[index])) : 0.0f; };
            m_executionData.m_vecParam1 = FVector(axis(0), axis(1), axis(2));
        }
        else if (type.Equals("actor", ESearchCase::IgnoreCase))
        {
            // The owner is not known while parsing, so only a flag is set; ApplyEffect puts the
            // actor in.
            if (value.Equals("self", ESearchCase::IgnoreCase)) m_actorIsSelf = true;
            else
                UE_LOG(LogQFeat, Error,
                       "QFeatEffect_ActivateTrait::InitFromString() : unknown actor specifier in construction string '%s' for trait: '%s' for feateffect: %s", *token,
                       *traitName, *specText);
        }
        else if (type.Equals("name", ESearchCase::IgnoreCase))
        {
            m_executionData.m_nameParam1 = FName(*value);
        }
        else
        {
            UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTraitOnTarget::InitFromString() : Unknown trait param '%s' for trait: '%s' for feateffect: %s", *token,
                   *traitName, *specText);
        }
    }
}

// Looks the trait up by name at each application and keeps no pointer to it, so a trait the pawn
// has lost since the last time is reported instead of used.
void QFeatEffect_ActivateTrait::ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn)
{
    AActor* owner = GetFeatEffectAuthorityOwner(featsComponent);
    if (!owner) return;
    AQPawn* pawn = Cast<AQPawn>(owner);
    if (!pawn)
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::ApplyEffect() : could not get QPawn pointer");
        return;
    }
    UQTrait* trait = pawn->GetTraitByName(m_traitName);
    if (!trait)
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::ApplyEffect() : pawn %s does not have the requested trait: %s", *pawn->GetName(),
               *m_traitName.ToString());
        return;
    }
    m_executionData.m_actorParam1 = m_actorIsSelf ? owner : nullptr;
    // The trait gets a copy, so whatever it writes into the data leaves the stored parameters
    // intact for the next application.
    FQS_TraitExecutionData data = m_executionData;
    if (!trait->ActivateTrait(data))
        UE_LOG(LogQFeat, Warning, "Trait %s didn't activate properly on pawn %s", *m_traitName.ToString(), *pawn->GetName());
}

// Finishes the trait by name and does not check whether this effect started it.
void QFeatEffect_ActivateTrait::RemoveEffect(UQFeatsComponent* featsComponent)
{
    if (!featsComponent) return;
    AQPawn* pawn = Cast<AQPawn>(featsComponent->GetOwner());
    if (!pawn)
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::RemoveEffect() : could not get QPawn pointer");
        return;
    }
    // A pawn already being destroyed is left alone without a message, so that no trait is reached
    // during teardown.
    if (pawn->IsPendingKillPending() || pawn->HasBegunDestroy()) return;
    if (UQTrait* trait = pawn->GetTraitByName(m_traitName)) trait->FinishTrait();
    else
        UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::RemoveEffect() : pawn %s does not have the requested trait: %s", *pawn->GetName(),
               *m_traitName.ToString());
}

// The trait comes from otherPawn, while authority and the actor parameter come from the feat's
// owner: with actor=self the target's trait receives the actor that carries the feat, not the pawn
// it runs on. The actor is set on the local copy, so m_executionData stays as parsed.
void QFeatEffect_ActivateTraitOnTarget::ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn)
{
    AActor* owner = GetFeatEffectAuthorityOwner(featsComponent);
    if (!owner) return;
    if (!otherPawn)
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTraitOnTarget::ApplyEffect() : cannot find a target pawn");
        return;
    }
    UQTrait* trait = otherPawn->GetTraitByName(m_traitName);
    if (!trait)
    {
        UE_LOG(LogQFeat, Error, "QFeatEffect_ActivateTrait::ApplyEffect() : pawn %s does not have the requested trait: %s", *otherPawn->GetName(),
               *m_traitName.ToString());
        return;
    }
    FQS_TraitExecutionData data = m_executionData;
    data.m_actorParam1 = m_actorIsSelf ? owner : nullptr;
    trait->ActivateTrait(data);
}
