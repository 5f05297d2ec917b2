// UQHealthComponent: a pawn's health. Damage that the pawn has resisted arrives here for the game's
// rules (faction filter, level difference, challenge boost), then lowers the health; at zero the
// component hands the death back to its owner through the pawn-health interface, and its die and
// post-death steps do what every death does (the game mode's kill report, the tear-off). The
// health replicates; the dying flag keeps further damage out while the owner dies.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"

class AActor;
class AController;
class APawn;
class UDamageType;
struct FDamageEvent;

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnHealthChanged, float);
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnHealthLost, float);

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

    // ---- damage (server) -------------------------------------------------------------------
    // The damage after the game's rules: the game mode's faction filter, then for weapon damage the
    // level difference of attacker and victim as the instigating player sees them, then the
    // player's challenge boost. eventInstigator and damageCauser [opt].
    virtual float ModifyIncomingDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser);
    // Lowers the health (to 0.1 at least for a type that cannot kill) and tells the owner: its Die
    // at 0, else its ApplyDamageMomentum. Damage of 0 or less, and types that are not the game's,
    // are ignored with a warning.
    virtual void TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser);
    // The death every pawn goes through: false when already dying, being destroyed, without an
    // authority game mode or when the game mode prevents it. Otherwise health drops to 0 (a
    // negative value stays), the game mode's Killed hears of it and the owner plays its death.
    virtual bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser);
    // After the death presentation: marks the component dying and, except for pooled pawns, stops
    // the owner's movement replication, tears it off, gives it a life span and lets its controller go.
    virtual void PostDeath(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser);
    // The owner fell out of the world: damage and death of that kind come with the pawn components.
    virtual void OnOwnerFellOutOfWorld(const UDamageType& damageType) {}

    // ---- state -----------------------------------------------------------------------------
    float m_health = 100.0f;     // replicated
    float m_oldHealth = 100.0f;  // health before the latest change
    bool m_isDying = false;      // set while the owner dies: no more damage
    float m_dyingTimerLength = 10.0f;  // how long a dead pawn stays off a dedicated server, before the extra 20 s
    FQOnHealthChanged OnHealthChangedDelegate;  // (new health)
    FQOnHealthLost OnHealthLost;

    // Life span of a torn-off dead pawn on a dedicated server.
    static constexpr float DedicatedServerDeadLifeSpan = 2.0f;
    // What a type that cannot kill leaves.
    static constexpr float MinHealthWithoutKill = 0.1f;
};
