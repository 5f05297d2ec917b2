// UQMovementComp_CharacterAI: the movement component of AI pawns, the game's character movement
// (speed modifiers, velocity overrides, root motion) tuned for many pawns at once on a server.
//
// Cheap movement, while the AI pawn asks for it (AQPawnAI::SetUseCheapMovement) and no running trait
// forbids it (UQTrait::m_allowCheapAIMovement): a walking step is projected onto the navigation mesh
// (a point within 2 units horizontally and 100 vertically of the desired feet) and the capsule is set
// there without a sweep; the only collisions are the other AI pawns' capsules and the AI blocking
// components; falling integrates gravity and lands once a ground trace finds ground within the
// step's fall. Otherwise the platform's swept walking and falling run. Leaving cheap movement snaps
// the capsule back onto the floor on a dedicated server.
//
// Always: floor checks see only world-static geometry with a thin sweep, the AI never turns player
// input into acceleration, the rotation rate may come from the animation's "RotationRate" curve,
// and the mesh may tilt with the floor where someone looks at it (never on a server).
//
// The component does not replicate: the pawn's own movement records carry AI movement to clients.
#pragma once

#include "Pawn/Component/QMovementComp_Character.h"

class UQAnimGraphInstance;

DECLARE_LOG_CATEGORY_EXTERN(LogQAIMovement, Log, All);

// What TryMoveOnNavMesh made of a step.
enum class EQNavMeshMoveResult : uint8
{
    Moved = 0,
    NoNavigation = 1,     // no controller, path finder or navigation mesh
    NoNavMeshPoint = 2,   // nothing of the mesh near the desired feet
    GroundTraceFailed = 3,
};

class UQMovementComp_CharacterAI : public UQMovementComp_Character
{
    DECLARE_CLASS(UQMovementComp_CharacterAI, UQMovementComp_Character)

public:
    explicit UQMovementComp_CharacterAI(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- cheap movement --------------------------------------------------------------------------
    // Requested and allowed by every running trait of the owning pawn (fatal without an AQPawn owner).
    bool IsUsingCheapMovement() const;
    // Only the AI pawn calls it, on the server (and its replicated switch on clients).
    void SetUseCheapMovement(bool useCheapMovement) { m_cheapMovementRequested = useCheapMovement; }
    bool IsCheapMovementRequested() const { return m_cheapMovementRequested; }
    // The AI pawn's down state (it crawls); set by the pawn as it goes down or gets up.
    bool m_isProne = false;
    // The step delta (local to the world) moved onto the navigation mesh: r_correctedDelta takes the
    // pawn's root to the mesh point (its height, or on a machine with a view and feet placing on, the
    // ground's). Only while using cheap movement.
    EQNavMeshMoveResult TryMoveOnNavMesh(const FVector& delta, FVector& r_correctedDelta);
    // Whether the step may go: false when an AI blocking component or another AI pawn's capsule is
    // in the way (the delta is then zeroed for a pawn, left for a blocking component).
    bool CheckCheapMovementCollisions(FVector& r_delta, float deltaTime);
    // A line trace on the world-static channel from location down by the capsule's half height plus
    // extraDistance; whether it hit (outHit).
    bool TraceGroundLocation(FHitResult& outHit, const FVector& location, float extraDistance) const;
    // The location with its capsule standing on the ground below it (2.15 above the floor), and the
    // movement base set to that floor.
    FVector AdjustCheapMovementLocationAndFloorToGeometry(FVector location);
    // A simulated proxy's replicated location put onto the floor (kept as the pawn's while it moves
    // without gravity).
    void GetFloorAdjustedLocation(FVector& r_location);

    // ---- engine steps ------------------------------------------------------------------------------
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void SetUpdatedComponent(USceneComponent* newUpdatedComponent) override;
    void InitCollisionParams(FCollisionQueryParams& outParams, FCollisionResponseParams& outResponseParam) const override;
    bool CanUseInputForAcceleration() const override { return false; }
    float GetFloorSweepRadiusScale() const override { return 0.2f; }
    FRotator GetDeltaRotation(float deltaTime) const override;
    void PhysWalking(float deltaTime, int32 iterations) override;
    void PhysFalling(float deltaTime, int32 iterations) override;
    void MoveSmooth(const FVector& inVelocity, float deltaSeconds, FStepDownResult* outStepDownResult = nullptr) override;
    // The root-motion velocity, also handed to an AI pawn's debug component.
    FVector GetRootMotionVelocity(float deltaTime) override;

    // ---- process-wide debug switches (the player controller's toggles) --------------------------
    static bool s_debugDraw;
    static bool s_debugDrawToVisLog;
    static bool s_debugDrawCollision;
    static bool s_feetPlacingMode;
    static void ResetForTests();

    // ---- reflected ---------------------------------------------------------------------------------
    FVector m_navMeshReturnPoint = FVector::ZeroVector;  // reserved
    FVector m_pawnToPawnCollisionHalfExtent = FVector(250.0f, 250.0f, 89.99f);  // drawn around the target when drawing collisions
    float m_clientZCorrectionThreshold = 20.0f;  // config; read by nothing here
    float m_meshAlignmentRotationThreshold = 0.0001f;  // degrees
    float m_meshAlignmentRotationSpeed = 10.0f;
    bool m_useMeshRotationAlignment = false;

protected:
    void OnMovementModeChanged(EMovementMode previousMovementMode, uint8 previousCustomMode) override;
    // One sub-step of cheap walking; returns the delta it moved by (zero when it did not move).
    FVector CheapMoveStep(float timeStep);
    // No playing root-motion animation keeps the movement physics from running.
    bool IsMovementPhysicsAllowed() const;
    void TickAnimRotationRate();
    void TickMeshAlignment(float deltaTime);
    // Puts the capsule back onto the floor after cheap movement ended (dedicated server).
    void LeaveCheapMovement();

    bool m_cheapMovementRequested = false;
    bool m_wasUsingCheapMovement = false;
    bool m_usesAnimRotationRate = false;
    FRotator m_animRotationRate = FRotator::ZeroRotator;
    TWeakObjectPtr<UQAnimGraphInstance> m_cachedAnimInstance;
    FRotator m_meshAlignmentTarget = FRotator::ZeroRotator;
};
