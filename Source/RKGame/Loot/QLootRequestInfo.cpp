/*
 * Sends a loot position as its level reference and id, and on reading works out whether a named
 * level could not be found here.
 */
#include "Loot/QLootRequestInfo.h"

#include "Engine/Level.h"
#include "Net/PackageMap.h"

IMPLEMENT_STRUCT(FQLootRequestInfo, "/Script/RKGame")

void FQLootRequestInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_level", &FQLootRequestInfo::m_level);
    c.Property("m_positionID", &FQLootRequestInfo::m_positionID);
}

bool FQLootRequestInfo::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    UObject* level = m_level.Get();
    // the package map tells a null reference (mapped) from one it could not resolve
    bool bMapped = true;
    if (map) bMapped = map->SerializeObject(ar, ULevel::StaticClass(), level);
    else ar << level;
    ar << m_positionID;
    if (ar.IsLoading())
    {
        m_level = Cast<ULevel>(level);
        // A null level that mapped stays dynamic loot; a read error is reported through
        // bOutSuccess instead.
        m_levelUnresolved = !ar.IsError() && !bMapped && !m_level.Get();
    }
    bOutSuccess = !ar.IsError();
    return bOutSuccess;
}
