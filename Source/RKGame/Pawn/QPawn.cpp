// AQPawn: construction, replicated state and lifecycle.
#include "Pawn/QPawn.h"

#include "AI/Controllers/QAIController.h"
#include "AI/World/QAIWorldZone.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimMontageInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/QActorLevelComponent.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/QDecoDamageEventComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionSensorAIComponent.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Inventory/QInventory.h"
#include "Net/UnrealNetwork.h"
#include "Particles/ParticleSystem.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/PhysicalMaterial.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QCharacterClassComponent.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QSkillsComponent.h"
#include "Trait/QTrait.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QWeapon.h"

#include <cstring>
#include <limits>
#include <type_traits>

IMPLEMENT_CLASS(AQPawn, "/Script/RKGame", CLASS_Config)

const FName AQPawn::HealthComponentName("HealthComp");
const FName AQPawn::DecoDamageEventComponentName("QDecoDamageEventComponent");
const FName AQPawn::SkillsComponentName("SkillsComponent");
const FName AQPawn::FeatsComponentName("FeatsComponent");
const FName AQPawn::InteractionComponentName("QInteractionComponent");

// One switch for the whole process, read by CanBeAITarget: while it is true, a pawn that is not AI
// controlled is refused as a target.
bool AQPawn::s_aiIgnorePlayers = false;

namespace
{
constexpr float PawnMaxWalkSpeed = 440.0f;
constexpr float PawnInitialPushForceFactor = 500.0f;
constexpr float PawnPushForceFactor = 1000.0f;
constexpr float PawnCapsuleRadius = 40.0f;
// Half of the height, so the capsule stands 180 units tall. The eye height of 60 counts from its
// centre, which puts the eyes 150 units above the feet.
constexpr float PawnCapsuleHalfHeight = 90.0f;
constexpr float PawnBaseEyeHeight = 60.0f;
constexpr float AssistEntryLifetime = 60.0f;       // seconds an attacker stays on the assist list
constexpr float UnseenRenderWindow = 1.0f;         // seconds without rendering that count as unseen
constexpr float UnseenRecheckInterval = 2.0f;      // seconds until a seen pawn is checked again

// Shared by every pawn of the process, so successive pawns play different idle variations.
int32 s_idleVariationCounter = 0;

// The pawn's attributes with their base values, in registration order.
struct FQPawnAttributeDefault
{
    // Points at the shared name constant; InitGameplayAttributes reads the name through it when it
    // registers the attribute.
    const FName* m_name;
    float m_baseValue;
};
}

// The movement class has to be swapped in the initializer handed to Super, because ACharacter
// creates its movement component in its own constructor; by the time this body runs the component
// exists. The constructor also builds the class default object, so nothing here may count on a
// world.
AQPawn::AQPawn(const FObjectInitializer& init)
    : Super(init.SetDefaultSubobjectClass<UQMovementComp_Character>(ACharacter::CharacterMovementComponentName))
{
    m_useEpicRootMotionPreReplication = false;
    // pawns replicate their movement, by slot id (GatherCurrentMovement)
    bReplicateMovement = true;

    m_leftFootBoneName = FName("Ankle_L");
    m_rightFootBoneName = FName("Ankle_R");
    m_footStepPhysContactTypeName = FName("FootstepDefault");
    m_traitBurningName = FName("QTrait_Burning");
    m_traitFrozenName = FName("QTrait_SlowedDown");
    m_traitShockedName = FName("QTrait_Shocked");
    m_traitStunnedName = FName("QTrait_Stunned");
    m_traitPoisonedName = FName("QTrait_Poisoned");
    m_traitPukingName = FName("QTrait_Puking");
    m_traitPheromonesName = FName("QTrait_Pheromones");
    m_traitPheromonesIntroName = FName("QTrait_PheromonesIntro");
    m_traitClimbLedgeName = FName("QTrait_ClimbLedge");
    m_weaponSocketName = FName("Weapon_R");

    if (UCharacterMovementComponent* movement = GetCharacterMovement())
    {
        movement->MaxWalkSpeed = PawnMaxWalkSpeed;
        // NavAgentProps says what the agent is able to do, MovementState what it may do at the
        // moment. Both are set, so that crouching and jumping are possible from the start.
        movement->NavAgentProps.bCanCrouch = true;
        movement->NavAgentProps.bCanJump = true;
        movement->MovementState.bCanCrouch = true;
        movement->MovementState.bCanJump = true;
        movement->bPushForceScaledToMass = true;
        movement->bTouchForceScaledToMass = true;
        movement->InitialPushForceFactor = PawnInitialPushForceFactor;
        movement->PushForceFactor = PawnPushForceFactor;
    }
    // The typed pointer is cached once here and is null if a subclass swaps in a movement
    // component of another class.
    m_characterMovement = Cast<UQMovementComp_Character>(GetCharacterMovement());

    // Default subobjects can only be created while the constructor runs. The names are class
    // constants, so a subclass can refer to the same component by name and the names must stay
    // stable for saved content.
    m_pawnHealth = CreateDefaultSubobject<UQHealthComponent>(HealthComponentName);
    m_pawnHealth->SetIsReplicated(true);
    m_decoDamageEvent = CreateDefaultSubobject<UQDecoDamageEventComponent>(DecoDamageEventComponentName);
    m_decoDamageEvent->m_replicateDecoWeaponHitEvents = true;
    m_skillsComponent = CreateDefaultSubobject<UQSkillsComponent>(SkillsComponentName);
    m_featsComponent = CreateDefaultSubobject<UQFeatsComponent>(FeatsComponentName);
    m_interactionComponent = CreateDefaultSubobject<UQInteractionComponent>(InteractionComponentName);

    if (UCapsuleComponent* capsule = GetCapsuleComponent())
    {
        capsule->SetCapsuleSize(PawnCapsuleRadius, PawnCapsuleHalfHeight);
        capsule->SetCollisionObjectType(ECC_GameTraceChannel1);
        // Only the channels listed in these two loops are changed; for the others the capsule
        // keeps the responses it came with.
        for (ECollisionChannel channel : {ECC_GameTraceChannel8, ECC_GameTraceChannel4, ECC_GameTraceChannel5, ECC_GameTraceChannel9, ECC_Camera})
            capsule->SetCollisionResponseToChannel(channel, ECR_Ignore);
        for (ECollisionChannel channel : {ECC_Destructible, ECC_GameTraceChannel1, ECC_GameTraceChannel2})
            capsule->SetCollisionResponseToChannel(channel, ECR_Block);
        capsule->bCheckAsyncSceneOnMove = true;
    }

    if (USkeletalMeshComponent* mesh = GetMesh())
    {
        mesh->bReceivesDecals = false;
        mesh->PrimaryComponentTick.TickGroup = TG_DuringPhysics;
        mesh->SetCollisionObjectType(ECC_Pawn);
        // Query only: traces and overlaps can find the mesh, while it takes no part in the physics
        // simulation. The capsule remains the body that moves against the world.
        mesh->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        // Everything is set to ignore first and the three blocking channels are opened after it;
        // the other way round this call would wipe them out again.
        mesh->SetCollisionResponseToAllChannels(ECR_Ignore);
        for (ECollisionChannel channel : {ECC_GameTraceChannel8, ECC_Visibility, ECC_WorldStatic})
            mesh->SetCollisionResponseToChannel(channel, ECR_Block);
        mesh->m_useSetGlobalPoseForKinematicBones = true;
    }

    BaseEyeHeight = PawnBaseEyeHeight;
}

void AQPawn::BeginDestroy()
{
    // Done here and not only in Destroyed, since BeginDestroy runs for every object the garbage
    // collector takes, also for one that was never destroyed as an actor. The pawn leaves the
    // tables before its id is replaced.
    UnregisterFromMovementTables();
    m_replicationID = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;
    Super::BeginDestroy();
}

void AQPawn::DeclareReflection(FClassBuilder& c)
{
    // Names the config the CPF_Config properties below are read from, such as m_xpForDismemberment
    // and m_forceSleepRagdollDuration.
    c.Config("Pawn");
    DeclareMovementReflection(c);
    c.Property("m_inventoryBlueprint", &AQPawn::m_inventoryBlueprint, CPF_Edit);
    // CPF_Net alone sends nothing: a replicated property also needs its entry in
    // GetLifetimeReplicatedProps or in one of the helpers called there. The notify is given as a
    // string, so it has to match the name under which the function is registered further down.
    c.Property("m_inventory", &AQPawn::m_inventory, CPF_Net | CPF_BlueprintReadOnly).RepNotify("OnRep_Inventory");
    c.Property("m_mayBeSetOnFire", &AQPawn::m_mayBeSetOnFire, CPF_Edit);
    c.Property("m_useClientRotationInterpolation", &AQPawn::m_useClientRotationInterpolation, CPF_Edit);
    c.Property("m_noiseRangeFootstepSprint", &AQPawn::m_noiseRangeFootstepSprint, CPF_Edit);
    c.Property("m_maxHealth", &AQPawn::m_maxHealth, CPF_Edit | CPF_Net);
    c.Property("m_leftFootBoneName", &AQPawn::m_leftFootBoneName, CPF_Edit);
    c.Property("m_rightFootBoneName", &AQPawn::m_rightFootBoneName, CPF_Edit);
    c.Property("m_footPlacementTraceOffset", &AQPawn::m_footPlacementTraceOffset, CPF_Edit);
    c.Property("m_footStepPhysContactTypeName", &AQPawn::m_footStepPhysContactTypeName, CPF_Edit);
    c.Property("m_defaultFootstepPhysicalMaterial", &AQPawn::m_defaultFootstepPhysicalMaterial, CPF_Edit);
    c.Property("m_footStepDecalSize", &AQPawn::m_footStepDecalSize, CPF_Edit);
    c.Property("m_fireResistancePoints", &AQPawn::m_fireResistancePoints, CPF_Edit);
    c.Property("m_hasPlayedDeath", &AQPawn::m_hasPlayedDeath, CPF_Transient);
    c.Property("m_wasKilledByHeadChop", &AQPawn::m_wasKilledByHeadChop, CPF_Transient);
    c.Property("m_wasTurnedIntoZombie", &AQPawn::m_wasTurnedIntoZombie, CPF_Transient);
    c.Property("m_useCamSocketAsViewPoint", &AQPawn::m_useCamSocketAsViewPoint, CPF_Edit);
    c.Property("m_camInvisibilityExtents", &AQPawn::m_camInvisibilityExtents, CPF_Edit);
    c.Property("m_deathData", &AQPawn::m_deathData, CPF_Net);
    c.Property("m_pawnHealth", &AQPawn::m_pawnHealth, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_characterMovement", &AQPawn::m_characterMovement, CPF_Transient | CPF_InstancedReference);
    c.Property("m_decoDamageEvent", &AQPawn::m_decoDamageEvent, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_interactionComponent", &AQPawn::m_interactionComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_skillsComponent", &AQPawn::m_skillsComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_featsComponent", &AQPawn::m_featsComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_characterClassComponent", &AQPawn::m_characterClassComponent, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_fourthWallBloodFeedbackPSTemplate", &AQPawn::m_fourthWallBloodFeedbackPSTemplate, CPF_Edit);
    c.Property("m_fourthWallBloodFeedbackDistance", &AQPawn::m_fourthWallBloodFeedbackDistance, CPF_Edit);
    c.Property("m_pawnDiedTimeStamp", &AQPawn::m_pawnDiedTimeStamp, CPF_Transient);
    c.Property("m_maxIdleVariations", &AQPawn::m_maxIdleVariations, CPF_Edit);
    c.Property("m_idleVariation", &AQPawn::m_idleVariation, CPF_Net);
    c.Property("m_initialTraitReplicationData", &AQPawn::m_initialTraitReplicationData, CPF_Net).RepNotify("OnRep_InitialTraitStateArray");
    c.Property("m_traitBlueprints", &AQPawn::m_traitBlueprints, CPF_Edit);
    c.Property("m_traitMeleeName", &AQPawn::m_traitMeleeName, CPF_Edit);
    c.Property("m_traitAlignedAttackAttackerName", &AQPawn::m_traitAlignedAttackAttackerName, CPF_Edit);
    c.Property("m_traitAlignedAttackVictimName", &AQPawn::m_traitAlignedAttackVictimName, CPF_Edit);
    c.Property("m_traitHitReactionName", &AQPawn::m_traitHitReactionName, CPF_Edit);
    c.Property("m_traitZombieGrabAttackerName", &AQPawn::m_traitZombieGrabAttackerName, CPF_Edit);
    c.Property("m_traitZombieGrabVictimName", &AQPawn::m_traitZombieGrabVictimName, CPF_Edit);
    c.Property("m_traitDeathName", &AQPawn::m_traitDeathName, CPF_Edit);
    c.Property("m_traitTurnToZombieName", &AQPawn::m_traitTurnToZombieName, CPF_Edit);
    c.Property("m_traitBurningName", &AQPawn::m_traitBurningName, CPF_Edit);
    c.Property("m_traitFrozenName", &AQPawn::m_traitFrozenName, CPF_Edit);
    c.Property("m_traitShockedName", &AQPawn::m_traitShockedName, CPF_Edit);
    c.Property("m_traitStunnedName", &AQPawn::m_traitStunnedName, CPF_Edit);
    c.Property("m_traitPoisonedName", &AQPawn::m_traitPoisonedName, CPF_Edit);
    c.Property("m_traitPukingName", &AQPawn::m_traitPukingName, CPF_Edit);
    c.Property("m_traitPheromonesName", &AQPawn::m_traitPheromonesName, CPF_Edit);
    c.Property("m_traitPheromonesIntroName", &AQPawn::m_traitPheromonesIntroName, CPF_Edit);
    c.Property("m_traitInWaterName", &AQPawn::m_traitInWaterName, CPF_Edit);
    c.Property("m_traitClimbLedgeName", &AQPawn::m_traitClimbLedgeName, CPF_Edit);
    c.Property("m_canCrouch", &AQPawn::m_canCrouch, CPF_Edit);
    c.Property("m_traits", &AQPawn::m_traits, CPF_InstancedReference);
    c.Property("m_weaponSocketName", &AQPawn::m_weaponSocketName, CPF_Edit | CPF_Net);
    c.Property("m_leftHandWeaponSocketName", &AQPawn::m_leftHandWeaponSocketName, CPF_Edit);
    c.Property("m_ragdollAuthorization", &AQPawn::m_ragdollAuthorization);
    c.Property("m_zombieficationCondition", &AQPawn::m_zombieficationCondition, CPF_Transient);
    c.Property("m_ragdollCollisionDisableTime", &AQPawn::m_ragdollCollisionDisableTime, CPF_Edit);
    c.Property("m_forceSleepRagdollDuration", &AQPawn::m_forceSleepRagdollDuration, CPF_Config | CPF_BlueprintReadOnly);
    c.Property("m_xpForDismemberment", &AQPawn::m_xpForDismemberment, CPF_Config);
    c.Property("PreRagdollRootComponent", &AQPawn::PreRagdollRootComponent, CPF_InstancedReference);
    c.Property("m_foregroundTrait", &AQPawn::m_foregroundTrait, CPF_InstancedReference);
    c.Property("m_backgroundTraits", &AQPawn::m_backgroundTraits, CPF_InstancedReference);
    c.Property("m_isZombie", &AQPawn::m_isZombie, CPF_Edit);
    c.Property("m_isAiming", &AQPawn::m_isAiming, CPF_Net);
    c.Property("m_traitReplicationLastTimeStamp", &AQPawn::m_traitReplicationLastTimeStamp);
    c.Property("m_accuracyRegenRate", &AQPawn::m_accuracyRegenRate, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_lastHitResult", &AQPawn::m_lastHitResult, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_zombieGrabEnabled", &AQPawn::m_zombieGrabEnabled, CPF_Transient);
    c.Property("m_zombieGrabEnabledOverride", &AQPawn::m_zombieGrabEnabledOverride, CPF_Transient);
    c.Property("m_isInWeakState", &AQPawn::m_isInWeakState, CPF_BlueprintReadOnly);
    c.Property("m_zombieGrabVictimChance", &AQPawn::m_zombieGrabVictimChance, CPF_Edit);

    c.Function("OnRep_Inventory", &AQPawn::OnRep_Inventory);
    DeclareLODReflection(c);
    c.Function("IsDead", &AQPawn::IsDead);
    c.Function("GetQPRI", &AQPawn::GetQPRI);
    c.Function("GetViewRotation", &AQPawn::GetViewRotation);
    c.Function("GetViewDirection", &AQPawn::GetViewDirection);
    c.Function("GetPawnViewLocation", &AQPawn::GetPawnViewLocation);
    c.Function("HasGameplayAuthority", &AQPawn::HasGameplayAuthority);
    c.Function("HasPawnFeat", &AQPawn::HasPawnFeat);
    c.Function("IsFeatEnabledOnPawn", &AQPawn::IsFeatEnabledOnPawn);
    c.Function("SetPawnClass", &AQPawn::SetPawnClass);
    c.Function("SetGodMode", &AQPawn::SetGodMode);
    c.Function("SetTimeDilation", &AQPawn::SetTimeDilation);
    c.Function("ResetTimeDilation", &AQPawn::ResetTimeDilation);
    c.Function("GetTimeSinceLastKick", &AQPawn::GetTimeSinceLastKick);
    c.Function("ResetTimeSinceLastKick", &AQPawn::ResetTimeSinceLastKick);
    c.Function("SetKickAttackHitPawn", &AQPawn::SetKickAttackHitPawn);
    c.Function("IsKickAttacking", &AQPawn::IsKickAttacking);
    c.Function("FinishWeakState", &AQPawn::FinishWeakState);
    c.Function("GetAim", &AQPawn::GetAim);
    c.Function("IsAiming", &AQPawn::IsAiming);
    c.Function("CalcAccuracyRegenRate", &AQPawn::CalcAccuracyRegenRate);
    c.Function("IsZombie", &AQPawn::IsZombie);
    c.Function("IsTurningIntoZombie", &AQPawn::IsTurningIntoZombie);
    c.Function("WasTurnedIntoZombie", &AQPawn::WasTurnedIntoZombie);
    c.Function("SetMayTurnIntoZombie", &AQPawn::SetMayTurnIntoZombie);
    c.Function("GetIsZombieGrabAvailable", &AQPawn::GetIsZombieGrabAvailable);
    c.Function("GetZombieGrabVictimChance", &AQPawn::GetZombieGrabVictimChance);
    c.Function("SetZombieGrabVictimChance", &AQPawn::SetZombieGrabVictimChance);
    c.Function("ToggleZombieGrab", &AQPawn::ToggleZombieGrab);
    c.Function("SetPawnCollision", &AQPawn::SetPawnCollision);
    c.Function("SetWorldCollision", &AQPawn::SetWorldCollision);
    c.Function("RegisterNavBlockingActor", &AQPawn::RegisterNavBlockingActor);
    c.Function("UnRegisterNavBlockingPolysActor", &AQPawn::UnRegisterNavBlockingPolysActor);
    // Script events are registered by name alone, without a native function beside them, so a
    // renamed event has to be changed here as well.
    c.ScriptEvent("OnKilledBy");
    c.ScriptEvent("StartBurning");
    c.ScriptEvent("OnNotifyTeamChanged");
    c.ScriptEvent("KismetModifyAccuracy");
    c.ScriptEvent("OnRBCollision");
    c.ScriptEvent("OnProjectilePickUpStab");
    DeclareDamageReflection(c);
    DeclareTraitAndAnimationReflection(c);
}

// ---- construction and initialisation --------------------------------------------------------

void AQPawn::PostInitProperties()
{
    Super::PostInitProperties();
    // A pawn always starts at full health, whatever its component's defaults say.
    if (m_pawnHealth && m_pawnHealth->m_health != GetMaxHealth()) m_pawnHealth->SetHealth(GetMaxHealth());
}

void AQPawn::PreInitializeComponents()
{
    // The actor's own pre-initialisation is not run.
    InitGameplayAttributes();

    // The variation is chosen where the pawn has authority; a client returns here and receives
    // m_idleVariation with the pawn's initial replication.
    UWorld* world = GetWorld();
    if (!world || world->IsNetMode(NM_Client)) return;
    if (s_idleVariationCounter < m_maxIdleVariations)
        ++s_idleVariationCounter;
    else
        s_idleVariationCounter = 0;
    // The counter was advanced before this use and wraps after the maximum itself. With
    // m_maxIdleVariations at 3, pawns starting from a fresh counter get 1, 2, 3, 0, 1 and so on,
    // which makes four different values; with 0 every pawn gets 0.
    m_idleVariation = s_idleVariationCounter;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_idleVariation, this);
}

void AQPawn::ResetIdleVariationCounter()
{
    // The next pawn does not get 0 but 1, provided its m_maxIdleVariations is at least 1, because
    // PreInitializeComponents counts up before it reads.
    s_idleVariationCounter = 0;
}

void AQPawn::InitGameplayAttributes()
{
    // A pawn without the attribute component simply has no attributes; code that reads one has to
    // cope with its absence.
    if (!m_gameplayAttribComponent) return;
    using namespace QGameplayNames;
    // Built once, on the first call, and shared by all pawns after that. Three entries start at
    // 1.0, the movement speed modifier, the status effect duration multiplier and the pass-through
    // count; the others start at 0.0. An attribute left out of the table is not registered by this
    // function.
    static const FQPawnAttributeDefault attributes[] = {
        {&PawnDamageBonus, 0.0f},
        {&PawnDamageResistance, 0.0f},
        {&PawnDamageReflection, 0.0f},
        {&PawnStabilityDamageBonus, 0.0f},
        {&PawnHealthRegenRateBonus, 0.0f},
        {&PawnHealingModifier, 0.0f},
        {&PawnMovementSpeedModifier, 1.0f},
        {&PawnMovementSlowdownModifier, 0.0f},
        {&PawnEvadeJumpVelocityModifier, 0.0f},
        {&PawnEvadeJumpCoolDownModifier, 0.0f},
        {&PawnStaminaCostModifier, 0.0f},
        {&PawnAccuracyRegenRateModifier, 0.0f},
        {&PawnAggroBonus, 0.0f},
        {&PawnFallingDamageVelocityModifier, 0.0f},
        {&PawnVisibilityModifier, 0.0f},
        {&PawnRecoilModifier, 0.0f},
        {&PawnUnlockContainerSpeedModifier, 0.0f},
        {&PawnVisionRangeModifier, 0.0f},
        {&PawnWeaponDurabilityLossModifier, 0.0f},
        {&ConsumableHealthModifier, 0.0f},
        {&LootMoneyModifier, 0.0f},
        {&LootAmmoModifier, 0.0f},
        {&LootResourceModifier, 0.0f},
        {&CraftingCostModifier, 0.0f},
        {&MerchantBuyModifier, 0.0f},
        {&MerchantSellModifier, 0.0f},
        {&MolotovBurningTimeModifier, 0.0f},
        {&MolotovExplosionRadiusModifier, 0.0f},
        {&ZombieGrabChanceModifier, 0.0f},
        {&ZombieGrabTargetZoneSizeModifier, 0.0f},
        {&ZombieGrabCamShakeModifier, 0.0f},
        {&MeleeRepairCostModifier, 0.0f},
        {&SalvageEfficiencyModifier, 0.0f},
        {&MultiHitDamageReductionModifier, 0.0f},
        {&PawnStatusEffectDurationMultiplier, 1.0f},
        {&PawnShootingWeaponPassThroughQPawnsCount, 1.0f},
        {&PawnMakeNoiseRangeModifier, 0.0f},
        {&MeleeWeaponAttackSpeedScale, 0.0f},
        {&MeleeWeaponFatalAttackSpeedScale, 0.0f},
        {&WeaponCritDamageChanceBonus, 0.0f},
        {&WeaponCritDamageModifierBonus, 0.0f},
        {&AmmoWeaponReloadTime, 0.0f},
        {&ShootingWeaponMinErrorRadius, 0.0f},
        {&ShootingWeaponMaxErrorRadius, 0.0f},
        {&ShootingWeaponErrorDampeningWhenAimed, 0.0f},
        {&ShootingWeaponRecoilDampeningWhenAimed, 0.0f},
        {&ShootingWeaponRefireInterval, 0.0f},
        {&WeaponAimedFOVBlendInTime, 0.0f},
        {&WeaponAimedFOVBlendOutTime, 0.0f},
        {&ShootingWeaponProjectileSpeedOverride, 0.0f},
        {&ShootingWeaponProjectileMaxSpeedOverride, 0.0f},
        {&ShootingWeaponProjectileGravityScaleOverride, 0.0f},
        {&ShootingWeaponRecoilFadeoutInterpSpeed, 0.0f},
        {&ModdableWeaponRechargeTime, 0.0f},
        {&DurableWeaponRepairTime, 0.0f},
    };
    for (const FQPawnAttributeDefault& attribute : attributes) m_gameplayAttribComponent->AddAttribute(*attribute.m_name, attribute.m_baseValue);
}

void AQPawn::PostInitializeComponents()
{
    // Super comes first, so the components are initialised before the pawn builds on them. A
    // component that looks for a trait in its own InitializeComponent is too early, because
    // CreateTraits runs only further down; the spotter component looks again in its tick for that
    // reason.
    Super::PostInitializeComponents();
    InitializeBodyPartsData();
    // AddUniqueDynamic leaves an existing binding alone, so a hit is not handled twice if this
    // runs again.
    if (m_decoDamageEvent) m_decoDamageEvent->OnDecoWeaponHit.AddUniqueDynamic(this, &AQPawn::HandleDecoWeaponHit);
    // The constructor does not create this component; it is looked up among whatever the pawn's
    // class brought along and stays null on a pawn without one, which SetPawnClass tests for.
    m_characterClassComponent = FindComponentByClass<UQCharacterClassComponent>();
    CreateTraits();
    SavePoseSnapshot();
}

// ---- replication -----------------------------------------------------------------------------

void AQPawn::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where they are written: an unchanged pawn is not compared
    FDoRepLifetimeParams marked;
    // With push-based replication a changed value is sent only after
    // MARK_PROPERTY_DIRTY_FROM_NAME. Code that writes one of these properties has to mark it, as
    // Destroyed does for m_inventory, or clients keep the old value.
    marked.bIsPushBased = true;
    FDoRepLifetimeParams markedInitial = marked;
    // Sent only when the pawn is first replicated to a connection. A later change reaches players
    // who join or come into range afterwards, not those who already have the pawn.
    markedInitial.Condition = COND_InitialOnly;
    FDoRepLifetimeParams markedSwitched = marked;
    // COND_Custom leaves the decision to PreReplication, which switches m_deathData and
    // m_inventory on and off by an active override.
    markedSwitched.Condition = COND_Custom;
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_weaponSocketName, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_isAiming, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_maxHealth, marked);
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_idleVariation, markedInitial);
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_initialTraitReplicationData, markedInitial);
    GetMovementLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_deathData, markedSwitched);
    DOREPLIFETIME_WITH_PARAMS(AQPawn, m_inventory, markedSwitched);
    GetDamageReplicatedProps(outLifetimeProps);
}

void AQPawn::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    TArray<FQS_TraitInitialReplicationData> initialTraits;
    GetInitialTraitStateReplicationData(initialTraits);
    // taken again each frame; only a different list is news (its records are plain bytes)
    static_assert(std::is_trivially_copyable_v<FQS_TraitInitialReplicationData>);
    // The counts are compared first, so memcmp does not read past the shorter list, and two empty
    // lists count as equal without touching their data pointers.
    if (initialTraits.Num() != m_initialTraitReplicationData.Num() ||
        (initialTraits.Num() > 0 && std::memcmp(initialTraits.GetData(), m_initialTraitReplicationData.GetData(),
                                                 sizeof(FQS_TraitInitialReplicationData) * static_cast<SIZE_T>(initialTraits.Num())) != 0))
    {
        m_initialTraitReplicationData = std::move(initialTraits);
        // The property is initial only, so the mark serves connections that open the pawn later:
        // they get the traits that run at that time.
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_initialTraitReplicationData, this);
    }
    // An inventory with no remote role is not replicated itself, so its reference would mean
    // nothing to a client and is held back.
    const bool bInventory = m_inventory && m_inventory->GetRemoteRole() != ROLE_None;
    // Both switches are packed into one number, 1 for torn off and 2 for the inventory: a torn-off
    // pawn with a replicated inventory gives 3. When NeedsSet finds nothing to set, both overrides
    // are skipped. A third switch would need the next bit, 4.
    if (!m_pawnSwitches.NeedsSet(changedPropertyTracker, (bTearOff ? 1u : 0u) | (bInventory ? 2u : 0u))) return;
    // The death data travels only once the pawn is torn off, which is when TornOff on the client
    // needs it to replay the death.
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawn, m_deathData, bTearOff);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawn, m_inventory, bInventory);
}

// ---- per frame --------------------------------------------------------------------------------

void AQPawn::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    TickRootMotion();
    TickInterpolation(deltaSeconds);
    TickAssistList(deltaSeconds);
    TickAccuracy(deltaSeconds);
    TickBurning(deltaSeconds);
    TickBlendPhysicsWeight(deltaSeconds);
    UpdatePawnLOD(deltaSeconds);
    CheckSprintInterruption();
}

void AQPawn::TickAssistList(float deltaSeconds)
{
    if (m_assistList.IsEmpty()) return;
    // A pawn back at full health owes nobody an assist, so the whole list goes at once instead of
    // entry by entry.
    if (m_pawnHealth && GetComponentHealth() >= GetMaxHealth())
    {
        m_assistList.Reset();
        return;
    }
    // Walks backwards because RemoveAt moves the later entries down by one; going forwards, the
    // entry after a removed one would be skipped.
    for (int32 index = m_assistList.Num() - 1; index >= 0; --index)
    {
        FQAssistEntry& entry = m_assistList[index];
        const UObject* object = entry.m_object.Get();
        const AActor* actor = Cast<AActor>(object);
        // The attacker may be any object, so the pending-kill test applies only when it is an
        // actor. A weak pointer whose object is gone reads as null and drops the entry too.
        if (!object || (actor && actor->IsPendingKillPending()))
        {
            m_assistList.RemoveAt(index);
            continue;
        }
        entry.m_age += deltaSeconds;
        // At exactly 60 seconds the entry goes. With ticks of 0.5 seconds that is the 120th tick
        // after the last AddAssist of this attacker. The entry reference must not be used after
        // the removal.
        if (!(entry.m_age < AssistEntryLifetime)) m_assistList.RemoveAt(index);
    }
}

void AQPawn::AddAssist(UObject* attacker)
{
    if (!attacker) return;
    // An attacker already on the list only has his age set back to 0, so there is one entry per
    // attacker and his 60 seconds count from his latest call.
    for (FQAssistEntry& entry : m_assistList)
    {
        if (entry.m_object.Get() == attacker)
        {
            entry.m_age = 0.0f;
            return;
        }
    }
    m_assistList.Add({TWeakObjectPtr<UObject>(attacker), 0.0f});
}

void AQPawn::CheckSprintInterruption()
{
    // the sprint flag first: it is off for nearly every pawn, and cheaper than the controller's class
    const UQMovementComp_Character* movement = GetQMovementComponent();
    if (!movement || !movement->IsSprinting()) return;
    AQPlayerController* controller = Cast<AQPlayerController>(GetController());
    // Ending a sprint goes through the player controller, so a sprinting pawn without one, such as
    // an AI pawn, is not interrupted here.
    if (!controller) return;
    if (IsWeaponBusy(QIST_MainHand) || IsWeaponBusy(QIST_OffHand)) controller->ForceEndSprint();
}

// ---- possession and team ----------------------------------------------------------------------

void AQPawn::PossessedBy(AController* newController)
{
    // Super sets the controller and the player state, which NotifyTeamChanged reads next. The
    // traits hear of the controller after that, and outside listeners last, when the pawn and its
    // traits have already adjusted.
    Super::PossessedBy(newController);
    NotifyTeamChanged();
    for (UQTrait* trait : m_traits)
        if (trait) trait->OnPawnGainedController();
    OnPawnGainedController.Broadcast();
}

void AQPawn::OnRep_Controller()
{
    Super::OnRep_Controller();
    // Possession itself runs on the server, so on a client the traits learn of their controller
    // here. The notify also comes when the controller is taken away; that null is no gain and is
    // not passed on.
    if (!GetController()) return;
    for (UQTrait* trait : m_traits)
        if (trait) trait->OnPawnGainedController();
}

void AQPawn::UnPossessed()
{
    // By the time the traits are told, Super has already cleared the controller, so a trait can no
    // longer reach it through the pawn.
    Super::UnPossessed();
    for (UQTrait* trait : m_traits)
        if (trait) trait->OnPawnLostController();
}

AQPlayerReplicationInfo* AQPawn::GetQPRI() const
{
    return Cast<AQPlayerReplicationInfo>(PlayerState);
}

QE_TeamIndex AQPawn::GetTeamIndex() const
{
    const AQPlayerReplicationInfo* playerState = GetQPRI();
    // The team belongs to the player state, not to the pawn: without one the pawn counts as having
    // no team, and SetTeamIndex does nothing.
    return playerState ? playerState->GetTeamIndex() : QTI_NoTeam;
}

void AQPawn::SetTeamIndex(QE_TeamIndex teamIndex)
{
    if (AQPlayerReplicationInfo* playerState = GetQPRI()) playerState->SetTeamIndex(teamIndex);
}

void AQPawn::RefreshTeam()
{
    if (IsDead()) return;
    // m_lastKnownTeam is the team of the last notification, so repeated calls without a change
    // stop here. The zone is refiled before NotifyTeamChanged, which takes over the new team.
    if (GetTeamIndex() == m_lastKnownTeam) return;
    // the zone files a target under the teams that attack it
    if (AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this)) zone->RefileTarget(this);
    NotifyTeamChanged();
}

void AQPawn::NotifyTeamChanged()
{
    if (IsDead()) return;
    const QE_TeamIndex team = GetTeamIndex();
    // A pawn without a player state reads as having no team; the test keeps that from being
    // broadcast as a change of team.
    if (GetQPRI() && m_lastKnownTeam != team)
    {
        if (AQPlayerController* controller = Cast<AQPlayerController>(GetController()))
            controller->OnPawnTeamChanged.Broadcast(controller, m_lastKnownTeam, team);
    }
    // Stored only after the broadcast, which hands out the old value next to the new one. The
    // script event below also runs when the team is the same, for instance on a new possession.
    m_lastKnownTeam = team;
    OnNotifyTeamChanged();
}

bool AQPawn::HasGameplayAuthority() const
{
    // Decides which single machine makes the gameplay choices for this pawn, which is not the same
    // as HasAuthority. For the pawn of a remote player it is true on that player's client and
    // false on the server; a pawn no human controls is decided by the server.
    if (IsLocallyControlled()) return true;
    const UWorld* world = GetWorld();
    return world && world->IsServer() && !UQKismetFunctionLibrary::IsPawnHumanControlled(this);
}

// ---- tear-off and destruction -----------------------------------------------------------------

void AQPawn::TornOff()
{
    // The character's own tear-off handling is not run: the dead pawn replays its death instead.
    UE_LOG(LogQPawnDyingMP, Log, "Cleaning AQPawn::TornOff");
    PlayDeathFromDeathData();
}

void AQPawn::Destroyed()
{
    // a hazard that goes leaves no marks that nobody would take off
    UnRegisterNavBlockingPolysActor();
    // Traits are cancelled while the inventory and its weapons still exist, so a trait can still
    // reach them as it winds down.
    if (m_foregroundTrait && m_foregroundTrait->IsTraitRunning()) m_foregroundTrait->CancelTrait();
    for (UQTrait* trait : m_backgroundTraits)
        if (trait && trait->IsTraitRunning()) trait->CancelTrait();

    if (m_inventory)
    {
        // The item actors are deactivated on every machine, but only the authority destroys the
        // inventory; a client merely drops its reference.
        m_inventory->DeactivateAllItemActors();
        if (HasAuthority()) m_inventory->Destroy();
        m_inventory = nullptr;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_inventory, this);
    }

    UWorld* world = GetWorld();
    // The game state can be missing or of another class, for example while the world is being torn
    // down; the pawn then has nowhere to sign off.
    if (AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr)
    {
        UE_LOG(LogQPawn, Verbose, "GameReplicationInfo: Removing pawn(%s) from GRI(%s)", *GetName(), *gameState->GetName());
        gameState->UnregisterPawn(this);
    }
    // Super comes last, so that all the steps above work on a pawn that is still whole.
    Super::Destroyed();
}

void AQPawn::FellOutOfWorld(const UDamageType& damageType)
{
    // The health component is told first, because the engine's own handling in Super destroys the
    // actor.
    if (m_pawnHealth) m_pawnHealth->FellOutOfWorld(damageType);
    Super::FellOutOfWorld(damageType);
}

void AQPawn::Falling()
{
    Super::Falling();
    AQPlayerController* controller = Cast<AQPlayerController>(GetController());
    const UCharacterMovementComponent* movement = GetCharacterMovement();
    // A player who walks off a ledge while crouching is made to stand. The wish to crouch is
    // tested, not the crouch itself, so one that was only requested ends as well.
    if (controller && movement && movement->bWantsToCrouch) controller->ForceEndCrouch();
}

// ---- view ---------------------------------------------------------------------------------------

namespace
{
const FName CamSocketName("Cam");
}

FVector AQPawn::GetPawnViewLocation() const
{
    const USkeletalMeshComponent* mesh = GetMesh();
    // A mesh without the socket falls back to the engine's view location. The socket follows the
    // animation, so the location moves with the pose.
    if (mesh && mesh->DoesSocketExist(CamSocketName)) return mesh->GetSocketLocation(CamSocketName);
    return Super::GetPawnViewLocation();
}

FRotator AQPawn::GetViewRotation() const
{
    const USkeletalMeshComponent* mesh = GetMesh();
    // Unlike the location, the socket's rotation is used only where the pawn is locally
    // controlled; on other machines the engine's answer is taken, so the two getters can come from
    // different sources there.
    if (IsLocallyControlled() && mesh && mesh->DoesSocketExist(CamSocketName)) return mesh->GetSocketRotation(CamSocketName);
    return Super::GetViewRotation();
}

FRotator AQPawn::GetBaseAimRotation() const
{
    // Bypasses the engine's way of finding the aim and takes the controller's rotation directly;
    // without a controller there is none to take and Super answers.
    if (m_useCamSocketAsViewPoint && GetController()) return GetController()->GetControlRotation();
    return Super::GetBaseAimRotation();
}

FVector AQPawn::GetViewDirection() const
{
    return GetViewRotation().Vector();
}

void AQPawn::SetViewRotation(const FRotator& rotation)
{
    AController* controller = GetController();
    if (!controller)
    {
        // With no controller there is no control rotation to set, so the pawn itself is turned,
        // including any pitch and roll in the rotation.
        SetActorRotation(rotation);
        return;
    }
    controller->SetControlRotation(rotation);
    // An AI controller with a focus keeps turning its control rotation towards it, which would
    // undo the rotation just set.
    if (AQAIController* aiController = Cast<AQAIController>(controller)) aiController->ClearFocus(EAIFocusPriority::Gameplay);
}

void AQPawn::AddCollisionIgnoreActors(FCollisionQueryParams& queryParams) const
{
    queryParams.AddIgnoredActor(this);
}

void AQPawn::RestoreCapsuleObjectType()
{
    // Has to be the same channel the constructor gives the capsule; if one of them is changed the
    // other must follow.
    if (UCapsuleComponent* capsule = GetCapsuleComponent()) capsule->SetCollisionObjectType(ECC_GameTraceChannel1);
}

void AQPawn::DestroyWhenUnseen()
{
    UWorld* world = GetWorld();
    if (!world) return;
    const float lastRenderTime = 0.0f;  // a dedicated server renders nothing
    if (world->GetTimeSeconds() - lastRenderTime > UnseenRenderWindow)
    {
        Destroy();
        return;
    }
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        if (!controller) continue;
        const AActor* viewTarget = controller->GetViewTarget();
        const UPrimitiveComponent* base = GetMovementBase();
        // Somebody looking through the actor this pawn stands on counts as watching the pawn as
        // well.
        const bool isViewTarget = viewTarget == this || (base && viewTarget == base->GetOwner());
        FVector viewLocation;
        FRotator viewRotation;
        controller->GetPlayerViewPoint(viewLocation, viewRotation);
        // Tests the half space in front of the viewer, not his field of view or what blocks it.
        // Looking along X from the origin, a pawn at (100, 500, 0) gives 100 and counts as in
        // front, although it is far off to the side.
        const bool inFront = FVector::DotProduct(viewRotation.Vector(), GetActorLocation() - viewLocation) > 0.0f;
        if (isViewTarget || inFront)
        {
            FTimerHandle handle;
            // Fires once and runs the whole function again, which sets the next timer if the pawn
            // still has to wait.
            world->GetTimerManager().SetTimer(handle, this, &AQPawn::DestroyWhenUnseen, UnseenRecheckInterval, false);
            return;
        }
    }
    Destroy();
}

// ---- components and small operations ------------------------------------------------------------

UQMovementComp_Character* AQPawn::GetQMovementComponent() const
{
    return Cast<UQMovementComp_Character>(GetCharacterMovement());
}

UActorComponent* AQPawn::GetInteractionSensorComponent() const
{
    // the sensor sits on the controller: the player's or the AI's
    if (const AQPlayerController* player = Cast<AQPlayerController>(GetController())) return player->m_interactionSensor;
    if (const AQAIController* ai = Cast<AQAIController>(GetController())) return ai->m_interactionSensor;
    return nullptr;
}

UQTrait* AQPawn::FindTrait(FName name) const
{
    // Several trait names of the pawn may be left unset; without this test such a name would match
    // a trait whose own name is unset. Of two traits with the same name the first in m_traits is
    // found.
    if (name.IsNone()) return nullptr;
    for (UQTrait* trait : m_traits)
        if (trait && trait->m_name == name) return trait;
    return nullptr;
}

int32 AQPawn::GetLevel(AQPlayerController* controller) const
{
    const UQActorLevelComponent* levelComponent = FindComponentByClass<UQActorLevelComponent>();
    // Takes the controller because the level can differ from player to player; a pawn without a
    // level component has level 0.
    return levelComponent ? levelComponent->GetActorLevel(controller) : 0;
}

void AQPawn::ResetPerPlayerData(AQPlayerController* controller)
{
    if (UQActorLevelComponentPerPlayer* levels = FindComponentByClass<UQActorLevelComponentPerPlayer>()) levels->RemoveLevelForPlayer(controller);
}

float AQPawn::GetComponentHealth() const
{
    return m_pawnHealth ? m_pawnHealth->m_health : 0.0f;
}

void AQPawn::RecordDamagingActor(AActor* actor)
{
    if (!actor) return;
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    // One entry per actor: a further hit only renews its time. Entries whose actor is gone read as
    // null and cannot match, since a null actor was refused above.
    for (FQDamagingActorEntry& entry : m_damagingActors)
    {
        if (entry.m_actor.Get() == actor)
        {
            entry.m_lastDamageTime = now;
            return;
        }
    }
    m_damagingActors.Add({TWeakObjectPtr<AActor>(actor), now});
}

FBox AQPawn::GetCapsuleBoundingBox() const
{
    const FVector location = GetActorLocation();
    const UCapsuleComponent* capsule = GetCapsuleComponent();
    // Without a capsule the box shrinks to a point at the actor's location, so callers must accept
    // a box of no size.
    if (!capsule) return FBox(location, location);
    const FVector scale = capsule->GetComponentScale();
    // A capsule is scaled by its smallest axis, the sign ignored. With the constructor's size of
    // 40 and 90 and a scale of (1, 1, 0.5), the factor is 0.5 for both, giving a radius of 20 and
    // a half height of 45. The box ignores rotation and fits an upright capsule.
    const float minScale = FMath::Min(FMath::Abs(scale.X), FMath::Min(FMath::Abs(scale.Y), FMath::Abs(scale.Z)));
    const float radius = capsule->GetUnscaledCapsuleRadius() * minScale;
    const float halfHeight = capsule->GetUnscaledCapsuleHalfHeight() * minScale;
    const FVector extent(radius, radius, halfHeight);
    return FBox(location - extent, location + extent);
}

void AQPawn::SetGodMode(bool on)
{
    // Works through the engine's own flag, so the meaning is turned round: god mode on makes the
    // pawn one that cannot be damaged.
    bCanBeDamaged = !on;
}

bool AQPawn::AddPawnSkill(FName skillName)
{
    return m_skillsComponent && m_skillsComponent->AddSkill(skillName);
}

bool AQPawn::HasPawnFeat(FName featName) const
{
    return m_featsComponent && m_featsComponent->HasFeat(featName);
}

bool AQPawn::IsFeatEnabledOnPawn(FName featName) const
{
    // A separate question from HasPawnFeat, answered by the component: a caller that needs the
    // feat in effect asks this one. Without the component both are false.
    return m_featsComponent && m_featsComponent->IsFeatEnabled(featName);
}

void AQPawn::SetPawnClass(FName className)
{
    if (m_characterClassComponent) m_characterClassComponent->SetCurrentClass(className);
}

void AQPawn::SetPawnMovementMode(EMovementMode mode)
{
    // Bypasses SetMovementMode on purpose: scripts set the mode without its side effects.
    if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->MovementMode = mode;
}

float AQPawn::GetTimeSinceLastKick() const
{
    const UWorld* world = GetWorld();
    // A time of 0 means that no kick has landed yet. The largest float then makes any test for
    // enough time since the last kick succeed, where a plain difference would count from the start
    // of the world.
    if (m_lastKickTime == 0.0f || !world) return std::numeric_limits<float>::max();
    return world->GetTimeSeconds() - m_lastKickTime;
}

void AQPawn::SetKickAttackHitPawn()
{
    if (const UWorld* world = GetWorld()) m_lastKickTime = world->GetTimeSeconds();
}

bool AQPawn::IsKickAttacking() const
{
    const AQWeapon* kick = m_inventory ? m_inventory->GetKickWeapon() : nullptr;
    return kick && kick->IsMeleeAttacking();
}

bool AQPawn::CanBeAITarget() const
{
    // The switch covers every pawn that is not AI controlled, so a pawn without a controller is
    // skipped along with the players.
    if (s_aiIgnorePlayers && !IsAIControlled()) return false;
    // A foreground trait can hide the pawn from AI for as long as it holds that place; background
    // traits are not asked.
    if (m_foregroundTrait && m_foregroundTrait->m_disableAITargetting) return false;
    return true;
}

void AQPawn::SetCurrentTargetRegistry(AQAIWorldZone* zone)
{
    m_currentTargetRegistry = zone;
}

AQAIWorldZone* AQPawn::GetCurrentTargetRegistry() const
{
    return Cast<AQAIWorldZone>(m_currentTargetRegistry.Get());
}

void AQPawn::TriggerFeats(FName trigger, const QGameplayContextInformation* context, AQPawn* otherPawn)
{
    if (m_featsComponent) m_featsComponent->HandleFeatTrigger(trigger, context, otherPawn);
}

void AQPawn::ScaleTimeDilatedMontages(AActor* actor, float factor)
{
    const ACharacter* character = Cast<ACharacter>(actor);
    const USkeletalMeshComponent* mesh = character ? character->GetMesh() : nullptr;
    UAnimInstance* animInstance = mesh ? mesh->GetAnimInstance() : nullptr;
    if (!animInstance) return;
    // Multiplies the present rate instead of setting one, so a montage played at its own speed
    // keeps the proportion. Only montages that opt in through bEnableTimeDilation are touched, and
    // an actor that is no character has none to scale.
    for (FAnimMontageInstance* instance : animInstance->MontageInstances)
        if (instance && instance->Montage && instance->Montage->bEnableTimeDilation) instance->SetPlayRate(instance->GetPlayRate() * factor);
}

void AQPawn::SetTimeDilation(float dilationAmount, float duration)
{
    UWorld* world = GetWorld();
    if (!ensureMsgf(world != nullptr, "GetWorld() != nullptr")) return;
    // An infinite amount is refused with the negative ones: its reset would scale montages by 0.
    if (!(dilationAmount >= 0.0f) || !FMath::IsFinite(dilationAmount))
    {
        // A value that is not a number also ends up here, because its comparison with 0 fails. The
        // pawn keeps the dilation it had.
        UE_LOG(LogQPawn, Error, "Negative time dilation values are not supported: %f. Is this intended?", dilationAmount);
        return;
    }
    // The actor takes the amount as it is, also 0, which stops it; the floor below applies to the
    // montages only.
    CustomTimeDilation = dilationAmount;
    // Montages are scaled from the dilation in force to the new one, so dilations do not compound;
    // a floor keeps a dilation of 0 reversible (a rate of 0 would stay 0 through any reset).
    const float applied = FMath::Max(dilationAmount, MinMontageTimeDilation);
    // From normal speed, 0.5 gives a factor of 0.5 and a montage at rate 1 drops to 0.5. A
    // following 0.25 gives 0.25 / 0.5 = 0.5 and a rate of 0.25, not 0.125. ResetTimeDilation then
    // multiplies by 1 / 0.25 = 4 and is back at 1.
    ScaleTimeDilatedMontages(this, applied / m_montageTimeDilationApplied);
    m_montageTimeDilationApplied = applied;
    // A duration of 0 or less sets no timer: the dilation then stays until ResetTimeDilation or
    // another SetTimeDilation.
    if (duration > 0.0f)
    {
        FTimerHandle handle;
        world->GetTimerManager().SetTimer(handle, this, &AQPawn::ResetTimeDilation, duration, false);
    }
}

void AQPawn::ResetTimeDilation()
{
    // The factor is taken from the dilation in force, so the montages must be scaled before that
    // value returns to 1. With no dilation in force the factor is 1, and a second reset changes
    // nothing.
    ScaleTimeDilatedMontages(this, 1.0f / m_montageTimeDilationApplied);
    m_montageTimeDilationApplied = 1.0f;
    CustomTimeDilation = 1.0f;
}

void AQPawn::ActivateEquipSlotItems(int32 slot)
{
    if (m_inventory) m_inventory->ActivateEquipSlotItems(slot);
}

void AQPawn::ActivateNextShootingComponent()
{
    // Acts on the main hand only; an empty hand or a pawn without an inventory leaves nothing to
    // switch.
    if (AQWeapon* weapon = GetActiveWeapon(QIST_MainHand)) weapon->ActivateNextShootingComponent();
}

AQWeapon* AQPawn::GetActiveWeapon(uint8 slotType) const
{
    // Null also when the pawn has no inventory, as after Destroyed has cleared it, so every caller
    // has to test the result.
    return m_inventory ? m_inventory->GetActiveWeaponForType(slotType) : nullptr;
}
