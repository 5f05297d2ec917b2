/*
 * Keeps a 64-bit word of marks in each object and one count of the objects whose word is not zero.
 * The count moves only when a word leaves or returns to zero, so marks must be set and cleared
 * through MarkPropertyDirty and TakeMarks. The verifying switch and its tally live apart, in one
 * shared state.
 */
#include "Net/PushModel.h"

#include "Core/Console/AutoConsoleVariableRef.h"
#include "Engine/World.h"
#include "Net/NetTypes.h"

#include <set>
#include <string>

namespace
{
struct FPushModelState
{
    bool bVerifying = false;
    int32 UnmarkedChanges = 0;
    // each class and property is named once in the log
    std::set<std::string> Reported;
};

// A function-local static is built on first use, so the console variable below can bind to
// bVerifying during static initialization.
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
    // A hash of 70 gives bit 6, as does a hash of 6. The one is 64 bits wide because shifting an
    // int that far would be undefined.
    return uint64{1} << (GetTypeHash(propertyName) % 64u);
}

void MarkPropertyDirty(const UObject* object, FName propertyName)
{
    if (!object) return;
    // The world is asked only here; later marks skip the lookup and the count. An object without a
    // world is marked too.
    if (object->m_netPushMarks == 0)
    {
        // the first mark since the last take: a client's objects keep none
        if (const UWorld* world = object->GetWorld(); world && !world->IsServer()) return;
        ++UObject::s_numNetPushMarked;
    }
    object->m_netPushMarks |= GetBit(propertyName);
}

uint64 TakeMarks(const UObject* object)
{
    if (!object || object->m_netPushMarks == 0) return 0;
    const uint64 bits = object->m_netPushMarks;
    object->m_netPushMarks = 0;
    --UObject::s_numNetPushMarked;
    return bits;
}

bool HasMarks(const UObject* object)
{
    return object && object->m_netPushMarks != 0;
}

int32 GetNumMarkedObjects()
{
    return UObject::s_numNetPushMarked;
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
    // Every report counts, but only the first per class and property is logged: five of the same
    // add five and log one line, until a reset clears both.
    ++state.UnmarkedChanges;
    const FString className = object && object->GetClass() ? object->GetClass()->GetName() : FString("(null)");
    const std::string key = std::string(*className) + "." + *propertyName.ToString();
    if (!state.Reported.insert(key).second) return;
    UE_LOG(LogRep, Error, "%s.%s changed without being marked dirty; it is replicated by marking", *className, *propertyName.ToString());
}
}
