/*
 * Keeps one process-wide list of address and reporter pairs and, as an FGCObject, runs the
 * reporters when the collector asks for references. Adding, removing and testing all go through
 * List(), which builds the list on first use, and match entries by address alone.
 */
#include "Engine/QEngineObjectList.h"

#include "Core/Containers/Array.h"
#include "CoreUObject/GarbageCollection.h"

namespace QEngineObjectListPrivate
{
class FEngineObjectList : public FGCObject
{
public:
    struct FEntry
    {
        const void* m_address = nullptr;
        FQEngineObjectReporter m_reporter;
    };

    void AddReferencedObjects(FReferenceCollector& collector) override
    {
        for (FEntry& entry : m_entries)
        {
            // Calling an empty std::function throws, so an entry without a reporter is passed
            // over.
            if (entry.m_reporter) entry.m_reporter(collector);
        }
    }
    FEntry* Find(const void* address) { return m_entries.FindByPredicate([address](const FEntry& entry) { return entry.m_address == address; }); }

    TArray<FEntry> m_entries;
};

FEngineObjectList& List()
{
    // never destroyed: the collector's own registry may be gone when statics end
    static FEngineObjectList* list = new FEngineObjectList;
    return *list;
}
}  // namespace QEngineObjectListPrivate

using namespace QEngineObjectListPrivate;

void QAddToEngineObjectList(const void* address, FQEngineObjectReporter reporter)
{
    if (!address) return;
    if (FEngineObjectList::FEntry* entry = List().Find(address))
    {
        // Replacing in place keeps one entry per address, so objects named by the old reporter are
        // no longer reported.
        entry->m_reporter = std::move(reporter);
        return;
    }
    List().m_entries.Add(FEngineObjectList::FEntry{address, std::move(reporter)});
}

void QRemoveFromEngineObjectList(const void* address)
{
    List().m_entries.RemoveAll([address](const FEngineObjectList::FEntry& entry) { return entry.m_address == address; });
}

bool QIsInEngineObjectList(const void* address)
{
    return List().Find(address) != nullptr;
}
