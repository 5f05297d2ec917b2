// UQAIPoolComponent: the AI pawn's reset work between two lives in the actor pool. Taking the pawn
// from the pool undoes what its last death left on it (ragdoll collision, death marks, traits, body
// parts); returning it lets go of everything its life gathered (controller, game state listing,
// montage, traits, feats, attachments, appearance, inventory, movement replication slot), so that a
// reused pawn is handed out as if it were new. The pawn's pooled-actor hooks call it; it keeps no state.
#pragma once

#include "Engine/ActorComponent.h"

class AQGameReplicationInfo;
class AQPawnAI;

class UQAIPoolComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIPoolComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Every machine: the mesh and capsule collision, the mesh's attachment and visibility, the time
    // dilation, the death marks, the limbs, the pose snapshot and the traits back to a new pawn's.
    void OnTakenFromPool(AQPawnAI* ownerPawn);
    // The return: releases the controller (authority), leaves the pawn list and gives up the movement
    // replication slot, stops the montage, ends traits, removes feats, destroys the appearance's
    // components, forgets the appearance, gives the pooled weapon back to the pool (or drops the
    // inventory), tells the script, and leaves the pawn undecided and unspawned.
    void OnReleasedToPool(AQPawnAI* ownerPawn);
    // Every running trait ends at once; a foreground trait that stays is reported (LogQPawn).
    void ForceFinishAllTraits(AQPawnAI* ownerPawn);
    // The world's game state when it is the game's, else null (logged at Log).
    AQGameReplicationInfo* GetGameReplicationInfo(AQPawnAI* ownerPawn) const;
};
