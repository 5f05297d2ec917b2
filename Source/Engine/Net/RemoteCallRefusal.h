// Refusals an honest client can meet. RefuseRemoteCall counts each refusal against the caller's
// connection and closes it past the driver's bound; a call that only crossed the server's own change
// of state on the way (latency), or came a little early or late by the client's clock, says nothing
// about the client and must not close a fair player's connection.
#pragma once

#include "Core/Strings/UnrealString.h"

class UObject;
class FLogCategoryBase;

namespace UE::Net
{
// A server call refused for a reason a correct client can cause by timing or latency: logged as
// RefuseRemoteCall logs it ("Rejected RPC <call> from <connection>: <reason>", rate-limited with the
// connection's traffic warnings) and changes nothing, but never counted toward closing the
// connection. category: the caller's log category (LogNetRPC when null).
void RefuseRemoteCallUncounted(const UObject* callee, const char* call, const FString& reason, const FLogCategoryBase* category = nullptr);

// A client's own text (an address, a URL, a console line) as a refusal may quote it: at most
// MaxLoggedClientTextChars bytes, never splitting a character, "..." after a cut.
constexpr int32 MaxLoggedClientTextChars = 256;
FString CutClientTextForLog(const FString& text);

// The smoothed round trip, in seconds, of the connection that owns callee's actor on the server: what
// a check that allows for latency widens its window by. 0 when unknown, off a server, or not finite.
double GetCallerRoundTripSeconds(const UObject* callee);
}
