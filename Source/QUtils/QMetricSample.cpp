/*
 * Builds one named metric value, wrapping text as a JSON string and either number type as a JSON
 * number held as a double.
 */
#include "QMetricSample.h"

FQMetricSample::FQMetricSample(const FString& columnName, const FString& value)
    : m_columnName(columnName), m_value(MakeShared<FJsonValueString>(value))
{
}

FQMetricSample::FQMetricSample(const FString& columnName, int32 value)
    : m_columnName(columnName), m_value(MakeShared<FJsonValueNumber>(static_cast<double>(value)))
{
}

FQMetricSample::FQMetricSample(const FString& columnName, double value)
    : m_columnName(columnName), m_value(MakeShared<FJsonValueNumber>(value))
{
}
