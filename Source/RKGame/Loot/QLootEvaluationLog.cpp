#include "Loot/QLootEvaluationLog.h"

namespace
{
void AppendLootLogLine(FString& target, const FString& line)
{
    if (!target.IsEmpty()) target += "\n";
    target += line;
}
}  // namespace

void FQLootEvaluationLog::AddLine(int32 verbosity, const FString& text, int32 depth)
{
    FString line;
    for (int32 i = 0; i < depth; ++i) line += "   ";
    line += text;
    // the summary always opens with the first line, so it never stays empty while the others fill
    if (verbosity <= ELogVerbosity::Display || m_summary.IsEmpty()) AppendLootLogLine(m_summary, line);
    if (verbosity <= ELogVerbosity::Log) AppendLootLogLine(m_log, line);
    if (verbosity <= ELogVerbosity::Verbose) AppendLootLogLine(m_verbose, line);
}
