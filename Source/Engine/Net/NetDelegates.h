// FNetDelegates: process-wide events of the net layer, for game systems that follow what clients do.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/NameTypes.h"

class APlayerController;

struct FNetDelegates
{
    // Server: a client reported a level (package name) shown or hidden, after the engine applied the
    // report to its connection.
    DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnServerLevelVisibilityChanged, APlayerController*, FName, bool);
    static FOnServerLevelVisibilityChanged OnServerLevelVisibilityChanged;
};
