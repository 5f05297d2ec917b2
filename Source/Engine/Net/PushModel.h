// Properties replicated by marking (DOREPLIFETIME_WITH_PARAMS with bIsPushBased): the server takes
// such a value again only in a frame after its object marked it (MARK_PROPERTY_DIRTY_FROM_NAME), at
// the object's first replication, or when a PreReplication switch of the object moved; every other
// frame it is not looked at. Marks are kept per object as bits of the property names (two names may
// share a bit: a shared bit only has the other one looked at too). Clients keep no marks. A fast
// array replicated by marking is marked as a whole besides its MarkItemDirty or MarkArrayDirty: until
// then neither its key nor its items are looked at (items appended unmarked get their identity then).
//
// While verifying (tests, or "net.PushModelVerify 1"), marked properties are compared every frame
// as the others are, and one that changed without a mark is logged as an Error, counted, and sent.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"

class UObject;

namespace UE::Net::PushModel
{
// The mark bit of a property name.
uint64 GetBit(FName propertyName);
// The object changed the property (a no-op on clients).
void MarkPropertyDirty(const UObject* object, FName propertyName);
// The object's marks since the last take, cleared; 0 when it has none.
uint64 TakeMarks(const UObject* object);
// Whether the object holds marks not yet taken (they stay).
bool HasMarks(const UObject* object);
// The objects holding marks not yet taken (an object gone takes its marks with it).
int32 GetNumMarkedObjects();

bool IsVerifying();
void SetVerifying(bool bVerify);
// The changes found unmarked while verifying, since the last reset.
int32 GetUnmarkedChangeCount();
void ResetUnmarkedChangeCount();
void ReportUnmarkedChange(const UObject* object, FName propertyName);
}
