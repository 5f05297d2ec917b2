// ABP_SampleParkingLot: the sample map's parking lot script. A returning player is offered the map's
// player starts, nearest to where he was last first, so he comes back near his car.
#pragma once

#include "Actor/QParkingLotManager.h"

class ABP_SampleParkingLot : public AQParkingLotManager
{
    DECLARE_CLASS(ABP_SampleParkingLot, AQParkingLotManager)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void GetPlayerStarts(AQPlayerController* player, TArray<AActor*>& playerStarts) override;
};
