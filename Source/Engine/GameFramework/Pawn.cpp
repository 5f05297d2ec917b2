/*
 * Implements a pawn's life under a controller: gaining and losing one, taking its view from it,
 * and passing movement input and damage along. PossessedBy and UnPossessed are the pair that set
 * and clear Controller, PlayerState, the owner and the remote role; a client receives the two
 * references by replication and completes the link in OnRep_Controller. Movement input goes to the
 * pawn movement component when there is one, otherwise into the pawn's own two vectors, and
 * gathering, reading and consuming choose the side by the same test. Destruction detaches the
 * controller before the base class tears the actor down.
 */
#include "GameFramework/Pawn.h"

#include "Engine/World.h"
#include "GameFramework/AIController.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(APawn, "/Script/Engine", CLASS_None)

APawn::APawn(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.bCanEverTick = true;
    bReplicates = true;
    NetPriority = 3.0f;
    NetUpdateFrequency = 100.0f;
    // The default for SpawnDefaultController; a subclass that clears it gets no controller from
    // there.
    AIControllerClass = AAIController::StaticClass();
}

void APawn::DeclareReflection(FClassBuilder& c)
{
    // The RepNotify names must match the functions registered at the end of this method.
    c.Property("Controller", &APawn::Controller, CPF_Net).RepNotify("OnRep_Controller");
    c.Property("PlayerState", &APawn::PlayerState, CPF_Net).RepNotify("OnRep_PlayerState");
    c.Property("LastHitBy", &APawn::LastHitBy);
    c.Property("InputComponent", &APawn::InputComponent, CPF_Transient);
    c.Property("AIControllerClass", &APawn::AIControllerClass, CPF_Edit);
    c.Property("BaseEyeHeight", &APawn::BaseEyeHeight, CPF_Edit);
    c.Property("bUseControllerRotationPitch", &APawn::bUseControllerRotationPitch, CPF_Edit);
    c.Property("bUseControllerRotationYaw", &APawn::bUseControllerRotationYaw, CPF_Edit);
    c.Property("bUseControllerRotationRoll", &APawn::bUseControllerRotationRoll, CPF_Edit);
    c.Property("RemoteViewPitch", &APawn::RemoteViewPitch, CPF_Net);
    c.Property("m_hasRootMotionTranslation", &APawn::m_hasRootMotionTranslation);
    c.Property("m_hasRootMotionRotation", &APawn::m_hasRootMotionRotation);
    c.Function("OnRep_Controller", &APawn::OnRep_Controller);
    c.Function("OnRep_PlayerState", &APawn::OnRep_PlayerState);
}

void APawn::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where they are written: an unchanged pawn is not compared
    FDoRepLifetimeParams marked;
    // Push-based properties are sent only after being marked dirty, so a new write to one of these
    // three needs its own MARK_PROPERTY_DIRTY_FROM_NAME or clients keep the old value.
    marked.bIsPushBased = true;
    FDoRepLifetimeParams markedSkipOwner = marked;
    // The owning player has the real control rotation, so the packed pitch goes only to the other
    // connections.
    markedSkipOwner.Condition = COND_SkipOwner;
    DOREPLIFETIME_WITH_PARAMS(APawn, PlayerState, marked);
    DOREPLIFETIME_WITH_PARAMS(APawn, Controller, marked);
    DOREPLIFETIME_WITH_PARAMS(APawn, RemoteViewPitch, markedSkipOwner);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void APawn::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // A pawn killed during the base initialisation is neither listed in the world nor given a
    // controller.
    if (IsPendingKill()) return;
    UWorld* world = GetWorld();
    if (!world) return;
    world->AddPawn(this);
    // pawns of the map get their AI when play starts, spawned ones when asked for
    const bool bStartup = !world->HasBegunPlay();
    // Whether play has begun stands in for how the pawn came to be. With the default
    // PlacedInWorld, a pawn initialised before play gets its controller here, while one spawned
    // during play gets none until SpawnDefaultController is called.
    const bool bAutoPossess = AutoPossessAI == EAutoPossessAI::PlacedInWorldOrSpawned ||
                              (bStartup && AutoPossessAI == EAutoPossessAI::PlacedInWorld) ||
                              (!bStartup && AutoPossessAI == EAutoPossessAI::Spawned);
    if (bAutoPossess) SpawnDefaultController();
}

void APawn::Destroyed()
{
    // Detaching comes first, while the pawn is still listed in the world and intact, because the
    // controller is called back with it.
    DetachFromControllerPendingDestroy();
    if (UWorld* world = GetWorld()) world->RemovePawn(this);
    Super::Destroyed();
}

void APawn::SpawnDefaultController()
{
    // Keeps an existing controller from being replaced, and leaves spawning to the server; a
    // client waits for replication.
    if (Controller || GetNetMode() == NM_Client) return;
    UClass* controllerClass = AIControllerClass.Get();
    UWorld* world = GetWorld();
    if (!controllerClass || !world) return;
    FActorSpawnParameters params;
    params.Instigator = Instigator;
    params.bNoFail = true;
    // The controller lives in the pawn's own level, and the transient flag below keeps it from
    // being saved with that level.
    params.OverrideLevel = GetLevel();
    params.ObjectFlags |= RF_Transient;
    AController* newController = world->SpawnActor<AController>(controllerClass, GetActorLocation(), GetActorRotation(), params);
    if (newController) newController->Possess(this);
}

void APawn::DetachFromControllerPendingDestroy()
{
    // A controller that already holds another pawn must not be made to release that one on our
    // account.
    if (!Controller || Controller->GetPawn() != this) return;
    Controller->PawnPendingDestroy(this);
    // PawnPendingDestroy may already have released us and cleared Controller through UnPossessed,
    // so it is tested again before use.
    if (Controller)
    {
        Controller->UnPossess();
        Controller = nullptr;
        MARK_PROPERTY_DIRTY_FROM_NAME(APawn, Controller, this);
    }
}

// ---------------------------------------------------------------------------------------------
// possession

void APawn::PossessedBy(AController* newController)
{
    // Kept so that possession by the same controller again refreshes the state below without
    // repeating the script event.
    AController* const oldController = Controller;
    Controller = newController;
    MARK_PROPERTY_DIRTY_FROM_NAME(APawn, Controller, this);
    ForceNetUpdate();
    if (Controller && Controller->PlayerState)
    {
        PlayerState = Controller->PlayerState;
        MARK_PROPERTY_DIRTY_FROM_NAME(APawn, PlayerState, this);
    }
    // Ownership follows possession, which ties the pawn to its controller's connection for
    // owner-based replication conditions.
    SetOwner(Controller);
    // A player's pawn is that player's autonomous proxy (the other connections see a simulated one).
    if (GetNetMode() != NM_Standalone && GetRemoteRole() != ROLE_None)
        SetRemoteRole(Cast<APlayerController>(Controller) ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
    if (oldController != newController) ReceivePossessed(Controller);
}

void APawn::UnPossessed()
{
    // Saved because Controller is cleared before the script event, which still needs to name who
    // let go.
    AController* const oldController = Controller;
    ForceNetUpdate();
    PlayerState = nullptr;
    MARK_PROPERTY_DIRTY_FROM_NAME(APawn, PlayerState, this);
    SetOwner(nullptr);
    Controller = nullptr;
    MARK_PROPERTY_DIRTY_FROM_NAME(APawn, Controller, this);
    // With no player driving it, the pawn goes back to being simulated on every remote machine.
    if (GetRemoteRole() == ROLE_AutonomousProxy) SetRemoteRole(ROLE_SimulatedProxy);
    DestroyPlayerInputComponent();
    if (oldController) ReceiveUnpossessed(oldController);
    // Drops input gathered under the old controller, so that the next one does not start with a
    // leftover push.
    ConsumeMovementInputVector();
}

void APawn::Restart()
{
    ConsumeMovementInputVector();
    RecalculateBaseEyeHeight();
}

void APawn::PawnClientRestart()
{
    Restart();
    APlayerController* pc = Cast<APlayerController>(Controller);
    // Only a local player needs the camera and the bindings; for an AI or a remote player the work
    // ends with Restart.
    if (!pc || !pc->IsLocalController()) return;
    pc->AutoManageActiveCameraTarget(this);
    // A second restart within one possession keeps the existing bindings instead of stacking
    // another set.
    if (InputComponent) return;
    InputComponent = CreatePlayerInputComponent();
    if (!InputComponent) return;
    SetupPlayerInputComponent(InputComponent);
    InputComponent->RegisterComponent();
    InputComponent->bBlockInput = bBlockInput;
}

UInputComponent* APawn::CreatePlayerInputComponent()
{
    // unnamed: the one of an earlier possession may still hold its name until it is collected
    return NewObject<UInputComponent>(this, UInputComponent::StaticClass());
}

void APawn::DestroyPlayerInputComponent()
{
    if (!InputComponent) return;
    InputComponent->DestroyComponent();
    InputComponent = nullptr;
}

void APawn::OnRep_Controller()
{
    // A controller that already refers to a pawn is left alone, so a late update cannot take it
    // away from that pawn.
    if (Controller && Controller->GetPawn() == nullptr)
    {
        // the controller's own reference may replicate later: link it now, with the notice it would
        // have had (its own update will hold no change)
        Controller->SetPawn(this);
        Controller->OnRep_Pawn();
    }
}

bool APawn::IsControlled() const
{
    return Controller != nullptr;
}

bool APawn::IsPlayerControlled() const
{
    // Decided by the player state and not by Controller, so it also answers on machines that have
    // the pawn's player state but no controller for it.
    return PlayerState && !PlayerState->bIsABot;
}

bool APawn::IsLocallyControlled() const
{
    return Controller && Controller->IsLocalController();
}

bool APawn::IsBotControlled() const
{
    return PlayerState && PlayerState->bIsABot;
}

UPlayer* APawn::GetNetOwningPlayer()
{
    return Controller ? Controller->GetNetOwningPlayer() : nullptr;
}

AQPlayerController* APawn::GetQPlayerController() const
{
    return Controller ? Controller->GetQPlayerController() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// view

FRotator APawn::GetViewRotation() const
{
    if (Controller) return Controller->GetControlRotation();
    return GetActorRotation();
}

FRotator APawn::GetBaseAimRotation() const
{
    if (Controller)
    {
        FVector location;
        FRotator rotation;
        Controller->GetPlayerViewPoint(location, rotation);
        return rotation;
    }
    // Without a controller the actor's rotation is used, and a pitch of exactly zero counts as
    // missing. A byte of 64 then gives 64 * 360 / 255, about 90.4 degrees.
    FRotator rotation = GetActorRotation();
    // a remote pawn's own rotation has no pitch: the replicated view pitch stands in
    if (rotation.Pitch == 0.0f) rotation.Pitch = RemoteViewPitch * 360.0f / 255.0f;
    return rotation;
}

void APawn::GetActorEyesViewPoint(FVector& outLocation, FRotator& outRotation) const
{
    outLocation = GetPawnViewLocation();
    outRotation = GetViewRotation();
}

void APawn::FaceRotation(FRotator newControlRotation, float deltaTime)
{
    // Axes without a flag keep the actor's current value. With the default yaw-only flags, a
    // control rotation of pitch 30, yaw 90 on a pawn at pitch 0, yaw 10 turns it to pitch 0, yaw
    // 90.
    if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll) return;
    const FRotator current = GetActorRotation();
    if (!bUseControllerRotationPitch) newControlRotation.Pitch = current.Pitch;
    if (!bUseControllerRotationYaw) newControlRotation.Yaw = current.Yaw;
    if (!bUseControllerRotationRoll) newControlRotation.Roll = current.Roll;
    SetActorRotation(newControlRotation);
}

void APawn::RecalculateBaseEyeHeight()
{
    // Reads the class default, so a height changed at run time, or on this instance, is lost at
    // each Restart.
    BaseEyeHeight = GetClass()->GetDefaultObject<APawn>()->BaseEyeHeight;
}

// Wraps the angle into one turn before scaling: -10 becomes 350, scales to about 247.9 and is
// stored as 248, which reads back as about 350.1. One step is about 1.4 degrees, and a change that
// rounds to the same byte sends nothing.
void APawn::SetRemoteViewPitch(float newRemoteViewPitch)
{
    // 0..360 degrees packed into a byte
    const uint8 pitch = static_cast<uint8>(FMath::RoundToInt(FRotator::ClampAxis(newRemoteViewPitch) * 255.0f / 360.0f) & 0xFF);
    if (pitch == RemoteViewPitch) return;
    RemoteViewPitch = pitch;
    MARK_PROPERTY_DIRTY_FROM_NAME(APawn, RemoteViewPitch, this);
}

// ---------------------------------------------------------------------------------------------
// movement input

UPawnMovementComponent* APawn::GetMovementComponent() const
{
    return FindComponentByClass<UPawnMovementComponent>();
}

void APawn::AddMovementInput(FVector worldDirection, float scaleValue, bool bForce)
{
    if (UPawnMovementComponent* movement = GetMovementComponent())
    {
        // The component applies its own ignore test, so bForce is handed on instead of being
        // judged here.
        movement->AddInputVector(worldDirection * scaleValue, bForce);
        return;
    }
    if (bForce || !IsMoveInputIgnored()) ControlInputVector += worldDirection * scaleValue;
}

FVector APawn::GetPendingMovementInputVector() const
{
    if (const UPawnMovementComponent* movement = GetMovementComponent()) return movement->GetPendingInputVector();
    return ControlInputVector;
}

FVector APawn::GetLastMovementInputVector() const
{
    if (const UPawnMovementComponent* movement = GetMovementComponent()) return movement->GetLastInputVector();
    return LastControlInputVector;
}

FVector APawn::ConsumeMovementInputVector()
{
    if (UPawnMovementComponent* movement = GetMovementComponent()) return movement->ConsumeInputVector();
    // The last vector is what this call returns, so consuming twice with no input between leaves
    // both vectors zero.
    LastControlInputVector = ControlInputVector;
    ControlInputVector = FVector::ZeroVector;
    return LastControlInputVector;
}

bool APawn::IsMoveInputIgnored() const
{
    return Controller && Controller->IsMoveInputIgnored();
}

void APawn::AddControllerPitchInput(float val)
{
    if (val == 0.0f) return;
    if (APlayerController* pc = Cast<APlayerController>(Controller)) pc->AddPitchInput(val);
}

void APawn::AddControllerYawInput(float val)
{
    if (val == 0.0f) return;
    if (APlayerController* pc = Cast<APlayerController>(Controller)) pc->AddYawInput(val);
}

void APawn::AddControllerRollInput(float val)
{
    if (val == 0.0f) return;
    if (APlayerController* pc = Cast<APlayerController>(Controller)) pc->AddRollInput(val);
}

// ---------------------------------------------------------------------------------------------
// damage

void APawn::TurnOff()
{
    if (HasAuthority()) SetReplicates(true);
    SetActorEnableCollision(false);
    // the movement layer also stops and switches off the movement component here
}

bool APawn::ShouldTakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) const
{
    // Only zero is refused here; a negative amount passes on to the base class.
    if (!HasAuthority() || !bCanBeDamaged || damage == 0.0f) return false;
    UWorld* world = GetWorld();
    return world && world->GetAuthGameMode();
}

float APawn::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    if (!ShouldTakeDamage(damage, damageEvent, eventInstigator, damageCauser)) return 0.0f;
    const float actualDamage = Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
    // Records an attacker only when damage was really done, and never the pawn's own controller,
    // so hurting oneself keeps the earlier name.
    if (actualDamage != 0.0f && eventInstigator && eventInstigator != Controller) LastHitBy = eventInstigator;
    return actualDamage;
}
