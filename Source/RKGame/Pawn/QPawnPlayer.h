// AQPawnPlayer: the player's pawn. So far it carries its own copy of the player's level (a fixed
// level component) and links itself to its player state when possessed and when the state arrives
// on a client.
#pragma once

#include "Components/QQueuedAction.h"
#include "Pawn/QPawn.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQRage, Display, All);

class AQVehicle;
class UQActorLevelComponentStatic;

class AQPawnPlayer : public AQPawn
{
    DECLARE_CLASS(AQPawnPlayer, AQPawn)

public:
    explicit AQPawnPlayer(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    AQPawnPlayer* GetQPawnPlayer() const override { return const_cast<AQPawnPlayer*>(this); }
    // Server: takes a movement slot id after the pawn's own possession.
    void PossessedBy(AController* newController) override;
    // Server: gives the slot id back first.
    void UnPossessed() override;
    void OnRep_PlayerState() override;

    // The pawn's answer to a queued action: it never objects.
    virtual EQQueuedActionResponse CheckQueuedAction(const FQQueuedAction& action) const { return QQAR_Execute; }

    // ---- what telemetry reads of the player ------------------------------------------------
    // Until the inventory and carrying come with their areas, a player has no ASP and carries nothing.
    virtual int32 GetAspAmount() const { return 0; }
    virtual AActor* GetCarriedActor() const { return nullptr; }

    UQActorLevelComponentStatic* m_actorLevelComponent = nullptr;  // default subobject
    TWeakObjectPtr<AQVehicle> m_vehicleDriving;  // the vehicle the player drives; out of the pawn tree meanwhile

    // ---- movement slot ---------------------------------------------------------------------
    // Listen or dedicated server: a free slot id from the game state, kept while possessed. When
    // every slot is taken the pawn goes without replicated movement (an error in the log).
    void GenerateReplicationID();
    // Listen or dedicated server: the slot id goes back to the game state; the pawn keeps none.
    void RetireGeneratedReplicationID();

private:
    void LinkToPlayerState();
};
