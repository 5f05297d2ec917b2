// What the controller's server calls share: the refusal of a client's call ("AQPlayerController::<call>:
// <controller> <reason>; ignored", counted against the caller's connection, a few lines per interval in
// the log) and the caller's living player pawn.
#pragma once

#include "Core/CoreMinimal.h"

class AQPawnPlayer;
class FLogCategoryBase;
class AQPlayerController;

namespace QPlayerControllerCalls
{
void Refuse(const AQPlayerController* caller, const char* call, const FString& reason, const FLogCategoryBase* category = nullptr);
// The same refusal of a call an honest client can make by timing or latency (a held key, a call that
// crossed the server's own change of state): logged alike, never counted toward closing the connection.
void RefuseUncounted(const AQPlayerController* caller, const char* call, const FString& reason, const FLogCategoryBase* category = nullptr);
// The caller's player pawn while it lives, else null.
AQPawnPlayer* LivingPlayerPawn(const AQPlayerController* caller);
// The text cut to at most maxBytes bytes, before a character the cut would split (the text is UTF-8).
FString BoundText(const FString& text, int32 maxBytes);
}  // namespace QPlayerControllerCalls
