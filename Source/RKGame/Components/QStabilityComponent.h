// UQStabilityComponent: an AI pawn's stability, a pool divided into levels. Stability damage lowers
// the pool; dropping into a lower level is what the pawn's hit reactions react to. After a delay
// without loss the pool regenerates up to its maximum.
#pragma once

#include "Engine/ActorComponent.h"

class UDamageType;

class UQStabilityComponent : public UActorComponent
{
    DECLARE_CLASS(UQStabilityComponent, UActorComponent)

public:
    explicit UQStabilityComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    float GetStability() const { return m_stability; }
    int32 GetStabilityLevel() const { return m_stabilityLevel; }
    // The last level's bound; 0 without levels.
    float GetMaxStability() const;
    // The index of the highest level; 0 without levels.
    int32 GetMaxStabilityLevel() const;
    // The first level whose bound is at least the value; the last level above every bound; -1
    // without levels.
    int32 GetLevelOf(float stability) const;
    // The current level and the level the pool would have after the damage (not below 0).
    void GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const;
    // Lowers the pool by the damage (not below 0); true when the level dropped.
    bool TakeStabilityDamage(float stabilityDamage, const UDamageType* damageType);
    // Lowers the pool (not below 0) and restarts the regeneration delay.
    void ReduceStability(float stability);
    // Raises the pool (not above the maximum); returns the new level. The delay is not restarted.
    int32 IncreaseStability(float stability);
    // Sets the pool to the fraction of the maximum (the animation's stability curve drives it) and
    // restarts the regeneration delay.
    void SetStabilityAlpha(float alpha);
    // Replaces the levels with the given bounds, up to the first one below 0.0001. The pool and the
    // level stay as they are until the next start.
    void SetStabilityLevels(float stabilityLvl1, float stabilityLvl2, float stabilityLvl3, float stabilityLvl4, float stabilityLvl5,
                            float stabilityLvl6, float stabilityLvl7, float stabilityLvl8);
    float GetLastLossTime() const { return m_lastLossTime; }

    // Starts full again, as on registration.
    void Activate(bool bReset) override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    TArray<float> m_levels;  // upper bounds of the levels, ascending; the last is the maximum
    // Read by the AI pawn's collision handling: the least time between two stumbles it passes on.
    float m_stumbleCascadeTimeout = 1.5f;
    float m_regenerationPerSecond = 0.0f;  // 0 or less: no regeneration
    float m_regenerationDelay = 0.0f;      // seconds after the last loss

protected:
    void OnRegister() override;
    void ResetToMaximum();
    void SetStabilityValue(float stability);
    // Restarts the regeneration delay and wakes the tick.
    void OnStabilityLost();
    // Switches the tick on while the pool is below its maximum (it switches itself off when full or
    // without regeneration).
    void WakeRegeneration();
    float Now() const;

    float m_stability = 0.0f;
    int32 m_stabilityLevel = -1;
    float m_lastLossTime = 0.0f;
};
