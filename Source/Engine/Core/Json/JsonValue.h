// FJsonValue: one JSON value of any type, as the engine's JSON helpers hand them out. Bodies
// exchanged with web services are built and read through these; the typed subclasses
// (FJsonValueString, FJsonValueNumber, ...) exist so that code can write
// MakeShared<FJsonValueString>("text") as it does with the engine.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/SharedPointer.h"

class FJsonObject;

DECLARE_LOG_CATEGORY_EXTERN(LogJson, Log, All);

enum class EJson
{
    None,
    Null,
    String,
    Number,
    Boolean,
    Array,
    Object,
};

class FJsonValue
{
public:
    EJson Type = EJson::None;

    FJsonValue() = default;
    virtual ~FJsonValue() = default;

    // Strict reads: true only when the value has that JSON type. The int32 and int64 forms
    // round to the nearest integer and refuse numbers outside their range.
    bool TryGetString(FString& outString) const;
    bool TryGetNumber(double& outNumber) const;
    bool TryGetNumber(int32& outNumber) const;
    bool TryGetNumber(int64& outNumber) const;
    bool TryGetBool(bool& outBool) const;
    bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& outArray) const;
    bool TryGetObject(const TSharedPtr<FJsonObject>*& outObject) const;

    // The value as a type, or a neutral default (with a log line) when it is another type.
    FString AsString() const;
    double AsNumber() const;
    bool AsBool() const;
    const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
    const TSharedPtr<FJsonObject>& AsObject() const;

    bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

    // Deep equality; object fields compare regardless of their order.
    static bool CompareEqual(const FJsonValue& a, const FJsonValue& b);

protected:
    void LogTypeMismatch(const char* wanted) const;

    FString m_string;
    double m_number = 0.0;
    bool m_bool = false;
    TArray<TSharedPtr<FJsonValue>> m_array;
    TSharedPtr<FJsonObject> m_object;
};

class FJsonValueNull : public FJsonValue
{
public:
    FJsonValueNull() { Type = EJson::Null; }
};

class FJsonValueString : public FJsonValue
{
public:
    explicit FJsonValueString(const FString& value) { Type = EJson::String; m_string = value; }
};

class FJsonValueNumber : public FJsonValue
{
public:
    explicit FJsonValueNumber(double value) { Type = EJson::Number; m_number = value; }
};

class FJsonValueBoolean : public FJsonValue
{
public:
    explicit FJsonValueBoolean(bool value) { Type = EJson::Boolean; m_bool = value; }
};

class FJsonValueArray : public FJsonValue
{
public:
    explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& value) { Type = EJson::Array; m_array = value; }
};

class FJsonValueObject : public FJsonValue
{
public:
    explicit FJsonValueObject(const TSharedPtr<FJsonObject>& value) { Type = EJson::Object; m_object = value; }
};
