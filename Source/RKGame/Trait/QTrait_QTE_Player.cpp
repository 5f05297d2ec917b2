/*
 * Lets the grabbed player steer a camera that is being pulled about a target on the attacker, and
 * turns two quick presses into a counter-attack or a miss. Activation resets the struggle's values
 * everywhere, then sets up camera modifier, target actors and input only where the pawn is locally
 * controlled. Each tick there builds an aiming plane, measures the aim on it, turns the modifier's
 * rotation and then decides which attack is in hand; a press acts on that decision. Finishing
 * takes input, targets, HUD arrow and camera back, and a client then asks the server to finish its
 * copy.
 */
#include "Trait/QTrait_QTE_Player.h"

#include "Camera/QCameraModifier_QTE.h"
#include "Camera/QPlayerCamera.h"
#include "Components/SkeletalMeshComponent.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QCheatManager.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QInterface_QTETarget.h"
#include "Trait/QQTERandom.h"
#include "Trait/QQTEStruggle.h"

IMPLEMENT_CLASS(UQTrait_QTE_Player, "/Script/RKGame", CLASS_Config)

DECLARE_CYCLE_STAT("QTE_Player_Tick", QSTAT_QTEPlayerTick, STATGROUP_QGameplay);

// One static switch: it turns the aiming plane's drawing on for every locally controlled trait of
// this class.
bool UQTrait_QTE_Player::s_debugQTE = false;

namespace
{
const FName NAME_QTEPlayerInputComponent("QTEInputComponent");
// The axis and action names have to match the project's input mappings; a name without a mapping
// leaves its handler uncalled.
const FName NAME_QTEPlayerLookRL("QTE LookRL");
const FName NAME_QTEPlayerLookUD("QTE LookUD");
const FName NAME_QTEPlayerPrimaryFire("Start primary fire");
const FName NAME_QTEPlayerSecondaryFire("Start secondary fire");
// Within this distance StepToward lands on its target instead of creeping toward it.
constexpr float QTEPlayerValueTolerance = 1e-4f;
// Compared with a squared length, so an aim within 0.0001 of the centre has no arrow direction.
constexpr float QTEPlayerArrowMinSizeSquared = 1e-8f;
constexpr float QTEPlayerModifierZeroTolerance = 1e-4f;  // degrees, as the modifier's own test
constexpr float QTEPlayerDebugAxisLength = 10.0f;
constexpr float QTEPlayerCheckRadius = 50.0f;
// Degrees for the polar check, on both sides of zero and beyond a right angle, so that a lost sign
// or quadrant would show.
constexpr float QTEPlayerCheckAngles[] = {-170.0f, -100.0f, -20.0f, 0.0f, 20.0f, 100.0f, 170.0f};
}  // namespace

UQTrait_QTE_Player::UQTrait_QTE_Player(const FObjectInitializer& init) : Super(init)
{
    // The client's finish names the trait to the server by this name, so both sides need the same
    // one.
    m_name = FName("QTrait_QTE_Player");
}

void UQTrait_QTE_Player::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_QTE_Player;
    // The transient members are links that belong to a running struggle and are not saved. Object
    // pointers are registered so that garbage collection knows of them.
    c.Property("m_cameraModifier", &T::m_cameraModifier, CPF_Transient);
    c.Property("m_modifiedCamera", &T::m_modifiedCamera, CPF_Transient);
    c.Property("m_owningPlayerController", &T::m_owningPlayerController, CPF_Transient);
    c.Property("m_QTEInputComponent", &T::m_QTEInputComponent, CPF_InstancedReference | CPF_Transient);
    c.Property("m_targetActors", &T::m_targetActors, CPF_Transient);
    c.Property("m_attackInputTriggerTime", &T::m_attackInputTriggerTime, CPF_Edit | CPF_BlueprintVisible);
    // Blueprints find these functions by the registered string, so renaming one breaks the graphs
    // that call it.
    c.Function("EnableQTEControlScheme", &T::EnableQTEControlScheme, FUNC_BlueprintCallable);
    c.Function("LookRL", &T::LookRL, FUNC_BlueprintCallable);
    c.Function("LookUD", &T::LookUD, FUNC_BlueprintCallable);
    c.Function("KeyPressed_Trigger", &T::KeyPressed_Trigger, FUNC_BlueprintCallable);
    c.Function("AddShake", &T::AddShake, FUNC_BlueprintCallable);
    c.Function("SetTargetVisibility", &T::SetTargetVisibility, FUNC_BlueprintCallable);
}

// ---- helpers --------------------------------------------------------------------------------------

bool UQTrait_QTE_Player::IsLocallyControlledPawn() const
{
    // A missing pawn counts as not local, so OnTickTrait can use the pawn unchecked after a true
    // answer.
    const AQPawn* pawn = GetTraitPawn();
    return pawn && pawn->IsLocallyControlled();
}

// Null without a struggle or without settings. The pointer leads into the struggle's own array, so
// fetch it again rather than keep it: ActivatedTrait may add an element there.
const FQQTEDifficultySetting* UQTrait_QTE_Player::GetDifficulty() const
{
    if (!m_struggle || m_struggle->m_difficultySettings.IsEmpty()) return nullptr;
    // an index the struggle lacks plays its first setting (reported at activation)
    const int32 index = m_struggle->m_difficultySettings.IsValidIndex(m_difficultyIndex) ? m_difficultyIndex : 0;
    return &m_struggle->m_difficultySettings[index];
}

// Aiming uses the first area alone. UpdateCurrentAttack therefore yields only index 0 or -1, even
// when the struggle lists more areas and has an actor for each.
const FQQTETargetArea* UQTrait_QTE_Player::GetTargetArea() const
{
    return m_struggle && !m_struggle->m_targetAreas.IsEmpty() ? &m_struggle->m_targetAreas[0] : nullptr;
}

// Covers the share deltaSeconds * speed of the remaining gap, capped at the whole gap so a long
// frame can not overshoot. From 0 toward 10 at speed 2 over 0.1 s the share is 0.2 and the result
// 2. Speed 0 means no easing: the target is returned at once.
float UQTrait_QTE_Player::StepToward(float current, float target, float deltaSeconds, float speed)
{
    if (speed == 0.0f || FMath::Abs(target - current) <= QTEPlayerValueTolerance) return target;
    return current + (target - current) * FMath::Clamp(deltaSeconds * speed, 0.0f, 1.0f);
}

// Derives the plane from the target socket on the attacker's mesh and the current view: the player
// camera's, or the pawn's own where there is no such camera. Without a pawn, struggle or attacker
// mesh it returns false and leaves the outputs untouched, so callers must test the answer before
// using them.
bool UQTrait_QTE_Player::GetAimingPlane(FQQTEAimingPlane& r_plane, FVector& r_viewLocation, FVector& r_viewDirection) const
{
    const AQPawn* pawn = GetTraitPawn();
    const AQPawn* attacker = m_otherPawnTrait ? m_otherPawnTrait->GetTraitPawn() : nullptr;
    const USkeletalMeshComponent* attackerMesh = attacker ? attacker->GetMesh() : nullptr;
    if (!pawn || !m_struggle || !attackerMesh) return false;
    const AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController());
    const AQPlayerCamera* camera = controller ? Cast<AQPlayerCamera>(controller->PlayerCameraManager) : nullptr;
    FRotator cameraRotation;
    if (camera)
    {
        r_viewLocation = camera->GetCameraLocation();
        cameraRotation = camera->GetCameraRotation();
        r_viewDirection = cameraRotation.Vector();
    }
    else
    {
        r_viewLocation = pawn->GetPawnViewLocation();
        r_viewDirection = pawn->GetViewDirection();
        cameraRotation = r_viewDirection.Rotation();
    }
    const FQQTETargetArea* target = GetTargetArea();
    const FVector socket = attackerMesh->GetSocketLocation(target ? target->m_targetSocketName : NAME_None);
    const FVector centre = FQQTEAimingPlane::GetTargetCentre(socket, r_viewLocation, m_struggle->m_targetDistanceToPlayer);
    r_plane = FQQTEAimingPlane::Make(centre, r_viewLocation, cameraRotation);
    return true;
}

// ---- starting -------------------------------------------------------------------------------------

void UQTrait_QTE_Player::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    // Stored before the base call, so the index is in place for whatever that call sets off.
    m_difficultyIndex = data.m_intParam1;
    Super::ApplyTraitExecutionData(data);
}

void UQTrait_QTE_Player::ActivatedTrait()
{
    // The resets come before the base activation, so that any state change made in there meets
    // fresh values and not those of the previous struggle.
    m_lookInputX = 0.0f;
    m_lookInputY = 0.0f;
    m_targetVisible = true;
    m_shakeRadius = 0.0f;
    m_shakeAngle = 0.0f;
    m_lastAttackPressTime = 0.0f;
    // Zero also marks that no shake has been picked yet; OnSetQTEState tests for it at the first
    // idle.
    m_nextShakeDelay = 0.0f;
    m_pushForceChangeDelay = 0.0f;
    m_pushForce = 0.0f;
    m_outsideTargetTime = 0.0f;
    m_hasLeftTarget = false;
    m_targetZoneSizeModifier = 1.0f;
    m_pushForceModifier = 1.0f;
    // A grace timer left from an earlier struggle would clear an attack of this one.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_forgivenessTimer);
    m_modifiedCamera = nullptr;
    m_owningPlayerController = nullptr;

    Super::ActivatedTrait();
    AQPawn* pawn = GetTraitPawn();
    if (!pawn)
    {
        UE_LOG(LogQPawn, Error, "UQTrait_QTE_Player::ActivatedTrait: No trait pawn!");
        // The base activation may have ended the trait already, so it is cancelled only while it
        // still runs.
        if (IsTraitRunning()) CancelTrait();
        return;
    }
    if (!m_struggle)
    {
        UE_LOG(LogQPawn, Error, "UQTrait_QTE_Player::ActivatedTrait: No struggleData!");
        if (IsTraitRunning()) CancelTrait();
        return;
    }
    if (!IsTraitRunning()) return;
    // With one default setting added, GetDifficulty has something to return for this struggle. It
    // is written into the struggle object itself, so whoever else holds that object sees it too.
    if (m_struggle->m_difficultySettings.IsEmpty()) m_struggle->m_difficultySettings.Add(FQQTEDifficultySetting());
    if (!m_struggle->m_difficultySettings.IsValidIndex(m_difficultyIndex))
        UE_LOG(LogQTrait, Warning, "UQTrait_QTE_Player::ActivatedTrait: %s has no difficulty %d (of %d); the first one is used", *m_struggle->GetName(),
               m_difficultyIndex, m_struggle->m_difficultySettings.Num());
    // Both modifiers were set to 1 above, so a pawn without the attribute component keeps its
    // target actors and push force unscaled.
    if (const UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent())
    {
        QGameplayContextInformation context;
        pawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
        attributes->AdjustValueByAttributeQuery(QGameplayNames::ZombieGrabTargetZoneSizeModifier, &context, m_targetZoneSizeModifier);
        attributes->AdjustValueByAttributeQuery(QGameplayNames::ZombieGrabCamShakeModifier, &context, m_pushForceModifier);
    }
    // Other machines stop here with state and difficulty but no camera, targets or input. So does
    // a victim without an attacker, as there is no mesh to aim at.
    if (!m_otherPawnTrait || !m_otherPawnTrait->GetTraitPawn() || !pawn->IsLocallyControlled()) return;

    // the grabbed player's machine: camera, targets and input
    m_owningPlayerController = Cast<AQPlayerController>(pawn->GetController());
    if (m_owningPlayerController)
    {
        m_owningPlayerController->CloseAllIngameMenus();
        // Remembered separately from the controller, so that the finish removes the modifier from
        // the same camera that received it.
        m_modifiedCamera = Cast<AQPlayerCamera>(m_owningPlayerController->PlayerCameraManager);
        // Added only when none is held, so a repeated activation does not stack a second modifier
        // on the camera.
        if (!m_cameraModifier && m_modifiedCamera)
            m_cameraModifier = Cast<UQCameraModifier_QTE>(m_modifiedCamera->AddNewCameraModifier(UQCameraModifier_QTE::StaticClass()));
    }
    UWorld* world = GetWorld();
    // Starts at the number of actors already there, so a repeated activation adds only the missing
    // ones. An area without a usable actor type still adds a null, which keeps indices equal to
    // those of m_targetAreas: areas with type, none, type give actor, null, actor.
    for (int32 i = m_targetActors.Num(); world && i < m_struggle->m_targetAreas.Num(); ++i)
    {
        UClass* type = m_struggle->m_targetAreas[i].m_targetActorType.Get();
        AActor* actor = nullptr;
        if (type && type->IsChildOf(AActor::StaticClass()))
        {
            FActorSpawnParameters params;
            params.Owner = pawn;
            params.Instigator = pawn;
            // The spawn place is never seen: a target shows only after m_hasLeftTarget, and by
            // then the idle tick has moved it to the plane's centre.
            actor = world->SpawnActor<AActor>(type, pawn->GetActorLocation(), FRotator::ZeroRotator, params);
        }
        m_targetActors.Add(actor);
    }
    ScaleTargetActors();
    // The flag pairs each push with one pop, so a component that is already on the stack is not
    // pushed again.
    if (!m_inputComponentPushed)
    {
        SetupInputComponent();
        // SetupInputComponent can leave the component null, for a controller that is not local for
        // instance; then nothing is pushed and the flag stays false.
        if (m_owningPlayerController && m_QTEInputComponent)
        {
            m_owningPlayerController->PushInputComponent(m_QTEInputComponent);
            m_inputComponentPushed = true;
        }
    }
    // the targets just made show only once the struggle proper lets them
    UpdateTargetVisibility();
    VerifyAimingPlane();
}

// Scales each actor so that its default radius becomes the difficulty's radius times the zone
// modifier. A target radius of 30, a default radius of 50 and a modifier of 1.5 give a scale of
// 0.9. Areas with a default radius of zero or less are skipped, which also avoids the division by
// zero.
void UQTrait_QTE_Player::ScaleTargetActors()
{
    for (int32 i = 0; m_struggle && i < m_targetActors.Num() && i < m_struggle->m_targetAreas.Num(); ++i)
    {
        AActor* actor = m_targetActors[i];
        const FQQTETargetArea& area = m_struggle->m_targetAreas[i];
        USceneComponent* root = actor ? actor->GetRootComponent() : nullptr;
        const FQQTEDifficultySetting* difficulty = GetDifficulty();
        if (!root || !difficulty || area.m_targetActorDefaultRadius <= 0.0f) continue;
        root->SetWorldScale3D(FVector(m_targetZoneSizeModifier * difficulty->m_targetRadius / area.m_targetActorDefaultRadius));
    }
}

// Checks that the plane's two conversions undo each other, first for four unit points and then for
// pull points at radius 50. A mismatch is reported by the ensure and changes nothing in the
// struggle.
void UQTrait_QTE_Player::VerifyAimingPlane() const
{
    FQQTEAimingPlane plane;
    FVector viewLocation, viewDirection;
    if (!GetAimingPlane(plane, viewLocation, viewDirection)) return;
    for (const FVector2D cartCoord : {FVector2D(1.0f, 0.0f), FVector2D(-1.0f, 0.0f), FVector2D(0.0f, 1.0f), FVector2D(0.0f, -1.0f)})
    {
        const FVector2D result = plane.WorldToPlane(plane.PlaneToWorld(cartCoord));
        ensureMsgf(cartCoord.Equals(result, PlaneCheckTolerance), "cartCoord.Equals(result, 0.01f)");
    }
    for (const float angle : QTEPlayerCheckAngles)
    {
        const FVector2D result = plane.WorldToPlane(plane.GetPullPoint(QTEPlayerCheckRadius, angle));
        const float resultAngle = FMath::RadiansToDegrees(FMath::Atan2(result.Y, result.X));
        ensureMsgf(FMath::Abs(result.Size() - QTEPlayerCheckRadius) <= PlaneCheckTolerance, "polar radius round trip");
        ensureMsgf(FMath::Abs(FQQTEAimingPlane::WrapAngle(resultAngle - angle)) <= PlaneCheckTolerance, "polar angle round trip");
    }
}

// ---- input ----------------------------------------------------------------------------------------

void UQTrait_QTE_Player::SetupInputComponent()
{
    // Makes or reuses the component and binds it, but does not push it: each caller decides that
    // from m_inputComponentPushed.
    if (!m_owningPlayerController)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_Player::SetupInputComponent: No controller!");
        return;
    }
    // input exists only where the player sits; the server's copy of a remote player's controller has none
    if (!m_owningPlayerController->IsLocalController()) return;
    // a component made for another controller (one that possessed the pawn before) is not reused
    if (m_QTEInputComponent && (m_QTEInputComponent->GetOuter() != m_owningPlayerController || m_QTEInputComponent->IsPendingKill()))
        m_QTEInputComponent = nullptr;
    if (!m_QTEInputComponent)
    {
        // The controller is the outer, which is what the reuse test above compares.
        m_QTEInputComponent = NewObject<UInputComponent>(m_owningPlayerController, UInputComponent::StaticClass(), NAME_QTEPlayerInputComponent);
        m_QTEInputComponent->RegisterComponent();
    }
    // Without this a second set-up would bind the buttons twice, and a single press would reach
    // KeyPressed_Trigger twice in one frame and count as a pair.
    m_QTEInputComponent->ClearActionBindings();
    // the axes too: each set-up binds them again
    m_QTEInputComponent->AxisBindings.Reset();
    m_QTEInputComponent->BindAxis(NAME_QTEPlayerLookRL, this, &UQTrait_QTE_Player::LookRL);
    m_QTEInputComponent->BindAxis(NAME_QTEPlayerLookUD, this, &UQTrait_QTE_Player::LookUD);
    // Both buttons share one handler, so one press of each in quick succession is a pair as well.
    m_QTEInputComponent->BindAction(NAME_QTEPlayerPrimaryFire, IE_Pressed, this, &UQTrait_QTE_Player::KeyPressed_Trigger);
    m_QTEInputComponent->BindAction(NAME_QTEPlayerSecondaryFire, IE_Pressed, this, &UQTrait_QTE_Player::KeyPressed_Trigger);
}

// Does nothing when the scheme is already in the wanted state, so repeated calls are harmless to
// the stack. The flag changes only after a real push or pop; without a controller or component it
// keeps its value.
void UQTrait_QTE_Player::EnableQTEControlScheme(bool bEnable)
{
    if (bEnable == m_inputComponentPushed) return;
    const AQPawn* pawn = GetTraitPawn();
    m_owningPlayerController = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (!m_owningPlayerController) return;
    if (!m_QTEInputComponent) SetupInputComponent();
    if (!m_QTEInputComponent) return;
    if (bEnable)
        m_owningPlayerController->PushInputComponent(m_QTEInputComponent);
    else
        m_owningPlayerController->PopInputComponent(m_QTEInputComponent);
    m_inputComponentPushed = bEnable;
}

void UQTrait_QTE_Player::LookRL(float Val)
{
    // A value that is not finite counts as no input. It would otherwise enter the modifier's
    // rotation, which is built up from frame to frame, and stay there.
    m_lookInputX = FMath::Clamp(FMath::IsFinite(Val) ? Val : 0.0f, -1.0f, 1.0f);
}

void UQTrait_QTE_Player::LookUD(float Val)
{
    // The sign is turned round here, so an input of 1 lowers the pitch in UpdateIdleCamera.
    m_lookInputY = FMath::Clamp(FMath::IsFinite(Val) ? -Val : 0.0f, -1.0f, 1.0f);
}

// Pairs presses by world time. With m_attackInputTriggerTime at 0.3, a press at 10.0 is only
// stored and one at 10.2 triggers; had the second come at 10.5, it would be stored as the first
// press of a new pair.
void UQTrait_QTE_Player::KeyPressed_Trigger()
{
    const UWorld* world = GetWorld();
    checkf(world, "world");
    const float now = world->GetTimeSeconds();
    if (now - m_lastAttackPressTime > m_attackInputTriggerTime)
    {
        // a single press only counts once a second one follows in time
        m_lastAttackPressTime = now;
        return;
    }
    TriggerAttack();
}

void UQTrait_QTE_Player::TriggerAttack()
{
    // Forgetting the press makes a third quick one start a new pair instead of triggering again.
    m_lastAttackPressTime = 0.0f;
    // Presses during the grab-in or an outcome, or while the target is switched off, have no
    // effect beyond using up the pair.
    if (m_QTEState != QQTES_Idle || !m_targetVisible) return;
    if (m_struggle && m_struggle->m_loopingIdle)
    {
        if (m_currentAttackIndex != -1)
        {
            // The attack index stays in hand through the state change, because the runtime data
            // carries it to the other machines.
            SetQTEState(QQTES_HumanAttack, true);
            RemoveTargetActors();
            return;
        }
        // A miss. Where the attack can not be failed, the state stays idle and the press costs the
        // player only the jolt below.
        if (m_struggle->m_attackCanBeFailed) SetQTEState(QQTES_AIAttack_Failure, true);
        // the state change may have ended the struggle
        if (m_struggle) m_struggle->HandlePlayerFailure(this);
        // Fetched only now, because the calls above may have taken away the struggle or the camera
        // modifier; either one missing skips the jolt.
        const FQQTEDifficultySetting* difficulty = GetDifficulty();
        if (m_cameraModifier && difficulty)
        {
            const int32 pitchStep = FQQTERandom::Step();
            const int32 yawStep = FQQTERandom::Step();
            // The jolt is a whole number of magnitudes per axis: a step of 1 at magnitude 4 adds 4
            // degrees. The pull and the player's input then carry on from the jolted rotation.
            m_cameraModifier->m_rotation.Pitch += pitchStep * difficulty->m_failureShakeMagnitude;
            m_cameraModifier->m_rotation.Yaw += yawStep * difficulty->m_failureShakeMagnitude;
        }
        return;
    }
    // a once-played idle: the press locks the attack in hand; its end performs it
    if (m_lockedAttackIndex != -1) return;
    m_lockedAttackIndex = m_currentAttackIndex;
    // With nothing in hand the lock stays at -1, so a later pair in the same idle can still lock
    // an attack.
    if (m_lockedAttackIndex == -1) return;
    // Switching the target off also makes TriggerAttack ignore further presses.
    m_targetVisible = false;
    UpdateTargetVisibility();
}

// This switch is one condition among several: true does not show a target before the aim has left
// it or outside the idle. False also disables the presses.
void UQTrait_QTE_Player::SetTargetVisibility(bool visible)
{
    if (visible == m_targetVisible) return;
    m_targetVisible = visible;
    UpdateTargetVisibility();
}

// ---- the shake and the camera ---------------------------------------------------------------------

void UQTrait_QTE_Player::AddShake(float shakeIntensity)
{
    // Picks new goals for the pull in polar form and the delay until the next pick;
    // UpdateIdleCamera eases the current values toward them. A radius of 5 with sign -1 and a draw
    // of 3 becomes 2, then 4 if m_minRadius is 4.
    const FQQTEDifficultySetting* difficulty = GetDifficulty();
    if (!difficulty) return;
    // The sign is drawn in its own statement because the operands of a product have no fixed order
    // of evaluation; in one expression the two draws could come in either order.
    const float radiusSign = FQQTERandom::Sign();
    m_shakeRadius += radiusSign * FQQTERandom::Uniform(difficulty->m_shakeRadiusAdditionMin, difficulty->m_shakeRadiusAdditionMax);
    m_shakeRadius = FMath::Clamp(m_shakeRadius, difficulty->m_minRadius, difficulty->m_maxRadius);
    const float angleSign = FQQTERandom::Sign();
    m_shakeAngle += angleSign * FQQTERandom::Uniform(difficulty->m_shakeAngleAdditionMin, difficulty->m_shakeAngleAdditionMax);
    m_nextShakeDelay = FQQTERandom::Uniform(difficulty->m_shakeAdditionDelayMin, difficulty->m_shakeAdditionDelayMax);
}

// One idle frame of the camera: renew shake and push force when their delays run out, ease the
// pull point, turn the view toward it, then add the player's input. The caller has made sure of
// the camera modifier and a valid plane.
void UQTrait_QTE_Player::UpdateIdleCamera(float deltaSeconds, const FQQTEAimingPlane& plane, const FVector& viewLocation, const FVector2D& aim,
                                          const FQQTEDifficultySetting& difficulty)
{
    m_nextShakeDelay -= deltaSeconds;
    if (m_nextShakeDelay <= 0.0f) AddShake(0.0f);
    m_pushForceChangeDelay -= deltaSeconds;
    if (m_pushForceChangeDelay <= 0.0f)
    {
        // The push force is a turning speed in degrees per second, and the modifier applies to
        // each draw: 20 drawn with a modifier of 0.5 turns the view at 10.
        m_pushForce = FQQTERandom::Uniform(difficulty.m_pushForceMin, difficulty.m_pushForceMax) * m_pushForceModifier;
        m_pushForceChangeDelay = FQQTERandom::Uniform(difficulty.m_pushForceChangeDelayMin, difficulty.m_pushForceChangeDelayMax);
    }
    // near the centre the pull turns away from it
    if (difficulty.m_pushAwayFromCenterRadius > 0.0f && aim.Size() <= difficulty.m_pushAwayFromCenterRadius)
        m_shakeAngle = FMath::RadiansToDegrees(FMath::Atan2(aim.Y, aim.X));

    m_currentShakeRadius = StepToward(m_currentShakeRadius, m_shakeRadius, deltaSeconds, difficulty.m_shakeRadiusLerpSpeed);
    m_currentShakeAngle = StepToward(m_currentShakeAngle, m_shakeAngle, deltaSeconds, difficulty.m_shakeAngleEaseInOutSpeed);
    // Until the aim has left the target the radius takes a second, four times longer step, so the
    // pull reaches its goal sooner. At speed 1 and 0.05 s a gap of 10 shrinks to 9.5 in the first
    // step and to 7.6 in this one.
    if (!m_hasLeftTarget) m_currentShakeRadius = StepToward(m_currentShakeRadius, m_shakeRadius, 4.0f * deltaSeconds, difficulty.m_shakeRadiusLerpSpeed);
    FRotator& rotation = m_cameraModifier->m_rotation;
    // RInterpConstantTo takes a speed of zero as a jump to the goal, so without this test a zero
    // push force would snap the view onto the pull point.
    if (m_pushForce > 0.0f)
    {
        const FVector pull = plane.GetPullPoint(m_currentShakeRadius, m_currentShakeAngle);
        const FRotator towardPull = (pull - viewLocation).GetSafeNormal().Rotation();
        rotation = FMath::RInterpConstantTo(rotation, towardPull, deltaSeconds, m_pushForce);
    }
    // Until the aim has left the target only the pull moves the view. After that an input of 0.5
    // with a modifier of 60 adds 3 degrees in 0.1 s.
    if (m_hasLeftTarget)
    {
        rotation.Yaw += m_lookInputX * difficulty.m_inputModifierX * deltaSeconds;
        rotation.Pitch += m_lookInputY * difficulty.m_inputModifierY * deltaSeconds;
    }
}

// The arrow is the unit direction from the aim back to the plane's centre: an aim of (3, 4) gives
// (-0.6, -0.8). It is returned without a HUD too, for the debug drawing.
FVector2D UQTrait_QTE_Player::UpdateHUDArrow(const FVector2D& aim)
{
    const FVector2D toTarget(-aim.X, -aim.Y);
    const FVector2D arrow = toTarget.SizeSquared() <= QTEPlayerArrowMinSizeSquared ? FVector2D::ZeroVector : toTarget.GetSafeNormal();
    AQHUD* hud = m_owningPlayerController ? m_owningPlayerController->GetQHUD() : nullptr;
    if (!hud) return arrow;
    // the arrow goes with the target: not while it is hidden (by the scripts or for a screenshot)
    const bool targetShown = m_targetVisible && !UQCheatManager::GetIsScreenshotMode(this);
    // With an attack in hand there is nothing to point at. The index outlives a brief slip off the
    // target, so the arrow stays away during the grace time as well.
    const bool visible = m_QTEState == QQTES_Idle && m_hasLeftTarget && m_currentAttackIndex == -1 && targetShown;
    hud->SetQTEDirection(visible, arrow);
    return arrow;
}

// Draws from the plane's centre: red to the pull point, green to the aim, blue and yellow along
// the plane's right and up axes.
void UQTrait_QTE_Player::DrawDebugAimingPlane(float deltaSeconds, const FQQTEAimingPlane& plane, const FVector& viewLocation,
                                              const FVector& viewDirection, const FVector2D& arrow) const
{
    const UWorld* world = GetWorld();
    // Two frames long, so that the lines last until the next tick draws them again.
    const float lifeTime = 2.0f * deltaSeconds;
    const FVector pull = plane.GetPullPoint(m_currentShakeRadius, m_currentShakeAngle);
    const FVector aim = plane.GetAimPoint(viewLocation, viewDirection);
    DrawDebugLine(world, plane.m_centre, pull, FColor::Red, false, lifeTime);
    DrawDebugLine(world, plane.m_centre, aim, FColor::Green, false, lifeTime);
    DrawDebugLine(world, plane.m_centre, plane.m_centre + plane.m_right * QTEPlayerDebugAxisLength, FColor::Blue, false, lifeTime);
    DrawDebugLine(world, plane.m_centre, plane.m_centre + plane.m_up * QTEPlayerDebugAxisLength, FColor::Yellow, false, lifeTime);
    const FRotator rotation = m_cameraModifier ? m_cameraModifier->m_rotation : FRotator::ZeroRotator;
    if (GEngine)
        GEngine->AddOnScreenDebugMessage(-1, lifeTime, FColor::White,
                                         FString::Printf("cam yaw %.02f pitch %.02f input %.02f, %.02f pushforce %.02f hudArrow %.02f %.02f", rotation.Yaw,
                                                         rotation.Pitch, m_lookInputX, m_lookInputY, m_pushForce, arrow.X, arrow.Y));
}

// ---- the tick -------------------------------------------------------------------------------------

void UQTrait_QTE_Player::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    // The base ticks on every machine, the rest only for the local player. The aim is measured
    // before the camera turns, and both the camera and the attack decision use that one
    // measurement.
    SCOPE_CYCLE_COUNTER(QSTAT_QTEPlayerTick);
    Super::OnTickTrait(deltaSeconds, isInBackground);
    if (!IsTraitRunning() || !IsLocallyControlledPawn()) return;
    // The code below uses the modifier unchecked, and without it the struggle could not move the
    // view, so the trait is cancelled.
    if (!m_cameraModifier)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_Player: No camera modifier, cancelling");
        CancelTrait();
        return;
    }
    const AQPawn* pawn = GetTraitPawn();
    // The modifier leaves the view alone while its rotation is zero: it takes over from the view the
    // player has, not from a zero rotation it would swing the camera out of.
    if (m_cameraModifier->m_rotation.IsNearlyZero(QTEPlayerModifierZeroTolerance)) m_cameraModifier->m_rotation = pawn->GetViewRotation();
    const FQQTEDifficultySetting* difficulty = GetDifficulty();
    FQQTEAimingPlane plane;
    FVector viewLocation = FVector::ZeroVector;
    FVector viewDirection = FVector::ForwardVector;
    const bool hasPlane = difficulty && GetAimingPlane(plane, viewLocation, viewDirection);
    // the aim of this frame on the plane: the camera moves it only in the next one
    const FVector2D aim = hasPlane ? plane.WorldToPlane(plane.GetAimPoint(viewLocation, viewDirection)) : FVector2D::ZeroVector;
    if (m_QTEState == QQTES_Idle)
    {
        // Without a plane the aim is the zero vector, which UpdateCurrentAttack would take for
        // dead centre; leaving here keeps a lost attacker from looking like a hit.
        if (!hasPlane) return;
        UpdateIdleCamera(deltaSeconds, plane, viewLocation, aim, *difficulty);
        // Every actor goes to the same centre, since only the first area is aimed at. Null entries
        // merely hold their index.
        for (AActor* actor : m_targetActors)
            if (actor) actor->SetActorLocation(plane.m_centre);
        UpdateCurrentAttack(deltaSeconds, aim, *difficulty);
        // Telling a target actor about the attack can run script that ends the trait; the arrow
        // must not be shown again after that.
        if (!IsTraitRunning()) return;
    }
    else
    {
        // Outside the idle the shake's goals return to zero and the view eases back to the pawn's
        // own.
        m_shakeRadius = 0.0f;
        m_shakeAngle = 0.0f;
        // RInterpTo takes a speed of zero as a jump, so without a difficulty the view returns to
        // the pawn's in one frame.
        const float resetSpeed = difficulty ? difficulty->m_cameraResetSpeed : 0.0f;
        m_cameraModifier->m_rotation = FMath::RInterpTo(m_cameraModifier->m_rotation, pawn->GetViewRotation(), deltaSeconds, resetSpeed);
    }
    if (!hasPlane) return;
    const FVector2D arrow = UpdateHUDArrow(aim);
    if (s_debugQTE) DrawDebugAimingPlane(deltaSeconds, plane, viewLocation, viewDirection, arrow);
}

// Turns the aim into the attack in hand: 0 within m_targetRadius of the centre, otherwise -1. With
// a radius of 30 an aim of (18, 24) has length 30 and still counts as inside. Targets are told of
// a change only here and in ClearCurrentAttack.
void UQTrait_QTE_Player::UpdateCurrentAttack(float deltaSeconds, const FVector2D& aim, const FQQTEDifficultySetting& difficulty)
{
    bool outside = aim.Size() > difficulty.m_targetRadius;
    if (!m_hasLeftTarget)
    {
        // the target counts only once the aim has been outside it for a while
        if (outside)
        {
            // The time adds up and passing back over the target does not reset it: with a minimum
            // of 0.5 s, 0.3 s outside, a return and another 0.3 s are enough.
            m_outsideTargetTime += deltaSeconds;
            if (m_outsideTargetTime >= difficulty.m_minOutsideTargetTime)
            {
                m_hasLeftTarget = true;
                UpdateTargetVisibility();
            }
        }
        // Before the target has been left even an aim at its centre counts as outside, so a press
        // there finds no attack in hand.
        outside = true;
    }
    const int32 newIndex = outside || !GetTargetArea() ? -1 : 0;
    FTimerManager& timers = GetWorld()->GetTimerManager();
    if (newIndex == m_currentAttackIndex)
    {
        // back on the target within the grace time: the attack stays, the grace ends
        if (newIndex != -1) timers.ClearTimer(m_forgivenessTimer);
        return;
    }
    if (newIndex == -1)
    {
        const float forgiveness = difficulty.m_targetForgivenessTime;
        // This branch runs in each frame off the target while the attack is still in hand. Setting
        // the timer again each time would put its end off for as long as the aim stays away, so it
        // is started once.
        if (forgiveness > 0.0f && !timers.IsTimerActive(m_forgivenessTimer))
            timers.SetTimer(m_forgivenessTimer, this, &UQTrait_QTE_Player::ClearCurrentAttack, forgiveness, false);
        else if (forgiveness == 0.0f)
            ClearCurrentAttack();
    }
    else
    {
        // Called before the index changes, because it tells the actor at the old index that its
        // attack is over.
        ClearCurrentAttack();
        m_currentAttackIndex = newIndex;
        if (m_targetActors.IsValidIndex(newIndex) && UQInterface_QTETarget::Implements(m_targetActors[newIndex]))
            UQInterface_QTETarget::Execute_SetIsAttackPossible(m_targetActors[newIndex], true);
        timers.ClearTimer(m_forgivenessTimer);
    }
    const AQPawn* pawn = GetTraitPawn();
    const AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    // An attack is kept only with the player camera in use; on the pawn's own view the index goes
    // straight back to -1.
    if (!controller || !Cast<AQPlayerCamera>(controller->PlayerCameraManager)) m_currentAttackIndex = -1;
}

// The actor is told first, since the base call then drops the index that selects it. The grace
// timer also ends here, so clearing the attack directly leaves no second call pending.
void UQTrait_QTE_Player::ClearCurrentAttack()
{
    if (m_targetActors.IsValidIndex(m_currentAttackIndex) && UQInterface_QTETarget::Implements(m_targetActors[m_currentAttackIndex]))
        UQInterface_QTETarget::Execute_SetIsAttackPossible(m_targetActors[m_currentAttackIndex], false);
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_forgivenessTimer);
    Super::ClearCurrentAttack();
}

// ---- the targets ----------------------------------------------------------------------------------

void UQTrait_QTE_Player::UpdateTargetVisibility()
{
    if (!IsLocallyControlledPawn()) return;
    // The conditions are read anew on each call and nothing is remembered, so code that changes
    // the state, the script switch or m_hasLeftTarget has to call this afterwards.
    const bool hidden = !(m_QTEState == QQTES_Idle && m_targetVisible && m_hasLeftTarget) || UQCheatManager::GetIsScreenshotMode(this);
    for (AActor* actor : m_targetActors)
    {
        if (!actor) continue;
        // A target with the interface shows and hides itself; a plain actor is simply hidden in
        // the game.
        if (UQInterface_QTETarget::Implements(actor))
        {
            if (hidden)
                UQInterface_QTETarget::Execute_Hide(actor);
            else
                UQInterface_QTETarget::Execute_Show(actor);
        }
        else
        {
            actor->SetActorHiddenInGame(hidden);
        }
    }
    // Showing the arrow is left to UpdateHUDArrow, which knows the direction; hiding the targets
    // takes it away at once.
    if (!hidden) return;
    if (AQHUD* hud = m_owningPlayerController ? m_owningPlayerController->GetQHUD() : nullptr) hud->SetQTEDirection(false, FVector2D::ZeroVector);
}

// The array is emptied along with the actors, because ActivatedTrait spawns only beyond its
// current length and leftover entries would keep new targets from being made. On an empty array it
// does nothing.
void UQTrait_QTE_Player::RemoveTargetActors()
{
    for (AActor* actor : m_targetActors)
    {
        if (!actor || actor->IsPendingKill()) continue;
        actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
        actor->Destroy();
    }
    m_targetActors.Empty();
}

void UQTrait_QTE_Player::PerformAttack(FName attackName)
{
    Super::PerformAttack(attackName);
    // The base call sets the index from the name. A name that matches no area leaves -1, and then
    // the targets stay for the struggle to go on.
    if (m_currentAttackIndex != -1) RemoveTargetActors();
}

void UQTrait_QTE_Player::OnSetQTEState(QE_QTEState newState)
{
    if (IsLocallyControlledPawn())
    {
        // the first idle of the struggle starts the shake
        if (newState == QQTES_Idle && m_nextShakeDelay == 0.0f) AddShake(0.0f);
        // This reads m_QTEState and not newState, so the right answer depends on the new state
        // being stored before this method is called.
        UpdateTargetVisibility();
    }
    // Called last because a state change can end the struggle; the local shake and targets are
    // dealt with by then.
    Super::OnSetQTEState(newState);
}

// ---- possession -----------------------------------------------------------------------------------

void UQTrait_QTE_Player::OnPawnGainedController()
{
    const AQPawn* pawn = GetTraitPawn();
    m_owningPlayerController = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (!m_owningPlayerController)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_QTE_Player::OnPawnGainedController: No controller!");
        return;
    }
    SetupInputComponent();
    // The push goes to the controller just gained. After OnPawnLostController the flag is false,
    // so the component is bound here but stays off the stack until an activation or
    // EnableQTEControlScheme pushes it.
    if (m_inputComponentPushed && m_QTEInputComponent) m_owningPlayerController->PushInputComponent(m_QTEInputComponent);
}

void UQTrait_QTE_Player::OnPawnLostController()
{
    // Uses the remembered controller, since the pop has to reach the one that received the push
    // and the pawn may no longer be linked to it.
    if (m_inputComponentPushed)
    {
        if (m_owningPlayerController && m_QTEInputComponent) m_owningPlayerController->PopInputComponent(m_QTEInputComponent);
        m_inputComponentPushed = false;
    }
    if (m_QTEInputComponent) m_QTEInputComponent->ClearActionBindings();
    // The targets are not made again when a controller returns; only an activation spawns them.
    RemoveTargetActors();
}

// ---- the end --------------------------------------------------------------------------------------

void UQTrait_QTE_Player::FinishTraitInternal()
{
    // a partner's finish that comes back here while this one runs
    if (m_isFinishing) return;
    // The input goes before the base finish, while the pawn and its controller can still be
    // reached.
    AQPawn* pawn = GetTraitPawn();
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (controller && controller->IsLocalController() && m_inputComponentPushed)
    {
        // only a component that exists can be on the controller's stack
        if (m_QTEInputComponent) controller->PopInputComponent(m_QTEInputComponent);
        m_inputComponentPushed = false;
    }
    Super::FinishTraitInternal();
    RemoveTargetActors();
    // A timer left running would call ClearCurrentAttack on a trait that has already finished.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_forgivenessTimer);
    // the arrow goes with the struggle
    if (AQHUD* hud = m_owningPlayerController ? m_owningPlayerController->GetQHUD() : nullptr) hud->SetQTEDirection(false, FVector2D::ZeroVector);
    // Set only by the local set-up, so other machines skip this. Both pointers are cleared because
    // the next activation adds a modifier only when none is held.
    if (m_modifiedCamera)
    {
        if (m_cameraModifier) m_modifiedCamera->RemoveCameraModifier(m_cameraModifier);
        m_modifiedCamera->ResetCustomPostProcess();
        m_modifiedCamera = nullptr;
        m_cameraModifier = nullptr;
    }
    // the server's copy of this trait ends with the player's (it ends by itself everywhere else)
    pawn = GetTraitPawn();
    // Sent only by the client that controls the pawn: with authority there is nobody to ask, and a
    // torn-off pawn is no longer tied to the server's copy. The pawn is read again above because
    // the base finish has run since the first look, and it may be null by now.
    if (pawn && !pawn->HasAuthority() && pawn->IsLocallyControlled() && !pawn->bTearOff) pawn->ServerFinishTrait(m_name);
}
