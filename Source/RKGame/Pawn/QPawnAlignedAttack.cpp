// Aligned attacks of AQPawn: whether a victim is a valid target of a paired melee move, and the
// start of the attack on the server. The client checks first (with a collision test of the path) and
// sends the request; the server checks again on its own state (a living victim where the client saw
// it within the attack's tolerance, in the attack's reach, the feat, the attack's own conditions, the
// target rules and the path) before it starts the attacker trait, which then replicates through the
// pawn. A refused request goes through the engine's refusal path and changes nothing.
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

namespace
{
// The attack's data is read from the class default object, so no instance is created. A null class
// or one outside the aligned attacks gives nullptr, which DoAlignedAttack turns into false and the
// server call into a refusal.
const UQAlignedMeleeAttack* AttackObjectOf(TSubclassOf<UQAlignedMeleeAttack> attackBP)
{
    UClass* cls = attackBP.Get();
    if (!cls || !cls->IsChildOf(UQAlignedMeleeAttack::StaticClass())) return nullptr;
    return Cast<UQAlignedMeleeAttack>(cls->GetDefaultObject());
}

// A scale of (1, -0.5, 2) gives 0.5: the sign is dropped, so a mirrored pawn still gets a positive
// capsule size in IsWayToLocationClear.
float SmallestAbsScale(const FVector& scale)
{
    return FMath::Min(FMath::Abs(scale.X), FMath::Min(FMath::Abs(scale.Y), FMath::Abs(scale.Z)));
}

// Why the server refuses a client's aligned attack, judged on its own state; empty when it may start.
// The client's victim transform only has to agree with where the server has the victim.
FString WhyAlignedAttackRefused(AQPawn* attacker, AQPawn* victim, const UQAlignedMeleeAttack* attack, const FVector& reportedLocation,
                                const FRotator& reportedRotation)
{
    // The null checks come before the lines that dereference attack and victim, and the first
    // failing test supplies the reason. The attacker itself is not tested, so callers must pass a
    // valid pawn; both pass this.
    if (!attack) return "names no aligned attack";
    if (!victim) return "names no victim";
    if (victim == attacker) return "names the attacker as its victim";
    if (attacker->IsDead()) return "comes from a dead attacker";
    if (victim->IsDead() || victim->IsPendingKillPending()) return "names a dead victim";
    // This has to come before the distance test: a distance that is not a number compares false
    // with the tolerance and would count as agreement.
    if (reportedLocation.ContainsNaN() || reportedRotation.ContainsNaN()) return "reports a victim transform that is not finite";
    // A negative tolerance in the content counts as 0, which leaves only an exact match of the two
    // locations.
    const float tolerance = FMath::Max(attack->m_serverDistanceTolerance, 0.0f);
    const FVector victimLocation = victim->GetActorLocation();
    // With a tolerance of 100, a victim reported 120 units from its place on the server is
    // refused. The reported rotation is checked for finite values but not compared.
    if (FVector::Dist(victimLocation, reportedLocation) > tolerance) return "reports the victim away from where the server has it";
    // Reach is measured between the server's two locations, so the reported one has no influence
    // here. A maximum distance of 300 with a tolerance of 100 admits a victim at 400 and refuses
    // one at 401.
    if (FVector::Dist(attacker->GetActorLocation(), victimLocation) > attack->GetMaxServerAttackDistance() + tolerance)
        return "names a victim out of the attack's reach";
    if (!attack->HasRequiredFeat(attacker)) return "needs a feat the attacker does not own";
    if (!attack->IsPlausibleOnServer(attacker, victim)) return "does not hold on the server";
    // Passing true repeats the collision test of the path on the server, and the same call makes
    // sure that both traits exist and are idle before the attack starts.
    if (!AQPawn::CheckAlignedAttackTarget(attacker, victim, attack, true)) return "names a victim that is no valid target";
    return FString();
}

void RefuseAlignedAttack(AQPawn* attacker, const char* call, const FString& attackName, const AQPawn* victim, const FString& reason)
{
    UE::Net::RefuseRemoteCall(attacker, call,
                              FString::Printf("Requested attack %s from pawn %s to pawn %s, but wasn't valid so ignored: %s", *attackName, *attacker->GetName(),
                                              victim ? *victim->GetName() : TEXT("None"), *reason),
                              &LogQPawn);
}
}  // namespace

// A true result means that the request was sent, not that the attack has begun; the server may
// still refuse it.
bool AQPawn::DoAlignedAttack(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* targetVictim)
{
    // a class that is no aligned attack (content may name anything) starts nothing
    const UQAlignedMeleeAttack* attack = AttackObjectOf(attackBP);
    // The target check rejects a null victim, which is why the next line can dereference
    // targetVictim without a test of its own.
    if (!attack || !CheckAlignedAttackTarget(this, targetVictim, attack, true)) return false;
    ServerDoAlignedAttackByBP(attackBP, targetVictim, targetVictim->GetActorLocation(), targetVictim->GetActorQuat().Rotator());
    return true;
}

// Here the attack is found by name on the weapon's active melee component instead of by class. As
// in DoAlignedAttack, true only says that the request went out.
bool AQPawn::DoAlignedAttackForWeapon(FName attackName, AQPawn* victimPawn, AQWeapon* forWeapon)
{
    if (!IsValidAlignedAttackTarget(victimPawn, forWeapon, attackName, true)) return false;
    ServerDoAlignedAttackForWeapon(attackName, victimPawn, forWeapon, victimPawn->GetActorLocation(), victimPawn->GetActorQuat().Rotator());
    return true;
}

// This looks the attack up and leaves the judgement to CheckAlignedAttackTarget. A missing weapon,
// a weapon without melee and an unknown name log an error, while an unsuitable victim just gives
// false.
bool AQPawn::IsValidAlignedAttackTarget(AQPawn* victimPawn, AQWeapon* forWeapon, FName attackName, bool checkMovementIsClear)
{
    const UQWeaponComponentMelee* melee = forWeapon ? forWeapon->GetActiveMeleeComponent() : nullptr;
    if (!melee)
    {
        UE_LOG(LogQWeapon, Error, "AQPawn::IsValidAlignedAttackTarget: no melee weapon!");
        return false;
    }
    // The cast also fails for a melee attack that is found under this name but is not an aligned
    // one.
    if (const UQAlignedMeleeAttack* attack = Cast<UQAlignedMeleeAttack>(melee->GetMeleeAttackByName(attackName)))
        return CheckAlignedAttackTarget(this, victimPawn, attack, checkMovementIsClear);
    UE_LOG(LogQWeapon, Error, "AQPawn::IsValidAlignedAttackTarget: no aligned attack with name %s on %s!", *attackName.ToString(), *forWeapon->GetName());
    return false;
}

// Client and server share this test. The attack may be null: then its conditions and the path are
// skipped, and only the pawns, their traits and the damage rule are judged.
bool AQPawn::CheckAlignedAttackTarget(AQPawn* attacker, AQPawn* victim, const UQAlignedMeleeAttack* attack, bool checkMovementIsClear)
{
    if (!attacker || attacker->m_traitAlignedAttackAttackerName.IsNone()) return false;
    // Only a player controller can carry this restriction, so a pawn with another controller or
    // none passes on.
    if (const AQPlayerController* player = Cast<AQPlayerController>(attacker->GetController()); player && player->IsControlRestricted(QCR_Execution))
        return false;
    if (!victim) return false;
    // Naming a victim trait is not enough; the pawn must also have it at this moment.
    if (victim->m_traitAlignedAttackVictimName.IsNone() || !victim->HasTrait(victim->m_traitAlignedAttackVictimName)) return false;
    // The damage rule needs a controller to ask about, so an attacker without one skips it.
    if (AController* controller = attacker->GetController(); controller && !victim->CanBeDamagedBy(controller)) return false;
    const UQTrait_AlignedMeleeAttack_Attacker* attackerTrait =
        Cast<UQTrait_AlignedMeleeAttack_Attacker>(attacker->GetTraitByName(attacker->m_traitAlignedAttackAttackerName));
    const UQTrait_AlignedMeleeAttack_Victim* victimTrait =
        Cast<UQTrait_AlignedMeleeAttack_Victim>(victim->GetTraitByName(victim->m_traitAlignedAttackVictimName));
    if (!attackerTrait || !victimTrait) return false;
    if (attack)
    {
        // The victim decides which moves can be played on it: its trait must list the attack's
        // m_arcName.
        if (!victimTrait->m_supportedAttacks.Contains(attack->m_arcName)) return false;
        if (!attack->m_areDownedTargetsValid && victim->IsDown()) return false;
        // Prone: the down flag (a feasting AI counts too once AI special actions exist).
        if (!attack->m_areProneTargetsValid && victim->IsProne()) return false;
        FVector location;
        FRotator rotation;
        // The place the attacker would move to comes from the attacker trait's own calculation.
        // Only the location is used here; the rotation is filled because the call requires it.
        UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(attack, attacker, victim, location, rotation);
        if (checkMovementIsClear && !attacker->IsWayToLocationClear(location, victim)) return false;
    }
    // A running trait on either side means that the pawn is already in a paired attack, so a
    // second one cannot start on top of it.
    return !attackerTrait->IsTraitRunning() && !victimTrait->IsTraitRunning();
}

// Two stages decide: a capsule must fit at the destination, and then a high and a low line towards
// it must be free. Missing meshes, world or capsule count as a blocked way.
bool AQPawn::IsWayToLocationClear(const FVector& location, AQPawn* forTarget) const
{
    if (!ensureMsgf(forTarget != nullptr, "forTarget")) return false;
    if (!ensureMsgf(forTarget->GetMesh() != nullptr, "forTarget->GetMesh()")) return false;
    if (!ensureMsgf(GetMesh() != nullptr, "GetMesh()")) return false;
    const UWorld* world = GetWorld();
    const UCapsuleComponent* capsule = GetCapsuleComponent();
    if (!world || !capsule) return false;

    const FVector eye = GetPawnViewLocation();
    // Subtracting this offset shifts the line ends to the victim's level. With the attacker at
    // height 200, the victim at 100 and the eye at 264, the eye line ends at 164.
    const float heightOffset = GetActorLocation().Z - forTarget->GetActorLocation().Z;
    FCollisionQueryParams params(FName("UQTrait_FuryExecution::IsWayToLocationClear"), false);
    AddCollisionIgnoreActors(params);
    // The victim may overlap the destination or the lines, and must not count as an obstacle to an
    // attack on itself.
    params.AddIgnoredActor(forTarget);

    const float scale = SmallestAbsScale(capsule->GetComponentScale());
    // The five percent cut leaves a margin to floors and walls the full capsule would just touch.
    // A radius of 40 at scale 1 becomes 38, and a half height of 90 becomes 85.5.
    const float radius = 0.95f * capsule->GetUnscaledCapsuleRadius() * scale;
    const float halfHeight = 0.95f * capsule->GetUnscaledCapsuleHalfHeight() * scale;
    const ECollisionChannel channel = capsule->GetCollisionObjectType();
    if (world->OverlapBlockingTestByChannel(location, FQuat::Identity, channel, FCollisionShape::MakeCapsule(radius, halfHeight), params)) return false;

    FHitResult hit;
    if (world->LineTraceSingleByChannel(hit, eye, FVector(location.X, location.Y, eye.Z - heightOffset), channel, params)) return false;
    // The second line finds obstacles that the eye line passes above. With a half height of 85.5
    // it starts 128.25 units below the eye.
    const FVector lowStart(eye.X, eye.Y, eye.Z - 1.5f * halfHeight);
    if (world->LineTraceSingleByChannel(hit, lowStart, FVector(location.X, location.Y, lowStart.Z - heightOffset), channel, params)) return false;
    return true;
}

bool AQPawn::ServerDoAlignedAttackByBP_Validate(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* targetVictim, FVector victimLocation,
                                                FRotator victimRotation)
{
    // In Unreal a false result here would disconnect the client, so bad requests are accepted at
    // this point and refused in the implementation.
    return true;
}

void AQPawn::ServerDoAlignedAttackByBP_Implementation(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* targetVictim, FVector victimLocation,
                                                      FRotator victimRotation)
{
    const UQAlignedMeleeAttack* attack = AttackObjectOf(attackBP);
    const FString reason = WhyAlignedAttackRefused(this, targetVictim, attack, victimLocation, victimRotation);
    if (!reason.IsEmpty())
    {
        RefuseAlignedAttack(this, "ServerDoAlignedAttackByBP", attackBP.Get() ? attackBP->GetName() : FString("None"), targetVictim, reason);
        return;
    }
    UQTrait_AlignedMeleeAttack_Attacker* traitAttacker = Cast<UQTrait_AlignedMeleeAttack_Attacker>(GetTraitByName(m_traitAlignedAttackAttackerName));
    // The refusal check has already found this trait under the same name, so a null here would
    // break an assumption and is reported by the ensure.
    if (!ensureMsgf(traitAttacker != nullptr, "traitAttacker")) return;
    // The attack starts from the server's own victim transform; the reported one served only for
    // the comparison.
    traitAttacker->StartAlignedAttack(attackBP, targetVictim, targetVictim->GetActorLocation(), targetVictim->GetActorQuat().Rotator());
}

bool AQPawn::ServerDoAlignedAttackForWeapon_Validate(FName attackName, AQPawn* victimPawn, AQWeapon* forWeapon, FVector victimLocation,
                                                     FRotator victimRotation)
{
    return true;
}

void AQPawn::ServerDoAlignedAttackForWeapon_Implementation(FName attackName, AQPawn* victimPawn, AQWeapon* forWeapon, FVector victimLocation,
                                                           FRotator victimRotation)
{
    // Only a weapon this pawn holds may carry its attack.
    const bool ownWeapon = forWeapon && forWeapon->GetOwner() == this;
    // The weapon is asked for its melee component only once its owner is known to be this pawn. An
    // unknown attack name leaves attack null, which WhyAlignedAttackRefused reports.
    const UQWeaponComponentMelee* melee = ownWeapon ? forWeapon->GetActiveMeleeComponent() : nullptr;
    const UQAlignedMeleeAttack* attack = melee ? Cast<UQAlignedMeleeAttack>(melee->GetMeleeAttackByName(attackName)) : nullptr;
    FString reason;
    if (!ownWeapon)
        reason = "names a weapon the attacker does not hold";
    else if (!melee)
        reason = "names a weapon without melee";
    else
        reason = WhyAlignedAttackRefused(this, victimPawn, attack, victimLocation, victimRotation);
    if (!reason.IsEmpty())
    {
        RefuseAlignedAttack(this, "ServerDoAlignedAttackForWeapon", attackName.ToString(), victimPawn, reason);
        return;
    }
    UQTrait_AlignedMeleeAttack_Attacker* traitAttacker = Cast<UQTrait_AlignedMeleeAttack_Attacker>(GetTraitByName(m_traitAlignedAttackAttackerName));
    if (!ensureMsgf(traitAttacker != nullptr, "traitAttacker")) return;
    // Name and weapon are passed on, so the trait gets the same pair that was checked above, again
    // with the server's victim transform.
    traitAttacker->StartAlignedAttack(attackName, victimPawn, forWeapon, victimPawn->GetActorLocation(), victimPawn->GetActorQuat().Rotator());
}
