/*
 * Registers the seats, seat events and vehicle models. Each list ends in its MAX entry, which
 * equals the number of real entries before it: 8 seats, 4 events and 12 models.
 */
#include "CoreTypes/QVehicleTypes.h"

IMPLEMENT_ENUM(EQVehicleSeat, "/Script/RKGame", QVS_Driver, QVS_FrontRow_Right, QVS_BackRow_Left, QVS_BackRow_Right, QVS_Special_SeatA,
               QVS_Special_SeatB, QVS_Special_SeatC, QVS_Special_SeatD, QVS_MAX)
IMPLEMENT_ENUM(EQVehicleEvent, "/Script/RKGame", QVE_EnterAsDriver, QVE_EnterAsCoDriver, QVE_LeaveAsDriver, QVE_LeaveAsCoDriver, QVE_MAX)
IMPLEMENT_ENUM(EQVehicleType, "/Script/RKGame", QVT_Berserker, QVT_Speeder, QVT_Priest, QVT_Hunter, QVT_Genralist, QVT_Tundra, QVT_Atv, QVT_RcTruck,
               QVT_GolfCart, QVT_UrbanDigger, QVT_Sweeper, QVT_BeachBuggy, QVT_MAX)
