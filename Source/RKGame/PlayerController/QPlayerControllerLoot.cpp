// The player controller's loot calls: a client's quick loot and its changes of loot positions, carried
// out on the server for the caller's own pawn, within its reach by the server's own view.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Actor/QActorPoolManager.h"
#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QPickup.h"
#include "Physics/OverlapResult.h"
#include "Engine/Level.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QInterface_ManagedLoot.h"
#include "Loot/QLootManager.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"

namespace
{
using QPlayerControllerCalls::LivingPlayerPawn;

// Whether the actor offers an enabled pick-up to players.
bool OffersPickUp(const AActor* actor)
{
    // Callers pass raw array entries and cast results here, so null, dying actors and actors
    // without the interact interface must drop out before their components are read.
    if (!actor || actor->IsPendingKillPending() || !UQInterface_Interact::Implements(actor)) return false;
    TArray<UQInteractionComponent*> components;
    actor->GetComponents(components);
    for (const UQInteractionComponent* component : components)
    {
        // The lookup can come back null, so the entry is tested before its flag is read. One
        // enabled pick-up entry on one component is enough; a disabled entry does not stop the
        // search through the others.
        const FQS_PossibleInteraction* entry = component->GetPossibleInteraction(component->FindInteractionIndexByType(QICT_PickUp));
        if (entry && entry->m_enabled) return true;
    }
    return false;
}

// Supplies the component argument of the interaction event on both the client's and the server's
// path. It takes whatever primitive GetComponents lists first and gives null for an actor without
// primitives.
UPrimitiveComponent* FirstPrimitive(const AActor* actor)
{
    TArray<UPrimitiveComponent*> primitives;
    actor->GetComponents(primitives);
    return primitives.Num() > 0 ? primitives[0] : nullptr;
}

// Where quick loot looks from: the pawn's root raised by its capsule's scaled half-height.
FVector QuickLootOrigin(const AQPawn& pawn)
{
    // A pawn without a capsule looks from its root itself. With the root at height 100 and a
    // scaled half-height of 90, the origin lies at 190. The client's search and the server's angle
    // check both use this origin, so their cones start from the same place.
    const UCapsuleComponent* capsule = pawn.GetCapsuleComponent();
    return pawn.GetActorLocation() + FVector(0.0f, 0.0f, capsule ? capsule->GetScaledCapsuleHalfHeight() : 0.0f);
}

// The angle (radians) between the view direction and the way from origin to the actor.
float AngleToActor(const FVector& origin, const FVector& viewDirection, const AActor& actor)
{
    FVector toActor = actor.GetActorLocation() - origin;
    // An actor within 0.0001 units of the origin has no usable direction, so the division is
    // skipped. The near-zero vector then gives a dot product of about 0, which reads as about 90
    // degrees off the view.
    if (toActor.SizeSquared() > 1e-8f) toActor = toActor / toActor.Size();
    // Rounding can push the dot product of two unit vectors slightly past 1, outside the arc
    // cosine's domain, hence the clamp. Straight ahead gives 0, sideways about 1.57 and behind
    // about 3.14.
    return FMath::Acos(FMath::Clamp(static_cast<float>(FVector::DotProduct(toActor, viewDirection)), -1.0f, 1.0f));
}

// Where loot lies now: dynamic loot stuck in an actor moves with it; the rest lies where it was placed.
FVector LootLocation(const FQManagedLootPosition& position, bool dynamic)
{
    // An owning actor counts only for dynamic loot. A static position may have one too, yet it is
    // still measured from its stored transform, as is dynamic loot without an owner.
    const AActor* attachedTo = dynamic ? position.m_owningActor : nullptr;
    return attachedTo ? attachedTo->GetActorLocation() : position.m_lootTransform.GetLocation();
}
}

bool AQPlayerController::ServerQuickLoot_Validate(TArray<AActor*> lootingActors)
{
    // In Unreal a false result here disconnects the client. The limits are therefore checked in
    // the implementation, which can turn down a request and keep the connection.
    return true;
}

void AQPlayerController::ServerQuickLoot_Implementation(TArray<AActor*> lootingActors)
{
    AQPawnPlayer* pawn = LivingPlayerPawn(this);
    if (!pawn) return;
    // An oversized list is refused as a whole before an entry is looked at, which bounds the work
    // one call can cause. A list of exactly m_maxQuickLootActors still passes.
    if (lootingActors.Num() > m_maxQuickLootActors)
    {
        QPlayerControllerCalls::Refuse(this, "ServerQuickLoot", FString::Printf("asked to loot %d actors at once, more than %d", lootingActors.Num(), m_maxQuickLootActors));
        return;
    }
    // The client searches with a sphere around the raised origin, while the server measures from
    // the pawn's root, and both ends may move while the call travels. The tolerance absorbs the
    // difference: a distance of 300 with a tolerance of 150 accepts up to 450.
    const float reach = m_quickLootDistance + m_lootRelayTolerance;
    for (AActor* actor : lootingActors)
    {
        // taken by someone else a moment ago, or never loot: nothing to say
        if (!OffersPickUp(actor) || actor->GetWorld() != GetWorld()) continue;
        const float distance = FVector::Dist(pawn->GetActorLocation(), actor->GetActorLocation());
        // The negated comparison also catches a distance that is no number, which a plain "greater
        // than" would let through. A refusal skips this actor only; the rest of the list is still
        // handled.
        if (!(distance <= reach))
        {
            QPlayerControllerCalls::Refuse(this, "ServerQuickLoot",
                           FString::Printf("asked to loot %s, %.0f away, farther than %.0f from its pawn", *actor->GetName(), distance, reach));
            continue;
        }
        // Only pickups have this extra permission check. Another actor that offers a pick-up gets
        // a null cast here and goes straight on to the angle check.
        const AQPickup* pickup = Cast<AQPickup>(actor);
        if (pickup && !pickup->CheckCanBePickedUp(this))
        {
            QPlayerControllerCalls::Refuse(this, "ServerQuickLoot", FString::Printf("asked to loot %s, which it may not pick up", *actor->GetName()));
            continue;
        }
        // the client's view turns while the call travels: its cone, widened
        const float angle = FMath::RadiansToDegrees(AngleToActor(QuickLootOrigin(*pawn), pawn->GetViewDirection(), *actor));
        // A negative tolerance counts as zero, so the server's cone is never narrower than the
        // client's. An angle of 30 with a tolerance of 15 accepts up to 45 degrees.
        const float maxAngle = m_quickLootAngle + FMath::Max(0.0f, m_quickLootAngleTolerance);
        if (!(angle <= maxAngle))
        {
            QPlayerControllerCalls::Refuse(this, "ServerQuickLoot",
                           FString::Printf("asked to loot %s, %.0f degrees off its pawn's view, beyond %.0f", *actor->GetName(), angle, maxAngle));
            continue;
        }
        // Entries run one after another, and OffersPickUp is asked afresh for each. An actor named
        // twice is therefore triggered a second time only if it still offers its pick-up after the
        // first.
        UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(actor, QICT_PickUp, actor, pawn, FirstPrimitive(actor));
    }
}

void AQPlayerController::RecordEquippablePickupTime()
{
    const UWorld* world = GetWorld();
    // HandleQuickLootInput compares this stamp with the same world clock, so the two must keep
    // using the same time source.
    m_lastEquippablePickupTime = world ? world->GetTimeSeconds() : 0.0f;
}

void AQPlayerController::TickQuickLoot()
{
    // Repeats the search on each tick while the button is held, but only if this press got as far
    // as QuickLootInternal. A press spent on equipping or swapping leaves the started flag false,
    // so holding on does not sweep up the surroundings.
    if (m_isQuickLootInputHeld && m_wasQuickLootStarted) QuickLootInternal();
}

void AQPlayerController::HandleQuickLootInput()
{
    AQPawn* pawn = GetQPawn();
    if (!pawn) return;
    m_isQuickLootInputHeld = true;
    // Cleared before the early returns below, so that a flag left from the previous press cannot
    // make TickQuickLoot loot after a press that only equips or swaps.
    m_wasQuickLootStarted = false;
    AQInventory* inventory = pawn->GetInventory();
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;

    // right after an equippable pickup the press takes that item in hand
    if (now - m_lastEquippablePickupTime <= m_autoEquipOnLootHoldTime)
    {
        if (inventory && !IsControlRestricted(QCR_ToggleInventory)) inventory->ServerQuickActivateLastPickup();
        // Uses up the stamp, so the next press can loot again. With a pickup at 100.0 and a window
        // of 0.5, a press at 100.3 takes the item in hand; one at 100.4 then measures 100.4
        // seconds and goes on below. The press ends here even when the inventory is missing or
        // restricted.
        m_lastEquippablePickupTime = 0.0f;
        return;
    }

    // at an equippable pickup: swap it for what the hands hold
    AQPickup* pickup = Cast<AQPickup>(m_currentInteractionActor.Get());
    const UQInventoryItem* pickupItem = pickup ? pickup->GetDefaultInventoryItem() : nullptr;
    // Level 0 passes the level test below; otherwise the player must reach the pickup's item
    // level. A level 5 player at a level 7 item fails it and falls through to the ordinary quick
    // loot.
    const int32 playerLevel = pawn->GetLevel(this);
    if (inventory && pickup && OffersPickUp(pickup) && Cast<UQInventoryItem_Equippable>(const_cast<UQInventoryItem*>(pickupItem)) &&
        (playerLevel == 0 || playerLevel >= pickup->m_itemLevel))
    {
        // The hands give way only when the inventory has no room for another item of this class.
        // The main hand is tried before the off hand; with both empty the press ends without
        // looting.
        if (!inventory->CanHoldMoreItemsOfType(pickupItem->GetClass()))
        {
            UQInventoryItem* held = inventory->GetActiveItem(QIST_MainHand);
            if (!held) held = inventory->GetActiveItem(QIST_OffHand);
            if (!held) return;
            // The held item goes with its full count, and before the pickup is asked for, because
            // the new item needs the room.
            inventory->ServerDropItem(held->m_uniqueItemID, held->m_itemCount);
        }
        // With authority the pickup is taken on the spot. A client sends a list of one instead,
        // which passes through the same server checks as a wider quick loot.
        if (pickup->HasAuthority())
        {
            pickup->PickUp(this);
            UQActorPoolManager* pool = UQActorPoolManager::GetInstance(this);
            // The actor goes back to the pool if there is one that takes it. Otherwise it is
            // destroyed, so that it does not stay in the world after being picked up.
            if (!pool || !pool->ReleaseActor(pickup)) pickup->Destroy();
        }
        else
        {
            ServerQuickLoot({pickup});
        }
        return;
    }
    QuickLootInternal();
}

void AQPlayerController::QuickLootInternal()
{
    AQPawn* pawn = GetQPawn();
    AQPawnPlayer* player = GetQPawnPlayer();
    UWorld* world = GetWorld();
    if (!pawn || !pawn->GetInventory() || !player || !world) return;
    // Set only once everything the search needs is there. If something was missing on the press
    // itself, the flag stays false and TickQuickLoot does not retry.
    m_wasQuickLootStarted = true;
    const FVector origin = QuickLootOrigin(*pawn);
    const FVector viewDirection = pawn->GetViewDirection();
    // AngleToActor works in radians, so the limit is converted once here, outside the loop. The
    // server converts the other way because it reports degrees.
    const float maxAngle = FMath::DegreesToRadians(m_quickLootAngle);

    TArray<FOverlapResult> overlaps;
    FCollisionQueryParams query(FName("QuickLootCheck"), false, player);
    world->OverlapMultiByChannel(overlaps, origin, FQuat::Identity, QuickLootTraceChannel, FCollisionShape::MakeSphere(m_quickLootDistance), query);

    // A multi overlap can report one actor several times, once for each overlapping component. The
    // list keeps a pickup from being triggered or requested twice in one pass.
    TArray<AActor*> seen;
    TArray<AActor*> requests;
    for (const FOverlapResult& overlap : overlaps)
    {
        AQPickup* pickup = Cast<AQPickup>(overlap.GetActor());
        if (!pickup || seen.Contains(pickup)) continue;
        seen.Add(pickup);
        if (!OffersPickUp(pickup)) continue;
        const UQInventoryItem* item = pickup->GetDefaultInventoryItem();
        if (!item || !pickup->CheckCanBePickedUp(this) || !item->m_canBeQuickLooted) continue;
        if (AngleToActor(origin, viewDirection, *pickup) > maxAngle) continue;

        bool blocked = false;
        TArray<UQInteractionIconComponent*> icons;
        pickup->GetComponents(icons);
        if (icons.Num() > 0)
        {
            // the first icon that shows only when the player sees it decides
            for (const UQInteractionIconComponent* icon : icons)
            {
                // Icons hidden in game, or not tied to visibility, have no say. If no icon
                // qualifies, blocked stays false and the pickup counts as visible without a trace.
                if (icon->bHiddenInGame || !icon->m_checkPlayerVisibility) continue;
                blocked = !icon->IsVisible();
                break;
            }
        }
        else
        {
            // Without icons a line trace decides. The pickup, its attachments, its owner, the
            // controller and the pawn are ignored, so that a hit means something else stands in
            // between.
            FCollisionQueryParams line(FName("AQPlayerController::QuickLootInternal"), true, pickup);
            line.AddIgnoredActor(this);
            TArray<AActor*> attached;
            pickup->GetAttachedActors(attached);
            for (const AActor* each : attached) line.AddIgnoredActor(each);
            if (pickup->GetOwner()) line.AddIgnoredActor(pickup->GetOwner());
            line.AddIgnoredActor(pawn);
            FHitResult hit;
            blocked = world->LineTraceSingleByChannel(hit, origin, pickup->GetActorLocation(), QuickLootTraceChannel, line) && hit.bBlockingHit;
        }
        if (blocked) continue;
        // Without authority the pickup is also noted for the server. The event below runs in
        // either case, so a client triggers it locally before the server has decided.
        if (!pickup->HasAuthority()) requests.Add(pickup);
        UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(pickup, QICT_PickUp, pickup, player, FirstPrimitive(pickup));
    }
    // All pickups of this pass travel in one call, and nothing is sent when none passed the
    // filters.
    if (!HasAuthority() && requests.Num() > 0) ServerQuickLoot(requests);
}

// Returns the position if the caller may change its loot now, otherwise null after the first
// failed check. Both relay calls share it and pass their own name for the messages. Refuse is used
// for requests that do not fit the caller's rights or reach, RefuseUncounted for states that can
// change while a call travels.
const FQManagedLootPosition* AQPlayerController::GetLootForRelay(const FQLootRequestInfo& lootID, const char* call) const
{
    const UQLootManager* manager = UQLootManager::GetInstance(this);
    const UWorld* world = GetWorld();
    if (!manager || !world) return nullptr;
    ULevel* level = lootID.m_level.Get();
    // the client's level and index are checked before any lookup reads them. A level the server
    // streamed out while the call travelled is no fault of the client's, and never dynamic loot.
    const bool bStreamedOut = level ? level->OwningWorld == world && !world->GetLevels().Contains(level) : lootID.NamesMissingLevel();
    if (bStreamedOut)
    {
        QPlayerControllerCalls::RefuseUncounted(this, call, FString::Printf("named loot position %d of a level that is not loaded here", lootID.m_positionID));
        return nullptr;
    }
    // Unloaded levels of this world were dealt with above, so a level that is still not listed
    // here belongs to another world.
    if (level && !world->GetLevels().Contains(level))
    {
        QPlayerControllerCalls::Refuse(this, call, FString::Printf("named loot position %d of a level that is not in this world", lootID.m_positionID));
        return nullptr;
    }
    // With 12 positions, indices 0 to 11 pass and 12 is refused. Dynamic loot has no level and so
    // no array to check against; the manager's lookup below decides whether its ID exists.
    if (level && !level->m_staticLootPositions.IsValidIndex(lootID.m_positionID))
    {
        QPlayerControllerCalls::Refuse(this, call,
                                       FString::Printf("named loot position %d, beyond the %d of its level", lootID.m_positionID, level->m_staticLootPositions.Num()));
        return nullptr;
    }
    const FQManagedLootPosition* position = manager->GetManagedLootPosition(level, lootID.m_positionID);
    if (!position)
    {
        // dynamic loot may have expired or been taken while the call travelled
        QPlayerControllerCalls::RefuseUncounted(this, call, FString::Printf("named loot position %d, which is no loot of this world", lootID.m_positionID));
        return nullptr;
    }
    // Each position keeps a separate definition per player, keyed by controller. Finding the
    // position is therefore not enough: this controller needs an entry of its own.
    const FQLootPositionInfo* info = manager->GetLootInfo(level, lootID.m_positionID);
    const FQLootDefinition* definition = info ? info->m_lootDefinitionsPerPlayer.Find(const_cast<AQPlayerController*>(this)) : nullptr;
    if (!definition)
    {
        // the server itself forgot every definition there (a reset) while the call travelled, or his
        // own at a position that resets on pick-up (his take crossed another call of his); another
        // player's loot is never the caller's to change
        const IQInterface_ManagedLoot* owner = position->m_owningActor ? Cast<IQInterface_ManagedLoot>(position->m_owningActor) : nullptr;
        // Asked before the general cases because here the caller's own take may have removed the
        // entry while others still hold theirs. Without this step such a crossing call would end
        // in the counted refusal below.
        if (level && owner && owner->ShouldResetLootOnPickup())
        {
            QPlayerControllerCalls::RefuseUncounted(this, call, FString::Printf("named loot position %d, whose loot it took (it resets on pick-up)", lootID.m_positionID));
            return nullptr;
        }
        if (!info || info->m_lootDefinitionsPerPlayer.IsEmpty())
        {
            QPlayerControllerCalls::RefuseUncounted(this, call, FString::Printf("named loot position %d, where nobody holds loot any more", lootID.m_positionID));
            return nullptr;
        }
        QPlayerControllerCalls::Refuse(this, call, FString::Printf("named loot position %d, where it holds no loot", lootID.m_positionID));
        return nullptr;
    }
    if (!definition->m_isLootAvailable)
    {
        // availability switched while the call travelled
        QPlayerControllerCalls::RefuseUncounted(this, call, FString::Printf("named loot position %d, whose loot it may not take now", lootID.m_positionID));
        return nullptr;
    }
    const AQPawnPlayer* pawn = LivingPlayerPawn(this);
    if (!pawn)
    {
        QPlayerControllerCalls::Refuse(this, call, FString::Printf("named loot position %d but has no living pawn of its own", lootID.m_positionID));
        return nullptr;
    }
    // A null level is what marks dynamic loot here, so LootLocation follows the owning actor only
    // in that case.
    const float distance = FVector::Dist(pawn->GetActorLocation(), LootLocation(*position, level == nullptr));
    if (!(distance <= m_maxLootRelayDistance))
    {
        QPlayerControllerCalls::Refuse(this, call,
                       FString::Printf("named loot position %d, %.0f away, farther than %.0f from its pawn", lootID.m_positionID, distance,
                                       m_maxLootRelayDistance));
        return nullptr;
    }
    return position;
}

bool AQPlayerController::ServerPhysicaliseLoot_Validate(FQLootRequestInfo lootID, bool physicalise, FVector_NetQuantize initialVelocity,
                                                       FVector_NetQuantize initialAngularVelocity)
{
    return true;
}

void AQPlayerController::ServerPhysicaliseLoot_Implementation(FQLootRequestInfo lootID, bool physicalise, FVector_NetQuantize initialVelocity,
                                                             FVector_NetQuantize initialAngularVelocity)
{
    UQLootManager* manager = UQLootManager::GetInstance(this);
    // GetLootForRelay would also return null without a manager, but silently. Checking first
    // leaves a message under the loot log category.
    if (!manager)
    {
        QPlayerControllerCalls::RefuseUncounted(this, "ServerPhysicaliseLoot", "found no loot manager on the server", &LogQLoot);
        return;
    }
    // Tested before the position is looked up, and even when physicalise is false, so no such
    // vector reaches the manager. Speeds exactly at the limit pass; the negated comparisons also
    // refuse a size that is no number.
    if (initialVelocity.ContainsNaN() || initialAngularVelocity.ContainsNaN() || !(initialVelocity.Size() <= m_maxLootRelaySpeed) ||
        !(initialAngularVelocity.Size() <= m_maxLootRelayAngularSpeed))
    {
        QPlayerControllerCalls::Refuse(this, "ServerPhysicaliseLoot",
                       FString::Printf("asked loot position %d to fly at %s turning at %s, beyond %.0f and %.0f", lootID.m_positionID,
                                       *initialVelocity.ToString(), *initialAngularVelocity.ToString(), m_maxLootRelaySpeed, m_maxLootRelayAngularSpeed));
        return;
    }
    // The returned position is only a yes or no; the manager gets the original ID and does its own
    // lookup.
    if (!GetLootForRelay(lootID, "ServerPhysicaliseLoot")) return;
    manager->PhysicaliseLoot(lootID, physicalise, initialVelocity, initialAngularVelocity);
}

bool AQPlayerController::ServerClearLoot_Validate(FQLootRequestInfo lootID)
{
    return true;
}

void AQPlayerController::ServerClearLoot_Implementation(FQLootRequestInfo lootID)
{
    UQLootManager* manager = UQLootManager::GetInstance(this);
    if (!manager)
    {
        QPlayerControllerCalls::RefuseUncounted(this, "ServerClearLoot", "found no loot manager on the server", &LogQLoot);
        return;
    }
    // As with physicalising, clearing needs the caller's own available loot within reach. The
    // helper has already reported the reason when it returns null.
    if (!GetLootForRelay(lootID, "ServerClearLoot")) return;
    manager->ClearLoot(lootID);
}
