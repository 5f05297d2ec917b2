/*
 * Ties an actor to one quest: it floats a marker mesh at the actor while the local player's quest
 * is active and not completed, and turns overlaps with the actor into quest changes on the server.
 * OnRegister registers the mesh and subscribes to quest changes and overlaps; OnUnregister undoes
 * this. A quest change runs through OnChangedQuest to SetMarkerState, which switches the enabled
 * flag, visibility and ticking together, and PlaceMarker then moves the mesh on each tick. Changes
 * to the quest itself go through UQKismetFunctionLibrary.
 */
#include "QuestSystem/Components/QQuestComponent.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/Curves/CurveVector.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateChanges.h"
#include "Statistics/Rewards/QRewardItemCategory.h"

IMPLEMENT_ENUM(EQQuestOverlapAction, "/Script/RKGame", QQOA_Activate, QQOA_Deactivate, QQOA_Complete, QQOA_Incomplete, QQOA_Undiscover, QQOA_Discover)
IMPLEMENT_CLASS(UQQuestComponent, "/Script/RKGame", CLASS_None)

UQQuestComponent::UQQuestComponent(const FObjectInitializer& init) : Super(init)
{
    m_markerMesh = CreateDefaultSubobject<UStaticMeshComponent>("StaticMeshComponent0");
    // The marker belongs to the owner, so with collision it could set off the owner's own overlap
    // events and block players.
    m_markerMesh->SetCollisionProfileName(FName("NoCollision"));
    // The tick moves the mesh at run time, which the engine allows only for movable components.
    m_markerMesh->SetMobility(EComponentMobility::Movable);
    // placed in world space by the tick, whatever the owner's scale
    m_markerMesh->bAbsoluteLocation = true;
    m_markerMesh->bAbsoluteRotation = true;
    m_markerMesh->bAbsoluteScale = true;
    // Without this flag the engine never calls InitializeComponent.
    bWantsInitializeComponent = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    PrimaryComponentTick.bCanEverTick = true;
    // ticking is on only while the marker is enabled
    PrimaryComponentTick.bStartWithTickEnabled = false;
}

void UQQuestComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQQuestComponent::m_questId, CPF_Edit);
    c.Property("m_overlapBeginActions", &UQQuestComponent::m_overlapBeginActions, CPF_Edit);
    c.Property("m_overlapEndActions", &UQQuestComponent::m_overlapEndActions, CPF_Edit);
    c.Property("m_movement", &UQQuestComponent::m_movement, CPF_Edit);
    c.Property("m_rotation", &UQQuestComponent::m_rotation, CPF_Edit);
    c.Property("m_transform", &UQQuestComponent::m_transform, CPF_Edit);
    c.Property("m_markerMesh", &UQQuestComponent::m_markerMesh, CPF_Edit);
    // Edited as a plain distance; RegisterMarkerMesh squares it once in play.
    c.Property("m_visibilityRadius", &UQQuestComponent::m_visibilityRadius, CPF_Edit);
    c.Property("m_autoVisibility", &UQQuestComponent::m_autoVisibility, CPF_Edit);
    c.ScriptEvent("OnMarkerVisibilityChanged");
    c.ScriptEvent("OnQuestStateChanged");
}

// The constructor creates the component in any case, so the real question is whether a mesh has
// been assigned to it.
bool UQQuestComponent::HasMarkerMesh() const { return m_markerMesh && m_markerMesh->GetStaticMesh(); }

// Can run more than once in a component's life. The handle and m_boundOverlaps remember what is
// already bound, so a repeat doesn't bind it twice.
void UQQuestComponent::OnRegister()
{
    Super::OnRegister();
    if (!HasMarkerMesh()) SetComponentTickEnabled(false);
    else RegisterMarkerMesh();
    // Doesn't depend on a marker mesh: a component without one still passes quest changes on to
    // OnQuestStateChanged. With m_autoVisibility off there is no subscription, and so no such
    // event from here either.
    if (m_autoVisibility && !m_questChangedHandle.IsValid())
        m_questChangedHandle = FQS_QuestItem::OnAnyQuestChanged.AddUObject(this, &UQQuestComponent::OnChangedQuest);
    AActor* owner = GetOwner();
    // Overlap actions change quest state, so only the side with authority listens; clients get the
    // result through the quest itself.
    if (owner && owner->HasAuthority() && !m_boundOverlaps)
    {
        m_boundOverlaps = true;
        if (!m_overlapBeginActions.IsEmpty()) owner->OnActorBeginOverlap.AddUniqueDynamic(this, &UQQuestComponent::HandleOwnerBeginOverlap);
        if (!m_overlapEndActions.IsEmpty()) owner->OnActorEndOverlap.AddUniqueDynamic(this, &UQQuestComponent::HandleOwnerEndOverlap);
    }
}

// Returns true only if this very call registered the mesh. A false may mean there is no mesh, no
// owner or world, or that it was registered before, so it is no sign of failure.
bool UQQuestComponent::RegisterMarkerMesh()
{
    if (!HasMarkerMesh() || m_markerMesh->IsRegistered()) return false;
    AActor* owner = GetOwner();
    UWorld* world = GetWorld();
    if (!owner || !world) return false;
    // Skips the attachment when the marker is the owner's root, since it can't be attached to
    // itself, and when it already has a parent.
    if (USceneComponent* root = owner->GetRootComponent(); root && root != m_markerMesh && !m_markerMesh->GetAttachParent())
        m_markerMesh->SetupAttachment(root);
    // hidden until the local player's quest enables it
    if (!IsMarkerEnabled()) m_markerMesh->SetVisibility(false, true);
    m_markerMesh->RegisterComponentWithWorld(world);
    // once: a re-registration after an unregistration finds it squared already
    if (!m_radiusSquared) m_visibilityRadius = m_visibilityRadius > 0.0f ? m_visibilityRadius * m_visibilityRadius : 0.0f;
    m_radiusSquared = true;
    // A time step of zero places the marker without moving its curves on.
    PlaceMarker(0.0f);
    return true;
}

void UQQuestComponent::InitializeComponent()
{
    Super::InitializeComponent();
    // ticking stays off until the local player's quest enables the marker
    if (RegisterMarkerMesh()) SetComponentTickEnabled(IsMarkerEnabled());
}

void UQQuestComponent::DestroyComponent(bool bPromoteChildren)
{
    Super::DestroyComponent(bPromoteChildren);
    // The marker is registered as a component of its own, so it doesn't go away along with this
    // one and has to be destroyed here.
    if (m_markerMesh) static_cast<UActorComponent*>(m_markerMesh)->DestroyComponent();
}

void UQQuestComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    PlaceMarker(deltaTime);
}

// The marker sits in absolute coordinates, so its place is worked out anew from the owner's
// location instead of adding the offset to it.
void UQQuestComponent::ApplyWorldOffset(const FVector& offset, bool worldShift) { PlaceMarker(0.0f); }

namespace QQuestMarker
{
// The time wrapped into the curve's length: a curve whose last key is at 2 s repeats every 2 s.
float Wrap(float time, const UCurveVector& curve)
{
    float first = 0.0f, last = 0.0f;
    curve.GetTimeRange(first, last);
    // A time exactly at the last key is kept, so the final key is shown. A curve whose range ends
    // at zero or below has no length to wrap into, and its time passes unchanged.
    if (last <= 0.0f || time <= last) return time;
    // a long frame may pass several lengths at once
    const float wrapped = FMath::Fmod(time, last);
    // With a last key at 2, a time of 5.5 wraps to 1.5. A time of 4 leaves a remainder of 0 and is
    // returned as 2, the end of the curve rather than its start.
    return wrapped > 0.0f ? wrapped : last;
}
}  // namespace QQuestMarker

// Decides visibility by distance, then derives the position and rotation afresh from the owner,
// the curves and m_transform. Nothing builds up from tick to tick except the two curve times.
void UQQuestComponent::PlaceMarker(float deltaTime)
{
    if (!HasMarkerMesh() || !IsMarkerEnabled()) return;
    const AActor* owner = GetOwner();
    if (!owner) return;
    // The radius is already squared here and is compared with a squared distance. With a radius of
    // 0, or while there is no local pawn, visibility stays as it was last set.
    if (m_visibilityRadius > 0.0f)
    {
        const AQPlayerController* local = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
        if (const APawn* pawn = local ? local->GetQPawnPlayer() : nullptr)
            SetMarkerVisibility(FVector::DistSquared(pawn->GetActorLocation(), owner->GetActorLocation()) < m_visibilityRadius);
    }
    // Comes after the distance test, so a marker that has just come into range is placed in the
    // same tick. While hidden the curve times stand still, and the motion resumes where it
    // stopped.
    if (!m_markerMesh->IsVisible()) return;
    // The offset is added along the world axes and does not turn with the owner.
    FVector location = owner->GetActorLocation() + m_transform.GetTranslation();
    if (m_movement)
    {
        // Storing the wrapped time keeps it small; a sum that grew for hours would lose precision
        // and make the motion jerky.
        m_movementTime = QQuestMarker::Wrap(m_movementTime + deltaTime, *m_movement);
        location += m_movement->GetVectorValue(m_movementTime);
    }
    FRotator rotation = FRotator::ZeroRotator;
    if (m_rotation)
    {
        m_rotationTime = QQuestMarker::Wrap(m_rotationTime + deltaTime, *m_rotation);
        // The curve's X, Y and Z are degrees of pitch, yaw and roll, in that order.
        const FVector turn = m_rotation->GetVectorValue(m_rotationTime);
        rotation.Pitch += turn.X;
        rotation.Yaw += turn.Y;
        rotation.Roll += turn.Z;
    }
    rotation += m_transform.Rotator();
    m_markerMesh->SetWorldLocationAndRotation(location, rotation);
}

// Mirrors OnRegister, so that the component can be registered again. The squared radius and its
// flag are kept on purpose of that second round.
void UQQuestComponent::OnUnregister()
{
    Super::OnUnregister();
    if (HasMarkerMesh() && m_markerMesh->IsRegistered()) m_markerMesh->UnregisterComponent();
    if (m_questChangedHandle.IsValid())
    {
        FQS_QuestItem::OnAnyQuestChanged.Remove(m_questChangedHandle);
        // An invalid handle is what lets the next OnRegister subscribe again.
        m_questChangedHandle.Reset();
    }
    AActor* owner = GetOwner();
    if (owner && m_boundOverlaps)
    {
        // Both handlers are removed even if only one was bound; removing an unbound one does
        // nothing.
        m_boundOverlaps = false;
        owner->OnActorBeginOverlap.RemoveDynamic(this, &UQQuestComponent::HandleOwnerBeginOverlap);
        owner->OnActorEndOverlap.RemoveDynamic(this, &UQQuestComponent::HandleOwnerEndOverlap);
    }
}

void UQQuestComponent::OnOwnerBeginOverlap(AActor* other) { ApplyOverlapActions(other, m_overlapBeginActions); }

void UQQuestComponent::OnOwnerEndOverlap(AActor* other) { ApplyOverlapActions(other, m_overlapEndActions); }

// Accepts either a player controller or a pawn that one controls. Other actors, such as a pawn
// steered by AI, are ignored.
void UQQuestComponent::ApplyOverlapActions(AActor* other, const TArray<EQQuestOverlapAction>& actions)
{
    if (!other) return;
    AQPlayerController* player = Cast<AQPlayerController>(other);
    if (!player)
        if (APawn* pawn = Cast<APawn>(other)) player = Cast<AQPlayerController>(pawn->GetController());
    if (!player) return;
    // One slot per action, indexed by the enum value, so repeats in the list have no further
    // effect. Activate, Complete and Incomplete together give true against false for the first
    // pair and true against true for the second: the quest is activated and its completion left
    // alone. A new action needs a larger array and bound.
    bool occurs[6] = {};
    for (EQQuestOverlapAction action : actions)
        if (uint8(action) < 6) occurs[action] = true;
    // a list with both actions of a pair leaves that part of the quest alone
    if (occurs[QQOA_Activate] != occurs[QQOA_Deactivate]) SetQuestActive(player, occurs[QQOA_Activate]);
    if (occurs[QQOA_Complete] != occurs[QQOA_Incomplete]) SetQuestCompleted(player, occurs[QQOA_Complete]);
    if (occurs[QQOA_Discover] != occurs[QQOA_Undiscover]) SetQuestInProcess(player, occurs[QQOA_Discover]);
}

void UQQuestComponent::OnChangedQuest(AQPlayerController* player, FQS_QuestItem* quest, const FQQuestStateChanges& stateChanges)
{
    if (!ensureMsgf(quest, "Missing quest on OnChangedQuest event")) return;
    // the marker is the local player's display: a dedicated server has none. The event is game-wide,
    // so a world's component answers its own world's player only.
    if (!player || !player->IsLocalController() || player->GetWorld() != GetWorld() || quest->GetQuestId() != m_questId) return;
    // Only the marker depends on m_autoVisibility and the mesh; the script event below fires
    // either way.
    if (m_autoVisibility && HasMarkerMesh()) SetMarkerState(quest->IsCompleted(), quest->IsActive());
    OnQuestStateChanged(player, m_questId, stateChanges.m_isCompletedChanged, stateChanges.m_isActiveChanged, stateChanges.m_isInProcessChanged,
                        stateChanges.m_isCompletionProgressChanged);
}

// The one place that turns quest state into marker state. The flag says the marker may be shown,
// while the mesh's visibility says whether it is shown now. It appears at once even for a distant
// player, and the next tick hides it again if the player is out of range.
void UQQuestComponent::SetMarkerState(bool completed, bool active)
{
    const bool enabled = active && !completed;
    m_flags = enabled ? (m_flags | MarkerEnabledFlag) : (m_flags & ~MarkerEnabledFlag);
    SetMarkerVisibility(enabled);
    SetComponentTickEnabled(enabled);
}

// Returns 0 as well when the player has no pawn or the component no owner, so 0 doesn't prove that
// the player is standing there.
float UQQuestComponent::GetDistanceToPlayer(AQPlayerController* player) const
{
    const APawn* pawn = player ? player->GetPawn() : nullptr;
    const AActor* owner = GetOwner();
    if (!pawn || !owner) return 0.0f;
    return FVector::Dist(owner->GetActorLocation(), pawn->GetActorLocation());
}

void UQQuestComponent::GetMarkerVisibility(bool& isVisible) const { isVisible = HasMarkerMesh() && m_markerMesh->IsVisible(); }

// Undoes the squaring for the caller: a stored 250000 is reported as 500.
void UQQuestComponent::GetMarkerVisibilityRange(float& range) const { range = m_visibilityRadius > 0.0f ? FMath::Sqrt(m_visibilityRadius) : 0.0f; }

void UQQuestComponent::SetMarkerVisibilityRange(float range) { m_visibilityRadius = range > 0.0f ? range * range : 0.0f; }

// Returns whether the mesh is visible after the call, not whether the call changed anything.
// OnMarkerVisibilityChanged fires only on a real change, which matters because PlaceMarker may
// call this every tick.
bool UQQuestComponent::SetMarkerVisibility(bool visible)
{
    if (!HasMarkerMesh()) return false;
    const bool before = m_markerMesh->IsVisible();
    if (before == visible) return before;
    m_markerMesh->SetVisibility(visible, true);
    // Read back from the mesh rather than assumed, so the event and the result follow what it
    // actually reports.
    const bool now = m_markerMesh->IsVisible();
    if (now != before) OnMarkerVisibilityChanged();
    return now;
}

// Takes the new quest's state at once, because the next change event might be long in coming. If
// there is no player or no such quest item, the marker is switched off, so it can't keep showing
// the previous quest's state.
void UQQuestComponent::SetQuestItemId(FName questItemId)
{
    m_questId = questItemId;
    UWorld* world = GetWorld();
    AQPlayerController* player = world ? Cast<AQPlayerController>(world->GetFirstPlayerController()) : nullptr;
    FQS_QuestItem* item = player ? UQQuestStateComponent::GetQuestItem(player, m_questId) : nullptr;
    if (item) SetMarkerState(item->IsCompleted(), item->IsActive());
    else
    {
        m_flags &= ~MarkerEnabledFlag;
        SetMarkerVisibility(false);
        SetComponentTickEnabled(false);
    }
}

void UQQuestComponent::IsQuestItemIdValid(bool& isValid) const { isValid = !m_questId.IsNone() && UQQuestCollection::IsValidQuestId(m_questId, this); }

void UQQuestComponent::IsQuestCompletable(AQPlayerController* player, bool& isCompletable) const
{
    // Set first, so that each early return below leaves a defined answer.
    isCompletable = false;
    const FString ownerName = GetOwner() ? GetOwner()->GetName() : FString("None");
    if (!player)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestComponent::IsQuestCompletable. Quest target not specified.");
        return;
    }
    if (!player->m_questStateComponent)
    {
        UE_LOG(LogQQuest, Warning,
               "UQQuestComponent::IsQuestCompletable. Playercontroller does not contain a quest state. This might be caused by Kismet nodes that does not "
               "define a target. Called from Actor: %s",
               *ownerName);
        return;
    }
    const FQS_QuestItem* item = player->m_questStateComponent->GetQuestItem(m_questId);
    if (!item)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestComponent::IsQuestCompletable. Quest item not found: %s. Called from Actor: %s", *m_questId.ToString(), *ownerName);
        return;
    }
    // All three must hold: not completed yet, each linked quest completed and the conditions for
    // automatic completion met.
    isCompletable = !item->IsCompleted() && item->IsAllLinkedQuestsCompleted() && item->IsAutoCompletionFulfilled();
}

bool UQQuestComponent::SetQuestActive(AQPlayerController* player, bool isActive)
{
    // The owner goes along as the last argument, here and in the other forwarding calls, and the
    // library's result is returned unchanged.
    return UQKismetFunctionLibrary::SetQuestActive(player, m_questId, isActive, GetOwner());
}

bool UQQuestComponent::SetQuestCompleted(AQPlayerController* player, bool isCompleted)
{
    return UQKismetFunctionLibrary::SetQuestComplete(player, m_questId, isCompleted, GetOwner());
}

bool UQQuestComponent::SetQuestInProcess(AQPlayerController* player, bool isInProcess)
{
    return UQKismetFunctionLibrary::SetQuestInProcess(player, m_questId, isInProcess, GetOwner());
}

bool UQQuestComponent::GetQuestDetails(AQPlayerController* player, FString& name, FString& task, uint8& scope, uint8& category, uint8& difficulty,
                                       uint8& tier, bool& isInProcess, bool& isComplete, bool& isActive, bool& isShared,
                                       bool& isAllDependingQuestsCompleted, bool& isAllConditionsMet, bool& isHidden, int32& asp,
                                       EQRewardItemCategory& itemCategory, int32& amountCompleted, TArray<FName>& subQuestIds,
                                       TArray<FName>& dependOnQuestIds, bool getSubQuests, bool getDependingQuests, bool getAllDependingQuestsCompleted,
                                       bool getAllConditionsMet) const
{
    // the component's form has no experience or serum points
    int32 xp = 0, sp = 0;
    // asp sits between xp and sp. All three are int32, so swapping them would still compile but
    // return the wrong points.
    return UQKismetFunctionLibrary::GetQuestDetails(player, m_questId, name, task, scope, category, difficulty, tier, isInProcess, isComplete, isActive,
                                                    isShared, isAllDependingQuestsCompleted, isAllConditionsMet, isHidden, xp, asp, sp, itemCategory,
                                                    amountCompleted, subQuestIds, dependOnQuestIds, getSubQuests, getDependingQuests,
                                                    getAllDependingQuestsCompleted, getAllConditionsMet, GetOwner());
}
