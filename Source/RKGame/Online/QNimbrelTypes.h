// The Nimbrel allocation service's JSON records: the four replies the client reads and the two
// request bodies it writes. A record writes its members in Serialize order; reading takes a member
// only when it has the expected JSON type (string, number, object) and leaves the default otherwise;
// extra members are ignored. Array elements that are not objects are skipped. The service is outside
// input: nothing here trusts a reply's shape.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Json/JsonObject.h"

// Writes members into, or reads them out of, one JSON object.
class FQJsonRecordSerializer
{
public:
    FQJsonRecordSerializer(const TSharedPtr<FJsonObject>& object, bool bReading) : m_object(object), m_bReading(bReading) {}

    void Serialize(const char* key, FString& value);
    void Serialize(const char* key, int32& value);
    // Each member of the object, taken as text (numbers and booleans as their text).
    void Serialize(const char* key, TMap<FString, FString>& value);

private:
    TSharedPtr<FJsonObject> m_object;
    bool m_bReading;
};

struct FQNimbrelJsonRecord
{
    virtual ~FQNimbrelJsonRecord() = default;
    // The record as one condensed JSON object in Serialize order.
    virtual FString ToJson() const;
    virtual bool FromJson(const TSharedPtr<FJsonObject>& object);
    // False when the text is not a JSON object (or lacks what the record requires).
    virtual bool FromJson(const FString& text);
    virtual void Serialize(FQJsonRecordSerializer& serializer) = 0;
};

struct FQNimbrelQOSServer : FQNimbrelJsonRecord
{
    FString serverFqdn;
    FString serverSecureDeviceAddress;
    FString targetLocation;
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelQOSServersResponse : FQNimbrelJsonRecord
{
    TArray<FQNimbrelQOSServer> qosServers;
    using FQNimbrelJsonRecord::FromJson;
    // Fails without a "qosServers" array.
    bool FromJson(const FString& text) override;
    void Serialize(FQJsonRecordSerializer&) override {}
};

struct FQNimbrelVariantsRequest : FQNimbrelJsonRecord
{
    FString publisherOnly = "False";
    FString restriction;
    int32 maxVariants = 100;
    FString locale = "en-us";
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelGsiSet : FQNimbrelJsonRecord
{
    FString gsiSetId;
    FString gsiSetName;
    FString maxAllowedPlayers;
    FString minRequiredPlayers;
    FString selectionOrder;
    FString variantSchemaId;
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelGameVariant : FQNimbrelJsonRecord
{
    FString gamevariantId;
    FString gameVariantSchemaId;
    FString isPublisher;
    FString name;
    FString map;
    int32 rank = 0;
    FString version;
    FString regions;
    FString flags;
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelVariantSchema : FQNimbrelJsonRecord
{
    FString name;
    FString schemaContent;
    FString variantSchemaId;
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelVariantsResponse : FQNimbrelJsonRecord
{
    TArray<FQNimbrelGsiSet> gsiSets;
    TArray<FQNimbrelGameVariant> variants;
    TArray<FQNimbrelVariantSchema> variantSchemas;
    using FQNimbrelJsonRecord::FromJson;
    bool FromJson(const FString& text) override;
    void Serialize(FQJsonRecordSerializer&) override {}
};

struct FQNimbrelClusterRequest : FQNimbrelJsonRecord
{
    FString serviceConfigId;
    FString gsiSetId;
    FString ticketId;
    FString location;
    FString abortIfQueued = "false";
    FString maxAllowedPlayers;
    FString sandboxId;
    FString gameVariantId;
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelClusterResponse : FQNimbrelJsonRecord
{
    FString fulfillmentState;
    int32 pollIntervalMilliseconds = 0;
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelPortMapping : FQNimbrelJsonRecord
{
    FString Key;
    TMap<FString, FString> Value;
    void Serialize(FQJsonRecordSerializer& s) override;
};

struct FQNimbrelTicketStatus : FQNimbrelJsonRecord
{
    FString clusterId;
    FString description;
    FString gameHostId;
    FString hostName;
    FString secureContext;
    FString status;
    FString ticketId;
    FString titleId;
    // read by FromJson(text), not part of Serialize (so ToJson, used for logs, leaves it out)
    TArray<FQNimbrelPortMapping> portMappings;
    using FQNimbrelJsonRecord::FromJson;
    bool FromJson(const FString& text) override;
    void Serialize(FQJsonRecordSerializer& s) override;

    // The port of the first mapping named name (case ignored), its member "external"; 0 when either is
    // missing, the text does not start with a number, or the number is no port (1..65535).
    int32 GetPortMapping(const FString& name) const;
};
