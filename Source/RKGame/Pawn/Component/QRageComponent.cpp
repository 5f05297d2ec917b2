/*
 * Keeps a player pawn's rage and the fury mode and fury attacks that use it up. The server's tick
 * raises or drains m_currentRage and ends fury mode when it runs out, and replication carries the
 * value to the owning client. A client predicts its own changes and reports them through server
 * calls, which check them against the server's state and answer a refusal with ClientCorrectRage.
 * Changes of fury mode meet in SetFuryModeActiveInternal, whether asked for locally, replicated or
 * corrected. A fury attack can reach the server in two ways, and m_unmatchedFuryPayment keeps it
 * from being paid twice.
 */
#include "Pawn/Component/QRageComponent.h"

#include "Camera/QPlayerCamera.h"
#include "Engine/World.h"
#include "GameFramework/PlayerState.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QEquippableActor_Fury.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QCharacterClassComponent.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QPlayerCharacterClassData.h"
#include "Trait/QTrait.h"
#include "Utilities/QAttributeModifierValues.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <cmath>

IMPLEMENT_CLASS(UQRageComponent, "/Script/RKGame", CLASS_Config)

const FName UQRageComponent::FuryModeControlRestrictionsSource("FuryModeControlRestrictions");

namespace
{
const FName RageContextResourceModifierSource("ResourceModifierSource");
const FName RageSourceFuryAttack("TryActivateFuryAttack");
const FName RageFeatTriggerFuryAttackBegun("OnFuryAttackBegun");
const FName RageFeatTriggerActivateFuryMode("ActivateFuryMode");
const FName RageFeatTriggerDeactivateFuryMode("DeactivateFuryMode");
const FName RageTutorialMaxRage("MaxRage");
const FName RageTutorialFuryAttackReady("FuryAttackReady");
constexpr float RageFuryPostProcessBlendWeight = 1.0f;

FString RageOwnerName(const UActorComponent* component)
{
    const AActor* owner = component->GetOwner();
    return owner ? owner->GetName() : FString("None");
}
}

UQRageComponent::UQRageComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    // The replicated properties and the server and client calls of a component need this.
    bReplicates = true;
}

void UQRageComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQRageComponent;
    c.Config("Pawn");
    c.Property("m_maxRage", &T::m_maxRage, CPF_Edit);
    c.Property("m_furyModeRequirementMultiplier", &T::m_furyModeRequirementMultiplier, CPF_Edit);
    c.Property("m_modifiedMaxRage", &T::m_modifiedMaxRage, CPF_Net);
    c.Property("m_lastMaxRageModifyUpdateTimeStamp", &T::m_lastMaxRageModifyUpdateTimeStamp, CPF_Transient);
    c.Property("m_rageRegenRate", &T::m_rageRegenRate, CPF_Edit);
    c.Property("m_currentRage", &T::m_currentRage, CPF_Edit | CPF_BlueprintReadOnly | CPF_Net);
    // The replicated copy is kept apart from m_isFuryModeActive, so a client can switch the mode
    // ahead of the server and still be told the server's value.
    c.Property("m_isFuryModeActiveReplicated", &T::m_isFuryModeActiveReplicated, CPF_Net).RepNotify("OnRep_FuryModeActive");
    c.Property("m_minFuryAttackInterval", &T::m_minFuryAttackInterval, CPF_Config);
    c.Function("GetCurrentRage", &T::GetCurrentRage, FUNC_BlueprintCallable);
    c.Function("GetMaxRage", &T::GetMaxRage, FUNC_BlueprintCallable);
    c.Function("GetCurrentRageRegenRate", &T::GetCurrentRageRegenRate, FUNC_BlueprintCallable);
    c.Function("GetFuryAttackRageCost", &T::GetFuryAttackRageCost, FUNC_BlueprintCallable);
    c.Function("GetFuryModeRageDegenRate", &T::GetFuryModeRageDegenRate, FUNC_BlueprintCallable);
    c.Function("GetFuryModeRageRequirement", &T::GetFuryModeRageRequirement, FUNC_BlueprintCallable);
    c.Function("IsRegeneratingRage", &T::IsRegeneratingRage, FUNC_BlueprintCallable);
    c.Function("IsFuryModeActive", &T::IsFuryModeActive, FUNC_BlueprintCallable);
    c.Function("IsFuryAttackOccurring", &T::IsFuryAttackOccurring, FUNC_BlueprintCallable);
    c.Function("CanActivateFuryMode", &T::CanActivateFuryMode, FUNC_BlueprintCallable);
    c.Function("CanActivateFuryAttack", &T::CanActivateFuryAttack, FUNC_BlueprintCallable);
    c.Function("TryActivateFuryMode", &T::TryActivateFuryMode, FUNC_BlueprintCallable);
    c.Function("TryActivateFuryAttack", &T::TryActivateFuryAttack, FUNC_BlueprintCallable);
    c.Function("DeactivateFuryMode", &T::DeactivateFuryMode, FUNC_BlueprintCallable);
    c.Function("ModifyRage", &T::ModifyRage, FUNC_BlueprintCallable);
    c.Function("ModifyRageFromSource", &T::ModifyRageFromSource, FUNC_BlueprintCallable);
    // The RepNotify above names this function by string, so the two names must stay the same.
    c.Function("OnRep_FuryModeActive", &T::OnRep_FuryModeActive);
    c.Function("OnCharacterClassChanged", &T::OnCharacterClassChanged);
}

void UQRageComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // Only the owning client gets the rage values. The fury flag goes to all clients, because each
    // of them runs the weapon change on its own copy of the pawn.
    DOREPLIFETIME_CONDITION(UQRageComponent, m_currentRage, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(UQRageComponent, m_modifiedMaxRage, COND_OwnerOnly);
    DOREPLIFETIME(UQRageComponent, m_isFuryModeActiveReplicated);
}

void UQRageComponent::OnRegister()
{
    Super::OnRegister();
    const AQPawn* pawn = GetOwningPawn();
    UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return;
    using namespace QGameplayNames;
    // Registers at 0 the attributes that the rates, costs and the maximum below are read from.
    // Registration comes before BeginPlay, so they are there by the first tick.
    for (const FName* name : {&PawnRageRegenRateBonus, &PawnRageGainModifier, &PawnMaxRageBonus, &PawnFuryAttackRageCostBonus,
                              &PawnFuryModeDegenRate, &PawnFuryModeRageGainMultiplier})
        attributes->AddAttribute(*name, 0.0f);
}

void UQRageComponent::BeginPlay()
{
    Super::BeginPlay();
    const AQPawn* pawn = GetOwningPawn();
    // The unique form keeps a second BeginPlay from binding the handler twice.
    if (UQCharacterClassComponent* classComponent = pawn ? pawn->GetCharacterClassComponent() : nullptr)
        classComponent->OnClassChanged.AddUniqueDynamic(this, &UQRageComponent::OnCharacterClassChanged);
}

void UQRageComponent::OnCharacterClassChanged()
{
    // The mode belongs to the class that started it, with its weapons and skill, so a class change
    // ends it. The check spares a call when it is already off.
    if (m_isFuryModeActive) SetFuryModeActiveInternal(false, true);
}

// ---- owner and class ------------------------------------------------------------------------------

AQPawn* UQRageComponent::GetOwningPawn() const
{
    // The cached pointer is weak: once the pawn is gone it yields null and the owner is looked up
    // and cast again. An owner that is no AQPawn gives null on each call.
    if (AQPawn* cached = m_owningPawn.Get()) return cached;
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    m_owningPawn = pawn;
    return pawn;
}

AQPawnPlayer* UQRageComponent::GetOwningPlayerPawn() const
{
    return Cast<AQPawnPlayer>(GetOwningPawn());
}

const FQPlayerCharacterClassData* UQRageComponent::GetClassData() const
{
    const AQPawn* pawn = GetOwningPawn();
    const UQCharacterClassComponent* classComponent = pawn ? pawn->GetCharacterClassComponent() : nullptr;
    return classComponent ? classComponent->GetAppliedClassData() : nullptr;
}

bool UQRageComponent::IsRageAllowed() const
{
    // Rage needs a player pawn, an applied class and the class's fury mode skill. Without these,
    // gains are refused while losses still go through.
    const FQPlayerCharacterClassData* classData = GetClassData();
    return GetOwningPlayerPawn() && classData && HasClassSkillOrNone(classData->m_furyModeSkillName);
}

bool UQRageComponent::HasClassSkillOrNone(FName skillName) const
{
    // A class that names no skill asks for none, so an empty name counts as owned, even on a pawn
    // without a class component.
    if (skillName.IsNone()) return true;
    const AQPawn* pawn = GetOwningPawn();
    const UQCharacterClassComponent* classComponent = pawn ? pawn->GetCharacterClassComponent() : nullptr;
    return classComponent && classComponent->HasSkill(skillName);
}

AQEquippableActor_Fury* UQRageComponent::GetFuryEquippable() const
{
    const AQPawn* pawn = GetOwningPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    // Null when the active item of the fury slot is missing or its actor is of another type;
    // callers take that as no attack running and none possible.
    return inventory ? Cast<AQEquippableActor_Fury>(inventory->GetActiveItemActor(QIST_Fury)) : nullptr;
}

void UQRageComponent::FillPawnContext(QGameplayContextInformation& context) const
{
    if (AQPawn* pawn = GetOwningPawn()) pawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
}

// ---- rates, costs and the maximum -----------------------------------------------------------------

float UQRageComponent::GetBaseRageRegenRate() const
{
    const AQPawn* pawn = GetOwningPawn();
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return m_rageRegenRate;
    QGameplayContextInformation context;
    FillPawnContext(context);
    // parts of an attribute the component does not know are 0, not 100: the rate stays as it is
    return FQAttributeModifierValues::Query(attributes, QGameplayNames::PawnRageRegenRateBonus, &context).Apply(m_rageRegenRate);
}

float UQRageComponent::GetCurrentRageRegenRate() const
{
    // Outside fury mode this is the plain regeneration. In fury mode the drain is subtracted from
    // a regeneration scaled by the gain multiplier: a base of 4, a gain of 0.5 and a drain of 10
    // give -8 per second, and a gain of 0 gives -10. The result may be negative, and the tick
    // applies it as a loss.
    const AQPawn* pawn = GetOwningPawn();
    if (!ensureMsgf(pawn != nullptr, "pawn != NULL")) return 0.0f;
    const float baseRate = GetBaseRageRegenRate();
    if (!m_isFuryModeActive) return baseRate;
    const float degen = GetFuryModeRageDegenRate();
    float gain = 0.0f;
    AdjustByPawnAttribute(QGameplayNames::PawnFuryModeRageGainMultiplier, gain);
    if (gain > 0.0f && baseRate > 0.0f) return baseRate * gain - degen;
    return -degen;
}

bool UQRageComponent::AdjustByPawnAttribute(FName attribute, float& r_value) const
{
    // The value passed in is the starting point of the query, so the callers' 0 means that the
    // whole result comes from the attribute. False means there is no attribute component, and
    // r_value is then unchanged.
    const AQPawn* pawn = GetOwningPawn();
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return false;
    QGameplayContextInformation context;
    FillPawnContext(context);
    attributes->AdjustValueByAttributeQuery(attribute, &context, r_value);
    return true;
}

float UQRageComponent::GetFuryModeRageDegenRate() const
{
    float degen = 0.0f;
    const bool hasAttributes = AdjustByPawnAttribute(QGameplayNames::PawnFuryModeDegenRate, degen);
    // A missing attribute component is reported, and the mode then drains nothing.
    return ensureMsgf(hasAttributes, "pawn->GetGameplayAttributeComponent()") ? degen : 0.0f;
}

float UQRageComponent::GetFuryAttackRageCost() const
{
    float cost = 0.0f;
    AdjustByPawnAttribute(QGameplayNames::PawnFuryAttackRageCostBonus, cost);
    return cost;
}

float UQRageComponent::GetFuryModeRageRequirement() const
{
    // A cost of 20 and a multiplier of 2 ask for 40 rage before the mode may start. This is a
    // threshold only; starting the mode takes no rage.
    return GetFuryAttackRageCost() * m_furyModeRequirementMultiplier;
}

float UQRageComponent::CalcMaxRage(const QGameplayContextInformation* context)
{
    const AQPawn* pawn = GetOwningPawn();
    // Without a context nothing can be queried, so the last known maximum is returned.
    if (!ensureMsgf(pawn != nullptr, "owningPawn != NULL") || !context) return m_modifiedMaxRage;
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // The attribute query runs again only once MaxRageRefreshInterval has passed, so a changed
    // bonus may show up that much later. The tick and ModifyRageInternal clamp to the stored
    // m_modifiedMaxRage and do not refresh it themselves.
    if (now - m_lastMaxRageModifyUpdateTimeStamp <= MaxRageRefreshInterval) return m_modifiedMaxRage;
    m_modifiedMaxRage =
        FQAttributeModifierValues::Query(pawn->GetGameplayAttributeComponent(), QGameplayNames::PawnMaxRageBonus, context).Apply(m_maxRage);
    m_lastMaxRageModifyUpdateTimeStamp = now;
    return m_modifiedMaxRage;
}

// ---- changing rage --------------------------------------------------------------------------------

bool UQRageComponent::ModifyRage(float modRageValue, bool multiplyByGivenValue, bool enforceMaximum)
{
    return ModifyRageInternal(modRageValue, multiplyByGivenValue, enforceMaximum, true);
}

bool UQRageComponent::ModifyRageInternal(float modRageValue, bool multiplyByGivenValue, bool enforceMaximum, bool reportToServer)
{
    if (!FMath::IsFinite(modRageValue))
    {
        UE_LOG(LogQRage, Warning, "UQRageComponent::ModifyRage: %s got a value that is no number; ignored", *RageOwnerName(this));
        return false;
    }
    if (!IsRageAllowed() && modRageValue > 0.0f) return false;
    // With 40 rage, a value of 1.5 gives 60 when multiplying and 41.5 when adding. The lower bound
    // of 0 holds in both cases, while the upper one depends on enforceMaximum.
    float newRage = multiplyByGivenValue ? m_currentRage * modRageValue : m_currentRage + modRageValue;
    newRage = FMath::Max(newRage, 0.0f);
    if (enforceMaximum) newRage = FMath::Min(newRage, m_modifiedMaxRage);
    // False also means that nothing changed, such as a gain at the maximum, and then no server
    // call is sent.
    if (newRage == m_currentRage) return false;
    m_currentRage = newRage;
    const AActor* owner = GetOwner();
    // A client reports the new total, not the change. The server accepts only a total no higher
    // than its own, so a gain made only on the client is refused and corrected.
    if (reportToServer && owner && !owner->HasAuthority()) Server_SetCurrentRage(newRage);
    return true;
}

bool UQRageComponent::ModifyRageFromSource(float modRageValue, FName rageSource, bool multiplyByGivenValue, bool enforceMaximum)
{
    return ModifyRageFromSourceInternal(modRageValue, rageSource, multiplyByGivenValue, enforceMaximum, true);
}

bool UQRageComponent::ModifyRageFromSourceInternal(float modRageValue, FName rageSource, bool multiplyByGivenValue, bool enforceMaximum,
                                                    bool reportToServer)
{
    const AQPawn* pawn = GetOwningPawn();
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    // Only gains are scaled; a loss such as an attack's cost is taken in full. A gain of 10 with a
    // gain modifier of 1.5 becomes 15, and in fury mode with a multiplier of 0.2 it ends as 3.
    if (modRageValue > 0.0f && attributes)
    {
        QGameplayContextInformation context;
        FillPawnContext(context);
        // The source's name goes into the query's context, next to what the pawn adds about
        // itself.
        context.AddNameValue(rageSource, RageContextResourceModifierSource);
        float factor = 1.0f;
        if (attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnRageGainModifier, &context, factor)) modRageValue *= factor;
        if (m_isFuryModeActive)
        {
            // Starting at 0 instead of 1 means that fury mode lets a gain through only as far as
            // the attribute grants it, as GetCurrentRageRegenRate does for regeneration.
            factor = 0.0f;
            if (attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnFuryModeRageGainMultiplier, &context, factor)) modRageValue *= factor;
        }
    }
    UE_LOG(LogQRage, Log, "modifying rage - current value: %f, mod value: %f, source: %s", m_currentRage, modRageValue, *rageSource.ToString());
    return ModifyRageInternal(modRageValue, multiplyByGivenValue, enforceMaximum, reportToServer);
}

// ---- tick -----------------------------------------------------------------------------------------

void UQRageComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    AQPawn* pawn = GetOwningPawn();
    if (!pawn)
    {
        // content put the component on something that is no pawn: nothing to do for it
        if (!m_warnedNoPawn) UE_LOG(LogQRage, Error, "UQRageComponent::TickComponent: owningPawn of %s is no pawn; rage stops", *RageOwnerName(this));
        m_warnedNoPawn = true;
        SetComponentTickEnabled(false);
        return;
    }
    // Only the server moves rage over time; the owning client sees it through replication. A delta
    // time that is no finite number is skipped, so it cannot get into the stored rage.
    if (pawn->HasAuthority() && FMath::IsFinite(deltaTime))
    {
        const float rate = GetCurrentRageRegenRate();
        const float oldRage = m_currentRage;
        // Cleared on each server tick and set again below only if rage was due to rise and did
        // change, so it is false while rage rests at the maximum.
        m_isRegeneratingRage = false;
        const float target = oldRage + rate * deltaTime;
        // a player without the fury skill never gains from the tick, but still loses
        if (IsRageAllowed() || target <= oldRage)
        {
            // At 99.8 rage, a rate of 5 and a step of 0.1 s aim for 100.3, which a maximum of 100
            // cuts to 100. This also brings back rage that was put above the maximum with
            // enforceMaximum off.
            const float newRage = FMath::Clamp(target, 0.0f, m_modifiedMaxRage);
            if (newRage != oldRage) m_currentRage = newRage;
        }
        if (target > oldRage) m_isRegeneratingRage = m_currentRage != oldRage;
        // An attack may spend the last rage, so the mode waits for it to end; otherwise the fury
        // weapons would be put away in the middle of the attack.
        if (m_isFuryModeActive && m_currentRage <= 0.0f && !IsFuryAttackOccurring()) SetFuryModeActiveInternal(false, true);
    }
    if (pawn->IsLocallyControlled()) TickLocalFeedback();
}

void UQRageComponent::TickLocalFeedback()
{
    // the hint compares against the base maximum, not the modified one
    if (m_currentRage >= m_maxRage) UQKismetFunctionLibrary::ShowTutorialMessage(nullptr, RageTutorialMaxRage, this, false, -1.0f);
    if (CanActivateFuryMode()) UQKismetFunctionLibrary::ShowTutorialMessage(nullptr, RageTutorialFuryAttackReady, this, false, -1.0f);
    // What follows only keeps the screen effect of a running fury mode alive. It is set again only
    // while the camera has no custom effect, so another one is not overwritten.
    if (!m_isFuryModeActive) return;
    const AQPawn* pawn = GetOwningPawn();
    const APlayerController* controller = Cast<APlayerController>(pawn->GetController());
    AQPlayerCamera* camera = controller ? Cast<AQPlayerCamera>(controller->PlayerCameraManager) : nullptr;
    const FQPlayerCharacterClassData* classData = GetClassData();
    // something else may have taken the post-process away meanwhile
    if (camera && classData && !classData->m_furyModePPFXName.IsNone() && camera->GetCustomPostProcessName().IsNone())
        camera->SetCustomPostProcess(classData->m_furyModePPFXName, RageFuryPostProcessBlendWeight);
}

// ---- fury mode ------------------------------------------------------------------------------------

bool UQRageComponent::IsFuryAttackOccurring() const
{
    const AQEquippableActor_Fury* fury = GetFuryEquippable();
    return fury && fury->IsFuryAttackOccurring();
}

bool UQRageComponent::CanActivateFuryMode() const
{
    // The client asks this before it predicts the mode, and the server asks it again with its own
    // rage in ServerSetFuryModeActive, so the two may disagree for a moment.
    const AQPawnPlayer* pawn = GetOwningPlayerPawn();
    if (!pawn || !pawn->m_featsComponent) return false;
    // A running foreground trait blocks the start unless it explicitly allows it; one that is set
    // but no longer running does not count.
    const UQTrait* foreground = pawn->m_foregroundTrait;
    if (foreground && foreground->IsTraitRunning() && !foreground->m_canActivateFuryInForeground) return false;
    if (m_isFuryModeActive || !IsRageAllowed()) return false;
    return m_currentRage >= GetFuryModeRageRequirement();
}

bool UQRageComponent::CanActivateFuryAttack(bool queryWeapon) const
{
    // Rage is not compared with the cost here: while the mode is on, an attack may start with less
    // than its price, and the payment then stops at 0. With queryWeapon off, the fury weapon's own
    // state is left out.
    if (!m_isFuryModeActive || IsFuryAttackOccurring()) return false;
    const AQPawn* pawn = GetOwningPawn();
    if (!ensureMsgf(pawn != nullptr, "pawn")) return false;
    const FQPlayerCharacterClassData* classData = GetClassData();
    if (!classData || !HasClassSkillOrNone(classData->m_furyAttackSkillName)) return false;
    if (!queryWeapon) return true;
    const AQEquippableActor_Fury* fury = GetFuryEquippable();
    return fury && fury->IsFuryAttackPossible();
}

bool UQRageComponent::TryActivateFuryMode()
{
    if (!CanActivateFuryMode()) return false;
    SetFuryModeActiveInternal(true, true);
    return true;
}

void UQRageComponent::DeactivateFuryMode()
{
    SetFuryModeActiveInternal(false, true);
}

bool UQRageComponent::TryActivateFuryAttack()
{
    // Passing this check also means that the owning pawn exists, which the lines below rely on.
    if (!CanActivateFuryAttack(true)) return false;
    AQPawn* pawn = GetOwningPawn();
    const bool authority = pawn->HasAuthority();
    // a client pays here to show it at once; the server pays its own rage when the attack arrives
    PayFuryAttack();
    pawn->StartFire(QFT_Fury);
    if (authority)
        BeginFuryAttack();
    else
        Server_ActivateFuryAttack();
    OnFuryAttackStarted.Broadcast();
    return true;
}

// The change is not reported to the server, which charges the attack itself. With 40 rage and a
// cost of 20, a report would bring the server to 20 and its own payment then to 0.
void UQRageComponent::PayFuryAttack()
{
    // a cost the attributes took below 0 would make every attack a gain
    ModifyRageFromSourceInternal(-FMath::Max(0.0f, GetFuryAttackRageCost()), RageSourceFuryAttack, false, true, false);
}

void UQRageComponent::PayFuryAttackStartedOnServer()
{
    // The start of an attack on the server and the client's call for it can come in either order.
    // Whichever is first pays and leaves its mark; the second finds the other's mark, clears it
    // and pays nothing. Here a ByCall mark means that the call has already paid for this start.
    if (m_unmatchedFuryPayment == EFuryPayment::ByCall)
    {
        m_unmatchedFuryPayment = EFuryPayment::None;
        return;
    }
    PayFuryAttack();
    m_unmatchedFuryPayment = EFuryPayment::ByStart;
}

void UQRageComponent::BeginFuryAttack()
{
    AQPawn* pawn = GetOwningPawn();
    // Both callers run this with authority, so the feats hear of an attack on the server and not
    // from the client's prediction.
    if (pawn && pawn->m_featsComponent) pawn->m_featsComponent->HandleFeatTrigger(RageFeatTriggerFuryAttackBegun, nullptr, nullptr);
}

void UQRageComponent::OnRep_FuryModeActive()
{
    // Not passed on to the server, since the value has just come from there. If the client
    // predicted the same state, the call ends at the first check.
    SetFuryModeActiveInternal(m_isFuryModeActiveReplicated, false);
}

void UQRageComponent::SetFuryModeActiveInternal(bool isActive, bool replicate)
{
    // A repeated state does nothing, so a replicated value that confirms a prediction does not
    // equip weapons or notify listeners again. The flag is set before the side effects, so a
    // nested call with the same state also ends here.
    if (isActive == m_isFuryModeActive) return;
    m_isFuryModeActive = isActive;
    AQPawn* pawn = GetOwningPawn();
    if (!ensureMsgf(pawn != nullptr, "owningPawn")) return;

    // With authority the replicated flag and the feats follow whatever replicate says; the
    // argument only decides whether a client tells the server.
    if (pawn->HasAuthority())
    {
        m_isFuryModeActiveReplicated = isActive;
        if (pawn->m_featsComponent)
            pawn->m_featsComponent->HandleFeatTrigger(isActive ? RageFeatTriggerActivateFuryMode : RageFeatTriggerDeactivateFuryMode, nullptr, nullptr);
    }
    else if (replicate)
    {
        ServerSetFuryModeActive(isActive);
    }

    AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController());
    // The camera effect is for the machine whose player controls the pawn. The inventory
    // restriction is set on the controller wherever one exists, so on the server too.
    const bool localController = controller && controller->IsLocalController();
    AQPlayerCamera* camera = localController ? Cast<AQPlayerCamera>(controller->PlayerCameraManager) : nullptr;
    const FQPlayerCharacterClassData* classData = GetClassData();
    const FName postProcess = classData ? classData->m_furyModePPFXName : NAME_None;
    AQInventory* inventory = pawn->GetInventory();
    if (isActive)
    {
        // The restriction is filed under its own source name, so ending the mode can clear it by
        // that name.
        if (controller) controller->SetSingleControlRestriction(QCR_ToggleInventory, FuryModeControlRestrictionsSource);
        if (camera && !postProcess.IsNone()) camera->SetCustomPostProcess(postProcess, RageFuryPostProcessBlendWeight);
        if (classData && inventory) EquipFuryWeapons(*classData);
    }
    else
    {
        if (controller) controller->ClearControlRestrictions(FuryModeControlRestrictionsSource);
        // Reset only if the camera still shows this class's effect, so one that replaced it
        // meanwhile stays.
        if (camera && !postProcess.IsNone() && camera->GetCustomPostProcessName() == postProcess) camera->ResetCustomPostProcess();
        if (inventory) inventory->RestoreCurrentActivatedEquipSlot();
    }
    // Sent last, so listeners find the flag, the restrictions and the weapons already changed.
    OnFuryModeActiveChanged.Broadcast(isActive);
}

void UQRageComponent::EquipFuryWeapons(const FQPlayerCharacterClassData& classData)
{
    // The caller has made sure that the pawn and its inventory exist. An expected weapon that is
    // missing is logged and its hand left as it was; the mode goes on all the same.
    AQInventory* inventory = GetOwningPawn()->GetInventory();
    UQInventoryItem* mainHandItem = nullptr;
    if (!classData.m_furyModeWeaponMainHand.IsNull())
    {
        // The class is a soft reference, so the first use may have to load it and wait for that.
        UClass* itemClass = classData.m_furyModeWeaponMainHand.LoadSynchronous();
        mainHandItem = itemClass ? inventory->GetInventoryItemByClass(itemClass) : nullptr;
        if (mainHandItem)
            inventory->SetActiveItem(mainHandItem, QIST_MainHand, false, false);
        else
            UE_LOG(LogQRage, Error, "UQRageComponent::SetFuryModeActiveInternal: Expecting main hand fury weapon %s but not found",
                   *classData.m_furyModeWeaponMainHand.ToStringReference().ToString());
    }
    if (classData.m_furyModeWeaponOffHand.IsNull())
    {
        // A class without an off-hand weapon fights with that hand empty, so whatever was held
        // there is put away.
        inventory->ActivateNoneInventoryItem(QIST_OffHand);
        return;
    }
    UClass* itemClass = classData.m_furyModeWeaponOffHand.LoadSynchronous();
    TArray<UQInventoryItem*> items;
    inventory->GetInventoryItemsByClass(itemClass, items);
    // Both hands may use the same class, so the item already in the main hand is passed over. With
    // two such items the second goes to the off hand; with just one, nothing is found and the
    // error is logged.
    UQInventoryItem* const* offHandItem = items.FindByPredicate([&](const UQInventoryItem* item) { return item != mainHandItem; });
    if (offHandItem)
        inventory->SetActiveItem(*offHandItem, QIST_OffHand, false, false);
    else
        UE_LOG(LogQRage, Error, "UQRageComponent::SetFuryModeActiveInternal: Expecting off hand fury weapon %s but not found",
               *classData.m_furyModeWeaponOffHand.ToStringReference().ToString());
}

// ---- server calls ---------------------------------------------------------------------------------

void UQRageComponent::RefuseClientCall(const char* call, const FString& reason)
{
    // Replication sends a property only when it changes on the server. A refused call changes
    // nothing there, so without the correction at the end the client could keep its wrong
    // prediction.
    const AQPawn* pawn = GetOwningPawn();
    const APlayerState* state = pawn ? pawn->PlayerState : nullptr;
    const FString player = state ? state->GetHumanReadableName() : RageOwnerName(this);
    UE::Net::RefuseRemoteCall(this, call, FString::Printf("UQRageComponent::%s: refused for %s: %s; ignored", call, *player, *reason), &LogQRage);
    // the client predicted the change: bring it back to what the server holds
    if (pawn && pawn->IsPlayerControlled()) ClientCorrectRage(m_currentRage, m_isFuryModeActive);
}

bool UQRageComponent::CheckClientCaller(const char* call)
{
    // the engine takes server calls only from the connection owning the pawn; it must also be a
    // player's own player pawn
    const AQPawnPlayer* pawn = GetOwningPlayerPawn();
    if (pawn && pawn->IsPlayerControlled()) return true;
    RefuseClientCall(call, "the component is on no player's own pawn");
    return false;
}

// A false result here would disconnect the client. The checks are therefore made in the
// implementation, which can refuse a call and correct the client instead.
bool UQRageComponent::ServerSetFuryModeActive_Validate(bool) { return true; }

void UQRageComponent::ServerSetFuryModeActive_Implementation(bool isActive)
{
    if (!CheckClientCaller("ServerSetFuryModeActive")) return;
    // Only a real start is checked. Switching off is accepted at any time, and a repeated start
    // falls through to the call below, which ignores it.
    if (isActive && !m_isFuryModeActive && !CanActivateFuryMode())
    {
        RefuseClientCall("ServerSetFuryModeActive",
                         FString::Printf("fury mode may not start (rage %.2f of %.2f needed)", m_currentRage, GetFuryModeRageRequirement()));
        return;
    }
    SetFuryModeActiveInternal(isActive, true);
}

bool UQRageComponent::Server_ActivateFuryAttack_Validate() { return true; }

void UQRageComponent::Server_ActivateFuryAttack_Implementation()
{
    static const char* const call = "Server_ActivateFuryAttack";
    if (!CheckClientCaller(call)) return;
    // the attack's fury trait started here first and paid: the rage it took may have been the last
    const bool paidByStart = m_unmatchedFuryPayment == EFuryPayment::ByStart;
    // With 20 rage and a cost of 20, the start has already brought rage to 0 when this call
    // arrives; without the exception an attack that was paid for would be refused.
    if (!m_isFuryModeActive || (m_currentRage <= 0.0f && !paidByStart))
    {
        RefuseClientCall(call, FString::Printf("fury mode is %s with rage %.2f", m_isFuryModeActive ? "on" : "off", m_currentRage));
        return;
    }
    const FQPlayerCharacterClassData* classData = GetClassData();
    if (!classData)
    {
        RefuseClientCall(call, "the pawn has no class data");
        return;
    }
    if (!HasClassSkillOrNone(classData->m_furyAttackSkillName))
    {
        RefuseClientCall(call, FString::Printf("the skill %s is missing", *classData->m_furyAttackSkillName.ToString()));
        return;
    }
    const UWorld* world = GetWorld();
    const double now = world ? world->GetTimeSeconds() : 0.0;
    // The interval comes from configuration: a negative value or one that is no finite number
    // becomes 0, which switches the limit off.
    const double interval = FMath::IsFinite(m_minFuryAttackInterval) ? FMath::Max(0.0f, m_minFuryAttackInterval) : 0.0;
    if (now - m_lastServerFuryAttackTime < interval)
    {
        RefuseClientCall(call, FString::Printf("%.3f s after the last fury attack (at least %.3f s)", now - m_lastServerFuryAttackTime, interval));
        return;
    }
    // Only an accepted attack moves the time. With an interval of 0.5 s and an attack at 10.0, a
    // call at 10.3 is refused, and one at 10.5 still passes.
    m_lastServerFuryAttackTime = now;
    // The other half of PayFuryAttackStartedOnServer: a start that has paid is matched and its
    // mark cleared, otherwise this call pays and leaves ByCall for the start still to come.
    if (paidByStart)
    {
        m_unmatchedFuryPayment = EFuryPayment::None;
    }
    else
    {
        PayFuryAttack();
        m_unmatchedFuryPayment = EFuryPayment::ByCall;
    }
    BeginFuryAttack();
}

bool UQRageComponent::Server_SetCurrentRage_Validate(float) { return true; }

void UQRageComponent::Server_SetCurrentRage_Implementation(float newRage)
{
    static const char* const call = "Server_SetCurrentRage";
    if (!CheckClientCaller(call)) return;
    if (!FMath::IsFinite(newRage) || newRage < 0.0f)
    {
        RefuseClientCall(call, FString::Printf("rage %f out of range", newRage));
        return;
    }
    // A client may only report spending. With 50 on the server, a report of 30 is taken, while 55
    // is refused and the client is set back to 50.
    if (newRage > m_currentRage)
    {
        RefuseClientCall(call, FString::Printf("a client may not raise its rage (%.2f to %.2f)", m_currentRage, newRage));
        return;
    }
    // No check against the maximum is needed, as the new value is not above the one it replaces.
    m_currentRage = newRage;
}

void UQRageComponent::ClientCorrectRage_Implementation(float currentRage, bool furyModeActive)
{
    // Rage is corrected before the mode, so listeners to the mode change already read the server's
    // value.
    if (FMath::IsFinite(currentRage)) m_currentRage = FMath::Max(0.0f, currentRage);
    // Undoes a wrong prediction the same way it was made, weapons and screen effect included, and
    // sends nothing back to the server.
    SetFuryModeActiveInternal(furyModeActive, false);
}
