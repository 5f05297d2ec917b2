// FQLootEvaluationLog: the readable trace of one loot evaluation, kept when loot logging is on for the
// player. Three texts of rising detail: the summary (Display and worse, and the first line whatever its
// verbosity), the log (up to Log) and the verbose text (up to Verbose). The parameters, the nested
// evaluations and the resulting loot definition share one log; only the evaluation that holds the
// parameters writes it.
#pragma once

#include "Core/CoreMinimal.h"

struct FQLootEvaluationLog
{
    // verbosity: the engine's number (2 Error, 3 Warning, 4 Display, 5 Log, 6 Verbose); depth: the
    // nesting level, three spaces of indentation each.
    void AddLine(int32 verbosity, const FString& text, int32 depth);

    FString m_summary;
    FString m_log;
    FString m_verbose;
};
