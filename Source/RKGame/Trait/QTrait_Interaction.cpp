/*
 * Brings the pawn to a target location and rotation, each part switched on by its own flag, and
 * reports when it is there or too late. ActivatedTrait opens the enabled parts; the ticks of the
 * running trait then go to UpdateInterpolation, or to HandleTimeout once the time is up with a
 * part still open. The reached flags are the shared state: updates close them, and
 * SetTargetLocation and SetTargetRotation reopen them when the target moves away. Movement
 * replication is set for the approach and turned on again when the target is reached, at the
 * timeout and at the finish.
 */
#include "Trait/QTrait_Interaction.h"

#include "AI/Controllers/QAIController.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/Controller.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQTrait_Interaction, "/Script/RKGame", CLASS_None)

UQTrait_Interaction::UQTrait_Interaction(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Interaction");
}

void UQTrait_Interaction::DeclareReflection(FClassBuilder& c)
{
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible;
    constexpr EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient;
    c.Property("m_replicateMovementDuringMovement", &UQTrait_Interaction::m_replicateMovementDuringMovement, Edit);
    c.Property("m_reachTargetLocation", &UQTrait_Interaction::m_reachTargetLocation, Edit);
    c.Property("m_reachTargetRotation", &UQTrait_Interaction::m_reachTargetRotation, Edit);
    c.Property("m_continueAllUpdatesUntilReachedAll", &UQTrait_Interaction::m_continueAllUpdatesUntilReachedAll, Edit);
    c.Property("m_reachTargetVelocityScaling", &UQTrait_Interaction::m_reachTargetVelocityScaling, Edit);
    c.Property("m_rotationInterpolationSpeed", &UQTrait_Interaction::m_rotationInterpolationSpeed, Edit);
    c.Property("m_reachTargetLocationThreshold", &UQTrait_Interaction::m_reachTargetLocationThreshold, Edit);
    c.Property("m_reachTargetRotationThreshold", &UQTrait_Interaction::m_reachTargetRotationThreshold, Edit);
    c.Property("m_timeout", &UQTrait_Interaction::m_timeout, Edit);
    c.Property("m_targetLocation", &UQTrait_Interaction::m_targetLocation, Edit);
    c.Property("m_targetRotation", &UQTrait_Interaction::m_targetRotation, Edit);
    c.Property("m_hasReachedLocation", &UQTrait_Interaction::m_hasReachedLocation, ReadOnly);
    c.Property("m_hasReachedRotation", &UQTrait_Interaction::m_hasReachedRotation, ReadOnly);
    c.Property("m_hasReachedTarget", &UQTrait_Interaction::m_hasReachedTarget, ReadOnly);
    c.Property("m_timeRunning", &UQTrait_Interaction::m_timeRunning, ReadOnly);
    c.Property("m_ignoreVerticalDistance", &UQTrait_Interaction::m_ignoreVerticalDistance, Edit);
    c.Function("SetTargetLocation", &UQTrait_Interaction::SetTargetLocation, FUNC_BlueprintCallable);
    c.Function("SetTargetRotation", &UQTrait_Interaction::SetTargetRotation, FUNC_BlueprintCallable);
    c.Function("UpdateInterpolation", &UQTrait_Interaction::UpdateInterpolation, FUNC_BlueprintCallable);
    c.Function("OnReachedTargetLocation", &UQTrait_Interaction::OnReachedTargetLocation);
    c.Function("OnReachedTargetRotation", &UQTrait_Interaction::OnReachedTargetRotation);
    c.Function("OnReachedTarget", &UQTrait_Interaction::OnReachedTarget);
    c.Function("OnTimeout", &UQTrait_Interaction::OnTimeout);
}

// ---- helpers --------------------------------------------------------------------------------------

void UQTrait_Interaction::StopMovement(UCharacterMovementComponent& movement)
{
    movement.Velocity = FVector::ZeroVector;
    movement.SetAcceleration(FVector::ZeroVector);
}

FVector UQTrait_Interaction::GetOffsetToTarget() const
{
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return FVector::ZeroVector;
    // With the vertical distance counted, a target 50 above gives Z 0 and one 30 below gives Z
    // -30.
    FVector offset = m_targetLocation - pawn->GetActorLocation();
    // a target above the pawn counts only horizontally (it steps up by itself), one below fully
    offset.Z = m_ignoreVerticalDistance != 0.0f ? 0.0f : FMath::Min(offset.Z, 0.0f);
    return offset;
}

float UQTrait_Interaction::GetYawToTarget() const
{
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return 0.0f;
    // Normalized to the short way round: a target yaw of 170 and a pawn yaw of -170 differ by 340,
    // which becomes -20.
    return FRotator::NormalizeAxis(m_targetRotation.Yaw - pawn->GetActorRotation().Yaw);
}

float UQTrait_Interaction::GetRotationThreshold() const
{
    // a slowed world turns less per frame: the threshold widens so the turn still ends
    const UWorld* world = GetWorld();
    const AWorldSettings* settings = world ? world->GetWorldSettings(false, false) : nullptr;
    const float dilation = settings ? settings->GetEffectiveTimeDilation() : 1.0f;
    // At a dilation of 0.5 a threshold of 5 degrees becomes 10. A dilation of 0 keeps the plain
    // threshold instead of dividing by it.
    return dilation > 0.0f ? m_reachTargetRotationThreshold / dilation : m_reachTargetRotationThreshold;
}

void UQTrait_Interaction::SetPawnReplicateMovement(bool replicate) const
{
    if (AQPawn* pawn = GetTraitPawn()) pawn->SetReplicateMovement(replicate);
}

// ---- targets --------------------------------------------------------------------------------------

void UQTrait_Interaction::SetTargetLocation(FVector targetLocation)
{
    m_targetLocation = targetLocation;
    // A part still open needs nothing more, as the next update reads the new target by itself.
    // Only a reached one may have to reopen.
    if (!m_reachTargetLocation || !m_hasReachedLocation) return;
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    // a reached part reopens on any height change that counts, above as well as below
    FVector offset = m_targetLocation - pawn->GetActorLocation();
    if (m_ignoreVerticalDistance != 0.0f) offset.Z = 0.0f;
    // With a threshold of 10, a new target 8 away leaves the part reached and one 12 away reopens
    // it.
    if (offset.SizeSquared() <= FMath::Square(m_reachTargetLocationThreshold)) return;
    m_hasReachedLocation = false;
    m_hasReachedTarget = false;
    SetPawnReplicateMovement(m_replicateMovementDuringMovement);
}

void UQTrait_Interaction::SetTargetRotation(FRotator targetRotation)
{
    m_targetRotation = FRotator(0.0f, targetRotation.Yaw, 0.0f);
    if (!m_reachTargetRotation || !m_hasReachedRotation) return;
    if (FMath::Abs(GetYawToTarget()) <= m_reachTargetRotationThreshold) return;
    m_hasReachedRotation = false;
    m_hasReachedTarget = false;
    SetPawnReplicateMovement(m_replicateMovementDuringMovement);
}

void UQTrait_Interaction::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    // The record's first vector and rotation become the target and replace what the setters stored
    // before, so a start has to carry them.
    m_targetLocation = data.m_vecParam1;
    m_targetRotation = data.m_rotParam1;
}

bool UQTrait_Interaction::IsGroundSpeedModifierDisabled() const
{
    return Super::IsGroundSpeedModifierDisabled() || (m_reachTargetLocation && !m_hasReachedLocation);
}

// ---- activation and finish ------------------------------------------------------------------------

void UQTrait_Interaction::ActivatedTrait()
{
    Super::ActivatedTrait();
    m_timeRunning = 0.0f;
    m_hasReachedTarget = false;
    // A part that is not enabled counts as reached from the start, so it does not hold up the
    // other one.
    m_hasReachedLocation = !m_reachTargetLocation;
    m_hasReachedRotation = !m_reachTargetRotation;
    if (m_reachTargetLocation || m_reachTargetRotation) SetPawnReplicateMovement(m_replicateMovementDuringMovement);
    const AQPawn* pawn = GetTraitPawn();
    UQMovementComp_CharacterAI* aiMovement = pawn ? Cast<UQMovementComp_CharacterAI>(pawn->GetCharacterMovement()) : nullptr;
    // a start accepted twice before a finish keeps the value from before the first
    if (aiMovement && !m_hasSavedAIMeshRotationAlignment)
    {
        m_savedAIMeshRotationAlignment = aiMovement->m_useMeshRotationAlignment;
        m_hasSavedAIMeshRotationAlignment = true;
        aiMovement->m_useMeshRotationAlignment = false;
    }
}

void UQTrait_Interaction::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    m_hasReachedTarget = false;
    // Path-following comes with the AI's path finder; until it keeps a goal there is nothing to repath.
    SetPawnReplicateMovement(true);
    if (m_hasSavedAIMeshRotationAlignment)
    {
        const AQPawn* pawn = GetTraitPawn();
        if (UQMovementComp_CharacterAI* aiMovement = pawn ? Cast<UQMovementComp_CharacterAI>(pawn->GetCharacterMovement()) : nullptr)
            aiMovement->m_useMeshRotationAlignment = m_savedAIMeshRotationAlignment;
        m_hasSavedAIMeshRotationAlignment = false;
    }
}

// ---- tick -----------------------------------------------------------------------------------------

void UQTrait_Interaction::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    // With neither part enabled no time is counted either, so such a trait does not time out here.
    if (IsTraitRunning() && (m_reachTargetLocation || m_reachTargetRotation))
    {
        // The time is tested before this tick is added. With a timeout of 1 s and ticks of 0.5 s,
        // the ticks at 0, 0.5 and 1 still update and the one at 1.5 times out. Once all enabled
        // parts are reached the timeout no longer applies. An OnTimeout that leaves the trait
        // running is called again on the next tick.
        if (m_timeRunning <= m_timeout || HasReachedAllEnabledParts())
            UpdateInterpolation(deltaTime);
        else
            HandleTimeout();
        m_timeRunning += deltaTime;
    }
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
}

void UQTrait_Interaction::HandleTimeout()
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    // Only the server and the owning client drive the pawn; a simulated one follows what is
    // replicated to it.
    if (pawn->Role > ROLE_SimulatedProxy)
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) StopMovement(*movement);
    const float distance = GetOffsetToTarget().Size();
    // the approach is over: the pawn's movement replicates as usual again
    SetPawnReplicateMovement(true);
    OnTimeout(distance);
}

bool UQTrait_Interaction::UpdateInterpolation(float deltaSeconds)
{
    // The result tells only of the rotation: true once it is reached, whatever the location does.
    // Without a movement component nothing is updated.
    AQPawn* pawn = GetTraitPawn();
    UCharacterMovementComponent* movement = pawn ? pawn->GetCharacterMovement() : nullptr;
    if (!movement) return false;

    // location
    if (m_reachTargetLocation && (!m_hasReachedLocation || (m_continueAllUpdatesUntilReachedAll && !m_hasReachedRotation)))
    {
        // Also runs after the location was reached when all updates are to continue until the
        // rotation is done; then it only steers the pawn back to the target, without another snap
        // or event.
        const FVector offset = GetOffsetToTarget();
        if (!m_hasReachedLocation && offset.SizeSquared() <= FMath::Square(m_reachTargetLocationThreshold))
        {
            StopMovement(*movement);
            m_hasReachedLocation = true;
            // Inside the threshold the rest of the way is made up by placing the pawn on the
            // target. The target rotation is applied only if that part is done; otherwise the
            // current one stays and the turn goes on.
            pawn->SetActorLocationAndRotation(m_targetLocation, m_hasReachedRotation ? m_targetRotation : pawn->GetActorRotation());
            // the snap may have left the pawn above its floor: no fall speed from this frame
            if (m_ignoreVerticalDistance == 0.0f) StopMovement(*movement);
            OnReachedTargetLocation();
            // the event may have ended the trait
            if (!IsTraitRunning()) return m_hasReachedRotation;
        }
        else if (pawn->Role > ROLE_SimulatedProxy)
        {
            const FVector direction = offset.GetSafeNormal();
            const float maxSpeed = movement->GetMaxSpeed();
            FVector newAccel = direction * movement->GetMaxAcceleration();
            FVector newVelocity = direction * maxSpeed * m_reachTargetVelocityScaling;
            // The distance this tick would cover, with long frames capped at MaxStepSeconds. At a
            // speed of 400 and an uncapped 0.05 s it is 20; with 10 remaining both values are
            // halved, and 200 for 0.05 s covers just those 10. Asking for a positive step below
            // also keeps zero out of the division.
            const float step = FMath::Min(deltaSeconds, MaxStepSeconds) * FMath::Min(maxSpeed, newVelocity.Size2D());
            const float remaining = offset.Size2D();
            if (step > 0.0f && remaining < step)
            {
                // slow down so the pawn does not overshoot
                newAccel *= remaining / step;
                newVelocity *= remaining / step;
            }
            if (newAccel.ContainsNaN())
                UE_LOG(LogQTrait, Error, "UQTrait_Interaction::UpdateInterpolation: newAccel contains nan!");
            else
                movement->SetAcceleration(newAccel);
            if (newVelocity.ContainsNaN())
            {
                UE_LOG(LogQTrait, Error, "UQTrait_Interaction::UpdateInterpolation: newVelocity contains nan!");
            }
            else
            {
                // Z is left to the movement component, so a fall goes on during the approach.
                movement->Velocity.X = newVelocity.X;
                movement->Velocity.Y = newVelocity.Y;
            }
        }
    }

    // rotation
    if (m_reachTargetRotation && (!m_hasReachedRotation || (m_continueAllUpdatesUntilReachedAll && !m_hasReachedLocation)))
    {
        const float threshold = GetRotationThreshold();
        // Tested before turning, so a pawn that already faces the target finishes without a turn.
        // After the part is reached this stays false, and the code below only keeps the pawn
        // turned to the target.
        bool withinWhileOpen = !m_hasReachedRotation && FMath::Abs(GetYawToTarget()) <= threshold;
        if (!withinWhileOpen)
        {
            const FRotator newRotation = FMath::RInterpTo(pawn->GetActorRotation(), m_targetRotation, deltaSeconds, m_rotationInterpolationSpeed);
            pawn->SetActorRotation(newRotation);
            // The controller follows the turn but keeps its own pitch, so the view does not tip
            // when the body turns.
            if (AController* controller = pawn->GetController())
                controller->SetControlRotation(FRotator(controller->GetControlRotation().Pitch, newRotation.Yaw, newRotation.Roll));
            withinWhileOpen = !m_hasReachedRotation && FMath::Abs(GetYawToTarget()) <= threshold;
        }
        if (withinWhileOpen)
        {
            m_hasReachedRotation = true;
            // The event comes before the snap here, so it can see the pawn off by up to the
            // threshold; the location part snaps first. The snap follows even if the event ended
            // the trait.
            OnReachedTargetRotation();
            pawn->SetActorLocationAndRotation(pawn->GetActorLocation(), m_targetRotation);
            if (!IsTraitRunning()) return true;
        }
    }

    // Raised once per approach, as the flag is set before the event. If an event above gave a new
    // target that reopened a part, this waits until that part is reached too.
    if (!m_hasReachedTarget && HasReachedAllEnabledParts())
    {
        m_hasReachedTarget = true;
        SetPawnReplicateMovement(true);
        OnReachedTarget();
    }
    return m_hasReachedRotation;
}
