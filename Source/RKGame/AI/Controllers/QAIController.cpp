/*
 * Ties an AI pawn to its senses, its data row and its path components. Possess signs the
 * controller up with the AI world, copies the pawn's data row into the controller and resets
 * stance and special action; UnPossess undoes the sign-up while the pawn is still there. In
 * between, the getters answer vision, roaming and focus questions from the copied row plus
 * temporary overrides, and the level of detail helps decide whether the path, interaction and
 * behaviour components run. Component pointers are cached, and several are looked up again when
 * lost.
 */
#include "AI/Controllers/QAIController.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "AI/Components/QAIFleeOrMeleeComponent.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QInterface_CharacterData.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Sensors/QAISensorNearbyEnemiesComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Engine/World.h"
#include "Engine/SceneComponent.h"
#include "GameFramework/Volume.h"
#include "Interaction/QInteractionSensorAIComponent.h"
#include "Inventory/QInventory.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/NavigationData.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(AQAIController, "/Script/RKGame", CLASS_None)

AQAIController::AQAIController(const FObjectInitializer& init) : Super(init)
{
    m_interactionSensor = CreateDefaultSubobject<UQInteractionSensorAIComponent>("InteractionSensorAIComponent");
    m_behaviorComponent = CreateDefaultSubobject<UQAIBehaviorComponent>("BehaviorComponent");
    // perception
    m_sensorVisionComponent = CreateDefaultSubobject<UQAISensorVisionComponent>("SensorVision");
    m_sensorHearingComponent = CreateDefaultSubobject<UQAISensorHearingComponent>("SensorHearing");
    m_sensorNearbyEnemiesComponent = CreateDefaultSubobject<UQAISensorNearbyEnemiesComponent>("SensorNearbyEnemies");
}

void AQAIController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_interactionSensor", &AQAIController::m_interactionSensor);
    c.Property("m_behaviorComponent", &AQAIController::m_behaviorComponent);
    c.Property("m_spawnInfo", &AQAIController::m_spawnInfo);
    c.Property("m_sensorVisionComponent", &AQAIController::m_sensorVisionComponent);
    c.Property("m_sensorHearingComponent", &AQAIController::m_sensorHearingComponent);
    c.Property("m_sensorNearbyEnemiesComponent", &AQAIController::m_sensorNearbyEnemiesComponent);
    c.Property("m_lodLevel", &AQAIController::m_lodLevel, CPF_Transient);
    c.Property("m_roamingLocNavMeshSearchExtent", &AQAIController::m_roamingLocNavMeshSearchExtent, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_respawnRadius", &AQAIController::m_respawnRadius, CPF_Transient | CPF_BlueprintVisible);
    c.Property("m_respawnVisibilityVolume", &AQAIController::m_respawnVisibilityVolume, CPF_Transient | CPF_BlueprintVisible);
    c.Property("m_focusLookAtOnly", &AQAIController::m_focusLookAtOnly, CPF_Transient | CPF_BlueprintVisible);
    c.Function("GetSpecialAction", &AQAIController::GetSpecialAction, FUNC_BlueprintCallable);
    c.Function("GetStance", &AQAIController::GetStance, FUNC_BlueprintCallable);
    c.Function("IsHumanType", &AQAIController::IsHumanType, FUNC_BlueprintCallable);
    c.Function("SetSpecialAction", &AQAIController::SetSpecialAction, FUNC_BlueprintCallable);
}

// The order matters: first the data row, then the special action, whose perception values are
// looked up in that row. Activation comes last, once the pawn is set up. Both sign-ups happen even
// when the pawn is no AI pawn, and UnPossess takes them back the same way.
void AQAIController::Possess(APawn* inPawn)
{
    Super::Possess(inPawn);
    // the AI world's list of agents is what spawning, the spawn director and the debug views walk
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddAI(this);
    // perception: the zone's noises and shared targets reach the sensors
    if (AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this)) zone->AddAISensors(this);
    AQPawnAI* pawn = GetPawnAI();
    if (!pawn)
    {
        if (inPawn) UE_LOG(LogQAI, Error, "AQAIController::Possess: %s is no AI pawn (%s)", *inPawn->GetName(), *GetName());
        return;
    }
    pawn->SetTeamIndex(AQPawnAI::IsHumanEnemyType(pawn->GetEnemyType()) ? QTI_TeamRaiders : QTI_TeamZombies);
    if (UQAIPathFollowerComponent* pathFollower = GetPathFollowerComponent())
    {
        pathFollower->m_characterMovement = Cast<UQMovementComp_CharacterAI>(pawn->GetCharacterMovement());
    }
    UpdateCharacterData();
    // OnAIStanceChanged runs only for a real change and after the new value is in place; a pawn
    // that is idle already is still marked for replication.
    const QE_AIStance oldStance = pawn->m_stance;
    pawn->m_stance = QAIS_Idle;
    // With push-model replication a write alone is not sent; the property has to be marked dirty.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_stance, pawn);
    if (oldStance != QAIS_Idle) pawn->OnAIStanceChanged();
    // -1 three times: the perception values come from the row alone.
    SetSpecialAction(QAISA_NoAction, -1.0f, -1.0f, -1.0f);
    UpdateComponentActivation();
}

void AQAIController::UnPossess()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveAI(this);
    if (AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this)) zone->RemoveAISensors(this);
    // Has to precede Super::UnPossess, which lets go of the pawn GetPawnAI depends on.
    if (AQPawnAI* pawn = GetPawnAI(); pawn && pawn->m_stance != QAIS_NoneSet)
    {
        pawn->m_stance = QAIS_NoneSet;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_stance, pawn);
        pawn->OnAIStanceChanged();
    }
    m_hasCharacterData = false;
    Super::UnPossess();
}

// Remembers the result of the last cast, since many methods here ask for it. The class is compared
// along with the pointer, because a new pawn can be given the address of a destroyed one; without
// a pawn the cache is not consulted.
AQPawnAI* AQAIController::GetPawnAI() const
{
    const APawn* pawn = GetPawn();
    if (!pawn) return nullptr;
    if (pawn != m_pawnAIOf || pawn->GetClass() != m_pawnAIClass)
    {
        m_pawnAIOf = pawn;
        m_pawnAIClass = pawn->GetClass();
        m_pawnAI = Cast<AQPawnAI>(const_cast<APawn*>(pawn));
    }
    return m_pawnAI;
}

QE_AISpecialAction AQAIController::GetSpecialAction() const
{
    const AQPawnAI* pawn = GetPawnAI();
    return pawn ? pawn->m_specialAction : QAISA_NoAction;
}

QE_AIStance AQAIController::GetStance() const
{
    const AQPawnAI* pawn = GetPawnAI();
    return pawn ? pawn->m_stance : QAIS_Idle;
}

void AQAIController::SetSpecialAction(QE_AISpecialAction specialAction, float visionRange, float visionAngle, float hearingMult)
{
    AQPawnAI* pawn = GetPawnAI();
    if (!pawn) return;
    pawn->m_specialAction = specialAction;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_specialAction, pawn);
    // First the row's values for this action, then the arguments over them: a call with 1500, -1,
    // -1 sets a vision range of 1500 and takes angle and hearing from the row. Without a row, a
    // value passed as -1 keeps what was set before.
    if (const FQS_CharacterDataTableRow* row = GetCharacterData())
    {
        const FQS_CharacterDataTableRow::FPerception values = row->GetValuesByType(specialAction, pawn->m_corpseSpawnVariation);
        m_specialActionHearingMultiplier = values.m_hearingRangeMultiplier;
        m_specialActionVisionRange = values.m_visionRange;
        m_specialActionVisionAngle = values.m_visionAngle;
    }
    if (visionRange != -1.0f) m_specialActionVisionRange = visionRange;
    if (visionAngle != -1.0f) m_specialActionVisionAngle = visionAngle;
    if (hearingMult != -1.0f) m_specialActionHearingMultiplier = hearingMult;
}

void AQAIController::SetLODLevel(QE_AILODLevel level)
{
    m_lodLevel = level;
    UpdateComponentActivation();
}

void AQAIController::UpdateComponentActivation()
{
    // a valid target or a path still to follow keeps a disabled AI running
    const bool hasValidTarget = HasValidTarget();
    UQAIPathFollowerComponent* pathFollower = GetPathFollowerComponent();
    const bool needsPathFollowing = pathFollower && pathFollower->IsMovingDirectly();
    bool active = true;
    // The level of detail counts only when both reasons to run are absent, so an AI below
    // QAILOD_Active that has a target stays active. The answer holds until the next call.
    if (!hasValidTarget && !needsPathFollowing)
    {
        active = m_lodLevel == QAILOD_Active;
        if (!active) UE_LOG(LogQAI, Display, "AI deactivates its pathfinding and behavior.");
    }
    UQAIPathFinderComponent* pathFinder = GetPathFinderComponent();
    if (pathFinder) pathFinder->SetActive(active, false);
    // Finder and follower can be one and the same component, which is then set only once.
    if (pathFollower && pathFollower != pathFinder) pathFollower->SetActive(active, false);
    if (m_interactionSensor) m_interactionSensor->SetActive(active, false);
    if (m_behaviorComponent) m_behaviorComponent->SetActive(active, false);
    // The flag is true only for a disabled AI whose debug texts are on. Inside, it is known to
    // differ from the wanted value, so negating it is enough, and it is marked dirty only on a
    // change.
    if (AQPawnAI* pawn = GetPawnAI(); pawn && pawn->m_isLODDisabled != (pawn->m_shouldUpdateDebugTexts && !active))
    {
        pawn->m_isLODDisabled = !pawn->m_isLODDisabled;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isLODDisabled, pawn);
    }
}

void AQAIController::SetRoamingRadius(float radius)
{
    if (radius >= 0.0f) m_roamingRadius = radius;
}

FVector AQAIController::GetRoamingLocation() const
{
    return IsRoamingOverrideActive() ? m_roamingLocationOverride : m_roamingLocation;
}

float AQAIController::GetRangeByTimeSinceEvent() const
{
    // Uses the same test as GetRoamingLocation, so place and radius change over together.
    return IsRoamingOverrideActive() ? m_roamingRadiusOverride : m_roamingRadius;
}

bool AQAIController::IsRoamingOverrideActive() const
{
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // Set at 100 with a duration of 20, the override holds at 119 and is over at 120; a duration
    // of 0 never holds.
    return now - m_roamingOverrideSetTimestamp < m_durationToUseRoamingOverrideVariables;
}

void AQAIController::SetRoamingOverride(const FVector& position)
{
    if (!ensureMsgf(!position.IsZero(), "!pos.IsZero()")) return;
    const UWorld* world = GetWorld();
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    m_roamingLocationOverride = position;
    // Without a row the duration is 0, so the call leaves no override in force. A later call
    // replaces place, radius and duration and starts the time anew.
    m_roamingRadiusOverride = row ? row->m_roamingDistanceAfterAlerted : 0.0f;
    m_durationToUseRoamingOverrideVariables =
        row ? FMath::FRandRange(row->m_roamingDurationAfterAlertedMin, row->m_roamingDurationAfterAlertedMax) : 0.0f;
    m_roamingOverrideSetTimestamp = world ? world->GetTimeSeconds() : 0.0f;
}

// Asking has an effect: a true answer stores the time, and further calls give false until
// m_resetEventRetriggerDelay has passed. Ask once per decision and act on the answer.
bool AQAIController::ShouldReset()
{
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    // asked every frame, and most rows have no reset range: that answer needs only the row, not the
    // pawn, the world or the roaming state (their checks below are for the rows that reset)
    if (row && !(row->m_resetRange > 0.0f)) return false;
    const APawn* pawn = GetPawn();
    const UWorld* world = GetWorld();
    if (!ensureMsgf(pawn, "pawn") || !ensureMsgf(world, "world") || !ensureMsgf(row, "m_characterData")) return false;
    if (!m_isRoamingLocationOnNavMesh) return false;
    const float now = world->GetTimeSeconds();
    if (now - m_lastResetEventTime < row->m_resetEventRetriggerDelay) return false;
    // Squared on both sides to save the root: with a range of 3000, a squared distance below
    // 9000000 means no reset.
    if (FVector::DistSquared(m_roamingLocation, pawn->GetActorLocation()) < row->m_resetRange * row->m_resetRange) return false;
    m_lastResetEventTime = now;
    return true;
}

FVector AQAIController::GetFocalPoint() const
{
    // From the highest priority down. A live actor is answered here so that attack targets get
    // their own aim point; a valid plain position ends the search, so an actor of lower priority
    // cannot win over it, and the base class then answers.
    for (int32 priority = FocusInformation.Priorities.Num() - 1; priority >= 0; --priority)
    {
        const FFocusKnowledge::FFocusItem& item = FocusInformation.Priorities[priority];
        if (const AActor* focusActor = item.Actor.Get())
        {
            FVector location = FVector::ZeroVector;
            GetFocusLocationFrom(focusActor, location);
            return location;
        }
        if (FAISystem::IsValidLocation(item.Position)) break;
    }
    return Super::GetFocalPoint();
}

// Replaces the roaming radius, so one given earlier through SetRoamingRadius is lost. The
// animation gets the address of the controller's own copy, which later rows overwrite in place;
// the caller's row may be a temporary, as in UpdateCharacterData.
void AQAIController::SetCharacterData(const FQS_CharacterDataTableRow& row)
{
    m_characterData = row;
    m_hasCharacterData = true;
    m_roamingRadius = row.m_roamingDistance;
    if (m_interactionSensor) m_interactionSensor->ApplyCharacterData(row);
    const AQPawnAI* pawn = GetPawnAI();
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    if (UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr) anim->SetMovementData(&m_characterData);
}

bool AQAIController::GetSecondsSinceLastPathProblem(float& outSeconds) const
{
    const UQAIPathFollowerComponent* follower = GetPathFollowerComponent();
    const UWorld* world = GetWorld();
    // a follower that never failed has no problem to show
    if (!follower || !world || follower->GetLastPathSearchFailTime() <= 0.0f) return false;
    outSeconds = world->GetTimeSeconds() - follower->GetLastPathSearchFailTime();
    return true;
}

UQAIDodgeComponent* AQAIController::GetDodgeComponent() const
{
    if (m_dodgeComponent.IsValid()) return m_dodgeComponent.Get();
    // most agents have none and ask every tick: the search reads every component's class, so it runs
    // again only once the components have changed since it last found nothing
    const int64 serial = GetComponentsSerial();
    if (m_componentsSerialWithoutDodge == serial) return nullptr;
    m_dodgeComponent = FindComponentByClass<UQAIDodgeComponent>();
    // The serial is kept only for a search that found nothing. After a find it is -1, so a dodge
    // component destroyed later is searched for again.
    m_componentsSerialWithoutDodge = m_dodgeComponent.IsValid() ? -1 : serial;
    return m_dodgeComponent.Get();
}

UQAIFleeOrMeleeComponent* AQAIController::GetFleeOrMeleeComponent() const
{
    if (!m_fleeOrMeleeComponent.IsValid()) m_fleeOrMeleeComponent = FindComponentByClass<UQAIFleeOrMeleeComponent>();
    return m_fleeOrMeleeComponent.Get();
}

UQAIPathFinderComponent* AQAIController::GetPathFinderComponent() const
{
    if (!m_pathFinderComponent.IsValid()) m_pathFinderComponent = FindComponentByClass<UQAIPathFinderComponent>();
    return m_pathFinderComponent.Get();
}

void AQAIController::GetFocusLocationFrom(const AActor* targetActor, FVector& outFocusLocation) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Ctrl - QSTAT_QAI_GetFocusLocationFrom", QSTAT_QAI_GetFocusLocationFrom, STATGROUP_QAI);
    const APawn* pawn = GetPawn();
    // Leaves outFocusLocation as it was; in GetFocalPoint the answer is then the zero vector it
    // starts from.
    if (!targetActor || !pawn) return;
    // an attackable object is aimed at where it is nearest, not at its middle
    if (const UQAIAttackTargetComponent* attackTarget = targetActor->FindComponentByClass<UQAIAttackTargetComponent>())
    {
        attackTarget->GetFocusLocation(pawn->GetActorLocation(), outFocusLocation);
        return;
    }
    const USceneComponent* root = targetActor->GetRootComponent();
    outFocusLocation = root ? root->GetComponentLocation() : FVector::ZeroVector;
}

void AQAIController::UpdateCharacterData()
{
    const AQPawnAI* pawn = Cast<AQPawnAI>(GetPawn());
    const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
    if (!row) return;
    // the controller's own row may be what the pawn answers with: copy before assigning
    if (row != &m_characterData) SetCharacterData(FQS_CharacterDataTableRow(*row));
    // Runs also when the row was already the controller's own, so weapon and components are
    // brought up to date at every call that has a row.
    if (AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand))
    {
        weapon->m_raiseWeaponDelay = m_characterData.m_raiseWeaponDelay;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQWeapon, m_raiseWeaponDelay, weapon);
    }
    TArray<UActorComponent*> components;
    GetComponents(components);
    for (UActorComponent* component : components)
        if (IQInterface_CharacterData* user = Cast<IQInterface_CharacterData>(component)) user->UpdateFromCharacterData(m_characterData);
}

void AQAIController::ClearAllFocus()
{
    for (EAIFocusPriority::Type priority = 0; priority <= EAIFocusPriority::LastFocusPriority; ++priority) ClearFocus(priority);
}

void AQAIController::SetRoamingLocation(const FVector& location)
{
    // The raw point is kept when projection fails, but the false flag makes ShouldReset answer
    // false, so the AI is not called back to a place off the mesh.
    m_roamingLocation = location;
    FVector projected;
    m_isRoamingLocationOnNavMesh = CanProjectToNavMesh(this, location, projected);
    if (m_isRoamingLocationOnNavMesh)
    {
        m_roamingLocation = projected;
        return;
    }
    const APawn* pawn = GetPawn();
    UE_LOG(LogQAI, Error, "Roaming Location not acceptable (Cannot project to nav mesh): %s. Pawn: %s",
           *location.ToString(), pawn ? *pawn->GetName() : "No Pawn");
}

bool AQAIController::CanProjectToNavMesh(const UObject* worldContext, const FVector& point, FVector& outProjected)
{
    const UNavigationSystem* navSystem = worldContext && worldContext->GetWorld() ? UNavigationSystem::GetNavigationSystem(worldContext) : nullptr;
    const ANavigationData* navData = navSystem ? navSystem->GetMainNavData() : nullptr;
    FNavLocation projected;
    // INVALID_NAVEXTENT leaves the search box to the navigation data's default. outProjected is
    // written only on success.
    if (!navData || !navSystem->ProjectPointToNavigation(point, projected, INVALID_NAVEXTENT, navData)) return false;
    outProjected = projected.Location;
    return true;
}

void AQAIController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Looked up by class once Super has finished, so components added by a subclass or blueprint
    // can be found as well as those of the constructor. For the pointers set there, the result of
    // this search replaces them.
    m_pathFinderComponent = FindComponentByClass<UQAIPathFinderComponent>();
    m_pathFollowerComponent = FindComponentByClass<UQAIPathFollowerComponent>();
    m_interactionSensor = FindComponentByClass<UQInteractionSensorAIComponent>();
    m_behaviorComponent = FindComponentByClass<UQAIBehaviorComponent>();
    m_sensorVisionComponent = FindComponentByClass<UQAISensorVisionComponent>();
    m_sensorHearingComponent = FindComponentByClass<UQAISensorHearingComponent>();
    m_sensorNearbyEnemiesComponent = FindComponentByClass<UQAISensorNearbyEnemiesComponent>();
    m_dodgeComponent = FindComponentByClass<UQAIDodgeComponent>();
    m_fleeOrMeleeComponent = FindComponentByClass<UQAIFleeOrMeleeComponent>();
}

float AQAIController::GetVisionRange() const
{
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    const AQPawnAI* pawn = GetPawnAI();
    if (!row) return 0.0f;
    // With a row range of 2000 and a combat modifier of 1.5, an AI in combat sees 3000; a special
    // action with a range of 800 gives 1200, as the modifier applies to either base.
    float range = pawn && pawn->m_specialAction != QAISA_NoAction ? m_specialActionVisionRange : row->m_visionRange;
    if (pawn && pawn->m_stance == QAIS_InCombat) range *= row->m_visionRangeCombatModifier;
    return range;
}

void AQAIController::PawnPendingDestroy(APawn* inPawn)
{
    const AQPawnAI* pawn = Cast<AQPawnAI>(inPawn);
    if (!ensureMsgf(pawn, "ownerPawn"))
    {
        Super::PawnPendingDestroy(inPawn);
        return;
    }
    if (pawn->m_spawningState != QE_DecidedSpawningState::FromPool)
    {
        Super::PawnPendingDestroy(inPawn);
        return;
    }
    // back to the pool with its pawn
    if (inPawn != GetPawn()) return;
    // Super is not called on this path, since the engine's version can destroy the controller,
    // which is to be used again with its pawn. UnPossess does the sign-off instead.
    UnPossess();
    ChangeState(NAME_Inactive);
}

bool AQAIController::IsPathPointTowards(const FVector& from, const FVector& pathPoint, const FVector& interactionLocation)
{
    // Positive for an angle below 90 degrees: from the origin, a path point at (100, 0, 0) and a
    // target at (50, 50, 0) give about 0.71 and true. A right angle, or a point equal to from,
    // gives 0 and false.
    return FVector::DotProduct((pathPoint - from).GetSafeNormal(), (interactionLocation - from).GetSafeNormal()) > 0.0f;
}

bool AQAIController::IsNavTargetCorrectDirection(const FVector& interactionLocation) const
{
    const UQAIPathFollowerComponent* pathFollower = GetPathFollowerComponent();
    const APawn* pawn = GetPawn();
    FNavPathPoint point;
    if (!pathFollower || !pawn || !pathFollower->GetCurrentPathPoint(point)) return false;
    return IsPathPointTowards(pawn->GetActorLocation(), point.Location, interactionLocation);
}

UQAIPathFollowerComponent* AQAIController::GetPathFollowerComponent() const
{
    if (!m_pathFollowerComponent.IsValid()) m_pathFollowerComponent = FindComponentByClass<UQAIPathFollowerComponent>();
    return m_pathFollowerComponent.Get();
}

// Picks one source for the rotation: root motion, turning and interpolation leave it alone,
// m_focusLookAtOnly takes the direction of travel, and otherwise the focal point decides.
void AQAIController::UpdateControlRotation(float deltaTime, bool bUpdatePawn)
{
    APawn* pawn = GetPawn();
    if (!pawn) return;
    const AQPawn* qPawn = Cast<AQPawn>(pawn);
    if (pawn->m_hasRootMotionRotation || (qPawn && qPawn->IsTurningIntoZombie()))
    {
        // The move focus goes too, so an old one cannot turn the pawn once the root motion is
        // over.
        ClearFocus(EAIFocusPriority::Move);
        return;
    }
    if (qPawn && qPawn->IsInterpolatingRotation()) return;
    const USceneComponent* root = pawn->GetRootComponent();
    FRotator rotation;
    if (m_focusLookAtOnly)
    {
        const FVector velocity = pawn->GetVelocity();
        // A pawn standing still has no direction of travel and keeps its last control rotation.
        if (velocity.IsZero()) return;
        rotation = velocity.Rotation();
        rotation.Pitch = 0.0f;
        rotation.Roll = 0.0f;
    }
    else
    {
        const FVector focalPoint = GetFocalPoint();
        // Without a valid focal point the present facing is used, so the pawn does not swing round
        // to a zero rotation.
        if (FAISystem::IsValidLocation(focalPoint)) rotation = (focalPoint - (root ? root->GetComponentLocation() : pawn->GetActorLocation())).Rotation();
        else rotation = root ? root->GetComponentRotation() : pawn->GetActorRotation();
        // the flat-pitch rule on the ground belongs to path following, which the controller has not
    }
    // Brings the yaw into the range from 0 up to 360, so -90 becomes 270.
    rotation.Yaw = FRotator::ClampAxis(rotation.Yaw);
    SetControlRotation(rotation);
}

bool AQAIController::IsHumanType() const
{
    // Reads the type from the spawn info, while Possess picks the team by the pawn's own type;
    // without spawn info or pawn the answer is false.
    return m_spawnInfo && GetPawn() && AQPawnAI::IsHumanEnemyType(static_cast<QE_EnemyType>(m_spawnInfo->m_enemyType));
}
