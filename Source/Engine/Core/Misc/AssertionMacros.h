// check/verify are fatal when false; ensure reports once per call site and lets the caller recover.
// All of them name the expression, file and line.
#pragma once

#include "Core/CoreTypes.h"

struct FDebug
{
    [[noreturn]] static void AssertFailed(const char* expr, const char* file, int32 line);
    [[noreturn]] static void AssertFailedf(const char* expr, const char* file, int32 line, const char* format, ...) PRINTF_LIKE(4, 5);
    // Return false so that `if (!ensure(x))` reads naturally; only the first failure of each site is logged.
    static bool EnsureFailed(bool& bReported, const char* expr, const char* file, int32 line);
    static bool EnsureFailedf(bool& bReported, const char* expr, const char* file, int32 line, const char* format, ...) PRINTF_LIKE(5, 6);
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

#define ensure(expr) \
    ((expr) || [] (const char* e, const char* f, int32 l) { static bool bReported = false; return FDebug::EnsureFailed(bReported, e, f, l); }(#expr, __FILE__, __LINE__))
#define ensureMsgf(expr, format, ...) \
    ((expr) || [&] () { static bool bReported = false; return FDebug::EnsureFailedf(bReported, #expr, __FILE__, __LINE__, format, ##__VA_ARGS__); }())
#define ensureAlways(expr) \
    ((expr) || [] (const char* e, const char* f, int32 l) { bool bReported = false; return FDebug::EnsureFailed(bReported, e, f, l); }(#expr, __FILE__, __LINE__))
#define ensureAlwaysMsgf(expr, format, ...) \
    ((expr) || [&] () { bool bReported = false; return FDebug::EnsureFailedf(bReported, #expr, __FILE__, __LINE__, format, ##__VA_ARGS__); }())
