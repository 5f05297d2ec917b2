// FAnalyticsEventAttribute: one name and value handed to an analytics provider with an event or a
// session start.
#pragma once

#include "Core/Strings/UnrealString.h"

struct FAnalyticsEventAttribute
{
    FString AttrName;
    FString AttrValue;

    FAnalyticsEventAttribute() = default;
    FAnalyticsEventAttribute(const FString& name, const FString& value) : AttrName(name), AttrValue(value) {}
};
