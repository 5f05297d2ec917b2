// Ragdoll of AQPawn: handing the mesh to physics by authorization level, the timed ragdoll and its
// replication, the fade of the physics blend weight back to animation, the stand-up at a recovery
// spot, partial physics on named bodies and the end steps.
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "Net/RemoteFunction.h"
#include "Physics/PhysicsLog.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Core/Math/RotationMatrix.h"
#include "Trait/QTrait.h"

namespace
{
// The body that FindRecoverySpot traces the ground under. A physics asset without a body on this
// bone gives no recovery spot, so the pawn comes back without a stand-up animation.
const FName HipBoneName("Hip");
// Blend-out time given to StopAllMontages when a full ragdoll starts to fade. It does not depend
// on the fade time the caller asks for.
constexpr float RagdollMontageBlendOut = 0.25f;

// Absolute values keep a mirrored axis from giving a negative size: a scale of (1, -2, 0.5) gives
// 0.5.
float SmallestRagdollAbsScale(const FVector& scale)
{
    return FMath::Min(FMath::Abs(scale.X), FMath::Min(FMath::Abs(scale.Y), FMath::Abs(scale.Z)));
}

// The mesh as a whole simulates (a full ragdoll), not only some named bodies.
bool MeshSimulates(const USkeletalMeshComponent* mesh)
{
    return mesh && mesh->BodyInstance.bSimulatePhysics;
}

// Half height of the capsule in world units, taken with the smallest axis scale: 90 at scale (1,
// 1, 0.5) gives 45. The capsule must not be null. FindRecoverySpot uses the result as its trace
// reach, and OnRagdollFullBlendoutEnd uses it to lift the capsule off the recovery point.
float ScaledHalfHeight(const UCapsuleComponent* capsule)
{
    return capsule->GetUnscaledCapsuleHalfHeight() * SmallestRagdollAbsScale(capsule->GetComponentScale());
}

// The body of the lowest bone in the hierarchy that has one; None without bodies.
FName RootBodyBone(const USkeletalMeshComponent* mesh)
{
    // The engine orders bones with parents before children, so the smallest bone index among the
    // bodies is the one nearest the root. The order of the bodies themselves does not matter: bone
    // indices 7, 2 and 5 give the bone at 2.
    const FPhysicsAssetInstance& bodies = mesh->GetPhysicsAssetInstance();
    FName best;
    int32 bestIndex = INDEX_NONE;
    for (int32 body = 0; body < bodies.GetNumBodies(); ++body)
    {
        const FName bone = bodies.GetBoneName(body);
        const int32 index = mesh->GetBoneIndex(bone);
        // A body whose bone this mesh does not have is passed over. If that leaves none, the
        // result stays None and FindRecoverySpot gives up.
        if (index != INDEX_NONE && (bestIndex == INDEX_NONE || index < bestIndex))
        {
            bestIndex = index;
            best = bone;
        }
    }
    return best;
}
}

// This reads the mesh's own physics switch and not m_ragdollAuthorization. The two differ during
// the fade and the stand-up, when the switch is off but the authorization is still held.
bool AQPawn::IsInRagdoll() const
{
    return MeshSimulates(GetMesh());
}

// Starts a full ragdoll with no end time. Authorization levels compare as ranks, and a request
// must be strictly higher than the one held: a second QRA_Gameplay request during a QRA_Gameplay
// ragdoll returns false. The level is held until TerminateRagdollInternal resets it to QRA_None.
bool AQPawn::SendToRagdoll(QE_RagdollAuthorization authorization)
{
    if (m_ragdollAuthorization >= authorization) return false;
    // A dead pawn goes to ragdoll only while it burns.
    if (IsDead() && !IsTraitRunningOnPawn(m_traitBurningName)) return false;
    // Forced to level 0 (applied at once when level of detail is on) while the ragdoll lasts.
    ForcePawnLOD(0);
    // A foreground trait that can not live with a ragdoll is cancelled before physics takes the
    // mesh. One that supports it keeps running and is looked at again below.
    if (m_foregroundTrait && m_foregroundTrait->IsTraitRunning() && !m_foregroundTrait->m_supportsRagdoll) m_foregroundTrait->CancelTrait();
    InitRagdoll();

    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh) return false;
    SetRagdollCollisionChannels();
    UWorld* world = GetWorld();
    // True while the running foreground trait is the victim side of an aligned attack. Then the
    // collision with pawns goes at once instead of after m_ragdollCollisionDisableTime.
    const bool alignedVictim =
        m_foregroundTrait && m_foregroundTrait->IsTraitRunning() && !m_traitAlignedAttackVictimName.IsNone() && m_foregroundTrait->m_name == m_traitAlignedAttackVictimName;
    if (alignedVictim)
        DisableRagdollPawnCollision();
    else if (world)
        world->GetTimerManager().SetTimer(m_ragdollCollisionDisableTimer, this, &AQPawn::DisableRagdollPawnCollision, m_ragdollCollisionDisableTime, false);
    if (world) world->GetTimerManager().SetTimer(m_ragdollForceSleepTimer, this, &AQPawn::ForceSleepRagdoll, m_forceSleepRagdollDuration, false);

    SetPawnCollision(false, false);
    // A stand-up from an earlier ragdoll may still be pending when a higher request comes in. Its
    // timer would call TerminateRagdollInternal and take collision and authorization away from the
    // new ragdoll.
    if (world) world->GetTimerManager().ClearTimer(m_ragdollStandUpTimer);
    m_namedBodiesDynamic = false;
    // A negative remaining time makes TickBlendPhysicsWeight return at once, so an earlier fade
    // can not pull down the full weight that InitRagdoll has just set.
    m_physicsBlendTimeRemaining = -1.0f;

    // The mesh now ticks after the simulation, so it picks up the body poses of the same frame.
    // BlendoutRagdoll moves it back to TG_DuringPhysics and lets the animation run again.
    mesh->PrimaryComponentTick.TickGroup = TG_PostPhysics;
    if (m_pendingMontage) StopCustomMontage(m_pendingMontage, true, true);
    mesh->bPauseAnims = true;
    m_ragdollAuthorization = authorization;
    return true;
}

// Hands the whole mesh to physics: the capsule stops colliding, character movement stops, and then
// the bodies get collision, simulation and a start velocity.
// RestoreRootComponentCollisionAfterRagdoll and TerminateRagdollInternal undo these steps, so a
// new one here needs its counterpart there.
bool AQPawn::InitRagdoll()
{
    USkeletalMeshComponent* mesh = GetMesh();
    if (!ensureMsgf(mesh != nullptr, "GetMesh()")) return false;
    mesh->SetNotifyRigidBodyCollision(true);
    m_physicsBlendWeight = 1.0f;
    if (IsPendingKillPending())
    {
        UE_LOG(LogPhysics, Log, "InitRagdoll: Pawn (%s) is deleted!", *GetName());
        return false;
    }
    if (!mesh->GetPhysicsAsset()) return false;
    // Nothing is left to set up when the simulating mesh is already the root component. A
    // simulating mesh under another root goes through the setup again.
    if (MeshSimulates(mesh) && GetRootComponent() == mesh) return true;
    if (mesh->GetOwner() != this)
    {
        UE_LOG(LogPhysics, Log, "InitRagdoll: SkeletalMeshComponent.Owner (%x) is not the Pawn (%x)",
               static_cast<uint32>(reinterpret_cast<UPTRINT>(mesh->GetOwner())), static_cast<uint32>(reinterpret_cast<UPTRINT>(this)));
        return false;
    }
    PreRagdollRootComponent = GetRootComponent();
    // The bodies lie inside the capsule, which would otherwise go on colliding at the place where
    // the pawn stood while the mesh falls away from it.
    if (UCapsuleComponent* capsule = GetCapsuleComponent()) capsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    if (UCharacterMovementComponent* movement = GetCharacterMovement())
    {
        // With MOVE_None the movement component does not move the capsule while physics has the
        // mesh. The restore step looks for exactly this mode before it sets the pawn falling.
        movement->SetMovementMode(MOVE_None);
        movement->m_runAuthorityMovementOnSimulatedProxy = true;
    }
    mesh->bBlendPhysics = true;
    // Physics collision comes before simulation, because bodies can not simulate without it. The
    // block on WorldStatic keeps them from dropping through the level, and
    // TerminateRagdollInternal sets that channel back to ignore.
    mesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    mesh->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Block);
    mesh->SetAllBodiesSimulatePhysics(true);
    mesh->SetSimulatePhysics(true);
    mesh->WakeAllRigidBodies();
    // The animated pose does not move on the server, so the bodies start at rest; a moving base
    // gives them its velocity at the pawn.
    if (const UPrimitiveComponent* base = GetMovementBase())
    {
        const FVector offset = GetActorLocation() - base->GetComponentLocation();
        // Velocity of the base at the pawn's place: its linear part plus the spin, turned to
        // radians, crossed with the offset. A base turning 90 degrees a second around Z, with the
        // pawn 100 units along X, adds about 157 units a second along Y.
        const FVector velocity = base->GetPhysicsLinearVelocity() + FVector::CrossProduct(FVector::DegreesToRadians(base->GetPhysicsAngularVelocity()), offset);
        if (!velocity.IsZero()) mesh->SetAllPhysicsLinearVelocity(velocity, true);
    }
    return true;
}

// Timer target set by SendToRagdoll: stops the simulation after m_forceSleepRagdollDuration so
// that a body which does not settle can not run on for good. The authorization is untouched, so
// the pawn still counts as taken and lower or equal requests stay refused.
void AQPawn::ForceSleepRagdoll()
{
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh) return;
    mesh->PutAllRigidBodiesToSleep();
    mesh->SetSimulatePhysics(false);
}

// ---- timed ragdoll -------------------------------------------------------------------------------

void AQPawn::SendToRagdollForDuration(QE_RagdollAuthorization authorization, float duration, float blendOutTime)
{
    UWorld* world = GetWorld();
    if (world)
    {
        FTimerManager& timers = world->GetTimerManager();
        // A recovery timer that is running means a timed ragdoll is under way. The new request is
        // dropped whatever its authorization, and the first duration and blend time stand. A
        // paused timer does not block.
        if (timers.TimerExists(m_ragdollRecoveryTimer) && !timers.IsTimerPaused(m_ragdollRecoveryTimer)) return;
    }
    if (!SendToRagdoll(authorization)) return;
    // Stored only after SendToRagdoll has agreed, so a refused request can not overwrite the
    // values the recovery will read.
    m_storedRagdollBlendTime = blendOutTime;
    m_storedRagdollAuthorization = authorization;
    // With a duration of zero or less the recovery starts within this same call, and the pawn goes
    // straight into the fade.
    if (duration > 0.0f && world)
        world->GetTimerManager().SetTimer(m_ragdollRecoveryTimer, this, &AQPawn::RecoverFromRagdollAfterDuration, duration, false);
    else
        RecoverFromRagdollAfterDuration();
}

// Brings the timed ragdoll to every machine. The server multicasts directly. A client asks through
// this pawn when the pawn has a net connection, else through its first local player controller,
// since a server call needs an owning connection. With neither, nothing is sent.
void AQPawn::SendToRagdollForDurationReplicated(QE_RagdollAuthorization authorization, float duration, float blendOutTime)
{
    if (HasAuthority())
    {
        MulticastSendToRagdollForDuration(authorization, duration, blendOutTime);
        return;
    }
    // A client only asks: the server may refuse, and when it agrees its multicast ragdolls the pawn
    // here as everywhere else.
    if (GetNetConnection())
        ServerSendToRagdollForDuration(authorization, duration, blendOutTime);
    else if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
        controller->ServerSendToRagdollForDuration(this, authorization, duration, blendOutTime);
}

// Checks a client's request against the levels open to clients and against the time limit. Both
// limits are inclusive: with maxSeconds at 10, a duration of 10 passes while 10.5 and -1 do not.
// outReason is written only on refusal and continues the sentence that the caller logs.
bool AQPawn::IsClientRagdollRequestValid(QE_RagdollAuthorization authorization, float duration, float blendOutTime, float maxSeconds,
                                         FString& outReason)
{
    if (authorization != QRA_PhysicalHitReaction && authorization != QRA_Gameplay)
    {
        outReason = FString::Printf("with ragdoll authorization %d, which a client may not ask for", static_cast<int32>(authorization));
        return false;
    }
    // The finite tests are needed beside the range tests, because NaN compares false with both
    // bounds and would slip through them into the timers.
    if (!FMath::IsFinite(duration) || duration < 0.0f || duration > maxSeconds || !FMath::IsFinite(blendOutTime) || blendOutTime < 0.0f ||
        blendOutTime > maxSeconds)
    {
        outReason = FString::Printf("with ragdoll duration %f and blend-out %f outside 0..%.0f seconds", duration, blendOutTime, maxSeconds);
        return false;
    }
    return true;
}

// Returning false here would make the engine drop the client's connection. The request is checked
// in the implementation instead, where a bad one is refused and logged.
bool AQPawn::ServerSendToRagdollForDuration_Validate(QE_RagdollAuthorization authorization, float forDuration, float blendOutTime)
{
    return true;
}

void AQPawn::ServerSendToRagdollForDuration_Implementation(QE_RagdollAuthorization authorization, float forDuration, float blendOutTime)
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetController());
    // The limit comes from the pawn's own controller. A pawn without an AQPlayerController uses
    // the class default, so there is a limit in both cases.
    const float maxSeconds = controller ? controller->m_maxRelayedRagdollSeconds : AQPlayerController::StaticClass()->GetDefaultObject<AQPlayerController>()->m_maxRelayedRagdollSeconds;
    FString reason;
    if (!IsClientRagdollRequestValid(authorization, forDuration, blendOutTime, maxSeconds, reason))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSendToRagdollForDuration",
                                  FString::Printf("AQPawn::ServerSendToRagdollForDuration: %s asked for %s %s; ignored",
                                                  controller ? *controller->GetName() : "None", *GetName(), *reason),
                                  &LogQRagdoll);
        return;
    }
    MulticastSendToRagdollForDuration(authorization, forDuration, blendOutTime);
}

// Runs on the server as well as on the clients. Each machine starts its own ragdoll and its own
// recovery timer, and its own authorization check can still refuse.
void AQPawn::MulticastSendToRagdollForDuration_Implementation(QE_RagdollAuthorization authorization, float forDuration, float blendOutTime)
{
    SendToRagdollForDuration(authorization, forDuration, blendOutTime);
}

// Ends a timed ragdoll with the stored blend time and authorization. If a stronger ragdoll has
// taken over since, BlendoutRagdoll refuses the lower stored level and the stronger one goes on. A
// dead pawn stays down.
void AQPawn::RecoverFromRagdollAfterDuration()
{
    UWorld* world = GetWorld();
    if (!world || IsDead()) return;
    world->GetTimerManager().ClearTimer(m_ragdollRecoveryTimer);
    BlendoutRagdoll(m_storedRagdollBlendTime, m_storedRagdollAuthorization);
}

// ---- blend-out ----------------------------------------------------------------------------------

void AQPawn::BlendOutPhysics(float time)
{
    // The fade starts from the current weight, not from 1, so partial physics at 0.6 fades from
    // 0.6 without a jump. The tick with zero seconds applies that start weight at once. With a
    // time of zero it does nothing, and BlendoutRagdoll goes straight to its end step.
    m_physicsBlendStartWeight = m_physicsBlendWeight;
    m_physicsBlendDuration = time;
    m_physicsBlendTimeRemaining = time;
    TickBlendPhysicsWeight(0.0f);
}

void AQPawn::TickBlendPhysicsWeight(float deltaSeconds)
{
    // Written as a negated comparison so that a NaN time counts as finished too. Zero and the -1
    // set by a new ragdoll also end here.
    if (!(m_physicsBlendTimeRemaining > 0.0f)) return;
    m_physicsBlendTimeRemaining -= deltaSeconds;
    // Share of the fade that is done. With a duration of 0.5 and 0.375 left, progress is 0.25, and
    // a start weight of 1 has come down to 0.75.
    const float progress = m_physicsBlendDuration > 0.0f ? (m_physicsBlendDuration - m_physicsBlendTimeRemaining) / m_physicsBlendDuration : 1.0f;
    // The last step mostly overshoots: 0.02 past the end of a 0.5 second fade gives progress 1.04
    // and a weight of -0.04, which the clamp turns into 0.
    m_physicsBlendWeight = FMath::Clamp(m_physicsBlendStartWeight * (1.0f - progress), 0.0f, 1.0f);
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh) return;
    if (IsAnyBodyPartDynamic())
    {
        const FPhysicsAssetInstance& bodies = mesh->GetPhysicsAssetInstance();
        for (int32 body = 0; body < bodies.GetNumBodies(); ++body)
        {
            const FName bone = bodies.GetBoneName(body);
            // Bodies kept dynamic for good hold the weight they were given. The others fade with
            // the shared weight.
            if (!m_keptDynamicBodies.Contains(bone)) mesh->SetBodyPhysicsBlendWeight(bone, m_physicsBlendWeight);
        }
        if (m_physicsBlendTimeRemaining <= 0.0f) m_namedBodiesDynamic = false;
    }
    else
        mesh->SetAllBodiesPhysicsBlendWeight(m_physicsBlendWeight);
}

// Gives the mesh back to animation over the given time. An authorization equal to the held one is
// enough here, while SendToRagdoll wants a higher one, so whoever started a ragdoll can also end
// it. A full ragdoll also gets a recovery spot; partial physics only fades.
void AQPawn::BlendoutRagdoll(float time, QE_RagdollAuthorization authorization)
{
    if (authorization < m_ragdollAuthorization) return;
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh)
    {
        UE_LOG(LogQRagdoll, Error, "tried blendout ragdoll physics on pawn %s but mesh was not valid", *GetName());
        return;
    }
    UWorld* world = GetWorld();
    // Read before DisableMeshPhysics clears the switch. The choice of timer or end step at the
    // bottom still needs to know which kind of ragdoll this was.
    const bool fullRagdoll = MeshSimulates(mesh);
    if (fullRagdoll)
    {
        mesh->PrimaryComponentTick.TickGroup = TG_DuringPhysics;
        mesh->bPauseAnims = false;
        SetPawnCollision(true, true);
        // Animation has just been unpaused, so montages that were held by the pause would play on
        // from where they stood.
        if (UQAnimGraphInstance* animGraph = GetQAnimGraphInstance(); animGraph && animGraph->IsAnyMontagePlaying())
            animGraph->StopAllMontages(RagdollMontageBlendOut);
        DisableMeshPhysics();
        BlendOutPhysics(time);

        FRotator rotation;
        FVector forward;
        bool found = FindRecoverySpot(rotation, forward);
        // The rotation is written to the mesh and later to the capsule, where a NaN would spread
        // to the whole pawn. It is handled as if no spot was found.
        if (found && rotation.ContainsNaN())
        {
            UE_LOG(LogQPawn, Error, "RAGDOLL RECOVERY ROTATION CONTAINS NAN, aborting recovery");
            found = false;
        }
        m_ragdollRecoveryWithoutStandUp = !found;
        if (found)
        {
            mesh->SetWorldRotation(rotation);
            m_ragdollRecoveryRotation = rotation.Quaternion();
            m_ragdollRecoveryForward = forward;
        }
        else
        {
            // Without a spot the pawn still comes back: upright where its mesh lies, facing as the
            // actor did, without a stand-up animation. Staying in ragdoll would keep the authorization
            // for good and refuse every later request.
            m_ragdollRecoveryRotation = FRotator(0.0f, GetActorRotation().Yaw, 0.0f).Quaternion();
            m_ragdollRecoveryForward = GetActorForwardVector();
        }
        // The capsule stays where it is during the fade. This point is kept so that
        // OnRagdollFullBlendoutEnd can bring the capsule to the mesh afterwards.
        m_ragdollRecoveryLocation = mesh->GetComponentLocation();
        m_storedRagdollBlendTime = time;
        m_storedRagdollAuthorization = authorization;
        // Lets OnMeshPhysicsBlendoutEnd tell a fade in progress from a stray call.
        // OnRagdollFullBlendoutEnd clears it.
        m_ragdollBlendingOut = true;
        if (found)
        {
            if (UQAnimGraphInstance* animGraph = GetQAnimGraphInstance())
                animGraph->OnPhysicsStartBlendoutRagdoll(forward);
            else
                UE_LOG(LogQRagdoll, Error,
                       "no valid anim graph on pawn %s awt blendout ragdoll. This will do so we will blendout the fullbody ragdoll to default ref pose "
                       "and not a specified animation",
                       *GetName());
        }
    }
    else
        BlendOutPhysics(time);

    // Full and partial fades have separate timers, because SetNamedBodiesDynamic cancels a pending
    // partial end and must leave a full one alone. Without time or a world the end step runs at
    // once.
    if (time > 0.0f && world)
    {
        if (fullRagdoll)
            world->GetTimerManager().SetTimer(m_ragdollFullBlendoutTimer, this, &AQPawn::OnRagdollFullBlendoutEnd, time, false);
        else
            world->GetTimerManager().SetTimer(m_ragdollPartialBlendoutTimer, this, &AQPawn::OnRagdollPartialBlendoutEnd, time, false);
    }
    else if (fullRagdoll)
        OnRagdollFullBlendoutEnd();
    else
        OnRagdollPartialBlendoutEnd();
}

void AQPawn::DisableMeshPhysics()
{
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh) return;
    // The mesh as a whole stops; the platform's switch stops every body, so kept ones start again.
    mesh->SetSimulatePhysics(false);
    mesh->ResetAllBodiesSimulatePhysics();
    const FPhysicsAssetInstance& bodies = mesh->GetPhysicsAssetInstance();
    for (int32 body = 0; body < bodies.GetNumBodies(); ++body)
    {
        const FName bone = bodies.GetBoneName(body);
        // Each body is set explicitly: those in m_keptDynamicBodies simulate again, the others
        // follow animation.
        mesh->SetBodySimulatePhysics(bone, m_keptDynamicBodies.Contains(bone));
    }
    mesh->bBlendPhysics = false;
}

// Works out how the pawn should lie on the ground from its root body, its hip body and a trace
// below the hip. The outputs are written only on success, so the caller must not read them after
// false.
bool AQPawn::FindRecoverySpot(FRotator& outRotation, FVector& outForwardDirection) const
{
    const USkeletalMeshComponent* mesh = GetMesh();
    if (!ensureMsgf(mesh != nullptr, "mesh")) return false;
    const FPhysicsAssetInstance& bodies = mesh->GetPhysicsAssetInstance();
    const FName rootBone = RootBodyBone(mesh);
    FTransform rootBody;
    if (rootBone.IsNone() || !bodies.GetBoneTransform(rootBone, rootBody))
    {
        UE_LOG(LogQRagdoll, Error, "Invalid body instance when wanting to recover fromn ragdoll. owner pawn: %s ", *GetName());
        return false;
    }
    FTransform hipBody;
    if (bodies.FindBodyIndex(HipBoneName) == INDEX_NONE || !bodies.GetBoneTransform(HipBoneName, hipBody))
    {
        UE_LOG(LogQRagdoll, Error, "Invalid hip bone instance when trying to recover from ragdoll. owner pawn: %s ", *GetName());
        return false;
    }
    const UCapsuleComponent* capsule = GetCapsuleComponent();
    if (!ensureMsgf(capsule != nullptr, "GetCapsuleComponent()")) return false;

    FVector groundNormal(0.0f, 0.0f, 1.0f);
    const float halfHeight = ScaledHalfHeight(capsule);
    const FVector hip = hipBody.GetLocation();
    FCollisionQueryParams params(FName("FindRecoverySpot"), true, this);
    FHitResult hit;
    const UWorld* world = GetWorld();
    // The trace runs one half height above to one half height below the hip: a hip at height 100
    // with a half height of 90 is traced from 190 down to 10. The pawn itself is ignored. Without
    // a usable hit the ground counts as level.
    if (world && world->LineTraceSingleByChannel(hit, hip + FVector(0.0f, 0.0f, halfHeight), hip - FVector(0.0f, 0.0f, halfHeight), ECC_WorldStatic,
                                                 params) &&
        !hit.Normal.IsZero())
        groundNormal = hit.Normal;

    const FQuat rootRotation = rootBody.GetRotation();
    // Z is exactly the ground normal, and X comes as near to the reversed X axis of the root body
    // as that allows. On level ground, with the body's X at (-1, 0, 0), X becomes (1, 0, 0) and
    // the yaw is 0.
    outRotation = FRotationMatrix::MakeFromZX(groundNormal, -rootRotation.GetAxisX()).Rotator();
    outForwardDirection = rootRotation.GetAxisY();
    return true;
}

void AQPawn::OnMeshPhysicsBlendoutEnd(USkeletalMeshComponent* mesh)
{
    if (mesh != GetMesh() || !m_ragdollBlendingOut)
    {
        UE_LOG(LogQAnim, Error, "Tried to end a physics blendout on a pawn with no physics applied");
        return;
    }
    // The mesh reports the end before the timer does. Without clearing the timer the end step
    // would run a second time and move the capsule again.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_ragdollFullBlendoutTimer);
    OnRagdollFullBlendoutEnd();
}

// Puts the pawn together again after a full ragdoll. The order matters: root collision returns,
// the capsule moves to the mesh, the mesh is attached to it and gets its offset, and only then
// does the stand-up play on a pawn that is in place.
void AQPawn::OnRagdollFullBlendoutEnd()
{
    UWorld* world = GetWorld();
    if (!world || IsDead()) return;
    m_ragdollBlendingOut = false;
    RestoreRootComponentCollisionAfterRagdoll();

    UCapsuleComponent* capsule = GetCapsuleComponent();
    USkeletalMeshComponent* mesh = GetMesh();
    if (capsule)
    {
        // The stored point is the mesh origin, taken as the floor, while a capsule is placed by
        // its centre. A point at height 20 with a half height of 90 puts the centre at 110.
        const FVector location = m_ragdollRecoveryLocation + FVector(0.0f, 0.0f, ScaledHalfHeight(capsule));
        capsule->SetWorldLocationAndRotation(location, m_ragdollRecoveryRotation.Rotator(), false, nullptr, ETeleportType::TeleportPhysics);
    }
    // The engine detaches a child component when it starts to simulate, so the mesh may hang free
    // here. The relative location it keeps is overwritten below.
    if (mesh && capsule && mesh->GetAttachParent() != capsule) mesh->AttachToComponent(capsule, FAttachmentTransformRules::KeepRelativeTransform);
    // Root motion left from before would push the capsule off the recovery spot.
    if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->RootMotionParams.Clear();

    if (mesh)
    {
        const AQPawn* defaults = GetClass()->GetDefaultObject<AQPawn>();
        FVector meshLocation = defaults && defaults->GetMesh() ? defaults->GetMesh()->RelativeLocation : mesh->RelativeLocation;
        const float defaultHalfHeight = defaults && defaults->GetCapsuleComponent() ? defaults->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight() : 0.0f;
        const UCharacterMovementComponent* movement = GetCharacterMovement();
        // A pawn that is down has a shorter capsule, so the mesh offset shrinks with it: an offset
        // of -90 with a crouched half height of 45 and a default of 90 becomes -45.
        if (IsDown() && defaultHalfHeight > 0.0f && movement) meshLocation *= movement->GetCrouchedHalfHeight() / defaultHalfHeight;
        mesh->SetRelativeLocation(meshLocation);
        // The character class places and smooths its mesh from this offset. It has to match the
        // relative location, or the mesh would shift at the next correction.
        BaseTranslationOffset = meshLocation;
    }
    if (m_pendingMontage) StopCustomMontage(m_pendingMontage, true, true);

    float standUpTime = 0.0f;
    // A time of 0 means there is no stand-up to wait for: the pawn is down, no spot was found, or
    // there is no anim graph. The ragdoll then ends right here.
    if (!IsDown() && !m_ragdollRecoveryWithoutStandUp)
        if (UQAnimGraphInstance* animGraph = GetQAnimGraphInstance()) standUpTime = animGraph->OnPlayStandupFromRagdoll(0, m_ragdollRecoveryForward);
    m_ragdollRecoveryWithoutStandUp = false;
    // The authorization is still held during the stand-up, so requests of the same or a lower
    // level stay refused until OnRagdollStandUpEnd.
    if (standUpTime > 0.0f)
        world->GetTimerManager().SetTimer(m_ragdollStandUpTimer, this, &AQPawn::OnRagdollStandUpEnd, standUpTime, false);
    else
        TerminateRagdollInternal();

    if (UQTrait* hitReaction = GetTraitByName(m_traitHitReactionName); hitReaction && hitReaction->IsTraitRunning()) hitReaction->CancelTrait();
}

void AQPawn::OnRagdollStandUpEnd()
{
    TerminateRagdollInternal();
}

// End of a partial fade: all but the kept bodies return to animation. The capsule was not moved,
// so there is no recovery spot or stand-up.
void AQPawn::OnRagdollPartialBlendoutEnd()
{
    if (IsDead()) return;
    if (USkeletalMeshComponent* mesh = GetMesh())
    {
        mesh->SetSimulatePhysics(false);
        const FPhysicsAssetInstance& bodies = mesh->GetPhysicsAssetInstance();
        for (int32 body = 0; body < bodies.GetNumBodies(); ++body)
        {
            const FName bone = bodies.GetBoneName(body);
            mesh->SetBodySimulatePhysics(bone, m_keptDynamicBodies.Contains(bone));
        }
        mesh->bBlendPhysics = false;
    }
    RestoreRootComponentCollisionAfterRagdoll();
    TerminateRagdollInternal();
}

void AQPawn::TerminateRagdollInternal()
{
    UE_LOG(LogQRagdoll, Log, "AQPawn::TerminateRagdollInternal");
    // Counterpart of the ForcePawnLOD(0) in SendToRagdoll.
    ForcePawnLOD(-1);
    if (USkeletalMeshComponent* mesh = GetMesh())
    {
        // Query only, but the bodies keep physics collision: kept bodies go on simulating.
        mesh->SetCollisionEnabled(m_keptDynamicBodies.IsEmpty() ? ECollisionEnabled::QueryOnly : ECollisionEnabled::QueryAndPhysics);
        mesh->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
        mesh->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Ignore);
        mesh->bBlendPhysics = false;
        mesh->SetNotifyRigidBodyCollision(false);
    }
    PreRagdollRootComponent = nullptr;
    // From here on SendToRagdoll accepts requests again.
    m_ragdollAuthorization = QRA_None;
    if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->m_runAuthorityMovementOnSimulatedProxy = false;
}

void AQPawn::RestoreRootComponentCollisionAfterRagdoll()
{
    if (IsPendingKillPending())
    {
        UE_LOG(LogQRagdoll, Log, "AQPawn::RestoreRootComponentCollisionAfterRagdoll: Pawn (%s) is deleted!", *GetName());
        return;
    }
    if (UPrimitiveComponent* root = Cast<UPrimitiveComponent>(GetRootComponent()))
        root->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    else
        UE_LOG(LogQRagdoll, Error,
               "AQPawn::RestoreRootComponentCollisionAfterRagdoll: Invalid collision component on pawn: %s when restoring from ragdoll. Will have old "
               "collision preset. ",
               *GetName());
    UCharacterMovementComponent* movement = GetCharacterMovement();
    // Falling lets the movement component find the floor by itself at the new place. A mode that
    // something else has set in the meantime is left as it is.
    if (movement && movement->MovementMode == MOVE_None) movement->SetMovementMode(MOVE_Falling);
}

// Lets single bodies simulate while the rest stays animated. It is refused while a ragdoll of
// QRA_Gameplay or higher holds the mesh. Names without a body are skipped. Permanent bodies go
// into m_keptDynamicBodies and keep simulating after later ragdolls end.
void AQPawn::SetNamedBodiesDynamic(const TArray<FName>& bodyNames, float physicsWeight, bool permanent)
{
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh || m_ragdollAuthorization >= QRA_Gameplay) return;
    bool any = false;
    const FPhysicsAssetInstance& bodies = mesh->GetPhysicsAssetInstance();
    // Bodies simulate only with physics collision; the termination sets the mesh back to query only.
    if (mesh->GetCollisionEnabled() != ECollisionEnabled::QueryAndPhysics) mesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    for (const FName& bone : bodyNames)
    {
        if (bodies.FindBodyIndex(bone) == INDEX_NONE) continue;
        mesh->SetBodySimulatePhysics(bone, true);
        mesh->SetBodyPhysicsBlendWeight(bone, physicsWeight);
        if (permanent) m_keptDynamicBodies.AddUnique(bone);
        any = true;
    }
    if (any)
    {
        m_namedBodiesDynamic = true;
        mesh->bBlendPhysics = true;
        // Remembered as the weight from which the next BlendOutPhysics starts its fade.
        m_physicsBlendWeight = physicsWeight;
    }
    // An earlier call may still be fading out. Its end timer and its running fade are both
    // stopped, or they would switch off the bodies that were just started.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_ragdollPartialBlendoutTimer);
    m_physicsBlendTimeRemaining = -1.0f;
    m_ragdollAuthorization = QRA_PhysicalHitReaction;
}

void AQPawn::SavePoseSnapshot()
{
    const USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh) return;
    // Every snapshot gets the same current pose, so no older pose is left to blend from, and the
    // counter starts over.
    for (FQPoseSnapshot& snapshot : m_poseSnapshots)
    {
        snapshot.m_componentSpaceTransforms = mesh->GetComponentSpaceTransforms();
        snapshot.m_componentTransform = mesh->GetComponentTransform();
        snapshot.m_snapshotTime = 0.0333f;
    }
    m_poseSnapshotCounter = 0;
}

float AQPawn::GetAnimPriority() const
{
    if (const UQAnimGraphInstance* animGraph = GetQAnimGraphInstance()) return animGraph->m_priorityCurveValue;
    UE_LOG(LogQPawn, Error, "Invalid animinstance when trying to get animpriority %s", *GetName());
    return 0.0f;
}
