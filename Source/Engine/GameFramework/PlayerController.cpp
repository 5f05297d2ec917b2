/*
 * Ties a player to its pawn, camera, HUD, input and cheats, and moves it between the Playing,
 * Spectating and Inactive states. For a local player TickActor is the path of each frame: input
 * components are run, UpdateRotation turns the gathered RotationInput into the control rotation,
 * and the camera is updated from the result. SetPlayer makes the link to the UPlayer and prepares
 * input and spectating. Possess runs only on the network authority; OnRep_Pawn and
 * ClientRestart_Implementation bring the owning client to the same pawn and state, because the
 * state itself does not replicate. Several client and server calls first check where they run and
 * then hand over to an _Implementation body.
 */
#include "GameFramework/PlayerController.h"

#include "Net/RemoteCallRefusal.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/CheatManager.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/HUD.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/Player.h"
#include "GameFramework/PlayerInput.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/SpectatorPawn.h"

#include <cmath>
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(APlayerController, "/Script/Engine", CLASS_Config)

DEFINE_LOG_CATEGORY_STATIC(LogPlayerController, Log, All);

APlayerController::APlayerController(const FObjectInitializer& init) : Super(init)
{
    bIsPlayerController = true;
    bWantsPlayerState = true;
    NetPriority = 3.0f;
    // Needed for the pause branch of TickActor, which reads the input that can end the pause.
    PrimaryActorTick.bTickEvenWhenPaused = true;
    CheatClass = UCheatManager::StaticClass();
    PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

void APlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("Player", &APlayerController::Player, CPF_Transient);
    c.Property("AcknowledgedPawn", &APlayerController::AcknowledgedPawn, CPF_Transient);
    c.Property("CheatClass", &APlayerController::CheatClass, CPF_Edit);
    c.Property("CheatManager", &APlayerController::CheatManager, CPF_Transient);
    c.Property("SpectatorPawn", &APlayerController::SpectatorPawn, CPF_Transient);
    c.Property("PlayerCameraManagerClass", &APlayerController::PlayerCameraManagerClass, CPF_Edit);
    c.Property("PlayerCameraManager", &APlayerController::PlayerCameraManager, CPF_Transient);
    c.Property("bAutoManageActiveCameraTarget", &APlayerController::bAutoManageActiveCameraTarget, CPF_Edit);
    c.Property("MyHUD", &APlayerController::MyHUD, CPF_Transient);
    c.Property("OverridePlayerInputClass", &APlayerController::OverridePlayerInputClass, CPF_Edit);
    c.Property("PlayerInput", &APlayerController::PlayerInput, CPF_Transient);
    c.Property("InputComponent", &APlayerController::InputComponent, CPF_Transient);
    c.Property("CurrentInputStack", &APlayerController::CurrentInputStack, CPF_Transient);
    c.Property("RotationInput", &APlayerController::RotationInput, CPF_Transient);
    c.Property("NetPlayerIndex", &APlayerController::NetPlayerIndex);
    c.Property("bPlayerIsWaiting", &APlayerController::bPlayerIsWaiting);
    // FUNC_Exec lets this one be typed as a console command.
    c.Function("EnableCheats", &APlayerController::EnableCheats, FUNC_Exec);
    c.Function("ServerCheat", &APlayerController::ServerCheat, FUNC_Net | FUNC_NetServer | FUNC_NetReliable);
    c.Function("ClientMessage", &APlayerController::ClientMessage, FUNC_Net | FUNC_NetClient | FUNC_NetReliable);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void APlayerController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The base set-up may already have destroyed this actor; going on would spawn a camera for a
    // dying controller.
    if (IsPendingKill()) return;
    SpawnPlayerCameraManager();
    // A client shows a plain HUD until the server names the game's.
    if (GetNetMode() == NM_Client && !MyHUD) ClientSetHUD_Implementation(AHUD::StaticClass());
    // Without force this makes a cheat manager only where a game mode exists and allows it, so a
    // client gets none here.
    AddCheats();
    // Together with the Spectating state below this makes IsWaitingToRestart true for a player who
    // has just joined.
    bPlayerIsWaiting = true;
    // not ChangeState: the spectator pawn waits until the player is received
    StateName = NAME_Spectating;
}

void APlayerController::Destroyed()
{
    // The spectator pawn, HUD and camera manager are separate actors spawned by this controller,
    // so they are destroyed with it.
    DestroySpectatorPawn();
    if (MyHUD)
    {
        MyHUD->Destroy();
        MyHUD = nullptr;
    }
    if (PlayerCameraManager)
    {
        PlayerCameraManager->Destroy();
        PlayerCameraManager = nullptr;
    }
    PlayerInput = nullptr;
    CurrentInputStack.Reset();
    // The back link is cleared only if it still points here. A player already handed to another
    // controller by SetPlayer keeps its new one.
    if (Player && Player->PlayerController == this) Player->PlayerController = nullptr;
    Super::Destroyed();
}

void APlayerController::TickActor(float deltaTime, ELevelTick tickType, FActorTickFunction& thisTickFunction)
{
    // Above ROLE_SimulatedProxy means the authority or the owning client's copy.
    const bool bLocal = Role > ROLE_SimulatedProxy && IsLocalController();
    if ((tickType == LEVELTICK_PauseTick || IsPaused()) && !bShouldPerformFullTickWhenPaused)
    {
        // a paused game still takes the input that unpauses it, and the view still follows it
        if (bLocal)
        {
            TickPlayerInput(deltaTime, true);
            UpdateCameraManager(deltaTime);
        }
        return;
    }
    if (bLocal)
    {
        // Covers a local controller that got its Player without SetPlayer having built the input
        // system.
        if (!PlayerInput && Player) InitInputSystem();
        PlayerTick(deltaTime);
        // An input binding run by PlayerTick can destroy this controller, so it is checked again
        // before the camera and the base tick use it.
        if (IsPendingKill()) return;
        UpdateCameraManager(deltaTime);
    }
    if (IsPendingKill()) return;
    Super::TickActor(deltaTime, tickType, thisTickFunction);
}

void APlayerController::PlayerTick(float deltaTime)
{
    // A step of zero time is passed to input processing as a paused one.
    TickPlayerInput(deltaTime, deltaTime == 0.0f);
    // Input handling may have swapped or dropped the player; rotation is then no longer this
    // controller's to update.
    if (!Player || Player->PlayerController != this) return;
    bool bUpdateRotation = false;
    if (IsInState(NAME_Playing))
    {
        // The state is tested again below, so a player who has just lost its pawn is treated as
        // Inactive within this same tick.
        if (!GetPawn()) ChangeState(NAME_Inactive);
        else bUpdateRotation = true;
    }
    // An inactive player can look around only once the respawn delay started by BeginInactiveState
    // has run out.
    if (IsInState(NAME_Inactive)) bUpdateRotation = !IsFrozen();
    else if (IsInState(NAME_Spectating)) bUpdateRotation = true;
    if (bUpdateRotation) UpdateRotation(deltaTime);
}

// ---------------------------------------------------------------------------------------------
// player

void APlayerController::SetPlayer(UPlayer* inPlayer)
{
    if (!inPlayer) return;
    // The controller that had this player loses its link first, so two controllers never share one
    // UPlayer.
    if (inPlayer->PlayerController && inPlayer->PlayerController != this) inPlayer->PlayerController->Player = nullptr;
    Player = inPlayer;
    inPlayer->PlayerController = this;
    // a player at this machine: a client learns here that its controller is its own
    if (Cast<ULocalPlayer>(inPlayer)) SetAsLocalPlayerController();
    // a remote player's input arrives by its moves, never as keys here
    if (IsLocalController()) InitInputSystem();
    // Comes last, because ReceivedPlayer asks IsLocalController, whose answer the local player
    // step above may have changed.
    ReceivedPlayer();
}

void APlayerController::ReceivedPlayer()
{
    // PostInitializeComponents set only the state's name, so the work of entering Spectating is
    // done here, once the controller is known to be local. An existing spectator pawn means it was
    // already done.
    if (IsInState(NAME_Spectating) && !GetSpectatorPawn() && IsLocalController()) BeginSpectatingState();
}

// A true answer is remembered in bIsLocalPlayerController, a false one is not: on a listen server
// the controller counts as local only after SetPlayer has given it a local player, so the question
// must stay open until then.
bool APlayerController::IsLocalController() const
{
    if (bIsLocalPlayerController) return true;
    const ENetMode mode = GetNetMode();
    if (mode == NM_DedicatedServer) return false;
    // a client or standalone game only ever has its own player controllers
    if (mode == NM_Client || mode == NM_Standalone)
    {
        bIsLocalPlayerController = true;
        return true;
    }
    return false;
}

bool APlayerController::CanRestartPlayer() const
{
    // A player without a player state cannot restart, nor can one marked as spectator only or one
    // whose client is still loading the world.
    return PlayerState && !PlayerState->bOnlySpectator && HasClientLoadedCurrentWorld();
}

// bOnlySpectator makes Possess refuse every pawn and lets the spectator pawn outlive the
// Spectating state. Clearing bPlayerIsWaiting makes IsWaitingToRestart false while spectating.
void APlayerController::StartSpectatingOnly()
{
    ChangeState(NAME_Spectating);
    if (PlayerState)
    {
        PlayerState->bIsSpectator = true;
        PlayerState->bOnlySpectator = true;
    }
    bPlayerIsWaiting = false;
}

// ---------------------------------------------------------------------------------------------
// possession

void APlayerController::Possess(APawn* pawnToPossess)
{
    if (!HasAuthority())
    {
        UE_LOG(LogPlayerController, Warning, "APlayerController::Possess: only the network authority may possess (%s)", *GetName());
        return;
    }
    if (!pawnToPossess || (PlayerState && PlayerState->bOnlySpectator)) return;
    // Both old ties are cut before the new one is made: this controller lets go of its previous
    // pawn, and the pawn's previous controller lets go of it. Possessing the pawn it already has
    // skips both.
    if (GetPawn() && GetPawn() != pawnToPossess) UnPossess();
    if (pawnToPossess->Controller && pawnToPossess->Controller != this) pawnToPossess->Controller->UnPossess();
    pawnToPossess->PossessedBy(this);
    // The control rotation is taken from the pawn, so the player starts out looking the way the
    // pawn faces.
    SetControlRotation(pawnToPossess->GetActorRotation());
    SetPawn(pawnToPossess);
    if (pawnToPossess->PrimaryActorTick.bStartWithTickEnabled) pawnToPossess->SetActorTickEnabled(true);
    pawnToPossess->Restart();
    ClientRestart(pawnToPossess);
    // Leaving Spectating here also destroys the spectator pawn through EndSpectatingState.
    ChangeState(NAME_Playing);
    AutoManageActiveCameraTarget(pawnToPossess);
    OnPossess(pawnToPossess);
}

void APlayerController::UnPossess()
{
    // Kept in a local, since SetPawn(nullptr) below clears the member that GetPawn reads while
    // OnUnPossess still needs the pawn.
    APawn* oldPawn = GetPawn();
    if (oldPawn)
    {
        if (HasAuthority()) oldPawn->SetReplicates(true);
        oldPawn->UnPossessed();
        // A camera watching the old pawn returns to the controller; one set to some other actor is
        // left alone.
        if (GetViewTarget() == oldPawn) SetViewTarget(this);
    }
    SetPawn(nullptr);
    if (oldPawn) OnUnPossess(oldPawn);
}

void APlayerController::PawnPendingDestroy(APawn* inPawn)
{
    // A pawn this controller no longer holds must not end its current possession.
    if (inPawn != GetPawn()) return;
    // Unpossessing comes before the state change, so BeginInactiveState finds no pawn left to
    // detach.
    UnPossess();
    ChangeState(NAME_Inactive);
    // a player keeps its controller (and player state) to be restarted
}

void APlayerController::CleanupPlayerState()
{
    if (!PlayerState) return;
    UWorld* world = GetWorld();
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    // With a game mode the player state is handed over to its list of inactive players; without
    // one it is destroyed here. Either way the controller lets go of it.
    if (gameMode) gameMode->AddInactivePlayer(PlayerState, this);
    else PlayerState->Destroy();
    PlayerState = nullptr;
    // The member was written directly, so push-model replication has to be told that it changed.
    MARK_PROPERTY_DIRTY_FROM_NAME(AController, PlayerState, this);
}

void APlayerController::AcknowledgePossession(APawn* pawn)
{
    // OnRep_Pawn compares the replicated pawn with this one to tell whether the client has already
    // been restarted for it.
    AcknowledgedPawn = pawn;
    if (pawn) pawn->RecalculateBaseEyeHeight();
}

void APlayerController::OnRep_Pawn()
{
    Super::OnRep_Pawn();
    // Only the owning client reacts; the authority set the pawn itself.
    if (!IsLocalController() || HasAuthority()) return;
    if (GetPawn())
    {
        // When the same pawn arrives again it is already acknowledged, so its set-up is not
        // repeated.
        if (GetPawn() != AcknowledgedPawn) ClientRestart_Implementation(GetPawn());
    }
    else
    {
        AcknowledgedPawn = nullptr;
        SetPawn(nullptr);
        // the server made us inactive when the pawn went; its state does not replicate
        if (IsInState(NAME_Playing)) ChangeState(NAME_Inactive);
    }
}

// With a MinRespawnDelay of 1, a player whose pawn has just died gets false for the first second
// and true after it.
bool APlayerController::IsWaitingToRestart() const
{
    const bool bWaiting = IsInState(NAME_Inactive) || (IsInState(NAME_Spectating) && bPlayerIsWaiting);
    return bWaiting && !IsFrozen();
}

bool APlayerController::ServerRestartPlayer_Validate()
{
    // The call has no arguments to check; whether the player may restart is decided in the
    // _Implementation.
    return true;
}

void APlayerController::ServerRestartPlayer_Implementation()
{
    UWorld* world = GetWorld();
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    if (!gameMode)
    {
        UE::Net::RefuseRemoteCall(this, "ServerRestartPlayer", "no game mode", &LogPlayerController);
        return;
    }
    // a second press, or one that crossed the server's own respawn, is an honest client's: not counted
    if (!IsWaitingToRestart())
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerRestartPlayer", FString::Printf("not waiting to restart (state %s)", *StateName.ToString()),
                                           &LogPlayerController);
        return;
    }
    // RestartPlayer is reached only by a player without a pawn, so a repeated request cannot give
    // it a second one.
    if (GetPawn())
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerRestartPlayer", "the player still has a pawn", &LogPlayerController);
        return;
    }
    // a respawn timer that has not run out by the server's clock
    if (!gameMode->PlayerCanRestart(this))
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerRestartPlayer", "the game mode does not let the player restart", &LogPlayerController);
        return;
    }
    gameMode->RestartPlayer(this);
}

// ---------------------------------------------------------------------------------------------
// states

void APlayerController::ChangeState(FName newState)
{
    // Asking for the current state does nothing, so the begin and end steps run once per real
    // change.
    if (newState == StateName) return;
    // The end step runs while StateName is still the old state and the begin step after the base
    // class has set the new one, which lets each of them query the state.
    if (StateName == NAME_Spectating) EndSpectatingState();
    else if (StateName == NAME_Playing) EndPlayingState();
    Super::ChangeState(newState);
    if (StateName == NAME_Playing) BeginPlayingState();
    else if (StateName == NAME_Spectating) BeginSpectatingState();
}

void APlayerController::BeginInactiveState()
{
    if (GetPawn() && GetPawn()->Controller == this)
    {
        // Clears the pawn's link only when it points here, so a pawn already taken by another
        // controller keeps that one.
        GetPawn()->Controller = nullptr;
        MARK_PROPERTY_DIRTY_FROM_NAME(APawn, Controller, GetPawn());
    }
    SetPawn(nullptr);
    UWorld* world = GetWorld();
    if (!world) return;
    const AGameState* gameState = world->GetGameState();
    const AGameMode* defaultMode = gameState ? gameState->GetDefaultGameMode() : nullptr;
    // The delay is read from the default game mode through the game state, which a client has too;
    // without either it is one second.
    const float minRespawnDelay = defaultMode ? defaultMode->MinRespawnDelay : 1.0f;
    // The timer itself is the frozen flag: IsFrozen asks whether it is active, and no separate
    // variable has to be kept in step.
    world->GetTimerManager().SetTimer(TimerHandle_UnFreeze, this, &APlayerController::UnFreeze, minRespawnDelay);
}

void APlayerController::EndInactiveState()
{
    // Stopping the timer keeps a player who leaves Inactive early from staying frozen in the next
    // state.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(TimerHandle_UnFreeze);
}

bool APlayerController::IsFrozen() const
{
    UWorld* world = GetWorld();
    return world && world->GetTimerManager().IsTimerActive(TimerHandle_UnFreeze);
}

void APlayerController::BeginSpectatingState()
{
    // Only the authority may let go of the pawn here; a client follows through OnRep_Pawn.
    if (GetPawn() && HasAuthority()) UnPossess();
    // The old body has to go first: SpawnSpectatorPawn returns null while one exists, and that
    // null would then replace it.
    DestroySpectatorPawn();
    SetSpectatorPawn(SpawnSpectatorPawn());
}

void APlayerController::EndSpectatingState()
{
    // A player who may only spectate keeps its body even when the state changes.
    if (PlayerState && PlayerState->bOnlySpectator) return;
    DestroySpectatorPawn();
}

ASpectatorPawn* APlayerController::SpawnSpectatorPawn()
{
    // only the player's own machine has a spectator body
    if (GetSpectatorPawn() || !IsLocalController()) return nullptr;
    UWorld* world = GetWorld();
    const AGameState* gameState = world ? world->GetGameState() : nullptr;
    if (!gameState) return nullptr;
    // The class comes from the game state, because a client has no game mode to ask.
    UClass* spectatorClass = gameState->SpectatorClass.Get();
    if (!spectatorClass) return nullptr;
    FActorSpawnParameters params;
    params.Owner = this;
    // Asks for the spawn to go ahead even where the location is blocked.
    params.bNoFail = true;
    params.ObjectFlags |= RF_Transient;
    ASpectatorPawn* spectator = world->SpawnActor<ASpectatorPawn>(spectatorClass, GetActorLocation(), GetControlRotation(), params);
    if (!spectator)
    {
        UE_LOG(LogPlayerController, Warning, "Failed to spawn spectator with class %s", *spectatorClass->GetName());
        return nullptr;
    }
    // The body is tied on by hand and not through Possess, which would make it the controller's
    // pawn, put the state to Playing and refuse to work on a client.
    spectator->PossessedBy(this);
    spectator->PawnClientRestart();
    spectator->SetActorTickEnabled(true);
    return spectator;
}

void APlayerController::DestroySpectatorPawn()
{
    ASpectatorPawn* spectator = GetSpectatorPawn();
    if (!spectator) return;
    // The pointer is cleared before the body is released, so nothing called during the teardown
    // gets it back from GetSpectatorPawn.
    SetSpectatorPawn(nullptr);
    spectator->UnPossessed();
    spectator->Destroy();
}

// ---------------------------------------------------------------------------------------------
// client calls

void APlayerController::ClientRestart(APawn* newPawn)
{
    if (IsLocalController()) ClientRestart_Implementation(newPawn);
}

void APlayerController::ClientRestart_Implementation(APawn* newPawn)
{
    // Forgotten first, so a restart with a null pawn leaves nothing acknowledged.
    AcknowledgedPawn = nullptr;
    SetPawn(newPawn);
    if (!GetPawn()) return;
    // On a client the pawn's own Controller may not have arrived yet, and its restart should find
    // this controller in place.
    if (GetPawn()->Controller != this) GetPawn()->Controller = this;
    GetPawn()->PawnClientRestart();
    AcknowledgePossession(GetPawn());
    // the owning client learns it plays again here (the server's state does not replicate)
    if (!HasAuthority()) ChangeState(NAME_Playing);
}

void APlayerController::ClientSetHUD(TSubclassOf<AHUD> newHUDClass)
{
    ClientSetHUDInternal(newHUDClass.Get());
}

void APlayerController::ClientSetHUDInternal_Implementation(UClass* newHUDClass)
{
    // a class that is no HUD (a bad or stale reference) makes the plain HUD
    ClientSetHUD_Implementation(TSubclassOf<AHUD>(newHUDClass));
}

void APlayerController::ClientSetHUD_Implementation(TSubclassOf<AHUD> newHUDClass)
{
    if (MyHUD)
    {
        // The old HUD goes even when none replaces it, as on a machine without this player's
        // screen.
        MyHUD->Destroy();
        MyHUD = nullptr;
    }
    // only the machine with the player's screen draws a HUD
    if (!IsLocalController() || GetNetMode() == NM_DedicatedServer) return;
    UWorld* world = GetWorld();
    if (!world) return;
    FActorSpawnParameters params;
    params.Owner = this;
    params.Instigator = Instigator;
    params.ObjectFlags |= RF_Transient;
    UClass* hudClass = newHUDClass.Get() ? newHUDClass.Get() : AHUD::StaticClass();
    MyHUD = world->SpawnActor<AHUD>(hudClass, params);
    if (!MyHUD) UE_LOG(LogPlayerController, Warning, "%s: could not spawn a HUD of class %s", *GetName(), *hudClass->GetName());
}

void APlayerController::ClientTravel(const FString& url, ETravelType travelType, bool bSeamless, FGuid mapPackageGuid)
{
    // the request is kept on this side too, for the game and tests to read
    ClientTravel_Implementation(url, travelType, bSeamless, mapPackageGuid);
    // The travel type crosses the network as a plain byte, which the receiving side checks before
    // turning it back into the enum.
    ClientTravelInternal(url, static_cast<uint8>(travelType), bSeamless, mapPackageGuid);
}

void APlayerController::ClientTravelInternal_Implementation(FString url, uint8 travelType, bool bSeamless, FGuid mapPackageGuid)
{
    // The byte is unsigned, so this single upper bound covers every value outside the enum.
    // Refusing it here leaves the pending travel record untouched.
    if (travelType >= TRAVEL_MAX)
    {
        UE_LOG(LogPlayerController, Warning, "%s: client travel to %s with unknown travel type %u; ignored", *GetName(), *url, travelType);
        return;
    }
    // Recorded on this side as well, since ClientTravel filled in only the caller's copy.
    PendingClientTravel.URL = url;
    PendingClientTravel.TravelType = static_cast<ETravelType>(travelType);
    PendingClientTravel.bSeamless = bSeamless;
    PendingClientTravel.MapPackageGuid = mapPackageGuid;
    bHasPendingClientTravel = true;
    // the server's copy of a player whose connection is gone runs the call itself: it must not move the server
    if (!IsLocalController()) return;
    if (bSeamless) UE_LOG(LogPlayerController, Log, "%s: seamless travel is not supported; %s is loaded in full", *GetName(), *url);
    // Hands the address to the engine as this world's next destination.
    if (GEngine) GEngine->SetClientTravel(GetWorld(), *url, static_cast<ETravelType>(travelType));
}

void APlayerController::ClientTravel_Implementation(const FString& url, ETravelType travelType, bool bSeamless, FGuid mapPackageGuid)
{
    PendingClientTravel.URL = url;
    PendingClientTravel.TravelType = travelType;
    PendingClientTravel.bSeamless = bSeamless;
    PendingClientTravel.MapPackageGuid = mapPackageGuid;
    bHasPendingClientTravel = true;
    UE_LOG(LogPlayerController, Log, "%s: client travel to %s", *GetName(), *url);
}

namespace
{
bool IsFiniteRotation(const FRotator& rotation)
{
    // Turns down infinities as well as values that are not numbers; one bad axis is enough to
    // refuse the whole rotation.
    return std::isfinite(rotation.Pitch) && std::isfinite(rotation.Yaw) && std::isfinite(rotation.Roll);
}
}  // namespace

void APlayerController::ClientSetRotation(FRotator newRotation, bool bResetCamera)
{
    // the wire would carry a quantized stand-in for a non-number: it is refused here
    if (!IsFiniteRotation(newRotation))
    {
        UE_LOG(LogPlayerController, Warning, "%s: a rotation that is not a number was asked for; ignored", *GetName());
        return;
    }
    ClientSetRotationInternal(newRotation, bResetCamera);
}

void APlayerController::ClientSetRotationInternal_Implementation(FRotator newRotation, bool bResetCamera)
{
    // Tested again on arrival, because this body does not rely on the sender having gone through
    // ClientSetRotation.
    if (!IsFiniteRotation(newRotation))
    {
        UE_LOG(LogPlayerController, Warning, "%s: a rotation that is not a number was sent; ignored", *GetName());
        return;
    }
    // the server's copy of a player whose connection is gone runs the call itself: its view is the server's own
    if (!IsLocalController()) return;
    ClientSetRotation_Implementation(newRotation, bResetCamera);
}

void APlayerController::ClientSetRotation_Implementation(FRotator newRotation, bool bResetCamera)
{
    SetControlRotation(newRotation);
    // The pawn is turned along with the control rotation, so it does not keep its old facing until
    // the next UpdateRotation.
    if (GetPawn()) GetPawn()->FaceRotation(newRotation, 0.0f);
}

void APlayerController::ClientGotoState(FName newState)
{
    if (IsLocalController()) ChangeState(newState);
}

void APlayerController::ClientMessage(const FString& s, FName type, float msgLifeTime)
{
    if (IsLocalController()) ClientMessage_Implementation(s, type, msgLifeTime);
}

void APlayerController::ClientMessage_Implementation(const FString& s, FName type, float msgLifeTime)
{
    UE_LOG(LogPlayerController, Log, "%s", *s);
}

// ---------------------------------------------------------------------------------------------
// console and cheats

FString APlayerController::ConsoleCommand(const FString& cmd, bool bWriteToLog)
{
    // A controller without a player has nowhere to run the line and returns an empty string.
    return Player ? Player->ConsoleCommand(cmd, bWriteToLog) : FString();
}

void APlayerController::AddCheats(bool bForce)
{
    // There is at most one cheat manager; a second call, forced or not, leaves the existing one in
    // place.
    if (CheatManager || !CheatClass.Get()) return;
    UWorld* world = GetWorld();
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    // Without force a missing game mode counts as a refusal.
    if (!bForce && !(gameMode && gameMode->AllowCheats(this))) return;
    CheatManager = NewObject<UCheatManager>(this, CheatClass.Get());
    CheatManager->InitCheatManager();
}

void APlayerController::EnableCheats()
{
    // a client has no game mode to ask: its own cheats are its own business
    UWorld* world = GetWorld();
    // Where a game mode exists the argument is false and AllowCheats decides; where there is none
    // it is true and the manager is made at once.
    AddCheats(!(world && world->GetAuthGameMode()));
}

void APlayerController::ServerCheat(const FString& msg)
{
    if (HasAuthority()) ServerCheat_Implementation(msg);
}

void APlayerController::ServerCheat_Implementation(const FString& msg)
{
    // The cheat manager serves as the permission: AddCheats creates it only when cheats were
    // allowed or forced. What the command printed goes back as a message.
    if (CheatManager) ClientMessage(ConsoleCommand(msg));
}

// ---------------------------------------------------------------------------------------------
// pause

bool APlayerController::SetPause(bool bPause)
{
    // Pausing belongs to the side that has the game mode, so a client is turned down. True means
    // only that a requested pause was accepted; lifting the pause returns false as well.
    if (GetNetMode() == NM_Client) return false;
    UWorld* world = GetWorld();
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    if (!gameMode) return false;
    if (bPause) return gameMode->SetPause(this);
    gameMode->ClearPause();
    return false;
}

bool APlayerController::IsPaused() const
{
    UWorld* world = GetWorld();
    return world && world->IsPaused();
}

// ---------------------------------------------------------------------------------------------
// view and input

void APlayerController::GetPlayerViewPoint(FVector& outLocation, FRotator& outRotation) const
{
    // The server's copy of a remote player's camera computes nothing: there the controller answers.
    if (PlayerCameraManager && PlayerCameraManager->HasCachedView())
    {
        PlayerCameraManager->GetCameraViewPoint(outLocation, outRotation);
        return;
    }
    Super::GetPlayerViewPoint(outLocation, outRotation);
}

void APlayerController::UpdateRotation(float deltaTime)
{
    FRotator deltaRot = RotationInput;
    // The input is consumed here, so the same mouse movement is not applied again on the next
    // tick.
    RotationInput = FRotator::ZeroRotator;
    FRotator viewRotation = GetControlRotation();
    if (PlayerCameraManager)
    {
        PlayerCameraManager->ProcessViewRotation(deltaTime, viewRotation, deltaRot);
    }
    else
    {
        viewRotation += deltaRot;
        // Normalizing comes before the clamp: a pitch of 350 means -10 and stays so, while
        // clamping 350 directly would throw the view up to 89.9.
        viewRotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(viewRotation.Pitch), -89.9f, 89.9f);
        viewRotation.Yaw = FRotator::ClampAxis(viewRotation.Yaw);
    }
    SetControlRotation(viewRotation);
    if (APawn* pawn = GetPawnOrSpectator()) pawn->FaceRotation(viewRotation, deltaTime);
}

void APlayerController::PushInputComponent(UInputComponent* input)
{
    if (!input) return;
    // Pushing a component that is already on the stack moves it instead of listing it twice.
    CurrentInputStack.RemoveSingle(input);
    for (int32 index = CurrentInputStack.Num() - 1; index >= 0; --index)
    {
        UInputComponent* existing = CurrentInputStack[index];
        if (!existing)
        {
            // The walk goes from the top down, so dropping an empty entry does not shift those
            // still to be visited.
            CurrentInputStack.RemoveAt(index);
            continue;
        }
        // The new component goes just above the topmost one of equal or lower priority: pushing a
        // 0 onto 0, 0, 5 puts it at index 2, below the 5.
        if (existing->Priority <= input->Priority)
        {
            CurrentInputStack.Insert(input, index + 1);
            return;
        }
    }
    // Every remaining entry has a higher priority, or the stack is empty, so it goes to the
    // bottom.
    CurrentInputStack.Insert(input, 0);
}

bool APlayerController::PopInputComponent(UInputComponent* input)
{
    return input && CurrentInputStack.RemoveSingle(input) > 0;
}

// Gathers from the bottom up: the pawn's own input component, further ones on the pawn, the
// controller's, then the pushed ones in stack order.
void APlayerController::BuildInputStack(TArray<UInputComponent*>& outInputStack)
{
    outInputStack.Reset();
    auto push = [&outInputStack](UInputComponent* input)
    {
        if (!input || input->IsPendingKill() || input->IsBeingDestroyed()) return;
        // A component met twice keeps only its later, higher place.
        outInputStack.RemoveSingle(input);
        const AActor* owner = input->GetOwner();
        // An owner that blocks input throws out everything gathered beneath it; components added
        // afterwards still join.
        if (owner && owner->bBlockInput) outInputStack.Reset();
        outInputStack.Add(input);
    };
    if (APawn* pawn = GetPawnOrSpectator())
    {
        push(pawn->InputComponent);
        // input components the pawn was given besides its player input component
        for (UActorComponent* component : pawn->GetComponents())
        {
            UInputComponent* input = Cast<UInputComponent>(component);
            if (input && input != pawn->InputComponent) push(input);
        }
    }
    push(InputComponent);
    for (int32 index = 0; index < CurrentInputStack.Num(); ++index)
    {
        UInputComponent* input = CurrentInputStack[index];
        if (!input || input->IsPendingKill())
        {
            // Stepping the index back makes the loop look at the entry that slid into the freed
            // place.
            CurrentInputStack.RemoveAt(index--);
            continue;
        }
        push(input);
    }
}

void APlayerController::SpawnPlayerCameraManager()
{
    UWorld* world = GetWorld();
    if (!world) return;
    // A call on a controller that already has a camera manager replaces it instead of leaving the
    // old actor behind.
    if (PlayerCameraManager) PlayerCameraManager->Destroy();
    FActorSpawnParameters params;
    params.Owner = this;
    params.Instigator = Instigator;
    params.ObjectFlags |= RF_Transient;
    UClass* cameraClass = PlayerCameraManagerClass.Get() ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
    PlayerCameraManager = world->SpawnActor<APlayerCameraManager>(cameraClass, params);
    // Initialized right after the spawn, since the camera's fallback target depends on knowing its
    // controller.
    if (PlayerCameraManager) PlayerCameraManager->InitializeFor(this);
    else UE_LOG(LogPlayerController, Warning, "Couldn't spawn a player camera manager for %s", *GetName());
}

void APlayerController::InitInputSystem()
{
    // Both parts are made only when missing, so SetPlayer and TickActor can each call this without
    // losing existing bindings.
    if (!PlayerInput)
    {
        UClass* inputClass = OverridePlayerInputClass.Get() ? OverridePlayerInputClass.Get() : UPlayerInput::StaticClass();
        PlayerInput = NewObject<UPlayerInput>(this, inputClass);
    }
    // once: a subclass's SetupInputComponent adds its bindings after ours
    if (!InputComponent) SetupInputComponent();
}

void APlayerController::SetupInputComponent()
{
    if (InputComponent) return;
    InputComponent = NewObject<UInputComponent>(this, UInputComponent::StaticClass(), FName("PC_InputComponent0"));
    // A component created at run time has to be registered before it takes part in the actor.
    InputComponent->RegisterComponent();
}

void APlayerController::TickPlayerInput(float deltaSeconds, bool bGamePaused)
{
    if (!PlayerInput) return;
    PlayerInput->Tick(deltaSeconds);
    TArray<UInputComponent*> inputStack;
    // The stack is built anew on each tick, so a changed pawn or a destroyed component is taken
    // into account without any notice.
    BuildInputStack(inputStack);
    PlayerInput->ProcessInputStack(inputStack, deltaSeconds, bGamePaused);
    PostProcessInput(deltaSeconds, bGamePaused);
}

void APlayerController::PostProcessInput(float deltaTime, bool bGamePaused)
{
    // Runs after the input stack, so look input gathered in this tick is dropped before
    // UpdateRotation can read it.
    if (IsLookInputIgnored()) RotationInput = FRotator::ZeroRotator;
}

bool APlayerController::InputKey(FKey key, EInputEvent event, float amountDepressed, bool bGamepad)
{
    // Keys that arrive before the input system exists are reported as not handled.
    return PlayerInput && PlayerInput->InputKey(key, event, amountDepressed, bGamepad);
}

bool APlayerController::InputAxis(FKey key, float delta, float deltaTime, int32 numSamples, bool bGamepad)
{
    return PlayerInput && PlayerInput->InputAxis(key, delta, deltaTime, numSamples, bGamepad);
}

// ---------------------------------------------------------------------------------------------
// camera

void APlayerController::UpdateCameraManager(float deltaSeconds)
{
    if (PlayerCameraManager) PlayerCameraManager->UpdateCamera(deltaSeconds);
}

void APlayerController::SetViewTarget(AActor* newViewTarget, FViewTargetTransitionParams transitionParams)
{
    if (PlayerCameraManager) PlayerCameraManager->SetViewTarget(newViewTarget, transitionParams);
}

void APlayerController::SetViewTargetWithBlend(AActor* newViewTarget, float blendTime, EViewTargetBlendFunction blendFunc, float blendExp,
                                               bool bLockOutgoing)
{
    FViewTargetTransitionParams transitionParams;
    transitionParams.BlendTime = blendTime;
    transitionParams.BlendFunction = blendFunc;
    transitionParams.BlendExp = blendExp;
    transitionParams.bLockOutgoing = bLockOutgoing;
    SetViewTarget(newViewTarget, transitionParams);
}

AActor* APlayerController::GetViewTarget() const
{
    AActor* target = PlayerCameraManager ? PlayerCameraManager->GetViewTarget() : nullptr;
    // The controller stands in for a missing target, so callers such as UnPossess never get null.
    // The const_cast is there because the method is const but returns a mutable actor.
    return target ? target : const_cast<APlayerController*>(this);
}

void APlayerController::AutoManageActiveCameraTarget(AActor* suggestedTarget)
{
    // With automatic management off, possessing a pawn leaves the view where the game has put it.
    if (bAutoManageActiveCameraTarget) SetViewTarget(suggestedTarget);
}

APawn* APlayerController::GetPawnOrSpectator() const
{
    // A possessed pawn comes before the spectator body, and the result is null when there is
    // neither, so callers have to check it.
    return GetPawn() ? GetPawn() : static_cast<APawn*>(GetSpectatorPawn());
}
