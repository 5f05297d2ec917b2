// What the skill and class components' server calls share: who may send them. The server changes
// skills and class skills by its own rules (class defaults, the profile, unlocks it checked); a
// client's change is a prediction the server's replicated lists confirm or take back, and only a
// player the server allows cheats asks the server to make one for it.
#pragma once

class UActorComponent;
class APlayerController;

namespace QProgressionServerCalls
{
// The player controller of the pawn that owns component (directly or through its owner); null for
// AI and loose components.
APlayerController* GetOwningPlayerController(const UActorComponent* component);
// On a client: whether a change made here is sent to the server too (only for a local player that
// has its cheat manager, which the server gives only to players it allows cheats).
bool ShouldClientAskServer(const UActorComponent* component);
// On the server: whether a server call on component came from a remote player the server does not
// allow cheats (only the owning connection's calls reach a component).
bool IsRemoteCallWithoutCheats(const UActorComponent* component);
}
