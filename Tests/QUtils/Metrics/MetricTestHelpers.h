// Helpers for the metrics tests: the text of a series and a reading of it as the store would.
#pragma once

#include "Core/Json/JsonSerializer.h"
#include "QMetricSeries.h"

#include <gtest/gtest.h>

namespace MetricTest
{
inline FString BytesToText(const TArray<uint8>& bytes)
{
    return FString(reinterpret_cast<const char*>(bytes.GetData()), bytes.Num());
}

inline FString SeriesText(const FQMetricSeries& series)
{
    TArray<uint8> bytes;
    series.ToJsonBytes(bytes);
    return BytesToText(bytes);
}

// The one object of a datagram, null (with a test failure) when the text is not "[" object "]".
inline TSharedPtr<FJsonObject> ParseDatagram(const FString& text)
{
    TArray<TSharedPtr<FJsonValue>> top;
    if (!FJsonSerializer::Deserialize(text, top))
    {
        ADD_FAILURE() << "not JSON: " << *text;
        return nullptr;
    }
    const TSharedPtr<FJsonObject>* object = nullptr;
    if (top.Num() != 1 || !top[0] || !top[0]->TryGetObject(object))
    {
        ADD_FAILURE() << "not one object in an array: " << *text;
        return nullptr;
    }
    return *object;
}

// The "points" row, which must be the only one.
inline TArray<TSharedPtr<FJsonValue>> OnlyRow(const FJsonObject& datagram)
{
    const TArray<TSharedPtr<FJsonValue>>& points = datagram.GetArrayField("points");
    const TArray<TSharedPtr<FJsonValue>>* row = nullptr;
    if (points.Num() != 1 || !points[0] || !points[0]->TryGetArray(row))
    {
        ADD_FAILURE() << "points does not hold exactly one row";
        return {};
    }
    return *row;
}

inline TArray<FString> Columns(const FJsonObject& datagram)
{
    TArray<FString> names;
    for (const TSharedPtr<FJsonValue>& column : datagram.GetArrayField("columns")) names.Add(column ? column->AsString() : FString());
    return names;
}
}
