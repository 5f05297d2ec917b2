// UQHealthComponent: the health of a pawn or vehicle, the last step of the damage pipeline. The
// owner's damage intake first asks it to scale the incoming damage (faction filter, level scaling,
// challenge boost), then hands it the final amount. The component keeps the replicated health,
// broadcasts its changes, sends the floating damage numbers and decides between damaged and killed;
// the kill itself (killer credit, the game mode's report, the death presentation) runs through the
// owner's health interface (IQInterface_PawnHealth) and ends in this component's Die. Damage is
// applied where the owner has authority; clients see the health through replication (OnRep_Health).
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"

class AActor;
class AController;
class APawn;
class UDamageType;
struct FDamageEvent;

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnHealthChangedDelegate, float /*newHealth*/);
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnHealthLostDelegate, float /*amountLost*/);

class UQHealthComponent : public UActorComponent
{
    DECLARE_CLASS(UQHealthComponent, UActorComponent)

public:
    explicit UQHealthComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // ---- health ----------------------------------------------------------------------------
    float GetHealth() const { return m_health; }
    // Sets health and previous health; broadcasts OnHealthChangedDelegate when the value changes.
    void SetHealth(float value);

    // ---- damage (authority) ----------------------------------------------------------------
    // The damage after the game's rules: the game mode's faction filter, the level scaling of weapon
    // damage (attacker and weapon against victim, as the viewing player sees them) and the player's
    // challenge boost. eventInstigator and damageCauser [opt].
    virtual float ModifyIncomingDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser);
    // The damage intake with applyDamage true.
    virtual void TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser);
    // Shows the damage number; with applyDamage lowers the health (to 0.1 for a type that may not
    // kill) with its broadcasts; then the owner's Die at 0 or below, else its OnDamaged. Damage of 0
    // or less and types that are not the game's are ignored with a warning.
    virtual void TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser, bool applyDamage);
    // A player pawn that fell out of the world dies (authority, not while dying).
    virtual void FellOutOfWorld(const UDamageType& damageType);
    // A kill credited to the pawn's [opt] controller.
    virtual void KilledBy(APawn* instigator);
    // The death every owner goes through: false when already dying, being destroyed, without an
    // authority game mode whose match has started, or when the game mode prevents it. Otherwise
    // the health drops to 0 (a negative value stays), the game mode's Killed hears of it and the
    // owner plays its death (the default death handling without the health interface).
    virtual bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser);
    // The default death handling: marks the component dying and, unless the owner is pooled, tears
    // the owner off, gives it a life span (2 s on a dedicated server, else m_dyingTimerLength + 20 s)
    // and lets its controller go.
    virtual void OnDeath(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser);
    // The owner's LastHitBy replaces the killer for world-caused damage, a missing killer or the
    // owner's own controller.
    AController* GetDamageInstigator(AController* killer, const UDamageType* damageType) const;
    // The floating damage number of a hit: to the instigating player alone, else to every player
    // with the display on except the owner's.
    void ReportDamageText(float damage, const FDamageEvent& damageEvent, AController* eventInstigator) const;

    // ---- replication -----------------------------------------------------------------------
    virtual void OnRep_Health();

    // ---- state -----------------------------------------------------------------------------
    float m_health = 100.0f;     // replicated; the owner sets it
    float m_oldHealth = 100.0f;  // health before the latest change
    bool m_isDying = false;      // set while the owner dies: no further death is processed
    float m_dyingTimerLength = 20.0f;  // seconds a dead owner stays off a dedicated server, before the extra 20 s
    FQOnHealthChangedDelegate OnHealthChangedDelegate;
    FQOnHealthLostDelegate OnHealthLostDelegate;

    // Life span of a torn-off dead owner on a dedicated server.
    static constexpr float DedicatedServerDeadLifeSpan = 2.0f;
    // What a type that may not kill leaves.
    static constexpr float MinHealthWithoutKill = 0.1f;
    // The damage of deaths that come without a hit (falling out of the world, a scripted kill).
    static constexpr float ScriptedDeathDamage = 100.0f;
};
