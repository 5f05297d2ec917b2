// UCharacterMovementComponent: the movement of an ACharacter, which it moves by sweeping the
// character's capsule through the world. Each tick (pre-physics) the authority turns the pawn's
// movement input into an acceleration, then runs the physics of the current movement mode in
// sub-steps of at most MaxSimulationTimeStep:
//   - walking: velocity from acceleration, ground friction and braking, capped at the walk speed;
//     the capsule slides along the floor, steps up obstacles up to MaxStepHeight, keeps a small
//     gap above floors no steeper than WalkableFloorAngle, and falls when the floor ends;
//   - falling: gravity (scaled by GravityScale, capped at the terminal velocity) with a little air
//     control; it lands on the first walkable floor it meets;
//   - flying and swimming: free movement without (or against) gravity; custom: the game's step.
// Jumps, launches, impulses and crouching are requests the character makes; they take effect at
// the start of the next movement tick. Afterwards the capsule is turned toward the movement
// (bOrientRotationToMovement) or the controller's rotation (bUseControllerDesiredRotation) at
// RotationRate.
//
// In a networked game the owning client moves its own pawn and reports its moves to the server
// (CharacterMovementNetworking.cpp): the server runs them itself, within its own rules, and corrects
// the client when the client's result is off. Simulated proxies are left to SimulatedTick /
// SmoothClientPosition, which the replication layer drives.
#pragma once

#include "Animation/RootMotionMovementParams.h"
#include "GameFramework/CharacterNetMove.h"
#include "GameFramework/FindFloorResult.h"
#include "GameFramework/MovementMode.h"
#include "GameFramework/MovementProperties.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/StepDownResult.h"
#include "Navigation/NavAgentProperties.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionResponseParams.h"
#include "Physics/CollisionShape.h"
#include "Physics/EngineTypes.h"

class ACharacter;
class UCapsuleComponent;
class UPrimitiveComponent;

class UCharacterMovementComponent : public UPawnMovementComponent
{
    DECLARE_CLASS(UCharacterMovementComponent, UPawnMovementComponent)

public:
    explicit UCharacterMovementComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- component -------------------------------------------------------------------------
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void SetUpdatedComponent(USceneComponent* newUpdatedComponent) override;
    void PostLoad() override;
    ACharacter* GetCharacterOwner() const { return CharacterOwner; }
    // A character, a capsule to move, and a world.
    bool HasValidData() const;

    // ---- movement mode ---------------------------------------------------------------------
    // Changes the mode (the custom sub-mode only counts for MOVE_Custom); nothing when unchanged.
    virtual void SetMovementMode(EMovementMode newMovementMode, uint8 newCustomMode = 0);
    // The mode the character starts in: on land, or in water when it starts there.
    virtual void SetDefaultMovementMode();
    // Walking or nav-walking: what landing returns to.
    void SetGroundMovementMode(EMovementMode newGroundMovementMode);
    EMovementMode GetGroundMovementMode() const { return GroundMovementMode; }
    bool IsFalling() const;
    bool IsMovingOnGround() const;
    bool IsWalking() const { return IsMovingOnGround(); }
    bool IsFlying() const;
    bool IsSwimming() const;
    bool IsCrouching() const;
    // The physics volume the capsule is in is water.
    bool IsInWater() const;
    bool IsCustomMovementMode(uint8 customMovementMode) const { return MovementMode == MOVE_Custom && CustomMovementMode == customMovementMode; }
    bool IsMovementMode(EMovementMode mode) const { return MovementMode == mode; }

    // ---- speeds ----------------------------------------------------------------------------
    // The cap of the current mode (the crouched walk speed while crouched on the ground).
    float GetMaxSpeed() const override;
    virtual float GetMinAnalogSpeed() const;
    virtual float GetMaxAcceleration() const { return MaxAcceleration; }
    // The braking deceleration of the current mode.
    virtual float GetMaxBrakingDeceleration() const;
    float GetGravityZ() const override;
    // Velocity from acceleration (or a requested move), friction and braking over one step.
    virtual void CalcVelocity(float deltaTime, float friction, bool bFluid, float brakingDeceleration);
    // Slows Velocity toward zero with friction (times BrakingFrictionFactor) and a constant deceleration.
    virtual void ApplyVelocityBraking(float deltaTime, float friction, float brakingDeceleration);
    // Gravity added for a step, capped at the terminal velocity along gravity.
    virtual FVector NewFallVelocity(const FVector& initialVelocity, const FVector& gravity, float deltaTime) const;
    float GetTerminalVelocity() const;
    // The pawn's input as an acceleration (input of length 1 gives MaxAcceleration).
    virtual FVector ScaleInputAcceleration(const FVector& inputAcceleration) const;
    virtual FVector ConstrainInputAcceleration(const FVector& inputAcceleration) const;
    // How much of the maximum the input asks for (0..1).
    virtual float ComputeAnalogInputModifier() const;
    float GetAnalogInputModifier() const { return AnalogInputModifier; }
    // Whether this tick turns the pawn's input into Acceleration (the game's AI sets its
    // acceleration itself and answers no).
    virtual bool CanUseInputForAcceleration() const { return true; }
    FVector GetCurrentAcceleration() const { return Acceleration; }
    void SetAcceleration(const FVector& acceleration) { Acceleration = acceleration; }

    // ---- path following (AI) ---------------------------------------------------------------
    // Moves at this velocity this tick instead of following input (bForceMaxSpeed: at the full speed).
    virtual void RequestDirectMove(const FVector& moveVelocity, bool bForceMaxSpeed);
    virtual void RequestPathMove(const FVector& moveInput);
    virtual bool CanStartPathFollowing() const;
    virtual bool CanStopPathFollowing() const;
    virtual void StopActiveMovement();
    bool HasRequestedVelocity() const { return bHasRequestedVelocity; }
    FVector GetRequestedVelocity() const { return RequestedVelocity; }
    const FNavAgentProperties& GetNavAgentPropertiesRef() const { return NavAgentProps; }
    void UpdateNavAgent();

    // ---- requests --------------------------------------------------------------------------
    // Jumps now when the character may (Velocity.Z := JumpZVelocity, falling); true when it did.
    virtual bool DoJump(bool bReplayingMoves = false);
    virtual bool CanAttemptJump() const;
    bool IsJumpAllowed() const;
    // Switches jumping off (and on again) without touching the movement abilities.
    void SetJumpAllowed(bool bAllowed) { m_jumpAllowed = bAllowed; }
    // Sets the velocity and falling at the start of the next movement tick.
    virtual void Launch(const FVector& launchVelocity);
    // Applies a pending launch: true when there was one.
    virtual bool HandlePendingLaunch();
    // Added to the velocity at the next tick (bVelocityChange: as a velocity, else divided by Mass).
    virtual void AddImpulse(FVector impulse, bool bVelocityChange = false);
    virtual void AddForce(FVector force);
    void ClearAccumulatedForces();
    void StopMovementImmediately() override;
    // Stops but keeps the path the AI follows.
    virtual void StopMovementKeepPathing();
    // Shrinks the capsule to CrouchedHalfHeight, keeping the feet on the floor.
    virtual void Crouch(bool bClientSimulation = false);
    // Restores the standing capsule when it fits there; stays crouched otherwise.
    virtual void UnCrouch(bool bClientSimulation = false);
    virtual bool CanCrouchInCurrentState() const;
    bool CanEverCrouch() const { return NavAgentProps.bCanCrouch; }
    bool CanEverJump() const { return NavAgentProps.bCanJump; }
    bool CanEverSwim() const { return NavAgentProps.bCanSwim; }
    bool CanEverFly() const { return NavAgentProps.bCanFly; }
    bool CanEverMoveOnGround() const { return NavAgentProps.bCanWalk; }
    float GetCrouchedHalfHeight() const { return CrouchedHalfHeight; }

    // ---- floor -----------------------------------------------------------------------------
    // Searches below the capsule at capsuleLocation (down to MaxStepHeight or a small gap).
    virtual void FindFloor(const FVector& capsuleLocation, FFindFloorResult& outFloorResult, bool bCanUseCachedLocation,
                           const FHitResult* downwardSweepResult = nullptr) const;
    // The sweep (then line trace) that FindFloor runs.
    virtual void ComputeFloorDist(const FVector& capsuleLocation, float lineDistance, float sweepDistance, FFindFloorResult& outFloorResult,
                                  float sweepRadius, const FHitResult* downwardSweepResult = nullptr) const;
    // A blocking hit whose surface is no steeper than the walkable angle.
    virtual bool IsWalkable(const FHitResult& hit) const;
    // A hit below the capsule near enough its axis to stand on.
    bool IsWithinEdgeTolerance(const FVector& capsuleLocation, const FVector& testImpactPoint, float capsuleRadius) const;
    virtual bool IsValidLandingSpot(const FVector& capsuleLocation, const FHitResult& hit) const;
    virtual bool ShouldCheckForValidLandingSpot(float deltaTime, const FVector& delta, const FHitResult& hit) const;
    // Keeps the capsule between MIN_FLOOR_DIST and MAX_FLOOR_DIST above the current floor.
    virtual void AdjustFloorHeight();
    void SetWalkableFloorAngle(float walkableFloorAngle);
    void SetWalkableFloorZ(float walkableFloorZ);
    float GetWalkableFloorAngle() const { return WalkableFloorAngle; }
    float GetWalkableFloorZ() const { return WalkableFloorZ; }
    // The game narrows the floor sweep of its AI; 1 sweeps with the full capsule radius.
    virtual float GetFloorSweepRadiusScale() const { return 1.0f; }
    // The query and response settings of the floor search and of the capsule's own tests.
    virtual void InitCollisionParams(FCollisionQueryParams& outParams, FCollisionResponseParams& outResponseParam) const;
    virtual bool CanStepUp(const FHitResult& hit) const;
    virtual bool StepUp(const FVector& gravDir, const FVector& delta, const FHitResult& hit, FStepDownResult* outStepDownResult = nullptr);
    // The move along the floor, up ramps (kept horizontal in speed when bMaintainHorizontalGroundVelocity).
    virtual FVector ComputeGroundMovementDelta(const FVector& delta, const FHitResult& rampHit, bool bHitFromLineTrace) const;
    virtual bool CanWalkOffLedges() const;
    // A sideways move that keeps the character on its ledge (when it may not walk off), or zero.
    virtual FVector GetLedgeMove(const FVector& oldLocation, const FVector& delta, const FVector& gravDir) const;
    virtual bool CheckLedgeDirection(const FVector& oldLocation, const FVector& sideStep, const FVector& gravDir) const;

    // ---- movement steps --------------------------------------------------------------------
    // One authority move: jump input, acceleration from input, then PerformMovement.
    virtual void ControlledCharacterMove(const FVector& inputVector, float deltaSeconds);
    virtual void PerformMovement(float deltaSeconds);
    // Runs the physics of the current mode for deltaTime (sub-steps counted in iterations).
    virtual void StartNewPhysics(float deltaTime, int32 iterations);
    float GetSimulationTimeStep(float remainingTime, int32 iterations) const;
    virtual void PhysWalking(float deltaTime, int32 iterations);
    virtual void PhysNavWalking(float deltaTime, int32 iterations);
    virtual void PhysFalling(float deltaTime, int32 iterations);
    virtual void PhysFlying(float deltaTime, int32 iterations);
    virtual void PhysSwimming(float deltaTime, int32 iterations);
    virtual void PhysCustom(float deltaTime, int32 iterations);
    virtual void MoveAlongFloor(const FVector& inVelocity, float deltaSeconds, FStepDownResult* outStepDownResult = nullptr);
    // Moves without the full physics (simulated proxies, and cheap movement of the game's AI).
    virtual void MoveSmooth(const FVector& inVelocity, float deltaSeconds, FStepDownResult* outStepDownResult = nullptr);
    virtual void ProcessLanded(const FHitResult& hit, float remainingTime, int32 iterations);
    virtual void SetPostLandedPhysics(const FHitResult& hit);
    virtual void StartFalling(int32 iterations, float remainingTime, float timeTick, const FVector& delta, const FVector& subLoc);
    virtual bool CheckFall(const FFindFloorResult& oldFloor, const FHitResult& hit, const FVector& delta, const FVector& oldLocation,
                           float remainingTime, float timeTick, int32 iterations, bool bMustJump);
    virtual void HandleWalkingOffLedge(const FVector& previousFloorImpactNormal, const FVector& previousFloorContactNormal,
                                       const FVector& previousLocation, float timeDelta);
    virtual FVector GetFallingLateralAcceleration(float deltaTime);
    virtual FVector GetAirControl(float deltaTime, float tickAirControl, const FVector& fallAcceleration);
    virtual float BoostAirControl(float deltaTime, float tickAirControl, const FVector& fallAcceleration);
    virtual FVector LimitAirControl(float deltaTime, const FVector& fallAcceleration, const FHitResult& hitResult, bool bCheckForValidLandingSpot);
    // The crouch and uncrouch the character asked for (bWantsToCrouch).
    virtual void UpdateCharacterStateBeforeMovement(float deltaSeconds);
    virtual void UpdateCharacterStateAfterMovement(float deltaSeconds) {}
    // The game's avoidance hook: may change Velocity after CalcVelocity when bUseRVOAvoidance.
    virtual void CalcAvoidanceVelocity(float deltaTime) {}
    void SetShouldIgnoreMovingWithAvoidance(bool& moveNotWithAvoidance) { m_ignoreMovingAvoidance = moveNotWithAvoidance; }

    // ---- rotation --------------------------------------------------------------------------
    // Turns the capsule toward the wanted rotation at RotationRate (yaw only while walking or falling).
    virtual void PhysicsRotation(float deltaTime);
    virtual FRotator ComputeOrientToMovementRotation(const FRotator& currentRotation, float deltaTime, FRotator& deltaRotation) const;
    virtual FRotator GetDeltaRotation(float deltaTime) const;
    virtual bool ShouldRemainVertical() const { return IsMovingOnGround() || IsFalling(); }

    // ---- hits ------------------------------------------------------------------------------
    // The moves of the updated component, whose blocking hits report the surface's own normal as
    // ImpactNormal (see FindOpposingImpactNormal). They stand in for the movement component's.
    bool MoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit = nullptr,
                              ETeleportType teleport = ETeleportType::None);
    bool MoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult* outHit = nullptr,
                              ETeleportType teleport = ETeleportType::None);
    bool SafeMoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult& outHit,
                                  ETeleportType teleport = ETeleportType::None);
    bool SafeMoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult& outHit,
                                  ETeleportType teleport = ETeleportType::None);
    // A swept shape that meets an edge is told the contact's normal (from the edge toward the
    // shape); the rules about floors, steps and landing read the normal of the face most opposed to
    // the sweep, as the engine reports it. A short trace at the contact finds that face.
    void FindOpposingImpactNormal(FHitResult& hit) const;
    float SlideAlongSurface(const FVector& delta, float time, const FVector& normal, FHitResult& hit, bool bHandleImpact = false) override;
    void TwoWallAdjust(FVector& delta, const FHitResult& hit, const FVector& oldHitNormal) const override;
    FVector ComputeSlideVector(const FVector& delta, float time, const FVector& normal, const FHitResult& hit) const override;
    void HandleImpact(const FHitResult& hit, float timeSlice = 0.0f, const FVector& moveDelta = FVector::ZeroVector) override;
    // Pushes simulated bodies the character runs into (bEnablePhysicsInteraction).
    virtual void ApplyImpactPhysicsForces(const FHitResult& impact, const FVector& impactAcceleration, const FVector& impactVelocity);
    virtual FVector HandleSlopeBoosting(const FVector& slideResult, const FVector& delta, float time, const FVector& normal, const FHitResult& hit) const;
    virtual void OnCharacterStuckInGeometry(const FHitResult* hit) {}

    // ---- simulated proxies (driven by the replication layer) ---------------------------------
    // A simulated proxy's tick: the full movement when the game asks for it
    // (m_runAuthorityMovementOnSimulatedProxy, physics, root motion), else SimulateMovement.
    virtual void SimulatedTick(float deltaSeconds);
    // Extrapolates a simulated proxy along its replicated velocity (no collision beyond the floor).
    virtual void SimulateMovement(float deltaTime);
    // Smooths the proxy's mesh toward the replicated position; nothing to draw on a server.
    virtual void SmoothClientPosition(float deltaSeconds) {}
    // The received velocity (OnRep_ReplicatedMovement).
    virtual void PostNetReceiveVelocity(const FVector& newVelocity);

    // ---- owning client's moves (CharacterMovementNetworking.cpp) ------------------------------
    // This is the owning client's copy in a networked game: it moves itself and reports its moves.
    bool IsOwningClientMovement() const;
    // This is the server's copy of a remote player's pawn, moved by the moves the player reports.
    bool IsMovedByRemoteClient() const;
    // Server: a report of the owning client (ACharacter::ServerMovePacked): checked, run, and
    // answered with a correction when the client's location is off (or the report is refused).
    void ServerMoveReceived(float timeStamp, const TArray<FCharacterNetMove>& moves, const FVector& clientLocation, uint8 clientMovementMode);
    // Owning client: the server's state after the move at timeStamp, which it ran with view; the moves
    // since are run again, each facing its own view, and the player's view itself stays as it is.
    void ClientCorrectionReceived(float timeStamp, const FVector& location, const FVector& velocity, uint8 movementMode,
                                  const FRotator& view = FRotator::ZeroRotator);
    // The movement places the pawn (it is not switched off, attached or simulating physics).
    bool IsCorrectable() const;
    // Runs one reported (or replayed) move as the owning client ran it.
    virtual void MoveAutonomous(const FCharacterNetMove& move);
    // Owning client: sends the moves not reported yet.
    void SendClientMoves();
    int32 GetCorrectionsSent() const { return m_correctionsSent; }
    int32 GetCorrectionsApplied() const { return m_correctionsApplied; }
    int32 GetRefusedMoveReports() const { return m_refusedMoveReports; }
    int32 GetNumSavedMoves() const { return m_savedMoves.Num(); }
    float GetClientMoveTime() const { return static_cast<float>(m_clientMoveTime); }

    FCharacterNetMoveSettings NetMoveSettings;

    // ---- root motion -----------------------------------------------------------------------
    bool HasAnimRootMotion() const { return RootMotionParams.bHasRootMotion; }
    // Whether root motion is pre-replicated the engine's way (the character's game flag says).
    bool ShouldUseEpicRootMotionPreReplication() const;
    // The root motion of the step, from the mesh's space to the world's.
    FTransform ConvertLocalRootMotionToWorld(const FTransform& localRootMotionTransform) const;

    // ---- members (the engine's names) ------------------------------------------------------
    ACharacter* CharacterOwner = nullptr;

    EMovementMode MovementMode = MOVE_None;
    uint8 CustomMovementMode = 0;
    EMovementMode DefaultLandMovementMode = MOVE_Walking;
    EMovementMode DefaultWaterMovementMode = MOVE_Swimming;

    float GravityScale = 1.0f;
    float MaxStepHeight = 45.0f;
    float JumpZVelocity = 420.0f;
    float JumpOffJumpZFactor = 0.5f;
    float MaxWalkSpeed = 600.0f;
    float MaxWalkSpeedCrouched = 300.0f;
    float MaxSwimSpeed = 300.0f;
    float MaxFlySpeed = 600.0f;
    float MaxCustomMovementSpeed = 600.0f;
    float MinAnalogWalkSpeed = 0.0f;
    float MaxAcceleration = 2048.0f;
    float BrakingFrictionFactor = 2.0f;
    float BrakingFriction = 0.0f;
    bool bUseSeparateBrakingFriction = false;
    float BrakingDecelerationWalking = 2048.0f;
    float BrakingDecelerationFalling = 0.0f;
    float BrakingDecelerationSwimming = 0.0f;
    float BrakingDecelerationFlying = 0.0f;
    float GroundFriction = 8.0f;
    float FallingLateralFriction = 0.0f;
    float AirControl = 0.05f;
    float AirControlBoostMultiplier = 2.0f;
    float AirControlBoostVelocityThreshold = 25.0f;
    float Buoyancy = 1.0f;
    float CrouchedHalfHeight = 40.0f;
    float PerchRadiusThreshold = 0.0f;
    float PerchAdditionalHeight = 40.0f;
    float LedgeCheckThreshold = 4.0f;
    float MaxOutOfWaterStepHeight = 40.0f;
    float OutofWaterZ = 420.0f;
    float Mass = 100.0f;
    // Sub-steps: none longer than this, and at most this many per tick.
    float MaxSimulationTimeStep = 0.05f;
    int32 MaxSimulationIterations = 8;
    float MaxDepenetrationWithGeometry = 500.0f;
    float MaxDepenetrationWithPawn = 100.0f;
    float AnalogInputModifier = 0.0f;

    FRotator RotationRate = FRotator(0.0f, 360.0f, 0.0f);
    bool bOrientRotationToMovement = false;
    bool bUseControllerDesiredRotation = false;

    bool bWantsToCrouch = false;
    bool bCrouchMaintainsBaseLocation = false;
    bool bCanWalkOffLedges = true;
    bool bCanWalkOffLedgesWhenCrouching = false;
    bool bMaintainHorizontalGroundVelocity = true;
    bool bImpartBaseVelocityX = true;
    bool bImpartBaseVelocityY = true;
    bool bImpartBaseVelocityZ = true;
    bool bIgnoreBaseRotation = false;
    bool bAlwaysCheckFloor = true;
    bool bForceNextFloorCheck = true;
    bool bJustTeleported = false;
    bool bForceMaxAccel = false;
    bool bRunPhysicsWithNoController = false;
    bool bRequestedMoveUseAcceleration = true;
    bool bUseRVOAvoidance = false;
    float AvoidanceConsiderationRadius = 500.0f;
    float AvoidanceWeight = 0.5f;
    bool bNotifyApex = false;
    bool bCheatFlying = false;

    // Pushing simulated bodies.
    bool bEnablePhysicsInteraction = true;
    bool bTouchForceScaledToMass = true;
    bool bPushForceScaledToMass = false;
    bool bPushForceUsingZOffset = false;
    bool bScalePushForceToVelocity = true;
    float StandingDownwardForceScale = 1.0f;
    float InitialPushForceFactor = 500.0f;
    float PushForceFactor = 750000.0f;
    float PushForcePointZOffsetFactor = -0.75f;
    float TouchForceFactor = 1.0f;
    float MinTouchForce = -1.0f;
    float MaxTouchForce = 250.0f;
    float RepulsionForce = 2.5f;

    FVector Acceleration = FVector::ZeroVector;
    FVector PendingImpulseToApply = FVector::ZeroVector;
    FVector PendingForceToApply = FVector::ZeroVector;
    FVector PendingLaunchVelocity = FVector::ZeroVector;
    FVector RequestedVelocity = FVector::ZeroVector;
    bool bHasRequestedVelocity = false;
    bool bRequestedMoveWithMaxSpeed = false;
    FFindFloorResult CurrentFloor;
    FNavAgentProperties NavAgentProps;
    FMovementProperties MovementState;
    FRootMotionMovementParams RootMotionParams;
    FVector LastUpdateLocation = FVector::ZeroVector;
    FVector LastUpdateVelocity = FVector::ZeroVector;

    // The game's additions to the engine's component.
    bool m_changedAvoidancePath = false;
    bool m_ignoreMovingAvoidance = false;
    bool m_turnOnCustomMovementReplication = false;
    float m_yawClientCorrectionRotationSpeed = 0.0f;
    // A simulated proxy runs the full movement (ragdolls, pawns seated in vehicles).
    bool m_runAuthorityMovementOnSimulatedProxy = false;

protected:
    virtual void OnMovementModeChanged(EMovementMode previousMovementMode, uint8 previousCustomMode);
    void OnRegister() override;
    void MaintainHorizontalGroundVelocity();
    void ApplyAccumulatedForces(float deltaSeconds);
    bool ShouldCatchAir(const FFindFloorResult& oldFloor, const FFindFloorResult& newFloor) { return false; }
    bool ApplyRequestedMove(float deltaTime, float maxAccel, float maxSpeed, float friction, float brakingDeceleration,
                            FVector& outAcceleration, float& outRequestedSpeed);
    bool ShouldComputeAccelerationToReachRequestedVelocity(float requestedSpeed) const;
    void SetBaseFromFloor(const FFindFloorResult& floorResult);
    // The floor sweep: a capsule swept down on the capsule's own channel.
    bool FloorSweepTest(FHitResult& outHit, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                        const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                        const FCollisionResponseParams& responseParam) const;
    // Whether the capsule's shape at location overlaps something that blocks it.
    bool OverlapTest(const FVector& location, const FQuat& rotationQuat, ECollisionChannel collisionChannel, const FCollisionShape& collisionShape,
                     const AActor* ignoreActor) const;
    void RevertMove(const FVector& oldLocation, UPrimitiveComponent* oldBase, const FFindFloorResult& oldFloor, bool bFailMove);
    void ApplyRootMotionToVelocity(float deltaTime);
    // The capsule being moved, when there is one.
    UCapsuleComponent* GetCapsule() const;
    void GetScaledCapsuleSize(float& outRadius, float& outHalfHeight) const;
    ECollisionChannel GetCollisionChannel() const;

    // The owning client's move, recorded and reported after it ran.
    void TickOwningClientMove(const FVector& inputVector, float deltaSeconds);
    void SendCorrection(float timeStamp);
    void RefuseMoveReport(const FString& reason, float correctionTimeStamp);

    EMovementMode GroundMovementMode = MOVE_Walking;
    float WalkableFloorAngle = 44.765f;
    float WalkableFloorZ = 0.71f;
    bool m_jumpAllowed = true;

private:
    struct FSavedCharacterMove
    {
        float TimeStamp = 0.0f;
        FCharacterNetMove Move;
    };
    // owning client: the moves the server may still correct, and those not reported yet
    TArray<FSavedCharacterMove> m_savedMoves;
    TArray<FCharacterNetMove> m_unsentMoves;
    double m_clientMoveTime = 0.0;
    double m_lastReportTime = 0.0;
    float m_lastCorrectionTimeStamp = -1.0f;
    // server: the last report taken, the clocks it is measured against, and where it left the pawn
    bool m_hasClientReport = false;
    float m_lastClientTimeStamp = 0.0f;
    double m_clientClockBase = 0.0;
    double m_serverClockBase = 0.0;
    // seconds of moves taken since the report m_clientClockBase was set by
    double m_clientMovedTime = 0.0;
    double m_lastReportServerTime = -1.0;
    FVector m_locationAfterReport = FVector::ZeroVector;
    FRotator m_viewAfterReport = FRotator::ZeroRotator;  // the view of the last move taken, sent with a correction
    bool m_correctionPending = false;
    int32 m_correctionsSent = 0;
    int32 m_correctionsApplied = 0;
    int32 m_refusedMoveReports = 0;
};
