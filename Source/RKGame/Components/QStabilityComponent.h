// UQStabilityComponent: an AI pawn's stability, a pool divided into levels. Stability damage lowers
// the pool; dropping into a lower level is what the pawn's hit reactions react to. So far it holds
// what the pawn's stability intake needs: the levels, the pool, the level query and the damage.
#pragma once

#include "Engine/ActorComponent.h"

class UDamageType;

class UQStabilityComponent : public UActorComponent
{
    DECLARE_CLASS(UQStabilityComponent, UActorComponent)

public:
    using Super::Super;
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
    // Sets the pool to the fraction of the maximum (the animation's stability curve drives it).
    void SetStabilityAlpha(float alpha);

    TArray<float> m_levels;  // upper bounds of the levels, ascending; the last is the maximum

protected:
    void OnRegister() override;
    void Activate(bool bReset) override;
    void ResetToMaximum();

    float m_stability = 0.0f;
    int32 m_stabilityLevel = -1;
};
