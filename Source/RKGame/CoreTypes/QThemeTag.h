// EQThemeTag: the theme of a place (a beach, a gas station). Spawn rules and loot needs match it by name ("Beach"), so the names are data.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQThemeTag : uint8
{
    None = 0,
    DefaultSF,
    DefaultRW,
    DefaultLA,
    Ranger,
    Beach,
    RaidersPrisoners,
    RaidersMilitary,
    RichPeople,
    CasualPeople,
    Hillbilly,
    EmployeeHardware,
    EmployeeElectronics,
    EmployeePharmacy,
    EmployeeGasStation,
    EmployeeFastFood,
    EmployeeBigfootVille,
    Tourists,
    Mechanic,
    Police,
};
DECLARE_ENUM(EQThemeTag)

// EQLootThemeTag: the loot theme of a place (what its containers and spawners hold).
enum class EQLootThemeTag : uint8
{
    None = 0,
    GasStation,
    HardwareStore,
    ElectronicsStore,
    Pharmacy,
    InfectedHouse,
    Garden,
    Beach,
    Forest,
    Industrial,
    Camping,
    Empty,
    RaiderBase,
    Kitchen,
    RichHouse,
};
DECLARE_ENUM(EQLootThemeTag)
