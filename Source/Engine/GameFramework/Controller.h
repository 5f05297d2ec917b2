// AController: the will behind a pawn, a player's (APlayerController) or the AI's (AAIController).
// It possesses at most one pawn at a time and keeps the control rotation (where it looks, which the
// pawn may follow), its player state (the replicated identity and score, made in
// PostInitializeComponents when the controller wants one), its start spot and its state (playing,
// spectating, inactive after its pawn died). Destroying a controller with a player state logs the
// player out of the game mode.
#pragma once

#include "Engine/Info.h"
#include "GameFramework/ReplicationDeclarations.h"

class APawn;
class APlayerState;
class FOutputDevice;
class UPlayer;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FInstigatedAnyDamageSignature, float, damage, const UDamageType*, damageType, AActor*, damagedActor,
                                              AActor*, damageCauser);

// The controller states the engine knows by name.
extern const FName NAME_Playing;
extern const FName NAME_Spectating;
extern const FName NAME_Inactive;

class AController : public AActor
{
    DECLARE_CLASS(AController, AActor)

public:
    explicit AController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;

    // ---- possession (server) ---------------------------------------------------------------
    // Takes control of the pawn, releasing our old pawn and the pawn's old controller first.
    virtual void Possess(APawn* inPawn);
    // Lets go of the pawn (it keeps existing).
    virtual void UnPossess();
    // Our pawn is about to be destroyed: let go and become inactive; an AI without a player state goes too.
    virtual void PawnPendingDestroy(APawn* inPawn);
    // The game could not give us a pawn.
    virtual void FailedToSpawnPawn();
    // Sets the pawn reference only (possession goes through Possess).
    virtual void SetPawn(APawn* inPawn);
    APawn* GetPawn() const { return Pawn; }
    template <typename T>
    T* GetPawn() const { return Cast<T>(Pawn); }

    // ---- view and rotation -----------------------------------------------------------------
    virtual FRotator GetControlRotation() const { return ControlRotation; }
    virtual void SetControlRotation(const FRotator& newRotation);
    // Places the controller (and its control rotation) at a start spot.
    virtual void SetInitialLocationAndRotation(const FVector& newLocation, const FRotator& newRotation);
    // Where this controller sees from: its pawn's eyes, else its own place.
    virtual void GetPlayerViewPoint(FVector& outLocation, FRotator& outRotation) const;
    // What this controller looks through: its pawn, else itself.
    virtual AActor* GetViewTarget() const;
    void GetActorEyesViewPoint(FVector& outLocation, FRotator& outRotation) const override;
    // Whether the actor can be seen from our view point (or viewPoint when given). Without the
    // physics layer's traces nothing is known to block, so this is true for any other actor.
    virtual bool LineOfSightTo(const AActor* other, FVector viewPoint = FVector::ZeroVector, bool bAlternateChecks = false) const;
    // Stops the pawn's movement and path following (filled in by the movement and navigation layers).
    virtual void StopMovement();

    // ---- input gating (counted: every "ignore" needs its "stop ignoring") ------------------
    void SetIgnoreMoveInput(bool bNewMoveInput);
    void ResetIgnoreMoveInput() { IgnoreMoveInput = 0; }
    bool IsMoveInputIgnored() const { return IgnoreMoveInput > 0; }
    void SetIgnoreLookInput(bool bNewLookInput);
    void ResetIgnoreLookInput() { IgnoreLookInput = 0; }
    bool IsLookInputIgnored() const { return IgnoreLookInput > 0; }
    void ResetIgnoreInputFlags() { ResetIgnoreMoveInput(); ResetIgnoreLookInput(); }

    // ---- state -----------------------------------------------------------------------------
    virtual void ChangeState(FName newState);
    FName GetStateName() const { return StateName; }
    bool IsInState(FName state) const { return StateName == state; }
    virtual void BeginInactiveState() {}
    virtual void EndInactiveState() {}

    // ---- player state and identity ---------------------------------------------------------
    // Spawns the player state of the game mode's PlayerStateClass (server only).
    virtual void InitPlayerState();
    // The player state is going away with us (a player controller keeps an inactive copy).
    virtual void CleanupPlayerState();
    // Client: the player state arrived by replication.
    virtual void OnRep_PlayerState();
    virtual void OnRep_Pawn();
    virtual FString GetHumanReadableName() const;
    // The player (local player or connection) whose machine owns this controller; none for an AI.
    virtual UPlayer* GetNetOwningPlayer() { return nullptr; }
    virtual bool IsLocalController() const;
    bool IsLocalPlayerController() const { return IsPlayerController() && IsLocalController(); }
    bool IsPlayerController() const { return bIsPlayerController; }

    // ---- console ---------------------------------------------------------------------------
    // Runs "Function args" on this controller when it has such an exec function.
    virtual bool ProcessConsoleExec(const char* cmd, FOutputDevice& ar, UObject* executor);

    // ---- damage ----------------------------------------------------------------------------
    // Our pawn or we hurt someone (called by AActor::TakeDamage on the instigator).
    virtual void InstigatedAnyDamage(float damage, const UDamageType* damageType, AActor* damagedActor, AActor* damageCauser);
    virtual void ReceiveInstigatedAnyDamage(float damage, const UDamageType* damageType, AActor* damagedActor, AActor* damageCauser) {}
    FInstigatedAnyDamageSignature OnInstigatedAnyDamage;

    // ---- actor -----------------------------------------------------------------------------
    void PostInitializeComponents() override;
    void Destroyed() override;
    AQPawn* GetQPawn() const override;

    APawn* Pawn = nullptr;
    APlayerState* PlayerState = nullptr;
    FRotator ControlRotation = FRotator::ZeroRotator;
    // Where the game mode started this player; reused while ShouldSpawnAtStartSpot allows.
    TWeakObjectPtr<AActor> StartSpot;
    FName StateName;
    USceneComponent* TransformComponent = nullptr;
    // Spawn a player state in PostInitializeComponents (players always; AI when asked).
    bool bWantsPlayerState = false;
    // The game mode's Logout ran for us (it runs once).
    bool bLoggedOut = false;

protected:
    // Called at the end of a successful Possess / UnPossess, after the pawn and controller are linked
    // or unlinked; subclasses react here without repeating the possession rules.
    virtual void OnPossess(APawn* inPawn) {}
    virtual void OnUnPossess(APawn* oldPawn) {}

    bool bIsPlayerController = false;
    uint8 IgnoreMoveInput = 0;
    uint8 IgnoreLookInput = 0;
};
