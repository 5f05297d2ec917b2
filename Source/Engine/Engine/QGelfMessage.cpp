/*
 * Renders one log line as a single JSON object appended to the caller's string. The constructor
 * turns the verbosity into a level and formats the time; ToJson then writes the keys in fixed
 * order and passes the string values through EscapeJson. EscapeJson asks Utf8SequenceLength about
 * bytes from 0x80 up, so malformed text cannot spoil the output. The message holds views and a
 * reference to its context, so what they point at must live until rendering is done.
 */
#include "Engine/QGelfMessage.h"

#include "Core/Misc/App.h"

#include <cstdio>

namespace QGelfMessageJson
{
// The key is written without escaping, so pass only plain literals; bFirst leaves out the comma
// after the opening brace.
void AppendKey(FString& out, const char* key, bool bFirst)
{
    if (!bFirst) out.AppendChar(',');
    out.AppendChar('"');
    out.Append(key);
    out.Append("\":");
}

void AppendQuoted(FString& out, const char* key, std::string_view value, bool bFirst = false)
{
    AppendKey(out, key, bFirst);
    out.AppendChar('"');
    FQGelfMessage::EscapeJson(value, out);
    out.AppendChar('"');
}

// Bytes of the well-formed UTF-8 sequence at text[at] (RFC 3629: no overlong forms, no surrogates,
// nothing past U+10FFFF); 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t at)
{
    // The caller must pass an index inside text; only the bytes after the lead are checked against
    // the end.
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // Leads 80 to BF are continuation bytes, and C0 and C1 could only start overlong forms, so
    // they all end at the return of 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // The narrowed second byte shuts out bad code points: E0 80 80 fails as overlong (80 is
        // below A0), and ED A0 80 fails as surrogate U+D800 (A0 is above 9F).
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    else return 0;
    // A sequence cut off by the end of the text counts as malformed, and the reads below stay in
    // bounds.
    if (at + length > text.size()) return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) return 0;
    for (size_t i = 2; i < length; ++i)
    {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}
}  // namespace QGelfMessageJson

// ---------------------------------------------------------------------------------------------
// FQGelfMessage::FQGelfMessage
// ---------------------------------------------------------------------------------------------
FQGelfMessage::FQGelfMessage(std::string_view shortMessage, int32 verbosity, std::string_view category, const FContext& context, int64 unixMillis)
    : m_shortMessage(shortMessage), m_category(category), m_context(context), m_level(LevelFromVerbosity(verbosity))
{
    const int64 seconds = unixMillis / 1000;
    const int32 millis = static_cast<int32>(unixMillis % 1000);
    // The zero padding matters: 1767225600007 gives 1767225600 and 7, written as "1767225600.007",
    // whereas ".7" would mean 700 milliseconds.
    std::snprintf(m_timestamp, sizeof(m_timestamp), "%lld.%03d", static_cast<long long>(seconds), millis);
}

// ---------------------------------------------------------------------------------------------
// FQGelfMessage::ToJson
// ---------------------------------------------------------------------------------------------
void FQGelfMessage::ToJson(FString& out) const
{
    using namespace QGelfMessageJson;
    out.AppendChar('{');
    AppendQuoted(out, "version", "1.0", true);
    AppendQuoted(out, "host", m_context.m_hostName);
    AppendQuoted(out, "short_message", m_shortMessage);
    AppendKey(out, "timestamp", false);
    out.Append(m_timestamp);
    AppendKey(out, "level", false);
    out.AppendInt(m_level);
    AppendQuoted(out, "facility", "UE4");
    AppendQuoted(out, "_Category", m_category);
    AppendQuoted(out, "_InstanceId", m_context.m_instanceId);
    AppendQuoted(out, "_Game", m_context.m_game);
    AppendQuoted(out, "_Map", m_context.m_map);
    AppendQuoted(out, "_AppName", m_context.m_appName);
    const FString& buildId = GetBuildId();
    AppendQuoted(out, "_BuildId", buildId.View());
    out.AppendChar('}');
}

int32 FQGelfMessage::LevelFromVerbosity(int32 verbosity)
{
    // The level is the verbosity plus one, except that 7 stays 7, the last syslog level.
    switch (verbosity)
    {
    case 1: return 2;  // Fatal
    case 2: return 3;  // Error
    case 3: return 4;  // Warning
    case 4: return 5;  // Display
    case 5: return 6;  // Log
    case 6:
    case 7: return 7;  // Verbose, VeryVerbose
    default: return 1;
    }
}

FString FQGelfMessage::MakeTimestamp(int64 unixMillis)
{
    char text[32];
    // The longest int64 value needs 22 characters here, signs included, so 32 bytes are enough.
    std::snprintf(text, sizeof(text), "%lld.%03d", static_cast<long long>(unixMillis / 1000), static_cast<int32>(unixMillis % 1000));
    return FString(text);
}

void FQGelfMessage::EscapeJson(std::string_view text, FString& out)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
        {
            // a collector's JSON reader refuses the whole message for one stray byte (a client's
            // name in a warning): each byte that is not part of a well-formed sequence becomes U+FFFD
            const size_t length = QGelfMessageJson::Utf8SequenceLength(text, i);
            if (length == 0) out.Append("\\uFFFD");
            else out.Append(text.data() + i, static_cast<int32>(length));
            i += length == 0 ? 1 : length;
            continue;
        }
        if (c == '"' || c == '\\')
        {
            out.AppendChar('\\');
            out.AppendChar(c);
        }
        else if (byte < 32)
        {
            const char escaped[] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF]};
            out.Append(escaped, 6);
        }
        else
        {
            out.AppendChar(c);
        }
        ++i;
    }
}

// The static is built on the first call, and C++ makes concurrent first callers wait for it. The
// reference stays valid afterwards, so ToJson can take a view of it.
const FString& FQGelfMessage::GetBuildId()
{
    // the version string already carries "+<branch>" when the build has a branch name
    static const FString buildId = FString("official-") + FApp::GetEngineVersionString();
    return buildId;
}
