// The maker's debug lists of the world: which actors the network sees and which objects the process
// holds, counted per class into small CSV files of the log directory. A developer asks for them from
// a console, possibly a client's through the server's console route, so the files are bounded in
// lines and their names can not leave the log directory.
#include "Engine/World.h"

#include "Core/Misc/FileHelper.h"
#include "Core/Misc/Paths.h"
#include "CoreUObject/Class.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogWorldDebugLists, Log, All);

namespace
{
struct FDebugListRow
{
    const UClass* cls = nullptr;
    const UClass* native = nullptr;
    int32 count = 0;
};

// One row per class (or per nearest native class when aggregated), largest count first, then by name
// so that equal counts come out the same every time.
std::vector<FDebugListRow> CountDebugListClasses(const TArray<const UClass*>& classes, bool bAggregate)
{
    // A null class takes part like a real one: its native class is null too, so in both modes null
    // entries collect in one row, printed as "None".
    std::vector<FDebugListRow> rows;
    std::unordered_map<const UClass*, size_t> index;
    for (const UClass* cls : classes)
    {
        const UClass* native = cls ? cls->GetNativeClass() : nullptr;
        const UClass* key = bAggregate ? native : cls;
        // The row number is taken before the push, so a new key maps to the slot it is about to
        // fill. For classes A, B, A the map holds A at 0 and B at 1, the third entry finds 0, and
        // the counts end as 2 and 1.
        auto [it, added] = index.emplace(key, rows.size());
        if (added) rows.push_back({cls, native, 0});
        ++rows[it->second].count;
    }
    // Sorting moves the rows and makes the positions in index stale, so it has to come after the
    // counting loop.
    std::stable_sort(rows.begin(), rows.end(), [](const FDebugListRow& a, const FDebugListRow& b) {
        if (a.count != b.count) return a.count > b.count;
        const FString nameA = a.cls ? a.cls->GetName() : FString("None");
        const FString nameB = b.cls ? b.cls->GetName() : FString("None");
        return nameA.Compare(nameB, ESearchCase::CaseSensitive) < 0;
    });
    return rows;
}

FString DebugListClassName(const UClass* cls)
{
    return cls ? cls->GetName() : FString("None");
}

// Shared tail of both dumps: checks the name, counts, formats and saves. The headers are passed in
// because only the callers know what their classes describe; their columns must match the two
// Printf layouts below, two when aggregated and three otherwise.
bool WriteDebugList(const TArray<const UClass*>& classes, bool bAggregate, const FString& fileName, const char* aggregatedHeader,
                    const char* fullHeader)
{
    // Tested before any counting, so a refused name costs no work and touches no file.
    if (!UWorld::IsPlainDebugListFileName(fileName))
    {
        UE_LOG(LogWorldDebugLists, Warning, "Debug list not written: \"%s\" is not a plain file name of the log directory",
               *fileName.Left(128));
        return false;
    }
    const std::vector<FDebugListRow> rows = CountDebugListClasses(classes, bAggregate);
    FString text = bAggregate ? aggregatedHeader : fullHeader;
    text += "\n";
    // The cap counts class rows, not the header line. Because rows are sorted by falling count, a
    // cut drops the classes with the fewest instances.
    const size_t written = std::min<size_t>(rows.size(), UWorld::MaxDebugListLines);
    for (size_t i = 0; i < written; ++i)
    {
        const FDebugListRow& row = rows[i];
        if (bAggregate)
            text += FString::Printf("%s, %d\n", *DebugListClassName(row.native), row.count);
        else
            text += FString::Printf("%s, %s, %d\n", *DebugListClassName(row.cls), *DebugListClassName(row.native), row.count);
    }
    // A shortened list is still written and still returns true; only this warning tells it from a
    // full one.
    if (written < rows.size())
        UE_LOG(LogWorldDebugLists, Warning, "Debug list %s: %d classes, the first %d written", *fileName, static_cast<int32>(rows.size()),
               static_cast<int32>(written));
    // The name is appended unchanged, which relies on the check at the top having refused path
    // separators.
    const FString path = FPaths::ProjectLogDir() + fileName;
    if (!FFileHelper::SaveStringToFile(text, path))
    {
        UE_LOG(LogWorldDebugLists, Warning, "Debug list not written: could not write %s", *path);
        return false;
    }
    return true;
}

bool IsNetworkListActor(const AActor* actor)
{
    return actor && actor->GetIsReplicated() && actor->GetRemoteRole() != ROLE_None && !actor->IsPendingKillPending();
}
}  // namespace

void UWorld::GetNetworkActorList(TArray<AActor*>& out) const
{
    GetAllActors(out);
    out.RemoveAll([](const AActor* actor) { return !IsNetworkListActor(actor); });
}

// Narrows the network list to actors with bNetStartup set. The filter reads each pointer without a
// null test because the first pass has already removed null entries.
void UWorld::GetStaticNetworkActorList(TArray<AActor*>& out) const
{
    GetNetworkActorList(out);
    out.RemoveAll([](const AActor* actor) { return !actor->bNetStartup; });
}

bool UWorld::IsPlainDebugListFileName(const FString& fileName)
{
    const int32 len = fileName.Len();
    // A leading dot is refused, which rules out "." and ".."; a later dot is fine, as in
    // "actors.csv". A name of 128 characters passes, one of 129 does not.
    if (len == 0 || len > 128 || fileName[0] == '.') return false;
    for (int32 i = 0; i < len; ++i)
    {
        const char c = fileName[i];
        // An allow list: slashes, backslashes, colons, spaces and bytes outside ASCII all fail by
        // not being named here.
        const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!bPlain) return false;
    }
    return true;
}

bool UWorld::DumpNetworkList(const TArray<AActor*>& actors, bool bBaseClassAggregation, const FString& fileName) const
{
    TArray<const UClass*> classes;
    classes.Reserve(actors.Num());
    for (const AActor* actor : actors)
    {
        // Null entries are skipped, so they are not counted under "None".
        if (actor) classes.Add(actor->GetClass());
    }
    return WriteDebugList(classes, bBaseClassAggregation, fileName, "Base Class, Count", "Actor Class, Base Class, Count");
}

bool UWorld::DumpObjectList(const TArray<UObject*>& objects, bool bNativeClassAggregation, const FString& fileName) const
{
    TArray<const UClass*> classes;
    classes.Reserve(objects.Num());
    for (const UObject* object : objects)
    {
        if (object) classes.Add(object->GetClass());
    }
    return WriteDebugList(classes, bNativeClassAggregation, fileName, "Nearest Native Class, Count", "Class, Nearest Native Class, Count");
}

// Only records the request and writes nothing itself. A second call before the flag is consumed
// replaces the aggregation choice rather than queuing another dump.
void UWorld::RequestConsiderListDump(bool bBaseClassAggregation)
{
    bConsiderListDumpPending = true;
    bConsiderListDumpBaseClassAggregation = bBaseClassAggregation;
}
