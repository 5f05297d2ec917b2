/*
 * Feeds JSON values to reflected properties in two steps: a value is first flattened to property
 * text, then the property found by name parses that text into the container. ToPropertyText calls
 * itself for array items and object fields, while ApplyProperties runs ApplyProperty on the fields
 * it does not skip and counts the failures. A failed field does not stop the ones after it. No
 * state is kept between calls.
 */
#include "Content/JsonPropertyImporter.h"

#include "Content/AssetPaths.h"
#include "CoreUObject/CoreUObject.h"

#include <charconv>
#include <cmath>

namespace
{
// A whole number is written without fraction or exponent: 150.0 gives "150", while 2.5 fails the
// floor test and gives "2.5". The 9.2e18 bound stays below the int64 limit of about 9.223e18, past
// which the cast would be undefined.
FString NumberText(double number)
{
    char buffer[64];
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.2e18)
    {
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<int64>(number));
        // to_chars writes no terminating zero, so the length has to come from the end pointer.
        return FString(buffer, static_cast<int32>(result.ptr - buffer));
    }
    // the shortest text that reads back as the same double
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
    return FString(buffer, static_cast<int32>(result.ptr - buffer));
}

void AppendQuoted(FString& out, const FString& text)
{
    UE::PropertyText::WriteQuoted(out, text);
}
}

FString FJsonPropertyImporter::ToPropertyText(const FJsonValue& value, bool bDelimited)
{
    FString out;
    switch (value.Type)
    {
    case EJson::String:
    {
        FString text;
        value.TryGetString(text);
        // Inside parentheses a comma or bracket in the string would read as structure, hence the
        // quotes; at the top level the text goes out unchanged.
        if (bDelimited) AppendQuoted(out, text);
        else out = text;
        break;
    }
    case EJson::Number:
    {
        double number = 0.0;
        value.TryGetNumber(number);
        out = NumberText(number);
        break;
    }
    case EJson::Boolean:
    {
        bool b = false;
        value.TryGetBool(b);
        out = b ? "True" : "False";
        break;
    }
    case EJson::Array:
    {
        const TArray<TSharedPtr<FJsonValue>>* items = nullptr;
        value.TryGetArray(items);
        out += "(";
        bool first = true;
        if (items)
        {
            for (const TSharedPtr<FJsonValue>& item : *items)
            {
                if (!first) out += ",";
                first = false;
                // A null pointer still gets its comma, so the items after it keep their positions.
                if (item) out += ToPropertyText(*item, true);
            }
        }
        out += ")";
        break;
    }
    case EJson::Object:
    {
        const TSharedPtr<FJsonObject>* object = nullptr;
        value.TryGetObject(object);
        out += "(";
        bool first = true;
        if (object && *object)
        {
            for (const auto& field : (*object)->Values)
            {
                if (!first) out += ",";
                first = false;
                // Keys go out as they are and values recurse as delimited: {"A":[1,2],"B":true}
                // becomes (A=(1,2),B=True).
                out += field.Key;
                out += "=";
                if (field.Value) out += ToPropertyText(*field.Value, true);
            }
        }
        out += ")";
        break;
    }
    case EJson::Null:
    case EJson::None:
    default:
        out = "None";
        break;
    }
    return out;
}

bool FJsonPropertyImporter::ApplyProperty(const UStruct* type, void* container, const FString& fieldName, const FJsonValue& value,
                                          const FString& context)
{
    // Linking declares the property names; a name the table does not know yet is no property.
    (void)type->GetOwnProperties();
    FProperty* property = type->FindPropertyByName(FName(*fieldName, FNAME_Find));
    if (!property)
    {
        UE_LOG(LogContent, Warning, "%s: %s has no property '%s'; the field is ignored", *context, *type->GetName(), *fieldName);
        return false;
    }
    const FString text = ToPropertyText(value, false);
    const char* buffer = *text;
    if (!property->GetOps().ImportText(buffer, property->ContainerPtrToValuePtr(container), false))
    {
        UE_LOG(LogContent, Warning, "%s: '%s' is not a valid value for %s.%s (%s); it keeps its value", *context, *text, *type->GetName(),
               *fieldName, *property->GetCPPType());
        return false;
    }
    return true;
}

int32 FJsonPropertyImporter::ApplyProperties(const UStruct* type, void* container, const FJsonObject& properties, const FString& context,
                                             const TArray<FString>* skipFields)
{
    int32 failures = 0;
    for (const auto& field : properties.Values)
    {
        if (skipFields && skipFields->Contains(field.Key)) continue;
        // A field without a value counts as failed and never reaches ApplyProperty; a skipped name
        // is not counted.
        if (!field.Value || !ApplyProperty(type, container, field.Key, *field.Value, context)) ++failures;
    }
    return failures;
}
