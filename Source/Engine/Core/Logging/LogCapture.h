// A test's view of the log: while it lives it is attached to GLog and keeps every line that passed
// its category's verbosity, so a test can assert on the system's own texts:
//   FLogCapture capture;
//   RunTheThing();
//   EXPECT_EQ(capture.Count("no pawn for", "LogQAI", ELogVerbosity::Warning), 1);
// Queries take an optional category (nullptr: any) and a severity: lines at that verbosity or more
// severe are kept (Warning keeps Warning, Error and Fatal; the default All keeps everything).
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Logging/OutputDevice.h"

#include <mutex>

struct FCapturedLogLine
{
    FString Category;
    ELogVerbosity::Type Verbosity = ELogVerbosity::Log;
    FString Text;
};

class FLogCapture : public FOutputDevice
{
public:
    FLogCapture();
    ~FLogCapture() override;
    FLogCapture(const FLogCapture&) = delete;
    FLogCapture& operator=(const FLogCapture&) = delete;

    // queries; text is a case-sensitive substring of the line's text ("" matches every line)
    bool Contains(const FString& text, const char* category = nullptr, ELogVerbosity::Type severity = ELogVerbosity::All) const;
    int32 Count(const FString& text, const char* category = nullptr, ELogVerbosity::Type severity = ELogVerbosity::All) const;
    TArray<FCapturedLogLine> Lines(const char* category = nullptr, ELogVerbosity::Type severity = ELogVerbosity::All) const;
    // The texts alone, in order, for readable test failures.
    TArray<FString> Texts(const char* category = nullptr, ELogVerbosity::Type severity = ELogVerbosity::All) const;
    void Clear();

    // FOutputDevice
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override;

private:
    static bool Matches(const FCapturedLogLine& line, const char* category, ELogVerbosity::Type severity);

    mutable std::mutex m_mutex;
    TArray<FCapturedLogLine> m_lines;
};
