// The object death serial: it changes whenever an object may have died to a weak pointer (marked
// pending kill, which ends every actor's destruction, or freed) or an actor is torn off. Whoever
// keeps a fact about live objects across frames reads it to tell when the fact may be stale, instead
// of looking at every object again (the net driver's look for channels whose actor has gone, empty
// in most frames).
#pragma once

#include "Core/CoreMinimal.h"

namespace UE::CoreUObject
{
// Only ever compared for equality with an earlier value; any thread.
uint32 GetObjectDeathSerial();
void NoteObjectDeath();
}
