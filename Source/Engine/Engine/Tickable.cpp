/*
 * Constructors and destructors edit one shared list, and the frame's pass walks a copy of it,
 * checking each entry against the live list just before touching the object. The serial taken at
 * construction keeps that check right when an address is used again.
 */
#include "Engine/Tickable.h"

#include "Core/Containers/Array.h"

namespace
{
struct FRegistration
{
    FTickableGameObject* object = nullptr;
    uint64 serial = 0;  // tells a new object from a destroyed one at the same address
};

TArray<FRegistration>& Registrations()
{
    static TArray<FRegistration>* registrations = new TArray<FRegistration>;  // outlives static destructors
    return *registrations;
}

uint64 GNextTickableSerial = 1;

bool IsStillRegistered(const FRegistration& registration)
{
    for (const FRegistration& current : Registrations())
    {
        if (current.object == registration.object) return current.serial == registration.serial;
    }
    return false;
}
}

FTickableGameObject::FTickableGameObject()
{
    Registrations().Add(FRegistration{this, GNextTickableSerial++});
}

FTickableGameObject::~FTickableGameObject()
{
    TArray<FRegistration>& registrations = Registrations();
    for (int32 i = 0; i < registrations.Num(); ++i)
    {
        if (registrations[i].object == this)
        {
            registrations.RemoveAt(i);
            return;
        }
    }
}

void FTickableGameObject::TickObjects(float deltaSeconds)
{
    // a copy: a Tick may create or destroy tickables
    const TArray<FRegistration> snapshot = Registrations();
    for (const FRegistration& registration : snapshot)
    {
        // Must come before any use of the pointer, which may dangle by now: an object destroyed as
        // serial 5 and replaced at its address by serial 9 fails here.
        if (!IsStillRegistered(registration)) continue;
        if (registration.object->IsTickable()) registration.object->Tick(deltaSeconds);
    }
}

int32 FTickableGameObject::GetNumObjects()
{
    return Registrations().Num();
}
