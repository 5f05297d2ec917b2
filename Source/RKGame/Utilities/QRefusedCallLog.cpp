#include "Utilities/QRefusedCallLog.h"

#include "Core/Containers/Map.h"

namespace
{
// Game thread only, like the server calls that use it.
TMap<FName, int32>& Counts()
{
    static TMap<FName, int32> counts;
    return counts;
}
}

bool QRefusedCallLog::ShouldLog(FName call, int32& outCount)
{
    int32& count = Counts().FindOrAdd(call);
    ++count;
    outCount = count;
    return count <= LoggedInFull || count % LogEveryNth == 0;
}

void QRefusedCallLog::Reset()
{
    Counts().Reset();
}
