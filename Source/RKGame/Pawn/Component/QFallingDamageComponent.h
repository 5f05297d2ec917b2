// UQFallingDamageComponent: damages its pawn when it lands after a fall. While the pawn falls it
// remembers the downward speed of the last falling tick; on the first tick after the fall it turns
// that speed (scaled by the pawn's PawnFallingDamageVelocityModifier) into a fraction of the maximum
// health through m_damageCurve and hands it to the pawn's damage intake. Only where the pawn has
// authority; a client copy switches it off at registration.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Engine/ActorComponent.h"

class AQPawn;
class UCurveFloat;
class UQDamageType;

class UQFallingDamageComponent : public UActorComponent
{
    DECLARE_CLASS(UQFallingDamageComponent, UActorComponent)

public:
    explicit UQFallingDamageComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    // The owner when it is a pawn of ours (cached).
    AQPawn* GetOwningPawn() const;
    float GetFallSpeed() const { return m_fallSpeed; }
    bool WasFalling() const { return m_wasFalling; }

    UCurveFloat* m_damageCurve = nullptr;        // fall speed -> fraction of the maximum health
    TSubclassOf<UQDamageType> m_damageType;

protected:
    void OnRegister() override;
    // The damage of a landing at the speed; 0 below the curve or when the curve gives nothing.
    float LandingDamage(AQPawn* pawn, float fallSpeed) const;

    mutable TWeakObjectPtr<AQPawn> m_owningPawn;
    bool m_wasFalling = false;
    float m_fallSpeed = 0.0f;
    float m_curveMin = 0.0f;
    float m_curveMax = 0.0f;
};
