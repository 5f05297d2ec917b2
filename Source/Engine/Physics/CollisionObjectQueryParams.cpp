/*
 * Expands a preset into a set with one bit per object type. AllObjects is the union of the static
 * and dynamic presets; Visibility and Camera are in none of them.
 */
#include "Physics/CollisionObjectQueryParams.h"

// Starts with no bits set, so IsValid is false for it until types are added.
const FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;

FCollisionObjectQueryParams::FCollisionObjectQueryParams(InitType initType)
{
    switch (initType)
    {
    case AllObjects:
        ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldStatic) | ECC_TO_BITFIELD(ECC_WorldDynamic) | ECC_TO_BITFIELD(ECC_Pawn) |
                             ECC_TO_BITFIELD(ECC_PhysicsBody) | ECC_TO_BITFIELD(ECC_Vehicle) | ECC_TO_BITFIELD(ECC_Destructible);
        break;
    case AllStaticObjects:
        ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldStatic);
        break;
    case AllDynamicObjects:
        ObjectTypesToQuery = ECC_TO_BITFIELD(ECC_WorldDynamic) | ECC_TO_BITFIELD(ECC_Pawn) | ECC_TO_BITFIELD(ECC_PhysicsBody) |
                             ECC_TO_BITFIELD(ECC_Vehicle) | ECC_TO_BITFIELD(ECC_Destructible);
        break;
    }
}
