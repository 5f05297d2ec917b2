/*
 * Converts FJsonValue trees to JSON text and back, with an nlohmann ordered_json tree as the step
 * between. Writing walks the tree recursively with a depth count, then dumps the result; reading
 * counts brackets in the raw text, parses it with exceptions off, checks the top-level type and
 * only then builds FJsonValue objects. The ordered variant keeps fields in the order they were
 * inserted. Each public method works on a local tree and assigns its output parameter last, so a
 * failed call leaves the caller's variable as it was.
 */
#include <nlohmann/json.hpp>

#include "Core/Json/JsonSerializer.h"

#include <cmath>

namespace
{
using FOrderedJson = nlohmann::ordered_json;

// Largest magnitude below which every integer is exact in a double (2^53).
constexpr double MaxExactInteger = 9007199254740992.0;

// Declared ahead because the object and array converters call it for their children and it calls
// them back for nested containers.
bool ToNlohmann(const TSharedPtr<FJsonValue>& value, FOrderedJson& out, int32 depth);

// depth is the level of this object itself, with the top level as 1, so 512 nested containers pass
// and the 513th is refused.
bool ObjectToNlohmann(const FJsonObject& object, FOrderedJson& out, int32 depth)
{
    // Tested before the fields are visited; a tree that contains itself would otherwise recurse
    // until the stack ran out.
    if (depth > FJsonSerializer::MaxDepth)
    {
        UE_LOG(LogJson, Warning, "FJsonSerializer::Serialize: nesting deeper than %d (a cycle?)", FJsonSerializer::MaxDepth);
        return false;
    }
    // A default-constructed json is null, so without this an object with no fields would come out
    // as null instead of {}.
    out = FOrderedJson::object();
    for (const auto& pair : object.Values)
    {
        FOrderedJson field;
        // One refused child fails the whole conversion. The half-filled out is of no use then, and
        // Serialize drops it.
        if (!ToNlohmann(pair.Value, field, depth + 1)) return false;
        out[pair.Key.GetStd()] = std::move(field);
    }
    return true;
}

bool ArrayToNlohmann(const TArray<TSharedPtr<FJsonValue>>& array, FOrderedJson& out, int32 depth)
{
    if (depth > FJsonSerializer::MaxDepth)
    {
        UE_LOG(LogJson, Warning, "FJsonSerializer::Serialize: nesting deeper than %d (a cycle?)", FJsonSerializer::MaxDepth);
        return false;
    }
    // As with objects, this makes an empty array [] rather than null.
    out = FOrderedJson::array();
    for (const TSharedPtr<FJsonValue>& item : array)
    {
        FOrderedJson element;
        if (!ToNlohmann(item, element, depth + 1)) return false;
        // Null items are pushed too, as null, so the elements after them keep their index.
        out.push_back(std::move(element));
    }
    return true;
}

// depth is the level this value would have as a container. Scalars ignore it, so a number inside a
// container at level 512 is still accepted.
bool ToNlohmann(const TSharedPtr<FJsonValue>& value, FOrderedJson& out, int32 depth)
{
    // A null pointer is written as an explicit null; the field or element is not dropped.
    if (!value)
    {
        out = nullptr;
        return true;
    }
    switch (value->Type)
    {
    case EJson::String:
    {
        FString text;
        value->TryGetString(text);
        out = text.GetStd();
        return true;
    }
    case EJson::Number:
    {
        // 3.0 is stored as the integer 3 and prints without a fraction, while 2.5 stays a double.
        // The finite test has to come first, and the magnitude limit keeps the cast to int64
        // within its range.
        double number = 0.0;
        value->TryGetNumber(number);
        // JSON has no NaN or infinity; null is what other writers emit for them.
        if (!std::isfinite(number)) out = nullptr;
        else if (std::trunc(number) == number && std::fabs(number) <= MaxExactInteger) out = static_cast<int64>(number);
        else out = number;
        return true;
    }
    case EJson::Boolean:
    {
        bool flag = false;
        value->TryGetBool(flag);
        out = flag;
        return true;
    }
    case EJson::Array:
    {
        const TArray<TSharedPtr<FJsonValue>>* array = nullptr;
        // The result needs no check: the type is already known to be Array, the only condition
        // TryGetArray tests, so the pointer is set.
        value->TryGetArray(array);
        return ArrayToNlohmann(*array, out, depth);
    }
    case EJson::Object:
    {
        const TSharedPtr<FJsonObject>* object = nullptr;
        // This fails for a value of type Object that holds no object, which is then written as
        // null instead of being dereferenced.
        if (!value->TryGetObject(object))
        {
            out = nullptr;
            return true;
        }
        // depth goes on unchanged, because the parent container already added one for this value.
        return ObjectToNlohmann(**object, out, depth);
    }
    case EJson::None:
    case EJson::Null:
    default:
        out = nullptr;
        return true;
    }
}

TSharedPtr<FJsonObject> ObjectFromNlohmann(const FOrderedJson& json);
TArray<TSharedPtr<FJsonValue>> ArrayFromNlohmann(const FOrderedJson& json);

// Only called on input whose depth was checked, so the recursion is bounded.
TSharedPtr<FJsonValue> FromNlohmann(const FOrderedJson& json)
{
    switch (json.type())
    {
    case FOrderedJson::value_t::string:
        return MakeShared<FJsonValueString>(FString(json.get_ref<const FOrderedJson::string_t&>()));
    case FOrderedJson::value_t::boolean:
        return MakeShared<FJsonValueBoolean>(json.get<FOrderedJson::boolean_t>());
    case FOrderedJson::value_t::number_integer:
        return MakeShared<FJsonValueNumber>(static_cast<double>(json.get<FOrderedJson::number_integer_t>()));
    // The parser yields this type for integers without a minus sign. A double cannot hold all of
    // them: 9007199254740993 is read as 9007199254740992.
    case FOrderedJson::value_t::number_unsigned:
        return MakeShared<FJsonValueNumber>(static_cast<double>(json.get<FOrderedJson::number_unsigned_t>()));
    case FOrderedJson::value_t::number_float:
        return MakeShared<FJsonValueNumber>(json.get<FOrderedJson::number_float_t>());
    case FOrderedJson::value_t::array:
        return MakeShared<FJsonValueArray>(ArrayFromNlohmann(json));
    case FOrderedJson::value_t::object:
        return MakeShared<FJsonValueObject>(ObjectFromNlohmann(json));
    default:
        return MakeShared<FJsonValueNull>();
    }
}

// Requires json to be an object, since get_ref throws on another type; both callers have checked
// that.
TSharedPtr<FJsonObject> ObjectFromNlohmann(const FOrderedJson& json)
{
    TSharedPtr<FJsonObject> object = MakeShared<FJsonObject>();
    for (const auto& item : json.get_ref<const FOrderedJson::object_t&>())
    {
        object->SetField(FString(item.first), FromNlohmann(item.second));
    }
    return object;
}

TArray<TSharedPtr<FJsonValue>> ArrayFromNlohmann(const FOrderedJson& json)
{
    TArray<TSharedPtr<FJsonValue>> array;
    const FOrderedJson::array_t& items = json.get_ref<const FOrderedJson::array_t&>();
    // Sized up front so that adding the items need not regrow the array.
    array.Reserve(static_cast<int32>(items.size()));
    for (const FOrderedJson& item : items)
    {
        array.Add(FromNlohmann(item));
    }
    return array;
}

// Brackets outside strings, counted before parsing so that neither the parser's tree nor our
// conversion of it ever goes deeper than MaxDepth.
bool DepthWithinLimit(std::string_view text)
{
    int32 depth = 0;
    bool inString = false;
    for (SIZE_T i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Skips the escaped character, so an escaped quote does not end the string. In "a\"["
            // the bracket still counts as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{')
        {
            // Counts as the writers do: 512 open brackets pass, the next one fails, and the scan
            // stops there.
            if (++depth > FJsonSerializer::MaxDepth) return false;
        }
        else if (c == ']' || c == '}') --depth;
    }
    // Unbalanced or mismatched brackets are not judged here; the parser rejects them.
    return true;
}

// Shared first half of both Deserialize forms. The depth scan must run before the parse, because
// it is what bounds the tree the parser builds.
bool ParseText(const FString& text, FOrderedJson& out)
{
    if (!DepthWithinLimit(text.View()))
    {
        UE_LOG(LogJson, Warning, "FJsonSerializer::Deserialize: JSON nested deeper than %d", FJsonSerializer::MaxDepth);
        return false;
    }
    // With exceptions off, a syntax error comes back as a discarded value, and so does empty text.
    out = FOrderedJson::parse(text.GetStd(), nullptr, /*allow_exceptions*/ false);
    if (out.is_discarded())
    {
        UE_LOG(LogJson, Warning, "FJsonSerializer::Deserialize: malformed JSON (%d bytes)", text.Len());
        return false;
    }
    return true;
}

FString Dump(const FOrderedJson& json, bool condensed)
{
    // Invalid UTF-8 in our strings is replaced rather than thrown about.
    return FString(json.dump(condensed ? -1 : 1, '\t', false, FOrderedJson::error_handler_t::replace));
}
}

bool FJsonSerializer::Serialize(const TSharedPtr<FJsonObject>& object, FString& outText, bool condensed)
{
    if (!object)
    {
        UE_LOG(LogJson, Warning, "FJsonSerializer::Serialize: no object");
        return false;
    }
    FOrderedJson json;
    // The top-level object counts as level 1.
    if (!ObjectToNlohmann(*object, json, 1)) return false;
    outText = Dump(json, condensed);
    return true;
}

bool FJsonSerializer::Serialize(const TArray<TSharedPtr<FJsonValue>>& array, FString& outText, bool condensed)
{
    FOrderedJson json;
    if (!ArrayToNlohmann(array, json, 1)) return false;
    outText = Dump(json, condensed);
    return true;
}

bool FJsonSerializer::Deserialize(const FString& text, TSharedPtr<FJsonObject>& outObject)
{
    FOrderedJson json;
    if (!ParseText(text, json)) return false;
    // Well-formed text can still have the wrong shape, such as [1] or 42, and ObjectFromNlohmann
    // must not be given that.
    if (!json.is_object())
    {
        UE_LOG(LogJson, Warning, "FJsonSerializer::Deserialize: top level is not an object");
        return false;
    }
    outObject = ObjectFromNlohmann(json);
    return true;
}

bool FJsonSerializer::Deserialize(const FString& text, TArray<TSharedPtr<FJsonValue>>& outArray)
{
    FOrderedJson json;
    if (!ParseText(text, json)) return false;
    if (!json.is_array())
    {
        UE_LOG(LogJson, Warning, "FJsonSerializer::Deserialize: top level is not an array");
        return false;
    }
    outArray = ArrayFromNlohmann(json);
    return true;
}
