// The seats of a vehicle: which seats there are and how they group for entering, each seat's record
// (occupant, step-out places, options), and the server's list of occupied seats that brings a client
// up to date when it first sees the vehicle. The vehicle's own seat map is each machine's; the
// server's is the truth.
#pragma once

#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "CoreTypes/QVehicleTypes.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Net/FastArraySerializer.h"

class AQPawnPlayer;
class USceneComponent;

enum EQVehicleSeatGroup : uint8
{
    QVSG_Driver = 0,
    QVSG_PassengerFront,
    QVSG_PassengerBack,
    QVSG_Special,
    QVSG_MAX,
};
DECLARE_ENUM(EQVehicleSeatGroup)

namespace QVehicleSeats
{
// The member seats of a group in the order they are tried; empty for QVSG_MAX or any other value.
TArray<EQVehicleSeat> GetGroupSeats(EQVehicleSeatGroup group);
}

struct FQVehicleSeat
{
    DECLARE_STRUCT(FQVehicleSeat)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<USceneComponent*> m_stepoutLocations;  // never an empty reference
    TWeakObjectPtr<AQPawnPlayer> m_pawn;          // empty or stale: the seat is free
    EQVehicleSeat m_seat = QVS_Driver;            // its key in the seat map
    bool m_showPlayer = false;
    bool m_allowWeaponHandling = false;
    FTransform m_meshAttachmentOffset = FTransform::Identity;  // the occupant's mesh to capsule, restored on leaving
    FVector m_selectedStepoutLocation = FVector::ZeroVector;
};

struct FQVehicleSeatRepArray;

struct FQVehicleSeatRep : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQVehicleSeatRep, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    AQPawnPlayer* m_pawn = nullptr;
    EQVehicleSeat m_seat = QVS_Driver;
};

// The server's occupied seats, one item each; sent with a vehicle's first replication only.
struct FQVehicleSeatRepArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQVehicleSeatRepArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQVehicleSeatRep>(m_seats, parms, *this); }

    // The item's pawn occupies the item's seat; the same occupant again marks nothing.
    void SetSeatOccupant(const FQVehicleSeatRep& item);
    // The seat became free; nothing without an item for it.
    void RemoveSeat(EQVehicleSeat seat);
    const FQVehicleSeatRep* FindSeat(EQVehicleSeat seat) const;

    TArray<FQVehicleSeatRep> m_seats;
};
