/*
 * Keeps a mutex-guarded list of pointers to the living categories, which constructors add to and
 * destructors remove from. Lookups by name and the suppression commands both work from that list.
 */
#include "Core/Logging/LogCategory.h"

#include "Core/Logging/LogSuppression.h"

#include <mutex>
#include <strings.h>

namespace
{
struct FCategoryRegistry
{
    std::mutex mutex;
    TArray<FLogCategoryBase*> categories;
};

FCategoryRegistry& Categories()
{
    static FCategoryRegistry* registry = new FCategoryRegistry;  // outlives every static category
    return *registry;
}
}

// Only the name's pointer is stored, so the text must outlive the category; the macros pass string
// literals.
FLogCategoryBase::FLogCategoryBase(const char* name, ELogVerbosity::Type defaultVerbosity)
    : m_name(name), m_defaultVerbosity(defaultVerbosity), m_verbosity(defaultVerbosity)
{
    {
        std::lock_guard lock(Categories().mutex);
        Categories().categories.Add(this);
    }
    // Outside the registry's lock: the suppression takes its own lock first and then asks the registry.
    FLogSuppression::OnCategoryRegistered(*this);
}

FLogCategoryBase::~FLogCategoryBase()
{
    std::lock_guard lock(Categories().mutex);
    Categories().categories.RemoveSingle(this);
}

FLogCategoryBase* FLogCategoryBase::Find(const char* name)
{
    if (!name) return nullptr;
    std::lock_guard lock(Categories().mutex);
    for (FLogCategoryBase* category : Categories().categories)
    {
        // If two categories share a name, the one registered first is found.
        if (strcasecmp(category->GetCategoryName(), name) == 0) return category;
    }
    return nullptr;
}

TArray<FLogCategoryBase*> FLogCategoryBase::GetAll()
{
    std::lock_guard lock(Categories().mutex);
    // Copied under the lock, but the copy does not keep the categories alive.
    return Categories().categories;
}
