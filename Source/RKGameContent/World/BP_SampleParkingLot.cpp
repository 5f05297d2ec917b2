/*
 * Collects the world's player starts and offers them to a player in order of distance from his
 * last location.
 */
#include "World/BP_SampleParkingLot.h"

#include "Content/NativeScriptClassRegistry.h"
#include "Engine/World.h"
#include "GameFramework/PlayerStart.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(ABP_SampleParkingLot, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleParkingLot, "/Game/Blueprints/World/BP_SampleParkingLot")

void ABP_SampleParkingLot::DeclareReflection(FClassBuilder& c)
{
    c.ImplementsScriptEvent("GetPlayerStarts");
}

void ABP_SampleParkingLot::GetPlayerStarts(AQPlayerController* player, TArray<AActor*>& playerStarts)
{
    UWorld* world = GetWorld();
    if (!player || !world) return;
    const FVector lastLocation = player->GetLastPlayerLocation();
    TArray<APlayerStart*> starts;
    world->GetActorsOfClass(starts);
    // The sort hands its predicate references made from the stored pointers, so null entries must
    // be gone first.
    starts.RemoveAll([](const APlayerStart* start) { return start == nullptr; });
    // Squared distances order the same as real ones: 100 away sorts before 300, as 10000 < 90000.
    // Equal distances keep their order.
    starts.StableSort([&lastLocation](const APlayerStart& a, const APlayerStart& b) {
        return FVector::DistSquared(a.GetActorLocation(), lastLocation) < FVector::DistSquared(b.GetActorLocation(), lastLocation);
    });
    // Starts are appended, so entries already in the caller's array stay in front.
    for (APlayerStart* start : starts) playerStarts.Add(start);
}
