/*
 * Turns failed checks into log text. Assertions end in a fatal report and never return, whereas
 * ensures log an error once per caller-supplied flag, count every failure and return false so that
 * execution continues. The variadic entry points format their message first, then share the same
 * reporting helpers as the plain ones.
 */
#include "Core/Misc/AssertionMacros.h"

#include "Core/Logging/LogMacros.h"

#include <cstdarg>

DEFINE_LOG_CATEGORY_STATIC(LogAssert, Log, All);

namespace
{
std::atomic<int32> GEnsureFailures{0};

[[noreturn]] void ReportAssert(const char* expr, const char* file, int32 line, const FString& message)
{
    FString text = FString::Printf("Assertion failed: %s [File:%s] [Line: %d]", expr, file, line);
    if (!message.IsEmpty())
    {
        text += " ";
        text += message;
    }
    // This call must not return, since the function is declared noreturn.
    FMsg::ReportFatal(*text, LogAssert.GetCategoryName());
}

bool ReportEnsure(std::atomic<bool>& bReported, const char* expr, const char* file, int32 line, const FString& message)
{
    // Counted before the repeat test, so three failures of one ensure add 3 but log at most once.
    GEnsureFailures.fetch_add(1, std::memory_order_relaxed);
    // The atomic exchange lets exactly one of several racing threads see false and go on to
    // report.
    if (bReported.exchange(true)) return false;
    FString text = FString::Printf("Ensure condition failed: %s [File:%s] [Line: %d]", expr, file, line);
    if (!message.IsEmpty())
    {
        text += " ";
        text += message;
    }
    // Through the category, so that a test or an operator who silenced LogAssert is obeyed.
    if (!LogAssert.IsSuppressed(ELogVerbosity::Error)) GLog->Serialize(*text, ELogVerbosity::Error, LogAssert.GetCategoryName());
    return false;
}
}

void FDebug::AssertFailed(const char* expr, const char* file, int32 line) { ReportAssert(expr, file, line, FString()); }

void FDebug::AssertFailedf(const char* expr, const char* file, int32 line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString message = FString::VPrintf(format, args);
    // The argument list has to be closed here because ReportAssert does not come back.
    va_end(args);
    ReportAssert(expr, file, line, message);
}

bool FDebug::EnsureFailed(std::atomic<bool>& bReported, const char* expr, const char* file, int32 line)
{
    return ReportEnsure(bReported, expr, file, line, FString());
}

bool FDebug::EnsureFailedf(std::atomic<bool>& bReported, const char* expr, const char* file, int32 line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString message = FString::VPrintf(format, args);
    va_end(args);
    return ReportEnsure(bReported, expr, file, line, message);
}

int32 FDebug::GetEnsureFailureCount() { return GEnsureFailures.load(); }
