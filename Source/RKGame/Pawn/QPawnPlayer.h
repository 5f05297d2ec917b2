// AQPawnPlayer: the player's pawn. So far it carries its own copy of the player's level (a fixed
// level component) and links itself to its player state when possessed and when the state arrives
// on a client.
#pragma once

#include "Components/QQueuedAction.h"
#include "Pawn/QPawn.h"

class AQVehicle;
class UQActorLevelComponentStatic;

class AQPawnPlayer : public AQPawn
{
    DECLARE_CLASS(AQPawnPlayer, AQPawn)

public:
    explicit AQPawnPlayer(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    AQPawnPlayer* GetQPawnPlayer() const override { return const_cast<AQPawnPlayer*>(this); }
    void PossessedBy(AController* newController) override;
    void OnRep_PlayerState() override;

    // The pawn's answer to a queued action: it never objects.
    virtual EQQueuedActionResponse CheckQueuedAction(const FQQueuedAction& action) const { return QQAR_Execute; }

    // ---- what telemetry reads of the player ------------------------------------------------
    // Until the inventory and carrying come with their areas, a player has no ASP and carries nothing.
    virtual int32 GetAspAmount() const { return 0; }
    virtual AActor* GetCarriedActor() const { return nullptr; }

    UQActorLevelComponentStatic* m_actorLevelComponent = nullptr;  // default subobject
    TWeakObjectPtr<AQVehicle> m_vehicleDriving;  // the vehicle the player drives; out of the pawn tree meanwhile

private:
    void LinkToPlayerState();
};
