// Fixed-size integer names, character type and the small macros every file of the engine layer uses.
// Text is UTF-8 throughout: TCHAR is char and TEXT() is the literal itself.
#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;
using PTRINT = std::intptr_t;
using UPTRINT = std::uintptr_t;
using TCHAR = char;
using ANSICHAR = char;
using UTF8CHAR = char;

#define TEXT(x) x
#define FORCEINLINE inline
#define FORCENOINLINE __attribute__((noinline))

enum { INDEX_NONE = -1 };

enum EForceInit { ForceInit, ForceInitToZero };
enum ENoInit { NoInit };

namespace ESearchCase { enum Type { CaseSensitive, IgnoreCase }; }
namespace ESearchDir { enum Type { FromStart, FromEnd }; }

#define MAX_int8 ((int8)0x7f)
#define MAX_uint8 ((uint8)0xff)
#define MAX_int16 ((int16)0x7fff)
#define MAX_uint16 ((uint16)0xffff)
#define MAX_int32 ((int32)0x7fffffff)
#define MIN_int32 ((int32)0x80000000)
#define MAX_uint32 ((uint32)0xffffffff)
#define MAX_int64 ((int64)0x7fffffffffffffffLL)
#define MIN_int64 ((int64)0x8000000000000000LL)
#define MAX_uint64 ((uint64)0xffffffffffffffffULL)
#define MAX_flt (3.402823466e+38F)

#define ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))
#define PRINTF_LIKE(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
