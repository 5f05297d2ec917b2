// The owning client's moves and the server's answer to them.
//
// Owning client: every movement tick runs as in a standalone game (with the acceleration rounded as
// it travels), is kept for replay and queued; the queue goes to the server at the pawn's net rate
// (less often while the pawn stands still) in one unreliable ACharacter::ServerMovePacked.
// Server: the pawn of a remote player is moved only by these reports (by itself again once they stop
// for ClientMoveTimeout). A report is refused when its values are not finite or out of range, its
// time stamp does not advance, or its moves ask for more time than has passed on the server; a
// refusal is counted against the connection and corrected. Otherwise the server runs the moves
// itself and keeps its own result; when the client ended farther than MaxLocationError from it, an
// unreliable ACharacter::ClientAdjustPosition tells the client the server's state, and the client
// takes it and runs again only the moves it made after the corrected one. Anything the server did to
// the pawn in between (a teleport, a launch) reaches the client the same way.
#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Math/Vector_NetQuantize10.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Net/RemoteFunction.h"


DEFINE_LOG_CATEGORY_STATIC(LogCharacterNetMove, Log, All);

namespace
{
constexpr const char* NetMoveConfigSection = "/Script/Engine.GameNetworkManager";
constexpr const char* NetMoveCallName = "ServerMovePacked";
// The most moves the owning client keeps for replay.
constexpr int32 MaxSavedNetMoves = 96;
// Rounding of the time stamps against the sum of the moves they cover.
constexpr float NetMoveTimeSlack = 0.01f;

void ReadNetMoveFloat(const char* key, float& inOutValue, bool bAllowZero = false)
{
    float configured = 0.0f;
    if (!GConfig || !GConfig->GetFloat(NetMoveConfigSection, key, configured, GEngineIni)) return;
    if (FMath::IsFinite(configured) && (configured > 0.0f || (bAllowZero && configured == 0.0f))) inOutValue = configured;
    else UE_LOG(LogCharacterNetMove, Warning, "%s=%f in [%s] is not a valid setting; %f is used", key, configured, NetMoveConfigSection, inOutValue);
}

uint8 PackNetMovementMode(EMovementMode mode, uint8 customMode)
{
    return static_cast<uint8>(mode) | static_cast<uint8>(customMode << 4);
}
}

// ---------------------------------------------------------------------------------------------
// what travels

IMPLEMENT_STRUCT(FCharacterNetMove, "/Script/Engine")

void FCharacterNetMove::DeclareReflection(FClassBuilder& c)
{
    c.Property("DeltaTime", &FCharacterNetMove::DeltaTime);
    c.Property("Acceleration", &FCharacterNetMove::Acceleration);
    c.Property("Flags", &FCharacterNetMove::Flags);
}

bool FCharacterNetMove::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    ar << DeltaTime;
    FVector_NetQuantize10 acceleration(Acceleration);
    acceleration.NetSerialize(ar, map, bOutSuccess);
    if (ar.IsLoading()) Acceleration = acceleration;
    ar.SerializeBits(&Flags, 2);
    if (ar.IsLoading()) Flags &= FLAG_JumpPressed | FLAG_WantsToCrouch;
    ar << ViewPitch;
    ar << ViewYaw;
    return true;
}

FRotator FCharacterNetMove::GetView() const
{
    return FRotator(FRotator::DecompressAxisFromShort(ViewPitch), FRotator::DecompressAxisFromShort(ViewYaw), 0.0f);
}

void FCharacterNetMove::SetView(const FRotator& view)
{
    ViewPitch = FRotator::CompressAxisToShort(view.Pitch);
    ViewYaw = FRotator::CompressAxisToShort(view.Yaw);
}

FVector FCharacterNetMove::QuantizeAcceleration(const FVector& acceleration)
{
    // as FVector_NetQuantize10 writes and reads it
    if (acceleration.ContainsNaN()) return FVector::ZeroVector;
    return FVector(static_cast<float>(FMath::RoundToInt(acceleration.X * 10.0f)) / 10.0f, static_cast<float>(FMath::RoundToInt(acceleration.Y * 10.0f)) / 10.0f,
                   static_cast<float>(FMath::RoundToInt(acceleration.Z * 10.0f)) / 10.0f);
}

FCharacterNetMoveSettings FCharacterNetMoveSettings::FromConfig()
{
    FCharacterNetMoveSettings settings;
    ReadNetMoveFloat("MaxLocationError", settings.MaxLocationError, true);
    ReadNetMoveFloat("MaxPlausibleLocationError", settings.MaxPlausibleLocationError);
    ReadNetMoveFloat("MaxClientTimeAhead", settings.MaxClientTimeAhead);
    ReadNetMoveFloat("MaxClientTimeBehind", settings.MaxClientTimeBehind);
    ReadNetMoveFloat("MaxMoveDeltaTime", settings.MaxMoveDeltaTime);
    ReadNetMoveFloat("MinMoveDeltaTime", settings.MinMoveDeltaTime);
    if (settings.MinMoveDeltaTime > settings.MaxMoveDeltaTime)
    {
        UE_LOG(LogCharacterNetMove, Warning, "MinMoveDeltaTime=%f in [%s] is above MaxMoveDeltaTime; %f is used", settings.MinMoveDeltaTime, NetMoveConfigSection,
               FCharacterNetMoveSettings().MinMoveDeltaTime);
        settings.MinMoveDeltaTime = FMath::Min(FCharacterNetMoveSettings().MinMoveDeltaTime, settings.MaxMoveDeltaTime);
    }
    ReadNetMoveFloat("ClientMoveTimeout", settings.ClientMoveTimeout);
    ReadNetMoveFloat("ClientIdleReportInterval", settings.ClientIdleReportInterval);
    int32 maxMoves = 0;
    if (GConfig && GConfig->GetInt(NetMoveConfigSection, "MaxMovesPerReport", maxMoves, GEngineIni))
    {
        if (maxMoves > 0 && maxMoves <= 256) settings.MaxMovesPerReport = maxMoves;
        else UE_LOG(LogCharacterNetMove, Warning, "MaxMovesPerReport=%d in [%s] is not in 1..256; %d is used", maxMoves, NetMoveConfigSection, settings.MaxMovesPerReport);
    }
    return settings;
}

// ---------------------------------------------------------------------------------------------
// the character's calls

void ACharacter::ServerMovePacked_Implementation(float timeStamp, TArray<FCharacterNetMove> moves, FVector_NetQuantize100 clientLocation,
                                                 uint8 clientMovementMode)
{
    if (CharacterMovement) CharacterMovement->ServerMoveReceived(timeStamp, moves, clientLocation, clientMovementMode);
}

void ACharacter::ClientAdjustPosition_Implementation(float timeStamp, FVector_NetQuantize100 location, FVector_NetQuantize10 velocity, uint8 movementMode,
                                                   uint16 viewPitch, uint16 viewYaw)
{
    const FRotator view(FRotator::DecompressAxisFromShort(viewPitch), FRotator::DecompressAxisFromShort(viewYaw), 0.0f);
    if (CharacterMovement) CharacterMovement->ClientCorrectionReceived(timeStamp, location, velocity, movementMode, view);
}

// ---------------------------------------------------------------------------------------------
// who moves

bool UCharacterMovementComponent::IsOwningClientMovement() const
{
    return CharacterOwner && CharacterOwner->Role == ROLE_AutonomousProxy && CharacterOwner->GetNetMode() == NM_Client &&
           CharacterOwner->IsLocallyControlled();
}

bool UCharacterMovementComponent::IsMovedByRemoteClient() const
{
    if (!CharacterOwner || CharacterOwner->Role != ROLE_Authority || CharacterOwner->GetRemoteRole() != ROLE_AutonomousProxy) return false;
    const ENetMode mode = CharacterOwner->GetNetMode();
    if (mode != NM_DedicatedServer && mode != NM_ListenServer) return false;
    return !CharacterOwner->IsLocallyControlled() && CharacterOwner->GetNetConnection() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// owning client

void UCharacterMovementComponent::TickOwningClientMove(const FVector& inputVector, float deltaSeconds)
{
    FCharacterNetMove move;
    move.DeltaTime = deltaSeconds;
    if (CharacterOwner->bPressedJump) move.Flags |= FCharacterNetMove::FLAG_JumpPressed;
    if (bWantsToCrouch) move.Flags |= FCharacterNetMove::FLAG_WantsToCrouch;
    ControlledCharacterMove(inputVector, deltaSeconds);
    move.Acceleration = Acceleration;
    if (const AController* controller = CharacterOwner->GetController()) move.SetView(controller->GetControlRotation());

    m_clientMoveTime += deltaSeconds;
    FSavedCharacterMove& saved = m_savedMoves.Emplace_GetRef();
    saved.TimeStamp = static_cast<float>(m_clientMoveTime);
    saved.Move = move;
    if (m_savedMoves.Num() > MaxSavedNetMoves) m_savedMoves.RemoveAt(0, m_savedMoves.Num() - MaxSavedNetMoves);
    m_unsentMoves.Add(move);

    const float netRate = CharacterOwner->NetUpdateFrequency > 0.0f ? CharacterOwner->NetUpdateFrequency : 30.0f;
    bool bIdle = Velocity.IsZero();
    for (const FCharacterNetMove& unsent : m_unsentMoves) bIdle = bIdle && unsent.Acceleration.IsZero() && unsent.Flags == 0;
    const float interval = bIdle ? FMath::Max(NetMoveSettings.ClientIdleReportInterval, 1.0f / netRate) : 1.0f / netRate;
    const bool bDue = m_clientMoveTime - m_lastReportTime >= interval - KINDA_SMALL_NUMBER;
    if (bDue || m_unsentMoves.Num() >= NetMoveSettings.MaxMovesPerReport) SendClientMoves();
}

void UCharacterMovementComponent::SendClientMoves()
{
    if (m_unsentMoves.IsEmpty() || !HasValidData()) return;
    m_lastReportTime = m_clientMoveTime;
    CharacterOwner->ServerMovePacked(static_cast<float>(m_clientMoveTime), m_unsentMoves, UpdatedComponent->GetComponentLocation(),
                                     PackNetMovementMode(MovementMode, CustomMovementMode));
    // the queue keeps its buffer for the next report
    m_unsentMoves.Reset();
}

bool UCharacterMovementComponent::IsCorrectable() const
{
    return HasValidData() && MovementMode != MOVE_None && !UpdatedComponent->GetAttachParent() && !(UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics());
}

void UCharacterMovementComponent::ClientCorrectionReceived(float timeStamp, const FVector& location, const FVector& velocity, uint8 movementMode,
                                                         const FRotator& view)
{
    if (!HasValidData() || !IsOwningClientMovement() || UpdatedComponent->GetAttachParent()) return;
    // unreliable: an older correction than one taken already changes nothing
    if (!FMath::IsFinite(timeStamp) || timeStamp < m_lastCorrectionTimeStamp || location.ContainsNaN() || velocity.ContainsNaN()) return;
    m_lastCorrectionTimeStamp = timeStamp;
    ++m_correctionsApplied;

    int32 firstNewer = 0;
    while (firstNewer < m_savedMoves.Num() && m_savedMoves[firstNewer].TimeStamp <= timeStamp) ++firstNewer;
    m_savedMoves.RemoveAt(0, firstNewer);

    UpdatedComponent->SetWorldLocation(location, false, nullptr, ETeleportType::TeleportPhysics);
    // the pawn faces as the server had it; the controller's view is the player's and is not touched
    if (!view.ContainsNaN()) CharacterOwner->FaceRotation(view, 0.0f);
    const uint8 mode = movementMode & 0x0F;
    if (mode < MOVE_MAX) SetMovementMode(static_cast<EMovementMode>(mode), movementMode >> 4);
    Velocity = velocity;
    bJustTeleported = true;
    bForceNextFloorCheck = true;
    if (IsMovingOnGround())
    {
        FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor, false);
    }

    // the moves the server has not run yet start from its state
    const bool bWasUpdating = CharacterOwner->bClientUpdating;
    CharacterOwner->bClientUpdating = true;
    for (const FSavedCharacterMove& saved : m_savedMoves)
    {
        // each move faces the view it was made with, as on the server
        CharacterOwner->FaceRotation(saved.Move.GetView(), saved.Move.DeltaTime);
        MoveAutonomous(saved.Move);
        if (!HasValidData()) break;
    }
    if (!CharacterOwner) return;
    CharacterOwner->bClientUpdating = bWasUpdating;
    // and ends facing where the player looks now, a view no move has carried yet included
    if (const AController* controller = CharacterOwner->GetController()) CharacterOwner->FaceRotation(controller->GetControlRotation(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// both ends

void UCharacterMovementComponent::MoveAutonomous(const FCharacterNetMove& move)
{
    if (!HasValidData()) return;
    CharacterOwner->bPressedJump = (move.Flags & FCharacterNetMove::FLAG_JumpPressed) != 0;
    bWantsToCrouch = (move.Flags & FCharacterNetMove::FLAG_WantsToCrouch) != 0;
    CharacterOwner->CheckJumpInput(move.DeltaTime);
    FVector acceleration = ConstrainInputAcceleration(move.Acceleration);
    // the rounding on the way may add a hair above the maximum
    const float maxAccel = GetMaxAcceleration();
    if (acceleration.SizeSquared() > FMath::Square(maxAccel + 0.1f)) acceleration = acceleration.GetClampedToMaxSize(maxAccel);
    Acceleration = acceleration;
    AnalogInputModifier = ComputeAnalogInputModifier();
    PerformMovement(move.DeltaTime);
}

// ---------------------------------------------------------------------------------------------
// server

void UCharacterMovementComponent::RefuseMoveReport(const FString& reason, float correctionTimeStamp)
{
    ++m_refusedMoveReports;
    UE::Net::RefuseRemoteCall(CharacterOwner, NetMoveCallName, reason, &LogCharacterNetMove);
    SendCorrection(correctionTimeStamp);
}

void UCharacterMovementComponent::SendCorrection(float timeStamp)
{
    if (!HasValidData()) return;
    ++m_correctionsSent;
    m_correctionPending = true;
    FCharacterNetMove view;
    view.SetView(m_viewAfterReport);
    CharacterOwner->ClientAdjustPosition(timeStamp, UpdatedComponent->GetComponentLocation(), Velocity, PackNetMovementMode(MovementMode, CustomMovementMode),
                                         view.ViewPitch, view.ViewYaw);
}

void UCharacterMovementComponent::ServerMoveReceived(float timeStamp, const TArray<FCharacterNetMove>& moves, const FVector& clientLocation,
                                                     uint8 clientMovementMode)
{
    if (!HasValidData()) return;
    if (!IsMovedByRemoteClient())
    {
        UE::Net::RefuseRemoteCall(CharacterOwner, NetMoveCallName, "the pawn is not moved by its client", &LogCharacterNetMove);
        ++m_refusedMoveReports;
        return;
    }
    UWorld* world = GetWorld();
    const double now = world->GetRealTimeSeconds();
    // a refused report is answered with the server's state at the last report it took
    const float lastTaken = m_hasClientReport ? m_lastClientTimeStamp : 0.0f;

    if (!FMath::IsFinite(timeStamp) || clientLocation.ContainsNaN())
    {
        RefuseMoveReport("a time stamp or location that is not a number", lastTaken);
        return;
    }
    if (moves.IsEmpty() || moves.Num() > NetMoveSettings.MaxMovesPerReport)
    {
        RefuseMoveReport(FString::Printf("%d moves (1..%d)", moves.Num(), NetMoveSettings.MaxMovesPerReport), lastTaken);
        return;
    }
    if ((clientMovementMode & 0x0F) >= MOVE_MAX)
    {
        RefuseMoveReport(FString::Printf("movement mode %d", static_cast<int32>(clientMovementMode & 0x0F)), lastTaken);
        return;
    }
    double movesTime = 0.0;
    for (const FCharacterNetMove& move : moves)
    {
        // a floor on the move time bounds how many moves a second of time buys (each costs a movement)
        if (!FMath::IsFinite(move.DeltaTime) || move.DeltaTime < NetMoveSettings.MinMoveDeltaTime || move.DeltaTime > NetMoveSettings.MaxMoveDeltaTime ||
            move.Acceleration.ContainsNaN())
        {
            RefuseMoveReport(FString::Printf("a move of %f s (%f..%f)", move.DeltaTime, NetMoveSettings.MinMoveDeltaTime, NetMoveSettings.MaxMoveDeltaTime),
                             lastTaken);
            return;
        }
        movesTime += move.DeltaTime;
    }
    if (m_hasClientReport)
    {
        if (timeStamp <= m_lastClientTimeStamp)
        {
            RefuseMoveReport(FString::Printf("time stamp %f not after %f", timeStamp, m_lastClientTimeStamp), lastTaken);
            return;
        }
        // time a report left unused is not banked for a later one
        if (movesTime > static_cast<double>(timeStamp) - m_lastClientTimeStamp + NetMoveTimeSlack)
        {
            RefuseMoveReport(FString::Printf("%f s of moves in %f s of time stamps", movesTime, timeStamp - m_lastClientTimeStamp), lastTaken);
            return;
        }
    }
    else
    {
        m_clientClockBase = static_cast<double>(timeStamp) - movesTime;
        m_serverClockBase = now;
        m_clientMovedTime = 0.0;
    }
    // all moves taken since the first report fit in its time stamps: the slack for their rounding is
    // granted once, not once per report
    const double clientElapsed = static_cast<double>(timeStamp) - m_clientClockBase;
    if (m_clientMovedTime + movesTime > clientElapsed + NetMoveTimeSlack)
    {
        RefuseMoveReport(FString::Printf("%f s of moves since its first report in %f s of time stamps", m_clientMovedTime + movesTime, clientElapsed),
                         lastTaken);
        return;
    }
    // the client's clock may not run ahead of the server's: that would be more movement than time
    const double serverElapsed = now - m_serverClockBase;
    if (clientElapsed > serverElapsed + NetMoveSettings.MaxClientTimeAhead)
    {
        RefuseMoveReport(FString::Printf("its move clock runs %f s ahead of the server's", clientElapsed - serverElapsed), lastTaken);
        return;
    }
    // a client that fell behind (a stall, lost reports) does not keep the time it lost
    if (serverElapsed - clientElapsed > NetMoveSettings.MaxClientTimeBehind) m_serverClockBase = now - clientElapsed - NetMoveSettings.MaxClientTimeBehind;

    // what the server did to the pawn itself since the last report explains a difference
    const bool bServerMovedPawn = !m_hasClientReport || !UpdatedComponent->GetComponentLocation().Equals(m_locationAfterReport, 0.01f) ||
                                  !PendingLaunchVelocity.IsZero() || !PendingImpulseToApply.IsZero() || !PendingForceToApply.IsZero();
    m_hasClientReport = true;
    m_lastClientTimeStamp = timeStamp;
    m_clientMovedTime += movesTime;
    m_lastReportServerTime = now;
    // the server's copy of the player's controller looks where the player looked: what the game
    // checks against the view (sprint direction, aim) reads it there
    APlayerController* viewer = Cast<APlayerController>(CharacterOwner->GetController());
    if (viewer && viewer->IsLocalController()) viewer = nullptr;
    if (viewer) viewer->SetControlRotation(moves.Last().GetView());
    m_viewAfterReport = moves.Last().GetView();
    if (!IsCorrectable())
    {
        // seated, switched off or a ragdoll: something else places the pawn on both ends
        m_locationAfterReport = UpdatedComponent->GetComponentLocation();
        m_correctionPending = false;
        return;
    }

    const bool bWasUpdating = CharacterOwner->bClientUpdating;
    CharacterOwner->bClientUpdating = true;
    for (const FCharacterNetMove& move : moves)
    {
        // the pawn turns with the move it was made with, not with the report's last view
        if (viewer) viewer->SetControlRotation(move.GetView());
        CharacterOwner->FaceRotation(move.GetView(), move.DeltaTime);
        MoveAutonomous(move);
        if (!HasValidData()) return;
    }
    CharacterOwner->bClientUpdating = bWasUpdating;
    m_locationAfterReport = UpdatedComponent->GetComponentLocation();

    const float error = FVector::Dist(m_locationAfterReport, clientLocation);
    if (error <= NetMoveSettings.MaxLocationError)
    {
        m_correctionPending = false;
        return;
    }
    if (!bServerMovedPawn && !m_correctionPending && error > NetMoveSettings.MaxPlausibleLocationError)
    {
        RefuseMoveReport(FString::Printf("a location %f units from where its moves lead", error), timeStamp);
        return;
    }
    SendCorrection(timeStamp);
}
