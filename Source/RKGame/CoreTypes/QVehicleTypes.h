// The vehicle's seats, seat events and models as the animation instances hear of them; the vehicles
// (Vehicle/QVehicleSeats) build on them.
#pragma once

#include "CoreUObject/Enum.h"

// QVS_Driver is the driver's seat, every other a co-driver's; QVS_MAX counts them.
enum EQVehicleSeat : uint8
{
    QVS_Driver = 0,
    QVS_FrontRow_Right,
    QVS_BackRow_Left,
    QVS_BackRow_Right,
    QVS_Special_SeatA,
    QVS_Special_SeatB,
    QVS_Special_SeatC,
    QVS_Special_SeatD,
    QVS_MAX,
};
DECLARE_ENUM(EQVehicleSeat)

// What an occupant's animation hears on entering and leaving.
enum EQVehicleEvent : uint8
{
    QVE_EnterAsDriver = 0,
    QVE_EnterAsCoDriver,
    QVE_LeaveAsDriver,
    QVE_LeaveAsCoDriver,
    QVE_MAX,
};
DECLARE_ENUM(EQVehicleEvent)

// The vehicle model, told to the occupants' animations with every seat event.
enum EQVehicleType : uint8
{
    QVT_Berserker = 0,
    QVT_Speeder,
    QVT_Priest,
    QVT_Hunter,
    QVT_Genralist,
    QVT_Tundra,
    QVT_Atv,
    QVT_RcTruck,
    QVT_GolfCart,
    QVT_UrbanDigger,
    QVT_Sweeper,
    QVT_BeachBuggy,
    QVT_MAX,
};
DECLARE_ENUM(EQVehicleType)
