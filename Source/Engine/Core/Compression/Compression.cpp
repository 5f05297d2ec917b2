/*
 * Packs and restores byte blocks by the method in the low bits of a flag word: a plain copy or a
 * zlib stream. The raw-buffer functions check sizes and pointers, then switch on the method; the
 * array forms size the output, call them, and trim or empty the array by the result. Packing goes
 * through compress2 with a level taken from the bias bits, while unpacking reuses one inflate
 * state per thread. The caller has to know the unpacked size, because a stream that yields a
 * different number of bytes is a failure.
 */
#include <zlib.h>

#include "Core/Compression/Compression.h"

#include <cstring>

DEFINE_LOG_CATEGORY(LogCompression);

namespace
{
// Deflate can not pack more than 258 bytes into two bits, so no honest stream expands by
// more than this; a claimed size beyond it is refused before anything is allocated.
constexpr int64 MaxZlibRatio = 1032;
// A flat allowance on top of the ratio, so that very short streams are not refused by the product
// alone: a 10-byte stream may claim up to 10 * 1032 + 1024 = 11344 bytes.
constexpr int64 MaxZlibSlack = 1024;

// Speed is tested first, so it wins when both bias bits are set. Flags 33 are 0x21, zlib with the
// speed bit, and give level 1.
int ZlibLevel(uint32 flags)
{
    if (flags & COMPRESS_BiasSpeed) return Z_BEST_SPEED;
    if (flags & COMPRESS_BiasMemory) return Z_BEST_COMPRESSION;
    return Z_DEFAULT_COMPRESSION;
}

// One inflate state per thread, reset for each stream. uncompress() sets up a new one (7 KB) for
// every call and, inflating without Z_FINISH, also allocates a 32 KB window and copies the end of
// the output into it; a profile is inflated on every join. The result, the error code and the size
// written are those uncompress() gives for the same bytes.
class FThreadInflater
{
public:
    // A failed set-up is remembered, not reported: Inflate then hands its work to uncompress().
    FThreadInflater() { m_bReady = inflateInit(&m_stream) == Z_OK; }
    ~FThreadInflater()
    {
        if (m_bReady) inflateEnd(&m_stream);
    }
    // A copy would share the zlib state behind m_stream, and both destructors would end it.
    FThreadInflater(const FThreadInflater&) = delete;
    FThreadInflater& operator=(const FThreadInflater&) = delete;

    // As uncompress(dest, &destLength, source, sourceLength), for destLength > 0.
    int Inflate(Bytef* dest, uLongf& destLength, const Bytef* source, uLong sourceLength)
    {
        // The reset keeps the allocated memory but zeroes total_out, which is read below as the
        // output of this stream alone.
        if (!m_bReady || inflateReset(&m_stream) != Z_OK) return uncompress(dest, &destLength, source, sourceLength);
        m_stream.next_in = const_cast<Bytef*>(source);
        // The lengths come from int32 sizes in UncompressMemory, so narrowing them to uInt loses
        // nothing.
        m_stream.avail_in = static_cast<uInt>(sourceLength);
        m_stream.next_out = dest;
        m_stream.avail_out = static_cast<uInt>(destLength);
        // all input and all output at once: Z_FINISH ends as uncompress()'s loop of calls ends
        const int result = inflate(&m_stream, Z_FINISH);
        // Set before the result is looked at, so the caller gets the count on failure too.
        destLength = m_stream.total_out;
        if (result == Z_STREAM_END) return Z_OK;
        if (result == Z_NEED_DICT) return Z_DATA_ERROR;
        // Z_BUF_ERROR has two causes, told apart by the space left. Into a 60-byte buffer, a
        // stream of 100 bytes stops with avail_out 0 and stays a buffer error; a stream cut off
        // after 40 bytes of output leaves 20 free and becomes a data error.
        if (result == Z_BUF_ERROR && m_stream.avail_out > 0) return Z_DATA_ERROR;  // the input ended first
        return result;
    }

private:
    // Zeroed before the constructor body runs, because inflateInit reads the allocator fields;
    // null ones select zlib's own allocator.
    z_stream m_stream{};
    bool m_bReady = false;
};

int UncompressOnThreadState(Bytef* dest, uLongf& destLength, const Bytef* source, uLong sourceLength)
{
    // uncompress() tells an empty output apart with a byte of its own
    if (destLength == 0) return uncompress(dest, &destLength, source, sourceLength);
    // Built on a thread's first non-empty inflate and freed when the thread ends. No lock is
    // needed, since no two threads share a state.
    thread_local FThreadInflater inflater;
    return inflater.Inflate(dest, destLength, source, sourceLength);
}

const char* ZlibErrorText(int code)
{
    switch (code)
    {
    case Z_BUF_ERROR: return "buffer error (output too small or input truncated)";
    case Z_DATA_ERROR: return "data error (input corrupt)";
    case Z_MEM_ERROR: return "out of memory";
    case Z_STREAM_ERROR: return "stream error";
    default: return "unknown error";
    }
}
}

int32 FCompression::CompressMemoryBound(uint32 flags, int32 uncompressedSize)
{
    if (uncompressedSize < 0)
    {
        return -1;
    }
    switch (flags & COMPRESSION_FLAGS_TYPE_MASK)
    {
    case COMPRESS_None:
        return uncompressedSize;
    case COMPRESS_ZLIB:
    {
        const uLong bound = compressBound(static_cast<uLong>(uncompressedSize));
        // The bound is larger than the input, so sizes close to MAX_int32 can push it out of int32
        // range; that is answered like an unknown method.
        return bound > static_cast<uLong>(MAX_int32) ? -1 : static_cast<int32>(bound);
    }
    default:
        return -1;
    }
}

bool FCompression::CompressMemory(uint32 flags, void* compressedBuffer, int32& compressedSize,
                                  const void* uncompressedBuffer, int32 uncompressedSize)
{
    // A null pointer is accepted when its size is 0, which lets empty blocks through.
    // compressedSize is still the capacity here.
    if (uncompressedSize < 0 || compressedSize < 0 || (uncompressedSize > 0 && !uncompressedBuffer) ||
        (compressedSize > 0 && !compressedBuffer))
    {
        UE_LOG(LogCompression, Warning, "FCompression::CompressMemory: bad arguments (in %d bytes, out capacity %d)",
               uncompressedSize, compressedSize);
        return false;
    }

    switch (flags & COMPRESSION_FLAGS_TYPE_MASK)
    {
    case COMPRESS_None:
        if (compressedSize < uncompressedSize)
        {
            UE_LOG(LogCompression, Warning, "FCompression::CompressMemory: %d bytes do not fit a %d-byte buffer",
                   uncompressedSize, compressedSize);
            return false;
        }
        // memcpy must not be given null pointers even for zero bytes, and an empty block may come
        // with them.
        if (uncompressedSize > 0)
        {
            std::memcpy(compressedBuffer, uncompressedBuffer, static_cast<SIZE_T>(uncompressedSize));
        }
        compressedSize = uncompressedSize;
        return true;

    case COMPRESS_ZLIB:
    {
        // compress2 insists on a real output pointer even when it would only fail.
        Bytef scratch = 0;
        // A separate variable, so that a failure leaves the caller's capacity as it was and the
        // log line can still print it.
        uLongf written = static_cast<uLongf>(compressedSize);
        const int result = compress2(compressedSize > 0 ? static_cast<Bytef*>(compressedBuffer) : &scratch, &written,
                                     static_cast<const Bytef*>(uncompressedBuffer), static_cast<uLong>(uncompressedSize),
                                     ZlibLevel(flags));
        if (result != Z_OK)
        {
            UE_LOG(LogCompression, Warning, "FCompression::CompressMemory: zlib failed on %d bytes into %d: %s",
                   uncompressedSize, compressedSize, ZlibErrorText(result));
            return false;
        }
        compressedSize = static_cast<int32>(written);
        return true;
    }

    default:
        UE_LOG(LogCompression, Warning, "FCompression::CompressMemory: unknown compression flags 0x%x", flags);
        return false;
    }
}

bool FCompression::UncompressMemory(uint32 flags, void* uncompressedBuffer, int32 uncompressedSize,
                                    const void* compressedBuffer, int32 compressedSize)
{
    if (uncompressedSize < 0 || compressedSize < 0 || (uncompressedSize > 0 && !uncompressedBuffer) ||
        (compressedSize > 0 && !compressedBuffer))
    {
        UE_LOG(LogCompression, Warning, "FCompression::UncompressMemory: bad arguments (in %d bytes, out %d)",
               compressedSize, uncompressedSize);
        return false;
    }

    switch (flags & COMPRESSION_FLAGS_TYPE_MASK)
    {
    case COMPRESS_None:
        // A copy can not change size, so anything but equality means the record and its stated
        // size disagree.
        if (compressedSize != uncompressedSize)
        {
            UE_LOG(LogCompression, Warning, "FCompression::UncompressMemory: stored block of %d bytes, expected %d",
                   compressedSize, uncompressedSize);
            return false;
        }
        if (uncompressedSize > 0)
        {
            std::memcpy(uncompressedBuffer, compressedBuffer, static_cast<SIZE_T>(uncompressedSize));
        }
        return true;

    case COMPRESS_ZLIB:
    {
        // Even an empty block packs to a stream with a header and a checksum, so no input is an
        // error also when 0 bytes are expected. This also keeps a null source, allowed above for
        // size 0, away from zlib.
        if (compressedSize == 0)
        {
            UE_LOG(LogCompression, Warning, "FCompression::UncompressMemory: empty zlib stream");
            return false;
        }
        uLongf written = static_cast<uLongf>(uncompressedSize);
        const int result = UncompressOnThreadState(static_cast<Bytef*>(uncompressedBuffer), written,
                                                   static_cast<const Bytef*>(compressedBuffer), static_cast<uLong>(compressedSize));
        if (result != Z_OK)
        {
            UE_LOG(LogCompression, Warning, "FCompression::UncompressMemory: zlib failed on %d bytes into %d: %s",
                   compressedSize, uncompressedSize, ZlibErrorText(result));
            return false;
        }
        // Only a stream that is too short gets here: 80 bytes where 100 are expected end normally
        // with written = 80. One that is too long has already failed for lack of room.
        if (written != static_cast<uLongf>(uncompressedSize))
        {
            UE_LOG(LogCompression, Warning, "FCompression::UncompressMemory: stream holds %lu bytes, expected %d",
                   static_cast<unsigned long>(written), uncompressedSize);
            return false;
        }
        return true;
    }

    default:
        UE_LOG(LogCompression, Warning, "FCompression::UncompressMemory: unknown compression flags 0x%x", flags);
        return false;
    }
}

bool FCompression::CompressMemory(uint32 flags, TArray<uint8>& out, const void* uncompressedBuffer, int32 uncompressedSize)
{
    // One negative value covers a negative size, an unknown method and a bound beyond int32.
    const int32 bound = CompressMemoryBound(flags, uncompressedSize);
    if (bound < 0)
    {
        UE_LOG(LogCompression, Warning, "FCompression::CompressMemory: can not compress %d bytes with flags 0x%x",
               uncompressedSize, flags);
        out.Empty();
        return false;
    }
    // Sized for the worst case first, then cut to the bytes written. The input must not lie in
    // out's own memory, which may move here before it is read.
    out.SetNum(bound);
    int32 written = bound;
    if (!CompressMemory(flags, out.GetData(), written, uncompressedBuffer, uncompressedSize))
    {
        out.Empty();
        return false;
    }
    out.SetNum(written);
    return true;
}

bool FCompression::CompressMemory(uint32 flags, TArray<uint8>& out, const TArray<uint8>& uncompressed)
{
    return CompressMemory(flags, out, uncompressed.GetData(), uncompressed.Num());
}

bool FCompression::UncompressMemory(uint32 flags, TArray<uint8>& out, int32 uncompressedSize, const TArray<uint8>& compressed)
{
    // Emptied first, so the early returns leave nothing stale behind. compressed must therefore be
    // a different array from out.
    out.Empty();
    if (uncompressedSize < 0)
    {
        UE_LOG(LogCompression, Warning, "FCompression::UncompressMemory: negative size %d", uncompressedSize);
        return false;
    }
    // Worked out in int64, as the product can pass the int32 range. A 100-byte stream may claim up
    // to 100 * 1032 + 1024 = 104224 bytes.
    if ((flags & COMPRESSION_FLAGS_TYPE_MASK) == COMPRESS_ZLIB &&
        uncompressedSize > static_cast<int64>(compressed.Num()) * MaxZlibRatio + MaxZlibSlack)
    {
        UE_LOG(LogCompression, Warning,
               "FCompression::UncompressMemory: %d bytes can not come from a %d-byte zlib stream",
               uncompressedSize, compressed.Num());
        return false;
    }
    out.SetNum(uncompressedSize);
    if (!UncompressMemory(flags, out.GetData(), uncompressedSize, compressed.GetData(), compressed.Num()))
    {
        // A failed inflate may have filled part of the array, so it is dropped whole.
        out.Empty();
        return false;
    }
    return true;
}
