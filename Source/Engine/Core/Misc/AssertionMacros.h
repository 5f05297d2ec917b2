// check/verify are fatal when false: they log the expression, file and line at Fatal, flush every
// device and abort. ensure reports once per call site at Error and lets the caller recover:
//   if (!ensure(Pawn)) return;
// verify evaluates its expression in every build (check may not in a shipping build of the engine;
// here both always run).
#pragma once

#include "Core/CoreTypes.h"

#include <atomic>

struct FDebug
{
    [[noreturn]] static void AssertFailed(const char* expr, const char* file, int32 line);
    [[noreturn]] static void AssertFailedf(const char* expr, const char* file, int32 line, const char* format, ...) PRINTF_LIKE(4, 5);
    // Return false so that `if (!ensure(x))` reads naturally. bReported is the call site's flag: only
    // the first failure of each site is logged, also when several threads fail at once.
    static bool EnsureFailed(std::atomic<bool>& bReported, const char* expr, const char* file, int32 line);
    static bool EnsureFailedf(std::atomic<bool>& bReported, const char* expr, const char* file, int32 line, const char* format, ...) PRINTF_LIKE(5, 6);
    // Every failed ensure, logged or not, since the start of the process.
    static int32 GetEnsureFailureCount();
};

#define check(expr) \
    do { if (!(expr)) [[unlikely]] FDebug::AssertFailed(#expr, __FILE__, __LINE__); } while (0)
#define checkf(expr, format, ...) \
    do { if (!(expr)) [[unlikely]] FDebug::AssertFailedf(#expr, __FILE__, __LINE__, format, ##__VA_ARGS__); } while (0)
#define verify(expr) check(expr)
#define verifyf(expr, format, ...) checkf(expr, format, ##__VA_ARGS__)
#define checkNoEntry() FDebug::AssertFailed("Enclosing block should never be called", __FILE__, __LINE__)
#define checkNoReentry() do {} while (0)
#define checkSlow(expr) do {} while (0)
#define checkfSlow(expr, format, ...) do {} while (0)
#define verifySlow(expr) do { (void)(expr); } while (0)
#define unimplemented() FDebug::AssertFailed("unimplemented", __FILE__, __LINE__)
#define LowLevelFatalError(format, ...) FDebug::AssertFailedf("LowLevelFatalError", __FILE__, __LINE__, format, ##__VA_ARGS__)

#define ensure(expr)                                                                                 \
    ((expr) || [](const char* e, const char* f, int32 l) {                                           \
        static std::atomic<bool> bReported{false};                                                   \
        return FDebug::EnsureFailed(bReported, e, f, l);                                             \
    }(#expr, __FILE__, __LINE__))
#define ensureMsgf(expr, format, ...)                                                                \
    ((expr) || [&]() {                                                                               \
        static std::atomic<bool> bReported{false};                                                   \
        return FDebug::EnsureFailedf(bReported, #expr, __FILE__, __LINE__, format, ##__VA_ARGS__);   \
    }())
#define ensureAlways(expr)                                                                           \
    ((expr) || [](const char* e, const char* f, int32 l) {                                           \
        std::atomic<bool> bReported{false};                                                          \
        return FDebug::EnsureFailed(bReported, e, f, l);                                             \
    }(#expr, __FILE__, __LINE__))
#define ensureAlwaysMsgf(expr, format, ...)                                                          \
    ((expr) || [&]() {                                                                               \
        std::atomic<bool> bReported{false};                                                          \
        return FDebug::EnsureFailedf(bReported, #expr, __FILE__, __LINE__, format, ##__VA_ARGS__);   \
    }())
