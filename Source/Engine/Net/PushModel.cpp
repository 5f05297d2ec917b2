#include "Net/PushModel.h"

#include "Core/Console/AutoConsoleVariableRef.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/World.h"
#include "Net/NetTypes.h"

#include <set>
#include <string>

namespace
{
// Kept by address, which is cheap to look up in every object's update (most have no marks); the
// weak pointer tells an object gone, or another one at the same address, from the one that marked.
struct FObjectMarks
{
    FWeakObjectPtr Object;
    uint64 Bits = 0;
};

struct FPushModelState
{
    TMap<const UObject*, FObjectMarks> Marks;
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
    FObjectMarks& entry = PushState().Marks.FindOrAdd(object);
    if (entry.Bits == 0 || entry.Object.Get() != object)
    {
        entry.Object = FWeakObjectPtr(const_cast<UObject*>(object));
        entry.Bits = 0;
    }
    entry.Bits |= GetBit(propertyName);
}

uint64 TakeMarks(const UObject* object)
{
    TMap<const UObject*, FObjectMarks>& marks = PushState().Marks;
    if (marks.IsEmpty() || !object) return 0;
    FObjectMarks* found = marks.Find(object);
    if (!found || found->Bits == 0) return 0;
    // marks another object left at this address are not this one's
    const uint64 bits = found->Object.Get() == object ? found->Bits : 0;
    // the entry stays for the object's next marks (no allocation each frame); PurgeGoneObjects drops it
    found->Bits = 0;
    return bits;
}

void PurgeGoneObjects()
{
    TMap<const UObject*, FObjectMarks>& marks = PushState().Marks;
    if (marks.IsEmpty()) return;
    for (auto it = marks.CreateIterator(); it; ++it)
    {
        if (it.Value().Object.Get() != it.Key()) it.RemoveCurrent();
    }
}

int32 GetNumMarkedObjects()
{
    int32 count = 0;
    for (const auto& pair : PushState().Marks) count += pair.Value.Bits != 0 ? 1 : 0;
    return count;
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
