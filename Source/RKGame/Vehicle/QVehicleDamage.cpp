// The vehicle's armour, damage intake, destruction and repair, and the damage it deals and takes in
// collisions: AI pawns the driven chassis runs into, and fast hits with the world.
#include "Vehicle/QVehicle.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/CapsuleComponent.h"
#include "Components/QAiPawnGrabComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameDebugFlags.h"
#include "CoreTypes/QAISpecialAction.h"
#include "CoreTypes/QDamageType.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameplayStatics.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Assets/QAudioEvent.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Pawn/Component/QHealthArmorComponent.h"
#include "RKGameModule.h"

#include <cmath>
#include <cstdlib>

namespace QVehicleCollision
{
// The explosion draw: r in 0.00 .. 100.00 from the next 15 bits of the C library's rand.
float ExplosionRoll(int32 randValue)
{
    // The mask keeps the low 15 bits, 0 to 32767, so the result stays in range even where rand
    // returns larger numbers. Scaling by 10001 and flooring gives whole steps 0 to 10000, then
    // hundredths: 16384 becomes 5000.5, floored to 5000, which is a roll of 50.00.
    return std::floor(static_cast<float>(randValue & 0x7FFF) / 32768.0f * 10001.0f) * 0.01f;
}

// The default object of the class when it is the game's damage type, else null.
const UQDamageType* GameDamageType(TSubclassOf<UQDamageType> typeClass)
{
    return UQKismetFunctionLibrary::GetDefaultDamageType(typeClass.Get());
}

// The unit vector of v; zero for a vector too short to have a direction.
FVector UnitOrZero(const FVector& v)
{
    const float sq = v.SizeSquared();
    // A squared length below 1e-8 means a length below 0.0001 units; dividing by it would give a
    // useless or infinite vector. Callers therefore get zero for a standing vehicle or for two
    // actors at the same place.
    return sq < 1e-8f ? FVector::ZeroVector : v / std::sqrt(sq);
}
}  // namespace QVehicleCollision

void AQVehicle::DeclareDamageReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Property("m_isDamageable", &T::m_isDamageable, CPF_Edit);
    c.Property("m_hittingPawnDamage", &T::m_hittingPawnDamage, CPF_Edit);
    c.Property("m_hittingPawnStabilityDamage", &T::m_hittingPawnStabilityDamage, CPF_Edit);
    c.Property("m_hitByPawnDamage", &T::m_hitByPawnDamage, CPF_Edit);
    c.Property("m_hittingDamageType", &T::m_hittingDamageType, CPF_Edit);
    c.Property("m_hitByPawnDamageType", &T::m_hitByPawnDamageType, CPF_Edit);
    c.Property("m_explosionDamageType", &T::m_explosionDamageType, CPF_Edit);
    c.Property("m_explosionEnemies", &T::m_explosionEnemies, CPF_Edit);
    c.Property("m_explosionProbability", &T::m_explosionProbability, CPF_Edit);
    c.Property("m_damageSpeedMultiplier", &T::m_damageSpeedMultiplier, CPF_Edit);
    c.Property("m_stabilitySpeedMultiplier", &T::m_stabilitySpeedMultiplier, CPF_Edit);
    c.Property("m_hittingSoundEvent", &T::m_hittingSoundEvent, CPF_Edit);
    c.Property("m_minHitInterval", &T::m_minHitInterval, CPF_Edit);
    c.Property("m_hitActorDamage", &T::m_hitActorDamage, CPF_Edit);
    c.Property("m_minimumHittingActorSpeed", &T::m_minimumHittingActorSpeed, CPF_Edit);
    c.Function("OnChassisBeginOverlap", &T::OnChassisBeginOverlap);
    c.Function("GetHealth", &T::GetHealth, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetArmor", &T::GetArmor, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetMaxArmor", &T::GetMaxArmor, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsDestroyed", &T::IsDestroyed, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsEnterable", &T::IsEnterable, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    // Both repair calls are flagged for authority only in Blueprint, and their bodies test
    // HasAuthority again because C++ callers do not pass through that flag.
    c.Function("RestoreArmor", &T::RestoreArmor, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("SetRepaired", &T::SetRepaired, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("DetachGrabbingZombies", &T::DetachGrabbingZombies, FUNC_BlueprintCallable);
    c.ScriptEvent("OnRepaired");
    c.ScriptEvent("OnDamaged");
    c.ScriptEvent("OnVehicleDestroyed");
}

// Starts the vehicle at full health and remembers the armour maximum the component was set up
// with. That maximum has to be read here, before RestoreArmor writes an upgraded one into the
// component. With a base of 100 and a multiplier of 1.5 the maximum is 150; reading it back later
// as the base would make it 225.
void AQVehicle::PostInitProperties()
{
    Super::PostInitProperties();
    if (!m_health) return;
    if (m_health->m_health != m_maxHealth) m_health->SetHealth(m_maxHealth);
    m_baseMaxArmor = m_health->m_armorMax;
}

// ---------------------------------------------------------------------------------------------
// health and armour

float AQVehicle::GetHealth() const
{
    // Without a health component this is 0, so IsDestroyed reads true and IsEnterable false.
    return m_health ? m_health->m_health : 0.0f;
}

float AQVehicle::GetArmor() const
{
    return m_health ? m_health->m_armor : 0.0f;
}

float AQVehicle::GetMaxArmor() const
{
    // Worked out from the stored base at each call, so a change of upgrades shows here at once,
    // while the component's own maximum follows only at the next RestoreArmor.
    return GetUpgradeArmorMultiplier() * m_baseMaxArmor;
}

bool AQVehicle::IsDestroyed() const
{
    // Either sign is enough: health can reach zero before HandleDestroyed has set the bit, and the
    // bit keeps a wreck destroyed until a repair or a replicated health value above zero clears
    // it.
    return HasStateBit(QVSB_Destroyed) || GetHealth() <= 0.0f;
}

// The opposite of IsDestroyed for ordinary numbers. A health that is not a number answers false to
// both, so such a vehicle cannot be entered.
bool AQVehicle::IsEnterable() const
{
    return !HasStateBit(QVSB_Destroyed) && GetHealth() > 0.0f;
}

void AQVehicle::RestoreArmor()
{
    if (!HasAuthority())
    {
        UE_LOG(LogQVehicle, Warning, "Called AQVehicle::RestoreArmor on client.");
        return;
    }
    if (!m_health) return;
    // the component keeps no negative maximum
    m_health->SetArmorMax(GetMaxArmor());
    // Called after the new maximum is set, so that the refill works with the current upgrades and
    // not with the maximum of the last repair.
    m_health->RestoreArmor();
}

// Brings a wreck or a damaged vehicle back on the server. Health and armour are restored and the
// destroyed bit cleared before OnRepaired runs, so a script handling that event already sees a
// vehicle that can be entered. Clients reach the same state in OnHealthReplicated when the full
// health arrives.
void AQVehicle::SetRepaired()
{
    if (!HasAuthority())
    {
        UE_LOG(LogQVehicle, Warning, "Called AQVehicle::SetRepaired on client.");
        return;
    }
    // A vehicle that is not repairable is left as it is, without a log line.
    if (!m_isRepairable || !m_health) return;
    // SetHealth marks the replicated value and tells the listeners
    if (m_health->m_health != m_maxHealth) m_health->SetHealth(m_maxHealth);
    RestoreArmor();
    SetStateBit(QVSB_Destroyed, false);
    OnRepaired();
    ForceNetUpdate();
}

void AQVehicle::DetachGrabbingZombies()
{
    if (m_pawnGrabComponent) m_pawnGrabComponent->DetachAll();
}

// The amount passes through three steps: the component modifies it, the base class decides how
// much is taken, and only that result is deducted from the component. The return value is what the
// base class took, so a wreck still reports the hit although its health does not change.
float AQVehicle::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    if (!m_isDamageable) return 0.0f;
    // Damage that is infinite or not a number is refused before it can reach the health, where it
    // would spoil later comparisons and sums.
    if (!HasAuthority() || !std::isfinite(damage)) return 0.0f;
    const float modified = m_health ? m_health->ModifyIncomingDamage(damage, damageEvent, eventInstigator, damageCauser) : damage;
    const float taken = Super::TakeDamage(modified, damageEvent, eventInstigator, damageCauser);
    // a wreck takes the hit but loses nothing more
    if (taken > 0.0f && m_health && !HasStateBit(QVSB_Destroyed))
    {
        m_health->TakeDamage(taken, damageEvent, eventInstigator, damageCauser);
        // Runs after the component has taken the hit, and also for the hit that uses up the last
        // health.
        OnDamaged();
    }
    return taken;
}

// Rebuilds the destroyed state on a client from the health value alone. With a maximum of 500, a
// value of 500 means repaired, 200 means damaged and 0 means destroyed. A missing component also
// ends in the last branch, because GetHealth then gives 0.
void AQVehicle::OnHealthReplicated()
{
    const float health = GetHealth();
    if (health >= m_maxHealth)
    {
        SetStateBit(QVSB_Destroyed, false);
        OnRepaired();
    }
    else if (health > 0.0f)
    {
        // Health above zero rules out a wreck. A client that never received the full value between
        // a repair and the next hit still loses the destroyed bit here.
        SetStateBit(QVSB_Destroyed, false);
        OnDamaged();
    }
    else
    {
        HandleDestroyed(!m_isRepairable);
    }
}

// The common end of a vehicle, reached from Die, PlayDying and OnHealthReplicated. It may run more
// than once for the same wreck: occupants and grabbing zombies are released on each call, but the
// event and the state bit belong to the first call only.
void AQVehicle::HandleDestroyed(bool notRepairable)
{
    // the server takes the occupants out; clients hear of it through the seat calls
    if (HasAuthority()) AllLeaveVehicle();
    DetachGrabbingZombies();
    if (HasStateBit(QVSB_Destroyed)) return;
    // The event gets true only if the vehicle can be repaired and the caller did not rule that
    // out. It fires before the bit is set, so a handler that tests the bit still finds it clear.
    OnVehicleDestroyed(m_isRepairable && !notRepairable);
    SetStateBit(QVSB_Destroyed, true);
}

// Returns true when the death was accepted. It is refused while the component is already dying,
// while the actor is being destroyed, and before the match has started. A repairable vehicle
// becomes a wreck here and m_isDying is not touched, so it can die again after a repair; other
// vehicles are handed to the component.
bool AQVehicle::Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser)
{
    UWorld* world = GetWorld();
    if (!m_health || m_health->m_isDying || IsPendingKillPending() || !world) return false;
    // The game mode exists only on the server, so on a client this is null and the death is
    // refused.
    AGameMode* gameMode = world->GetAuthGameMode();
    if (!gameMode || !gameMode->HasMatchStarted()) return false;
    if (m_isRepairable)
    {
        // a wreck that stays: the health's kill does not run
        HandleDestroyed(false);
        return true;
    }
    return m_health->Die(killingDamage, damageEvent, killer, damageCauser);
}

void AQVehicle::PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser)
{
    // a vehicle that dies is not repairable
    HandleDestroyed(true);
    // Comes after HandleDestroyed, so the seats are already emptied and the destroyed bit is set
    // when the component handles the death.
    if (m_health) m_health->OnDeath(killingDamage, damageEvent, instigatingPawn, damageCauser);
}

// ---------------------------------------------------------------------------------------------
// collision damage

bool AQVehicle::GetCollisionDamageMultipliers(float speed, float& damageFactor, float& stabilityFactor) const
{
    // Each factor is one minus the upgrade mean plus the curve's value at this speed. With a mean
    // of 1 the curve's value passes unchanged: 1 - 1 + 2.5 = 2.5. A missing curve counts as 1.
    // Because the terms are added, a factor can fall below zero, which the overlap code has to
    // clamp.
    const float damageMean = GetUpgradeMean(&FQVehicleUpgradeGroup::m_damageBonusMultiplier);
    const float stabilityMean = GetUpgradeMean(&FQVehicleUpgradeGroup::m_stabilityBonusMultiplier);
    const float damageCurve = m_damageSpeedMultiplier ? m_damageSpeedMultiplier->GetFloatValue(speed) : 1.0f;
    const float stabilityCurve = m_stabilitySpeedMultiplier ? m_stabilitySpeedMultiplier->GetFloatValue(speed) : 1.0f;
    damageFactor = 1.0f - damageMean + damageCurve;
    stabilityFactor = 1.0f - stabilityMean + stabilityCurve;
    // One factor that is not finite spoils the pair: both are zeroed and the caller gets false, so
    // neither kind of damage is dealt.
    if (std::isfinite(damageFactor) && std::isfinite(stabilityFactor)) return true;
    UE_LOG(LogQVehicle, Warning,
           "AQVehicle::GetCollisionDamageMultipliers: %s gives damage factor %f and stability factor %f at speed %.2f; no collision damage",
           *GetName(), damageFactor, stabilityFactor, speed);
    damageFactor = 0.0f;
    stabilityFactor = 0.0f;
    return false;
}

// Decides between the explosion and the ordinary type for one run-over pawn. Only enemy types
// listed in m_explosionEnemies can explode, and without a probability curve none do. The result
// can be null, which the caller must check.
const UQDamageType* AQVehicle::ChooseHittingDamageType(float speed, const AQPawnAI* pawn) const
{
    if (pawn && m_explosionProbability && m_explosionEnemies.Contains(pawn->GetEnemyType()))
    {
        // A percentage. The roll has to reach 100 minus this value: at 30 it must be 70.00 or
        // more, and at 100 the threshold is 0, so every roll explodes.
        const float probability = m_explosionProbability->GetFloatValue(speed);
        if (!std::isfinite(probability))
        {
            UE_LOG(LogQVehicle, Warning, "AQVehicle::ChooseHittingDamageType: the explosion probability of %s at speed %.2f is not finite; no explosion",
                   *GetName(), speed);
        }
        else if (!(100.0f - probability > QVehicleCollision::ExplosionRoll(std::rand())))
        {
            // Returned even if it is null; there is no fall back to the ordinary type once the
            // roll has succeeded.
            return QVehicleCollision::GameDamageType(m_explosionDamageType);
        }
    }
    return QVehicleCollision::GameDamageType(m_hittingDamageType);
}

// Runs on the server for each pawn the chassis touches. Speed gives the two factors, the factors
// give damage to the pawn, and the same damage factor then hurts the vehicle itself. The sound and
// the vehicle's own damage follow even when the pawn's damage type is missing.
void AQVehicle::OnChassisBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                      int32 otherBodyIndex, bool bFromSweep, const FHitResult& sweepResult)
{
    AQPawnAI* pawn = Cast<AQPawnAI>(otherActor);
    // a zombie holding on to the vehicle is not run over
    if (!otherActor || !HasAuthority() || !pawn || pawn->IsDead() || pawn->GetSpecialAction() == QAISA_Grab) return;
    const FVector velocity = GetVelocity();
    const float speed = velocity.Size();
    float damageFactor = 0.0f;
    float stabilityFactor = 0.0f;
    if (!GetCollisionDamageMultipliers(speed, damageFactor, stabilityFactor)) return;
    // Too slow to harm in either way, so there is no sound and no damage to the vehicle either.
    // One positive factor is enough to go on.
    if (damageFactor <= 0.0f && stabilityFactor <= 0.0f) return;

    const UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    // The smallest axis of the scale is used, with its sign dropped: a radius of 40 scaled by (1,
    // 0.5, 1) becomes 20.
    const float radius = capsule ? capsule->GetUnscaledCapsuleRadius() * capsule->GetComponentScale().GetAbsMin() : 1.0f;
    const FVector toVehicle = QVehicleCollision::UnitOrZero(GetActorLocation() - pawn->GetActorLocation());
    // The point on the pawn's side that faces the vehicle. With the pawn at the origin, the
    // vehicle at (300, 400, 0) and a radius of 40 it is (24, 32, 0). If both share one location it
    // is the pawn's own location.
    const FVector hitPoint = pawn->GetActorLocation() + toVehicle * radius;
    const FVector direction = QVehicleCollision::UnitOrZero(velocity);
    const FHitResult hit = UQKismetFunctionLibrary::MakeHitResult(hitPoint, -direction, nullptr, pawn, nullptr, NAME_None);

    // A pawn that is hit at all loses at least 1, even when only the stability factor is positive:
    // 0.01 times 50 gives 0.5, which is raised to 1.
    const float damage = FMath::Max(damageFactor * m_hittingPawnDamage, 1.0f);
    // a negative factor would heal the pawn's stability
    const float stabilityDamage = FMath::Max(stabilityFactor * m_hittingPawnStabilityDamage, 0.0f);
    if (const UQDamageType* type = ChooseHittingDamageType(speed, pawn))
    {
        UQKismetFunctionLibrary::ApplyPointDamageAndStabilityDamage(pawn, damage, stabilityDamage, direction, hit, nullptr, this, type->GetClass());
    }
    else
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::ReceiveActorBeginOverlap. Missing damage type for hitting AI pawn. Skipping damage/stability causing.");
    }

    if (QGameDebugFlags::s_debugVehicle)
    {
        UWorld* world = GetWorld();
        DrawDebugLine(world, hitPoint, hitPoint + velocity, FColor::Red, false, 20.0f);
        DrawDebugLine(world, hitPoint, hitPoint - direction * 200.0f, FColor::Yellow, false, 20.0f);
        DrawDebugSphere(world, hitPoint, 5.0f, 32, FColor::Red, false, 20.0f);
        DrawDebugSphere(world, pawn->GetActorLocation(), 5.0f, 32, FColor::Green, false, 20.0f);
        // Shows the products before clamping, so the text can read 0.50 where 1 was applied.
        DrawDebugString(world, hitPoint,
                        FString::Printf("Speed:%.2f, Dmg:%.2f, DmgMod:%.2f, StabDmg:%.2f, StabDmgMod:%.2f", speed, damageFactor * m_hittingPawnDamage,
                                        damageFactor, stabilityFactor * m_hittingPawnStabilityDamage, stabilityFactor),
                        nullptr, FColor::White, 20.0f);
    }

    if (GetNetMode() == NM_Standalone)
        UQAudioKismetFunctionLibrary::CallAudioEventOnActor(this, m_hittingSoundEvent);
    else
        ClientTriggerHittingSoundEvent();

    if (m_hitByPawnDamage > 0.0f)
    {
        // A missing type does not stop this damage, unlike the pawn's; it is then applied with a
        // null class.
        const UQDamageType* selfType = QVehicleCollision::GameDamageType(m_hitByPawnDamageType);
        // Comes back through TakeDamage, so m_isDamageable and the component's modifiers apply.
        // The clamp matters when the damage factor is negative and only the stability factor let
        // the hit through.
        UGameplayStatics::ApplyDamage(this, FMath::Max(damageFactor * m_hitByPawnDamage, 0.0f), nullptr, pawn->GetController(),
                                      selfType ? selfType->GetClass() : nullptr);
    }
}

void AQVehicle::ClientTriggerHittingSoundEvent_Implementation()
{
    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(this, m_hittingSoundEvent);
}

void AQVehicle::NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                          FVector hitNormal, FVector normalImpulse, const FHitResult& hit)
{
    Super::NotifyHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);
    // pawns are hit through the overlap
    if (!other || Cast<AQPawn>(other)) return;
    UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // One time is kept for the whole vehicle, whatever it touches. With an interval of 0.5, after
    // a contact at 10.0 one at 10.3 is dropped without moving the time, and one at 10.6 counts.
    if (now - m_lastWorldHitTime < m_minHitInterval) return;
    // slow contacts restart the interval too
    m_lastWorldHitTime = now;
    const float speed = GetVelocity().Size();
    // Written as a negation so that a speed that is not a number also ends here.
    if (!(speed > m_minimumHittingActorSpeed)) return;
    // The bare curve value: the upgrade means used for run-over pawns play no part in world hits.
    const float factor = m_damageSpeedMultiplier ? m_damageSpeedMultiplier->GetFloatValue(speed) : 1.0f;
    if (!std::isfinite(factor))
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::NotifyHit: the damage speed multiplier of %s at speed %.2f is not finite; no damage", *GetName(), speed);
        return;
    }
    // Clients come this far for the timing and the debug text, but only the server applies damage.
    if (HasAuthority())
    {
        const UQDamageType* type = QVehicleCollision::GameDamageType(m_hitByPawnDamageType);
        UGameplayStatics::ApplyDamage(this, factor * m_hitActorDamage, GetController(), other, type ? type->GetClass() : nullptr);
    }
    if (QGameDebugFlags::s_debugVehicle)
    {
        DrawDebugString(world, hitLocation, FString::Printf("Took Damage:%.2f, DmgMod:%.2f", factor * m_hitActorDamage, factor), nullptr, FColor::White,
                        20.0f);
    }
}
