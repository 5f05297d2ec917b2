// FQMetricSample: one column of a metric series, its name and its value, so that a report can mix
// counts, measures and labels in one row ("server.metrics" carries a player count beside a map name).
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Json/JsonValue.h"

struct FQMetricSample
{
    // A text value: a JSON string.
    FQMetricSample(const FString& columnName, const FString& value);
    // A whole number: a JSON number (held as a double, as every JSON number is).
    FQMetricSample(const FString& columnName, int32 value);
    // A measure: a JSON number. NaN and infinities are kept here and sent as null (see FQMetricSeries).
    FQMetricSample(const FString& columnName, double value);

    FString m_columnName;  // one entry of the series' "columns"
    TSharedPtr<FJsonValue> m_value;  // the matching entry of its row in "points"; never null
};
