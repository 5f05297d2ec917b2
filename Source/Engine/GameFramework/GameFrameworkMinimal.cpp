// The first layer of the framework classes the world needs to run play.
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(AController, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(APawn, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(APlayerController, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(AGameMode, "/Script/Engine", CLASS_Config)
IMPLEMENT_CLASS(AGameState, "/Script/Engine", CLASS_None)

AController::AController(const FObjectInitializer& init) : Super(init) {}

void AController::DeclareReflection(FClassBuilder& c)
{
    c.Property("Pawn", &AController::Pawn);
    c.Property("ControlRotation", &AController::ControlRotation);
}

// Adds the controller to the world's list; Destroyed takes it out again, so an override of either
// must call up to this class.
void AController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (UWorld* world = GetWorld()) world->AddController(this);
}

void AController::Destroyed()
{
    // Releasing the pawn first clears its Controller pointer, so the pawn is not left pointing at
    // a destroyed controller.
    if (Pawn) UnPossess();
    if (UWorld* world = GetWorld()) world->RemoveController(this);
    Super::Destroyed();
}

void AController::Possess(APawn* inPawn)
{
    if (!inPawn || !HasAuthority()) return;
    // Possessing the pawn already held skips both releases and simply links it again.
    if (Pawn && Pawn != inPawn) UnPossess();
    // This must come before the new link is made: the old controller's UnPossess ends in
    // UnPossessed, which nulls the pawn's Controller. If A holds the pawn and B possesses it, A's
    // release clears both ends, then B sets both; the other way round, A's release would wipe out
    // B's link.
    if (inPawn->Controller && inPawn->Controller != this) inPawn->Controller->UnPossess();
    Pawn = inPawn;
    inPawn->PossessedBy(this);
}

void AController::UnPossess()
{
    if (!Pawn) return;
    APawn* old = Pawn;
    // Cleared before the pawn is told, so a nested UnPossess during that call returns at the null
    // check above.
    Pawn = nullptr;
    old->UnPossessed();
}

bool AController::IsLocalController() const
{
    const ENetMode mode = GetNetMode();
    if (mode == NM_Standalone) return true;
    // On a client our own role decides: an autonomous proxy is the controller this machine drives,
    // and authority means it was created here.
    if (mode == NM_Client) return Role == ROLE_AutonomousProxy || Role == ROLE_Authority;
    // On a server the remote role decides: an autonomous proxy there means a client drives this
    // controller, so it is not local.
    return RemoteRole != ROLE_AutonomousProxy && RemoteRole != ROLE_Authority;
}

AQPawn* AController::GetQPawn() const
{
    return Pawn ? Pawn->GetQPawn() : nullptr;
}

APawn::APawn(const FObjectInitializer& init) : Super(init) {}

void APawn::DeclareReflection(FClassBuilder& c)
{
    c.Property("Controller", &APawn::Controller);
}

void APawn::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (UWorld* world = GetWorld()) world->AddPawn(this);
}

void APawn::Destroyed()
{
    // Goes through the controller rather than clearing the pointer here, so that the controller's
    // Pawn is nulled as well.
    if (Controller) Controller->UnPossess();
    if (UWorld* world = GetWorld()) world->RemovePawn(this);
    Super::Destroyed();
}

void APawn::PossessedBy(AController* newController)
{
    Controller = newController;
    SetOwner(newController);
}

void APawn::UnPossessed()
{
    Controller = nullptr;
}

AQPlayerController* APawn::GetQPlayerController() const
{
    return Controller ? Controller->GetQPlayerController() : nullptr;
}

APlayerController::APlayerController(const FObjectInitializer& init) : Super(init)
{
    bIsPlayerController = true;
}

AGameMode::AGameMode(const FObjectInitializer& init) : Super(init)
{
    // A default only: the property declared below is editable, so a subclass or its settings can
    // name another game state class.
    GameStateClass = AGameState::StaticClass();
}

void AGameMode::DeclareReflection(FClassBuilder& c)
{
    c.Property("GameStateClass", &AGameMode::GameStateClass, CPF_Edit);
    c.Config("Game");
}

void AGameMode::InitGame(const FString& mapName, const FString& options, FString& errorMessage) {}

void AGameMode::StartPlay()
{
    // With a game state, it starts the actors and records that play has begun; without one, the
    // same dispatch runs directly and nothing is recorded.
    if (GameState) GameState->HandleBeginPlay();
    else if (UWorld* world = GetWorld())
    {
        TArray<AActor*> actors;
        world->GetAllActors(actors);
        for (AActor* actor : actors) actor->DispatchBeginPlay();
    }
}

AGameState::AGameState(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    bAlwaysRelevant = true;
}

void AGameState::HandleBeginPlay()
{
    // Set before the loop, so an actor that reads it in its own begin play already sees true.
    bReplicatedHasBegunPlay = true;
    UWorld* world = GetWorld();
    if (!world) return;
    // The loop walks a local array, so actors spawned or destroyed by a begin play do not change
    // what is being iterated.
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors) actor->DispatchBeginPlay();
}
