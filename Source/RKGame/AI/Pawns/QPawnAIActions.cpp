// AQPawnAI: the acting side the behaviours and level scripts use: stance and speed, behaviours on
// the controller, melee starts, montages, turns, roaming, target sharing, voice, planned shots, and
// the per-frame tick.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnInfo.h"

#include "AI/Behavior/Nodes/QAIGotoActorNode.h"
#include "AI/Behavior/Nodes/QAIPlayCustomMontageNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/PawnComponent/QAISuiciderComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIVoiceLineManagerComponent.h"
#include "AI/World/QAIWorld.h"
#include "AkAudio/QAkAudioDevice.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Manager/QAudioManager.h"
#include "Pawn/QPawnPlayer.h"
#include "Pawn/Component/QHealthComponent.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Weapons/Components/QWeaponComponentShootingSpreaded.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

namespace
{
const FName NAME_HeadSocket("Head");
const FName NAME_IsItABird("IsItABird");

bool IsMontageLocationSet(const FVector& location)
{
    return location.X != -1.0f || location.Y != -1.0f || location.Z != -1.0f;
}

bool IsMontageRotationSet(const FRotator& rotation)
{
    return rotation.Pitch != -1.0f || rotation.Yaw != -1.0f || rotation.Roll != -1.0f;
}

// The behaviour component of the pawn's controller; its absence is a programming error.
UQAIBehaviorComponent* BehaviorOf(const AQAIController& controller)
{
    UQAIBehaviorComponent* behavior = controller.GetBehaviorComponent();
    ensureMsgf(behavior != nullptr, "m_aiCtrl->m_behaviorComponent !=NULL");
    return behavior;
}
}

void AQPawnAI::DeclareActionsReflection(FClassBuilder& c)
{
    c.Function("SetStance", &AQPawnAI::SetStance, FUNC_BlueprintCallable);
    c.Function("GetMovementMode", &AQPawnAI::GetMovementMode, FUNC_BlueprintCallable);
    c.Function("GetSpecialAction", &AQPawnAI::GetSpecialAction, FUNC_BlueprintCallable);
    c.Function("SetStuckStateActive", &AQPawnAI::SetStuckStateActive, FUNC_BlueprintCallable);
    c.Function("IsStuckStateActive", &AQPawnAI::IsStuckStateActive, FUNC_BlueprintCallable);
    c.Function("IsAliveAndRunning", &AQPawnAI::IsAliveAndRunning, FUNC_BlueprintCallable);
    c.Function("GetTransitionTimeOut", &AQPawnAI::GetTransitionTimeOut, FUNC_BlueprintCallable);
    c.Function("GetShotsFiredWithoutReload", &AQPawnAI::GetShotsFiredWithoutReload, FUNC_BlueprintCallable);
    c.Function("SetShouldResetAttackCount", &AQPawnAI::SetShouldResetAttackCount, FUNC_BlueprintCallable);
    c.Function("DoNothing", &AQPawnAI::DoNothing, FUNC_BlueprintCallable);
    c.Function("PlayCustomMontageAI", &AQPawnAI::PlayCustomMontageAI, FUNC_BlueprintCallable);
    c.Function("CallStumbleBehaviorEvent", &AQPawnAI::CallStumbleBehaviorEvent, FUNC_BlueprintCallable);
    c.Function("OnStumbleDone", &AQPawnAI::OnStumbleDone, FUNC_BlueprintCallable);
    c.Function("AbortMeleeAttack", &AQPawnAI::AbortMeleeAttack, FUNC_BlueprintCallable);
    c.Function("TryPlayTurnAnimationTowardsTarget", &AQPawnAI::TryPlayTurnAnimationTowardsTarget, FUNC_BlueprintCallable);
    c.Function("SetRoaming", &AQPawnAI::SetRoaming, FUNC_BlueprintCallable);
    c.Function("SetRoamingRadius", &AQPawnAI::SetRoamingRadius, FUNC_BlueprintCallable);
    c.Function("ShareTargetWithNearbyAIs", &AQPawnAI::ShareTargetWithNearbyAIs, FUNC_BlueprintCallable);
    c.Function("DisableAvoidanceOnPawn", &AQPawnAI::DisableAvoidanceOnPawn, FUNC_BlueprintCallable);
    c.Function("EnableAvoidanceOnPawn", &AQPawnAI::EnableAvoidanceOnPawn, FUNC_BlueprintCallable);
    c.Function("StopMovement", &AQPawnAI::StopMovement, FUNC_BlueprintCallable);
    c.Function("SuicidePawn", &AQPawnAI::SuicidePawn, FUNC_BlueprintCallable);
    c.Function("CallVoiceOverEventOnPawnNoAdditionalContext", &AQPawnAI::CallVoiceOverEventOnPawnNoAdditionalContext, FUNC_BlueprintCallable);
    c.Function("RequestOtherAIsToPlayReactionVoiceLine", &AQPawnAI::RequestOtherAIsToPlayReactionVoiceLine, FUNC_BlueprintCallable);
    c.ScriptEvent("OnAIStartReset");
    c.ScriptEvent("OnAIStopReset");
    c.ScriptEvent("OnReachedMaxMeleeCount");
    c.ScriptEvent("OnStartedChargingBlindlyForward");
    c.ScriptEvent("OnSuicide");
    c.ScriptEvent("HideBubble");
}

// ---- stance, movement mode and speed ----------------------------------------------------------------

void AQPawnAI::SetStance(QE_AIMovementMode movementMode)
{
    m_movementMode = movementMode;
    QE_AIStance stance = m_stance;
    bool known = true;
    switch (movementMode)
    {
    case QAIMVM_Idle: stance = QAIS_Idle; break;
    case QAIMVM_Roaming: stance = QAIS_Roaming; break;
    case QAIMVM_Searching: stance = QAIS_Searching; break;
    case QAIMVM_InCombat:
    case QAIMVM_InCombatCharging: stance = QAIS_InCombat; break;
    case QAIMVM_InCombatOutOfReach: stance = QAIS_InStuck; break;
    default: known = false; break;
    }
    if (!known)
    {
        ensureMsgf(false, "AQPawnAI::SetStance: movement mode %d has no stance", static_cast<int32>(movementMode));
    }
    else
    {
        SetStanceInternal(stance);
    }
    SetIsCharging(movementMode == QAIMVM_InCombatCharging);
}

QE_AIMovementMode AQPawnAI::GetMovementMode() const
{
    switch (m_stance)
    {
    case QAIS_Idle: return QAIMVM_Idle;
    case QAIS_Roaming: return QAIMVM_Roaming;
    case QAIS_Searching: return QAIMVM_Searching;
    case QAIS_InCombat: return m_isCharging ? QAIMVM_InCombatCharging : QAIMVM_InCombat;
    case QAIS_InStuck: return QAIMVM_InCombatOutOfReach;
    default: return QAIMVM_NoneSet;
    }
}

void AQPawnAI::SetStanceInternal(QE_AIStance stance)
{
    const bool changed = m_stance != stance;
    m_stance = stance;
    if (changed) MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_stance, this);
    if (stance != QAIS_NoneSet) UpdateMovementSpeed();
    if (changed) OnAIStanceChanged();
}

void AQPawnAI::OnRep_AIChangedStance()
{
    UpdateMovementSpeed();
    OnAIStanceChanged();
}

void AQPawnAI::SetIsCharging(bool isCharging)
{
    m_isCharging = isCharging;
    if (UQAnimGraphInstance* animGraph = GetQAnimGraphInstance()) animGraph->m_isCharging = isCharging;
    UpdateMovementSpeed();
}

void AQPawnAI::UpdateMovementSpeed()
{
    const UCharacterMovementComponent* movement = GetCharacterMovement();
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    if (!movement || !(movement->MaxWalkSpeed > 0.0f) || !row) return;
    float speed = 0.0f;
    if (IsDown())
    {
        speed = row->m_proneMovementSpeed;
    }
    else if (m_isCharging && row->m_chargeMovementSpeed > 0.0f)
    {
        speed = row->m_chargeMovementSpeed;
    }
    else
    {
        switch (m_stance)
        {
        case QAIS_Roaming: speed = row->m_roamingMovementSpeed; break;
        case QAIS_Searching: speed = row->m_searchingMovementSpeed; break;
        case QAIS_InCombat: speed = row->m_combatMovementSpeed; break;
        case QAIS_InStuck: speed = row->m_outOfReachMovementSpeed; break;
        default: speed = 0.0f; break;
        }
    }
    m_currentGroundSpeedModifier = speed / movement->MaxWalkSpeed;
}

bool AQPawnAI::IsAliveAndRunning() const
{
    return !IsDown() && (m_stance == QAIS_InCombat || m_stance == QAIS_InStuck);
}

float AQPawnAI::GetTransitionTimeOut(uint8 type) const
{
    switch (type)
    {
    case 1: return m_transitionTimeOutFromCorpse;
    case 2: return m_transitionTimeOutFromFeasting;
    default: return 0.0f;
    }
}

// ---- behaviours ----------------------------------------------------------------------------------------

void AQPawnAI::RunDefaultBehavior()
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller || IsTurningIntoZombie()) return;
    UQAIBehaviorComponent* behavior = BehaviorOf(*controller);
    if (!behavior) return;
    // the generic behaviour lives in the controller's spawn info, which the AI world's spawning hands
    // over; a controller without one has no default behaviour to run
    UQAISpawnInfo* spawnInfo = controller->GetSpawnInfo();
    if (!ensureMsgf(spawnInfo != nullptr, "m_aiCtrl->m_spawnInfo !=NULL")) return;
    if (!spawnInfo->m_genericBehavior) spawnInfo->CreateGenericBehavior();
    behavior->RunGenericBehavior(spawnInfo->m_genericBehavior);
}

void AQPawnAI::RunGenericBehavior(const UQAIGenericBehavior* genericBehavior)
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    if (UQAIBehaviorComponent* behavior = BehaviorOf(*controller)) behavior->RunGenericBehavior(genericBehavior);
}

void AQPawnAI::RunInteractionBehavior(const FQS_AIKismetBehavior& kismetBehavior)
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    if (UQAIBehaviorComponent* behavior = BehaviorOf(*controller)) behavior->RunInteractionBehavior(kismetBehavior);
}

void AQPawnAI::RunScriptedBehavior(const FQS_AIKismetBehavior& kismetBehavior, UObject* requester)
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    UQAIBehaviorComponent* behavior = BehaviorOf(*controller);
    if (!behavior) return;
    behavior->RunScriptedBehavior(kismetBehavior);
    if (requester) m_scriptedBehaviorRequester = requester;
}

void AQPawnAI::DoNothing()
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    UQAIBehaviorComponent* behavior = BehaviorOf(*controller);
    if (!behavior) return;
    behavior->ClearBehaviors();
    QAISetBehaviorInterrupted(behavior);
}

void AQPawnAI::CallStumbleBehaviorEvent()
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    if (UQAIBehaviorComponent* behavior = BehaviorOf(*controller)) behavior->TriggerBehaviorEvent(QAIBHE_Stumble);
}

void AQPawnAI::OnStumbleDone()
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    if (UQAIBehaviorComponent* behavior = BehaviorOf(*controller)) behavior->PendAbortOfRunningNode();
}

// ---- melee -------------------------------------------------------------------------------------------------

bool AQPawnAI::StartMeleeAttack(FName attackName, AActor* target, uint8 weaponSlot, bool byName)
{
    AQWeapon* weapon = GetActiveWeapon(weaponSlot);
    if (!weapon)
    {
        UE_LOG(LogQAI, Warning, "AQPawnAI::StartMeleeAttack %s Tried starting an attack however the weapon did not exists, aborting. !", *GetName());
        return false;
    }
    if (!byName) return weapon->StartMeleeAttack();
    if (attackName.IsNone())
    {
        UE_LOG(LogQAI, Warning, "%s request to start a melee attack by name without providing a Melee Attack Name!", *GetName());
        return false;
    }
    // the attack's gameplay context names the targets around the pawn, led by the one of highest aggro
    TArray<AActor*> nearby;
    AActor* primary = nullptr;
    const AQAIController* controller = m_aiCtrl.Get();
    if (UQAITargetListComponent* targets = controller ? controller->GetTargetListComponent() : nullptr)
    {
        const FVector origin = GetActorLocation();
        for (const FQAITarget& entry : targets->m_targets)
        {
            AActor* actor = entry.m_actor.Get();
            if (actor && FVector::DistSquared(actor->GetActorLocation(), origin) < MeleeContextRange * MeleeContextRange) nearby.Add(actor);
        }
        if (const FQAITarget* best = targets->GetTargetWithHighestAggro()) primary = best->m_actor.Get();
    }
    TriggerAttackGameplayContext(primary, nearby, 0);
    return weapon->StartMeleeAttackByName(attackName, target, false);
}

void AQPawnAI::AbortMeleeAttack()
{
    AQWeapon* weapon = GetActiveWeapon(QIST_MainHand);
    if (weapon && weapon->m_activeMeleeComponent) weapon->CancelMelee();
}

// ---- montages, alerts and turns ---------------------------------------------------------------------

float AQPawnAI::PlayCustomMontage(UAnimMontage* montage, float rootMotionScale, FVector worldLoc, FRotator worldRot, float interpSpeed,
                                  FRotator rotationRate, bool disableHitReactions, bool disableCollision, float inPlayRate, bool disableAvoidance)
{
    const bool locationSet = IsMontageLocationSet(worldLoc);
    const bool rotationSet = IsMontageRotationSet(worldRot);
    m_hasMontageDisableAvoidance = disableAvoidance;
    if (disableAvoidance) DisableAvoidanceOnPawn();
    if (locationSet)
    {
        InterpolateToLocation(worldLoc, interpSpeed);
        if (rotationSet) InterpolateToRotation(worldRot, interpSpeed);
        return -1.0f;
    }
    if (rotationSet)
    {
        InterpolateToRotation(worldRot, interpSpeed);
        return -1.0f;
    }
    return Super::PlayCustomMontage(montage, rootMotionScale, worldLoc, worldRot, interpSpeed, rotationRate, disableHitReactions, disableCollision,
                                    inPlayRate, disableAvoidance);
}

void AQPawnAI::ResetCustomMontageState()
{
    if (m_hasMontageDisableAvoidance) EnableAvoidanceOnPawn();
    Super::ResetCustomMontageState();
}

void AQPawnAI::PlayCustomMontageAI(AActor* actor, QE_AIMovementMode mode, float reachRadius, UAnimMontage* montage, float rootMotionScale,
                                   QE_AIStance stanceDuringAnimation, bool collideWithPlayers, bool collideWithOtherAIs)
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    UQAIBehaviorComponent* behavior = BehaviorOf(*controller);
    if (!behavior) return;
    behavior->ClearBehaviors();
    QAISetBehaviorInterrupted(behavior);
    const uint8 collisionMask = static_cast<uint8>((collideWithPlayers ? QAIPlayCustomMontageNode::CollideWithPlayers : 0) |
                                                   (collideWithOtherAIs ? QAIPlayCustomMontageNode::CollideWithOtherAIs : 0));
    QAINode* anchor = QAIBuildBehavior(behavior, nullptr, QAICT_Sequence, "PlayCustomMontageAI", nullptr);
    if (!anchor) return;
    if (actor)
    {
        QAIGotoActorNode* gotoNode = QAIBuildGotoActor(anchor, nullptr);
        if (!gotoNode) return;
        gotoNode->m_target = actor;
        gotoNode->m_movementMode = static_cast<uint8>(mode);
        gotoNode->m_gotoProcedure.m_acceptanceRadius = reachRadius > 0.0f ? reachRadius : CustomMontageDefaultReachRadius;
        gotoNode->m_gotoProcedure.m_acceptanceHeight = 100.0f;
        anchor = gotoNode;
    }
    QAIPlayCustomMontageNode* montageNode = QAIBuildPlayCustomMontage(anchor, nullptr);
    if (!montageNode) return;
    montageNode->m_animMontage = montage;
    montageNode->m_animRootMotionScale = rootMotionScale;
    montageNode->m_stance = static_cast<uint8>(stanceDuringAnimation);
    montageNode->m_collisionFlags = collisionMask;
    if (const USceneComponent* root = actor ? actor->GetRootComponent() : nullptr)
    {
        // aligned to where the actor stands now, not where it may go later
        montageNode->m_position = root->GetComponentLocation();
        montageNode->m_rotation = root->GetComponentRotation();
    }
    QAIFinishBehavior(montageNode);
}

void AQPawnAI::MulticastPlayCustomMontage_Implementation(UAnimMontage* customMontage, float rootMotionScale, FVector worldPos, FRotator worldRot,
                                                         float interpSpeed, FRotator rootRotationSpeed)
{
    PlayCustomMontage(customMontage, rootMotionScale, worldPos, worldRot, interpSpeed, rootRotationSpeed, false, false, 1.0f, false);
}

void AQPawnAI::MulticastSetAlertLocation_Implementation(FVector alertToLocation, bool isAlertedTo)
{
    if (UQAnimGraphInstance* anim = GetQAnimGraphInstance()) anim->OnNotifyCombatTargetActorChanged(alertToLocation, isAlertedTo);
}

void AQPawnAI::TryPlayTurnAnimationTowardsTarget(AActor* turnTowardsTarget)
{
    if (!ensureMsgf(turnTowardsTarget != nullptr, "turnTowardsTarget")) return;
    AActor* actor = turnTowardsTarget;
    if (const AController* controller = Cast<AController>(turnTowardsTarget))
    {
        actor = controller->GetPawn();
        if (!actor) return;
    }
    TryPlayTurnAnimation(actor->GetActorLocation());
}

// ---- roaming ---------------------------------------------------------------------------------------------------

void AQPawnAI::SetRoaming(AActor* position, FVector offset, float radius)
{
    AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    if (position)
    {
        controller->SetRoamingLocation(position->GetActorLocation() + offset);
    }
    else if (!offset.IsZero())
    {
        controller->SetRoamingLocation(offset);
    }
    if (radius > 0.0f) controller->SetRoamingRadius(radius);
}

void AQPawnAI::SetRoamingLocation(const FVector& location)
{
    if (AQAIController* controller = m_aiCtrl.Get()) controller->SetRoamingLocation(location);
}

void AQPawnAI::SetRoamingRadius(float radius)
{
    AQAIController* controller = m_aiCtrl.Get();
    if (controller && radius >= 0.0f) controller->SetRoamingRadius(radius);
}

// ---- target sharing and the call for support ---------------------------------------------------------

void AQPawnAI::ShareTargetWithNearbyAIs(float rangeOverride)
{
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    const AQAIController* controller = m_aiCtrl.Get();
    if (!aiWorld || !controller || m_stance != QAIS_InCombat) return;
    const UWorld* world = GetWorld();
    m_callForSupportTimeStamp = world ? world->GetTimeSeconds() : 0.0f;
    const float range = rangeOverride >= 0.0f ? rangeOverride : aiWorld->GetNoiseRange(m_noiseRangeCallForSupport);
    AActor* target = controller->GetCurrentTargetActor();
    UQAITargetListComponent* targets = controller->GetTargetListComponent();
    if (!target || !targets || !targets->GetTargetByActorSearch(target)) return;
    m_lastSharedTargetRange = range;
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    aiWorld->ShareTarget(this, range, target, row && row->m_nearbyAIEnterCombatWithTarget);
}

void AQPawnAI::TickCallForSupport()
{
    const UWorld* world = GetWorld();
    if (!ensureMsgf(world != nullptr, "GetWorld() != nullptr")) return;
    if (m_stance != QAIS_InCombat) return;
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    if (!row || !(row->m_callForSupportInterval > 0.0f)) return;
    // the interval is the cheap test and almost always the one that fails: the controller (a weak
    // look-up) and the target search wait for it
    if (!(world->GetTimeSeconds() - m_callForSupportTimeStamp > row->m_callForSupportInterval)) return;
    const AQAIController* controller = m_aiCtrl.Get();
    if (!controller) return;
    AActor* target = controller->GetCurrentTargetActor();
    UQAITargetListComponent* targets = controller->GetTargetListComponent();
    const FQAITarget* entry = target && targets ? targets->GetTargetByActorSearch(target) : nullptr;
    if (entry && entry->m_isInSight) ShareTargetWithNearbyAIs(-1.0f);
}

// ---- avoidance and navigation queries -----------------------------------------------------------------

void AQPawnAI::DisableAvoidanceOnPawn()
{
    UCharacterMovementComponent* movement = GetCharacterMovement();
    if (!ensureMsgf(movement != nullptr, "GetCharacterMovement()")) return;
    movement->bUseRVOAvoidance = false;
    // the world has no avoidance manager of the game's own, so no entry can be taken out of one
    UE_LOG(LogQAI, Error, "AQPawnAI::DisableAvoidanceOnPawn. No valid avoidance manager, no state change will be valid !");
}

void AQPawnAI::EnableAvoidanceOnPawn()
{
    UCharacterMovementComponent* movement = GetCharacterMovement();
    if (!ensureMsgf(movement != nullptr, "GetCharacterMovement()")) return;
    movement->bUseRVOAvoidance = true;
}

bool AQPawnAI::IsDirectionNavigable(const FVector& offset) const
{
    FVector hitPoint;
    float hitParameter = 0.0f;
    return RaycastAlongNavMeshTo(GetActorLocation() + offset, hitPoint, hitParameter);
}

bool AQPawnAI::HasLineOfSightFromHead(const FVector& location, const AActor* target) const
{
    const UWorld* world = GetWorld();
    const USkeletalMeshComponent* mesh = GetMesh();
    const AQAIController* controller = m_aiCtrl.Get();
    if (!world || !controller || !controller->m_sensorVisionComponent || !target || !mesh || !mesh->DoesSocketExist(NAME_HeadSocket)) return false;
    // where the head would be if the pawn stood at location
    const FVector start = location + (mesh->GetSocketLocation(NAME_HeadSocket) - GetActorLocation());
    FCollisionQueryParams params(FName("LineOfSight"), false, this);
    FHitResult hit;
    if (!world->LineTraceSingleByChannel(hit, start, target->GetActorLocation(), ECC_Visibility, params)) return true;
    return hit.GetActor() == target;
}

void AQPawnAI::StopMovement()
{
    UCharacterMovementComponent* movement = GetCharacterMovement();
    if (!movement) return;
    movement->StopActiveMovement();
    movement->StopMovementImmediately();
}

void AQPawnAI::SuicidePawn()
{
    if (m_pawnHealth) m_pawnHealth->KilledBy(this);
}

// ---- suicider ----------------------------------------------------------------------------------------------

void AQPawnAI::PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser)
{
    if (UQAISuiciderComponent* suicider = FindComponentByClass<UQAISuiciderComponent>(); suicider && !bTearOff) suicider->SpawnAcid(nullptr, nullptr);
    Super::PlayDying(killingDamage, damageEvent, instigatingPawn, damageCauser);
}

// ---- voice ------------------------------------------------------------------------------------------------------

bool AQPawnAI::CallVoiceOverEventOnPawnNoAdditionalContext(FName eventName)
{
    return PlayVoiceLineEvent(eventName, nullptr, false, true, QVLAT_None);
}

void AQPawnAI::RequestOtherAIsToPlayReactionVoiceLine(FName eventName)
{
    // the AI world's voice-line manager picks the AI that answers; a world without one has nobody to ask
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    UQAIVoiceLineManagerComponent* manager = aiWorld ? aiWorld->GetVoiceLineManager() : nullptr;
    if (!manager)
    {
        UE_LOG(LogQAI, Verbose, "AQPawnAI::RequestOtherAIsToPlayReactionVoiceLine %s: no voice-line manager for %s", *eventName.ToString(), *GetName());
        return;
    }
    manager->RegisterVoiceEvent(eventName, GetActorLocation(), this);
}

// ---- footsteps ------------------------------------------------------------------------------------------------

void AQPawnAI::SpawnFootStepFX(uint8 footstepStyle, bool leftFoot, FName contactType)
{
    if (!QAkAudioDevice::Get()) return;
    const AQAudioManager* audio = AQAudioManager::GetInstance(this);
    if (!audio) return;
    if (const AQPlayerController* local = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
    {
        const AQPawnPlayer* player = Cast<AQPawnPlayer>(local->GetPawn());
        if (player && FVector::DistSquared(player->GetActorLocation(), GetActorLocation()) > FMath::Square(audio->m_playFootstepSoundDistance))
        {
            return;
        }
    }
    Super::SpawnFootStepFX(footstepStyle, leftFoot, contactType);
}

// ---- planned shots ---------------------------------------------------------------------------------------------

void AQPawnAI::GetAimOrigin(FVector& r_location, FRotator& r_rotation, int32 shotIndex) const
{
    Super::GetAimOrigin(r_location, r_rotation, shotIndex);
    if (m_shootAtLocation.IsZero()) return;
    const AQWeapon* weapon = GetActiveWeapon(QIST_MainHand);
    const bool spreading = weapon && Cast<UQWeaponComponentShootingSpreaded>(weapon->GetActiveShootingComponent()) != nullptr;
    FVector aimPoint = m_shootAtLocation;
    if (!spreading && m_hitData.IsValidIndex(shotIndex) && !m_hitData[shotIndex])
    {
        aimPoint = GetMissAimPoint(r_location, FMath::Rand() % 2 == 0);
    }
    r_rotation = (aimPoint - r_location).Rotation();
}

FVector AQPawnAI::GetMissAimPoint(const FVector& origin, bool right) const
{
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    if (!row) return m_shootAtLocation;
    const float offsetY = right ? row->m_shootingMissPointRightOffsetY : row->m_shootingMissPointLeftOffsetY;
    const float offsetZ = right ? row->m_shootingMissPointRightOffsetZ : row->m_shootingMissPointLeftOffsetZ;
    const FRotationMatrix frame((origin - m_shootAtLocation).Rotation());
    return m_shootAtLocation + frame.GetScaledAxis(EAxis::Y) * offsetY + frame.GetScaledAxis(EAxis::Z) * offsetZ;
}

// ---- the per-frame tick ------------------------------------------------------------------------------------

void AQPawnAI::Tick(float deltaSeconds)
{
    // a pawn still in its spawn steps does nothing, not even the base pawn's work
    if (!m_finishedSpawning) return;
    Super::Tick(deltaSeconds);
    if (HasAuthority())
    {
        const UQAnimGraphInstance* anim = GetQAnimGraphInstance();
        if (m_isAIReloading && !(anim && anim->m_isReloading))
        {
            m_isAIReloading = false;
            MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIReloading, this);
        }
        TickCallForSupport();
    }
    if (m_timeDurationUntilWallStumbleAgain > 0.0f) m_timeDurationUntilWallStumbleAgain -= deltaSeconds;
    if (HasAuthority())
    {
        UpdateDebugData();
        TickStabilityCurve();
    }
    TickFallingAchievement();
    if (m_aiDebugComponent && m_aiDebugLogging)
    {
        m_aiDebugComponent->TickLogging();
        m_aiDebugLogging = m_aiDebugComponent->HasLoggingToTick();
    }
}

void AQPawnAI::TickFallingAchievement()
{
    // the world's local player first: a dedicated server has none, and the zombie test walks the traits
    const UWorld* world = GetWorld();
    AQPlayerController* player = world ? Cast<AQPlayerController>(world->GetFirstPlayerController()) : nullptr;
    if (!player || !player->IsLocalController()) return;
    if (!IsZombie()) return;
    const FVector location = GetActorLocation();
    const UCharacterMovementComponent* movement = GetCharacterMovement();
    if (movement && movement->IsFalling())
    {
        m_fallingDistanceSquared += FVector::DistSquared(location, m_lastFallingLocation);
        if (m_fallingDistanceSquared > FallingAchievementDistanceSquared)
        {
            const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
            if (UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr)
                achievements->UnlockAchievement(player, NAME_IsItABird);
        }
    }
    else
    {
        m_fallingDistanceSquared = 0.0f;
    }
    m_lastFallingLocation = location;
}
