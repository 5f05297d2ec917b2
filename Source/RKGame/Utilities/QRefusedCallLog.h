// QRefusedCallLog: how often a refused client call is written to the log. A client can repeat a
// refused call as fast as its connection allows; the log keeps the first lines of each call and then
// one line in every hundred, with the running count, so a flood neither hides nor drowns the rest.
#pragma once

#include "Core/CoreMinimal.h"

namespace QRefusedCallLog
{
// Counts one refusal of the call; true when this one is to be logged. outCount [out] is the number
// of refusals of the call so far, this one included.
bool ShouldLog(FName call, int32& outCount);
// Forgets every count (tests, map changes).
void Reset();

constexpr int32 LoggedInFull = 10;   // refusals of a call logged one by one
constexpr int32 LogEveryNth = 100;   // after that, one line per this many
}
