// FMsg, behind UE_LOG, and the engine's catch-all categories.
#include "Core/Logging/LogMacros.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogInit);
DEFINE_LOG_CATEGORY(LogExit);
DEFINE_LOG_CATEGORY(LogOutputDevice);

void FMsg::Logf(const char* file, int32 line, const FLogCategoryBase& category, ELogVerbosity::Type verbosity,
                const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString text = FString::VPrintf(format, args);
    va_end(args);
    GLog->Serialize(*text, verbosity, category.GetCategoryName());
}

void FMsg::FatalLogf(const char* file, int32 line, const FLogCategoryBase& category, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString text = FString::VPrintf(format, args);
    va_end(args);
    ReportFatal(*FString::Printf("%s [File:%s] [Line: %d]", *text, file, line), category.GetCategoryName());
}

void FMsg::ReportFatal(const char* text, const char* category)
{
    GLog->Serialize(text, ELogVerbosity::Fatal, category);
    GLog->Flush();
    // Also straight to stderr: whatever the devices did with it, the reason for the abort must be
    // where a supervisor (or a death test) looks. With no device GLog already wrote it there.
    if (GLog->GetNumDevices() > 0)
    {
        std::fprintf(stderr, "Fatal error: %s: %s\n", category, text);
        std::fflush(stderr);
    }
    std::abort();
}
