// FQMetricSeries: a named series of metric columns with one row of values, the unit the metrics
// sender (QJSonUDP) turns into one datagram for the time-series store. Users build one per report,
// add a sample per column and hand it to QJSonUDP::SendData. The text is fixed by the store:
//
//   [{"name": <series name>, "columns": [<column names>], "points": [[<values>]]}]
//
// written pretty (one member a line, tabs, CR LF) with numbers as "%.17g", in UTF-8.
#pragma once

#include "Core/CoreMinimal.h"
#include "QMetricSample.h"

struct FQMetricSeries
{
    FQMetricSeries() = default;
    explicit FQMetricSeries(const FString& seriesName) : m_seriesName(seriesName) {}
    virtual ~FQMetricSeries() = default;

    // Columns keep the order they are added in.
    void AddSample(const FQMetricSample& sample) { m_samples.Add(sample); }

    // Appends the UTF-8 text of the datagram to output (no terminating zero); output is expected
    // empty. A number JSON cannot carry (NaN, infinity) is written as null, with a warning naming
    // the column, so the row keeps its columns in place.
    virtual void ToJsonBytes(TArray<uint8>& output) const;

    FString m_seriesName;  // "name" of the series
    TArray<FQMetricSample> m_samples;  // the columns, in the order they were added
};
