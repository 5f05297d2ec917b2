#include "Engine/QGelfMessage.h"

#include "Core/Misc/App.h"

#include <cstdio>

namespace QGelfMessageJson
{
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
}  // namespace QGelfMessageJson

// ---------------------------------------------------------------------------------------------
// FQGelfMessage::FQGelfMessage
// ---------------------------------------------------------------------------------------------
FQGelfMessage::FQGelfMessage(std::string_view shortMessage, int32 verbosity, std::string_view category, const FContext& context, int64 unixMillis)
    : m_shortMessage(shortMessage), m_category(category), m_context(context), m_level(LevelFromVerbosity(verbosity))
{
    const int64 seconds = unixMillis / 1000;
    const int32 millis = static_cast<int32>(unixMillis % 1000);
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
    std::snprintf(text, sizeof(text), "%lld.%03d", static_cast<long long>(unixMillis / 1000), static_cast<int32>(unixMillis % 1000));
    return FString(text);
}

void FQGelfMessage::EscapeJson(std::string_view text, FString& out)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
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
    }
}

const FString& FQGelfMessage::GetBuildId()
{
    // the version string already carries "+<branch>" when the build has a branch name
    static const FString buildId = FString("official-") + FApp::GetEngineVersionString();
    return buildId;
}
