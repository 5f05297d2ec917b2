// FQLootRequestInfo: names one loot position, by its level and its id there. Dynamic loot (positions
// the loot manager made at run time) stands under no level, by its dynamic loot id; a static position
// and dynamic loot may carry the same number.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"

class ULevel;
class UPackageMap;

struct FQLootRequestInfo
{
    DECLARE_STRUCT(FQLootRequestInfo)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The reflected members as they always travelled; on reading, a level the other side named but
    // this side can not find (streamed out, never loaded) is remembered in m_levelUnresolved.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);
    // A level was named that is not here now: read unresolved, or gone since (destroyed, or streamed
    // out and on its way). Such a request names no dynamic loot, though m_level reads null.
    bool NamesMissingLevel() const { return m_levelUnresolved || (!m_level.Get() && (m_level.IsStale() || m_level.Get(true))); }

    TWeakObjectPtr<ULevel> m_level;  // null: dynamic loot
    int32 m_positionID = -1;
    bool m_levelUnresolved = false;  // set by NetSerialize only; never travels
};
