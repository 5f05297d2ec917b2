/*
 * Registers the place themes and the loot themes. Both have None and Beach, but the numbers
 * differ: Beach is 5 as a place theme and 7 as a loot theme, so a byte of one must not be read as
 * the other.
 */
#include "CoreTypes/QThemeTag.h"

IMPLEMENT_ENUM(EQThemeTag, "/Script/RKGame", None, DefaultSF, DefaultRW, DefaultLA, Ranger, Beach, RaidersPrisoners, RaidersMilitary, RichPeople,
               CasualPeople, Hillbilly, EmployeeHardware, EmployeeElectronics, EmployeePharmacy, EmployeeGasStation, EmployeeFastFood,
               EmployeeBigfootVille, Tourists, Mechanic, Police)
IMPLEMENT_ENUM(EQLootThemeTag, "/Script/RKGame", None, GasStation, HardwareStore, ElectronicsStore, Pharmacy, InfectedHouse, Garden, Beach, Forest,
               Industrial, Camping, Empty, RaiderBase, Kitchen, RichHouse)
