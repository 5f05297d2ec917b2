/*
 * Runs the attacker's half of a melee attack in which two pawns are brought into a fixed pose and
 * play matching animations. StartAlignedAttack packs the request into an execution record,
 * ApplyTraitExecutionData resolves it into attack, victim and victim trait, and ActivatedTrait
 * starts both halves. While the pawns approach, one driving machine computes the targets and
 * shares them as runtime data; reaching the target or timing out leads to BeginAttachedAttack,
 * which joins the pair, restricts the player and plays the animations. Damage is guarded by a flag
 * so it lands once, and FinishTraitInternal undoes collision, attachment and restrictions.
 */
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Animation/Skeleton.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "Trait/QTrait_QTE_AI.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQTrait_AlignedMeleeAttack_Attacker, "/Script/RKGame", CLASS_Config)

const FName UQTrait_AlignedMeleeAttack_Attacker::ControlRestrictionsId("controlRestrictionsId_AlignedMeleeAttack_Attacker");
// The speed modifiers are added under these names by RestrictMovement and stopped by the same
// names in RemoveRestrictions; the two places have to stay in step.
const FName UQTrait_AlignedMeleeAttack_Attacker::SpeedModifierForwardName("AlignedAttack_RestrictedMovementForward");
const FName UQTrait_AlignedMeleeAttack_Attacker::SpeedModifierBackwardName("AlignedAttack_RestrictedMovementBackward");
const FName UQTrait_AlignedMeleeAttack_Attacker::SpeedModifierStrafeName("AlignedAttack_RestrictedMovementStrafe");
// Stands in for the victim's trait name when the victim pawn names none of its own.
const FName UQTrait_AlignedMeleeAttack_Attacker::DefaultVictimTraitName("QTrait_AlignedMeleeAttack_Victim");

UQTrait_AlignedMeleeAttack_Attacker::UQTrait_AlignedMeleeAttack_Attacker(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AlignedMeleeAttack_Attacker");
    // the server starts the attack, after the pawn's own checks of the call: the client records it refuses outright
    m_serverOnlyRecords = QSOR_Start;
    m_canActivateFuryInForeground = true;
}

void UQTrait_AlignedMeleeAttack_Attacker::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_AlignedMeleeAttack_Attacker;
    constexpr EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient;
    c.Config("Game");
    c.Property("m_currentAttackData", &T::m_currentAttackData, ReadOnly);
    c.Property("m_currentAttackVictim", &T::m_currentAttackVictim, ReadOnly);
    c.Property("m_currentAttackVictimTrait", &T::m_currentAttackVictimTrait, ReadOnly);
    c.Property("m_prevVictimAttachment", &T::m_prevVictimAttachment, ReadOnly);
    // How far, in world units, a client's target may lie from the spot the server computes;
    // AcceptClientRuntimeData reads it from here, and it comes from the Game config.
    c.Property("m_clientTargetTolerance", &T::m_clientTargetTolerance, CPF_Config);
    c.Function("GetCurrentAttackData", &T::GetCurrentAttackData, FUNC_BlueprintCallable);
    c.Function("FinishAttackerTrait", &T::FinishAttackerTrait, FUNC_BlueprintCallable);
    c.Function("CallUpdateWeaponBlood", &T::CallUpdateWeaponBlood);
    c.ScriptEvent("CallUpdateWeaponBlood");
}

namespace
{
float SmallestAbsComponent(const FVector& v)
{
    return FMath::Min(FMath::Abs(v.X), FMath::Min(FMath::Abs(v.Y), FMath::Abs(v.Z)));
}

// The smallest scale component is applied, whatever its sign: a radius of 40 at scale (1, 1, 0.5)
// gives 20. A pawn without a capsule counts as a point.
float ScaledRadiusOf(const AQPawn* pawn)
{
    const UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    return capsule ? capsule->GetUnscaledCapsuleRadius() * SmallestAbsComponent(capsule->GetComponentScale()) : 0.0f;
}

// The yaw of the flat direction between two points (pitch and roll 0).
FRotator FlatYaw(const FVector& from, const FVector& to)
{
    const FVector flat(to.X - from.X, to.Y - from.Y, 0.0f);
    return FRotator(0.0f, flat.Rotation().Yaw, 0.0f);
}

FString NameOf(const UObject* object) { return object ? object->GetName() : FString("None"); }

// The player controller a pawn has here, or null.
AQPlayerController* PlayerControllerOf(const AQPawn* pawn) { return pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr; }

UQMovementComp_Character* MovementOf(const AQPawn* pawn) { return pawn ? Cast<UQMovementComp_Character>(pawn->GetCharacterMovement()) : nullptr; }
}  // namespace

// ---- movement target ---------------------------------------------------------------------------------

void UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(const UQAlignedMeleeAttack* attack, const AQPawn* attacker, const AQPawn* victim,
                                                                     FVector& outLocation, FRotator& outRotation)
{
    // With missing input the outputs are still filled, with the attacker's own pose if there is
    // one, so a caller that goes on does not move the attacker.
    if (!attack || !attacker || !victim)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack: missing %s", !attack ? "attack" : !attacker ? "attacker" : "victim");
        outLocation = attacker ? attacker->GetActorLocation() : FVector::ZeroVector;
        outRotation = attacker ? attacker->GetActorRotation() : FRotator::ZeroRotator;
        return;
    }
    const FVector attackerLocation = attacker->GetActorLocation();
    const USkeletalMeshComponent* attackerMesh = attacker->GetMesh();
    // Without a socket to align, the attacker stops where the two capsules touch and faces the
    // victim. For an attacker at (300, 0), a victim at the origin and radii of 34 and 40, that is
    // (74, 0) with a yaw of 180.
    if (attack->m_attackerSocketName.IsNone() || !attackerMesh)
    {
        const FVector victimLocation = victim->GetActorLocation();
        FVector toAttacker = attackerLocation - victimLocation;
        // two pawns on one spot keep the (near zero) offset as it is
        if (toAttacker.SizeSquared() > 1e-8f) toAttacker = toAttacker.GetSafeNormal();
        outRotation = (victimLocation - attackerLocation).Rotation();
        outRotation.Roll = 0.0f;
        outLocation = victimLocation + toAttacker * (ScaledRadiusOf(victim) + ScaledRadiusOf(attacker));
        return;
    }
    const USkeletalMeshComponent* victimMesh = victim->GetMesh();
    // The pose to match: the victim's socket when the attack names one and the victim has a mesh,
    // otherwise the victim actor itself.
    const FTransform reference = (!attack->m_victimSocketName.IsNone() && victimMesh) ? victimMesh->GetSocketTransform(attack->m_victimSocketName, RTS_World)
                                                                                      : victim->GetActorTransform();
    // the socket in the attacker's actor space (the mesh's relative scale left out)
    const FTransform socketInComponent = attackerMesh->GetSocketTransform(attack->m_attackerSocketName, RTS_Component);
    const FQuat meshRotation = attackerMesh->RelativeRotation.Quaternion();
    FVector socketLocation = attackerMesh->RelativeLocation + meshRotation.RotateVector(socketInComponent.GetLocation());
    const FQuat socketRotation = meshRotation * socketInComponent.GetRotation();
    FQuat rotation;
    if (!attack->m_rotateAttackerToVictim)
    {
        const FTransform socketInWorld = attackerMesh->GetSocketTransform(attack->m_attackerSocketName, RTS_World);
        rotation = socketInWorld.GetRotation();
        socketLocation *= socketInWorld.GetScale3D();
    }
    else if (attack->m_rotateVictimToAttacker)
    {
        // Here the victim will be turned to fit, so the attacker's present rotation is kept for
        // working out the offset.
        rotation = attacker->GetActorQuat();
    }
    else
    {
        // Solves for the actor rotation that brings the attacker's socket onto the reference
        // rotation: actor times socket equals reference, hence reference times the inverse of the
        // socket.
        rotation = reference.GetRotation() * socketRotation.Inverse();
    }
    // Steps back from the reference by the rotated socket offset. With a socket 100 units in front
    // of the attacker, a reference at (500, 0, 0) and a rotation of yaw 180, the offset becomes
    // (-100, 0, 0) and the attacker belongs at (600, 0, 0), looking back at the victim.
    outLocation = reference.GetLocation() - rotation.RotateVector(socketLocation);
    // When the victim does the turning, the attacker just faces along its way to the spot.
    outRotation = attack->m_rotateVictimToAttacker ? FlatYaw(attackerLocation, outLocation) : rotation.Rotator();
    outRotation.Pitch = 0.0f;
}

// ---- starting ------------------------------------------------------------------------------------------

bool UQTrait_AlignedMeleeAttack_Attacker::HasAttackerSocket(const UQAlignedMeleeAttack* attack, bool withDetails) const
{
    // An attack that names no socket passes, because GetMovementTargetForAttack then places the
    // pawns by their capsules. The flag for details changes the log text and not the result.
    if (!attack || attack->m_attackerSocketName.IsNone()) return true;
    const AQPawn* pawn = GetTraitPawn();
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    if (mesh && mesh->DoesSocketExist(attack->m_attackerSocketName)) return true;
    if (withDetails)
    {
        const USkeletalMesh* skeletalMesh = mesh ? mesh->GetSkeletalMesh() : nullptr;
        const USkeleton* skeleton = skeletalMesh ? skeletalMesh->GetSkeleton() : nullptr;
        UE_LOG(LogQMelee, Error, "Attacking pawn doesn't have specified socket: %s. SkeletalMesh: %s. Skeleton: %s.", *attack->m_attackerSocketName.ToString(),
               skeletalMesh ? *skeletalMesh->GetName() : TEXT("not available"), skeleton ? *skeleton->GetName() : TEXT("not available"));
    }
    else
    {
        UE_LOG(LogQMelee, Error, "Attacking pawn doesn't have specified socket: %s", *attack->m_attackerSocketName.ToString());
    }
    return false;
}

// Starts an attack given by its class. The class itself goes into the record's object, and that is
// how ApplyTraitExecutionData tells this form from the one with a weapon and an attack name. The
// class default object serves for the checks here; the instance that is used gets created when the
// record is applied.
bool UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* victim, FVector victimLocation,
                                                             FRotator victimRotation)
{
    // the callers checked these: a content or caller error is logged, not fatal
    UClass* attackClass = attackBP.Get();
    if (!attackClass)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack: no attack BP");
        return false;
    }
    if (!victim)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack: no victim pawn");
        return false;
    }
    const UQAlignedMeleeAttack* attack =
        attackClass->IsChildOf(UQAlignedMeleeAttack::StaticClass()) ? Cast<UQAlignedMeleeAttack>(attackClass->GetDefaultObject()) : nullptr;
    if (!attack)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack: attackBP has no attack CDO!");
        return false;
    }
    if (!HasAttackerSocket(attack, true)) return false;
    FQS_TraitExecutionData data;
    data.m_vecParam1 = victimLocation;
    data.m_rotParam1 = victimRotation;
    data.m_actorParam1 = victim;
    data.m_objectParam1 = attackClass;
    return ActivateTrait(data);
}

// Starts an attack that a weapon knows by name. The weapon and the name travel in the record, and
// the attack is looked up again when the record is applied.
bool UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack(FName attackName, AQPawn* victim, AQWeapon* weapon, FVector victimLocation,
                                                             FRotator victimRotation)
{
    if (attackName.IsNone() || !victim)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack: Invalid setup!");
        return false;
    }
    const UQWeaponComponentMelee* melee = weapon ? weapon->GetActiveMeleeComponent() : nullptr;
    // These checks merely warn. The activation is still requested, and a weapon or name that does
    // not resolve leaves ApplyTraitExecutionData without an attack, after which ActivatedTrait
    // cancels.
    if (!weapon)
        UE_LOG(LogQWeapon, Warning, "UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack: no weapon");
    else if (!melee)
        UE_LOG(LogQWeapon, Warning, "UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack: no melee weapon");
    else if (!Cast<UQAlignedMeleeAttack>(melee->GetMeleeAttackByName(attackName)))
        UE_LOG(LogQWeapon, Warning, "UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack: no attack with name %s", *attackName.ToString());
    FQS_TraitExecutionData data;
    data.m_vecParam1 = victimLocation;
    data.m_rotParam1 = victimRotation;
    data.m_actorParam1 = victim;
    data.m_objectParam1 = weapon;
    data.m_nameParam1 = attackName;
    return ActivateTrait(data);
}

void UQTrait_AlignedMeleeAttack_Attacker::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    // not the interaction's: the record's pose is the victim's
    UQTrait::ApplyTraitExecutionData(data);
    // The old references go first and new ones are stored at the very end, so an early return
    // cannot leave a mix of the previous attack and this one.
    m_currentAttackData = nullptr;
    m_currentAttackVictim = nullptr;
    m_currentAttackVictimTrait = nullptr;
    m_attackingWeapon = nullptr;
    if (!data.m_actorParam1 || !data.m_objectParam1) return;
    // a record names what its sender chose: whatever does not fit leaves the trait without an attack,
    // and its activation then cancels
    AQPawn* victim = Cast<AQPawn>(data.m_actorParam1);
    if (!victim)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::ApplyTraitExecutionData: victim %s is no pawn", *NameOf(data.m_actorParam1));
        return;
    }
    const FName victimTraitName = victim->m_traitAlignedAttackVictimName.IsNone() ? DefaultVictimTraitName : victim->m_traitAlignedAttackVictimName;
    UQTrait_AlignedMeleeAttack_Victim* victimTrait = Cast<UQTrait_AlignedMeleeAttack_Victim>(victim->GetTraitByName(victimTraitName));
    if (!victimTrait)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::ApplyTraitExecutionData: victim %s has no aligned attack victim trait %s",
               *victim->GetName(), *victimTraitName.ToString());
        return;
    }
    UQAlignedMeleeAttack* attack = nullptr;
    if (const UClass* attackClass = Cast<UClass>(data.m_objectParam1))
    {
        if (!attackClass->IsChildOf(UQAlignedMeleeAttack::StaticClass()))
        {
            UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::ApplyTraitExecutionData: %s is no aligned attack: Invalid setup!", *attackClass->GetName());
            return;
        }
        // This form makes a fresh attack object with the trait as its outer, whereas the weapon
        // form below uses the object its melee component returns.
        attack = NewObject<UQAlignedMeleeAttack>(this, const_cast<UClass*>(attackClass));
        if (!attack)
        {
            UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::ApplyTraitExecutionData: Invalid setup!");
            return;
        }
        // For an attack with empty hands, the actor of the inventory's empty-slot item becomes the
        // attacking weapon. StartAnimations then waits until that item is equipped, just as it
        // would for a real weapon.
        if (attack->m_deequipWeaponForAttack)
        {
            const AQPawn* pawn = GetTraitPawn();
            const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
            if (const UQInventoryItem_Weapon* item = inventory ? Cast<UQInventoryItem_Weapon>(inventory->GetInventoryItemByClass(inventory->m_emptyEquipSlotItem.Get())) : nullptr)
                m_attackingWeapon = Cast<AQWeapon>(item->GetItemActor());
        }
    }
    else
    {
        AQWeapon* weapon = Cast<AQWeapon>(data.m_objectParam1);
        UQWeaponComponentMelee* melee = weapon ? weapon->GetActiveMeleeComponent() : nullptr;
        if (!melee)
        {
            UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::ApplyTraitExecutionData: %s is no weapon with melee", *NameOf(data.m_objectParam1));
            return;
        }
        // The lookup may find nothing or a melee attack of another kind; the cast turns both into
        // null.
        attack = Cast<UQAlignedMeleeAttack>(melee->GetMeleeAttackByName(data.m_nameParam1));
        if (!attack)
        {
            UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::ApplyTraitExecutionData: %s has no aligned attack %s", *weapon->GetName(),
                   *data.m_nameParam1.ToString());
            return;
        }
        // The start by name does not test the socket, so it happens here. The start by class has
        // tested it before activating.
        if (!HasAttackerSocket(attack, false)) return;
        m_attackingWeapon = weapon;
    }
    m_currentAttackData = attack;
    m_currentAttackVictim = victim;
    m_currentAttackVictimTrait = victimTrait;
    // The victim is put at the pose from the record before any targets are computed, so machines
    // applying the same record begin from the same victim position.
    victim->SetActorLocation(data.m_vecParam1);
    victim->SetActorRotation(data.m_rotParam1);
}

// ---- activation ------------------------------------------------------------------------------------------

void UQTrait_AlignedMeleeAttack_Attacker::ActivatedTrait()
{
    Super::ActivatedTrait();
    AQPawn* pawn = GetTraitPawn();
    UQAlignedMeleeAttack* attack = m_currentAttackData;
    // This is where a record that could not be resolved ends: the references are still null, and
    // the trait cancels before it touches the victim or the player.
    if (!attack || !m_currentAttackVictim || !m_currentAttackVictimTrait || !pawn)
    {
        UE_LOG(LogQTrait, Warning, "UQTrait_AlignedMeleeAttack_Attacker::ActivatedTrait: no attack or no victim on %s; cancelled", *NameOf(pawn));
        CancelTrait();
        return;
    }
    // The same trait object serves one attack after another, so the progress flags are reset
    // before anything below can start an animation or apply damage.
    m_isVictimAttached = false;
    m_haveAttackAnimsStarted = false;
    m_hasAppliedDamage = false;
    m_hasStartedAttackerLeadIn = false;
    m_hasStartedVictimLeadIn = false;
    m_isWaitingForWeaponEquip = false;
    // One multiplier speeds up the approach, the turning and the animations together, so a faster
    // attack keeps its proportions.
    m_attackSpeedMultiplier = AQPawn::CalcMeleeAttackMultiplier(pawn, true, m_currentAttackVictim, pawn->GetActiveWeapon(QIST_MainHand));

    m_timeout = attack->m_movementTimeout;
    m_ignoreVerticalDistance = attack->m_ignoreVerticalDistance ? 1.0f : 0.0f;
    m_reachTargetVelocityScaling = attack->m_reachTargetVelocityScaling * m_attackSpeedMultiplier;
    m_rotationInterpolationSpeed = attack->m_rotationInterpolationSpeed * m_attackSpeedMultiplier;
    m_reachTargetRotation = attack->m_rotateAttackerToVictim;
    m_reachTargetLocationThreshold = attack->m_reachTargetLocationThreshold;
    m_reachTargetRotationThreshold = attack->m_reachTargetRotationThreshold;
    // the interaction's activation read the parts before they were set here
    m_hasReachedLocation = !m_reachTargetLocation;
    m_hasReachedRotation = !m_reachTargetRotation;
    // Until the first real target is set, the target is the pawn's own position and yaw, so it has
    // nowhere to go. This matters on machines that do not drive the attack and wait for runtime
    // data.
    m_targetLocation = pawn->GetActorLocation();
    m_targetRotation = FRotator(0.0f, pawn->GetActorRotation().Yaw, 0.0f);

    // The driver is the machine that controls the pawn, or the server for a pawn no player
    // controls. For a remote player's pawn the server is therefore not the driver and follows the
    // client's targets after checking them.
    m_isDrivingAttack = pawn->IsLocallyControlled() || (!pawn->IsPlayerControlled() && pawn->HasAuthority());
    if (pawn->m_canCrouch) pawn->ApplyCanCrouch();

    UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait;
    // The victim's trait gets its attacker and attack before it is activated, so both are in place
    // when its activation runs.
    victimTrait->m_attackingTrait = this;
    victimTrait->m_lastAttack = attack;
    // every machine runs the attacker's side and starts the victim's with it
    FQS_TraitExecutionData empty;
    if (!victimTrait->IsTraitRunning()) victimTrait->ActivateTraitLocally(empty);
    // Activating the victim's side can end this trait as well; in that case no animation, turn
    // lock or timer may be started.
    if (!IsTraitRunning()) return;

    if (attack->m_startAnimsImmediately)
    {
        StartAnimations();
        // OnTickTrait skips UpdateLeadIns for attacks that start their animations at once, so
        // lead-in times set on such an attack have no effect.
        if (attack->m_attackerLeadInAnimPlayTime > 0.0f || attack->m_victimLeadInAnimPlayTime > 0.0f)
            UE_LOG(LogQMelee, Error, "AlignedAttack %s lead in anims not supported with startAnimsImmediately!", *attack->m_arcName.ToString());
    }
    // The first value is the left-right modifier, so the player cannot turn sideways during the
    // approach while looking up and down stays as it was. RestrictMovement replaces it with the
    // attack's own values, and RemoveRestrictions puts back 1.
    if (AQPlayerController* controller = PlayerControllerOf(pawn)) controller->SetPlayerTurnSpeedModifiers(0.0f, 1.0f);
    UpdateMovementTarget();
    if (UWorld* world = GetWorld())
    {
        const float bloodDelta = attack->m_weaponBloodDelta;
        // The timer holds a weak pointer, so a trait destroyed before it fires is not called. It
        // fires once, and FinishTraitInternal clears it if the attack ends sooner.
        TWeakObjectPtr<UQTrait_AlignedMeleeAttack_Attacker> self(this);
        world->GetTimerManager().SetTimer(
            m_bloodTimerHandle, FTimerDelegate::CreateLambda([self, bloodDelta]() {
                if (self.IsValid()) self->CallUpdateWeaponBlood(bloodDelta);
            }),
            attack->m_timeUntilBlood, false);
    }
}

bool UQTrait_AlignedMeleeAttack_Attacker::HandleFireInput(bool& r_stopInput)
{
    // the attack takes the input; other traits may still see it
    r_stopInput = false;
    return IsTraitRunning();
}

// ---- movement targets --------------------------------------------------------------------------------------

void UQTrait_AlignedMeleeAttack_Attacker::ComputeVictimTargets(FRotator attackerTargetRotation, bool& outRotate, FRotator& outRotation, bool& outMove,
                                                               FVector& outLocation) const
{
    const UQAlignedMeleeAttack* attack = m_currentAttackData;
    const AQPawn* pawn = GetTraitPawn();
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    // The two flags tell the caller which of the outputs apply; a rotation or location whose flag
    // is false is left untouched.
    outRotate = attack && attack->m_rotateVictimToAttacker;
    outMove = attack && attack->m_moveVictimToAttacker;
    if (!attack || !mesh) return;
    if (outRotate)
    {
        // The victim's yaw follows from the attacker's target rotation and not its present one, so
        // the victim can turn before the attacker has finished turning. A target yaw of 90 and a
        // socket yaw of 180 give a victim yaw of -90.
        const FQuat socket = mesh->GetSocketTransform(attack->m_attackerSocketName, RTS_Component).GetRotation();
        const FRotator composed = (attackerTargetRotation.Quaternion() * socket).Rotator();
        outRotation = FRotator(0.0f, composed.Yaw, 0.0f);
    }
    // The location, by contrast, is where the socket is right now, so it moves along with the
    // attacker until the targets are frozen.
    if (outMove) outLocation = mesh->GetSocketLocation(attack->m_attackerSocketName);
}

void UQTrait_AlignedMeleeAttack_Attacker::UpdateMovementTarget()
{
    // Machines that do not drive the attack leave here and take their targets from
    // OnUnPackRuntimeData.
    if (!m_isDrivingAttack || !IsTraitRunning()) return;
    AQPawn* pawn = GetTraitPawn();
    const UQAlignedMeleeAttack* attack = m_currentAttackData;
    AQPawn* victim = m_currentAttackVictim;
    if (!pawn || !attack || !victim) return;
    const bool leadInStarted = m_hasStartedAttackerLeadIn || m_hasStartedVictimLeadIn;

    FVector location;
    FRotator rotation;
    GetMovementTargetForAttack(attack, pawn, victim, location, rotation);
    // Once either lead-in has begun, the targets stay as they are, so the pawns do not chase a
    // moving spot during an animation timed for the old one.
    if (!leadInStarted) SetTargetLocation(location);
    const float distance = FVector::Dist(pawn->GetActorLocation(), location);

    if (!m_hasReachedLocation && !leadInStarted)
    {
        if (attack->m_startAnimsImmediately)
        {
            SetTargetRotation(rotation);
        }
        else if (!m_haveAttackAnimsStarted)
        {
            // Within 100 units, or the animation distance if that is larger, the attacker turns to
            // its final rotation.
            if (distance <= FMath::Max(attack->m_startAnimsOnDistance, 100.0f))
            {
                SetTargetRotation(rotation);
            }
            else
            {
                // far out the attacker looks ahead of the spot, so it arrives from the side it must face
                const FVector lookAhead = location + rotation.Vector() * 2.5f * FVector::Dist(victim->GetActorLocation(), location);
                SetTargetRotation(FlatYaw(pawn->GetActorLocation(), lookAhead));
            }
        }
    }
    // Animations may begin before the spot is reached, as soon as the distance falls to the
    // attack's own limit. With a limit of 0 they wait for BeginAttachedAttack unless the attacker
    // stands exactly on the spot.
    if (!m_haveAttackAnimsStarted && !attack->m_startAnimsImmediately && distance <= attack->m_startAnimsOnDistance) StartAnimations();

    UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait;
    bool rotateVictim = false;
    bool moveVictim = false;
    FRotator victimRotation;
    FVector victimLocation;
    // This has to follow the updates above, because the victim's rotation is derived from the
    // attacker's new target rotation.
    ComputeVictimTargets(m_targetRotation, rotateVictim, victimRotation, moveVictim, victimLocation);
    if (victimTrait && !leadInStarted)
    {
        if (rotateVictim) victimTrait->SetTargetRotation(victimRotation);
        if (moveVictim) victimTrait->SetTargetLocation(victimLocation);
    }

    if (!pawn->HasAuthority())
    {
        // A driving client sends two records, one for each pawn, and the actor in the record tells
        // the receiver which pawn it is for. The server drops the victim's record and works out
        // its own.
        FQS_TraitRuntimeData own;
        own.m_vecParam1 = m_targetLocation;
        own.m_rotParam1 = m_targetRotation;
        own.m_actorParam1 = pawn;
        own.m_createdOnClient = pawn->Role == ROLE_AutonomousProxy;
        pawn->ReplicateTraitRuntimeData(this, own);
        if (victimTrait && (rotateVictim || moveVictim))
        {
            FQS_TraitRuntimeData forVictim;
            forVictim.m_vecParam1 = victimTrait->m_targetLocation;
            forVictim.m_rotParam1 = victimTrait->m_targetRotation;
            forVictim.m_actorParam1 = victim;
            forVictim.m_createdOnClient = own.m_createdOnClient;
            pawn->ReplicateTraitRuntimeData(this, forVictim);
        }
    }
}

void UQTrait_AlignedMeleeAttack_Attacker::OnUnPackRuntimeData(const FQS_TraitRuntimeData& data)
{
    // Targets can arrive after the attack has ended and must not move the pawns then.
    if (!IsTraitRunning()) return;
    const AQPawn* pawn = GetTraitPawn();
    const UQAlignedMeleeAttack* attack = m_currentAttackData;
    if (data.m_actorParam1 && data.m_actorParam1 == pawn)
    {
        // An unchanged target is not set again, so a repeated record does not disturb progress
        // toward it.
        if (!m_targetLocation.Equals(data.m_vecParam1)) SetTargetLocation(data.m_vecParam1);
        if (!m_targetRotation.Equals(data.m_rotParam1)) SetTargetRotation(data.m_rotParam1);
        // the server places the victim from its own targets, whatever a client sent for it
        if (pawn->HasAuthority() && !m_isDrivingAttack) ApplyServerVictimTargets();
    }
    else if (data.m_actorParam1 && data.m_actorParam1 == m_currentAttackVictim)
    {
        UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait;
        if (!victimTrait || !attack) return;
        // The victim takes just those parts that the attack controls; an attack that turns the
        // victim without moving it ignores the location in the record.
        if (attack->m_rotateVictimToAttacker && !victimTrait->m_targetRotation.Equals(data.m_rotParam1)) victimTrait->SetTargetRotation(data.m_rotParam1);
        if (attack->m_moveVictimToAttacker && !victimTrait->m_targetLocation.Equals(data.m_vecParam1)) victimTrait->SetTargetLocation(data.m_vecParam1);
    }
    else
    {
        UE_LOG(LogQTrait, Error, "Unknown runtime actor");
    }
}

// Runs on the server after the client's target for the attacker has arrived, and recomputes the
// victim's targets from it. Like the driver's own update it stops once a lead-in has started, so
// both sides freeze their targets at the same stage of the attack.
void UQTrait_AlignedMeleeAttack_Attacker::ApplyServerVictimTargets()
{
    UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait;
    AQPawn* pawn = GetTraitPawn();
    if (!victimTrait || !pawn || m_hasStartedAttackerLeadIn || m_hasStartedVictimLeadIn) return;
    bool rotateVictim = false;
    bool moveVictim = false;
    FRotator victimRotation;
    FVector victimLocation;
    ComputeVictimTargets(m_targetRotation, rotateVictim, victimRotation, moveVictim, victimLocation);
    if (!rotateVictim && !moveVictim) return;
    if (rotateVictim) victimTrait->SetTargetRotation(victimRotation);
    if (moveVictim) victimTrait->SetTargetLocation(victimLocation);
    FQS_TraitRuntimeData forVictim;
    forVictim.m_vecParam1 = victimTrait->m_targetLocation;
    forVictim.m_rotParam1 = victimTrait->m_targetRotation;
    forVictim.m_actorParam1 = m_currentAttackVictim;
    // the driving client computed its own: only the onlookers take the server's
    forVictim.m_createdOnClient = true;
    pawn->ReplicateTraitRuntimeData(this, forVictim);
}

// ---- server checks ---------------------------------------------------------------------------------------------

bool UQTrait_AlignedMeleeAttack_Attacker::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    static const char* const Call = "ServerReplicateTraitRuntimeData";
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    // the attacker's own client drives its attack; nobody relays for it
    if (caller != pawn)
        return RefuseClientRecord(caller, Call, FString::Printf("aligned attack targets of %s relayed by %s, not sent by its own client", *pawn->GetName(),
                                                        *NameOf(caller)));
    if (!IsTraitRunning() || !m_currentAttackData || !m_currentAttackVictim)
        return RefuseClientRecord(caller, Call, FString::Printf("aligned attack targets of %s while no attack runs", *pawn->GetName()), nullptr, false);
    if (data.m_actorParam1 == m_currentAttackVictim)
    {
        // the server keeps its own victim targets: the client's are dropped without a fault
        UE_LOG(LogQTrait, Verbose, "%s: the client's aligned attack victim targets are left to the server", *pawn->GetName());
        return false;
    }
    if (data.m_actorParam1 != pawn)
        return RefuseClientRecord(caller, Call, FString::Printf("aligned attack targets of %s for %s, neither attacker nor victim", *pawn->GetName(),
                                                        *NameOf(data.m_actorParam1)));
    FVector location;
    FRotator rotation;
    // The server computes the spot from its own copies of both pawns and compares the client's
    // with it. Some difference is normal, since the pawns are moving and the record was made a
    // little earlier.
    GetMovementTargetForAttack(m_currentAttackData, pawn, m_currentAttackVictim, location, rotation);
    // A negative setting counts as 0, which accepts nothing but an exact match. With a tolerance
    // of 150, a target 120 units off is taken and one 200 units off is refused.
    const float tolerance = FMath::Max(m_clientTargetTolerance, 0.0f);
    const float off = FVector::Dist(location, data.m_vecParam1);
    if (off > tolerance)
        return RefuseClientRecord(caller, Call, FString::Printf("aligned attack target of %s %.1f units from the server's (tolerance %.1f)", *pawn->GetName(), off, tolerance));
    return true;
}

bool UQTrait_AlignedMeleeAttack_Attacker::InteractsWithPawn(const AQPawn* other) const
{
    return Super::InteractsWithPawn(other) || (other && IsTraitRunning() && m_currentAttackVictim == other);
}

// Gives the pose the server holds for the victim during a running attack, and false when there is
// none. In an attack that attaches the victim just the mesh changes its parent, so the actor's own
// pose is the answer; otherwise the parts the attack controls come from the victim trait's
// targets.
bool UQTrait_AlignedMeleeAttack_Attacker::GetServerVictimPose(FVector& outLocation, FRotator& outRotation) const
{
    const AQPawn* victim = m_currentAttackVictim;
    if (!IsTraitRunning() || !victim || !m_currentAttackData) return false;
    outLocation = victim->GetActorLocation();
    outRotation = victim->GetActorRotation();
    // without the attach the victim is placed on its trait's targets (the server's own)
    if (!m_currentAttackData->m_attachVictimDuringAttack && m_currentAttackVictimTrait)
    {
        if (m_currentAttackData->m_moveVictimToAttacker) outLocation = m_currentAttackVictimTrait->m_targetLocation;
        if (m_currentAttackData->m_rotateVictimToAttacker) outRotation = m_currentAttackVictimTrait->m_targetRotation;
    }
    return true;
}

// ---- animations ----------------------------------------------------------------------------------------------

UQAnimGraphInstance* UQTrait_AlignedMeleeAttack_Attacker::AnimInstanceOf(const AQPawn* pawn)
{
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    return mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
}

// Decides between the first-person and the third-person version for both pawns. The attacker's
// player controller is asked first and the victim's when the attacker has none here. An AI
// attacking the local player thus gives false, and a fight with no player controller on this
// machine gives true.
bool UQTrait_AlignedMeleeAttack_Attacker::IsForThirdPerson() const
{
    if (const AQPlayerController* controller = PlayerControllerOf(GetTraitPawn())) return !controller->IsLocalController();
    if (const AQPlayerController* controller = PlayerControllerOf(m_currentAttackVictim)) return !controller->IsLocalController();
    return true;
}

void UQTrait_AlignedMeleeAttack_Attacker::StartAnimations()
{
    // May be called repeatedly: by activation, approach, attach and the tick that waits for the
    // weapon. The flag lets the first successful call through and turns the later ones away.
    if (m_haveAttackAnimsStarted || !m_currentAttackData) return;
    UQAnimGraphInstance* anim = AnimInstanceOf(GetTraitPawn());
    if (!anim) return;
    AQWeapon* weapon = m_attackingWeapon.Get();
    // The animations need the attacking weapon fully equipped. An attack without a weapon actor
    // starts right away.
    if (!weapon || weapon->GetCurrentItemEquipState() == IES_Activated)
    {
        m_haveAttackAnimsStarted = true;
        m_isWaitingForWeaponEquip = false;
        const FName attackName = m_currentAttackData->m_arcName;
        const bool thirdPerson = IsForThirdPerson();
        anim->OnPlayAlignedAttackFinisher(attackName, m_attackSpeedMultiplier, thirdPerson);
        if (AQPawn* victim = m_currentAttackVictim)
        {
            // Whatever montage the victim is playing is stopped first, so it does not run into the
            // finisher.
            victim->StopCustomMontage(nullptr, true, true);
            if (UQAnimGraphInstance* victimAnim = AnimInstanceOf(victim)) victimAnim->OnPlayAlignedAttackFinisher(attackName, m_attackSpeedMultiplier, thirdPerson);
        }
        return;
    }
    // From here OnTickTrait calls again on each tick until the weapon is ready. Machines without
    // authority over the weapon just wait for the equip state to change.
    m_isWaitingForWeaponEquip = true;
    if (!weapon->HasGameplayAuthority()) return;
    AQInventory* inventory = weapon->GetInventory();
    if (!inventory)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_AlignedMeleeAttack_Attacker::StartAnimations: attackingInventory missing for %s", *weapon->GetName());
        return;
    }
    const AQEquippableActor* held = inventory->GetActiveItemActor(QIST_MainHand);
    // The switch is requested when the main hand is empty or its item is fully equipped. While an
    // item is still changing state nothing is requested, as these repeated calls would otherwise
    // interfere with a switch under way.
    if (!held || held->GetCurrentItemEquipState() == IES_Activated)
        inventory->SetActiveItem(weapon->GetInventoryItem(), -1, m_currentAttackData->m_deequipWeaponForAttack, true);
}

void UQTrait_AlignedMeleeAttack_Attacker::UpdateLeadIns()
{
    const UQAlignedMeleeAttack* attack = m_currentAttackData;
    // Lead-ins belong to the approach: once the main animations have started there is nothing left
    // to lead into.
    if (!attack || (m_hasStartedAttackerLeadIn && m_hasStartedVictimLeadIn) || m_haveAttackAnimsStarted) return;
    const AQWeapon* weapon = m_attackingWeapon.Get();
    if (weapon && weapon->GetCurrentItemEquipState() != IES_Activated) return;
    // Estimates the seconds a pawn needs at its present speed: 300 units at 600 units per second
    // give 0.5. A pawn that has arrived, has no location to reach or is standing still counts as
    // 0.
    auto timeToTarget = [&attack](const UQTrait_Interaction* trait) {
        const AQPawn* pawn = trait ? trait->GetTraitPawn() : nullptr;
        if (!pawn || !trait->m_reachTargetLocation || trait->m_hasReachedLocation) return 0.0f;
        FVector offset = trait->m_targetLocation - pawn->GetActorLocation();
        FVector velocity = pawn->GetVelocity();
        if (attack->m_ignoreVerticalDistance)
        {
            offset.Z = 0.0f;
            velocity.Z = 0.0f;
        }
        const float speed = velocity.Size();
        return speed > 0.0f ? offset.Size() / speed : 0.0f;
    };
    // The slower of the two pawns sets the time for both lead-ins, so they are timed to the moment
    // when the pair is complete. With an attacker lead-in of 0.4 s and 0.5 s left, the attacker's
    // waits for a later tick.
    const float t = FMath::Max(timeToTarget(this), timeToTarget(m_currentAttackVictimTrait));
    const FName attackName = attack->m_arcName;
    const bool thirdPerson = IsForThirdPerson();
    if (!m_hasStartedAttackerLeadIn && t <= attack->m_attackerLeadInAnimPlayTime)
    {
        m_hasStartedAttackerLeadIn = true;
        if (UQAnimGraphInstance* anim = AnimInstanceOf(GetTraitPawn())) anim->OnPlayAlignedAttackLeadin(attackName, m_attackSpeedMultiplier, thirdPerson);
    }
    if (!m_hasStartedVictimLeadIn && t <= attack->m_victimLeadInAnimPlayTime)
    {
        m_hasStartedVictimLeadIn = true;
        if (UQAnimGraphInstance* anim = AnimInstanceOf(m_currentAttackVictim)) anim->OnPlayAlignedAttackLeadin(attackName, m_attackSpeedMultiplier, thirdPerson);
    }
}

// ---- tick and events ---------------------------------------------------------------------------------------------

void UQTrait_AlignedMeleeAttack_Attacker::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    // This must stay ahead of the return below, because the weapon may still be on its way after
    // the victim has been attached.
    if (m_isWaitingForWeaponEquip) StartAnimations();
    // Once the pair is joined the approach is over, and a victim that dies from here on no longer
    // cancels the attack.
    if (m_isVictimAttached) return;
    AQPawn* pawn = GetTraitPawn();
    AQPawn* victim = m_currentAttackVictim;
    UCapsuleComponent* victimCapsule = victim ? victim->GetCapsuleComponent() : nullptr;
    if (!pawn || !victim || !victimCapsule || victim->IsDead() || !m_currentAttackData)
    {
        UE_LOG(LogQTrait, Warning, "AlignedMeleeAttack cancelling due to lack of victim!");
        CancelTrait();
        return;
    }
    // Collision is switched again as long as a capsule still responds to the channel, which also
    // covers the case that something else turned it back on during the approach. When the response
    // is already ignore, the call is spared.
    if (victimCapsule->GetCollisionResponseToChannel(static_cast<ECollisionChannel>(14)) != ECR_Ignore) victim->SetPawnCollision(true, false);
    if (const UCapsuleComponent* own = pawn->GetCapsuleComponent(); own && own->GetCollisionResponseToChannel(static_cast<ECollisionChannel>(15)) != ECR_Ignore)
        pawn->SetPawnCollision(false, false);
    UpdateMovementTarget();
    if (IsTraitRunning() && !m_currentAttackData->m_startAnimsImmediately) UpdateLeadIns();
}

void UQTrait_AlignedMeleeAttack_Attacker::OnNotifyTrait(FName notifierName)
{
    // The animation decides the moment of the hit through a notification whose name the attack
    // defines; other notifications are ignored.
    if (m_currentAttackData && notifierName == m_currentAttackData->m_applyDamageNotificationName) ApplyDamage();
}

void UQTrait_AlignedMeleeAttack_Attacker::OnReachedTarget()
{
    Super::OnReachedTarget();
    BeginAttachedAttack();
}

void UQTrait_AlignedMeleeAttack_Attacker::OnTimeout(float distanceOnTimeout)
{
    Super::OnTimeout(distanceOnTimeout);
    // Running out of time normally begins the attack from wherever the pawns are. An attack that
    // asks for cancelling instead gets the victim's collision back and ends both sides.
    if (!m_currentAttackData || !m_currentAttackData->m_cancelOnTimeout)
    {
        BeginAttachedAttack();
        return;
    }
    if (AQPawn* victim = m_currentAttackVictim) victim->SetPawnCollision(true, true);
    UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait;
    FinishTrait();
    if (victimTrait && victimTrait->IsTraitRunning()) victimTrait->FinishTrait();
}

void UQTrait_AlignedMeleeAttack_Attacker::FinishAttackerTrait()
{
    // Damage comes first because ApplyDamage does nothing once the trait has stopped. If the
    // animation's notification has already dealt it, this call has no effect.
    ApplyDamage();
    if (IsTraitRunning()) FinishTrait();
}

// ---- attaching ------------------------------------------------------------------------------------------------

void UQTrait_AlignedMeleeAttack_Attacker::BeginAttachedAttack()
{
    UQAlignedMeleeAttack* attack = m_currentAttackData;
    if (!attack || m_isVictimAttached || !IsTraitRunning()) return;
    UClass* struggle = attack->m_struggleToStart.Get();
    if (struggle && struggle->IsChildOf(UQQTEStruggle::StaticClass()))
    {
        // The pawns and the victim's trait are copied before FinishTrait, so the handover to the
        // struggle does not depend on what finishing does to the fields.
        AQPawn* pawn = GetTraitPawn();
        AQPawn* victim = m_currentAttackVictim;
        UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait;
        // Both halves are ended before the struggle begins, so that collision and attachment are
        // restored and the two do not steer the same pawns. The struggle runs on the victim's
        // trait, with this attacker as the other pawn.
        FinishTrait();
        if (victimTrait && victimTrait->IsTraitRunning()) victimTrait->FinishTrait();
        UQTrait_QTE_AI* qte = victim ? Cast<UQTrait_QTE_AI>(victim->GetTraitByName(victim->m_traitZombieGrabAttackerName)) : nullptr;
        if (qte)
            qte->StartQTE(pawn, TSubclassOf<UQQTEStruggle>(struggle), false, 0);
        else
            UE_LOG(LogQWeapon, Warning, "UQTrait_AlignedMeleeAttack_Attacker::BeginAttachedAttack: Attack %s has a struggle but current victim %s has no qte AI trait",
                   *attack->m_arcName.ToString(), *NameOf(victim));
        return;
    }
    // The victim is in place before the animations begin. Attacks with immediate animations
    // started theirs in ActivatedTrait.
    AttachVictim();
    RestrictMovement();
    if (!attack->m_startAnimsImmediately) StartAnimations();
}

// The request goes through the attacker's player controller, so for an attacker without one on
// this machine it does nothing.
void UQTrait_AlignedMeleeAttack_Attacker::RequestServerTeleport(AActor* actor, const FVector& location, const FRotator& rotation, bool noCheck) const
{
    if (AQPlayerController* controller = PlayerControllerOf(GetTraitPawn())) controller->ServerTeleportTo(actor, location, rotation, false, noCheck);
}

void UQTrait_AlignedMeleeAttack_Attacker::AttachVictim()
{
    if (m_isVictimAttached) return;
    // The flag marks the approach as finished and is set even for attacks that place the victim
    // without attaching its mesh; it stops the targets from being updated in OnTickTrait.
    m_isVictimAttached = true;
    AQPawn* pawn = GetTraitPawn();
    AQPawn* victim = m_currentAttackVictim;
    const UQAlignedMeleeAttack* attack = m_currentAttackData;
    if (!pawn || !victim || !attack) return;
    // A client drives its own attacker; the server's copy, whose approach time may run out before the
    // client's moves arrive, takes the spot the server computes for the pair itself.
    if (!m_isDrivingAttack && pawn->HasAuthority())
    {
        FVector location;
        FRotator rotation;
        GetMovementTargetForAttack(attack, pawn, victim, location, rotation);
        // When height does not count, the attacker keeps its own, so it is not lifted or sunk to
        // the victim's level.
        if (attack->m_ignoreVerticalDistance) location.Z = pawn->GetActorLocation().Z;
        pawn->TeleportTo(location, attack->m_rotateAttackerToVictim ? rotation : pawn->GetActorRotation(), false, false);
    }
    if (attack->m_attachVictimDuringAttack)
    {
        if (m_isDrivingAttack) RequestServerTeleport(victim, victim->GetActorLocation(), victim->GetActorRotation(), true);
        USkeletalMeshComponent* victimMesh = victim->GetMesh();
        USkeletalMeshComponent* attackerMesh = pawn->GetMesh();
        if (victimMesh && attackerMesh)
        {
            // The old parent and relative transform are kept for DetachVictim and must be read
            // before the new attachment replaces them. Keeping the world transform means the mesh
            // does not jump when its parent changes.
            m_prevVictimAttachment = victimMesh->GetAttachParent();
            m_prevVictimMeshRelative = victimMesh->GetRelativeTransform();
            victimMesh->AttachToComponent(attackerMesh, FAttachmentTransformRules::KeepWorldTransform, attack->m_attackerSocketName);
        }
        return;
    }
    if (!m_isDrivingAttack) return;
    const FRotator rotation = attack->m_rotateAttackerToVictim ? m_targetRotation : pawn->GetActorRotation();
    // the server places its own copy (above); it moves no pawn by a client's word
    pawn->TeleportTo(m_targetLocation, rotation, false, false);
    // The controller has to take over the new yaw as well, or it would still hold the old heading
    // after the teleport. Its pitch is kept, so the player's view does not tip up or down.
    if (attack->m_rotateAttackerToVictim)
        if (AController* controller = pawn->GetController())
            controller->SetControlRotation(FRotator(controller->GetControlRotation().Pitch, m_targetRotation.Yaw, m_targetRotation.Roll));
    if (const UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait)
    {
        // The victim is moved after the attacker, to the targets its trait holds and not to a
        // freshly computed spot, in keeping with the frozen approach.
        if (attack->m_moveVictimToAttacker) victim->SetActorLocation(victimTrait->m_targetLocation);
        if (attack->m_rotateVictimToAttacker)
        {
            victim->SetActorRotation(victimTrait->m_targetRotation);
            if (AController* controller = victim->GetController())
                controller->SetControlRotation(FRotator(controller->GetControlRotation().Pitch, victimTrait->m_targetRotation.Yaw, victimTrait->m_targetRotation.Roll));
        }
    }
    if (PlayerControllerOf(pawn)) RequestServerTeleport(victim, victim->GetActorLocation(), victim->GetActorRotation(), true);
}

// Gives the victim's mesh back to its former parent. Without a remembered parent, as in attacks
// that attach nothing, that part is skipped and just the collision is restored. A dead victim is
// left as it is.
void UQTrait_AlignedMeleeAttack_Attacker::DetachVictim()
{
    AQPawn* victim = m_currentAttackVictim;
    if (m_isVictimAttached && victim && !victim->IsDead())
    {
        USkeletalMeshComponent* victimMesh = victim->GetMesh();
        if (victimMesh && m_prevVictimAttachment && victimMesh->GetAttachParent() != m_prevVictimAttachment)
        {
            victimMesh->AttachToComponent(m_prevVictimAttachment, FAttachmentTransformRules::KeepRelativeTransform);
            // The saved offset is relative to the old parent, so it can be applied only after the
            // mesh hangs there again.
            victimMesh->SetRelativeLocationAndRotation(m_prevVictimMeshRelative.GetLocation(), m_prevVictimMeshRelative.Rotator());
        }
        victim->SetPawnCollision(true, true);
    }
    // Cleared so that the next attack cannot return its victim's mesh to this victim's parent.
    m_prevVictimAttachment = nullptr;
}

void UQTrait_AlignedMeleeAttack_Attacker::RestrictMovement()
{
    AQPawn* pawn = GetTraitPawn();
    const UQAlignedMeleeAttack* attack = m_currentAttackData;
    if (!pawn || !attack) return;
    if (AQPlayerController* controller = PlayerControllerOf(pawn))
    {
        // These values take the place of the sideways turn lock that was set for the approach.
        controller->SetPlayerTurnSpeedModifiers(attack->m_turnSpeedModLR, attack->m_turnSpeedModUD);
        controller->SetControlRestrictions(true, true, true, true, true, false, true, true, true, true, true, false, ControlRestrictionsId);
    }
    // the server's own modifiers: they reach the owning client from there
    if (UQMovementComp_Character* movement = pawn->HasAuthority() ? MovementOf(pawn) : nullptr)
    {
        movement->AddSpeedModifier(attack->m_moveSpeedModifierForward, QSMD_Forward, -1.0f, SpeedModifierForwardName, true, true);
        movement->AddSpeedModifier(attack->m_moveSpeedModifierBackward, QSMD_Backward, -1.0f, SpeedModifierBackwardName, true, true);
        movement->AddSpeedModifier(attack->m_moveSpeedModifierStrafe, QSMD_Strafe, -1.0f, SpeedModifierStrafeName, true, true);
    }
}

void UQTrait_AlignedMeleeAttack_Attacker::RemoveRestrictions()
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    if (AQPlayerController* controller = PlayerControllerOf(pawn))
    {
        // Runs even if RestrictMovement was never reached, for instance after a cancelled
        // approach, because ActivatedTrait has already changed the turn speed by then.
        controller->SetPlayerTurnSpeedModifiers(1.0f, 1.0f);
        controller->ClearControlRestrictions(ControlRestrictionsId);
    }
    if (pawn->HasAuthority())
        if (UQMovementComp_Character* movement = MovementOf(pawn))
            for (const FName& name : {SpeedModifierForwardName, SpeedModifierBackwardName, SpeedModifierStrafeName}) movement->StopSpeedModifier(name, true);
}

// ---- damage -----------------------------------------------------------------------------------------------------

void UQTrait_AlignedMeleeAttack_Attacker::ApplyDamage()
{
    AQPawn* pawn = GetTraitPawn();
    AQPawn* victim = m_currentAttackVictim;
    UQAlignedMeleeAttack* attack = m_currentAttackData;
    // The machine with authority over the victim deals the damage, and the trait must still be
    // running. The flag makes the notification and FinishAttackerTrait safe to combine: the first
    // of them to arrive wins.
    if (m_hasAppliedDamage || !IsTraitRunning() || !pawn || !victim || !attack || !victim->HasAuthority()) return;
    // Set before the damage goes out, since the hit may kill the victim and lead back into this
    // trait.
    m_hasAppliedDamage = true;
    // The attack may deal with the hit itself; a true result skips the standard damage and the
    // wear on the weapon.
    if (attack->OnApplyDamage(pawn, victim)) return;
    float percentage = 100.0f;
    if (const AQPawnAI* ai = Cast<AQPawnAI>(victim))
        if (const FQS_CharacterDataTableRow* row = ai->GetCharacterData()) percentage = row->m_fatalAttackDamagePercentage;
    // Damage is a share of maximum health, not of what is left: 400 maximum health at 50 percent
    // gives 200. A victim that is no AI pawn, or has no data row, takes its full maximum health.
    const float damage = victim->GetMaxHealth() * percentage * 0.01f;
    if (damage <= 0.0f) return;
    const TSubclassOf<UQDamageType> damageType = attack->GetDamageType();
    ensureMsgf(damageType.Get() != nullptr, "No damage type but dealing damage!");
    // The vector points from the victim to the attacker and serves both as the hit normal and as
    // the direction of the damage event. Pawns on the same spot give a zero vector, which avoids
    // normalising nothing.
    FVector direction = pawn->GetActorLocation() - victim->GetActorLocation();
    const float lengthSquared = direction.SizeSquared();
    if (lengthSquared < 1e-8f)
        direction = FVector::ZeroVector;
    else if (lengthSquared != 1.0f)
        direction = direction.GetSafeNormal();
    const AQWeapon* held = pawn->GetActiveWeapon(QIST_MainHand);
    FHitResult hit(1.0f);
    hit.Location = held ? held->GetActorLocation() : FVector::ZeroVector;
    hit.Normal = direction;
    FPointDamageEvent event(damage, hit, direction, damageType.Get());
    event.m_stabilityDamage = attack->m_stabilityDamageToApply;
    victim->TakeDamage(damage, event, pawn->GetController(), pawn);
    if (pawn->HasAuthority())
        if (AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand))
            if (UQWeaponComponentDurability* durability = weapon->GetDurabilityComponent()) durability->ApplyServerDecidedHit();
}

// ---- finish --------------------------------------------------------------------------------------------------------

void UQTrait_AlignedMeleeAttack_Attacker::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    AQPawn* pawn = GetTraitPawn();
    if (pawn) pawn->SetPawnCollision(true, true);
    // Brings back the equipment slot that was active before the attack emptied the hands.
    if (m_currentAttackData && m_currentAttackData->m_deequipWeaponForAttack)
        if (AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr) inventory->RestoreCurrentActivatedEquipSlot();
    // DetachVictim reads the attached flag, so it must run before the flags are reset below.
    DetachVictim();
    // The running check keeps the two halves from finishing each other over and over when the
    // victim's side has already ended.
    if (UQTrait_AlignedMeleeAttack_Victim* victimTrait = m_currentAttackVictimTrait; victimTrait && victimTrait->IsTraitRunning()) victimTrait->FinishTrait();
    if (AController* controller = pawn ? pawn->GetController() : nullptr)
    {
        const USkeletalMeshComponent* mesh = pawn->GetMesh();
        const FRotator control = controller->GetControlRotation();
        // The view takes its pitch from the animated first-person camera socket, so it carries on
        // from where the animation left it. Yaw and roll stay as the controller has them.
        const float pitch = mesh ? mesh->GetSocketRotation(FName("Camera_1P")).Pitch : control.Pitch;
        controller->SetControlRotation(FRotator(pitch, control.Yaw, control.Roll));
    }
    // An attack that ends before its blood time must not change the weapon's blood afterwards.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_bloodTimerHandle);
    RemoveRestrictions();
    m_isVictimAttached = false;
    m_haveAttackAnimsStarted = false;
    m_hasStartedAttackerLeadIn = false;
    m_hasStartedVictimLeadIn = false;
    m_isWaitingForWeaponEquip = false;
    // The weapon is dropped here, while attack, victim and victim trait keep their values until
    // the next record is applied. Code that reads them has to check that the trait is running.
    m_attackingWeapon = nullptr;
}
