/*
 * Links a player or an AI to the pawn it drives and keeps its player state, view rotation and play
 * state. On the authority, Possess and UnPossess change the link on both sides, and SetPawn marks
 * it for replication; on a client, OnRep_Pawn rebuilds the pawn's side. The player state is
 * spawned once components are initialized and removed in Destroyed, after the logout that still
 * needs it. Losing the pawn leads to the inactive state, and a controller without a player state
 * is then destroyed. View queries go to the pawn while there is one.
 */
#include "GameFramework/Controller.h"

#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(AController, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogController, Log, All);

// ChangeState gives only NAME_Inactive special treatment, calling hooks on entering and leaving
// it.
const FName NAME_Playing("Playing");
const FName NAME_Spectating("Spectating");
const FName NAME_Inactive("Inactive");

AController::AController(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.bCanEverTick = true;
    bHidden = true;
    bCanBeDamaged = false;
    bOnlyRelevantToOwner = true;
    TransformComponent = CreateDefaultSubobject<USceneComponent>("TransformComponent0");
    RootComponent = TransformComponent;
    // the root follows the pawn for its place, but its rotation is the control rotation
    TransformComponent->bAbsoluteRotation = true;
}

// The names given to RepNotify must match the functions registered below, since the notices are
// found by name. ControlRotation carries no CPF_Net, so it does not replicate through this class.
void AController::DeclareReflection(FClassBuilder& c)
{
    c.Property("Pawn", &AController::Pawn, CPF_Net).RepNotify("OnRep_Pawn");
    c.Property("PlayerState", &AController::PlayerState, CPF_Net).RepNotify("OnRep_PlayerState");
    c.Property("ControlRotation", &AController::ControlRotation);
    c.Property("StartSpot", &AController::StartSpot);
    c.Property("StateName", &AController::StateName);
    c.Property("TransformComponent", &AController::TransformComponent);
    c.Property("bWantsPlayerState", &AController::bWantsPlayerState, CPF_Edit);
    c.Function("OnRep_Pawn", &AController::OnRep_Pawn);
    c.Function("OnRep_PlayerState", &AController::OnRep_PlayerState);
}

void AController::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where they are written (SetPawn, the player state's spawn and clean-up)
    FDoRepLifetimeParams marked;
    // Push-based properties are compared only after being marked dirty, so any new code that
    // writes Pawn or PlayerState directly must mark it too, or clients may keep the old value.
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(AController, PlayerState, marked);
    DOREPLIFETIME_WITH_PARAMS(AController, Pawn, marked);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void AController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The base call can end with this actor destroyed; a dead controller must not join the world's
    // list or spawn a player state.
    if (IsPendingKill()) return;
    if (UWorld* world = GetWorld()) world->AddController(this);
    if (bWantsPlayerState && GetNetMode() != NM_Client) InitPlayerState();
}

void AController::Destroyed()
{
    if (HasAuthority() && PlayerState)
    {
        // a player going away logs out first, while its player state still says who it was (a closed
        // connection logged him out before his pawn went)
        UWorld* world = GetWorld();
        AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
        if (gameMode && !bLoggedOut)
        {
            // Set before the call, so that a Destroyed reached again from within Logout does not
            // log the player out twice.
            bLoggedOut = true;
            gameMode->Logout(this);
        }
        CleanupPlayerState();
    }
    // Does nothing if the pawn was already released, as when PawnPendingDestroy led here.
    UnPossess();
    if (UWorld* world = GetWorld()) world->RemoveController(this);
    Super::Destroyed();
}

// Leaves PlayerState null on a client, without a world, or when no game mode can be found.
// Otherwise it spawns the class the game mode names, or plain APlayerState if it names none, owned
// by this controller.
void AController::InitPlayerState()
{
    if (GetNetMode() == NM_Client) return;
    UWorld* world = GetWorld();
    if (!world) return;
    const AGameMode* gameMode = world->GetAuthGameMode();
    // a client recording a replay has no game mode: the game state knows the default one
    if (!gameMode && world->GetGameState()) gameMode = world->GetGameState()->GetDefaultGameMode();
    if (!gameMode) return;
    FActorSpawnParameters params;
    params.Owner = this;
    params.Instigator = Instigator;
    params.bNoFail = true;
    params.ObjectFlags |= RF_Transient;
    UClass* stateClass = gameMode->PlayerStateClass.Get() ? gameMode->PlayerStateClass.Get() : APlayerState::StaticClass();
    PlayerState = world->SpawnActor<APlayerState>(stateClass, params);
    MARK_PROPERTY_DIRTY_FROM_NAME(AController, PlayerState, this);
    // the game mode names the player at login; until then it has the default name
    if (PlayerState && PlayerState->PlayerName.IsEmpty()) PlayerState->PlayerName = gameMode->DefaultPlayerName;
}

void AController::CleanupPlayerState()
{
    if (PlayerState) PlayerState->Destroy();
    PlayerState = nullptr;
    MARK_PROPERTY_DIRTY_FROM_NAME(AController, PlayerState, this);
}

void AController::OnRep_PlayerState()
{
    if (PlayerState) PlayerState->ClientInitialize(this);
}

void AController::OnRep_Pawn()
{
    // the pawn replicated: keep the link both ways on this machine. The pawn's own Controller update
    // will then hold no change, so its notice runs here or it would never run.
    if (Pawn && Pawn->Controller != this)
    {
        Pawn->Controller = this;
        Pawn->OnRep_Controller();
    }
}

// A controller without a player state, such as a typical AI, goes by its object name.
FString AController::GetHumanReadableName() const
{
    return PlayerState ? PlayerState->PlayerName : GetName();
}

// ---------------------------------------------------------------------------------------------
// possession

void AController::Possess(APawn* inPawn)
{
    if (!HasAuthority())
    {
        UE_LOG(LogController, Warning, "AController::Possess: only the network authority may possess (%s)", *GetName());
        return;
    }
    if (!inPawn) return;
    // Both old links are cut before the new one is made: this controller lets go of its previous
    // pawn, and the pawn's previous controller lets go of it. Otherwise two controllers could
    // point at one pawn. Possessing the current pawn again skips both, but still runs the steps
    // below.
    if (Pawn && Pawn != inPawn) UnPossess();
    if (inPawn->Controller && inPawn->Controller != this) inPawn->Controller->UnPossess();
    inPawn->PossessedBy(this);
    SetPawn(inPawn);
    // The view starts out along the pawn's facing, before Restart and OnPossess run, so both
    // already see the new pawn and rotation.
    SetControlRotation(inPawn->GetActorRotation());
    inPawn->Restart();
    OnPossess(inPawn);
}

void AController::UnPossess()
{
    if (!Pawn) return;
    // Kept because SetPawn clears the member, while OnUnPossess still has to be told which pawn
    // was released.
    APawn* oldPawn = Pawn;
    oldPawn->UnPossessed();
    SetPawn(nullptr);
    OnUnPossess(oldPawn);
}

// Writes only this side of the link and marks it dirty. The pawn's own Controller is left to the
// callers, so use Possess or UnPossess to change the whole link.
void AController::SetPawn(APawn* inPawn)
{
    Pawn = inPawn;
    MARK_PROPERTY_DIRTY_FROM_NAME(AController, Pawn, this);
}

void AController::PawnPendingDestroy(APawn* inPawn)
{
    if (IsInState(NAME_Inactive)) UE_LOG(LogController, Log, "PawnPendingDestroy while inactive %s", *GetName());
    // A notice from a pawn this controller no longer holds must not disturb the current one.
    if (inPawn != Pawn) return;
    UnPossess();
    ChangeState(NAME_Inactive);
    // an AI has nothing to come back for
    if (!PlayerState) Destroy();
}

void AController::FailedToSpawnPawn()
{
    ChangeState(NAME_Inactive);
}

// ---------------------------------------------------------------------------------------------
// view

void AController::SetControlRotation(const FRotator& newRotation)
{
    // Differences within 0.001 degrees per axis are dropped, which saves updating the root. The
    // comparison is with the stored rotation, so a slow drift is taken up once its total passes
    // the tolerance.
    if (ControlRotation.Equals(newRotation, 1e-3f)) return;
    ControlRotation = newRotation;
    if (RootComponent && RootComponent->bAbsoluteRotation) RootComponent->SetWorldRotation(ControlRotation);
}

void AController::SetInitialLocationAndRotation(const FVector& newLocation, const FRotator& newRotation)
{
    // Turns the root itself, since SetControlRotation returns early when the control rotation
    // already matches.
    SetActorLocationAndRotation(newLocation, newRotation);
    SetControlRotation(newRotation);
}

void AController::GetPlayerViewPoint(FVector& outLocation, FRotator& outRotation) const
{
    GetActorEyesViewPoint(outLocation, outRotation);
}

// Never null: without a pawn the controller is its own view target, and the const_cast only allows
// returning this from a const method.
AActor* AController::GetViewTarget() const
{
    if (Pawn) return Pawn;
    return const_cast<AController*>(this);
}

void AController::GetActorEyesViewPoint(FVector& outLocation, FRotator& outRotation) const
{
    if (Pawn)
    {
        Pawn->GetActorEyesViewPoint(outLocation, outRotation);
        return;
    }
    outLocation = GetActorLocation();
    outRotation = GetControlRotation();
}

// Traces report a blocking hit, so a false result means a clear line. A zero viewPoint stands for
// "from my eyes", which also means the world origin cannot be passed as a real view point.
bool AController::LineOfSightTo(const AActor* other, FVector viewPoint, bool bAlternateChecks) const
{
    if (!other || other->IsPendingKillPending()) return false;
    UWorld* world = GetWorld();
    if (!world) return false;
    if (viewPoint.IsZero())
    {
        FRotator viewRotation;
        GetActorEyesViewPoint(viewPoint, viewRotation);
        if (viewPoint.IsZero()) return false;
    }
    // Our pawn and the target are both ignored, so only something between them can block the line.
    FCollisionQueryParams params(FName("LineOfSight"), true, Pawn);
    params.AddIgnoredActor(other);
    const FVector target = other->GetTargetLocation(Pawn);
    if (!world->LineTraceTestByChannel(viewPoint, target, ECC_Visibility, params)) return true;

    // The centre is hidden: a pawn (or any actor when asked) may still show its top or its sides.
    if (!bAlternateChecks && !Cast<APawn>(other)) return false;
    const FBox bounds = other->GetComponentsBoundingBox();
    if (!bounds.IsValid) return false;
    const FVector extent = bounds.GetExtent();
    if (!world->LineTraceTestByChannel(viewPoint, target + FVector(0.0f, 0.0f, extent.Z), ECC_Visibility, params)) return true;
    // The cross product with the up axis gives a horizontal direction across the line of sight.
    // Looking along (1000, 0, 0) it normalizes to (0, -1, 0); with extents of 40 by 30 the traces
    // then go 40 units to either side of the target. For a target straight above or below it is
    // zero, leaving no side to try.
    FVector side = FVector::CrossProduct(target - viewPoint, FVector(0.0f, 0.0f, 1.0f)).GetSafeNormal();
    if (side.IsZero()) return false;
    side *= FMath::Max(extent.X, extent.Y);
    return !world->LineTraceTestByChannel(viewPoint, target + side, ECC_Visibility, params) ||
           !world->LineTraceTestByChannel(viewPoint, target - side, ECC_Visibility, params);
}

void AController::StopMovement()
{
    // The movement and navigation layers stop the pawn and its path following here.
}

// ---------------------------------------------------------------------------------------------
// input gating

void AController::SetIgnoreMoveInput(bool bNewMoveInput)
{
    // A counter, so that several callers can block input independently: after true, true, false it
    // is 1 and input stays ignored until one more false. The floor at 0 is applied before the
    // cast, as an unmatched false would otherwise turn -1 into 255.
    IgnoreMoveInput = static_cast<uint8>(FMath::Max(IgnoreMoveInput + (bNewMoveInput ? 1 : -1), 0));
}

void AController::SetIgnoreLookInput(bool bNewLookInput)
{
    IgnoreLookInput = static_cast<uint8>(FMath::Max(IgnoreLookInput + (bNewLookInput ? 1 : -1), 0));
}

// ---------------------------------------------------------------------------------------------
// state

void AController::ChangeState(FName newState)
{
    if (newState == StateName) return;
    // The end hook runs before StateName changes and the begin hook after, so both see
    // NAME_Inactive as the current state. Asking for the current state again runs neither.
    if (StateName == NAME_Inactive) EndInactiveState();
    StateName = newState;
    if (StateName == NAME_Inactive) BeginInactiveState();
}

// On a client, its own role decides. On a server, the remote role does: a player on another
// machine has ROLE_AutonomousProxy there and is not local, while an AI or the host's own player
// is.
bool AController::IsLocalController() const
{
    const ENetMode mode = GetNetMode();
    if (mode == NM_Standalone) return true;
    if (mode == NM_Client) return Role == ROLE_AutonomousProxy || Role == ROLE_Authority;
    return RemoteRole != ROLE_AutonomousProxy && RemoteRole != ROLE_Authority;
}

bool AController::ProcessConsoleExec(const char* cmd, FOutputDevice& ar, UObject* executor)
{
    return CallFunctionByNameWithArguments(cmd, ar, executor);
}

void AController::InstigatedAnyDamage(float damage, const UDamageType* damageType, AActor* damagedActor, AActor* damageCauser)
{
    // The controller's own hook runs before the delegate's listeners.
    ReceiveInstigatedAnyDamage(damage, damageType, damagedActor, damageCauser);
    OnInstigatedAnyDamage.Broadcast(damage, damageType, damagedActor, damageCauser);
}

AQPawn* AController::GetQPawn() const
{
    return Pawn ? Pawn->GetQPawn() : nullptr;
}
