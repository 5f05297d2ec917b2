// The player controller's ServerUpdateLevelVisibility: a client tells the server which streamed levels
// it shows, so that actors in levels it does not show are not sent to it. A reliable server call of
// APlayerController, declared here (the controller's class body stays the game framework's); the
// client's net driver makes it for every level added to or removed from the client world and, when
// its player controller arrives, for the levels already shown. The server applies it to the
// connection's ClientVisibleLevelNames, then raises FNetDelegates::OnServerLevelVisibilityChanged.
// A name that is not one of the server world's streamed levels is a refused call (the connection's
// NoteRefusedCall): nothing is kept.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"

class APlayerController;

namespace UE::Net
{
// The call's wrapper: routed as any server call (runs at once on a server or standalone).
void ServerUpdateLevelVisibility(APlayerController* controller, FName packageName, bool bIsVisible);
}
