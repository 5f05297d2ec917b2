/*
 * Static helpers that look up pawns, controllers and teams, pick a target, pass messages and
 * noises on, and merge skeletal meshes. They keep no state of their own: a call works from its
 * arguments and the world reached through them, and what the helpers share is constant, such as
 * RuleTable. Several build on GetFirstLocalPlayerController, so their effect depends on the
 * machine they run on. A missing actor, world or controller ends a call early, with an empty
 * result or no effect and in some cases a log line.
 */
#include "Kismet/QKismetFunctionLibrary.h"
#include "Vehicle/QVehicle.h"

#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/World/QAIWorld.h"
#include "Components/QFactionComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Audio/QCommentatorComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "CoreTypes/QDamageType.h"
#include "GameFramework/PlayerController.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "PlayerController/QPlayerController.h"
#include "Tutorial/QTutorialManagerComponent.h"

IMPLEMENT_CLASS(UQKismetFunctionLibrary, "/Script/RKGame", CLASS_None)

namespace
{
constexpr int32 RuleGroupCount = 9;  // the player group, then teams 13 to 20

// Rows are the own team's group, columns the other team's.
constexpr uint8 RuleTable[RuleGroupCount][RuleGroupCount] = {
    {2, 3, 3, 2, 0, 3, 3, 0, 0},  // player teams 0-12
    {3, 1, 3, 3, 0, 3, 3, 0, 0},  // QTI_TeamZombies
    {3, 3, 1, 3, 0, 3, 3, 0, 0},  // QTI_TeamRaiders
    {2, 3, 3, 2, 0, 3, 3, 0, 0},  // QTI_TeamDefenders
    {0, 0, 0, 0, 0, 0, 3, 0, 0},  // QTI_TeamWildlife_Prey
    {3, 3, 3, 3, 3, 1, 3, 0, 0},  // QTI_TeamWildlife_Predator
    {3, 3, 3, 3, 3, 3, 3, 0, 0},  // QTI_AlwaysHostile
    {0, 0, 0, 0, 0, 0, 3, 0, 0},  // QTI_NoTeam
    {3, 1, 3, 3, 0, 3, 3, 0, 1},  // QTI_CagedZombies
};

// The tutorial entry a noise the AI can hear teaches about.
const FName KismetNoiseTutorialEntry("MakeNoise");
// How long a HUD message stays up.
constexpr float KismetHUDMessageSeconds = 3.0f;

// Maps a team to its row and column in RuleTable. The player teams fold into 0, team 13 lands on 1
// and team 20 on 8, the last. The result indexes the table unchecked, so a new team needs its own
// row, column and a higher RuleGroupCount.
int32 RuleGroup(uint8 team)
{
    if (team >= QTI_MAX) team = QTI_NoTeam;
    return QIsPlayerTeamIndex(team) ? 0 : team - QTI_TeamPlayers;
}
}

namespace
{
// One candidate's measurements in GetBestTarget. A lower m_score is better, and a null m_pawn
// means that none was found yet.
struct FKismetTargetScore
{
    AQPawn* m_pawn = nullptr;
    float m_distance = 0.0f;
    float m_angle = 0.0f;  // degrees
    float m_score = 0.0f;
};

// Whether nothing that blocks sight lies between the eyes and the point.
bool KismetHasSightOf(const UWorld* world, const FVector& eyes, const FVector& point, const AActor* viewer, const AActor* target)
{
    // The viewer and the target are both left out of the trace, as their own bodies would
    // otherwise block the line between them.
    FCollisionQueryParams params(FName("GetBestTarget"), false, viewer);
    params.AddIgnoredActor(target);
    return !world->LineTraceTestByChannel(eyes, point, ECC_Visibility, params);
}
}  // namespace

// One pass over the world's pawns filters, measures and scores them, remembering the best and, if
// it passes the same filters, the current target. The stickiness rules then decide between the
// two.
AQPawn* UQKismetFunctionLibrary::GetBestTarget(AQPawn* playerPawn, float maxDistance, float maxAngle, bool checkFromCamLocation, bool ignoreRagdolls,
                                               bool ignoreTurningToZombie, bool onlyDownedTargets, FName pawnMeshBoneName, AActor* currentTarget,
                                               float currentTargetStickinessFactor, float stickinessDistance, float stickinessAngle,
                                               float distanceInfluence)
{
    const UWorld* world = playerPawn ? playerPawn->GetWorld() : nullptr;
    // Written as a negation so that NaN is refused too; maxDistance is a divisor in the score.
    if (!world || !(maxDistance > 0.0f)) return nullptr;
    // Distance and angle are measured from origin, which may be the pawn's location, while sight
    // is traced from the eyes in both cases.
    const FVector origin = checkFromCamLocation ? playerPawn->GetPawnViewLocation() : playerPawn->GetActorLocation();
    const FVector eyes = playerPawn->GetPawnViewLocation();
    const FVector view = playerPawn->GetViewDirection();
    const float angleLimit = FMath::Clamp(maxAngle, 0.0f, 180.0f);
    const float distanceWeight = FMath::Clamp(distanceInfluence, 0.0f, 1.0f);
    const QE_TeamIndex ownTeam = playerPawn->GetTeamIndex();
    FKismetTargetScore best;
    FKismetTargetScore current;
    for (APawn* pawn : world->GetPawns())
    {
        AQPawn* candidate = Cast<AQPawn>(pawn);
        if (!candidate || candidate == playerPawn || candidate->IsDead() || candidate->IsPendingKillPending()) continue;
        // A pawn without a team skips this test, so other pawns without a team are targets for it
        // as well.
        if (ownTeam != QTI_NoTeam && candidate->GetTeamIndex() == ownTeam) continue;
        if ((ignoreRagdolls && candidate->IsInRagdoll()) || (ignoreTurningToZombie && candidate->IsTurningIntoZombie())) continue;
        if (onlyDownedTargets && !candidate->IsDown()) continue;
        const USkeletalMeshComponent* mesh = candidate->GetMesh();
        const bool byBone = !pawnMeshBoneName.IsNone() && mesh && mesh->DoesSocketExist(pawnMeshBoneName);
        const FVector point = byBone ? mesh->GetSocketLocation(pawnMeshBoneName) : candidate->GetActorLocation();
        const FVector toTarget = point - origin;
        const float distance = toTarget.Size();
        if (distance > maxDistance) continue;
        // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp. A
        // target at the origin has no direction and counts as straight ahead.
        const float angle = distance > KINDA_SMALL_NUMBER ? FMath::RadiansToDegrees(std::acos(FMath::Clamp(view | (toTarget / distance), -1.0f, 1.0f))) : 0.0f;
        if (angle > angleLimit) continue;
        // The trace comes last among the filters, so the costly world query runs just for pawns
        // that passed the cheap tests.
        if (!KismetHasSightOf(world, eyes, point, playerPawn, candidate)) continue;
        FKismetTargetScore score{candidate, distance, angle, 0.0f};
        // Both parts run from 0 to 1. With limits of 2000 units and 60 degrees and a distance
        // weight of 0.4, a pawn at 500 units and 30 degrees scores 0.4 * 0.25 + 0.6 * 0.5 = 0.4.
        score.m_score = distanceWeight * distance / maxDistance + (1.0f - distanceWeight) * (angleLimit > 0.0f ? angle / angleLimit : 0.0f);
        // Recorded after the filters, so a current target that died, left the range or went out of
        // sight gets no stickiness.
        if (candidate == currentTarget) current = score;
        // The strict comparison lets the earlier pawn in the world's order win a tie.
        if (!best.m_pawn || score.m_score < best.m_score) best = score;
    }
    if (current.m_pawn && best.m_pawn != current.m_pawn)
    {
        const bool close = FMath::Abs(current.m_distance - best.m_distance) <= stickinessDistance && FMath::Abs(current.m_angle - best.m_angle) <= stickinessAngle;
        const float factor = FMath::Max(currentTargetStickinessFactor, 1.0f);
        // Either rule is enough to keep the current target. At a score of 0.4 against a best of
        // 0.3, a factor of 1.5 keeps it (0.4 <= 0.45) and a factor of 1.2 switches (0.4 > 0.36).
        // Closeness compares distances and angles seen from the origin, not the gap between the
        // two pawns.
        if (close || current.m_score <= best.m_score * factor) return current.m_pawn;
    }
    return best.m_pawn;
}

bool UQKismetFunctionLibrary::IsPawnHumanControlled(const APawn* pawn)
{
    // A pawn without a controller fails the cast and counts as not human controlled.
    return pawn && Cast<APlayerController>(pawn->GetController()) != nullptr;
}

// The first match decides. A vehicle nobody drives therefore answers QTI_NoTeam at once, and its
// components are not asked.
QE_TeamIndex UQKismetFunctionLibrary::GetTeamIndex(const AActor* actor)
{
    if (!actor) return QTI_NoTeam;
    if (const AQPawn* pawn = actor->GetQPawn()) return pawn->GetTeamIndex();
    if (const AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(actor)) return playerState->GetTeamIndex();
    // a vehicle has its driver's team while someone drives it
    if (const AQVehicle* vehicle = Cast<AQVehicle>(actor)) return vehicle->IsControlled() ? vehicle->GetTeamIndex() : QTI_NoTeam;
    // objects without a pawn of their own: a faction given by a script, else an attackable's team
    if (const UQFactionComponent* faction = actor->FindComponentByClass<UQFactionComponent>()) return faction->m_faction;
    if (const UQAIAttackTargetComponent* attackTarget = actor->FindComponentByClass<UQAIAttackTargetComponent>()) return attackTarget->GetTeamIndex();
    return QTI_NoTeam;
}

QE_RuleOfEngagement UQKismetFunctionLibrary::GetRulesOfEngagement(uint8 ownTeam, uint8 otherTeam)
{
    // The table is not symmetric, so the argument order matters: a predator toward prey reads row
    // 5, column 4, which is 3, while prey toward a predator reads row 4, column 5, which is 0.
    return static_cast<QE_RuleOfEngagement>(RuleTable[RuleGroup(ownTeam)][RuleGroup(otherTeam)]);
}

// ---------------------------------------------------------------------------------------------
// meshes, damage types, attractors

void UQKismetFunctionLibrary::GetAllSkeletalMeshComponents(AActor* actor, TArray<USkeletalMeshComponent*>& components)
{
    if (!actor)
    {
        UE_LOG(LogTemp, Error, "UQKismetFunctionLibrary::GetAllSkeletalMeshComponents: null actor requested");
        return;
    }
    components.Reset();
    actor->GetComponents(components);
}

void UQKismetFunctionLibrary::GetAllStaticMeshComponents(AActor* actor, TArray<UStaticMeshComponent*>& components)
{
    if (!actor)
    {
        UE_LOG(LogTemp, Error, "UQKismetFunctionLibrary::GetAllStaticMeshComponents: null actor requested");
        return;
    }
    components.Reset();
    actor->GetComponents(components);
}

const UQDamageType* UQKismetFunctionLibrary::GetDefaultDamageType(TSubclassOf<UDamageType> damageTypeClass)
{
    UClass* cls = damageTypeClass.Get();
    if (!cls || !cls->IsChildOf(UQDamageType::StaticClass())) return nullptr;
    // This is the default object shared by the whole class, not a new one, so callers must not
    // alter or destroy it.
    return Cast<UQDamageType>(cls->GetDefaultObject());
}

FQSwarmAttractor UQKismetFunctionLibrary::CreateSwarmAttractor(AActor* InActor, float InAttractionAmount, QE_ATTRACTION_FALLOFF InFalloff)
{
    FQSwarmAttractor attractor;
    attractor.Actor = InActor;
    attractor.AttractionAmount = InAttractionAmount;
    attractor.Falloff = InFalloff;
    return attractor;
}

// ---------------------------------------------------------------------------------------------
// local player, HUD and tutorial messages, AI noise

TArray<AQPawn*> UQKismetFunctionLibrary::GetPawnList(const UObject* worldContext, const FVector& location, float radius)
{
    TArray<AQPawn*> pawns;
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    if (!ensureMsgf(world != nullptr, "worldContextObject && worldContextObject->GetWorld()")) return pawns;
    const float radiusSq = radius * radius;
    for (APawn* candidate : world->GetPawns())
    {
        AQPawn* pawn = Cast<AQPawn>(candidate);
        const USceneComponent* root = pawn ? pawn->GetRootComponent() : nullptr;
        // Squared distances avoid a square root per pawn. Unlike GetBestTarget, this tests neither
        // team nor life, so dead pawns still in the list are returned too.
        if (root && FVector::DistSquared(root->GetComponentLocation(), location) <= radiusSq) pawns.Add(pawn);
    }
    return pawns;
}

APlayerController* UQKismetFunctionLibrary::GetFirstLocalPlayerController(const UObject* worldContext)
{
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    if (!world) return nullptr;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        // On a listen server the list also holds the remote players' controllers; this test picks
        // the machine's own.
        if (controller && controller->IsLocalController()) return controller;
    }
    return nullptr;
}

void UQKismetFunctionLibrary::ShowTutorialMessage(APlayerController* playerController, FName msgName, const UObject* worldContext, bool forceShowMsg,
                                                  float msgDurationOverride)
{
    // The local player stands in just for a null argument. A controller passed in that is no
    // AQPlayerController fails the cast and ends in the log line.
    AQPlayerController* controller = Cast<AQPlayerController>(playerController ? playerController : GetFirstLocalPlayerController(worldContext));
    if (!controller || !controller->m_tutorialComponent)
    {
        UE_LOG(LogQTutorialManager, Display, "No player controller or tutorial component for %s when trying to show tutorial msg: %s.",
               worldContext ? *worldContext->GetName() : "None", *msgName.ToString());
        return;
    }
    UE_LOG(LogQTutorialManager, Verbose, "UQKismetFunctionLibrary::ShowTutorialMessage: %s for %s", *msgName.ToString(), *controller->GetName());
    // reaches the player's own machine from the server as well
    controller->ClientShowTutorialMessage(msgName, forceShowMsg, msgDurationOverride);
}

void UQKismetFunctionLibrary::ShowHUDMessage(APlayerController* playerController, const FText& text, uint8 messageType)
{
    AQHUD* hud = playerController ? Cast<AQHUD>(playerController->GetHUD()) : nullptr;
    // Acts on the HUD of this machine and sends nothing: on a server, a remote player's controller
    // has no HUD, so the message is dropped.
    if (hud) hud->ShowGenericMessage(FText(), text, KismetHUDMessageSeconds, messageType);
}

void UQKismetFunctionLibrary::ShowHUDSubtitle(const UObject* worldContext, float durationSeconds, const FText& text)
{
    APlayerController* controller = GetFirstLocalPlayerController(worldContext);
    if (AQHUD* hud = controller ? Cast<AQHUD>(controller->GetHUD()) : nullptr) hud->ShowSubtitle(text, durationSeconds);
}

void UQKismetFunctionLibrary::MakeNoiseForAI(AActor* noiseMaker, QE_AINoiseRange noiseRange, float rangeOverride, uint8 teamIndex)
{
    if (!noiseMaker) return;
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(noiseMaker);
    if (!aiWorld) return;
    // An override of exactly 1 or less does not count, so 0 selects the range by noiseRange.
    const float range = rangeOverride > 1.0f ? rangeOverride : aiWorld->GetNoiseRange(noiseRange);
    aiWorld->MakeNoiseForAI(noiseMaker, range, teamIndex);
    // The hint goes to this machine's first local player, whoever made the noise, and just for a
    // range above zero.
    if (range > 0.0f) ShowTutorialMessage(GetFirstLocalPlayerController(noiseMaker), KismetNoiseTutorialEntry, noiseMaker);
}

void UQKismetFunctionLibrary::PlayWorldStoryComment(APlayerController* playerCtrl, UQCommentatorAsset* commentatorAsset)
{
    AQPlayerController* controller = Cast<AQPlayerController>(playerCtrl);
    if (!controller)
    {
        UE_LOG(LogQCommentator, Warning, "UQKismetFunctionLibrary::PlayWorldStoryComment - playerCtrl == nullptr");
        return;
    }
    if (!controller->m_commentatorComponent)
    {
        UE_LOG(LogQCommentator, Warning, "UQKismetFunctionLibrary::PlayWorldStoryComment - commentatorComponent == nullptr");
        return;
    }
    controller->m_commentatorComponent->EnqueueWorldStory(commentatorAsset);
}

void UQKismetFunctionLibrary::RegisterCommentator(UQPlayVoiceLinesComponent* commentatorVOComponent)
{
    const UWorld* world = commentatorVOComponent ? commentatorVOComponent->GetWorld() : nullptr;
    // A null component, a missing world and a game state of another class all end in the same
    // warning. Nothing here tries again, so the game state must exist before the call.
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState)
    {
        UE_LOG(LogQCommentator, Warning, "UQKismetFunctionLibrary::RegisterCommentator - qGri == nullptr");
        return;
    }
    gameState->RegisterCommentator(commentatorVOComponent);
}

// Builds a new transient mesh and leaves the sources unchanged. Nothing here holds on to the
// result, so the caller must reference it or garbage collection will take it.
USkeletalMesh* UQKismetFunctionLibrary::CreateMergedMesh(const TArray<USkeletalMesh*>& meshes)
{
    if (meshes.IsEmpty()) return nullptr;
    USkeletalMesh* merged = NewObject<USkeletalMesh>(GetTransientPackage());
    merged->ExplicitBounds = FBox(ForceInit);
    for (const USkeletalMesh* mesh : meshes)
    {
        if (!mesh) return nullptr;
        // A mesh without a skeleton passes; two different skeletons end the merge.
        if (mesh->Skeleton && merged->Skeleton && mesh->Skeleton != merged->Skeleton) return nullptr;
        if (!merged->Skeleton) merged->Skeleton = mesh->Skeleton;
        if (!merged->PhysicsAsset) merged->PhysicsAsset = mesh->PhysicsAsset;
        const FReferenceSkeleton& bones = mesh->RefSkeleton;
        for (int32 i = 0; i < bones.GetNum(); ++i)
        {
            const FName name = bones.GetBoneName(i);
            // For a bone two meshes share, the first mesh's parent and rest pose stand, without a
            // comparison.
            if (merged->RefSkeleton.FindBoneIndex(name) != INDEX_NONE) continue;
            const int32 parent = bones.GetParentIndex(i);
            // Indexes differ between meshes, so the parent is found again by name. If the merge
            // holds root, spine and head, an arm whose parent is spine joins as bone 3 under index
            // 1. This needs parents listed before their children.
            const int32 mergedParent = parent == INDEX_NONE ? INDEX_NONE : merged->RefSkeleton.FindBoneIndex(bones.GetBoneName(parent));
            // a second root, or a parent the merge has not got, makes no one skeleton
            if ((parent != INDEX_NONE && mergedParent == INDEX_NONE) || (parent == INDEX_NONE && merged->RefSkeleton.GetNum() > 0)) return nullptr;
            if (!merged->RefSkeleton.AddBone(name, mergedParent, bones.GetRefBonePose()[i])) return nullptr;
        }
        for (const FMeshSocket& socket : mesh->Sockets)
        {
            if (!merged->FindSocket(socket.SocketName)) merged->Sockets.Add(socket);
        }
        // Duplicates are kept, so later slots shift by a fixed amount: after a mesh with 2
        // materials, the next mesh's slot 0 becomes slot 2.
        merged->Materials.Append(mesh->Materials);
        if (mesh->ExplicitBounds.IsValid) merged->ExplicitBounds += mesh->ExplicitBounds;
    }
    return merged;
}
