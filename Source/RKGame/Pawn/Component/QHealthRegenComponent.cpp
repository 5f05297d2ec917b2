/*
 * Heals a pawn a little on each tick, on the authority, up to the top of the health bar its health
 * lies in. The tick works out the cap first and asks for the rate only when the health is below
 * it; blueprints get the same two results through GetHealthRegenRateAndMaxRegen. Rate and cap are
 * derived afresh from the pawn's health and attributes on each call, so the component itself keeps
 * just two flags: whether the last heal step did anything, and whether the bar size warning was
 * given.
 */
#include "Pawn/Component/QHealthRegenComponent.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Utilities/QAttributeModifierValues.h"

IMPLEMENT_CLASS(UQHealthRegenComponent, "/Script/RKGame", CLASS_None)

UQHealthRegenComponent::UQHealthRegenComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
}

void UQHealthRegenComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQHealthRegenComponent;
    c.Property("m_healthRegenRate", &T::m_healthRegenRate, CPF_Edit);
    c.Property("m_maxHealthPerHealthBar", &T::m_maxHealthPerHealthBar, CPF_Edit);
    c.Property("m_defaultNumHealthBars", &T::m_defaultNumHealthBars, CPF_Edit);
    c.Function("GetHealthRegenRateAndMaxRegen", &T::GetHealthRegenRateAndMaxRegen, FUNC_BlueprintCallable);
    c.Function("IsRegeneratingHealth", &T::IsRegeneratingHealth, FUNC_BlueprintCallable);
}

void UQHealthRegenComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (!pawn || !pawn->HasAuthority() || pawn->IsInDeathStruggle()) return;
    const float maxRegen = CalcMaxRegen(pawn);
    const float health = pawn->GetHealth();
    // a pawn at the top of its bar needs no rate (and no gameplay context built for it every tick)
    if (health >= maxRegen)
    {
        m_isRegenerating = false;
        return;
    }
    // The Min keeps a long frame from healing into the next bar. With a cap of 66, a rate of 5 and
    // a tick of 0.1 s, 40 becomes 40.5, while 65.8 stops at 66.
    const float target = FMath::Min(maxRegen, health + CalcRegenRate(pawn) * deltaTime);
    // False for a rate of 0 or below, so a negative rate never drains health here.
    if (health < target)
    {
        pawn->ModifyHealth(target - health, true);
        m_isRegenerating = true;
    }
    else
    {
        m_isRegenerating = false;
    }
}

float UQHealthRegenComponent::GetHealthPerBar(const AQPawn* pawn) const
{
    // CalcMaxRegen divides by this size, so zero, negative, NaN and infinite settings are all
    // turned away.
    if (m_maxHealthPerHealthBar > 0.0f && FMath::IsFinite(m_maxHealthPerHealthBar)) return m_maxHealthPerHealthBar;
    if (!m_warnedAboutBarSize)
    {
        // This runs every tick; the flag limits the warning to one per component.
        m_warnedAboutBarSize = true;
        UE_LOG(LogQPawn, Warning, "UQHealthRegenComponent: m_maxHealthPerHealthBar %f of %s is not above 0; one bar of the maximum health is used",
               m_maxHealthPerHealthBar, pawn ? *pawn->GetName() : "None");
    }
    return pawn ? pawn->GetMaxHealth() : 0.0f;
}

void UQHealthRegenComponent::GetHealthRegenRateAndMaxRegen(APawn* pawn, float& r_rate, float& r_maxRegen) const
{
    AQPawn* qpawn = Cast<AQPawn>(pawn);
    if (!ensureMsgf(pawn != nullptr, "pawn != NULL")) return;
    // A pawn that is no AQPawn arrives here as null and gets the plain m_healthRegenRate without a
    // bonus.
    r_rate = CalcRegenRate(qpawn);
    r_maxRegen = CalcMaxRegen(qpawn);
}

float UQHealthRegenComponent::CalcRegenRate(AQPawn* qpawn) const
{
    float rate = m_healthRegenRate;
    if (const UQGameplayAttributeComponent* attributes = qpawn ? qpawn->GetGameplayAttributeComponent() : nullptr)
    {
        QGameplayContextInformation context;
        qpawn->AddGameplayConextInfo(context, NAME_None, qpawn, nullptr);
        rate = FQAttributeModifierValues::Query(attributes, QGameplayNames::PawnHealthRegenRateBonus, &context).Apply(rate);
    }
    return rate;
}

float UQHealthRegenComponent::CalcMaxRegen(const AQPawn* qpawn) const
{
    // the top of the bar the health is in: 0 for no health, a boundary for health on it
    const float bar = GetHealthPerBar(qpawn);
    const bool validBar = m_maxHealthPerHealthBar > 0.0f && FMath::IsFinite(m_maxHealthPerHealthBar);
    const float health = qpawn ? qpawn->GetHealth() : 0.0f;
    float top = 0.0f;
    if (bar > 0.0f && health > 0.0f && FMath::IsFinite(health))
    {
        // With bars of 33, a health of 40 gives ceil(1.21) = 2 bars, a top of 66; a health of 66
        // also gives 66, so nothing is left to heal.
        top = FMath::CeilToFloat(health / bar) * bar;
        // the division may land a hair off a boundary
        if (top - bar >= health) top -= bar;
        if (top < health) top += bar;
    }
    // The fallback bar already spans the whole maximum health, so it counts once; multiplying it
    // by the number of bars would lift the cap above the maximum.
    const float bars = validBar ? GetNumHealthBars() : 1.0f;
    // With 3 bars of 33, a health of 110 has its top at 132 but is capped at 99. The cap is then
    // below the health, and the tick leaves the health alone.
    return FMath::Min(top, bar * bars);
}

float UQHealthRegenComponent::GetNumHealthBars() const
{
    float value = m_defaultNumHealthBars;
    const AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr)
    {
        QGameplayContextInformation context;
        attributes->AdjustValueByAttributeQuery(QGameplayNames::PlayerPawnHealthBarsModifier, &context, value);
    }
    return value;
}
