// The player controller's loot calls: a client's quick loot and its changes of loot positions, carried
// out on the server for the caller's own pawn, within its reach by the server's own view.
#include "QPlayerController.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"

namespace
{
// Puts the call's name and the caller's name in front of the reason, so each refusal in this file
// reads alike. It only reports; the calling method must itself return or skip the entry.
void RefuseLootCall(const AQPlayerController* caller, const char* call, const FString& reason)
{
    UE::Net::RefuseRemoteCall(caller, call, FString::Printf("AQPlayerController::%s: %s %s; ignored", call, *caller->GetName(), *reason),
                              &LogQPlayerController);
}

// The living player pawn of the caller, or null.
AQPawnPlayer* LivingPlayerPawn(const AQPlayerController* controller)
{
    AQPawnPlayer* pawn = controller->GetQPawnPlayer();
    // A pawn that is dead or already being destroyed counts as no pawn, so callers need just one
    // null test.
    return pawn && !pawn->IsDead() && !pawn->IsPendingKillPending() ? pawn : nullptr;
}

// Whether the actor offers an enabled pick-up to players.
bool OffersPickUp(const AActor* actor)
{
    // Entries of the client's list may be null, so this test comes before anything reads the
    // actor.
    if (!actor || actor->IsPendingKillPending() || !UQInterface_Interact::Implements(actor)) return false;
    TArray<UQInteractionComponent*> components;
    actor->GetComponents(components);
    for (const UQInteractionComponent* component : components)
    {
        // The index goes straight from the search into the lookup, so an actor without a pick-up
        // interaction shows up as a null entry. One enabled pick-up on one component is enough.
        const FQS_PossibleInteraction* entry = component->GetPossibleInteraction(component->FindInteractionIndexByType(QICT_PickUp));
        if (entry && entry->m_enabled) return true;
    }
    return false;
}

// Gives null for an actor without primitives, and the quick loot hands that null on to the
// interaction.
UPrimitiveComponent* FirstPrimitive(const AActor* actor)
{
    TArray<UPrimitiveComponent*> primitives;
    actor->GetComponents(primitives);
    return primitives.Num() > 0 ? primitives[0] : nullptr;
}

// Where a dynamic loot position lies now: at the actor it is attached to, else where it was placed.
FVector LootLocation(const FQDynamicLootPositionItem& loot)
{
    const AActor* attachedTo = loot.m_positionData.m_attachActor;
    // The attached actor wins over the stored transform, so loot on something that moves is
    // measured where it is now and not where it was placed.
    return attachedTo ? attachedTo->GetActorLocation() : loot.m_positionData.m_transform.GetLocation();
}
}

bool AQPlayerController::ServerQuickLoot_Validate(TArray<AActor*> lootingActors)
{
    // A false here would make the engine drop the client's connection. Bad requests are judged in
    // the implementation instead, which can ignore them one by one and give a reason.
    return true;
}

// Works in two stages: a missing living pawn or an overlong list ends the whole call, while an
// unsuitable or distant actor costs only its own entry and the loop goes on with the next.
void AQPlayerController::ServerQuickLoot_Implementation(TArray<AActor*> lootingActors)
{
    AQPawnPlayer* pawn = LivingPlayerPawn(this);
    if (!pawn) return;
    // Tested before the loop, so an overlong list loots nothing at all rather than its first
    // entries. A list of exactly m_maxQuickLootActors passes.
    if (lootingActors.Num() > m_maxQuickLootActors)
    {
        RefuseLootCall(this, "ServerQuickLoot", FString::Printf("asked to loot %d actors at once, more than %d", lootingActors.Num(), m_maxQuickLootActors));
        return;
    }
    // The tolerance widens the player's loot distance, because the pawn's position on the server
    // can differ a little from the one the client saw when it asked.
    const float reach = m_quickLootDistance + m_lootRelayTolerance;
    for (AActor* actor : lootingActors)
    {
        // taken by someone else a moment ago, or never loot: nothing to say
        if (!OffersPickUp(actor) || actor->GetWorld() != GetWorld()) continue;
        const float distance = FVector::Dist(pawn->GetActorLocation(), actor->GetActorLocation());
        // Written as a negated comparison so that a distance that is not a number is refused too;
        // a plain "greater than" would let it through.
        if (!(distance <= reach))
        {
            RefuseLootCall(this, "ServerQuickLoot",
                           FString::Printf("asked to loot %s, %.0f away, farther than %.0f from its pawn", *actor->GetName(), distance, reach));
            continue;
        }
        // OffersPickUp runs right before each trigger, not once for the whole list. An actor named
        // twice is therefore skipped the second time if its first pick-up disabled or destroyed
        // it.
        UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(actor, QICT_PickUp, actor, pawn, FirstPrimitive(actor));
    }
}

// The common gate of ServerPhysicaliseLoot and ServerClearLoot. It returns the loot only if it
// exists, is open to this player and lies within reach of a living pawn. On null the refusal has
// already been reported under the name in call, so the caller simply returns.
const FQDynamicLootPositionItem* AQPlayerController::GetLootForRelay(const FQLootRequestInfo& lootID, const char* call) const
{
    const UQLootManager* manager = UQLootManager::GetInstance(this);
    const FQDynamicLootPositionItem* loot = manager ? manager->FindLoot(lootID) : nullptr;
    if (!loot)
    {
        RefuseLootCall(this, call, FString::Printf("named loot position %d, which is no loot of this world", lootID.m_positionID));
        return nullptr;
    }
    // An empty list means the loot is open to everyone; otherwise this controller must be in it.
    const TArray<AController*>& players = loot->m_positionData.m_onlyForPlayers;
    if (players.Num() > 0 && !players.Contains(this))
    {
        RefuseLootCall(this, call, FString::Printf("named loot position %d, which is another player's loot", lootID.m_positionID));
        return nullptr;
    }
    const AQPawnPlayer* pawn = LivingPlayerPawn(this);
    if (!pawn)
    {
        RefuseLootCall(this, call, FString::Printf("named loot position %d but has no living pawn of its own", lootID.m_positionID));
        return nullptr;
    }
    // Both positions are the server's own; the client sends only the ID, so it has no say in the
    // distance.
    const float distance = FVector::Dist(pawn->GetActorLocation(), LootLocation(*loot));
    if (!(distance <= m_maxLootRelayDistance))
    {
        RefuseLootCall(this, call,
                       FString::Printf("named loot position %d, %.0f away, farther than %.0f from its pawn", lootID.m_positionID, distance,
                                       m_maxLootRelayDistance));
        return nullptr;
    }
    return loot;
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
    if (!manager)
    {
        UE_LOG(LogQLoot, Error, "UQKismetFunctionLibrary::PhysicaliseLoot: no loot manager");
        return;
    }
    // The vectors are tested before the loot is looked up, and also when physicalise is false. The
    // negated comparisons refuse a length that is infinite or not a number, and a speed exactly at
    // the limit passes.
    if (initialVelocity.ContainsNaN() || initialAngularVelocity.ContainsNaN() || !(initialVelocity.Size() <= m_maxLootRelaySpeed) ||
        !(initialAngularVelocity.Size() <= m_maxLootRelayAngularSpeed))
    {
        RefuseLootCall(this, "ServerPhysicaliseLoot",
                       FString::Printf("asked loot position %d to fly at %s turning at %s, beyond %.0f and %.0f", lootID.m_positionID,
                                       *initialVelocity.ToString(), *initialAngularVelocity.ToString(), m_maxLootRelaySpeed, m_maxLootRelayAngularSpeed));
        return;
    }
    // The result serves only as a yes or no, since the manager takes the ID again. The checks must
    // stay ahead of the manager call, which changes the loot.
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
        UE_LOG(LogQLoot, Error, "UQKismetFunctionLibrary::ClearLoot: no loot manager");
        return;
    }
    // Clearing passes the same gate as physicalising, so a player can't clear loot reserved for
    // others or lying out of reach.
    if (!GetLootForRelay(lootID, "ServerClearLoot")) return;
    manager->ClearLoot(lootID);
}
