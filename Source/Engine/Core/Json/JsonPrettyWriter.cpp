/*
 * Turns a JSON value tree into indented text with tabs and CRLF line ends. WriteValue dispatches
 * on the value's type and calls WriteObject or WriteArray for containers, which call it back for
 * their children one level deeper. Strings and numbers go through AppendString and AppendNumber,
 * which keep the output valid UTF-8 and valid JSON. Failure comes from nesting that reaches
 * MaxDepth; it travels up as false through each caller, and the public Write functions then drop
 * their local text. On success they append to the caller's text and do not replace it.
 */
#include "Core/Json/JsonPrettyWriter.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* LineTerminator = "\r\n";
constexpr const char* ReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// ---------------------------------------------------------------------------------------------
// Utf8SequenceLength: the length of the well-formed UTF-8 sequence starting at text[i], 0 when the
// bytes there are not one (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut off).
// ---------------------------------------------------------------------------------------------
int32 Utf8SequenceLength(std::string_view text, SIZE_T i)
{
    const auto byte = [&](SIZE_T at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    int32 length = 0;
    // Bounds for the second byte, narrowed below for four lead bytes. After E0 it must be at least
    // A0 and after F0 at least 90, which excludes overlong forms; after ED at most 9F, which
    // excludes surrogates; after F4 at most 8F, which caps the range at U+10FFFF. For example, ED
    // A0 80 would encode U+D800 and is refused because A0 is above 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) { length = 3; low = 0xA0; }
    else if (lead == 0xED) { length = 3; high = 0x9F; }
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) { length = 4; low = 0x90; }
    else if (lead == 0xF4) { length = 4; high = 0x8F; }
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else return 0;
    // The length check must come before the reads that follow, or a sequence cut off at the end of
    // the text would be read past its end.
    if (i + static_cast<SIZE_T>(length) > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    // Third and fourth bytes have no special ranges, so being a continuation byte (binary
    // 10xxxxxx) is enough.
    for (int32 k = 2; k < length; ++k)
    {
        if ((byte(i + static_cast<SIZE_T>(k)) & 0xC0) != 0x80) return 0;
    }
    return length;
}

void AppendTabs(int32 depth, FString& out)
{
    for (int32 i = 0; i < depth; ++i) out.AppendChar('\t');
}

// Declared ahead because WriteObject and WriteArray recurse into it and it calls them.
bool WriteValue(const TSharedPtr<FJsonValue>& value, int32 depth, FString& out);

// Writes the opening brace where the cursor stands, each member on its own line at depth + 1, and
// the closing brace at depth. On false, out holds a partial object, so callers must discard it.
bool WriteObject(const FJsonObject& object, int32 depth, FString& out)
{
    // The root has depth 0, so MaxDepth nested containers are accepted and the next is refused,
    // even an empty one, because this test comes first. It also ends the recursion when an object
    // contains itself.
    if (depth >= FJsonPrettyWriter::MaxDepth)
    {
        UE_LOG(LogJson, Warning, "FJsonPrettyWriter::Write: nesting deeper than %d (a cycle?)", FJsonPrettyWriter::MaxDepth);
        return false;
    }
    if (object.Values.Num() == 0)
    {
        out.Append("{}");
        return true;
    }
    out.AppendChar('{');
    bool bFirst = true;
    for (const auto& pair : object.Values)
    {
        // The comma goes before every member but the first, so none trails after the last one,
        // which JSON forbids.
        if (!bFirst) out.AppendChar(',');
        bFirst = false;
        out.Append(LineTerminator);
        AppendTabs(depth + 1, out);
        FJsonPrettyWriter::AppendString(pair.Key, out);
        out.Append(": ");
        if (!WriteValue(pair.Value, depth + 1, out)) return false;
    }
    out.Append(LineTerminator);
    AppendTabs(depth, out);
    out.AppendChar('}');
    return true;
}

// Follows the same layout, depth limit and failure rule as WriteObject, but without keys. An empty
// array stays on one line as [].
bool WriteArray(const TArray<TSharedPtr<FJsonValue>>& array, int32 depth, FString& out)
{
    if (depth >= FJsonPrettyWriter::MaxDepth)
    {
        UE_LOG(LogJson, Warning, "FJsonPrettyWriter::Write: nesting deeper than %d (a cycle?)", FJsonPrettyWriter::MaxDepth);
        return false;
    }
    if (array.Num() == 0)
    {
        out.Append("[]");
        return true;
    }
    out.AppendChar('[');
    for (int32 i = 0; i < array.Num(); ++i)
    {
        if (i > 0) out.AppendChar(',');
        out.Append(LineTerminator);
        AppendTabs(depth + 1, out);
        if (!WriteValue(array[i], depth + 1, out)) return false;
    }
    out.Append(LineTerminator);
    AppendTabs(depth, out);
    out.AppendChar(']');
    return true;
}

// Writes one value at the current position, without leading indentation, since the containers have
// already placed the cursor. Only nested containers can make it return false. A null pointer, an
// object value without an object and an unknown type all become null, so the output keeps a value
// in every position.
bool WriteValue(const TSharedPtr<FJsonValue>& value, int32 depth, FString& out)
{
    if (!value)
    {
        out.Append("null");
        return true;
    }
    switch (value->Type)
    {
    case EJson::String:
    {
        FString text;
        value->TryGetString(text);
        FJsonPrettyWriter::AppendString(text, out);
        return true;
    }
    case EJson::Number:
    {
        double number = 0.0;
        value->TryGetNumber(number);
        FJsonPrettyWriter::AppendNumber(number, out);
        return true;
    }
    case EJson::Boolean:
    {
        bool flag = false;
        value->TryGetBool(flag);
        out.Append(flag ? "true" : "false");
        return true;
    }
    case EJson::Array:
    {
        const TArray<TSharedPtr<FJsonValue>>* array = nullptr;
        value->TryGetArray(array);
        // The depth is passed on unchanged: the container that called here already added one for
        // its children.
        return WriteArray(*array, depth, out);
    }
    case EJson::Object:
    {
        const TSharedPtr<FJsonObject>* object = nullptr;
        if (!value->TryGetObject(object) || !*object)
        {
            out.Append("null");
            return true;
        }
        return WriteObject(**object, depth, out);
    }
    case EJson::None:
    case EJson::Null:
    default:
        out.Append("null");
        return true;
    }
}
}

// ---------------------------------------------------------------------------------------------
// FJsonPrettyWriter::Write
// Builds into a local text so that a refused tree leaves the caller's text as it was.
// ---------------------------------------------------------------------------------------------
bool FJsonPrettyWriter::Write(const TSharedPtr<FJsonObject>& object, FString& outText)
{
    if (!object)
    {
        UE_LOG(LogJson, Warning, "FJsonPrettyWriter::Write: no object");
        return false;
    }
    FString text;
    if (!WriteObject(*object, 0, text)) return false;
    outText.Append(text);
    return true;
}

// Accepts any value as the root, and a null pointer is written as null, whereas the object
// overload refuses one.
bool FJsonPrettyWriter::Write(const TSharedPtr<FJsonValue>& value, FString& outText)
{
    FString text;
    if (!WriteValue(value, 0, text)) return false;
    outText.Append(text);
    return true;
}

void FJsonPrettyWriter::AppendNumber(double value, FString& outText)
{
    // JSON has no NaN or infinity; null is what other writers emit for them.
    if (!std::isfinite(value))
    {
        outText.Append("null");
        return;
    }
    // Seventeen significant digits are enough to read back the same double, at the price of output
    // such as 0.10000000000000001 for 0.1; whole numbers like 5 print without a decimal point. The
    // longest result, with sign, point and a three-digit exponent, is 24 characters, so 32 bytes
    // suffice.
    char buffer[32];
    const int written = std::snprintf(buffer, sizeof(buffer), "%.17g", value);
    outText.Append(buffer, written > 0 ? written : 0);
}

// Appends the text as a quoted JSON string. Well-formed multi-byte characters are copied as they
// are, not escaped; quotes, backslashes and control characters are escaped.
void FJsonPrettyWriter::AppendString(const FString& text, FString& outText)
{
    const std::string_view view = text.View();
    outText.AppendChar('"');
    // No increment in the header: each branch advances i itself, because a character can take one
    // to four bytes.
    for (SIZE_T i = 0; i < view.size();)
    {
        const char c = view[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80)
        {
            const int32 length = Utf8SequenceLength(view, i);
            if (length == 0)
            {
                outText.Append(ReplacementCharacter);
                // Skips just one byte, so decoding resumes at the next one and a valid character
                // after a bad byte is kept. A cut-off E2 82 therefore yields two replacement
                // characters.
                ++i;
            }
            else
            {
                outText.Append(view.data() + i, length);
                i += static_cast<SIZE_T>(length);
            }
            continue;
        }
        switch (c)
        {
        case '"': outText.Append("\\\""); break;
        case '\\': outText.Append("\\\\"); break;
        case '\b': outText.Append("\\b"); break;
        case '\f': outText.Append("\\f"); break;
        case '\n': outText.Append("\\n"); break;
        case '\r': outText.Append("\\r"); break;
        case '\t': outText.Append("\\t"); break;
        default:
            if (u < 0x20)
            {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(u));
                outText.Append(escape);
            }
            else
            {
                outText.AppendChar(c);
            }
            break;
        }
        ++i;
    }
    outText.AppendChar('"');
}
