// FCompression: zlib compression of memory blocks, behind the engine's flag word so that stored
// records can say how their payload was packed (the profile blob stores 33: zlib, biased for
// speed). Every failure, including corrupt or hostile input, is a logged false, never a crash.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogCompression, Log, All);

// The low four bits name the method, the high four bias it. Values are stored in records.
enum ECompressionFlags : uint32
{
    COMPRESS_None = 0x00,        // a plain copy
    COMPRESS_ZLIB = 0x01,        // a zlib stream, header included, as compress2 writes it
    COMPRESS_BiasMemory = 0x10,  // smallest output: zlib level 9
    COMPRESS_BiasSpeed = 0x20,   // fastest: zlib level 1
};

constexpr uint32 COMPRESSION_FLAGS_TYPE_MASK = 0x0F;
constexpr uint32 COMPRESSION_FLAGS_OPTIONS_MASK = 0xF0;

struct FCompression
{
    // The largest output CompressMemory can produce for `uncompressedSize` bytes; -1 for
    // unknown methods or negative sizes.
    static int32 CompressMemoryBound(uint32 flags, int32 uncompressedSize);

    // Compresses `uncompressedSize` bytes into `compressedBuffer`.
    // [in/out] compressedSize: the buffer's capacity on entry, the bytes written on success
    // (left unchanged on failure). False for an unknown method or a too-small buffer.
    static bool CompressMemory(uint32 flags, void* compressedBuffer, int32& compressedSize,
                               const void* uncompressedBuffer, int32 uncompressedSize);

    // Restores exactly `uncompressedSize` bytes. False when the input is corrupt or truncated,
    // or holds more or fewer bytes than `uncompressedSize`; the output buffer is never overrun.
    // Only the method bits of `flags` matter here.
    static bool UncompressMemory(uint32 flags, void* uncompressedBuffer, int32 uncompressedSize,
                                 const void* compressedBuffer, int32 compressedSize);

    // Array forms: `out` is resized to what was written (emptied on failure).
    static bool CompressMemory(uint32 flags, TArray<uint8>& out, const void* uncompressedBuffer, int32 uncompressedSize);
    static bool CompressMemory(uint32 flags, TArray<uint8>& out, const TArray<uint8>& uncompressed);
    static bool UncompressMemory(uint32 flags, TArray<uint8>& out, int32 uncompressedSize, const TArray<uint8>& compressed);
};
