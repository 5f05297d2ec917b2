// AQPawnPlayer: the player's pawn. So far the vehicle it drives, which takes it out of the pawn tree
// while it drives.
#pragma once

#include "Pawn/QPawn.h"

class AQVehicle;

class AQPawnPlayer : public AQPawn
{
    DECLARE_CLASS(AQPawnPlayer, AQPawn)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    AQPawnPlayer* GetQPawnPlayer() const override { return const_cast<AQPawnPlayer*>(this); }

    TWeakObjectPtr<AQVehicle> m_vehicleDriving;  // the vehicle the player drives
};
