// A log category: a name, the verbosity it starts with and the one in force now.
// Categories register themselves so that -LogCmds= and the "log" console command find them by name;
// one registered after such a command ran still gets its verbosity (see FLogSuppression).
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Logging/LogVerbosity.h"

#include <atomic>

class FLogCategoryBase
{
public:
    FLogCategoryBase(const char* name, ELogVerbosity::Type defaultVerbosity);
    ~FLogCategoryBase();
    FLogCategoryBase(const FLogCategoryBase&) = delete;
    FLogCategoryBase& operator=(const FLogCategoryBase&) = delete;

    const char* GetCategoryName() const { return m_name; }
    ELogVerbosity::Type GetVerbosity() const { return m_verbosity.load(std::memory_order_relaxed); }
    ELogVerbosity::Type GetDefaultVerbosity() const { return m_defaultVerbosity; }
    void SetVerbosity(ELogVerbosity::Type verbosity) { m_verbosity.store(verbosity, std::memory_order_relaxed); }
    void ResetVerbosity() { SetVerbosity(m_defaultVerbosity); }
    // Fatal lines are never suppressed.
    bool IsSuppressed(ELogVerbosity::Type verbosity) const { return verbosity > GetVerbosity() && verbosity != ELogVerbosity::Fatal; }

    // by name, ignoring case; nullptr when no such category is registered
    static FLogCategoryBase* Find(const char* name);
    // every registered category, in registration order
    static TArray<FLogCategoryBase*> GetAll();

private:
    const char* m_name;
    ELogVerbosity::Type m_defaultVerbosity;
    std::atomic<ELogVerbosity::Type> m_verbosity;
};
