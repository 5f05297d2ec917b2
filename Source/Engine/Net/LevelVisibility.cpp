#include "Net/LevelVisibility.h"

#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetConnection.h"
#include "Net/NetDelegates.h"
#include "Net/NetDriver.h"
#include "Net/RemoteFunction.h"

FNetDelegates::FOnServerLevelVisibilityChanged FNetDelegates::OnServerLevelVisibilityChanged;

namespace
{
bool ValidateLevelVisibility(APlayerController* controller, FName packageName, bool bIsVisible)
{
    return !packageName.IsNone() && packageName.ToString().Len() <= UE::Net::MaxNetStringBytes;
}

void ImplementLevelVisibility(APlayerController* controller, FName packageName, bool bIsVisible)
{
    UWorld* world = controller ? controller->GetWorld() : nullptr;
    UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    if (UNetConnection* connection = driver ? driver->FindConnectionForPlayerController(controller) : nullptr)
    {
        if (bIsVisible) connection->ClientVisibleLevelNames.Add(packageName);
        else connection->ClientVisibleLevelNames.Remove(packageName);
        UE_LOG(LogNet, Log, "%s: level %s %s", *connection->Describe(), *packageName.ToString(), bIsVisible ? "visible" : "hidden");
    }
    FNetDelegates::OnServerLevelVisibilityChanged.Broadcast(controller, packageName, bIsVisible);
}

const TRemoteFunction<APlayerController, void(FName, bool)>& LevelVisibilityFunction()
{
    static const TRemoteFunction<APlayerController, void(FName, bool)> function("ServerUpdateLevelVisibility", ERemoteFunctionKind::Server, true,
                                                                                 &ImplementLevelVisibility, &ValidateLevelVisibility);
    return function;
}

void DeclareLevelVisibility(FClassBuilder& c)
{
    UFunction* function = NewNativeFunction(c.GetClass(), FName("ServerUpdateLevelVisibility"), FUNC_Native);
    c.GetClass()->AddFunction(function);
    UE::Net::RegisterRemoteFunction(c, function, LevelVisibilityFunction());
}

const FRemoteFunctionRegistrar GLevelVisibilityRegistrar(APlayerController::StaticRegistrationInfo(), &DeclareLevelVisibility);
}

namespace UE::Net
{
void ServerUpdateLevelVisibility(APlayerController* controller, FName packageName, bool bIsVisible)
{
    if (controller) LevelVisibilityFunction().Call(controller, packageName, bIsVisible);
}
}
