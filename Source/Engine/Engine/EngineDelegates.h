// FEngineDelegates: notifications of the engine's worlds that code outside the world listens to.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"

class UNetDriver;
class UWorld;

struct FEngineDelegates
{
    DECLARE_MULTICAST_DELEGATE_OneParam(FWorldDestroyedEvent, UWorld*);
    // A world is being destroyed (before it cleans up): its timers still exist.
    static FWorldDestroyedEvent OnWorldDestroyed;
    // A client's travel could not begin (world, failure type name, error text).
    DECLARE_MULTICAST_DELEGATE_ThreeParams(FTravelFailureEvent, UWorld*, const FString&, const FString&);
    static FTravelFailureEvent OnTravelFailure;
    // A client's connection to its server failed or ended (world, net driver or none, failure type
    // name, error text).
    DECLARE_MULTICAST_DELEGATE_FourParams(FNetworkFailureEvent, UWorld*, UNetDriver*, const FString&, const FString&);
    static FNetworkFailureEvent OnNetworkFailure;
};
