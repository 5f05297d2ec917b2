#include "Core/Misc/AssertionMacros.h"

#include "Core/Logging/LogMacros.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>

DEFINE_LOG_CATEGORY_STATIC(LogAssert, Log, All);

static std::atomic<int32> GEnsureFailures{0};

[[noreturn]] static void ReportAssert(const char* expr, const char* file, int32 line, const FString& message)
{
    const FString text = FString::Printf("Assertion failed: %s [File:%s] [Line: %d] %s", expr, file, line, *message);
    GLog->Serialize(*text, ELogVerbosity::Fatal, LogAssert.GetCategoryName());
    GLog->Flush();
    std::abort();
}

void FDebug::AssertFailed(const char* expr, const char* file, int32 line) { ReportAssert(expr, file, line, FString()); }

void FDebug::AssertFailedf(const char* expr, const char* file, int32 line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString message = FString::VPrintf(format, args);
    va_end(args);
    ReportAssert(expr, file, line, message);
}

static bool ReportEnsure(bool& bReported, const char* expr, const char* file, int32 line, const FString& message)
{
    ++GEnsureFailures;
    if (bReported) return false;
    bReported = true;
    const FString text = FString::Printf("Ensure condition failed: %s [File:%s] [Line: %d] %s", expr, file, line, *message);
    GLog->Serialize(*text, ELogVerbosity::Error, LogAssert.GetCategoryName());
    return false;
}

bool FDebug::EnsureFailed(bool& bReported, const char* expr, const char* file, int32 line)
{
    return ReportEnsure(bReported, expr, file, line, FString());
}

bool FDebug::EnsureFailedf(bool& bReported, const char* expr, const char* file, int32 line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString message = FString::VPrintf(format, args);
    va_end(args);
    return ReportEnsure(bReported, expr, file, line, message);
}

int32 FDebug::GetEnsureFailureCount() { return GEnsureFailures.load(); }
