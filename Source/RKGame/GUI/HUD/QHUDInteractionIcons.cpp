// AQHUD's world interaction icons: which icons a local player's HUD tracks, their line-of-sight
// pass and their per-frame material step. Placement on screen and drawing come with the canvas.
#include "GUI/HUD/QHUD.h"

#include "AI/World/QAIWorld.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/HitResult.h"
#include "PlayerController/QPlayerController.h"

namespace
{
const FName NAME_HUDIconTraceTag("AQHUD::ProcessIconComps:Line");
}

// A dedicated server, or a HUD whose controller is not local, tracks no icons, because BeginPlay
// stops on this answer.
bool AQHUD::IsLocalPlayerHUD() const
{
    const UWorld* world = GetWorld();
    return world && world->GetNetMode() != NM_DedicatedServer && PlayerOwner && PlayerOwner->IsLocalController();
}

void AQHUD::BeginPlay()
{
    Super::BeginPlay();
    if (!IsLocalPlayerHUD()) return;
    SetUpHUDMovie();
    // the icons already in play, then the ones that come and go
    for (TObjectIterator<UQInteractionIconComponent> it; it; ++it)
    {
        UQInteractionIconComponent* icon = *it;
        // The iterator walks objects of every world, and the handler called here drops those of
        // other worlds.
        if (icon && !icon->IsPendingKill() && icon->IsRegistered()) OnInteractionIconRegistered(icon);
    }
    // These delegates are static and shared by all icons, so the handles are kept for EndPlay to
    // unbind this HUD. An activated icon takes the same path as one found at the start, and a
    // deactivated icon the same path as an unregistered one.
    m_iconEventHandles.Add(UQInteractionIconComponent::OnIconUnregistered.AddUObject(this, &AQHUD::OnInteractionIconUnregistered));
    m_iconEventHandles.Add(UQInteractionIconComponent::OnIconActivated.AddUObject(this, &AQHUD::OnInteractionIconRegistered));
    m_iconEventHandles.Add(UQInteractionIconComponent::OnIconDeactivated.AddUObject(this, &AQHUD::OnInteractionIconUnregistered));
}

void AQHUD::EndPlay(EEndPlayReason::Type reason)
{
    // The list does not record which delegate a handle came from, so each handle is offered to all
    // three; a delegate that does not hold it ignores the call.
    for (const FDelegateHandle& handle : m_iconEventHandles)
    {
        UQInteractionIconComponent::OnIconUnregistered.Remove(handle);
        UQInteractionIconComponent::OnIconActivated.Remove(handle);
        UQInteractionIconComponent::OnIconDeactivated.Remove(handle);
    }
    m_iconEventHandles.Empty();
    m_interactionIcons.Empty();
    Super::EndPlay(reason);
}

void AQHUD::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    // While nothing is tracked the refresh clock stands still.
    if (m_interactionIcons.Num() == 0) return;
    m_iconRefreshTime += deltaSeconds;
    // However many intervals have passed, one refresh runs and the remainder carries over: with an
    // interval of 0.25 and 0.6 accumulated, 0.1 is left. An interval of zero or less turns the
    // refresh off, which also keeps the loop below from running forever.
    if (m_iconRefreshInterval > 0.0f && m_iconRefreshTime >= m_iconRefreshInterval)
    {
        while (m_iconRefreshTime >= m_iconRefreshInterval) m_iconRefreshTime -= m_iconRefreshInterval;
        RefreshInteractionIcons();
    }
    // the fade advances once per frame
    m_interactionIcons.RemoveAll([](const TWeakObjectPtr<UQInteractionIconComponent>& icon) { return !icon.IsValid(); });
    // The pointers are dereferenced unchecked here, which relies on the removal just above; it
    // comes after the refresh because owners called there may destroy icons.
    for (const TWeakObjectPtr<UQInteractionIconComponent>& icon : m_interactionIcons) icon->UpdateIconMaterial();
}

void AQHUD::OnInteractionIconRegistered(UQInteractionIconComponent* icon)
{
    // An icon that fails a condition is not looked at again until its next activation event.
    if (!icon || !icon->m_checkPlayerVisibility || icon->GetWorld() != GetWorld() || icon->bHiddenInGame) return;
    // An icon found by BeginPlay may be activated again later, and must still have one entry so
    // that its material advances once per frame.
    m_interactionIcons.AddUnique(TWeakObjectPtr<UQInteractionIconComponent>(icon));
}

void AQHUD::OnInteractionIconUnregistered(UQInteractionIconComponent* icon)
{
    if (!icon) return;
    m_interactionIcons.Remove(TWeakObjectPtr<UQInteractionIconComponent>(icon));
}

bool AQHUD::IsTrackingInteractionIcon(const UQInteractionIconComponent* icon) const
{
    return icon && m_interactionIcons.Contains(TWeakObjectPtr<UQInteractionIconComponent>(const_cast<UQInteractionIconComponent*>(icon)));
}

void AQHUD::HideInteractionIcon(UQInteractionIconComponent& icon)
{
    // An icon already invisible keeps its state, so repeated refreshes do not start the fade
    // again.
    if (!icon.IsVisible()) return;
    icon.SetIconState(QIIS_FadingOut);
    icon.SetVisibility(false, true);
}

// Decides for each tracked icon whether the player sees it, with the cheap tests first and the
// line trace last.
void AQHUD::RefreshInteractionIcons()
{
    AQPlayerController* controller = Cast<AQPlayerController>(PlayerOwner);
    if (!controller) return;
    AQPawn* pawn = Cast<AQPawn>(controller->GetPawn());
    UWorld* world = GetWorld();
    const bool pawnAlive = pawn && !pawn->IsDead() && world;
    // The zero vector is never measured from: without a living pawn the loop hides each icon
    // before it reaches the distance test.
    const FVector viewLocation = pawnAlive ? pawn->GetPawnViewLocation() : FVector::ZeroVector;
    // Squared once so the loop compares squared distances and needs no square root: a range of 500
    // is compared as 250000.
    const float maxDistanceSquared = m_spriteCheckDistance * m_spriteCheckDistance;

    const TArray<TWeakObjectPtr<UQInteractionIconComponent>> icons = m_interactionIcons;  // owners may change the list
    for (const TWeakObjectPtr<UQInteractionIconComponent>& weakIcon : icons)
    {
        UQInteractionIconComponent* icon = weakIcon.Get();
        if (!icon) continue;
        AActor* owner = icon->GetOwner();
        // an icon its owner hid (SetIsSpriteHidden) stays hidden whatever the player sees
        if (!pawnAlive || icon->GetIsSpriteHidden())
        {
            HideInteractionIcon(*icon);
            continue;
        }
        // The icon of a hidden owner keeps its present state; it is neither faded nor traced.
        if (!owner || owner->IsHidden()) continue;
        const FVector iconLocation = icon->GetComponentLocation();
        if (FVector::DistSquared(viewLocation, iconLocation) > maxDistanceSquared)
        {
            HideInteractionIcon(*icon);
            continue;
        }

        bool inSight = icon->m_ignoreLineTrace;
        if (!inSight)
        {
            // The pawn, the owner and whatever is attached to the owner are ignored, since a hit
            // on one of them would make the icon block itself.
            FCollisionQueryParams params(NAME_HUDIconTraceTag, true);
            params.AddIgnoredActor(pawn);
            params.AddIgnoredActor(owner);
            TArray<AActor*> attached;
            owner->GetAttachedActors(attached);
            for (const AActor* actor : attached) params.AddIgnoredActor(actor);
            if (icon->m_includeParentForVisibilityCheck && owner->GetAttachParentActor()) params.AddIgnoredActor(owner->GetAttachParentActor());
            FHitResult hit;
            // The trace asks for an obstacle, so no hit means the icon is in sight.
            inSight = !world->LineTraceSingleByChannel(hit, viewLocation, iconLocation, AQAIWorld::InteractionCollisionChannel, params);
        }
        if (!inSight)
        {
            icon->SetIconState(QIIS_FadingOut);
            icon->SetVisibility(false, true);
            continue;
        }
        // An icon that is shown and fully visible is left alone; setting it to fading in on each
        // refresh would restart its fade.
        if (!icon->IsVisible() || icon->GetIconState() != QIIS_Visible) icon->SetIconState(QIIS_FadingIn);
        icon->SetVisibility(true, true);
        // Only owners whose icon passed all the tests are told about the player; owner is not null
        // here because of the check above.
        UQInterface_Interact::Execute_UpdateForPlayer(owner, controller);
    }
}
