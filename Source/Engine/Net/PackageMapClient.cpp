/*
 * Writes and reads object references for one connection and registers the serializer that routes
 * net archives here. A reference is a packed id, then, unless the id is 0, one bit saying whether
 * an export follows. An export is a kind, for an inner object its outer as another such reference,
 * and a name, so SerializeObjectInternal and WriteExport or ReadExport call each other down the
 * outer chain. Writer and reader must stay in step bit for bit, since nothing in the stream marks
 * where a reference ends.
 */
#include "Net/PackageMapClient.h"

#include "Core/Serialization/NetObjectSerializer.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTypes.h"

IMPLEMENT_CLASS(UPackageMap, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(UPackageMapClient, "/Script/Engine", CLASS_None)

namespace
{
// Longest chain of inner exports in one reference (a component of a placed actor is 2 deep).
constexpr int32 MaxExportDepth = 8;

class FPackageMapObjectSerializer final : public INetObjectSerializer
{
public:
    bool SerializeObject(FArchive& ar, UPackageMap* map, UObject*& object) override
    {
        // No class is passed on this route, so the type check in
        // UPackageMapClient::SerializeObject does not apply to it.
        if (map) return map->SerializeObject(ar, nullptr, object);
        // no map: the comparison archives, which only need to tell one object from another
        FWeakObjectPtr weak(object);
        // The serial number goes with the index because an index can be reused: a new object in an
        // old slot must still compare as different.
        int32 index = object ? weak.GetObjectIndex() : INDEX_NONE;
        int32 serial = object ? weak.GetSerialNumber() : 0;
        ar << index << serial;
        if (ar.IsLoading()) object = nullptr;
        return ar.IsSaving();
    }
};

FPackageMapObjectSerializer GPackageMapObjectSerializer;
}

void UPackageMap::InstallNetObjectSerializer()
{
    if (INetObjectSerializer::Get() != &GPackageMapObjectSerializer) INetObjectSerializer::Register(&GPackageMapObjectSerializer);
}

// Clears what the previous connection was told, so a new one gets its exports again. The
// export-everything flag is left as it was.
void UPackageMapClient::Initialize(UNetConnection* connection, FNetGUIDCache* guidCache)
{
    m_connection = connection;
    m_guidCache = guidCache;
    m_exported.Reset();
    m_unmapped.Reset();
}

bool UPackageMapClient::SerializeObject(FArchive& ar, UClass* cls, UObject*& object)
{
    if (!m_guidCache)
    {
        if (ar.IsLoading()) object = nullptr;
        return false;
    }
    const bool bMapped = SerializeObjectInternal(ar, object, 0);
    // The reference has been read in full by now, so rejecting a wrong type leaves the archive at
    // the right bit for the next value.
    if (ar.IsLoading() && object && cls && !object->IsA(cls))
    {
        int32 heldBack = 0;
        // The limiter decides only whether the line is logged; the reference is read as null
        // either way.
        if (!m_connection || m_connection->AllowTrafficWarning(heldBack))
        {
            UE_LOG(LogNet, Warning, "UPackageMapClient: %s is not a %s; read as null%s", *object->GetName(), *cls->GetName(),
                   *FNetLogLimiter::HeldBackText(heldBack));
        }
        object = nullptr;
        return false;
    }
    return bMapped;
}

bool UPackageMapClient::SerializeObjectInternal(FArchive& ar, UObject*& object, int32 depth, FNetworkGUID* outGuid)
{
    const bool bServer = m_connection && m_connection->Driver && m_connection->Driver->IsServer();
    if (ar.IsSaving())
    {
        FNetworkGUID guid;
        FNetGuidExport exportData;
        bool bCanExport = false;
        // this connection has been told the id already (looked up once: most references are)
        bool bToldAlready = false;
        if (object && !object->IsPendingKill())
        {
            // Only the server hands out ids. A client looks up one it already has, and without one
            // falls back to the path below.
            guid = bServer ? m_guidCache->GetOrAssignNetGUID(object) : m_guidCache->GetNetGUID(object);
            bToldAlready = guid.IsValid() && !m_exportEverything && m_exported.Contains(guid);
            // the export (names and paths) is built only when it may be sent
            if (!bToldAlready) bCanExport = m_guidCache->MakeExport(object, exportData);
            if (!guid.IsValid() && bCanExport) guid = FNetworkGUID::PathOnly();
        }
        // Only id 0 gets here: null, an object pending kill, or one with neither id nor export.
        // All are written as 0 with no export bit, but only a real null returns true.
        if (!guid.IsValid() && !guid.IsPathOnly())
        {
            FNetworkGUID none;
            ar << none;
            return object == nullptr;
        }
        ar << guid;
        // For example, id 7 goes out first as 7, bit 1 and its export, and the next time as 7 and
        // bit 0. A path-only reference has no id to remember, so it carries its export every time.
        uint8 bSendExport = bCanExport && (guid.IsPathOnly() || !bToldAlready) ? 1 : 0;
        ar.SerializeBits(&bSendExport, 1);
        if (bSendExport)
        {
            WriteExport(ar, exportData, object, depth);
            // Ids sent while exporting everything are not remembered, because that packet may be
            // lost and the reliable stream must still carry the export.
            if (!m_exportEverything && !guid.IsPathOnly()) m_exported.Add(guid);
        }
        return true;
    }

    object = nullptr;
    FNetworkGUID guid;
    ar << guid;
    // Handed out before any early return, so ReadExport learns the outer's id even when the object
    // itself is not found.
    if (outGuid) *outGuid = guid;
    if (ar.IsError()) return false;
    // The writer sends no export bit after 0, so reading one here would shift everything that
    // follows.
    if (guid.Value == 0) return true;
    uint8 bHasExport = 0;
    ar.SerializeBits(&bHasExport, 1);
    if (bHasExport & 1)
    {
        FNetGuidExport exportData;
        UObject* outer = nullptr;
        // A server reads the export too, though it registers nothing from it: its bits must be
        // consumed to reach the next value.
        if (!ReadExport(ar, exportData, outer, depth)) return false;
        if (guid.IsPathOnly())
        {
            object = m_guidCache->ResolveExport(exportData, outer);
            if (!object && bServer) NoteUnresolvedPath(exportData);
            return object != nullptr;
        }
        // the server names its own objects: what a client says an id is, it ignores
        if (!bServer) m_guidCache->RegisterExport(guid, exportData);
    }
    else if (guid.IsPathOnly())
    {
        // A path-only id without a path names nothing, and no writer produces it, so the packet is
        // malformed.
        ar.SetError();
        return false;
    }
    object = m_guidCache->GetObjectFromNetGUID(guid);
    if (!object)
    {
        // only a client resolves later what it could not now; the server reads calls, which run once
        if (!bServer) m_unmapped.AddUnique(guid);
        return false;
    }
    return true;
}

void UPackageMapClient::NoteUnresolvedPath(const FNetGuidExport& exportData)
{
    int32 heldBack = 0;
    if (m_connection && !m_connection->AllowTrafficWarning(heldBack)) return;
    constexpr int32 ShownChars = 128;
    UE_LOG(LogNet, Warning, "UPackageMapClient: %s named %s'%s', which is not loaded here; read as null%s",
           m_connection ? *m_connection->Describe() : "a client", exportData.PathName.Len() > ShownChars ? "the object starting " : "the object ",
           *exportData.PathName.Left(ShownChars), *FNetLogLimiter::HeldBackText(heldBack));
}

void UPackageMapClient::WriteExport(FArchive& ar, const FNetGuidExport& exportData, const UObject* object, int32 depth)
{
    uint32 kind = static_cast<uint32>(exportData.Kind);
    ar.SerializeInt(kind, static_cast<uint32>(ENetGuidExportKind::Max));
    if (exportData.Kind == ENetGuidExportKind::Inner)
    {
        UObject* outer = depth < MaxExportDepth ? object->GetOuter() : nullptr;
        // The outer follows the same rules as any reference: one this connection already knows
        // costs its id and a zero bit, not its whole path.
        SerializeObjectInternal(ar, outer, depth + 1);
    }
    FString name = exportData.PathName;
    ar << name;
}

bool UPackageMapClient::ReadExport(FArchive& ar, FNetGuidExport& outExport, UObject*& outOuter, int32 depth)
{
    uint32 kind = 0;
    // Kind 0 is refused along with anything from Max up, so a received export always starts with a
    // real kind.
    if (!UE::Net::SerializeCheckedInt(ar, kind, static_cast<uint32>(ENetGuidExportKind::Max)) || kind == 0)
    {
        ar.SetError();
        return false;
    }
    outExport.Kind = static_cast<ENetGuidExportKind>(kind);
    outOuter = nullptr;
    if (outExport.Kind == ENetGuidExportKind::Inner)
    {
        // Depth 0 is the reference itself and each outer adds one, so this bounds the recursion a
        // packet can cause.
        if (depth >= MaxExportDepth)
        {
            ar.SetError();
            return false;
        }
        // keep the outer's id even when its object is not here yet: the inner object resolves with it
        SerializeObjectInternal(ar, outOuter, depth + 1, &outExport.OuterGUID);
        // The result of the nested read is ignored on purpose: an outer that is merely not found
        // is no error, only a broken stream is.
        if (ar.IsError()) return false;
        if (!outOuter && !outExport.OuterGUID.IsValid())
        {
            // an outer that is nothing: nothing can be inside it
            outExport.Kind = ENetGuidExportKind::None;
        }
    }
    ar << outExport.PathName;
    if (ar.IsError() || outExport.PathName.Len() > UE::Net::MaxNetStringBytes)
    {
        ar.SetError();
        return false;
    }
    return true;
}
