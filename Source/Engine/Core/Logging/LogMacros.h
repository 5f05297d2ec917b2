// UE_LOG and the category declarations, with printf-style formats:
//   DECLARE_LOG_CATEGORY_EXTERN(LogQAI, Display, All);   in a header
//   DEFINE_LOG_CATEGORY(LogQAI);                         in one source file
//   UE_LOG(LogQAI, Warning, "AQAIController::Possess: no pawn for %s", *Name);
#pragma once

#include "Core/Logging/LogCategory.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Logging/OutputDeviceRedirector.h"

// The functions behind UE_LOG. The macro tests for suppression before it calls Logf, so the
// arguments of a suppressed line are not even evaluated; keep side effects out of them.
struct FMsg
{
    // The two numbers are parameter positions counted from 1: format is the fifth and its
    // arguments start at the sixth. A static member has no hidden this to count. A parameter added
    // before format must move both.
    static void Logf(const char* file, int32 line, const FLogCategoryBase& category, ELogVerbosity::Type verbosity,
                     const char* format, ...) PRINTF_LIKE(5, 6);
    // Takes no verbosity, hence 4 and 5 here. Nothing after a fatal UE_LOG runs.
    [[noreturn]] static void FatalLogf(const char* file, int32 line, const FLogCategoryBase& category,
                                       const char* format, ...) PRINTF_LIKE(4, 5);
    // Sends a fatal line to every device, flushes them and aborts the process.
    [[noreturn]] static void ReportFatal(const char* text, const char* category);
};

// Gives each category its own type, whose default constructor carries the name and starting
// verbosity; that is why DEFINE_LOG_CATEGORY needs only the name. For LogQAI it declares the
// struct FLogCategoryLogQAI and the extern object LogQAI.
#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                  \
    struct FLogCategory##CategoryName : public FLogCategoryBase                                             \
    {                                                                                                       \
        FLogCategory##CategoryName() : FLogCategoryBase(#CategoryName, ELogVerbosity::DefaultVerbosity) {} \
    };                                                                                                      \
    extern FLogCategory##CategoryName CategoryName

// Needs the matching declaration in view, and may appear in only one source file or the linker
// finds the object twice.
#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName

// For a category private to one source file, with no declaration needed. The same name used in two
// files registers two categories, and a lookup by name reaches just the first.
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
    static FLogCategoryBase CategoryName(#CategoryName, ELogVerbosity::DefaultVerbosity)

// V is pasted after ELogVerbosity::, so it has to be an enumerator's name such as Warning, not a
// variable.
#define UE_LOG_VERBOSITY_IS_FATAL(V) (ELogVerbosity::V == ELogVerbosity::Fatal)

// The do/while (0) makes the expansion a single statement, so it can stand in an if/else without
// braces. Fatal is decided first and bypasses the suppression test. The ## drops the comma when
// the format has no arguments.
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                       \
    do                                                                                                     \
    {                                                                                                      \
        if (UE_LOG_VERBOSITY_IS_FATAL(Verbosity))                                                          \
        {                                                                                                  \
            FMsg::FatalLogf(__FILE__, __LINE__, CategoryName, Format, ##__VA_ARGS__);                      \
        }                                                                                                  \
        else if (!(CategoryName).IsSuppressed(ELogVerbosity::Verbosity))                                   \
        {                                                                                                  \
            FMsg::Logf(__FILE__, __LINE__, CategoryName, ELogVerbosity::Verbosity, Format, ##__VA_ARGS__); \
        }                                                                                                  \
    } while (0)

// UE_LOG only when the condition holds; the condition is evaluated first, once.
#define UE_CLOG(Condition, CategoryName, Verbosity, Format, ...)     \
    do                                                              \
    {                                                               \
        if (Condition)                                              \
        {                                                           \
            UE_LOG(CategoryName, Verbosity, Format, ##__VA_ARGS__); \
        }                                                           \
    } while (0)

// Lets a caller skip costly preparation of a line that would not be logged.
#define UE_LOG_ACTIVE(CategoryName, Verbosity) (!(CategoryName).IsSuppressed(ELogVerbosity::Verbosity))

// The engine's own catch-all categories.
DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);
// Malformed log commands are reported to this category.
DECLARE_LOG_CATEGORY_EXTERN(LogInit, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogExit, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogOutputDevice, Log, All);
