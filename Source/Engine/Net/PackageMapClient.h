// UPackageMapClient: the package map of one connection, over its driver's FNetGUIDCache. A reference
// is its NetGUID; the first time an id goes out on the reliable stream of a connection it carries its
// export (how the other side finds the object), afterwards the id alone. Unreliable writes always
// carry exports, since they may overtake the reliable packet that first did. A client names a static
// object the server never gave an id by path alone.
//
// While reading on a client, ids that could not be resolved are collected (TrackUnmapped), so the
// replication layer can keep the value and apply it again when those objects arrive. A server reads
// only calls, which run once: it keeps no such list, and a path resolves only to what it has loaded.
#pragma once

#include "Net/NetGUIDCache.h"
#include "Net/PackageMap.h"

class UNetConnection;

class UPackageMapClient : public UPackageMap
{
    DECLARE_CLASS(UPackageMapClient, UPackageMap)

public:
    using UPackageMap::UPackageMap;

    void Initialize(UNetConnection* connection, FNetGUIDCache* guidCache);
    bool SerializeObject(FArchive& ar, UClass* cls, UObject*& object) override;

    // Writes export every time (for the unreliable channel) while set.
    void SetExportEverything(bool bEverything) { m_exportEverything = bEverything; }
    // Reading: the ids met since the last reset whose objects were not found.
    void ResetTrackedUnmapped() { m_unmapped.Reset(); }
    const TArray<FNetworkGUID>& GetTrackedUnmapped() const { return m_unmapped; }
    FNetGUIDCache* GetGuidCache() const { return m_guidCache; }
    // Forgets which exports went out (a new connection, tests).
    void ResetExports() { m_exported.Reset(); }

private:
    void WriteExport(FArchive& ar, const FNetGuidExport& exportData, const UObject* object, int32 depth);
    bool ReadExport(FArchive& ar, FNetGuidExport& outExport, UObject*& outOuter, int32 depth);
    bool SerializeObjectInternal(FArchive& ar, UObject*& object, int32 depth, FNetworkGUID* outGuid = nullptr);
    // Server: a client named a path nothing loaded answers to (logged a few lines at a time).
    void NoteUnresolvedPath(const FNetGuidExport& exportData);

    UNetConnection* m_connection = nullptr;
    FNetGUIDCache* m_guidCache = nullptr;
    TSet<FNetworkGUID> m_exported;
    TArray<FNetworkGUID> m_unmapped;
    bool m_exportEverything = false;
};
