// The telemetry value codec: C-callable, no state but the four memory-function pointers. The client
// library calls these through the executable's exported symbols, so every input is checked here and
// nothing aborts.
#include "GDSValue.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

// The library reads these records directly, so a size or offset that moved would make one side
// read the wrong field; the checks stop the build instead.
static_assert(sizeof(GDS_value) == 24, "the record layout is shared with the client library");
static_assert(offsetof(GDS_value, length) == 8, "length at offset 8");
static_assert(offsetof(GDS_value, flags) == 16, "flag word at offset 16");

namespace GDSCodec
{
size_t CRuntimeBlockSize(void* block) { return block ? malloc_usable_size(block) : 0; }

// The installed functions, and what the built ones wrap.
GDS_alloc_fn GAllocate = &std::malloc;
// The four pointers are switched as a set, and a release goes through whichever is installed at
// that moment. A block handed out under one set must not be released under another, so change
// allocators while no codec blocks are held.
GDS_release_fn GRelease = &std::free;
GDS_realloc_fn GReallocate = &std::realloc;
GDS_size_fn GBlockSize = &CRuntimeBlockSize;
GDS_alloc_fn GUserAllocate = nullptr;
GDS_release_fn GUserRelease = nullptr;

// ---- a reallocate built from allocate, release and block size ------------------------------------
void* BuiltReallocate(void* block, size_t size)
{
    if (size == 0)
    {
        if (block) GRelease(block);
        return nullptr;
    }
    if (!block) return GAllocate(size);
    const size_t oldSize = GBlockSize(block);
    if (size == oldSize) return block;
    if (size < oldSize)
    {
        // A shrink to half or more keeps the block: from 100 bytes, 50 stays where it is and 49
        // moves. The kept block still reports 100, so growing back to 100 needs no copy either.
        if (size >= oldSize / 2) return block;  // not worth a copy
        void* smaller = GAllocate(size);
        if (!smaller) return block;
        std::memcpy(smaller, block, size);
        GRelease(block);
        return smaller;
    }
    void* larger = GAllocate(size);
    // On failure the old block stays valid and the caller's, as with realloc, so its pointer must
    // not be overwritten with the null result.
    if (!larger) return nullptr;
    std::memcpy(larger, block, oldSize);
    GRelease(block);
    return larger;
}

// ---- blocks with their size in an 8-byte header, for functions that cannot tell it -----------------
constexpr size_t SizeHeaderBytes = 8;

// Lays out eight bytes of size followed by the caller's block and returns the address after the
// size. Asking for 100 takes 108 from the user's function, and a block that came aligned to 16 is
// handed on aligned to 8.
void* HeaderAllocate(size_t size)
{
    // Adding the header to a size this large would wrap to a tiny allocation.
    if (size > SIZE_MAX - SizeHeaderBytes) return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(GUserAllocate(size + SizeHeaderBytes));
    if (!raw) return nullptr;
    const uint64_t stored = size;
    std::memcpy(raw, &stored, sizeof(stored));
    return raw + SizeHeaderBytes;
}

// Steps back to the address the user's function returned, so it accepts null or a block from
// HeaderAllocate and nothing else.
void HeaderRelease(void* block)
{
    if (block) GUserRelease(static_cast<uint8_t*>(block) - SizeHeaderBytes);
}

size_t HeaderBlockSize(void* block)
{
    if (!block) return 0;
    uint64_t stored = 0;
    std::memcpy(&stored, static_cast<uint8_t*>(block) - SizeHeaderBytes, sizeof(stored));
    return static_cast<size_t>(stored);
}

// ---- records -----------------------------------------------------------------------------------
int TypeOf(const GDS_value* value) { return static_cast<int>(value->flags & GDS_FLAG_TYPE_MASK); }

// Replaces the type bits and leaves owned, null and the remaining flags as they were; tag bits
// outside the mask are cut off.
void SetTypeKeepingFlags(GDS_value* value, int tag)
{
    value->flags = (value->flags & ~GDS_FLAG_TYPE_MASK) | (static_cast<uint32_t>(tag) & GDS_FLAG_TYPE_MASK);
}

bool HoldsBytes(const GDS_value* value)
{
    const int type = TypeOf(value);
    return type == GDS_TYPE_DATA || type == GDS_TYPE_TEXT;
}

// Forgets the payload without releasing it, so owned bytes have to be released first, as
// GDS_value_done does. Flag bits outside type, owned and null survive.
void Reset(GDS_value* value)
{
    value->payload.i64 = 0;
    value->length = 0;
    value->flags &= ~(GDS_FLAG_TYPE_MASK | GDS_FLAG_OWNED | GDS_FLAG_NULL);
}

// Shared by data and text: a length past three bytes is refused, a null or empty view gives {0, 0}.
int SetBytes(GDS_value* value, const void* data, int32_t length, int tag)
{
    // Cleared ahead of the length test, so even a refused call leaves the record without
    // ownership. A record that owns bytes goes through GDS_value_done first.
    value->flags &= ~GDS_FLAG_OWNED;
    // The unsigned comparison catches negative lengths too: -1 becomes 4294967295.
    if (static_cast<uint32_t>(length) > static_cast<uint32_t>(GDS_MAX_BYTES)) return -1;
    SetTypeKeepingFlags(value, tag);
    if (!data || length == 0)
    {
        value->payload.i64 = 0;
        value->length = 0;
    }
    else
    {
        // Borrowed, not copied: the bytes must outlive the record's use of them, whether or not
        // GDS_value_setref later hands them over.
        value->payload.ptr = data;
        value->length = length;
    }
    return 0;
}

// ---- encoding ----------------------------------------------------------------------------------
constexpr uint8_t HeaderSmallInt32 = 0x40, HeaderInt32 = 0x48, HeaderSmallInt64 = 0x50, HeaderInt64 = 0x58;
constexpr uint8_t HeaderFalse = 0x62, HeaderTrue = 0x63;
constexpr uint8_t HeaderFloat32Zero = 0x64, HeaderFloat32 = 0x65, HeaderFloat64Zero = 0x66, HeaderFloat64 = 0x67;
// The low two bits count the length bytes that follow, 0 to 3, so a text with a one-byte length
// starts with 0x69.
constexpr uint8_t HeaderText = 0x68, HeaderData = 0x6C;
constexpr uint8_t HeaderCrc16Zero = 0x70, HeaderCrc16 = 0x71, HeaderCrc32Zero = 0x72, HeaderCrc32 = 0x73;

// n for the form with n+1 value bytes: the fewest bytes that hold the value as a signed number.
int IntegerWidth(int64_t value)
{
    // 127 gives 0 and 128 gives 1, because eight signed bits end at 127; -128 still gives 0. The
    // loop stops before n = 7, whose limits would need a shift past the signed range, and the last
    // return covers that width.
    for (int n = 0; n < 7; ++n)
    {
        const int bits = (n + 1) * 8;
        const int64_t low = -(int64_t(1) << (bits - 1));
        const int64_t high = (int64_t(1) << (bits - 1)) - 1;
        if (value >= low && value <= high) return n;
    }
    return 7;
}

// 0 for an empty text, 1 up to 255, 2 up to 65535, 3 above. Three bytes are enough because
// IsEncodable has held the length to GDS_MAX_BYTES.
int LengthWidth(int32_t length)
{
    if (length == 0) return 0;
    if (length < 256) return 1;
    if (length < 65536) return 2;
    return 3;
}

// The gate in front of EncodedSize and EncodeOne, which do not check type and length themselves.
// The null flag plays no part: a record marked null is encoded with the value it holds.
bool IsEncodable(const GDS_value* value)
{
    const int type = TypeOf(value);
    if (type == GDS_TYPE_NONE || type > GDS_TYPE_LAST) return false;
    if (type == GDS_TYPE_DATA || type == GDS_TYPE_TEXT) return value->length >= 0 && value->length <= GDS_MAX_BYTES;
    return true;
}

// Bytes of one encodable record.
int64_t EncodedSize(const GDS_value* value)
{
    // Must agree with EncodeOne byte for byte, or a buffer sized by GDS_value_encoded_byte_count
    // would be overrun.
    switch (TypeOf(value))
    {
    case GDS_TYPE_BOOL: return 1;
    case GDS_TYPE_INT32:
    {
        const int32_t i = value->payload.i32;
        // -1 to 6 fit into the header. Other values take the header plus IntegerWidth + 1 bytes,
        // so 7 takes 2 bytes and 300 takes 3.
        return (i >= -1 && i <= 6) ? 1 : 2 + IntegerWidth(i);
    }
    case GDS_TYPE_INT64:
    {
        const int64_t i = value->payload.i64;
        return (i >= -1 && i <= 6) ? 1 : 2 + IntegerWidth(i);
    }
    // Negative zero compares equal to zero, so it takes the short form too and loses its sign; a
    // NaN does not and keeps its bits.
    case GDS_TYPE_FLOAT32: return value->payload.f32 == 0.0f ? 1 : 5;
    case GDS_TYPE_FLOAT64: return value->payload.f64 == 0.0 ? 1 : 9;
    case GDS_TYPE_CRC16: return value->payload.c16 == 0 ? 1 : 3;
    case GDS_TYPE_CRC32: return value->payload.c32 == 0 ? 1 : 5;
    default:  // data and text: header, the length's bytes, the bytes themselves
        return 1 + LengthWidth(value->length) + static_cast<int64_t>(value->length);
    }
}

uint8_t* WriteLittleEndian(uint8_t* out, uint64_t bits, int bytes)
{
    for (int i = 0; i < bytes; ++i) *out++ = static_cast<uint8_t>(bits >> (8 * i));
    return out;
}

// Int32 5 becomes the single byte 46, int32 300 becomes 49 2C 01 and int64 300 becomes 59 2C 01;
// -2 as int32 is 48 FE.
uint8_t* EncodeInteger(uint8_t* out, int64_t value, uint8_t smallHeader, uint8_t header)
{
    if (value >= -1 && value <= 6)
    {
        *out++ = static_cast<uint8_t>(smallHeader + (value + 1));
        return out;
    }
    const int n = IntegerWidth(value);
    *out++ = static_cast<uint8_t>(header + n);
    return WriteLittleEndian(out, static_cast<uint64_t>(value), n + 1);
}

// Writes one record that passed IsEncodable and returns the address after it; the default case
// takes what is left, data and text. The text MX2 becomes 69 03 4D 58 32.
uint8_t* EncodeOne(const GDS_value* value, uint8_t* out)
{
    switch (TypeOf(value))
    {
    case GDS_TYPE_BOOL: *out++ = value->payload.b ? HeaderTrue : HeaderFalse; return out;
    case GDS_TYPE_INT32: return EncodeInteger(out, value->payload.i32, HeaderSmallInt32, HeaderInt32);
    case GDS_TYPE_INT64: return EncodeInteger(out, value->payload.i64, HeaderSmallInt64, HeaderInt64);
    case GDS_TYPE_FLOAT32:
    {
        if (value->payload.f32 == 0.0f)
        {
            *out++ = HeaderFloat32Zero;
            return out;
        }
        uint32_t bits = 0;
        std::memcpy(&bits, &value->payload.f32, sizeof(bits));
        *out++ = HeaderFloat32;
        return WriteLittleEndian(out, bits, 4);
    }
    case GDS_TYPE_FLOAT64:
    {
        if (value->payload.f64 == 0.0)
        {
            *out++ = HeaderFloat64Zero;
            return out;
        }
        uint64_t bits = 0;
        std::memcpy(&bits, &value->payload.f64, sizeof(bits));
        *out++ = HeaderFloat64;
        return WriteLittleEndian(out, bits, 8);
    }
    case GDS_TYPE_CRC16:
        if (value->payload.c16 == 0)
        {
            *out++ = HeaderCrc16Zero;
            return out;
        }
        *out++ = HeaderCrc16;
        return WriteLittleEndian(out, value->payload.c16, 2);
    case GDS_TYPE_CRC32:
        if (value->payload.c32 == 0)
        {
            *out++ = HeaderCrc32Zero;
            return out;
        }
        *out++ = HeaderCrc32;
        return WriteLittleEndian(out, value->payload.c32, 4);
    default:
    {
        const int32_t length = value->length;
        const int n = LengthWidth(length);
        *out++ = static_cast<uint8_t>((TypeOf(value) == GDS_TYPE_TEXT ? HeaderText : HeaderData) + n);
        out = WriteLittleEndian(out, static_cast<uint32_t>(length), n);
        if (length > 0 && value->payload.ptr) std::memcpy(out, value->payload.ptr, static_cast<size_t>(length));
        else if (length > 0) std::memset(out, 0, static_cast<size_t>(length));  // a record without its bytes
        return out + length;
    }
    }
}

// ---- decoding ----------------------------------------------------------------------------------
int64_t ReadSigned(const uint8_t* bytes, int count)
{
    // Count must be at least 1, as the sign is taken from the last byte read. The single byte FE
    // becomes -2. With eight bytes the sign bit is already in place, and a shift by 64 would be
    // undefined.
    uint64_t bits = 0;
    for (int i = 0; i < count; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    if (count < 8 && (bytes[count - 1] & 0x80)) bits |= ~uint64_t(0) << (8 * count);  // sign from the last byte
    return static_cast<int64_t>(bits);
}

uint64_t ReadUnsigned(const uint8_t* bytes, int count)
{
    uint64_t bits = 0;
    for (int i = 0; i < count; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return bits;
}

// Header 0x40-0x4F: the int32 rows, bit 2 of 0x48-0x4F ignored. Returns the encoded size, or -2 when
// it runs past remaining.
int DecodeInt32Form(const uint8_t* bytes, int remaining, int32_t& outValue)
{
    const uint8_t header = bytes[0];
    if (header < HeaderInt32)
    {
        outValue = static_cast<int32_t>(header & 7) - 1;
        return 1;
    }
    const int count = (header & 3) + 1;
    if (1 + count > remaining) return -2;
    outValue = static_cast<int32_t>(ReadSigned(bytes + 1, count));
    return 1 + count;
}
}  // namespace GDSCodec


extern "C" {

// For a record that holds nothing yet: ownership is dropped without a release.
int GDS_value_init(GDS_value* value)
{
    if (!value) return -1;
    GDSCodec::Reset(value);
    return 0;
}

int GDS_value_done(GDS_value* value)
{
    if (!value) return -1;
    // Borrowed bytes are left to their owner. The reset afterwards clears pointer and owned bit,
    // so a second call releases nothing.
    if ((value->flags & GDS_FLAG_OWNED) && GDSCodec::HoldsBytes(value) && value->payload.ptr) GDSCodec::GRelease(const_cast<void*>(value->payload.ptr));
    GDSCodec::Reset(value);
    return 0;
}

// Gives the copy bytes of its own, whoever owns the source's. What the destination held is
// overwritten unreleased, so it must be empty or done first.
int GDS_value_copy(GDS_value* destination, const GDS_value* source)
{
    if (!destination || !source) return -1;
    std::memcpy(destination, source, sizeof(GDS_value));
    if (!GDSCodec::HoldsBytes(source) || !source->payload.ptr) return 0;
    const size_t bytes = source->length > 0 ? static_cast<size_t>(source->length) : 0;
    // At least one byte, so that an empty source with a pointer still gets a block of its own.
    void* copy = GDSCodec::GAllocate(bytes > 0 ? bytes : 1);
    if (!copy)
    {
        // The record copy above still carries the source's pointer, and perhaps its owned bit;
        // without the reset both records would claim the same bytes.
        GDSCodec::Reset(destination);
        return -1;
    }
    if (bytes > 0) std::memcpy(copy, source->payload.ptr, bytes);
    destination->payload.ptr = copy;
    destination->flags |= GDS_FLAG_OWNED;
    return 0;
}

// Hands borrowed bytes to the record: GDS_value_done will then release them with the installed
// function, so they must come from the matching allocator. A record without bytes is left alone
// and still gives 0.
int GDS_value_setref(GDS_value* value)
{
    if (!value) return -1;
    if (GDSCodec::HoldsBytes(value) && value->payload.ptr) value->flags |= GDS_FLAG_OWNED;
    return 0;
}

int GDS_value_set_bool(GDS_value* value, uint8_t b)
{
    if (!value) return -1;
    // Clears all eight payload bytes, so nothing of a longer earlier value remains behind the
    // short one.
    value->payload.i64 = 0;
    value->payload.b = b ? 1 : 0;
    GDSCodec::SetTypeKeepingFlags(value, GDS_TYPE_BOOL);
    return 0;
}

int GDS_value_set_int32(GDS_value* value, int32_t i)
{
    if (!value) return -1;
    value->payload.i64 = 0;
    value->payload.i32 = i;
    GDSCodec::SetTypeKeepingFlags(value, GDS_TYPE_INT32);
    return 0;
}

int GDS_value_set_int64(GDS_value* value, int64_t i)
{
    if (!value) return -1;
    value->payload.i64 = i;
    GDSCodec::SetTypeKeepingFlags(value, GDS_TYPE_INT64);
    return 0;
}

int GDS_value_set_float32(GDS_value* value, float f)
{
    if (!value) return -1;
    value->payload.i64 = 0;
    value->payload.f32 = f;
    GDSCodec::SetTypeKeepingFlags(value, GDS_TYPE_FLOAT32);
    return 0;
}

int GDS_value_set_float64(GDS_value* value, double f)
{
    if (!value) return -1;
    value->payload.f64 = f;
    GDSCodec::SetTypeKeepingFlags(value, GDS_TYPE_FLOAT64);
    return 0;
}

int GDS_value_set_crc16(GDS_value* value, uint16_t crc)
{
    if (!value) return -1;
    value->payload.i64 = 0;
    value->payload.c16 = crc;
    GDSCodec::SetTypeKeepingFlags(value, GDS_TYPE_CRC16);
    return 0;
}

int GDS_value_set_crc32(GDS_value* value, uint32_t crc)
{
    if (!value) return -1;
    value->payload.i64 = 0;
    value->payload.c32 = crc;
    GDSCodec::SetTypeKeepingFlags(value, GDS_TYPE_CRC32);
    return 0;
}

int GDS_value_set_data(GDS_value* value, const GDS_view* view)
{
    if (!value || !view) return -1;
    return GDSCodec::SetBytes(value, view->data, view->length, GDS_TYPE_DATA);
}

int GDS_value_set_text(GDS_value* value, GDS_view* view)
{
    if (!value || !view) return -1;
    if (view->length < 0)
    {
        const size_t measured = view->data ? std::strlen(static_cast<const char*>(view->data)) : 0;
        // Capped so the conversion cannot turn negative; SetBytes then refuses a length this
        // large. The measured length is also written back into the caller's view.
        view->length = measured > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(measured);
    }
    return GDSCodec::SetBytes(value, view->data, view->length, GDS_TYPE_TEXT);
}

int GDS_value_set_type(GDS_value* value, int tag)
{
    if (!value) return -1;
    GDSCodec::SetTypeKeepingFlags(value, tag);
    return 0;
}

// A mark beside the type: the setters keep it, and GDS_value_init and GDS_value_done clear it.
int GDS_value_set_isnull(GDS_value* value)
{
    if (!value) return -1;
    value->flags |= GDS_FLAG_NULL;
    return 0;
}

int GDS_value_get_bool(const GDS_value* value, uint8_t* out)
{
    // The type must match exactly, with no conversion between the number types; on failure out is
    // not written.
    if (!value || !out || GDSCodec::TypeOf(value) != GDS_TYPE_BOOL) return -1;
    *out = value->payload.b;
    return 0;
}

int GDS_value_get_int32(const GDS_value* value, int32_t* out)
{
    if (!value || !out || GDSCodec::TypeOf(value) != GDS_TYPE_INT32) return -1;
    *out = value->payload.i32;
    return 0;
}

int GDS_value_get_int64(const GDS_value* value, int64_t* out)
{
    if (!value || !out || GDSCodec::TypeOf(value) != GDS_TYPE_INT64) return -1;
    *out = value->payload.i64;
    return 0;
}

int GDS_value_get_float32(const GDS_value* value, float* out)
{
    if (!value || !out || GDSCodec::TypeOf(value) != GDS_TYPE_FLOAT32) return -1;
    *out = value->payload.f32;
    return 0;
}

int GDS_value_get_float64(const GDS_value* value, double* out)
{
    if (!value || !out || GDSCodec::TypeOf(value) != GDS_TYPE_FLOAT64) return -1;
    *out = value->payload.f64;
    return 0;
}

int GDS_value_get_crc16(const GDS_value* value, uint16_t* out)
{
    if (!value || !out || GDSCodec::TypeOf(value) != GDS_TYPE_CRC16) return -1;
    *out = value->payload.c16;
    return 0;
}

int GDS_value_get_crc32(const GDS_value* value, uint32_t* out)
{
    if (!value || !out || GDSCodec::TypeOf(value) != GDS_TYPE_CRC32) return -1;
    *out = value->payload.c32;
    return 0;
}

int GDS_value_get_data(const GDS_value* value, GDS_view* out)
{
    if (!out) return -1;
    // Emptied first, so a failed call leaves an empty view instead of an old pointer. On success
    // the view points at the record's bytes, not at a copy.
    out->data = nullptr;
    out->length = 0;
    if (!value || GDSCodec::TypeOf(value) != GDS_TYPE_DATA) return -1;
    out->data = value->payload.ptr;
    out->length = value->length;
    return 0;
}

int GDS_value_get_text(const GDS_value* value, GDS_view* out)
{
    if (!out) return -1;
    out->data = nullptr;
    out->length = 0;
    if (!value || GDSCodec::TypeOf(value) != GDS_TYPE_TEXT) return -1;
    out->data = value->payload.ptr;
    out->length = value->length;
    return 0;
}

int GDS_value_get_isnull(const GDS_value* value) { return value && (value->flags & GDS_FLAG_NULL) ? 1 : 0; }

int GDS_value_get_type(const GDS_value* value) { return value ? GDSCodec::TypeOf(value) : GDS_TYPE_NONE; }

int GDS_value_encoded_byte_count(const GDS_value* values, int count)
{
    if (!values || count <= 0) return 0;
    // Summed in 64 bits, so the total can pass INT_MAX and be caught below instead of wrapping.
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!GDSCodec::IsEncodable(&values[i])) return -1;
        total += GDSCodec::EncodedSize(&values[i]);
        if (total > INT_MAX) return -1;
    }
    return static_cast<int>(total);
}

// Out must have room for GDS_value_encoded_byte_count bytes, as nothing here knows its size. A bad
// record ends the call with those before it already written.
int GDS_value_encode_values(const GDS_value* values, int count, uint8_t* out)
{
    if (!values || !out || count <= 0) return -1;
    for (int i = 0; i < count; ++i)
    {
        if (!GDSCodec::IsEncodable(&values[i])) return -1;
        out = GDSCodec::EncodeOne(&values[i], out);
    }
    return 0;
}

int GDS_value_decode_value(const uint8_t** cursor, int remaining, GDS_value* out)
{
    if (!out) return -1;
    // Set before the input is looked at, so a failed decode leaves a record of type none.
    GDSCodec::SetTypeKeepingFlags(out, GDS_TYPE_NONE);
    if (!cursor || !*cursor || remaining <= 0) return -1;
    // Read through a copy: the caller's cursor moves only after a value has decoded in full.
    const uint8_t* bytes = *cursor;
    const uint8_t header = bytes[0];
    if ((header & 0xC0) != 0x40) return -1;
    int size = 1;
    if (header <= 0x4F)
    {
        int32_t value = 0;
        size = GDSCodec::DecodeInt32Form(bytes, remaining, value);
        if (size < 0) return -1;
        GDS_value_set_int32(out, value);
    }
    else if (header <= 0x5F)
    {
        int64_t value = 0;
        if (header < GDSCodec::HeaderInt64) value = static_cast<int64_t>(header & 7) - 1;
        else
        {
            const int count = (header & 7) + 1;
            if (1 + count > remaining) return -1;
            value = GDSCodec::ReadSigned(bytes + 1, count);
            size = 1 + count;
        }
        GDS_value_set_int64(out, value);
    }
    else if (header == GDSCodec::HeaderFalse || header == GDSCodec::HeaderTrue) GDS_value_set_bool(out, header == GDSCodec::HeaderTrue ? 1 : 0);
    else if (header == GDSCodec::HeaderFloat32Zero) GDS_value_set_float32(out, 0.0f);
    else if (header == GDSCodec::HeaderFloat32 || header == GDSCodec::HeaderFloat64)
    {
        const int count = header == GDSCodec::HeaderFloat32 ? 4 : 8;
        if (1 + count > remaining) return -1;
        const uint64_t bits = GDSCodec::ReadUnsigned(bytes + 1, count);
        if (count == 4)
        {
            const uint32_t narrow = static_cast<uint32_t>(bits);
            float f = 0.0f;
            std::memcpy(&f, &narrow, sizeof(f));
            GDS_value_set_float32(out, f);
        }
        else
        {
            double d = 0.0;
            std::memcpy(&d, &bits, sizeof(d));
            GDS_value_set_float64(out, d);
        }
        size = 1 + count;
    }
    else if (header == GDSCodec::HeaderFloat64Zero) GDS_value_set_float64(out, 0.0);
    else if (header >= GDSCodec::HeaderText && header <= GDSCodec::HeaderData + 3)
    {
        const int n = header & 3;
        if (1 + n > remaining) return -1;
        const int64_t length = static_cast<int64_t>(GDSCodec::ReadUnsigned(bytes + 1, n));
        // At most three length bytes were read, so the 64-bit sum cannot overflow. 69 03 with only
        // two bytes after it is refused, as 1 + 1 + 3 is more than 4.
        if (1 + n + length > remaining) return -1;
        // Points into the input buffer, which must outlive the record; the encoding puts no zero
        // byte after the text.
        GDS_view view = {length > 0 ? bytes + 1 + n : nullptr, static_cast<int32_t>(length)};
        out->flags &= ~GDS_FLAG_OWNED;
        GDSCodec::SetBytes(out, view.data, view.length, header < GDSCodec::HeaderData ? GDS_TYPE_TEXT : GDS_TYPE_DATA);
        size = static_cast<int>(1 + n + length);
    }
    else if (header == GDSCodec::HeaderCrc16Zero) GDS_value_set_crc16(out, 0);
    else if (header == GDSCodec::HeaderCrc32Zero) GDS_value_set_crc32(out, 0);
    else if (header == GDSCodec::HeaderCrc16 || header == GDSCodec::HeaderCrc32)
    {
        const int count = header == GDSCodec::HeaderCrc16 ? 2 : 4;
        if (1 + count > remaining) return -1;
        const uint64_t bits = GDSCodec::ReadUnsigned(bytes + 1, count);
        if (count == 2) GDS_value_set_crc16(out, static_cast<uint16_t>(bits));
        else GDS_value_set_crc32(out, static_cast<uint32_t>(bits));
        size = 1 + count;
    }
    else return -1;  // 0x60, 0x61, 0x74-0x7F
    *cursor = bytes + size;
    return 0;
}

int GDS_value_decode_values(const uint8_t** cursor, int length, GDS_value* out, int maxCount)
{
    if (maxCount <= 0) return 0;
    if (!cursor || !*cursor || !out || length < 0) return -1;
    const uint8_t* end = *cursor + length;
    // Ends at maxCount or at the end of the input, whichever comes first, and both give 0. Records
    // past the last value are not touched, so a caller can tell them apart by initializing them
    // first. On failure the cursor stays at the bad value.
    for (int i = 0; i < maxCount && *cursor < end; ++i)
    {
        if (GDS_value_decode_value(cursor, static_cast<int>(end - *cursor), &out[i]) != 0) return -1;
    }
    return 0;
}

int GDS_value_decode_i32(const uint8_t* bytes, int length, int32_t* out)
{
    if (!bytes || !out || length <= 0) return -1;
    if (bytes[0] < GDSCodec::HeaderSmallInt32 || bytes[0] > 0x4F) return -1;
    int32_t value = 0;
    // -2 tells a cut-off integer from a wrong header, which gives -1: 49 2C with length 2 gives
    // -2, as three bytes are needed.
    if (GDSCodec::DecodeInt32Form(bytes, length, value) < 0) return -2;
    *out = value;
    return 0;
}

void GDS_set_allocator(GDS_alloc_fn allocate, GDS_release_fn release, GDS_realloc_fn reallocate, GDS_size_fn blockSize)
{
    if (!allocate || !release) return;  // half a set would free with the wrong function
    // A full set is installed as given. The block size function may be null here, because
    // BuiltReallocate, which calls it, is not in use.
    if (reallocate)
    {
        GDSCodec::GAllocate = allocate;
        GDSCodec::GRelease = release;
        GDSCodec::GReallocate = reallocate;
        GDSCodec::GBlockSize = blockSize;
        return;
    }
    if (blockSize)
    {
        GDSCodec::GAllocate = allocate;
        GDSCodec::GRelease = release;
        GDSCodec::GBlockSize = blockSize;
        GDSCodec::GReallocate = &GDSCodec::BuiltReallocate;
        return;
    }
    // With allocate and release alone, sizes are kept in a header in front of each block. The
    // wrappers installed below call this pair and handle the eight-byte offset.
    GDSCodec::GUserAllocate = allocate;
    GDSCodec::GUserRelease = release;
    GDSCodec::GAllocate = &GDSCodec::HeaderAllocate;
    GDSCodec::GRelease = &GDSCodec::HeaderRelease;
    GDSCodec::GBlockSize = &GDSCodec::HeaderBlockSize;
    GDSCodec::GReallocate = &GDSCodec::BuiltReallocate;
}

void GDS_get_allocator(GDS_alloc_fn* allocate, GDS_release_fn* release, GDS_realloc_fn* reallocate, GDS_size_fn* blockSize)
{
    if (allocate) *allocate = GDSCodec::GAllocate;
    if (release) *release = GDSCodec::GRelease;
    if (reallocate) *reallocate = GDSCodec::GReallocate;
    if (blockSize) *blockSize = GDSCodec::GBlockSize;
}

// Returns to the C runtime's functions; blocks from the previous set have to be released before
// this call.
void GDS_reset_allocator(void)
{
    GDSCodec::GAllocate = &std::malloc;
    GDSCodec::GRelease = &std::free;
    GDSCodec::GReallocate = &std::realloc;
    GDSCodec::GBlockSize = &GDSCodec::CRuntimeBlockSize;
    GDSCodec::GUserAllocate = nullptr;
    GDSCodec::GUserRelease = nullptr;
}

}  // extern "C"
