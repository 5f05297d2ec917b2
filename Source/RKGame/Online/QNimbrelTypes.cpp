/*
 * Turns the allocation service's JSON text into records and records into JSON text. One Serialize
 * list per record drives both directions: FQJsonRecordSerializer either sets the named member on a
 * JSON object or reads it from there. Reading parses the text to an object and hands that to the
 * list; replies that hold arrays override the text form of FromJson and fill them through
 * ReadArray, which reads elements with the object form. Members that are absent or of another type
 * keep their value, so records are best read into fresh instances.
 */
#include "Online/QNimbrelTypes.h"

#include "Core/Json/JsonSerializer.h"
#include "Core/Json/JsonValue.h"
#include "Core/Strings/CString.h"

#include <cmath>
#include <cstdlib>

namespace QNimbrelJson
{
bool ValueAsText(const FJsonValue& value, FString& outText)
{
    switch (value.Type)
    {
    case EJson::String: return value.TryGetString(outText);
    case EJson::Number:
    {
        double number = 0.0;
        value.TryGetNumber(number);
        // Below 9.0e15 a double holds whole numbers exactly (the limit is 2^53, about 9.007e15)
        // and the cast to long long cannot overflow. Other values get 17 significant digits,
        // enough to restore the same double.
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.0e15)
            outText = FString::Printf("%lld", static_cast<long long>(number));
        else
            outText = FString::Printf("%.17g", number);
        return true;
    }
    case EJson::Boolean:
    {
        bool b = false;
        value.TryGetBool(b);
        outText = b ? "true" : "false";
        return true;
    }
    default: return false;
    }
}

// Reads the array member key element by element; elements that are not objects are skipped.
template <typename TRecord>
void ReadArray(const TSharedPtr<FJsonObject>& object, const char* key, TArray<TRecord>& out)
{
    // Emptied first, so a missing or mistyped array gives an empty result and a second read does
    // not append to the first.
    out.Empty();
    const TArray<TSharedPtr<FJsonValue>>* values = nullptr;
    if (!object->TryGetArrayField(key, values) || !values) return;
    for (const TSharedPtr<FJsonValue>& value : *values)
    {
        const TSharedPtr<FJsonObject>* element = nullptr;
        if (!value.IsValid() || value->Type != EJson::Object || !value->TryGetObject(element) || !element || !element->IsValid()) continue;
        TRecord record;
        // This is the object form of FromJson, which runs only the element's Serialize list. An
        // element type with an array of its own would not get that array filled here.
        record.FromJson(*element);
        out.Add(std::move(record));
    }
}

bool ParseObject(const FString& text, TSharedPtr<FJsonObject>& outObject)
{
    return FJsonSerializer::Deserialize(text, outObject) && outObject.IsValid();
}
}  // namespace QNimbrelJson

void FQJsonRecordSerializer::Serialize(const char* key, FString& value)
{
    if (!m_bReading)
    {
        m_object->SetStringField(key, value);
        return;
    }
    // The type test rules out conversion: a number sent for a text member is not turned into text
    // but leaves the member as it was.
    if (m_object->HasTypedField(key, EJson::String)) m_object->TryGetStringField(key, value);
}

void FQJsonRecordSerializer::Serialize(const char* key, int32& value)
{
    if (!m_bReading)
    {
        m_object->SetNumberField(key, value);
        return;
    }
    // The local keeps value untouched if the conversion fails. An interval sent as the text "500"
    // does not pass the type test either and leaves the default.
    int32 number = 0;
    if (m_object->HasTypedField(key, EJson::Number) && m_object->TryGetNumberField(key, number)) value = number;
}

void FQJsonRecordSerializer::Serialize(const char* key, TMap<FString, FString>& value)
{
    if (!m_bReading)
    {
        // Values are written as JSON strings, so a number that was read as 27015 goes back out as
        // "27015".
        TSharedPtr<FJsonObject> members = MakeShared<FJsonObject>();
        for (const auto& pair : value) members->SetStringField(pair.Key, pair.Value);
        m_object->SetObjectField(key, members);
        return;
    }
    const TSharedPtr<FJsonObject>* members = nullptr;
    if (!m_object->HasTypedField(key, EJson::Object) || !m_object->TryGetObjectField(key, members) || !members || !members->IsValid()) return;
    // Entries are added to whatever the map already holds; members without a text form, such as
    // null, are left out.
    for (const auto& pair : (*members)->Values)
    {
        FString text;
        if (pair.Value.IsValid() && QNimbrelJson::ValueAsText(*pair.Value, text)) value.Add(pair.Key, text);
    }
}

FString FQNimbrelJsonRecord::ToJson() const
{
    TSharedPtr<FJsonObject> object = MakeShared<FJsonObject>();
    FQJsonRecordSerializer writer(object, false);
    // writing reads the members only
    const_cast<FQNimbrelJsonRecord*>(this)->Serialize(writer);
    FString text;
    FJsonSerializer::Serialize(object, text);
    return text;
}

bool FQNimbrelJsonRecord::FromJson(const TSharedPtr<FJsonObject>& object)
{
    if (!object.IsValid()) return false;
    FQJsonRecordSerializer reader(object, true);
    Serialize(reader);
    // True means only that there was an object to read: {} succeeds with the members unchanged.
    return true;
}

bool FQNimbrelJsonRecord::FromJson(const FString& text)
{
    TSharedPtr<FJsonObject> object;
    // ParseObject must come first, as it fills the object that the second call reads.
    return QNimbrelJson::ParseObject(text, object) && FromJson(object);
}

void FQNimbrelQOSServer::Serialize(FQJsonRecordSerializer& s)
{
    s.Serialize("serverFqdn", serverFqdn);
    s.Serialize("serverSecureDeviceAddress", serverSecureDeviceAddress);
    s.Serialize("targetLocation", targetLocation);
}

bool FQNimbrelQOSServersResponse::FromJson(const FString& text)
{
    TSharedPtr<FJsonObject> object;
    // The array itself is required but may be empty, which succeeds with no servers.
    if (!QNimbrelJson::ParseObject(text, object) || !object->HasTypedField("qosServers", EJson::Array)) return false;
    QNimbrelJson::ReadArray(object, "qosServers", qosServers);
    return true;
}

void FQNimbrelVariantsRequest::Serialize(FQJsonRecordSerializer& s)
{
    s.Serialize("publisherOnly", publisherOnly);
    s.Serialize("restriction", restriction);
    s.Serialize("maxVariants", maxVariants);
    s.Serialize("locale", locale);
}

void FQNimbrelGsiSet::Serialize(FQJsonRecordSerializer& s)
{
    // The player counts are text members, so counts sent as bare JSON numbers are not taken.
    s.Serialize("gsiSetId", gsiSetId);
    s.Serialize("gsiSetName", gsiSetName);
    s.Serialize("maxAllowedPlayers", maxAllowedPlayers);
    s.Serialize("minRequiredPlayers", minRequiredPlayers);
    s.Serialize("selectionOrder", selectionOrder);
    s.Serialize("variantSchemaId", variantSchemaId);
}

void FQNimbrelGameVariant::Serialize(FQJsonRecordSerializer& s)
{
    // This key is spelt gamevariantId, while the cluster request writes gameVariantId; the key
    // strings are what appears in the JSON, so the two are not interchangeable.
    s.Serialize("gamevariantId", gamevariantId);
    s.Serialize("gameVariantSchemaId", gameVariantSchemaId);
    s.Serialize("isPublisher", isPublisher);
    s.Serialize("name", name);
    s.Serialize("map", map);
    s.Serialize("rank", rank);
    s.Serialize("version", version);
    s.Serialize("regions", regions);
    s.Serialize("flags", flags);
}

void FQNimbrelVariantSchema::Serialize(FQJsonRecordSerializer& s)
{
    s.Serialize("name", name);
    s.Serialize("schemaContent", schemaContent);
    s.Serialize("variantSchemaId", variantSchemaId);
}

bool FQNimbrelVariantsResponse::FromJson(const FString& text)
{
    TSharedPtr<FJsonObject> object;
    if (!QNimbrelJson::ParseObject(text, object)) return false;
    // Unlike the QoS reply, none of the three arrays is required: {} succeeds and leaves them
    // empty.
    QNimbrelJson::ReadArray(object, "gsiSets", gsiSets);
    QNimbrelJson::ReadArray(object, "variants", variants);
    QNimbrelJson::ReadArray(object, "variantSchemas", variantSchemas);
    return true;
}

void FQNimbrelClusterRequest::Serialize(FQJsonRecordSerializer& s)
{
    s.Serialize("serviceConfigId", serviceConfigId);
    s.Serialize("gsiSetId", gsiSetId);
    s.Serialize("ticketId", ticketId);
    s.Serialize("location", location);
    // Written as the JSON string "false" by default, not as a JSON boolean, because the member is
    // an FString.
    s.Serialize("abortIfQueued", abortIfQueued);
    s.Serialize("maxAllowedPlayers", maxAllowedPlayers);
    s.Serialize("sandboxId", sandboxId);
    s.Serialize("gameVariantId", gameVariantId);
}

void FQNimbrelClusterResponse::Serialize(FQJsonRecordSerializer& s)
{
    s.Serialize("fulfillmentState", fulfillmentState);
    // Stays 0 when the reply has no numeric interval, so whoever schedules the polls needs a lower
    // bound of its own.
    s.Serialize("pollIntervalMilliseconds", pollIntervalMilliseconds);
}

void FQNimbrelPortMapping::Serialize(FQJsonRecordSerializer& s)
{
    s.Serialize("Key", Key);
    // Uses the map overload, so a port may arrive as a number or as text; GetPortMapping gets text
    // either way.
    s.Serialize("Value", Value);
}

void FQNimbrelTicketStatus::Serialize(FQJsonRecordSerializer& s)
{
    s.Serialize("clusterId", clusterId);
    s.Serialize("description", description);
    s.Serialize("gameHostId", gameHostId);
    s.Serialize("hostName", hostName);
    s.Serialize("secureContext", secureContext);
    s.Serialize("status", status);
    s.Serialize("ticketId", ticketId);
    s.Serialize("titleId", titleId);
}

bool FQNimbrelTicketStatus::FromJson(const FString& text)
{
    TSharedPtr<FJsonObject> object;
    if (!QNimbrelJson::ParseObject(text, object)) return false;
    // The result can be ignored because ParseObject has already ensured a valid object. A reply
    // without portMappings still succeeds, with an empty list.
    FQNimbrelJsonRecord::FromJson(object);
    QNimbrelJson::ReadArray(object, "portMappings", portMappings);
    return true;
}

int32 FQNimbrelTicketStatus::GetPortMapping(const FString& name) const
{
    for (const FQNimbrelPortMapping& mapping : portMappings)
    {
        // The first mapping with this name decides: if it has no usable "external" member the
        // result is 0, even if a later mapping has the same name.
        if (!mapping.Key.Equals(name, ESearchCase::IgnoreCase)) continue;
        for (const auto& member : mapping.Value)
        {
            if (!member.Key.Equals("external", ESearchCase::IgnoreCase)) continue;
            const char* text = *member.Value;
            const char* end = text;
            const long long port = std::strtoll(text, const_cast<char**>(&end), 10);
            // strtoll stops at the first character that is no digit, so "27015/udp" gives 27015.
            // "udp" leaves end at text and gives 0, as do "0" and "70000"; a number too large for
            // long long is clamped and fails the range test.
            if (end == text || port < 1 || port > 65535) return 0;
            return static_cast<int32>(port);
        }
        return 0;
    }
    return 0;
}
