/* GDS_value: the tagged telemetry value and its codec, shared with the telemetry client library.
 *
 * A request is an array of 24-byte records (stride 24, little-endian). The server fills them with the
 * setters; the library measures, encodes, decodes, copies, owns and releases them through the
 * functions below, which the server's executable exports for it (GDSValueExports.list). The record
 * layout, the byte format and the result codes are the interface with that library: do not change
 * them. Plain C so that the library, written in C, includes the same header.
 *
 * Results are 0 for success and -1 for failure unless a function says otherwise.
 *
 * Ownership: a data or text record borrows its bytes (owned bit clear) or owns them (owned bit set).
 * Only GDS_value_setref and GDS_value_copy set the bit and only GDS_value_done releases an owned
 * buffer, through the installed release function; an owned buffer therefore comes from the installed
 * allocate function. The null bit is the library's marker: the codec never encodes or decodes it.
 *
 * No locks: the functions touch only what they are given, except the four memory-function pointers,
 * which GDS_set_allocator replaces on the game thread when a telemetry session starts.
 */
#ifndef GDS_VALUE_H
#define GDS_VALUE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    GDS_TYPE_NONE = 0,
    GDS_TYPE_BOOL = 1,
    GDS_TYPE_INT32 = 2,
    GDS_TYPE_INT64 = 3,
    GDS_TYPE_FLOAT32 = 4,
    GDS_TYPE_FLOAT64 = 5,
    GDS_TYPE_CRC16 = 6,
    GDS_TYPE_CRC32 = 7,
    GDS_TYPE_DATA = 8,
    GDS_TYPE_TEXT = 9,
    GDS_TYPE_LAST = GDS_TYPE_TEXT
};

/* flag word: bits 0-7 the type tag; the other bits not named here are kept as they are */
#define GDS_FLAG_TYPE_MASK 0xFFu
#define GDS_FLAG_OWNED 0x100u
#define GDS_FLAG_NULL 0x200u

/* the longest data or text: its length fits in three bytes */
#define GDS_MAX_BYTES 16777215

typedef struct GDS_value
{
    union
    {
        uint8_t b;
        int32_t i32;
        int64_t i64;
        float f32;
        double f64;
        uint16_t c16;
        uint32_t c32;
        const void* ptr; /* data and text */
    } payload;            /* offset 0 */
    int32_t length;       /* offset 8: data and text only */
    int32_t unused;       /* offset 12 */
    uint32_t flags;       /* offset 16 */
    uint32_t filler;      /* offset 20: never read or written */
} GDS_value;

/* bytes in and out: for text passed in, a negative length means zero-terminated (measured) */
typedef struct GDS_view
{
    const void* data;
    int32_t length;
} GDS_view;

typedef void* (*GDS_alloc_fn)(size_t size);
typedef void (*GDS_release_fn)(void* block);
typedef void* (*GDS_realloc_fn)(void* block, size_t size);
typedef size_t (*GDS_size_fn)(void* block);

/* ---- life of a record ---- */
/* type none, owned and null clear, payload and length 0 */
int GDS_value_init(GDS_value* value);
/* releases an owned data or text buffer, then resets as init */
int GDS_value_done(GDS_value* value);
/* all 24 bytes, then an owned copy of data or text; -1 (destination reset) when allocate fails; the
 * destination's previous contents are not released */
int GDS_value_copy(GDS_value* destination, const GDS_value* source);
/* the record takes over its data or text buffer (owned bit); the result means nothing */
int GDS_value_setref(GDS_value* value);

/* ---- setters: payload and tag only (an owned buffer must go through done first) ---- */
int GDS_value_set_bool(GDS_value* value, uint8_t b);
int GDS_value_set_int32(GDS_value* value, int32_t i);
int GDS_value_set_int64(GDS_value* value, int64_t i);
int GDS_value_set_float32(GDS_value* value, float f);
int GDS_value_set_float64(GDS_value* value, double f);
int GDS_value_set_crc16(GDS_value* value, uint16_t crc);
int GDS_value_set_crc32(GDS_value* value, uint32_t crc);
/* borrowed bytes; owned bit cleared; a length above GDS_MAX_BYTES (taken unsigned) is refused (-1,
 * type unchanged) */
int GDS_value_set_data(GDS_value* value, const GDS_view* view);
/* as data; a negative length is measured up to the terminator and written back into the view */
int GDS_value_set_text(GDS_value* value, GDS_view* view);
int GDS_value_set_type(GDS_value* value, int tag);
int GDS_value_set_isnull(GDS_value* value);

/* ---- getters: 0 and the payload when the record has the type, else -1 and the output untouched ---- */
int GDS_value_get_bool(const GDS_value* value, uint8_t* out);
int GDS_value_get_int32(const GDS_value* value, int32_t* out);
int GDS_value_get_int64(const GDS_value* value, int64_t* out);
int GDS_value_get_float32(const GDS_value* value, float* out);
int GDS_value_get_float64(const GDS_value* value, double* out);
int GDS_value_get_crc16(const GDS_value* value, uint16_t* out);
int GDS_value_get_crc32(const GDS_value* value, uint32_t* out);
/* the view is set to {null, 0} first; borrowed bytes */
int GDS_value_get_data(const GDS_value* value, GDS_view* out);
int GDS_value_get_text(const GDS_value* value, GDS_view* out);
/* 1 or 0 */
int GDS_value_get_isnull(const GDS_value* value);
/* the tag byte, 0-255 */
int GDS_value_get_type(const GDS_value* value);

/* ---- the byte format ---- */
/* what GDS_value_encode_values writes; 0 for no records; -1 for a record that cannot be encoded (tag
 * 0 or above 9, a data or text length outside 0..GDS_MAX_BYTES) or a total past INT32_MAX */
int GDS_value_encoded_byte_count(const GDS_value* values, int count);
/* writes the encodings one after another into out, which the caller sized with the byte count;
 * stops with -1 at a record that cannot be encoded (the ones before it are written) */
int GDS_value_encode_values(const GDS_value* values, int count, uint8_t* out);
/* one value at *cursor into out (type none first), cursor moved past it; -1, cursor kept, on an
 * invalid header or a value that runs past remaining. Data and text point into the input. */
int GDS_value_decode_value(const uint8_t** cursor, int remaining, GDS_value* out);
/* values until length bytes are used, maxCount are decoded or one fails (-1); the cursor ends after
 * the last value decoded; records after it are not touched; maxCount <= 0 reads nothing */
int GDS_value_decode_values(const uint8_t** cursor, int length, GDS_value* out, int maxCount);
/* one int32 form (headers 0x40-0x4F) at the start of bytes: -1 for null input, length <= 0 or another
 * header, -2 when the value's bytes do not fit in length */
int GDS_value_decode_i32(const uint8_t* bytes, int length, int32_t* out);

/* ---- memory functions (not exported) ---- */
/* Installs all four at once. Without reallocate but with block size, a reallocate is built from the
 * other three; without both, every block carries an 8-byte size header in front of it. */
void GDS_set_allocator(GDS_alloc_fn allocate, GDS_release_fn release, GDS_realloc_fn reallocate, GDS_size_fn blockSize);
/* the installed functions (blockSize may be the header reader) */
void GDS_get_allocator(GDS_alloc_fn* allocate, GDS_release_fn* release, GDS_realloc_fn* reallocate, GDS_size_fn* blockSize);
/* back to the C runtime's malloc, free, realloc and block size */
void GDS_reset_allocator(void);

#ifdef __cplusplus
}
#endif

#endif /* GDS_VALUE_H */
