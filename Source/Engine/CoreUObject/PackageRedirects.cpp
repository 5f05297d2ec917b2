/*
 * Keeps a process-wide table from old package name to new and answers lookups in it.
 * LoadFromConfig cuts the two names out of each configuration entry with FieldValue and passes
 * them to Add. Add, Find and Reset each take the table's mutex for their own short step, so
 * entries can be added while other threads look names up.
 */
#include "CoreUObject/PackageRedirects.h"

#include "Core/Config/ConfigCacheIni.h"

#include <mutex>

DEFINE_LOG_CATEGORY_STATIC(LogPackageRedirects, Log, All);

namespace PackageRedirectsTable
{
struct FTable
{
    std::mutex mutex;
    TMap<FString, FString> redirects;  // FString keys compare ignoring case
};

FTable& Get()
{
    static FTable* table = new FTable;  // lookups may run while statics are destroyed
    return *table;
}
// The value of key= in "(OldGameName="/Script/A",NewGameName="/Script/B")", quotes or not.
FString FieldValue(const FString& entry, const char* key)
{
    const std::string& text = entry.GetStd();
    const std::string field = std::string(key) + "=";
    size_t at = 0;
    for (;;)
    {
        // Searching for "GameName=" in "(OldGameName=..." hits at the 'G', but the character
        // before it is 'd', so the search goes on past that hit.
        at = text.find(field, at);
        if (at == std::string::npos) return FString();
        // a whole key: not the end of a longer one
        if (at == 0 || text[at - 1] == '(' || text[at - 1] == ',' || text[at - 1] == ' ') break;
        at += field.size();
    }
    size_t begin = at + field.size();
    if (begin < text.size() && text[begin] == '"')
    {
        const size_t end = text.find('"', begin + 1);
        return end == std::string::npos ? FString() : FString(text.substr(begin + 1, end - begin - 1));
    }
    const size_t end = text.find_first_of(",)", begin);
    return FString(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin)).TrimStartAndEnd();
}
}  // namespace PackageRedirectsTable

void UE::PackageRedirects::Add(const FString& oldPackage, const FString& newPackage)
{
    PackageRedirectsTable::FTable& table = PackageRedirectsTable::Get();
    std::lock_guard lock(table.mutex);
    table.redirects.Add(oldPackage, newPackage);
}

FString UE::PackageRedirects::Find(const FString& oldPackage)
{
    PackageRedirectsTable::FTable& table = PackageRedirectsTable::Get();
    std::lock_guard lock(table.mutex);
    const FString* found = table.redirects.Find(oldPackage);
    // The name is copied out while the lock is held; a pointer into the map could dangle after
    // another thread's Add or Reset.
    return found ? *found : FString();
}

int32 UE::PackageRedirects::LoadFromConfig()
{
    if (!GConfig) return 0;
    TArray<FString> entries;
    GConfig->GetArray("/Script/Engine.Engine", "ActiveGameNameRedirects", entries, GEngineIni);
    int32 added = 0;
    for (const FString& entry : entries)
    {
        const FString oldName = PackageRedirectsTable::FieldValue(entry, "OldGameName");
        const FString newName = PackageRedirectsTable::FieldValue(entry, "NewGameName");
        if (oldName.IsEmpty() || newName.IsEmpty())
        {
            UE_LOG(LogPackageRedirects, Warning, "ActiveGameNameRedirects entry '%s' needs OldGameName and NewGameName; skipped", *entry);
            continue;
        }
        // Add locks the table itself and std::mutex is not recursive, so this loop must not hold
        // the lock. The count is of accepted entries: two for the same old name count as 2 but
        // leave one redirect.
        Add(oldName, newName);
        ++added;
    }
    return added;
}

void UE::PackageRedirects::Reset()
{
    PackageRedirectsTable::FTable& table = PackageRedirectsTable::Get();
    std::lock_guard lock(table.mutex);
    table.redirects.Empty();
}
