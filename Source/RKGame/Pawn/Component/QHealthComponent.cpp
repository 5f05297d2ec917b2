/*
 * Takes damage off the health, shows it to players and carries out the owner's death. TakeDamage
 * hands the outcome to the owner through IQInterface_PawnHealth; Die decides whether a death
 * counts, informs the game and starts the dying, and OnDeath ends the actor's replicated life.
 * m_oldHealth holds the previous value so that a loss can be told from a gain.
 * ModifyIncomingDamage stands apart: TakeDamage does not call it and uses the amount as given.
 */
#include "Pawn/Component/QHealthComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Actor/QInterface_PooledActor.h"
#include "Components/QActorLevelComponent.h"
#include "CoreGame/QDamageFeedback.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QPointDamageEvent.h"
#include "Weapons/QProjectile.h"
#include "Weapons/QWeapon.h"

#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(UQHealthComponent, "/Script/RKGame", CLASS_None)
// its health is marked where it is written, and nothing else replicates
DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY(UQHealthComponent);

namespace
{
// A damage number as the client call carries it: halves taken upward, held inside the range.
int32 ToShownAmount(float value)
{
    if (!FMath::IsFinite(value)) return 0;
    // 2.5 gives 3 and -2.5 gives -2. The sum is made in double, which holds the int32 limits
    // exactly, and the limits are tested before the cast because converting a value out of range
    // is undefined.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    if (rounded >= static_cast<double>(MAX_int32)) return MAX_int32;
    if (rounded <= static_cast<double>(MIN_int32)) return MIN_int32;
    return static_cast<int32>(rounded);
}

const UQActorLevelComponent* LevelComponentOf(const AActor* actor)
{
    return actor ? actor->FindComponentByClass<UQActorLevelComponent>() : nullptr;
}
}

UQHealthComponent::UQHealthComponent(const FObjectInitializer& init) : Super(init) {}

void UQHealthComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQHealthComponent;
    c.Property("m_health", &T::m_health, CPF_Net | CPF_Transient).RepNotify("OnRep_Health");
    // Not replicated: each machine keeps its own previous value, and OnRep_Health compares it with
    // the one that arrives.
    c.Property("m_oldHealth", &T::m_oldHealth, CPF_Transient);
    c.Property("m_isDying", &T::m_isDying, CPF_Transient);
    c.Property("m_dyingTimerLength", &T::m_dyingTimerLength, CPF_Edit);
    c.Function("OnRep_Health", &T::OnRep_Health);
}

void UQHealthComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where it is written: unchanged health is not compared
    FDoRepLifetimeParams marked;
    // Code that writes m_health has to mark it dirty as well, or clients are not sent the new
    // value.
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(UQHealthComponent, m_health, marked);
}

// Sets the value without its consequences: no loss is broadcast and no death follows, even at 0 or
// below.
void UQHealthComponent::SetHealth(float value)
{
    // Both values count: after a hit from 100 to 80, SetHealth(80) changes no health and
    // broadcasts nothing, but still brings m_oldHealth down to 80.
    if (value == m_health && value == m_oldHealth) return;
    const bool changed = value != m_health;
    // marked by its bytes, as it travels (-0 is not 0 there)
    if (std::memcmp(&value, &m_health, sizeof(float)) != 0) MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, this);
    m_health = value;
    m_oldHealth = value;
    if (changed) OnHealthChangedDelegate.Broadcast(value);
}

// ---------------------------------------------------------------------------------------------
// the game's rules

float UQHealthComponent::ModifyIncomingDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    // Three steps, each working on the result of the one before: the faction filter, the scaling
    // by level and the challenge boost. The filter needs the game mode, which exists only on the
    // server.
    AActor* owner = GetOwner();
    UWorld* world = GetWorld();
    if (!owner || !world) return damage;
    if (AQGameInfo* gameMode = world->GetAuthGameMode<AQGameInfo>())
        damage = gameMode->FilterDamageByFaction(damage, owner, damageEvent, eventInstigator, damageCauser);

    AQWeapon* weapon = Cast<AQWeapon>(damageCauser);
    if (!weapon)
        if (const AQProjectile* projectile = Cast<AQProjectile>(damageCauser)) weapon = projectile->m_owningWeapon;
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (damage > 0.0f && weapon)
    {
        const AQPawn* wielder = weapon->GetOwnerPawn();
        const UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem());
        const bool weaponHasOwnLevel = item && !item->m_isStackable && item->m_hasLevelsAndRarity;
        const bool wielderIsAI = Cast<AQPawnAI>(wielder) && Cast<AQAIController>(wielder->GetController());
        const UQActorLevelComponent* attackerLevels = LevelComponentOf(wielder);
        // An AI's weapon, or one without a level of its own, counts with its wielder's level.
        // Otherwise the level is read from damageCauser, which for a shot is the projectile and
        // not the weapon.
        const UQActorLevelComponent* weaponLevels = (wielderIsAI || !weaponHasOwnLevel) ? attackerLevels : LevelComponentOf(damageCauser);
        const UQActorLevelComponent* victimLevels = LevelComponentOf(owner);
        // Levels are asked for as one player sees them: the instigating player, or else the player
        // who controls the victim. With no player on either side the damage is not scaled by
        // level.
        AQPlayerController* viewer = Cast<AQPlayerController>(eventInstigator);
        if (!viewer)
            if (const APawn* ownerPawn = Cast<APawn>(owner)) viewer = Cast<AQPlayerController>(ownerPawn->GetController());
        if (victimLevels && weaponLevels && viewer && gameState)
        {
            // Whole-number average: a wielder of level 10 with a weapon of level 13 gives 11.
            int32 attackerLevel = ((attackerLevels ? attackerLevels->GetActorLevel(viewer) : 0) + weaponLevels->GetActorLevel(viewer)) / 2;
            const int32 victimLevel = victimLevels->GetActorLevel(viewer);
            const bool victimIsAI = Cast<AQPawnAI>(owner) != nullptr;
            // Doubles the gap to an AI victim: 11 against 8 becomes 14, so 3 levels count as 6.
            // Against level 30 it becomes -8, which the Max below lifts to 1.
            if (victimIsAI) attackerLevel = 2 * attackerLevel - victimLevel;
            const bool attackerIsAI = Cast<AQPawnAI>(weaponLevels->GetOwner()) != nullptr;
            damage = gameState->ScaleDamageByLevel(damage, FMath::Max(attackerLevel, 1), attackerIsAI, victimLevel, victimIsAI);
        }
    }

    AQPlayerController* player = Cast<AQPlayerController>(eventInstigator);
    AQPawn* ownerPawn = Cast<AQPawn>(owner);
    if (player && ownerPawn)
    {
        const UClass* typeClass = damageEvent.DamageTypeClass.Get();
        // A missing or unsuitable class falls back to the defaults of UQDamageType, so the
        // challenges get a damage type in both cases.
        const UDamageType* typeDefaults = typeClass && typeClass->IsChildOf(UDamageType::StaticClass())
                                              ? typeClass->GetDefaultObject<UDamageType>()
                                              : UQDamageType::StaticClass()->GetDefaultObject<UDamageType>();
        if (const UQChallengesSystem* challenges = UQChallengesSystem::GetInstance(player))
            damage *= challenges->GetDamageBoost(player, ownerPawn, typeDefaults, damageCauser);
    }
    return damage;
}

// ---------------------------------------------------------------------------------------------
// damage intake

void UQHealthComponent::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    TakeDamage(damage, damageEvent, eventInstigator, damageCauser, true);
}

void UQHealthComponent::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser, bool applyDamage)
{
    AActor* owner = GetOwner();
    // Negated so that a NaN is refused too and cannot get into the health.
    if (!(damage > 0.0f))
    {
        UE_LOG(LogQPawn, Warning, "UQHealthComponent::TakeDamage: <= 0 damage specified, ignoring for pawn %s", owner ? *owner->GetName() : "None");
        return;
    }
    const UQDamageType* damageType = UQKismetFunctionLibrary::GetDefaultDamageType(damageEvent.DamageTypeClass);
    if (!damageType)
    {
        const UClass* typeClass = damageEvent.DamageTypeClass.Get();
        UE_LOG(LogQPawn, Warning, "UQHealthComponent::TakeDamage: damage type %s is not a QDamageType, ignoring", typeClass ? *typeClass->GetName() : "None");
        return;
    }
    // Shown before the health changes and whether or not it will: the number is the full hit, even
    // if the armour held it or less health was left.
    ReportDamageText(damage, damageEvent, eventInstigator);

    if (applyDamage)
    {
        m_oldHealth = m_health;
        m_health -= damage;
        // 20 health and a hit of 50 leave -30. If the type may not kill, the health becomes
        // MinHealthWithoutKill; a pawn already at that value ends where it began, and nothing is
        // marked or broadcast.
        if (m_health <= 0.0f && !damageType->bCanKill) m_health = MinHealthWithoutKill;
        if (m_health != m_oldHealth)
        {
            MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, this);
            OnHealthChangedDelegate.Broadcast(m_health);
            // Tested because the line that sets the minimum can also raise a health that was below
            // it.
            if (m_health < m_oldHealth) OnHealthLostDelegate.Broadcast(m_oldHealth - m_health);
        }
    }

    IQInterface_PawnHealth* pawnHealth = Cast<IQInterface_PawnHealth>(owner);
    if (!pawnHealth) return;
    // Looks at the health as it now stands, not at what this hit took, so it is reached with
    // applyDamage false as well. Die has its own guard against a second death.
    if (m_health <= 0.0f)
    {
        pawnHealth->Die(damage, damageEvent, GetDamageInstigator(eventInstigator, damageType), damageCauser);
    }
    else
    {
        pawnHealth->OnDamaged(damage, damageEvent, eventInstigator ? eventInstigator->GetPawn() : nullptr, damageCauser);
    }
}

AController* UQHealthComponent::GetDamageInstigator(AController* killer, const UDamageType* damageType) const
{
    const APawn* owner = Cast<APawn>(GetOwner());
    // LastHitBy gets the credit when the damage type is caused by the world, when there is no
    // killer and when the pawn killed itself. Another killer keeps it, as does any killer when
    // nobody is recorded.
    if (!owner || !owner->LastHitBy) return killer;
    // the world killed him: credit whoever hurt him last
    if ((damageType && damageType->bCausedByWorld) || !killer || killer == owner->GetController()) return owner->LastHitBy;
    return killer;
}

void UQHealthComponent::ReportDamageText(float damage, const FDamageEvent& damageEvent, AController* eventInstigator) const
{
    AActor* owner = GetOwner();
    FVector location = FVector::ZeroVector;
    // The text appears at the point of impact if the event has one, else at the pawn's eyes, else
    // at the root component. With none of these it stays at the world's origin.
    if (damageEvent.IsOfType(FPointDamageEvent::ClassID))
        location = static_cast<const FPointDamageEvent&>(damageEvent).HitInfo.Location;
    else if (const AQPawn* pawn = Cast<AQPawn>(owner))
        location = pawn->GetPawnViewLocation();
    else if (const USceneComponent* root = owner ? owner->GetRootComponent() : nullptr)
        location = root->GetComponentLocation();

    const UQDamageType* damageType = UQKismetFunctionLibrary::GetDefaultDamageType(damageEvent.DamageTypeClass);
    EQDamageFeedbackType kind = damageType ? damageType->m_feedbackDamageType : QDF_NormalDamage;
    // A critical hit overrides the damage type's own kind. The event's class is tested first, as
    // the cast itself checks nothing.
    if (damageEvent.IsOfType(FQPointDamageEvent::ClassID) && static_cast<const FQPointDamageEvent&>(damageEvent).m_isCritical) kind = QDF_CriticalDamage;

    if (AQPlayerController* player = Cast<AQPlayerController>(eventInstigator))
    {
        float amount = damage;
        const UWorld* world = GetWorld();
        const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
        // The instigating player sees the number scaled by the victim's level as that player sees
        // it; the health loses the unscaled amount.
        if (const UQActorLevelComponent* levels = gameState ? LevelComponentOf(owner) : nullptr)
            amount = gameState->ScaleByLevel(damage, static_cast<uint32>(FMath::Max(0, levels->GetActorLevel(player))), false);
        QSendDamageFeedbackToPlayer(player, location, ToShownAmount(amount), kind);
        return;
    }
    // With no player behind the hit there is no single viewer to scale for, so the damage is
    // handed on as it is.
    QSendDamageFeedbackToPlayers(location, damage, kind, owner);
}

// ---------------------------------------------------------------------------------------------
// deaths without a hit

void UQHealthComponent::FellOutOfWorld(const UDamageType& damageType)
{
    AActor* owner = GetOwner();
    // Only a player's pawn dies this way, and only where it has authority; for other owners the
    // call does nothing.
    if (m_isDying || !owner || !owner->HasAuthority() || !Cast<AQPawnPlayer>(owner)) return;
    // Written and broadcast here because Die then finds the health already below 0, sees no change
    // and does not broadcast it again.
    m_health = -1.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, this);
    OnHealthChangedDelegate.Broadcast(m_health);
    FDamageEvent damageEvent(damageType.GetClass());
    Die(ScriptedDeathDamage, damageEvent, nullptr, nullptr);
}

void UQHealthComponent::KilledBy(APawn* instigator)
{
    if (m_health != 0.0f)
    {
        m_health = 0.0f;
        MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, this);
        OnHealthChangedDelegate.Broadcast(m_health);
    }
    AController* killer = nullptr;
    if (instigator)
    {
        killer = instigator->GetController();
        // With LastHitBy cleared, GetDamageInstigator keeps the killer given here, even if it is
        // null or the pawn's own controller. Otherwise an earlier attacker would get the credit.
        if (APawn* owner = Cast<APawn>(GetOwner())) owner->LastHitBy = nullptr;
    }
    // A plain UDamageType is enough: Die does not insist on a UQDamageType as TakeDamage does.
    FDamageEvent damageEvent(UDamageType::StaticClass());
    Die(ScriptedDeathDamage, damageEvent, killer, nullptr);
}

// ---------------------------------------------------------------------------------------------
// death

bool UQHealthComponent::Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser)
{
    AActor* owner = GetOwner();
    UWorld* world = GetWorld();
    if (m_isDying || !owner || IsPendingKill() || owner->IsPendingKillPending() || !world) return false;
    AGameMode* authorityGameMode = world->GetAuthGameMode();
    // The game mode exists only on the server, so a client gets no further than this, and nobody
    // dies before the match has started.
    if (!authorityGameMode || !authorityGameMode->HasMatchStarted()) return false;
    APawn* ownerPawn = Cast<APawn>(owner);
    AQGameInfo* gameMode = Cast<AQGameInfo>(authorityGameMode);
    const UDamageType* damageType = damageEvent.GetDamageTypeDefault();
    // Asked before anything is written here, so a prevented death keeps the health as the caller
    // left it.
    if (gameMode && ownerPawn && gameMode->PreventDeath(ownerPawn, killer, damageType, damageCauser)) return false;

    // TakeDamage has already been through this, and a second pass gives the same controller; a
    // direct call needs it here.
    killer = GetDamageInstigator(killer, damageType);
    m_oldHealth = m_health;
    // A direct call at 40 health brings it to 0, while an overkill of -30 stays at -30.
    m_health = FMath::Min(m_health, 0.0f);
    if (m_health != m_oldHealth)
    {
        MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, this);
        OnHealthChangedDelegate.Broadcast(m_health);
    }

    AController* killedController = ownerPawn ? ownerPawn->GetController() : Cast<AController>(owner);
    // The kill is reported before the dying starts, because OnDeath can detach or destroy the
    // victim's controller.
    if (killer && gameMode) gameMode->Killed(killer, killedController, ownerPawn, damageType);
    if (AQPawn* victim = Cast<AQPawn>(owner); victim && killer && owner->HasAuthority())
        if (UQChallengesSystem* challenges = UQChallengesSystem::GetInstance(owner)) challenges->PawnKilled(killer, victim, damageType, damageCauser);
    owner->NetUpdateFrequency = APawn::StaticClass()->GetDefaultObject<APawn>()->NetUpdateFrequency;

    APawn* killerPawn = killer ? killer->GetPawn() : nullptr;
    // An owner with the interface runs its own dying in place of the direct call to OnDeath. The
    // guard at the top of Die rests on m_isDying, which OnDeath sets.
    if (IQInterface_PawnHealth* pawnHealth = Cast<IQInterface_PawnHealth>(owner))
        pawnHealth->PlayDying(killingDamage, damageEvent, killerPawn, damageCauser);
    else
        OnDeath(killingDamage, damageEvent, killerPawn, damageCauser);
    return true;
}

void UQHealthComponent::OnDeath(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser)
{
    // Set before the returns below, so that a pooled pawn too refuses a second death.
    m_isDying = true;
    AActor* owner = GetOwner();
    // pooled pawns go back to their pool instead; an AI pawn is pooled only when the pool gave it out
    if (!owner) return;
    const AQPawnAI* aiPawn = Cast<AQPawnAI>(owner);
    if (aiPawn ? aiPawn->m_spawningState == QE_DecidedSpawningState::FromPool : Cast<IQInterface_PooledActor>(owner) != nullptr) return;
    owner->SetReplicateMovement(false);
    // From here on the server sends no more updates and clients keep their copy as an actor of
    // their own, so the state to be sent has to be set before.
    owner->TearOff();
    // With a dying timer of 5 seconds the body stays for 25; a dedicated server, which shows
    // nothing, uses its own constant.
    owner->SetLifeSpan(owner->IsNetMode(NM_DedicatedServer) ? DedicatedServerDeadLifeSpan : m_dyingTimerLength + 20.0f);
    owner->SetActorEnableCollision(true);
    APawn* pawn = Cast<APawn>(owner);
    AController* controller = pawn ? pawn->GetController() : nullptr;
    if (!controller) return;
    // A controller with a PlayerState outlives its pawn and is only detached. One without has no
    // further use and goes with it.
    if (controller->PlayerState)
        pawn->DetachFromControllerPendingDestroy();
    else
        controller->Destroy();
}

// ---------------------------------------------------------------------------------------------
// replication

void UQHealthComponent::OnRep_Health()
{
    // The owner is told first, while m_oldHealth still holds the previous value. Going from 100 to
    // 70 then broadcasts a loss of 30, and m_oldHealth is caught up before the last broadcast, so
    // a repeated call reports no second loss.
    if (IQInterface_PawnHealth* pawnHealth = Cast<IQInterface_PawnHealth>(GetOwner())) pawnHealth->OnHealthReplicated();
    if (m_health < m_oldHealth) OnHealthLostDelegate.Broadcast(m_oldHealth - m_health);
    m_oldHealth = m_health;
    OnHealthChangedDelegate.Broadcast(m_health);
}
