/*
 * Stores JSON fields in the Values map and offers typed access on top of it. Typed setters wrap
 * their argument in the matching FJsonValue subclass and go through SetField, while typed readers
 * look the field up and let the value object decide whether it can deliver the requested type. The
 * Get readers build on the TryGet ones, starting from a neutral default that survives a failed
 * read. An entry may hold a null pointer, so readers test both the lookup and the pointer.
 */
#include "Core/Json/JsonObject.h"

bool FJsonObject::HasField(const FString& fieldName) const
{
    return Values.Contains(fieldName);
}

bool FJsonObject::HasTypedField(const FString& fieldName, EJson type) const
{
    const TSharedPtr<FJsonValue> field = TryGetField(fieldName);
    // A null pointer here means either no such field or an entry stored without a value. HasField
    // tells them apart, and only the second counts as EJson::Null.
    if (!field) return type == EJson::Null && HasField(fieldName);
    return field->Type == type || (type == EJson::Null && field->IsNull());
}

// The returned shared pointer keeps the value alive even if the field is later removed or
// replaced. Callers that must distinguish an absent field from a null entry need HasField as well.
TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& fieldName) const
{
    const TSharedPtr<FJsonValue>* found = Values.Find(fieldName);
    return found ? *found : TSharedPtr<FJsonValue>();
}

void FJsonObject::SetField(const FString& fieldName, const TSharedPtr<FJsonValue>& value)
{
    Values.Add(fieldName, value);
}

void FJsonObject::RemoveField(const FString& fieldName)
{
    Values.Remove(fieldName);
}

void FJsonObject::SetStringField(const FString& fieldName, const FString& value)
{
    SetField(fieldName, MakeShared<FJsonValueString>(value));
}

void FJsonObject::SetNumberField(const FString& fieldName, double value)
{
    SetField(fieldName, MakeShared<FJsonValueNumber>(value));
}

void FJsonObject::SetBoolField(const FString& fieldName, bool value)
{
    SetField(fieldName, MakeShared<FJsonValueBoolean>(value));
}

void FJsonObject::SetObjectField(const FString& fieldName, const TSharedPtr<FJsonObject>& value)
{
    if (value)
    {
        SetField(fieldName, MakeShared<FJsonValueObject>(value));
    }
    else
    {
        // A null object is stored as an explicit JSON null, so the field still exists: HasField
        // returns true and HasTypedField matches EJson::Null.
        SetField(fieldName, MakeShared<FJsonValueNull>());
    }
}

void FJsonObject::SetArrayField(const FString& fieldName, const TArray<TSharedPtr<FJsonValue>>& value)
{
    SetField(fieldName, MakeShared<FJsonValueArray>(value));
}

bool FJsonObject::TryGetStringField(const FString& fieldName, FString& outString) const
{
    const TSharedPtr<FJsonValue> field = TryGetField(fieldName);
    return field && field->TryGetString(outString);
}

bool FJsonObject::TryGetNumberField(const FString& fieldName, double& outNumber) const
{
    const TSharedPtr<FJsonValue> field = TryGetField(fieldName);
    return field && field->TryGetNumber(outNumber);
}

bool FJsonObject::TryGetNumberField(const FString& fieldName, int32& outNumber) const
{
    const TSharedPtr<FJsonValue> field = TryGetField(fieldName);
    return field && field->TryGetNumber(outNumber);
}

bool FJsonObject::TryGetBoolField(const FString& fieldName, bool& outBool) const
{
    const TSharedPtr<FJsonValue> field = TryGetField(fieldName);
    return field && field->TryGetBool(outBool);
}

bool FJsonObject::TryGetObjectField(const FString& fieldName, const TSharedPtr<FJsonObject>*& outObject) const
{
    // The pointer handed out points into the stored value, which the map keeps alive.
    const TSharedPtr<FJsonValue>* field = Values.Find(fieldName);
    // Tests run in order: the entry exists, its pointer is set, then the value is asked for its
    // object. The result stays usable only while the entry keeps that value, so don't hold it
    // across a change to this field.
    return field && *field && (*field)->TryGetObject(outObject);
}

bool FJsonObject::TryGetArrayField(const FString& fieldName, const TArray<TSharedPtr<FJsonValue>>*& outArray) const
{
    const TSharedPtr<FJsonValue>* field = Values.Find(fieldName);
    return field && *field && (*field)->TryGetArray(outArray);
}

FString FJsonObject::GetStringField(const FString& fieldName) const
{
    FString result;
    // The return value can be ignored because a failed read leaves the default in place.
    TryGetStringField(fieldName, result);
    return result;
}

double FJsonObject::GetNumberField(const FString& fieldName) const
{
    double result = 0.0;
    TryGetNumberField(fieldName, result);
    return result;
}

int32 FJsonObject::GetIntegerField(const FString& fieldName) const
{
    int32 result = 0;
    // The int32 variable selects the integer overload, so a number that overload refuses comes
    // back as 0.
    TryGetNumberField(fieldName, result);
    return result;
}

bool FJsonObject::GetBoolField(const FString& fieldName) const
{
    bool result = false;
    TryGetBoolField(fieldName, result);
    return result;
}

TSharedPtr<FJsonObject> FJsonObject::GetObjectField(const FString& fieldName) const
{
    const TSharedPtr<FJsonObject>* result = nullptr;
    // The condition is evaluated first, so result is dereferenced only after a successful read.
    // The returned copy shares ownership and does not depend on the field staying in the map.
    return TryGetObjectField(fieldName, result) ? *result : TSharedPtr<FJsonObject>();
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& fieldName) const
{
    // Static because the function returns a reference: the fallback must outlive the call. Every
    // failed lookup shares this one array.
    static const TArray<TSharedPtr<FJsonValue>> empty;
    const TArray<TSharedPtr<FJsonValue>>* result = nullptr;
    return TryGetArrayField(fieldName, result) ? *result : empty;
}
