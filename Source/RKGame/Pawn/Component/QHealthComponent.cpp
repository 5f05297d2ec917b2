#include "Pawn/Component/QHealthComponent.h"

#include "Actor/QInterface_PooledActor.h"
#include "Components/QActorLevelComponent.h"
#include "CoreGame/QDamageType.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "Pawn/QPawn.h"
#include "AI/Pawns/QPawnAI.h"
#include "QPlayerController.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQHealthComponent, "/Script/RKGame", CLASS_None)

UQHealthComponent::UQHealthComponent(const FObjectInitializer& init) : Super(init) {}

void UQHealthComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_health", &UQHealthComponent::m_health, CPF_Net);
    c.Property("m_oldHealth", &UQHealthComponent::m_oldHealth, CPF_Transient);
    c.Property("m_isDying", &UQHealthComponent::m_isDying, CPF_Transient);
    c.Property("m_dyingTimerLength", &UQHealthComponent::m_dyingTimerLength, CPF_Edit);
}

void UQHealthComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQHealthComponent, m_health);
}

void UQHealthComponent::SetHealth(float value)
{
    if (value == m_health && value == m_oldHealth) return;
    const bool changed = value != m_health;
    m_health = value;
    m_oldHealth = value;
    if (changed) OnHealthChangedDelegate.Broadcast(value);
}

// ---------------------------------------------------------------------------------------------
// damage

namespace
{
// The level an actor has for the viewer; 0 without a level component.
int32 LevelOf(const AActor* actor, AQPlayerController* viewer)
{
    if (const AQPawn* pawn = Cast<AQPawn>(actor)) return pawn->GetLevel(viewer);
    const UQActorLevelComponent* levels = actor ? actor->FindComponentByClass<UQActorLevelComponent>() : nullptr;
    return levels ? levels->GetActorLevel(viewer) : 0;
}
}

float UQHealthComponent::ModifyIncomingDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    AActor* owner = GetOwner();
    UWorld* world = GetWorld();
    if (!owner || !world) return damage;
    if (AQGameInfo* gameMode = world->GetAuthGameMode<AQGameInfo>())
    {
        damage = gameMode->FilterDamageByFaction(damage, owner, damageEvent, eventInstigator, damageCauser);
    }
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    AQPawn* attacker = damageCauser ? damageCauser->GetQPawn() : nullptr;
    if (!attacker && eventInstigator) attacker = eventInstigator->GetQPawn();
    // weapon damage only: the weapon, or the weapon that fired a projectile
    const bool bFromWeapon = attacker && damageCauser && (Cast<AQWeapon>(damageCauser) || Cast<AQWeapon>(damageCauser->GetOwner()));
    if (damage > 0.0f && gameState && bFromWeapon)
    {
        AQPlayerController* viewer = Cast<AQPlayerController>(eventInstigator);
        const int32 pawnLevel = LevelOf(attacker, viewer);
        const UQActorLevelComponent* weaponLevels = damageCauser->FindComponentByClass<UQActorLevelComponent>();
        const float mean = weaponLevels ? 0.5f * static_cast<float>(pawnLevel + weaponLevels->GetActorLevel(viewer)) : static_cast<float>(pawnLevel);
        const int32 victimLevel = LevelOf(owner, viewer);
        const bool bVictimIsAI = owner->IsA(AQPawnAI::StaticClass());
        float attackerLevel = mean;
        if (bVictimIsAI) attackerLevel = 2.0f * mean - static_cast<float>(victimLevel);
        attackerLevel = FMath::Max(attackerLevel, 1.0f);
        const bool bAttackerIsAI = attacker->IsA(AQPawnAI::StaticClass());
        // a side without levels plays unscaled
        if (pawnLevel != 0) damage = gameState->ScaleDamageByLevel(damage, static_cast<int32>(attackerLevel), bAttackerIsAI, victimLevel, bVictimIsAI);
    }
    return damage;
}

void UQHealthComponent::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    AActor* owner = GetOwner();
    if (damage <= 0.0f)
    {
        UE_LOG(LogQPawn, Warning, "UQHealthComponent::TakeDamage: <= 0 damage specified, ignoring for pawn %s", owner ? *owner->GetName() : "None");
        return;
    }
    const UQDamageType* damageType = Cast<UQDamageType>(damageEvent.GetDamageTypeDefault());
    if (!damageType)
    {
        const UClass* typeClass = damageEvent.DamageTypeClass.Get();
        UE_LOG(LogQPawn, Warning, "UQHealthComponent::TakeDamage: damage type %s is not a QDamageType, ignoring", typeClass ? *typeClass->GetName() : "None");
        return;
    }
    const float before = m_health;
    float after = before - damage;
    if (!damageType->bCanKill) after = FMath::Max(after, FMath::Min(before, MinHealthWithoutKill));
    SetHealth(after);
    if (before > after) OnHealthLost.Broadcast(before - after);

    IQInterface_PawnHealth* pawnHealth = Cast<IQInterface_PawnHealth>(owner);
    if (!pawnHealth) return;
    if (m_health <= 0.0f)
    {
        pawnHealth->Die(damage, damageEvent, eventInstigator, damageCauser);
    }
    else
    {
        APawn* instigatorPawn = eventInstigator ? eventInstigator->GetPawn() : nullptr;
        pawnHealth->ApplyDamageMomentum(damage, damageEvent, instigatorPawn, damageCauser);
    }
}

// ---------------------------------------------------------------------------------------------
// death

bool UQHealthComponent::Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser)
{
    APawn* owner = Cast<APawn>(GetOwner());
    UWorld* world = GetWorld();
    if (m_isDying || !owner || owner->IsPendingKillPending() || !world) return false;
    AGameMode* authorityGameMode = world->GetAuthGameMode();
    if (!authorityGameMode) return false;
    // the game's own rules of death; any other game mode only needs to be there
    AQGameInfo* gameMode = Cast<AQGameInfo>(authorityGameMode);
    const UDamageType* damageType = damageEvent.GetDamageTypeDefault();
    if (gameMode && gameMode->PreventDeath(owner, killer, damageType, damageCauser)) return false;

    SetHealth(FMath::Min(m_health, 0.0f));
    // the world killed him: credit whoever hurt him last
    if (damageType && damageType->bCausedByWorld && (!killer || killer == owner->GetController()) && owner->LastHitBy) killer = owner->LastHitBy;
    if (gameMode) gameMode->Killed(killer, owner->GetController(), owner, damageType);
    if (IQInterface_PawnHealth* pawnHealth = Cast<IQInterface_PawnHealth>(owner))
    {
        pawnHealth->PlayDying(killingDamage, damageEvent, killer ? killer->GetPawn() : nullptr, damageCauser);
    }
    return true;
}

void UQHealthComponent::PostDeath(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser)
{
    m_isDying = true;
    APawn* owner = Cast<APawn>(GetOwner());
    if (!owner || Cast<IQInterface_PooledActor>(owner)) return;
    owner->SetReplicateMovement(false);
    owner->TearOff();
    owner->SetLifeSpan(owner->IsNetMode(NM_DedicatedServer) ? DedicatedServerDeadLifeSpan : m_dyingTimerLength + 20.0f);
    owner->DetachFromControllerPendingDestroy();
}
