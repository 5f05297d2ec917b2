// UQHealthRegenComponent: the health bars of a player pawn and their regeneration. The pawn's health
// is split into bars of m_maxHealthPerHealthBar; the number of bars (after PlayerPawnHealthBarsModifier)
// gives the maximum health, and health regenerates, on the authority, only up to the top of the bar
// it is in: a lost bar stays lost until the player heals.
#pragma once

#include "Engine/ActorComponent.h"

class APawn;
class AQPawn;

class UQHealthRegenComponent : public UActorComponent
{
    DECLARE_CLASS(UQHealthRegenComponent, UActorComponent)

public:
    explicit UQHealthRegenComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Heals toward the cap on the authority, unless the pawn struggles for its life.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // rate: health per second after PawnHealthRegenRateBonus (unchanged when the pawn does not know
    // the attribute); maxRegen: the top of the pawn's current bar, at most the top of the last bar.
    // Without a pawn the outputs stay as they are.
    void GetHealthRegenRateAndMaxRegen(APawn* pawn, float& r_rate, float& r_maxRegen) const;
    bool IsRegeneratingHealth() const { return m_isRegenerating; }
    // m_defaultNumHealthBars after PlayerPawnHealthBarsModifier.
    float GetNumHealthBars() const;
    // The bar size in force: m_maxHealthPerHealthBar, or (with a warning) one bar of the pawn's
    // maximum health when that setting is not positive.
    float GetHealthPerBar(const AQPawn* pawn) const;

    float m_healthRegenRate = 0.0f;          // health per second
    float m_maxHealthPerHealthBar = 33.0f;   // must be above 0
    float m_defaultNumHealthBars = 3.0f;

private:
    // The two halves of GetHealthRegenRateAndMaxRegen; pawn [opt].
    float CalcRegenRate(AQPawn* pawn) const;
    float CalcMaxRegen(const AQPawn* pawn) const;

    bool m_isRegenerating = false;
    mutable bool m_warnedAboutBarSize = false;
};
