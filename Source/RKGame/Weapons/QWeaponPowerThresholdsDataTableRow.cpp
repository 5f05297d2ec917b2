/*
 * Looks up a row of weapon power points by name and reads single tiers from it. GetByName goes
 * from the engine to its current world, from there to the world settings and their table, and
 * gives null as soon as a step is missing. GetThreshold then works on the found row alone, so
 * callers must check the row for null first.
 */
#include "Weapons/QWeaponPowerThresholdsDataTableRow.h"

#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQWeaponPowerThresholdsDataTableRow, "/Script/RKGame")

namespace
{
// The engine's current world: the first world context that has one.
UWorld* CurrentWorld()
{
    if (!GEngine) return nullptr;
    for (const FWorldContext* context : GEngine->GetWorldContexts())
    {
        // Contexts without a world are passed over; with several worlds loaded, the first in the
        // engine's order decides which table is read.
        if (context && context->World()) return context->World();
    }
    return nullptr;
}
}

void FQWeaponPowerThresholdsDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_tier1Points", &FQWeaponPowerThresholdsDataTableRow::m_tier1Points, CPF_Edit);
    c.Property("m_tier2Points", &FQWeaponPowerThresholdsDataTableRow::m_tier2Points, CPF_Edit);
    c.Property("m_tier3Points", &FQWeaponPowerThresholdsDataTableRow::m_tier3Points, CPF_Edit);
    c.Property("m_tier4Points", &FQWeaponPowerThresholdsDataTableRow::m_tier4Points, CPF_Edit);
    c.Property("m_tier5Points", &FQWeaponPowerThresholdsDataTableRow::m_tier5Points, CPF_Edit);
}

const FQWeaponPowerThresholdsDataTableRow* FQWeaponPowerThresholdsDataTableRow::GetByName(FName rowName)
{
    UWorld* world = CurrentWorld();
    if (!world) return nullptr;
    const AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
    UQDataTable* table = settings ? settings->GetWeaponPowerPointsDataTable() : nullptr;
    // Settings of another class than AQWorldSettings end here too, because the cast then gives
    // null and no table is asked for.
    if (!table)
    {
        UE_LOG(LogQWeapon, Warning, "FQWeaponPowerThresholdsDataTableRow::GetByName: no datatable");
        return nullptr;
    }
    return table->FindRowOverride<FQWeaponPowerThresholdsDataTableRow>(rowName, FString(), false);
}

// The argument counts from 0 but the fields from 1: GetThreshold(2) returns m_tier3Points. A
// result of 0 may mean a tier outside 0..4 or a field left at its default.
int32 FQWeaponPowerThresholdsDataTableRow::GetThreshold(int32 tier) const
{
    switch (tier)
    {
        case 0: return m_tier1Points;
        case 1: return m_tier2Points;
        case 2: return m_tier3Points;
        case 3: return m_tier4Points;
        case 4: return m_tier5Points;
        default: return 0;
    }
}
