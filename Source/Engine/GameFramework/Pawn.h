// APawn: an actor a controller can possess: a player's character, an AI, a vehicle, a spectator.
// It knows its controller and the controller's player state, takes movement input (gathered by its
// pawn movement component, or here when it has none, until the movement consumes it), follows the
// control rotation as far as its bUseControllerRotation flags allow, and tells its controller when it
// is about to go away. Possessed by a local player, it gets a player input component whose bindings
// SetupPlayerInputComponent makes.
#pragma once

#include "Engine/Actor.h"
#include "GameFramework/ReplicationDeclarations.h"

class AController;
class APlayerState;
class UInputComponent;
class UPawnMovementComponent;
class UPlayer;

namespace EAutoPossessAI
{
enum Type : uint8
{
    Disabled,
    PlacedInWorld,           // pawns in the map when play starts get their AI controller
    Spawned,                 // pawns spawned during play get one
    PlacedInWorldOrSpawned,
};
}

class APawn : public AActor
{
    DECLARE_CLASS(APawn, AActor)

public:
    explicit APawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;

    // ---- controller ------------------------------------------------------------------------
    AController* GetController() const { return Controller; }
    template <typename T>
    T* GetController() const { return Cast<T>(Controller); }
    virtual void PossessedBy(AController* newController);
    virtual void UnPossessed();
    // Script events of possession.
    virtual void ReceivePossessed(AController* newController) {}
    virtual void ReceiveUnpossessed(AController* oldController) {}
    // Spawns an AIControllerClass controller to possess us (server, not when controlled already).
    virtual void SpawnDefaultController();
    // We are going away: our controller lets go first (and may go inactive).
    virtual void DetachFromControllerPendingDestroy();
    // A controller took us: reset movement input and the eye height.
    virtual void Restart();
    // Restart on the owning machine (the client's copy of a possession): a local player's controller
    // views through us and we get our player input component.
    virtual void PawnClientRestart();
    bool IsControlled() const;
    bool IsPlayerControlled() const;
    bool IsLocallyControlled() const;
    virtual bool IsBotControlled() const;
    // The player of the controlling player controller, or none.
    virtual UPlayer* GetNetOwningPlayer();

    // ---- view ------------------------------------------------------------------------------
    virtual FVector GetPawnViewLocation() const { return GetActorLocation() + FVector(0.0f, 0.0f, BaseEyeHeight); }
    // The controller's rotation when controlled, else our own.
    virtual FRotator GetViewRotation() const;
    // Where we aim: the controller's view point rotation, else our rotation with the replicated pitch.
    virtual FRotator GetBaseAimRotation() const;
    void GetActorEyesViewPoint(FVector& outLocation, FRotator& outRotation) const override;
    // Turns the pawn toward the control rotation on the axes the bUseControllerRotation flags name.
    virtual void FaceRotation(FRotator newControlRotation, float deltaTime = 0.0f);
    virtual void RecalculateBaseEyeHeight();
    // Packs the view pitch for simulated proxies (0..255 over 360 degrees).
    void SetRemoteViewPitch(float newRemoteViewPitch);

    // ---- player input ----------------------------------------------------------------------
    // The bindings of a local player's input on this pawn; the base binds nothing.
    virtual void SetupPlayerInputComponent(UInputComponent* playerInputComponent) {}
    virtual UInputComponent* CreatePlayerInputComponent();
    virtual void DestroyPlayerInputComponent();

    // ---- movement input --------------------------------------------------------------------
    // The pawn movement component among our components, if any.
    virtual UPawnMovementComponent* GetMovementComponent() const;
    // Gathers a world-space movement request, scaled; ignored while the controller ignores move input.
    virtual void AddMovementInput(FVector worldDirection, float scaleValue = 1.0f, bool bForce = false);
    FVector GetPendingMovementInputVector() const;
    FVector GetLastMovementInputVector() const;
    // Hands the gathered input to the movement code and starts gathering anew.
    virtual FVector ConsumeMovementInputVector();
    bool IsMoveInputIgnored() const;
    virtual void AddControllerPitchInput(float val);
    virtual void AddControllerYawInput(float val);
    virtual void AddControllerRollInput(float val);

    // ---- lifecycle and damage --------------------------------------------------------------
    // Switches the pawn off at the end of a match or on death: no collision, replicated as it is.
    virtual void TurnOff();
    virtual bool ShouldTakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) const;
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    // Client: the controller or player state reference arrived.
    virtual void OnRep_Controller();
    virtual void OnRep_PlayerState() {}
    // The game mode's per-player setup after a restart.
    virtual void SetPlayerDefaults() {}

    void PostInitializeComponents() override;
    void Destroyed() override;
    AQPlayerController* GetQPlayerController() const override;

    AController* Controller = nullptr;
    APlayerState* PlayerState = nullptr;
    // The local player's bindings on this pawn (made at PawnClientRestart, gone at unpossession).
    UInputComponent* InputComponent = nullptr;
    // The last controller that hurt us (not ourselves).
    AController* LastHitBy = nullptr;
    TSubclassOf<AController> AIControllerClass;
    EAutoPossessAI::Type AutoPossessAI = EAutoPossessAI::PlacedInWorld;
    float BaseEyeHeight = 64.0f;
    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationRoll = false;
    // Replicated view pitch of a remote pawn, packed into a byte.
    uint8 RemoteViewPitch = 0;
    // The game's additions: the pawn currently applies root-motion translation and rotation from
    // montages (its custom montage playback sets them); while the rotation flag is set, the
    // character movement leaves the facing to the root motion.
    bool m_hasRootMotionTranslation = false;
    bool m_hasRootMotionRotation = false;

protected:
    FVector ControlInputVector = FVector::ZeroVector;
    FVector LastControlInputVector = FVector::ZeroVector;
};
