// APlayerController: the controller of a connected player, local or remote. It is created by the game
// mode at login, receives its UPlayer (the local player or the connection), owns the player's cheat
// manager when cheats are allowed, routes console commands, pauses the game, keeps the input stack and
// the view (camera manager, HUD) of a local player, and spectates while it has no pawn.
//
// Client calls (ClientRestart, ClientSetHUD, ClientTravel, ...) run their _Implementation at once for
// a local controller; for a remote player they are what the replication layer sends, and until it
// exists they only record what they were asked. ClientTravel is a real remote call (ClientTravelInternal).
//
// A local controller (and the server's copy of every controller) has a camera manager, spawned in
// PostInitializeComponents; only a local controller has a HUD and input: its player input turns the
// frame's key events into calls of the bindings on its input stack (the pawn's input component, the
// controller's own, then pushed components, the last one on top), and after the input its camera
// computes the frame's view.
#pragma once

#include "Core/Misc/Guid.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Core/Misc/Url.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Key.h"
#include "GameFramework/PlayerCameraManager.h"
#include "Net/RemoteCall.h"

class AHUD;
class APlayerCameraManager;
class ASpectatorPawn;
class UCheatManager;
class UInputComponent;
class UPlayer;
class UPlayerInput;

// A travel the server asked of this player's client.
struct FClientTravelRequest
{
    FString URL;
    ETravelType TravelType = TRAVEL_Relative;
    bool bSeamless = false;
    FGuid MapPackageGuid;
};

class APlayerController : public AController
{
    DECLARE_CLASS(APlayerController, AController)

public:
    explicit APlayerController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- player ----------------------------------------------------------------------------
    // Attaches the player (local player or connection) to this controller, then ReceivedPlayer.
    virtual void SetPlayer(UPlayer* inPlayer);
    // The player is attached (on the server: the connection now has its controller).
    virtual void ReceivedPlayer();
    UPlayer* GetNetOwningPlayer() override { return Player; }
    bool IsLocalController() const override;
    // Marks this controller as the one of a player on this machine.
    void SetAsLocalPlayerController() { bIsLocalPlayerController = true; }
    // Whether the client has the current map loaded (the net layer answers for connections).
    virtual bool HasClientLoadedCurrentWorld() const { return true; }
    virtual bool CanRestartPlayer() const;
    // The player will never get a pawn: spectator only.
    virtual void StartSpectatingOnly();

    // ---- possession ------------------------------------------------------------------------
    void Possess(APawn* pawnToPossess) override;
    void UnPossess() override;
    void PawnPendingDestroy(APawn* inPawn) override;
    // The game mode keeps an inactive copy of the leaving player's state.
    void CleanupPlayerState() override;
    // Owning side: the server's possession of the pawn is acknowledged.
    virtual void AcknowledgePossession(APawn* pawn);
    APawn* AcknowledgedPawn = nullptr;
    // Owning client: a new pawn reference restarts the client on it (the server's ClientRestart
    // reaches a remote player this way), a cleared one lets go of the old pawn.
    void OnRep_Pawn() override;
    // The player asks to be restarted (the respawn input). The server restarts it through the game
    // mode only while it waits (inactive, or spectating while bPlayerIsWaiting), is not frozen, has no
    // pawn and the game mode lets it restart; any other request is refused and changes nothing.
    DECLARE_SERVER_RPC(ServerRestartPlayer, Reliable, WithValidation)
    // Whether the controller waits to be restarted (the state rule above, without pawn and game mode).
    virtual bool IsWaitingToRestart() const;

    // ---- states ----------------------------------------------------------------------------
    void ChangeState(FName newState) override;
    void BeginInactiveState() override;
    void EndInactiveState() override;
    virtual void BeginPlayingState() {}
    virtual void EndPlayingState() {}
    virtual void BeginSpectatingState();
    virtual void EndSpectatingState();
    // Waiting in the inactive state for the minimum respawn delay.
    bool IsFrozen() const;
    virtual void UnFreeze() {}
    ASpectatorPawn* GetSpectatorPawn() const { return SpectatorPawn; }
    virtual ASpectatorPawn* SpawnSpectatorPawn();
    virtual void DestroySpectatorPawn();
    void SetSpectatorPawn(ASpectatorPawn* newSpectatorPawn) { SpectatorPawn = newSpectatorPawn; }

    // ---- client calls ----------------------------------------------------------------------
    void ClientRestart(APawn* newPawn);
    virtual void ClientRestart_Implementation(APawn* newPawn);
    // The HUD of the class: made on the machine with the player's screen (the owning client through
    // ClientSetHUDInternal, or here for a local player).
    void ClientSetHUD(TSubclassOf<AHUD> newHUDClass);
    virtual void ClientSetHUD_Implementation(TSubclassOf<AHUD> newHUDClass);
    DECLARE_CLIENT_RPC(ClientSetHUDInternal, Reliable, UClass*, newHUDClass)
    // Asks the player's machine to travel to url: the request is kept here (PendingClientTravel) and
    // goes to the owning client as ClientTravelInternal, whose engine then travels (a local player's
    // runs at once). Seamless travel is not supported: a seamless request travels with a full load.
    void ClientTravel(const FString& url, ETravelType travelType, bool bSeamless = false, FGuid mapPackageGuid = FGuid());
    virtual void ClientTravel_Implementation(const FString& url, ETravelType travelType, bool bSeamless, FGuid mapPackageGuid);
    DECLARE_CLIENT_RPC(ClientTravelInternal, Reliable, FString, url, uint8, travelType, bool, bSeamless, FGuid, mapPackageGuid)
    // Faces the player's view (and pawn) on the player's machine: the owning client through
    // ClientSetRotationInternal, or here for a local player.
    void ClientSetRotation(FRotator newRotation, bool bResetCamera = false);
    virtual void ClientSetRotation_Implementation(FRotator newRotation, bool bResetCamera);
    DECLARE_CLIENT_RPC(ClientSetRotationInternal, Reliable, FRotator, newRotation, bool, bResetCamera)
    void ClientGotoState(FName newState);
    void ClientMessage(const FString& s, FName type = NAME_None, float msgLifeTime = 0.0f);
    virtual void ClientMessage_Implementation(const FString& s, FName type, float msgLifeTime);
    FClientTravelRequest PendingClientTravel;
    bool bHasPendingClientTravel = false;

    // ---- console and cheats ----------------------------------------------------------------
    // Runs a console line (several separated by '|') as this player: the controller's exec functions,
    // its pawn's, its cheat manager's, the game mode's, then the process's commands and variables.
    // Returns what the commands printed; nothing happens without a player.
    virtual FString ConsoleCommand(const FString& cmd, bool bWriteToLog = true);
    // Makes the cheat manager if the game mode allows cheats for this player (or bForce).
    virtual void AddCheats(bool bForce = false);
    // Exec: switch cheats on where the game allows it.
    virtual void EnableCheats();
    // Server call of a client's cheat line; the replication layer sends it.
    void ServerCheat(const FString& msg);
    virtual void ServerCheat_Implementation(const FString& msg);
    TSubclassOf<UCheatManager> CheatClass;
    UCheatManager* CheatManager = nullptr;

    // ---- pause -----------------------------------------------------------------------------
    // Asks the game mode to pause (or unpause) the game; false when it refused.
    virtual bool SetPause(bool bPause);
    bool IsPaused() const;
    // Whether this player agrees to let the game go on.
    virtual bool CanUnpause() { return true; }
    // While the game is paused the controller takes only the input and the view, unless this is set.
    bool bShouldPerformFullTickWhenPaused = false;

    // ---- view and input --------------------------------------------------------------------
    // The camera's view once the camera manager has computed one, else the controller's own view point.
    void GetPlayerViewPoint(FVector& outLocation, FRotator& outRotation) const override;
    void AddPitchInput(float val) { RotationInput.Pitch += !IsLookInputIgnored() ? val : 0.0f; }
    void AddYawInput(float val) { RotationInput.Yaw += !IsLookInputIgnored() ? val : 0.0f; }
    void AddRollInput(float val) { RotationInput.Roll += !IsLookInputIgnored() ? val : 0.0f; }
    // Applies the gathered look input (through the camera's view rotation limits) to the control
    // rotation and turns the pawn.
    virtual void UpdateRotation(float deltaTime);
    // Pushed components sit above the pawn's and the controller's; among them a higher Priority sits
    // higher, and of equal priority the last pushed. Pushing again moves a component to its new place.
    void PushInputComponent(UInputComponent* input);
    bool PopInputComponent(UInputComponent* input);
    const TArray<UInputComponent*>& GetInputStack() const { return CurrentInputStack; }
    // The frame's input stack, bottom first: the pawn's (or spectator's) input components, ours, then
    // the pushed ones. A component whose actor has bBlockInput hides everything below it.
    virtual void BuildInputStack(TArray<UInputComponent*>& outInputStack);

    // Spawns PlayerCameraManagerClass (an APlayerCameraManager when unset), owned by us, and binds it.
    virtual void SpawnPlayerCameraManager();
    // The player input (mappings from the input settings) and our own input component.
    virtual void InitInputSystem();
    // Creates and registers InputComponent; a subclass adds its bindings after calling this.
    virtual void SetupInputComponent();
    // Per frame for local controllers: input, state checks, rotation.
    virtual void PlayerTick(float deltaTime);
    // The player input's frame: its clock, the bindings of the input stack, then PostProcessInput.
    virtual void TickPlayerInput(float deltaSeconds, bool bGamePaused);
    // After the frame's bindings ran: look input gathered while it is ignored is dropped.
    virtual void PostProcessInput(float deltaTime, bool bGamePaused);
    // Device input for this player; false without a player input.
    virtual bool InputKey(FKey key, EInputEvent event, float amountDepressed, bool bGamepad);
    virtual bool InputAxis(FKey key, float delta, float deltaTime, int32 numSamples, bool bGamepad);

    // ---- camera ----------------------------------------------------------------------------
    // The camera computes this frame's view (after the frame's input).
    virtual void UpdateCameraManager(float deltaSeconds);
    virtual void SetViewTarget(AActor* newViewTarget, FViewTargetTransitionParams transitionParams = FViewTargetTransitionParams());
    virtual void SetViewTargetWithBlend(AActor* newViewTarget, float blendTime = 0.0f, EViewTargetBlendFunction blendFunc = VTBlend_Linear,
                                        float blendExp = 0.0f, bool bLockOutgoing = false);
    // The camera's view target; ourselves without a camera.
    AActor* GetViewTarget() const override;
    // With bAutoManageActiveCameraTarget, possession views through the new pawn and unpossession
    // through the controller again.
    virtual void AutoManageActiveCameraTarget(AActor* suggestedTarget);
    // The renderer asks before each view of this player which actors not to draw (viewLocation is
    // the view's); the base hides nothing. A dedicated server renders nothing and never asks.
    virtual void UpdateHiddenActors(const FVector& viewLocation) {}
    TArray<TWeakObjectPtr<AActor>> HiddenActors;  // not drawn for this player
    // The pawn, or the spectator pawn while spectating.
    APawn* GetPawnOrSpectator() const;
    AHUD* GetHUD() const { return MyHUD; }

    // ---- actor -----------------------------------------------------------------------------
    void PostInitializeComponents() override;
    void Destroyed() override;
    void TickActor(float deltaTime, ELevelTick tickType, FActorTickFunction& thisTickFunction) override;
    const AActor* GetNetOwner() const override { return this; }

    UPlayer* Player = nullptr;
    FRotator RotationInput = FRotator::ZeroRotator;
    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;
    APlayerCameraManager* PlayerCameraManager = nullptr;
    bool bAutoManageActiveCameraTarget = true;
    AHUD* MyHUD = nullptr;
    // The player input's class (UPlayerInput when unset).
    TSubclassOf<UPlayerInput> OverridePlayerInputClass;
    UPlayerInput* PlayerInput = nullptr;
    UInputComponent* InputComponent = nullptr;
    ASpectatorPawn* SpectatorPawn = nullptr;
    int32 NetPlayerIndex = 0;
    // Waiting for the match to start / to be restarted.
    bool bPlayerIsWaiting = false;
    // The connection of this player may be dropped after a short silence (the net driver's
    // connection time-out does not read it yet).
    bool bShortConnectTimeOut = false;

protected:
    TArray<UInputComponent*> CurrentInputStack;
    FTimerHandle TimerHandle_UnFreeze;
    mutable bool bIsLocalPlayerController = false;
};
