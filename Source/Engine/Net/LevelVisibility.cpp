/*
 * Takes a client's report that a streamed level is shown or hidden and applies it on the server.
 * ServerUpdateLevelVisibility calls through the one remote function object, whose server side is
 * ImplementLevelVisibility. That checks the name against the world's streamed levels, updates the
 * connection's set of visible levels and then raises the delegate. The registrar at the end ties
 * the same function object to the player controller's class, so declaration and call share one
 * definition.
 */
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
// Longest part of a refused level name that goes into the log.
constexpr int32 ShownNameChars = 128;

void ImplementLevelVisibility(APlayerController* controller, FName packageName, bool bIsVisible)
{
    // Each lookup needs the one before it, so a null controller leaves all three null and the call
    // ends in the refusal below.
    UWorld* world = controller ? controller->GetWorld() : nullptr;
    UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    UNetConnection* connection = driver ? driver->FindConnectionForPlayerController(controller) : nullptr;
    // only the world's own streamed levels can be shown; anything else would be kept for nothing
    if (!world || packageName.IsNone() || !world->GetLevelStreamingForPackageName(packageName))
    {
        const FString reason = FString::Printf("%s is not a streamed level of this world", *packageName.ToString().Left(ShownNameChars));
        if (connection) connection->NoteRefusedCall("ServerUpdateLevelVisibility", reason);
        else UE_LOG(LogNet, Warning, "ServerUpdateLevelVisibility refused: %s", *reason);
        return;
    }
    // Without a connection there is no set to keep, but the delegate below is still raised for a
    // valid name.
    if (connection)
    {
        // The names form a set, so a repeated report leaves it unchanged, though listeners are
        // told again.
        if (bIsVisible) connection->ClientVisibleLevelNames.Add(packageName);
        else connection->ClientVisibleLevelNames.Remove(packageName);
        UE_LOG(LogNet, Log, "%s: level %s %s", *connection->Describe(), *packageName.ToString(), bIsVisible ? "visible" : "hidden");
    }
    FNetDelegates::OnServerLevelVisibilityChanged.Broadcast(controller, packageName, bIsVisible);
}

const TRemoteFunction<APlayerController, void(FName, bool)>& LevelVisibilityFunction()
{
    using FFunction = TRemoteFunction<APlayerController, void(FName, bool)>;
    // nothing on the wire can be invalid: a name the server does not know reads as None and is refused
    static const FFunction function("ServerUpdateLevelVisibility", ERemoteFunctionKind::Server, true, &ImplementLevelVisibility,
                                    static_cast<FFunction::FFreeValidate>(nullptr));
    return function;
}

void DeclareLevelVisibility(FClassBuilder& c)
{
    UFunction* function = NewNativeFunction(c.GetClass(), FName("ServerUpdateLevelVisibility"), FUNC_Native);
    // The function joins the class before it is registered as a remote one.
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
