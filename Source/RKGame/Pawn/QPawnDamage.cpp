// AQPawn: the damage intake. Every hit on a pawn runs TakeDamage on the server, which writes each
// step into the pawn's damage trace so developers can read how a number came about.
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "RPG/QFeatsComponent.h"
#include "CoreGame/QAwardExperienceToPlayers.h"
#include "FireManager/QFireDamageType.h"
#include "FireManager/QFireManager.h"
#include "Trait/QTrait.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/QStatistics.h"
#include "Trait/QTrait_HitReaction.h"
#include "Trait/QTrait_TurnToZombie.h"
#include "Vehicle/QVehicle.h"
#include "Weapons/QWeapon.h"

namespace
{
// Event names handed to UQFeatsComponent::TriggerOn. The first four come from TakeDamage and its
// assist step, the two stability names from TakeStabilityDamage. The strings are what identifies
// an event, so renaming one here would stop it from reaching feats that listen under the old name.
const FName NAME_BeHit("BeHit");
const FName NAME_Hit("Hit");
const FName NAME_Kill("Kill");
const FName NAME_Assist("Assist");
const FName NAME_StabilityBeHit("StabilityBeHit");
const FName NAME_StabilityHit("StabilityHit");

// The damage type object of an event: none without a class of a damage type.
const UDamageType* EventDamageType(const FDamageEvent& damageEvent)
{
    // With no class this gives null, unlike the event's own GetDamageTypeDefault, which falls back
    // to a default type. Callers use the null to tell an untyped hit from a typed one, as the
    // resistance step in TakeDamage does.
    UClass* cls = damageEvent.DamageTypeClass.Get();
    return cls ? cls->GetDefaultObject<UDamageType>() : nullptr;
}

}

// ---------------------------------------------------------------------------------------------
// the gate

bool AQPawn::ShouldTakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) const
{
    // The order matters: GetHealth checks for a health component, so m_pawnHealth is tested first.
    // Writing the damage test as !(damage > 0) also turns away NaN, which a plain damage <= 0
    // would let through. In a death struggle a hit needs one more ground: a damage type that
    // allows it, a player's controller as instigator, or a vehicle as causer.
    if (!HasAuthority() || !m_pawnHealth || GetHealth() <= 0.0f || !bCanBeDamaged || m_pawnHealth->m_isDying || !(damage > 0.0f)) return false;
    if (!IsInDeathStruggle()) return true;
    const UQDamageType* damageType = Cast<UQDamageType>(EventDamageType(damageEvent));
    if (damageType && damageType->bCanDamageInDeathStruggle) return true;
    if (Cast<AQPlayerController>(eventInstigator)) return true;
    return Cast<AQVehicle>(damageCauser) != nullptr;
}

// The instigator's pawn wins. The causer is asked only when there is no instigator, or when it has
// no AQPawn, so a hit without a controller can still be credited. The result may be null, and it
// may be the damaged pawn itself, which is why callers compare it with this.
AQPawn* AQPawn::FindAttackerPawn(AController* eventInstigator, AActor* damageCauser)
{
    if (AQPawn* pawn = eventInstigator ? Cast<AQPawn>(eventInstigator->GetPawn()) : nullptr) return pawn;
    return damageCauser ? damageCauser->GetQPawn() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TakeDamage

float AQPawn::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    // A refused hit leaves nothing behind: no trace text, no feats, no stability loss and no
    // reflection.
    if (!ShouldTakeDamage(damage, damageEvent, eventInstigator, damageCauser)) return 0.0f;
    // Noted before resistance and scaling, so a hit that ends up dealing nothing still counts for
    // WasHitRecentlyBy.
    if (HasAuthority()) RecordServerHitBy(eventInstigator);

    APawn* instigatorPawn = eventInstigator ? eventInstigator->GetPawn() : nullptr;
    FVector impulseDir;
    // Called for the hit result, which stays in m_lastHitResult after this call. The direction it
    // also returns is not used further here.
    damageEvent.GetBestHitInfo(this, instigatorPawn, m_lastHitResult, impulseDir);

    // The previous hit left its trace marked as finished, so this first append clears the old text
    // and starts a new trace.
    AppendDamageDebugText(FString::Printf("\nHealth before: %4.1f\n- Damage Incoming: %4.3f\n", GetHealth(), damage), false);
    const bool bWasBelowZero = GetHealth() < 0.0f;

    AQPawn* attacker = FindAttackerPawn(eventInstigator, damageCauser);
    // The type test has to come before the static_cast, since only a real point event carries the
    // bone, shot direction and stability value read below. For other events pointEvent stays null
    // and the stability step is skipped.
    const bool bIsPointEvent = damageEvent.IsOfType(FPointDamageEvent::ClassID);
    const FPointDamageEvent* pointEvent = bIsPointEvent ? static_cast<const FPointDamageEvent*>(&damageEvent) : nullptr;

    const UDamageType* damageType = EventDamageType(damageEvent);
    // The hit goes on without a type: it can still be resisted, but ReflectDamage will ignore it.
    if (!damageType) UE_LOG(LogQPawn, Warning, "%s Receiving damage with no damage type class!", *GetName());
    const UQDamageType* qDamageType = Cast<UQDamageType>(damageType);

    QGameplayContextInformation context;
    const FName hitBone = pointEvent ? pointEvent->HitInfo.BoneName : NAME_None;
    // Built once and then shared by the resistance query, the feats and the reflection. The
    // returned count covers the target's entries alone and is kept for the assist feats, which
    // must not see the killer's entries.
    const int32 contextCount = BuildDamageGameplayContext(context, damageType, eventInstigator, damageCauser, hitBone);

    // resistance
    UQGameplayAttributeComponent* attributes = GetGameplayAttributeComponent();
    // An untyped hit can be resisted. A typed one needs to be a UQDamageType with m_canBeResisted
    // set, so a plain engine damage type goes past resistance untouched.
    if (attributes && (!damageType || (qDamageType && qDamageType->m_canBeResisted)))
    {
        float absolute = 0.0f;
        float primary = 0.0f;
        float secondary = 0.0f;
        if (attributes->QueryAttributeForModifierValues(QGameplayNames::PawnDamageResistance, &context, absolute, primary, secondary))
        {
            const float primaryFactor = 1.0f - primary * 0.01f;
            const float secondaryFactor = 1.0f - secondary * 0.01f;
            // The flat part comes off first, then the two percentages multiply rather than add.
            // With 100 damage, absolute 10, primary 20 and secondary 50 this is 90 * 0.8 * 0.5 =
            // 36; adding the percentages would give 27.
            damage = (damage - absolute) * primaryFactor * secondaryFactor;
            // The trace line is written only if some modifier had an effect. It shows the flat
            // part negated and the percentages as factors, so the example above prints -10, 0.8
            // and 0.5.
            if (-absolute != 0.0f || primaryFactor != 1.0f || secondaryFactor != 1.0f)
            {
                AppendDamageDebugText(
                    FString::Printf("- After PawnDamageResistance query: %4.3f, Bonus Abs : %4.3f, Bonus Percentage Prim: %4.3f , Bonus Percentage Scnd: %4.3f \n",
                                    damage, -absolute, primaryFactor, secondaryFactor),
                    false);
            }
        }
    }
    // Kept aside because ReflectDamage works from the damage after resistance but before level
    // scaling and before the head removal rule replaces it.
    const float resistedDamage = damage;

    // the game's rules: factions, levels, challenges
    damage = m_pawnHealth->ModifyIncomingDamage(resistedDamage, damageEvent, eventInstigator, damageCauser);
    AppendDamageDebugText(FString::Printf("- Damage after level scaling: %4.3f\n", damage), false);

    // When the body part step reports a kill by head removal, the damage becomes all the health
    // that is left, whatever the hit was worth. This must come before Super::TakeDamage, which
    // receives the replaced value.
    if (TakeDamageBodyParts(damage, damageEvent, eventInstigator))
    {
        damage = GetHealth();
        m_wasKilledByHeadChop = true;
        AppendDamageDebugText(FString::Printf("- Damage after Kill due to head removal: %4.3f\n", damage), false);
    }

    const float finalDamage = Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
    AppendDamageDebugText(FString::Printf("- FINAL DAMAGE TAKEN: %4.3f\n", finalDamage), false);

    if (finalDamage > 0.0f)
    {
        // Read just before the health component takes the hit, so the loss can be measured as a
        // difference. Both ends are floored at zero below: a pawn with 30 health hit for 50 counts
        // as 30 lost, whether its health ends at 0 or at -20.
        const float healthBefore = GetHealth();
        // taken before the hit: a killing hit lets the controller go
        AQPlayerController* damagedPlayer = HasAuthority() ? Cast<AQPlayerController>(GetController()) : nullptr;
        m_pawnHealth->TakeDamage(finalDamage, damageEvent, eventInstigator, damageCauser);
        if (HasAuthority())
        {
            const int16 amount = UQStatistics::ToAmount(finalDamage);
            if (damagedPlayer) UQStatistics::PostPlayerTakeDamageEvent(damagedPlayer, amount, damageCauser, instigatorPawn, damageType);
            if (AQPlayerController* dealer = Cast<AQPlayerController>(eventInstigator)) UQStatistics::PostPlayerDealDamageEvent(dealer, amount, damageCauser, this, damageType);
        }
        // the session's totals count the health a player's pawn lost, not what overkill would add
        const float healthLost = FMath::Max(0.0f, healthBefore) - FMath::Max(0.0f, GetHealth());
        // Only AQPawnPlayer victims count here, while the AI total below takes a victim of any
        // kind but leaves out self-inflicted damage.
        if (HasAuthority() && IsA(AQPawnPlayer::StaticClass())) UQSessionTotalsComponent::CountDamageToPlayer(this, healthLost);
        // ... and what each kind of AI took from anybody
        if (HasAuthority() && attacker != this) UQSessionTotalsComponent::CountDamageByAI(this, Cast<AQPawnAI>(attacker), healthLost);
    }

    // feats: being hit and hitting count whatever the damage
    UQFeatsComponent::TriggerOn(this, NAME_BeHit, &context, nullptr);
    // A pawn that hurts itself triggers BeHit but not Hit. The causer, such as a weapon, gets its
    // own Hit event, unless it is the attacker itself, which would otherwise be triggered twice.
    if (attacker && attacker != this)
    {
        UQFeatsComponent::TriggerOn(attacker, NAME_Hit, &context, this);
        if (damageCauser && damageCauser != attacker) UQFeatsComponent::TriggerOn(damageCauser, NAME_Hit, &context, this);
    }

    if (finalDamage > 0.0f)
    {
        // Only hits the pawn survives are booked for assists. The killing hit is left out here,
        // and TriggerAssistFeats skips the killer's records from earlier hits.
        if (GetHealth() > 0.0f && attacker && attacker != this)
        {
            RecordDamager(attacker, qDamageType ? qDamageType->m_rpgDamageType : NAME_None);
            RecordDamagingActor(attacker);
            AddAssist(attacker);
        }
        // Falls back to the causer so that damage without an attacking pawn still leaves something
        // to point at. If both are null the earlier value is replaced by null.
        if (attacker) m_lastDamagingActor = attacker;
        else m_lastDamagingActor = damageCauser;
    }

    // a run-over counts for the vehicle's driving achievements before the kill is booked
    if (GetHealth() <= 0.0f && !bWasBelowZero)
    {
        if (AQVehicle* vehicle = Cast<AQVehicle>(damageCauser)) vehicle->OnKilledWithVehicle();
    }
    if (GetHealth() <= 0.0f && !bWasBelowZero && attacker)
    {
        // The killer's feats run first, then the assists, then the causer's feats. OnKillPawn
        // comes last, so feats have already reacted to the kill when the attacker is told of it. A
        // death with no attacking pawn skips this whole block, and the damager list is then not
        // emptied here.
        UQFeatsComponent::TriggerOn(attacker, NAME_Kill, &context, this);
        TriggerAssistFeats(attacker, context, contextCount);
        if (damageCauser && damageCauser != attacker) UQFeatsComponent::TriggerOn(damageCauser, NAME_Kill, &context, this);
        attacker->OnKillPawn(this, damageType);
    }

    UE_LOG(LogQPawn, Verbose, "Taking %f points of damage from: %s", finalDamage, eventInstigator ? *eventInstigator->GetName() : "None");

    if (pointEvent)
    {
        // -1 marks a stability value that was not set. Anything above it is used as it stands, so
        // the 0 sent by a fire bite means no stability damage. With -1, as ReflectDamage sends,
        // the type's scaling applies: 40 final damage at a scaling of 0.5 gives 20.
        const float stabilityDamage = pointEvent->m_stabilityDamage > -1.0f
                                          ? pointEvent->m_stabilityDamage
                                          : finalDamage * (qDamageType ? qDamageType->m_stabilityDamageScaling : -1.0f);
        // This runs for a hit that killed the pawn too; HandleStabilityHitReaction itself turns
        // away the dead.
        const float taken = TakeStabilityDamage(stabilityDamage, eventInstigator, damageCauser, pointEvent->HitInfo.Location, pointEvent->ShotDirection,
                                                hitBone, damageEvent.DamageTypeClass, true);
        AppendDamageDebugText(FString::Printf("- Stability damage taken: %4.3f\n", taken), false);
    }

    // Reflection can run the full TakeDamage of another pawn before this call returns. It comes
    // after this pawn's health, feats and stability are settled, so that nested hit meets a
    // finished state.
    ReflectDamage(resistedDamage, damageEvent, damageCauser, context);

    // Passing true closes the trace: the next append, normally from the next hit, throws this text
    // away. A line appended after this one would therefore stand alone without the hit it belongs
    // to.
    AppendDamageDebugText(FString::Printf("Health after: %4.1f\n", GetHealth()), true);

    // fire: the engine's default type stands in for a missing class
    if (m_mayBeSetOnFire && damageEvent.GetDamageTypeDefault()->m_canSetThingsonFire)
    {
        // Final damage wears the resistance down and stops at zero: 50 points become 30 after a
        // hit of 20. TickBurning asks ReadyToBurn right after each bite, so this has to be done
        // before TakeDamage returns.
        m_fireResistancePoints = FMath::Max(0.0f, m_fireResistancePoints - finalDamage);
    }
    return finalDamage;
}

// Sends part of a hit back to the pawn that owns the causer, such as the holder of a weapon. The
// causer's owner is looked at rather than the instigator, so a hit without a causer, or with one
// that no pawn owns, returns nothing. The amount is based on damage after resistance.
void AQPawn::ReflectDamage(float resistedDamage, const FDamageEvent& damageEvent, AActor* damageCauser, const QGameplayContextInformation& context)
{
    UQGameplayAttributeComponent* attributes = GetGameplayAttributeComponent();
    float absolute = 0.0f;
    float primary = 0.0f;
    float secondary = 0.0f;
    // The three values stay zero without an attribute component, and the next line then ends the
    // call. This is the usual way out for pawns that have no reflection.
    if (attributes) attributes->QueryAttributeForModifierValues(QGameplayNames::PawnDamageReflection, &context, absolute, primary, secondary);
    if (absolute == 0.0f && primary == 0.0f && secondary == 0.0f) return;
    const UQDamageType* damageType = Cast<UQDamageType>(EventDamageType(damageEvent));
    if (!damageType || !damageType->bCanBeReflected || !damageCauser) return;
    AQPawn* target = Cast<AQPawn>(damageCauser->GetOwner());
    if (!target) return;
    if (!m_reflectionDamageType.Get())
    {
        UE_LOG(LogQPawn, Error, "AQPawn::TakeDamage: pawn %s attempting to do reflection damage byt no m_reflectionDamageType specified!", *GetName());
        return;
    }
    // The two percentages add up here, unlike the factors in the resistance step. With absolute 5,
    // primary 10, secondary 5 and 40 resisted damage, the result is 5 + 15 * 40 * 0.01 = 11.
    const float reflected = absolute + (primary + secondary) * resistedDamage * 0.01f;
    // the push points from this pawn to the causer; the shot direction is a unit vector
    const FVector direction = (damageCauser->GetActorLocation() - GetActorLocation()).GetSafeNormal();
    FPointDamageEvent reflection(reflected, FHitResult(), direction, m_reflectionDamageType.Get());
    // Leaves the stability damage to be worked out from the final damage and the reflection type's
    // scaling.
    reflection.m_stabilityDamage = -1.0f;
    // The null causer is what keeps two reflecting pawns from passing damage back and forth
    // without end, because ReflectDamage returns when there is no causer. The controller is passed
    // so that the reflecting pawn is still found as the attacker and credited.
    target->TakeDamage(reflected, reflection, GetController(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// context, damagers and assists

int32 AQPawn::BuildDamageGameplayContext(QGameplayContextInformation& context, const UDamageType* damageType, AController* eventInstigator,
                                         AActor* damageCauser, FName hitBone)
{
    AQPawn* attacker = FindAttackerPawn(eventInstigator, damageCauser);
    // The target's entries must go in first. The count taken right after them is what lets
    // TriggerAssistFeats start from the target alone. Without an attacking pawn the causer stands
    // in as the other party.
    AddGameplayConextInfo(context, QGameplayNames::Target, this, attacker ? static_cast<AActor*>(attacker) : damageCauser);
    const int32 count = context.Num();
    if (const UQDamageType* qDamageType = Cast<UQDamageType>(damageType))
    {
        // Only a UQDamageType has this name; for other types the context gets no DamageType entry.
        context.SetNameValue(qDamageType->m_rpgDamageType, QGameplayNames::DamageType);
    }
    if (damageType) AppendDamageDebugText(FString::Printf("- Damage type %s\n", *damageType->GetName()), false);
    if (attacker)
    {
        attacker->AddGameplayConextInfo(context, QGameplayNames::Attacker, attacker, this);
        const FVector toAttacker = attacker->GetActorLocation() - GetActorLocation();
        // The distance uses the full 3D vector, while the angle below is worked out with height
        // removed from both vectors.
        context.SetNumberValue(toAttacker.Size(), QGameplayNames::Distance);
        FVector view = GetViewRotation().Vector();
        view.Z = 0.0f;
        FVector flatToAttacker = toAttacker;
        flatToAttacker.Z = 0.0f;
        // The angle is 0 for an attacker straight ahead, 90 at either side and 180 behind; left
        // and right are not told apart. The clamp keeps a dot product that rounding pushed
        // slightly past 1 from turning Acos into NaN. An attacker exactly overhead has a zero flat
        // vector, so the cosine is 0 and the angle 90.
        const float cosine = FMath::Clamp(FVector::DotProduct(view.GetSafeNormal(), flatToAttacker.GetSafeNormal()), -1.0f, 1.0f);
        context.SetNumberValue(FMath::RadiansToDegrees(FMath::Acos(cosine)), QGameplayNames::DamageSourceAngle);
    }
    const AQWeapon* weapon = Cast<AQWeapon>(damageCauser);
    // Covers causers that are not weapons themselves but are owned by one, such as a projectile.
    if (!weapon && damageCauser) weapon = Cast<AQWeapon>(damageCauser->GetOwner());
    if (weapon) weapon->AddGameplayConextInfo(context, NAME_None, QGameplayNames::MainHand, false);
    bool bExtended = false;
    // No bone, or a bone without a body part, must give an index that IsValidIndex refuses, and no
    // hit zone is then set.
    const int32 part = hitBone.IsNone() ? INDEX_NONE : GetBodyPartData(hitBone, bExtended);
    if (m_bodyPartsLocalData.IsValidIndex(part))
    {
        const QGameplayContextBitFieldNames* hitZones = QGameplayContextBitFieldNames::Get(QGameplayNames::HitZones);
        const uint32 bit = hitZones ? hitZones->GetBit(m_bodyPartsLocalData[part].m_hitZone) : 0;
        context.SetBitFieldValue(bit, QGameplayNames::HitZones);
    }
    return count;
}

// Keeps one record per attacker. A repeated hit updates the damage type instead of adding an
// entry, so an assist is triggered once per pawn and carries the type of that pawn's latest
// recorded hit.
void AQPawn::RecordDamager(AQPawn* attacker, FName rpgDamageType)
{
    for (FQDamagerRecord& record : m_damagers)
    {
        if (record.m_attacker.Get() != attacker) continue;
        record.m_value = 0;
        record.m_rpgDamageType = rpgDamageType;
        return;
    }
    m_damagers.Add({TWeakObjectPtr<AQPawn>(attacker), rpgDamageType, 0});
}

void AQPawn::TriggerAssistFeats(AQPawn* killer, const QGameplayContextInformation& context, int32 contextCount)
{
    for (const FQDamagerRecord& record : m_damagers)
    {
        AQPawn* assistant = record.m_attacker.Get();
        // The records hold weak pointers, so an assistant may be gone by the time of the kill. The
        // killer is skipped because it already got the Kill event.
        if (!assistant || assistant == killer || assistant->IsPendingKillPending()) continue;
        // Each assistant gets a fresh context made from the shared one and the target's entry
        // count, then adds its own entries and damage type. Reusing one object would let entries
        // of one assistant show up in the next one's event.
        QGameplayContextInformation assistContext(context, contextCount);
        assistant->AddGameplayConextInfo(assistContext, QGameplayNames::Assistant, assistant, this);
        assistContext.SetNameValue(record.m_rpgDamageType, QGameplayNames::DamageType);
        UQFeatsComponent::TriggerOn(assistant, NAME_Assist, &assistContext, this);
    }
    // Emptied so that the same hits can not earn a second assist if this pawn is killed again.
    m_damagers.Empty();
}

void AQPawn::AppendDamageDebugText(const FString& text, bool finished)
{
    // The clearing is put off until the next append, so a finished trace stays readable between
    // hits. The flag then takes the caller's value: false keeps the trace open, true ends it after
    // this text.
    if (m_damageDebugTextFinished) m_damageDebugText.Empty();
    m_damageDebugTextFinished = finished;
    m_damageDebugText += text;
}

// ---------------------------------------------------------------------------------------------
// stability and momentum

float AQPawn::TakeStabilityDamage(float stabilityDamage, AController* eventInstigator, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                                  FName hitBone, TSubclassOf<UDamageType> damageTypeClass, bool doHitReaction)
{
    // a pawn turning into a zombie only remembers the value
    if (const UQTrait_TurnToZombie* turning = Cast<UQTrait_TurnToZombie>(FindTrait(m_traitTurnToZombieName)))
    {
        if (turning->IsTurning())
        {
            m_lastStabilityDamage = stabilityDamage;
            return stabilityDamage;
        }
    }
    if (!HasAuthority())
    {
        // The server decides: nothing is applied here that it might refuse; its hit reaction comes
        // back with the trait's multicast.
        if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
            controller->ServerTakeStabilityDamage(this, stabilityDamage, damageCauser, hitLocation, shotDirection, hitBone, damageTypeClass, doHitReaction);
        // On a client the returned value is only what was asked for. The server may decide
        // otherwise, so neither it nor m_lastStabilityDamage proves that stability was lost.
        m_lastStabilityDamage = stabilityDamage;
        return stabilityDamage;
    }
    // Needed for stability damage that does not come through TakeDamage. For a hit that does, it
    // only refreshes the entry made there.
    if (stabilityDamage > 0.0f) RecordServerHitBy(eventInstigator);
    UClass* typeClass = damageTypeClass.Get();
    // Falls back to the default UQDamageType object when the class is missing or of another
    // family, so damageType is never null below and its DamageImpulse can be read directly.
    const UQDamageType* damageType = (typeClass && typeClass->IsChildOf(UQDamageType::StaticClass())) ? typeClass->GetDefaultObject<UQDamageType>()
                                                                                                      : UQDamageType::StaticClass()->GetDefaultObject<UQDamageType>();
    // The hit reaction comes before ApplyStabilityDamage because it compares the stability level
    // before and after this damage. Once the damage was applied, the same question would count it
    // twice.
    if (CanTakeStabilityDamage() && stabilityDamage > 0.0f)
    {
        if (doHitReaction)
        {
            FQStabilityHitData hit;
            hit.m_hitLocation = hitLocation;
            hit.m_hitMomentum = shotDirection * damageType->DamageImpulse;
            hit.m_damageType = damageType;
            hit.m_hitBone = hitBone;
            AActor* causer = damageCauser ? damageCauser : (eventInstigator ? eventInstigator->GetPawn() : nullptr);
            HandleStabilityHitReaction(causer, stabilityDamage, hit);
        }
        UE_LOG(LogQPawn, Verbose, "Taking %f points of stability damage from: %s", stabilityDamage, damageCauser ? *damageCauser->GetName() : "None");
    }
    // Called for zero and negative values as well, outside the test above. The feats depend on its
    // return value and not on the amount.
    if (ApplyStabilityDamage(stabilityDamage, damageCauser, hitLocation, shotDirection, damageType))
    {
        QGameplayContextInformation context;
        BuildDamageGameplayContext(context, damageType, eventInstigator, damageCauser, hitBone);
        AQPawn* attacker = FindAttackerPawn(eventInstigator, damageCauser);
        UQFeatsComponent::TriggerOn(this, NAME_StabilityBeHit, &context, attacker);
        if (attacker) UQFeatsComponent::TriggerOn(attacker, NAME_StabilityHit, &context, this);
    }
    m_lastStabilityDamage = stabilityDamage;
    return stabilityDamage;
}

// Remembers when each controller last hit this pawn, in at most eight entries. A hit takes the
// first entry that is its own or whose controller is gone, then a new one while there is room, and
// after that the oldest. With eight live attackers a ninth therefore pushes out the one whose last
// hit lies furthest back.
void AQPawn::RecordServerHitBy(const AController* by)
{
    if (!by) return;
    constexpr int32 MaxEntries = 8;
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    int32 oldest = INDEX_NONE;
    for (int32 i = 0; i < m_serverHitsBy.Num(); ++i)
    {
        FQServerHitEntry& entry = m_serverHitsBy[i];
        if (entry.m_by.Get() == by || !entry.m_by.IsValid())
        {
            entry = {TWeakObjectPtr<const AController>(by), now};
            return;
        }
        // Reached only for live entries of other controllers. If the loop ends with a full list,
        // every entry came through here, so oldest is a valid index for the replacement below.
        if (oldest == INDEX_NONE || entry.m_time < m_serverHitsBy[oldest].m_time) oldest = i;
    }
    if (m_serverHitsBy.Num() < MaxEntries) m_serverHitsBy.Add({TWeakObjectPtr<const AController>(by), now});
    else m_serverHitsBy[oldest] = {TWeakObjectPtr<const AController>(by), now};
}

bool AQPawn::WasHitRecentlyBy(const AController* by, float seconds) const
{
    if (!by) return false;
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    // The first match decides. That is the newest one, since RecordServerHitBy searches in the
    // same order and writes to the earliest fitting entry. The limit is inclusive: a hit exactly
    // the given seconds ago still counts.
    for (const FQServerHitEntry& entry : m_serverHitsBy)
        if (entry.m_by.Get() == by) return now - entry.m_time <= seconds;
    return false;
}

void AQPawn::HandleStabilityHitReaction(AActor* damageCauser, float stabilityDamage, const FQStabilityHitData& hitData)
{
    int32 oldLevel = 0;
    int32 newLevel = 0;
    GetStabilityLevelChange(stabilityDamage, oldLevel, newLevel);
    // A reaction plays only when the damage moves the pawn to another stability level; smaller
    // hits within a level pass without one.
    if (oldLevel == newLevel || IsDead()) return;
    if (IsPlayingCustomMontage() && m_customMontageDisablesHitReactions) return;
    UQTrait_HitReaction* reaction = Cast<UQTrait_HitReaction>(GetTraitByName(m_traitHitReactionName));
    if (!reaction) return;
    // The level is sent as a byte, so it is clamped first; without that, 256 would wrap round to
    // 0.
    reaction->StartHitReaction(hitData.m_hitMomentum, hitData.m_hitLocation, const_cast<UQDamageType*>(hitData.m_damageType), damageCauser,
                               static_cast<uint8>(FMath::Clamp(newLevel, 0, 255)));
}

void AQPawn::ApplyDamageMomentum(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser)
{
    const UDamageType* damageType = damageEvent.GetDamageTypeDefault();
    const float impulseScale = damageType->DamageImpulse;
    UCharacterMovementComponent* movement = GetCharacterMovement();
    // The push depends on the damage type's impulse and not on the damage taken. Values up to and
    // including 3 give no push at all.
    if (impulseScale <= 3.0f || !movement) return;
    FHitResult hit;
    FVector impulseDir;
    damageEvent.GetBestHitInfo(this, instigatedBy, hit, impulseDir);
    FVector impulse = impulseDir * impulseScale;
    const UQDamageType* qDamageType = Cast<UQDamageType>(damageType);
    // On the ground a flat shot would only push the pawn along the floor, so such types get a
    // minimum lift. With an impulse of 1000 the upward part is at least 400; a steeper hit keeps
    // its own larger value.
    if (movement->IsMovingOnGround() && qDamageType && qDamageType->m_extraMomentumZ) impulse.Z = FMath::Max(impulse.Z, 0.4f * impulseScale);
    // The second argument asks for a change of velocity that ignores mass. It is therefore the
    // opposite of bScaleMomentumByMass.
    movement->AddImpulse(impulse, !damageType->bScaleMomentumByMass);
}

// ---------------------------------------------------------------------------------------------
// burning in ground fire

namespace
{
// Used when there is no fire manager or its period is not positive. The period must stay above
// zero, as the loop in TickBurning takes it off the stored time and would otherwise never end.
constexpr float DefaultFireDamagePeriod = 0.333f;

const UQFireManager* WorldFireManager(const UWorld* world)
{
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_fireManager : nullptr;
}

// Seconds between two bites of the fire: the fire manager's damage-over-time period.
float FireDamagePeriod(const UQFireManager* fire)
{
    return fire && fire->GetDotUpdatePeriod() > 0.0f ? fire->GetDotUpdatePeriod() : DefaultFireDamagePeriod;
}
}

// Sets a pawn alight or refreshes a fire that already burns. A refresh never weakens it: with 10
// damage per second and 2 seconds left, a call with 5 for 6 seconds gives 10 for 6 seconds. The
// longer time replaces the rest and is not added to it.
void AQPawn::StartBurning(float damagePerSecond, float duration, AController* EventInstigator)
{
    if (!HasAuthority() || !m_mayBeSetOnFire || IsDead()) return;
    // Infinity has to be refused as well as NaN: an endless duration would never count down.
    if (!FMath::IsFinite(damagePerSecond) || !FMath::IsFinite(duration) || damagePerSecond <= 0.0f || duration <= 0.0f) return;
    const bool wasBurning = IsBurning();
    m_burningDamagePerSecond = wasBurning ? FMath::Max(m_burningDamagePerSecond, damagePerSecond) : damagePerSecond;
    m_burningTimeLeft = FMath::Max(m_burningTimeLeft, duration);
    // A refresh without an instigator keeps the known one, so later bites are still credited. A
    // new fire takes whatever it is given, even null, so that no earlier culprit is blamed.
    if (EventInstigator || !wasBurning) m_burningInstigator = EventInstigator;
    // Without this return each refresh would deal an immediate bite, and a pawn refreshed every
    // frame would be bitten every frame.
    if (wasBurning) return;
    // the first bite comes at once
    m_burningDotTime = FireDamagePeriod(WorldFireManager(GetWorld()));
    TickBurning(0.0f);
}

// Collects burning time and deals one bite through TakeDamage for each full period, so fire meets
// the same gate, resistance and trace as other hits. What is left below a period carries over to
// the next tick, which keeps the damage independent of the frame rate.
void AQPawn::TickBurning(float deltaSeconds)
{
    if (!IsBurning()) return;
    if (!HasAuthority() || IsDead())
    {
        m_burningTimeLeft = 0.0f;
        return;
    }
    const UQFireManager* fire = WorldFireManager(GetWorld());
    const float period = FireDamagePeriod(fire);
    UClass* damageTypeClass = fire && fire->m_damageType.Get() ? fire->m_damageType.Get() : UQFireDamageType::StaticClass();
    // Must be done before the time left is reduced. Only time that still burned counts: with 0.2
    // seconds left and a frame of 1 second, 0.2 is added and not 1.
    m_burningDotTime += FMath::Min(deltaSeconds, m_burningTimeLeft);
    m_burningTimeLeft = FMath::Max(0.0f, m_burningTimeLeft - deltaSeconds);
    // A long frame may owe several bites: 1.1 seconds stored at a period of 0.5 gives two and
    // leaves 0.1. Death is tested each time because any bite can kill.
    while (m_burningDotTime >= period && !IsDead())
    {
        m_burningDotTime -= period;
        // Scaled by the period, so the rate per second holds whatever the period is: 10 per second
        // at 0.5 gives bites of 5.
        const float damage = m_burningDamagePerSecond * period;
        FHitResult hit;
        hit.Time = 1.0f;
        hit.Location = hit.ImpactPoint = GetActorLocation();
        FPointDamageEvent event(damage, hit, FVector::ZeroVector, damageTypeClass);
        event.m_stabilityDamage = 0.0f;  // fire makes no one stumble
        // Fetched again for each bite, since the controller is held weakly and may be gone. The
        // fire then goes on without anyone to credit.
        AController* instigator = m_burningInstigator.Get();
        TakeDamage(damage, event, instigator, instigator ? instigator->GetPawn() : nullptr);
        // Asked after the bite, whose damage has already worn down the fire resistance. The trait
        // is started only if it is not running, so later bites do not restart it.
        if (ReadyToBurn() && !IsDead())
        {
            UQTrait* burningTrait = GetTraitByName(m_traitBurningName);
            if (burningTrait && !burningTrait->IsTraitRunning())
            {
                FQS_TraitExecutionData data;
                data.m_actorParam1 = instigator ? instigator->GetPawn() : nullptr;
                burningTrait->ActivateTrait(data);
            }
        }
    }
    // A death by the last bite puts the fire out at once, and the next line then lets go of the
    // instigator.
    if (IsDead()) m_burningTimeLeft = 0.0f;
    if (!IsBurning()) m_burningInstigator.Reset();
}

// ---------------------------------------------------------------------------------------------
// health

float AQPawn::GetHealth() const
{
    // A pawn without a health component must not get here; code that can meet one tests
    // m_pawnHealth first.
    check(m_pawnHealth);
    return m_pawnHealth->m_health;
}

void AQPawn::ResetHealth()
{
    if (!m_pawnHealth || m_pawnHealth->m_health == GetMaxHealth()) return;
    m_pawnHealth->SetHealth(GetMaxHealth());
}

// On a client this becomes a request to the server, which refuses any healing in it. On the server
// the change is made directly and healing may pay experience.
void AQPawn::ModifyHealth(float healthAmount, bool autoRegen)
{
    if (!HasAuthority())
    {
        ServerModifyHealth(healthAmount, autoRegen);
        return;
    }
    ChangeHealth(healthAmount, autoRegen, true);
}

// The shared path for healing and loss outside TakeDamage: no resistance, stability or damage
// feats apply. Non-finite amounts are dropped before they can reach the stored health.
void AQPawn::ChangeHealth(float healthAmount, bool autoRegen, bool payExperience)
{
    if (!m_pawnHealth || !FMath::IsFinite(healthAmount)) return;
    UQGameplayAttributeComponent* attributes = GetGameplayAttributeComponent();
    // The healing modifier applies to deliberate healing only. Automatic regeneration and losses
    // keep their amount.
    if (!autoRegen && healthAmount > 0.0f && attributes)
    {
        QGameplayContextInformation context;
        AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
        attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnHealingModifier, &context, healthAmount);
    }
    const float before = m_pawnHealth->m_health;
    const float after = FMath::Clamp(before + healthAmount, 0.0f, GetMaxHealth());
    if (after == before) return;
    m_pawnHealth->SetHealth(after);
    if (after > before)
    {
        // Experience follows the health really gained and not the amount offered: a pawn at 90 of
        // 100 healed by 30 pays for 10. At full health the early return above means nothing is
        // paid.
        if (payExperience) QAwardExperienceToPlayers(GetWorld(), GetPawnViewLocation(), after - before, 3, this);
    }
    else if (after <= 0.0f && before > 0.0f)
    {
        // emptied health is a death: otherwise the pawn would refuse all damage and never die
        FDamageEvent damageEvent(UQDamageType::StaticClass());
        // The health before the change is passed as the killing damage, with no instigator or
        // causer, so nobody is named for this death. The test for before > 0 keeps an already
        // emptied pawn from dying twice.
        Die(before, damageEvent, nullptr, nullptr);
    }
}

bool AQPawn::ServerModifyHealth_Validate(float healthAmount, bool autoRegen)
{
    // A false result makes the engine drop the connection, so only values that no working client
    // sends are refused here. Healing requests are turned down in the implementation, which leaves
    // the client connected.
    return FMath::IsFinite(healthAmount);
}

void AQPawn::ServerModifyHealth_Implementation(float healthAmount, bool autoRegen)
{
    // Healing comes from the server's own item use and regeneration; a client may only lose health,
    // and what it changes itself earns nobody experience.
    if (healthAmount > 0.0f)
    {
        const AController* caller = GetController();
        UE::Net::RefuseRemoteCall(this, "ServerModifyHealth",
                                  FString::Printf("AQPawn::ServerModifyHealth: %s asked to heal %s by %f; a client can not heal itself, refused",
                                                  caller ? *caller->GetName() : "None", *GetName(), healthAmount),
                                  &LogQPawn);
        return;
    }
    ChangeHealth(healthAmount, autoRegen, false);
}

float AQPawn::GetHealthForDisplay(AActor* viewer) const
{
    const AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
    if (!gameState) return GetHealth();
    // The level is floored at 0 before the cast, since -1 would become 4294967295 as an unsigned
    // number. A missing viewer is allowed and passes a null controller to GetLevel. The stored
    // health is not changed; only the returned number is scaled.
    return gameState->ScaleByLevel(GetHealth(), static_cast<uint32>(FMath::Max(0, GetLevel(viewer ? viewer->GetQPlayerController() : nullptr))),
                                   IsA(AQPawnAI::StaticClass()));
}

float AQPawn::GetMaxHealthForDisplay(AActor* viewer) const
{
    const AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
    if (!gameState) return GetMaxHealth();
    return gameState->ScaleByLevel(GetMaxHealth(), static_cast<uint32>(FMath::Max(0, GetLevel(viewer ? viewer->GetQPlayerController() : nullptr))),
                                   IsA(AQPawnAI::StaticClass()));
}

// ---------------------------------------------------------------------------------------------
// server calls and small operations

bool AQPawn::ServerTakeDamage_Validate(float Damage, FDamageEvent DamageEvent, AController* EventInstigator, AActor* DamageCauser)
{
    // a number no hit can have drops the sender
    return FMath::IsFinite(Damage) && Damage >= 0.0f;
}

// The event arrives by value as a plain FDamageEvent, so TakeDamage does not see a point event
// here: no bone is known and the stability step is skipped. Stability damage from clients travels
// through ServerTakeStabilityDamage instead.
void AQPawn::ServerTakeDamage_Implementation(float Damage, FDamageEvent DamageEvent, AController* EventInstigator, AActor* DamageCauser)
{
    // The call reaches only the sender's own pawn; what it claims about the hit is checked here.
    AController* caller = GetController();
    const FString who = caller ? caller->GetName() : FString("None");
    // counted against the sender's connection, and a few lines per interval in the log
    const auto refuse = [this](const FString& reason) {
        UE::Net::RefuseRemoteCall(this, "ServerTakeDamage", "AQPawn::ServerTakeDamage: " + reason, &LogQPawn);
    };
    // A null instigator passes; a named one must be the controller of this pawn.
    if (EventInstigator && EventInstigator != caller)
    {
        refuse(FString::Printf("%s named instigator %s, not its own controller; ignored", *who, *EventInstigator->GetName()));
        return;
    }
    // The causer may be null, the pawn itself, or an actor whose GetQPawn leads back to this pawn,
    // such as its weapon.
    if (DamageCauser && DamageCauser != this && DamageCauser->GetQPawn() != this)
    {
        refuse(FString::Printf("%s named causer %s, which is neither its pawn nor held by it; ignored", *who, *DamageCauser->GetName()));
        return;
    }
    // no single hit takes more than all of a pawn's health
    if (Damage > GetMaxHealth())
    {
        refuse(FString::Printf("%s claimed %f damage, more than the %f a hit can deal; ignored", *who, Damage, GetMaxHealth()));
        return;
    }
    // Not treated as a refusal, because an honest call can arrive after the pawn began to go away
    // or stopped taking damage.
    if (IsPendingKillPending() || !bCanBeDamaged) return;
    TakeDamage(Damage, DamageEvent, EventInstigator, DamageCauser);
}

bool AQPawn::CanBeDamagedBy(AController* eventInstigator) const
{
    UWorld* world = GetWorld();
    check(world);
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    // Without a game state there are no rules to ask, and the answer is no.
    return gameState ? gameState->CanDealDamage(const_cast<AQPawn*>(this), eventInstigator) : false;
}

// Starts from a factor of 1, which the attribute query adjusts in place, so a missing attacker or
// attribute component leaves the speed unchanged. With a weapon the weapon answers the query; the
// attacker's own component is asked only when unarmed. The victim is optional and merely adds its
// entries to the context.
float AQPawn::CalcMeleeAttackMultiplier(AQPawn* attacker, bool isAlignedAttack, AQPawn* victim, AQWeapon* weapon)
{
    float value = 1.0f;
    if (!attacker) return value;
    QGameplayContextInformation context;
    attacker->AddGameplayConextInfo(context, QGameplayNames::Attacker, attacker, victim);
    if (victim) victim->AddGameplayConextInfo(context, QGameplayNames::Target, victim, attacker);
    const FName attribute = isAlignedAttack ? QGameplayNames::MeleeWeaponFatalAttackSpeedScale : QGameplayNames::MeleeWeaponAttackSpeedScale;
    if (weapon)
    {
        weapon->AddGameplayConextInfo(context, NAME_None, QGameplayNames::MainHand, false);
        weapon->GetGameplayAttributeValue(attribute, &context, value);
    }
    else if (UQGameplayAttributeComponent* attributes = attacker->GetGameplayAttributeComponent())
    {
        attributes->AdjustValueByAttributeQuery(attribute, &context, value);
    }
    return value;
}

void AQPawn::HandleDecoWeaponHit(AQWeapon* fromWeapon, const UDamageType* damageType, const FHitResult& hitResult)
{
    // the blood decal request: a dedicated server places no decal, so nothing more to do here
    if (!fromWeapon) return;
}

void AQPawn::NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                       FVector hitNormal, FVector normalImpulse, const FHitResult& hit)
{
    Super::NotifyHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh || !mesh->BodyInstance.bNotifyRigidBodyCollision) return;
    // The notification works once. The flag is cleared before OnRBCollision runs, so one fall does
    // not report every contact, and a handler that wants another report can switch it on again
    // without having it undone here.
    mesh->BodyInstance.bNotifyRigidBodyCollision = false;
    OnRBCollision(other, normalImpulse);
}

// ---------------------------------------------------------------------------------------------
// reflection and replication

void AQPawn::DeclareDamageReflection(FClassBuilder& c)
{
    using T = AQPawn;
    // The strings are the names under which the engine and Blueprints find these members, so they
    // have to stay in step with the assets that use them. CPF_Edit fields are set up in the
    // editor, while CPF_Transient ones are runtime state and are not saved.
    c.Property("m_bodyPartsLocalData", &T::m_bodyPartsLocalData, CPF_Edit);
    c.Property("m_bodyPartsReplicatedData", &T::m_bodyPartsReplicatedData, CPF_Transient);
    c.Property("m_bodyPartsInitialized", &T::m_bodyPartsInitialized, CPF_Transient);
    c.Property("m_reflectionDamageType", &T::m_reflectionDamageType, CPF_Edit);
    // CPF_Net needs its counterpart in GetDamageReplicatedProps, and the notify name must match
    // the function registered on the next line.
    c.Property("m_bodyPartsLateJoinData", &T::m_bodyPartsLateJoinData, CPF_Net | CPF_Transient).RepNotify("OnRep_BodyPartsLateJoinData");
    c.Function("OnRep_BodyPartsLateJoinData", &T::OnRep_BodyPartsLateJoinData);
    // damage
    c.Function("ModifyHealth", &T::ModifyHealth, FUNC_BlueprintCallable);
    c.Function("ResetHealth", &T::ResetHealth, FUNC_BlueprintCallable);
    c.Function("GetHealth", &T::GetHealth, FUNC_BlueprintCallable);
    c.Function("GetMaxHealth", &T::GetMaxHealth, FUNC_BlueprintCallable);
    c.Function("GetHealthForDisplay", &T::GetHealthForDisplay, FUNC_BlueprintCallable);
    c.Function("GetMaxHealthForDisplay", &T::GetMaxHealthForDisplay, FUNC_BlueprintCallable);
    c.ScriptEvent("OnKillPawn");
    // body parts
    c.Function("GetBodyPartDetails", &T::GetBodyPartDetails, FUNC_BlueprintCallable);
    c.Function("GetBodyPartDetailsByData", &T::GetBodyPartDetailsByData, FUNC_BlueprintCallable);
    c.Function("DismemberBodyPart", &T::DismemberBodyPart, FUNC_BlueprintCallable);
    c.Function("IsAnyBodyPartBroken", &T::IsAnyBodyPartBroken, FUNC_BlueprintCallable);
    c.Function("CanAttackWithLeftArm", &T::CanAttackWithLeftArm, FUNC_BlueprintCallable);
    c.Function("CanAttackWithRightArm", &T::CanAttackWithRightArm, FUNC_BlueprintCallable);
    c.Function("IsOnBack", &T::IsOnBack, FUNC_BlueprintCallable);
    c.Function("IsProne", &T::IsProne, FUNC_BlueprintCallable);
    c.Function("GetBoneRotation", &T::GetBoneRotation, FUNC_BlueprintCallable);
    c.Function("GetBoneTransform", &T::GetBoneTransform, FUNC_BlueprintCallable);
    c.ScriptEvent("OnBodyPartDamaged");
    c.ScriptEvent("OnBodyPartBroken");
    c.ScriptEvent("OnBodyPartDismembered");
    // death
    c.Function("IsDown", &T::IsDown, FUNC_BlueprintCallable);
    c.Function("IsInDeathStruggle", &T::IsInDeathStruggle, FUNC_BlueprintCallable);
    c.Function("StartWeakState", &T::StartWeakState, FUNC_BlueprintCallable);
    c.Function("ReadyToBurn", &T::ReadyToBurn, FUNC_BlueprintCallable);
    c.ScriptEvent("OnPlayDying");
}

void AQPawn::GetDamageReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    // a client that opens the pawn later sees the parts' earlier damage
    FDoRepLifetimeParams markedInitial;
    // A push-based property is compared only after it has been marked dirty, so code that changes
    // m_bodyPartsLateJoinData has to mark it. With COND_InitialOnly it goes out just with the
    // first bunch for a connection; later changes do not reach clients that already have the pawn
    // through this property.
    markedInitial.bIsPushBased = true;
    markedInitial.Condition = COND_InitialOnly;
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_bodyPartsLateJoinData, markedInitial);
}
