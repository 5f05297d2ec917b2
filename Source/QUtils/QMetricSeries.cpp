#include "QMetricSeries.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonPrettyWriter.h"
#include "QUtilsModule.h"

#include <cmath>

namespace
{
// ---------------------------------------------------------------------------------------------
// WarnOfUnsendableNumbers: the store would refuse "nan" or "inf", and dropping the column would shift
// every later value under the wrong name, so such a value goes out as null and is reported here.
// ---------------------------------------------------------------------------------------------
void WarnOfUnsendableNumbers(const FQMetricSeries& series)
{
    for (const FQMetricSample& sample : series.m_samples)
    {
        double number = 0.0;
        if (sample.m_value && sample.m_value->TryGetNumber(number) && !std::isfinite(number))
        {
            UE_LOG(LogQJsonUDP, Warning, "QJSonUDP: column %s of series %s holds %s, which JSON cannot carry; sent as null. ",
                   *sample.m_columnName, *series.m_seriesName, *FString::SanitizeFloat(number));
        }
    }
}
}

// ---------------------------------------------------------------------------------------------
// FQMetricSeries::ToJsonBytes
// ---------------------------------------------------------------------------------------------
void FQMetricSeries::ToJsonBytes(TArray<uint8>& output) const
{
    WarnOfUnsendableNumbers(*this);

    TArray<TSharedPtr<FJsonValue>> columns;
    TArray<TSharedPtr<FJsonValue>> row;
    columns.Reserve(m_samples.Num());
    row.Reserve(m_samples.Num());
    for (const FQMetricSample& sample : m_samples)
    {
        columns.Add(MakeShared<FJsonValueString>(sample.m_columnName));
        row.Add(sample.m_value);
    }
    TArray<TSharedPtr<FJsonValue>> points;
    points.Add(MakeShared<FJsonValueArray>(row));

    TSharedPtr<FJsonObject> object = MakeShared<FJsonObject>();
    object->SetStringField("name", m_seriesName);
    object->SetArrayField("columns", columns);
    object->SetArrayField("points", points);

    FString text("[");
    if (!FJsonPrettyWriter::Write(object, text)) return;
    text.AppendChar(']');

    // FString holds UTF-8 already, so its bytes are the datagram.
    const std::string& bytes = text.GetStd();
    output.Append(reinterpret_cast<const uint8*>(bytes.data()), static_cast<int32>(bytes.size()));
}
