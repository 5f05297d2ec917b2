// FQGelfMessage: one log line as a GELF message (Graylog Extended Log Format), the JSON that the
// remote log output compresses and sends. FQLogLine is the line it is made from.
//
//   {"version":"1.0","host":"srv1","short_message":"Connection lost","timestamp":1767225600.007,
//    "level":4,"facility":"UE4","_Category":"LogNet","_InstanceId":"<32 hex digits>","_Game":"RKGame",
//    "_Map":"Sample","_AppName":"DAVadiDevezo","_BuildId":"official-4.8.0-0+++DAVadiDevezo"}
//
// Twelve keys in this order, no blanks; the timestamp and the level are bare numbers, every other
// value is a JSON string, escaped. Rendering appends to a buffer the caller keeps, so a device that
// sends many messages reuses its memory.
#pragma once

#include "Core/CoreMinimal.h"

#include <string_view>

// One line handed to the remote log output.
struct FQLogLine
{
    FString m_text;
    int32 m_verbosity = 0;  // ELogVerbosity: 1 Fatal, 2 Error, 3 Warning, 4 Display, 5 Log, 6 Verbose, 7 VeryVerbose
    FName m_category;
};

class FQGelfMessage
{
public:
    // The fields the message does not take from the line. Views: they must outlive the message.
    struct FContext
    {
        std::string_view m_hostName;
        std::string_view m_instanceId;  // 32 upper-case hex digits
        std::string_view m_game;
        std::string_view m_map;          // "" without an engine
        std::string_view m_appName;
    };

    // shortMessage and category are views too: the message only lives while it is rendered.
    // unixMillis: the send time, milliseconds since 1970-01-01 00:00 UTC.
    FQGelfMessage(std::string_view shortMessage, int32 verbosity, std::string_view category, const FContext& context, int64 unixMillis);

    // Appends the JSON text to out.
    void ToJson(FString& out) const;

    // GELF's syslog level of an engine verbosity: Fatal 2, Error 3, Warning 4, Display 5, Log 6,
    // Verbose and VeryVerbose 7, anything else 1.
    static int32 LevelFromVerbosity(int32 verbosity);
    // "1767225600.007": whole seconds since 1970 and the milliseconds of that second ("%i.%03i").
    static FString MakeTimestamp(int64 unixMillis);
    // Appends text as the inside of a JSON string: \" and \\, and every byte below 32 as \u00XX
    // (upper-case hex); everything else, UTF-8 included, as it is.
    static void EscapeJson(std::string_view text, FString& out);
    // "official-" and the engine version with all its parts; made once per process.
    static const FString& GetBuildId();

    int32 GetLevel() const { return m_level; }

private:
    std::string_view m_shortMessage;
    std::string_view m_category;
    const FContext& m_context;
    int32 m_level;
    char m_timestamp[32];  // "%i.%03i", made at construction
};
