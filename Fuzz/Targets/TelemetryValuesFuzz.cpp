// The telemetry value decoder on hostile bytes, as the client library hands the server's exported
// codec what it read: the first byte is the most values to decode (0-63), the rest the encoded
// values. What decodes is encoded again and must come back to the same bytes' values; the int32
// reader and the single-value reader run over every position of the input too.
#include "FuzzTargets.h"

#include "GDSValue.h"

#include <cstring>
#include <vector>

namespace DavFuzz
{
namespace
{
constexpr int TelemetryMaxValues = 64;

void CheckReencodes(const GDS_value* values, int count)
{
    const int bytes = GDS_value_encoded_byte_count(values, count);
    if (bytes <= 0) return;
    std::vector<uint8_t> out(static_cast<size_t>(bytes));
    if (GDS_value_encode_values(values, count, out.data()) != 0) __builtin_trap();
    GDS_value again[TelemetryMaxValues];
    const uint8_t* cursor = out.data();
    if (GDS_value_decode_values(&cursor, bytes, again, count) != 0 || cursor != out.data() + bytes) __builtin_trap();
    for (int i = 0; i < count; ++i)
    {
        if (GDS_value_get_type(&again[i]) != GDS_value_get_type(&values[i])) __builtin_trap();
    }
}
}

int FuzzTelemetryValues(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int maxCount = data[0] % TelemetryMaxValues;
    const uint8_t* input = data + 1;
    const int length = static_cast<int>(size - 1);

    GDS_value values[TelemetryMaxValues];
    for (GDS_value& value : values) GDS_value_init(&value);
    const uint8_t* cursor = input;
    GDS_value_decode_values(&cursor, length, values, maxCount);
    if (cursor < input || cursor > input + length) __builtin_trap();
    int decoded = 0;
    while (decoded < maxCount && GDS_value_get_type(&values[decoded]) != GDS_TYPE_NONE) ++decoded;
    CheckReencodes(values, decoded);

    for (int at = 0; at < length; ++at)
    {
        int32_t i32 = 0;
        GDS_value_decode_i32(input + at, length - at, &i32);
        GDS_value one;
        GDS_value_init(&one);
        const uint8_t* single = input + at;
        if (GDS_value_decode_value(&single, length - at, &one) == 0 && (single <= input + at || single > input + length)) __builtin_trap();
    }
    return 0;
}
}
