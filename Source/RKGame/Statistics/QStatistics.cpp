#include "Statistics/QStatistics.h"

#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "Inventory/QInventoryItem.h"

IMPLEMENT_CLASS(UQStatistics, "/Script/RKGame", CLASS_None)

UQStatistics* UQStatistics::GetInstance()
{
    static TWeakObjectPtr<UQStatistics> instance;
    if (!instance.IsValid())
    {
        UQStatistics* created = NewObject<UQStatistics>(GetTransientPackage());
        created->AddToRoot();
        instance = created;
    }
    return instance.Get();
}

float UQStatistics::GetTotalPlayTime(const AController* controller) const
{
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    return world ? world->GetTimeSeconds() : 0.0f;
}

void UQStatistics::PostZombieBeheadedEvent(const AController* player)
{
    if (!player) return;
    ++m_zombiesBeheaded.FindOrAdd(TWeakObjectPtr<AController>(const_cast<AController*>(player)));
}

int32 UQStatistics::GetZombiesBeheaded(const AController* player) const
{
    if (!player) return 0;
    const int32* count = m_zombiesBeheaded.Find(TWeakObjectPtr<AController>(const_cast<AController*>(player)));
    return count ? *count : 0;
}

void UQStatistics::PostPlayerPickupItemEvent(const AController* player, uint16 count, UClass* itemClass)
{
    if (!player) return;
    m_pickupEvents.RemoveAll([](const FPickupEvent& event) { return !event.m_player.IsValid(); });
    // a class that is no item class leaves the event without one
    UClass* recorded = itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? itemClass : nullptr;
    m_pickupEvents.Add({TWeakObjectPtr<AController>(const_cast<AController*>(player)), count, recorded});
    // the newest only: a long session must not grow the list without end
    if (m_pickupEvents.Num() > MaxPickupEvents) m_pickupEvents.RemoveAt(0, m_pickupEvents.Num() - MaxPickupEvents);
}

TArray<UQStatistics::FPickupEvent> UQStatistics::GetPickupEvents(const AController* player) const
{
    TArray<FPickupEvent> events;
    for (const FPickupEvent& event : m_pickupEvents)
        if (player && event.m_player.Get() == player) events.Add(event);
    return events;
}
