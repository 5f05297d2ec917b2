// AQPawnAI's debug data: the records that travel to the players who watch the pawn, their switch and
// the clients' notifications of the behaviour tree's arrays.
#include "AI/Pawns/QPawnAI.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Covers/QAITakeCoverComponent.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIGlobalQueryComponent.h"
#include "AI/World/QAIWorld.h"
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "Trait/QTrait.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

namespace
{
// The followed path as the debug view draws it: every point from the first that starts a
// navigation link on is marked. A path without points keeps the previous list.
void QPawnAIFillDebugPath(const UQAIPathFollowerComponent& follower, FQS_DebugPathData& outData)
{
    // This flag is written before the path test, so it is current even when the point list below
    // is left over from an earlier path.
    outData.m_isUsingDumbMovement = follower.IsMovingDirectly();
    const FNavPathSharedPtr& path = follower.GetPath();
    if (!path.IsValid() || path->PathPoints.IsEmpty()) return;
    // Points are emptied only once a usable path is at hand; the view then gets one entry per path
    // point, in path order.
    outData.m_pathForDebugging.Reset();
    bool onLink = false;
    for (const FNavPathPoint& point : path->PathPoints)
    {
        // The mark sticks: points whose own link flags read false, true, false, false come out as
        // false, true, true, true. Nothing clears it before the path ends.
        onLink = onLink || point.bIsNavLink;
        FQS_DebugPathPoint& entry = outData.m_pathForDebugging.Emplace_GetRef();
        entry.m_location = point.Location;
        entry.m_isNavLink = onLink;
    }
}

// Sample k of n lies k tenths of the way from the animation's position to its end.
constexpr int32 QPawnAIMontageSamples = 10;
}  // namespace

// Registers the pawn's debug properties by name. RepNotify refers to its handler by string, so
// both handlers are registered as functions here too; renaming one means changing the string, the
// function entry and the method together.
void AQPawnAI::DeclareDebugDataReflection(FClassBuilder& c)
{
    c.Property("m_serverWantsBehaviorDebugData", &AQPawnAI::m_serverWantsBehaviorDebugData, CPF_Net | CPF_Transient)
        .RepNotify("OnRep_BehaviorDebugNodes");
    c.Property("m_clientHasGotBehaviorDebugData", &AQPawnAI::m_clientHasGotBehaviorDebugData, CPF_Transient);
    c.Property("m_debugData", &AQPawnAI::m_debugData, CPF_Transient);
    c.Property("m_targetDebugData", &AQPawnAI::m_targetDebugData, CPF_Transient);
    c.Property("m_pathDebugData", &AQPawnAI::m_pathDebugData, CPF_Transient);
    c.Property("m_behaviorDebugNodes", &AQPawnAI::m_behaviorDebugNodes, CPF_Transient).RepNotify("OnRep_BehaviorDebugNodes");
    c.Property("m_behaviorDebugProcedures", &AQPawnAI::m_behaviorDebugProcedures, CPF_Transient).RepNotify("OnRep_BehaviorDebugProcedures");
    c.Function("OnRep_BehaviorDebugNodes", &AQPawnAI::OnRep_BehaviorDebugNodes);
    c.Function("OnRep_BehaviorDebugProcedures", &AQPawnAI::OnRep_BehaviorDebugProcedures);
    c.Property("m_aiDebugComponent", &AQPawnAI::m_aiDebugComponent);
}

// Turns the replication of the five debug properties on or off as a group, by the same flag that
// gates UpdateDebugData. The flag itself is not in the group, since it must be able to change
// while the records are switched off.
void AQPawnAI::SwitchDebugDataReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    // only watched pawns pay for their records on the wire
    const bool watched = m_serverWantsBehaviorDebugData;
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_pathDebugData, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_debugData, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_targetDebugData, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_behaviorDebugNodes, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_behaviorDebugProcedures, watched);
}

// Half of a pair with OnRep_BehaviorDebugProcedures. Each handler notes its own arrival and then
// looks at the other's note, so the order of arrival does not matter: nodes first leaves
// m_clientHasGotBehaviorDebugData false, and the procedures then set it.
void AQPawnAI::OnRep_BehaviorDebugNodes()
{
    m_replicatedDebugNodes = true;
    if (!m_clientHasGotBehaviorDebugData) m_clientHasGotBehaviorDebugData = m_replicatedDebugProcedures;
}

void AQPawnAI::OnRep_BehaviorDebugProcedures()
{
    m_replicatedDebugProcedures = true;
    // Once true, the flag is not computed again, so later notifications cannot take it back.
    if (!m_clientHasGotBehaviorDebugData) m_clientHasGotBehaviorDebugData = m_replicatedDebugNodes;
}

// Refreshes the records of a watched pawn in place. Whatever has no source on this pass (no
// controller, no target list, no cover component) keeps the value of the previous pass, unless a
// step below clears it first.
void AQPawnAI::UpdateDebugData()
{
    if (!m_serverWantsBehaviorDebugData) return;
    if (AQAIController* controller = m_aiCtrl.Get())
    {
        if (const UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent())
        {
            m_debugData.m_isAIEnabledDebug = !behavior->IsSwitchedOff();
            m_debugData.m_lodLevel = controller->GetLODLevel();
        }
        if (const UQAITargetListComponent* targets = controller->GetTargetListComponent())
        {
            // The list is rebuilt with one record for each slot, empty ones included, so a
            // record's position in the array is the index of its target slot.
            m_targetDebugData.Reset();
            for (int32 index = 0; index < UQAITargetListComponent::NumTargets; ++index)
                targets->GetTargetListState(m_targetDebugData.Emplace_GetRef(), index);
        }
        // Built from a new record on each pass, so trail points of an earlier montage do not pile
        // up.
        m_debugData.m_rootMotionDebugData = GetRuntimeAnimationDebugInfo();
        // Written in place: if the pawn has no AI movement component, only the record's validity
        // flag changes and the older numbers remain.
        GetMovementDebugData(m_debugData.m_movementDebugData);
        if (const UQAITakeCoverComponent* cover = GetTakeCoverComponent()) cover->GetCoverDebugData(m_debugData.m_coverEvalData);
        GetVoiceLineDebugData(m_debugData.m_voiceOverDebugData);
        m_debugData.m_headLocation = UQAISensorVisionComponent::GetVisionTargetPoint(this);
        m_debugData.m_visionRange = controller->GetVisionRange();
        // May be null; the vision angle and the perception values below both test it.
        const FQS_CharacterDataTableRow* row = controller->GetCharacterData();
        // A running special action overrides the angle of the character row. With neither an
        // action nor a row, the last angle stays.
        if (m_specialAction != QAISA_NoAction) m_debugData.m_visionAngle = controller->GetSpecialActionVisionAngle();
        else if (row) m_debugData.m_visionAngle = row->m_visionAngle;
        if (const UQAIPathFollowerComponent* follower = controller->GetPathFollowerComponent())
            QPawnAIFillDebugPath(*follower, m_pathDebugData);
        // the feats component lists no feats as text yet: m_featsList stays as it is
        FString traits;
        // The text starts empty on each pass and takes running traits only, the foreground one
        // first, one line each. A running trait named Guard with the text "alert" adds "FGTrait:
        // Guard alert".
        if (m_foregroundTrait && m_foregroundTrait->IsTraitRunning())
            traits += FString::Printf("FGTrait: %s %s\n", *m_foregroundTrait->GetName(), *m_foregroundTrait->GetDebugText());
        for (const UQTrait* trait : m_backgroundTraits)
            if (trait && trait->IsTraitRunning()) traits += FString::Printf("BGTrait: %s %s\n", *trait->GetName(), *trait->GetDebugText());
        m_debugData.m_traitsList = traits;
        // The three values are the maximum level, the exact stability and the whole level the
        // component derives; without a component the old text stays.
        if (const UQStabilityComponent* stability = m_stabilityComponent)
            m_debugData.m_stabilityDebugOutput =
                FString::Printf("MAX STABILITY: %i \n CURRENT STABILITY %f \n CURRENT CAPPED STABLITY %i", stability->GetMaxStabilityLevel(),
                                stability->GetStability(), stability->GetStabilityLevel());
        m_debugData.m_spawnRuleParameters = m_spawnRuleParameters;
        m_debugData.m_visualDefinition = m_visualDefinition;
        if (m_aiDebugComponent)
        {
            // Starts from zeros, so a controller without a character row shows zeros here instead
            // of the values of an earlier row.
            FQS_AIPerceptionDebugData perception;
            if (row)
            {
                perception.m_hearPlayerWhileWalkingAngle = row->m_hearPlayerWhileWalkingAngle;
                perception.m_hearPlayerWhileCrouchingAngle = row->m_hearPlayerWhileCrouchingAngle;
                perception.m_notifyAIRangeCrouching = row->m_notifyAIRangeCrouching;
                perception.m_notifyAIRangeWalking = row->m_notifyAIRangeWalking;
                perception.m_timeUntilNotifyAICrouching = row->m_timeUntilNotifyAICrouching;
                perception.m_timeUntilNotifyAIWalking = row->m_timeUntilNotifyAIWalking;
            }
            m_debugData.m_perceptionDebugData = perception;
        }
        m_debugData.m_resetAIDebugData = controller->GetResetDebugData();
    }
    // Stance and special action belong to the pawn itself, so they are refreshed even while no
    // controller is attached.
    m_debugData.m_currentStance = m_stance;
    m_debugData.m_specialAction = m_specialAction;
    // rebuilt on every update of a watched pawn
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_debugData, this);
    // Under push-model replication a changed property is compared and sent only after it is
    // marked, so a new record written by this method needs its own mark. The two behaviour arrays
    // are not marked because nothing here writes them.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_targetDebugData, this);
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_pathDebugData, this);
}

// Clears the three texts before asking the component, so a pawn without one reports empty names
// and not those of an earlier call.
void AQPawnAI::GetVoiceLineDebugData(FQVoiceOverDebugData& outData) const
{
    outData.m_nameOfVLED.Empty();
    outData.m_nameOfCharVO.Empty();
    outData.m_lastVoiceOverEvent.Empty();
    // The character's set comes before the generic one in this call, the reverse of the clearing
    // order above. All three are strings, so the compiler would not notice a swap.
    if (const UQPlayVoiceLinesComponent* voice = GetPlayVoiceLineComponent())
        voice->GetVoiceOverDebugData(outData.m_nameOfCharVO, outData.m_nameOfVLED, outData.m_lastVoiceOverEvent);
}

// Fills the record in stages and returns early with what it has: mode and switches first, then the
// montage's progress, then the trail ahead and the text. An early return leaves the later fields
// at their defaults.
FQRootMotionDebugData AQPawnAI::GetRuntimeAnimationDebugInfo() const
{
    FQRootMotionDebugData data;
    const USkeletalMeshComponent* mesh = GetMesh();
    const UAnimInstance* anim = mesh ? mesh->GetAnimInstance() : nullptr;
    if (anim) data.m_rootMotionMode = anim->RootMotionMode;
    data.m_enableRootTranslation = m_hasRootMotionTranslation;
    data.m_enableRootRotation = m_hasRootMotionRotation;
    const FAnimMontageInstance* instance = anim ? anim->GetRootMotionMontageInstance() : nullptr;
    // Has to be written in both cases, because a new record starts with this flag set to true.
    data.m_isAnimMontage = instance != nullptr;
    // The cast also fails on a null animation instance. Past this line the mesh is therefore known
    // to exist, since the instance came from it, and is used below without another test.
    if (!Cast<UQAnimGraphInstance>(anim) || !instance || !instance->Montage) return data;

    const UAnimMontage* montage = instance->Montage;
    const float length = montage->GetPlayLength();
    const float position = instance->GetPosition();
    // Written as a negation so that a NaN length leaves here as well as zero or a negative one.
    if (!(length > 0.0f)) return data;
    // Root motion from the montage's start up to now, in the animation's own space; it is not
    // turned into world space.
    const FTransform moved = montage->ExtractRootMotionFromTrackRange(0.0f, position);
    data.m_amountOfMovedTranslation = moved.GetTranslation();
    data.m_amountOfRotatedRotation = moved.GetRotation().Rotator();
    const FQuat meshRotation = mesh->GetComponentQuat();
    const FVector meshLocation = mesh->GetComponentLocation();
    // Runs up to and including the last sample, which falls on the montage's end. With length 2.0
    // and position 1.0 the samples lie at 1.1, 1.2 and so on to 2.0.
    for (int32 k = 1; k <= QPawnAIMontageSamples; ++k)
    {
        const float sampleTime = position + (length - position) * 0.1f * k;
        // Each range starts at the current position, so a sample holds the whole movement from now
        // on, not the step from the sample before.
        const FTransform ahead = montage->ExtractRootMotionFromTrackRange(position, sampleTime);
        // The offset is turned by the mesh's rotation and added to its location to give a world
        // point; the mesh's scale is not applied.
        const FVector sample = meshLocation + meshRotation.RotateVector(ahead.GetTranslation());
        // A sample exactly at the world origin is dropped, so the trail can hold fewer than ten
        // points.
        if (sample == FVector::ZeroVector) continue;
        data.m_rootMotionSnapshotData.Emplace_GetRef().m_currentWorldLoc = sample;
    }
    // Without the debug component the text is still built, with a zero velocity and a zero time.
    const FVector velocity = m_aiDebugComponent ? m_aiDebugComponent->GetRootMotionVelocity() : FVector::ZeroVector;
    const float velocityTime = m_aiDebugComponent ? m_aiDebugComponent->GetRootMotionTime() : 0.0f;
    data.m_activeAnimationName = FString::Printf(
        "Active animation: %s \n Time running: %f . of total %f \n blend time %f \n applied root motion veloctiy %s \n last time applied root motion time: %f ",
        *montage->GetName(), position, length, instance->GetBlendTime(), *velocity.ToString(), velocityTime);
    return data;
}

// Gathers the values in a local record and copies it over at the end, so a successful call
// replaces every field, including those not set here, which return to their defaults.
void AQPawnAI::GetMovementDebugData(FQMovementDebugData& outData) const
{
    const UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(GetCharacterMovement());
    if (!movement)
    {
        // Readers must check this flag first: the other fields still hold the last good record.
        outData.m_dataTransferedGood = false;
        return;
    }
    FQMovementDebugData data;
    data.m_acceleration = movement->GetCurrentAcceleration();
    data.m_movementMode = static_cast<uint8>(movement->MovementMode);
    const USceneComponent* root = GetRootComponent();
    // The component that the movement moves is preferred; the root stands in when none is set.
    if (const USceneComponent* updated = movement->UpdatedComponent ? movement->UpdatedComponent : root) data.m_capsuleLoc = updated->GetComponentLocation();
    if (const UCapsuleComponent* capsule = GetCapsuleComponent())
    {
        const float radius = capsule->GetScaledCapsuleRadius();
        data.m_capsuleExtents = FVector(radius, radius, capsule->GetScaledCapsuleHalfHeight());
    }
    const USkeletalMeshComponent* mesh = GetMesh();
    data.m_isSimulatingPhysics = mesh && mesh->IsSimulatingPhysics();
    // Ragdoll is not tested separately: it is reported whenever the mesh simulates physics.
    data.m_isInRagdol = data.m_isSimulatingPhysics;
    data.m_positiveVelScale = movement->m_positiveInputVelScaleLocal;
    data.m_negativeVelScale = movement->m_negativeInputVelScaleLocal;
    data.m_velScale = movement->GetDirectionalSpeedScale();
    data.m_velocity = movement->Velocity;
    data.m_modifiedAcceleration = movement->GetMaxAcceleration();
    data.m_maxSpeedModifier = movement->GetCurrentSpeedModifier();
    if (root) data.m_serverPawnLocation = root->GetComponentLocation();
    data.m_currentFocusLocation = FVector::ZeroVector;
    data.m_isFocusActor = false;
    // These three values are what a pawn without a controller reports; with one, GetFocusDebugInfo
    // receives them as its outputs.
    data.m_focusPriority = 255;
    if (const AQAIController* controller = m_aiCtrl.Get()) controller->GetFocusDebugInfo(data.m_currentFocusLocation, data.m_isFocusActor, data.m_focusPriority);
    data.m_isUsingCheapMovement = IsUsingCheapMovement();
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    // Outside a world with an AI world actor, or without its query component, the count of roaming
    // zombies is zero.
    const UQAIGlobalQueryComponent* globalQuery = aiWorld ? aiWorld->m_globalQueryComponent : nullptr;
    data.m_numberActiveRoamingZombies = globalQuery ? globalQuery->m_currentNumberOfRoamingZombies : 0;
    data.m_clientIsSimulatingPhysics = false;
    // Set last, on the only path that fills the record.
    data.m_dataTransferedGood = true;
    outData = data;
}
