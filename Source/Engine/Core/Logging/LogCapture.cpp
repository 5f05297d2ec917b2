/*
 * Attaches itself to GLog on construction and stores the lines it is sent until it is cleared or
 * destroyed. Serialize adds lines and the queries filter them through Matches, with one mutex
 * guarding the list so that lines may arrive from other threads.
 */
#include "Core/Logging/LogCapture.h"

FLogCapture::FLogCapture() { GLog->AddOutputDevice(this); }

// Detached before the members go, so GLog keeps no pointer to a dead device.
FLogCapture::~FLogCapture() { GLog->RemoveOutputDevice(this); }

bool FLogCapture::Contains(const FString& text, const char* category, ELogVerbosity::Type severity) const
{
    return Count(text, category, severity) > 0;
}

int32 FLogCapture::Count(const FString& text, const char* category, ELogVerbosity::Type severity) const
{
    std::lock_guard lock(m_mutex);
    int32 count = 0;
    for (const FCapturedLogLine& line : m_lines)
    {
        if (Matches(line, category, severity) && line.Text.GetStd().find(text.GetStd()) != std::string::npos) ++count;
    }
    return count;
}

TArray<FCapturedLogLine> FLogCapture::Lines(const char* category, ELogVerbosity::Type severity) const
{
    std::lock_guard lock(m_mutex);
    // Returns copies, which stay valid after the lock is released or Clear is called.
    TArray<FCapturedLogLine> result;
    for (const FCapturedLogLine& line : m_lines)
    {
        if (Matches(line, category, severity)) result.Add(line);
    }
    return result;
}

TArray<FString> FLogCapture::Texts(const char* category, ELogVerbosity::Type severity) const
{
    TArray<FString> result;
    // Lines takes the mutex itself; locking it here as well would deadlock, since std::mutex is
    // not recursive.
    for (const FCapturedLogLine& line : Lines(category, severity)) result.Add(line.Text);
    return result;
}

void FLogCapture::Clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.Empty();
}

void FLogCapture::Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category)
{
    FCapturedLogLine line;
    line.Category = category ? category : "";
    line.Verbosity = verbosity;
    line.Text = text ? text : "";
    std::lock_guard lock(m_mutex);
    m_lines.Add(std::move(line));
}

bool FLogCapture::Matches(const FCapturedLogLine& line, const char* category, ELogVerbosity::Type severity)
{
    // Higher values are less severe, so a Warning filter drops Display.
    if (line.Verbosity > severity) return false;
    return !category || line.Category.Equals(FString(category), ESearchCase::IgnoreCase);
}
