#include "Net/PushModel.h"

#include "Core/Console/AutoConsoleVariableRef.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/World.h"
#include "Net/NetTypes.h"

#include <set>
#include <string>

namespace
{
struct FPushModelState
{
    TMap<FWeakObjectPtr, uint64> Marks;
    bool bVerifying = false;
    int32 UnmarkedChanges = 0;
    // each class and property is named once in the log
    std::set<std::string> Reported;
};

FPushModelState& PushState()
{
    static FPushModelState state;
    return state;
}

FAutoConsoleVariableRef CVarPushModelVerify("net.PushModelVerify", PushState().bVerifying,
                                            "1: properties replicated by marking are compared every frame too, and one that changed "
                                            "without a mark is logged");
}

namespace UE::Net::PushModel
{
uint64 GetBit(FName propertyName)
{
    return uint64{1} << (GetTypeHash(propertyName) % 64u);
}

void MarkPropertyDirty(const UObject* object, FName propertyName)
{
    if (!object) return;
    if (const UWorld* world = object->GetWorld(); world && !world->IsServer()) return;
    PushState().Marks.FindOrAdd(FWeakObjectPtr(const_cast<UObject*>(object))) |= GetBit(propertyName);
}

uint64 TakeMarks(const UObject* object)
{
    TMap<FWeakObjectPtr, uint64>& marks = PushState().Marks;
    if (marks.IsEmpty() || !object) return 0;
    const FWeakObjectPtr key(const_cast<UObject*>(object));
    const uint64* found = marks.Find(key);
    if (!found) return 0;
    const uint64 bits = *found;
    marks.Remove(key);
    return bits;
}

void PurgeGoneObjects()
{
    TMap<FWeakObjectPtr, uint64>& marks = PushState().Marks;
    if (marks.IsEmpty()) return;
    for (auto it = marks.CreateIterator(); it; ++it)
    {
        if (!it.Key().IsValid()) it.RemoveCurrent();
    }
}

int32 GetNumMarkedObjects()
{
    return PushState().Marks.Num();
}

bool IsVerifying()
{
    return PushState().bVerifying;
}

void SetVerifying(bool bVerify)
{
    PushState().bVerifying = bVerify;
}

int32 GetUnmarkedChangeCount()
{
    return PushState().UnmarkedChanges;
}

void ResetUnmarkedChangeCount()
{
    PushState().UnmarkedChanges = 0;
    PushState().Reported.clear();
}

void ReportUnmarkedChange(const UObject* object, FName propertyName)
{
    FPushModelState& state = PushState();
    ++state.UnmarkedChanges;
    const FString className = object && object->GetClass() ? object->GetClass()->GetName() : FString("(null)");
    const std::string key = std::string(*className) + "." + *propertyName.ToString();
    if (!state.Reported.insert(key).second) return;
    UE_LOG(LogRep, Error, "%s.%s changed without being marked dirty; it is replicated by marking", *className, *propertyName.ToString());
}
}
