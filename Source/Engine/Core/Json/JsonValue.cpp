/*
 * Reads and compares JSON values held in one class, where Type says which of the data members
 * counts. Reads come in two kinds: the TryGet methods report a mismatch by returning false and
 * leave the output alone, while the As methods log a warning and return a neutral default. Neither
 * kind converts between JSON types, so the string "1" is not readable as a number. Comparison
 * walks arrays and objects recursively and treats a missing value pointer as null.
 */
#include "Core/Json/JsonValue.h"

#include "Core/Json/JsonObject.h"

#include <cmath>
#include <limits>

// The one definition of the category; the serializer logs to it as well.
DEFINE_LOG_CATEGORY(LogJson);

namespace
{
const char* TypeName(EJson type)
{
    switch (type)
    {
    case EJson::None: return "None";
    case EJson::Null: return "Null";
    case EJson::String: return "String";
    case EJson::Number: return "Number";
    case EJson::Boolean: return "Boolean";
    case EJson::Array: return "Array";
    case EJson::Object: return "Object";
    }
    // Reached only when type holds a number that is none of the enumerators.
    return "Unknown";
}

// Rounds to the nearest integer when that fits [minValue, maxValue].
template <typename T>
bool RoundedInRange(double value, T& out)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. For int32, 2147483647.4
    // rounds to the maximum and passes, while 2147483647.5 becomes 2147483648 and is refused. The
    // negated test below also refuses NaN, for which every comparison is false.
    const double rounded = std::round(value);
    // Compare in double; the bounds of int64 are not all representable, hence < for the top.
    if (!(rounded >= static_cast<double>(std::numeric_limits<T>::min()) &&
          rounded < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
    {
        return false;
    }
    // Converted only after the range test, because casting an out-of-range double to an integer is
    // undefined.
    out = static_cast<T>(rounded);
    return true;
}
}

bool FJsonValue::TryGetString(FString& outString) const
{
    if (Type != EJson::String) return false;
    outString = m_string;
    return true;
}

bool FJsonValue::TryGetNumber(double& outNumber) const
{
    if (Type != EJson::Number) return false;
    outNumber = m_number;
    return true;
}

bool FJsonValue::TryGetNumber(int32& outNumber) const
{
    return Type == EJson::Number && RoundedInRange(m_number, outNumber);
}

bool FJsonValue::TryGetNumber(int64& outNumber) const
{
    return Type == EJson::Number && RoundedInRange(m_number, outNumber);
}

bool FJsonValue::TryGetBool(bool& outBool) const
{
    if (Type != EJson::Boolean) return false;
    outBool = m_bool;
    return true;
}

// Hands out a pointer into this value, not a copy, so it must not be used after the value is gone.
bool FJsonValue::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& outArray) const
{
    if (Type != EJson::Array) return false;
    outArray = &m_array;
    return true;
}

// Success guarantees a non-null object, so callers may dereference twice without a check. As with
// TryGetArray, the pointer refers into this value.
bool FJsonValue::TryGetObject(const TSharedPtr<FJsonObject>*& outObject) const
{
    if (Type != EJson::Object || !m_object) return false;
    outObject = &m_object;
    return true;
}

void FJsonValue::LogTypeMismatch(const char* wanted) const
{
    UE_LOG(LogJson, Warning, "Json Value of type '%s' used as a '%s'.", TypeName(Type), wanted);
}

FString FJsonValue::AsString() const
{
    if (Type != EJson::String) LogTypeMismatch("String");
    return Type == EJson::String ? m_string : FString();
}

double FJsonValue::AsNumber() const
{
    if (Type != EJson::Number) LogTypeMismatch("Number");
    return Type == EJson::Number ? m_number : 0.0;
}

bool FJsonValue::AsBool() const
{
    if (Type != EJson::Boolean) LogTypeMismatch("Boolean");
    return Type == EJson::Boolean && m_bool;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
    // The method returns a reference, so the default needs storage that outlives the call; one
    // constant empty array serves every mismatch.
    static const TArray<TSharedPtr<FJsonValue>> empty;
    if (Type != EJson::Array) LogTypeMismatch("Array");
    return Type == EJson::Array ? m_array : empty;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
    // The result can be null in two ways: on a type mismatch, which is logged, and for an Object
    // value that holds no object, which is not.
    static const TSharedPtr<FJsonObject> none;
    if (Type != EJson::Object) LogTypeMismatch("Object");
    return Type == EJson::Object ? m_object : none;
}

bool FJsonValue::CompareEqual(const FJsonValue& a, const FJsonValue& b)
{
    // Comes before the type test because None and Null are different types that count as equal.
    if (a.IsNull() && b.IsNull()) return true;
    if (a.Type != b.Type) return false;
    switch (a.Type)
    {
    case EJson::String: return a.m_string.Equals(b.m_string, ESearchCase::CaseSensitive);
    // Exact comparison without tolerance: 0.1 + 0.2 does not equal 0.3, and NaN does not equal
    // itself.
    case EJson::Number: return a.m_number == b.m_number;
    case EJson::Boolean: return a.m_bool == b.m_bool;
    case EJson::Array:
        // Equal lengths are what make indexing b with a's index valid in the loop.
        if (a.m_array.Num() != b.m_array.Num()) return false;
        for (int32 i = 0; i < a.m_array.Num(); ++i)
        {
            const TSharedPtr<FJsonValue>& x = a.m_array[i];
            const TSharedPtr<FJsonValue>& y = b.m_array[i];
            // A null pointer and an explicit null element are the same here. Settling that first
            // also keeps the recursive call from dereferencing a null pointer.
            const bool xNull = !x || x->IsNull();
            const bool yNull = !y || y->IsNull();
            if (xNull || yNull)
            {
                if (xNull != yNull) return false;
                continue;
            }
            if (!CompareEqual(*x, *y)) return false;
        }
        return true;
    case EJson::Object:
    {
        // With at least one side missing its object, the pointers match only when both are
        // missing.
        if (!a.m_object || !b.m_object) return a.m_object.Get() == b.m_object.Get();
        const FJsonObject& x = *a.m_object;
        const FJsonObject& y = *b.m_object;
        // Once the counts agree, finding each key of x in y is enough; y has no room for extra
        // keys.
        if (x.Values.Num() != y.Values.Num()) return false;
        for (const auto& pair : x.Values)
        {
            const TSharedPtr<FJsonValue>* other = y.Values.Find(pair.Key);
            // An absent field is not the same as a null one: {"a": null} and {"b": null} differ.
            if (!other) return false;
            const bool xNull = !pair.Value || pair.Value->IsNull();
            const bool yNull = !*other || (*other)->IsNull();
            if (xNull || yNull)
            {
                if (xNull != yNull) return false;
                continue;
            }
            if (!CompareEqual(*pair.Value, **other)) return false;
        }
        return true;
    }
    default:
        return true;
    }
}
