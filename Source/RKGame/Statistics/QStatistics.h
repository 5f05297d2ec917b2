// UQStatistics: the process-wide statistics of the players (kills, play time, quest progress). One
// object lives for the whole process, made on first use and kept from the collector.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AController;

class UQStatistics : public UObject
{
    DECLARE_CLASS(UQStatistics, UObject)

public:
    using Super::Super;

    static UQStatistics* GetInstance();

    // The controller's play time: the time stored for it (none yet: profiles come with the
    // statistics area) plus the time of its current world. 0 without a controller.
    float GetTotalPlayTime(const AController* controller) const;

    // A zombie this player killed lost its head on the way.
    void PostZombieBeheadedEvent(const AController* player);
    int32 GetZombiesBeheaded(const AController* player) const;

    // The player picked up count items of itemClass (recorded only when it is an item class).
    void PostPlayerPickupItemEvent(const AController* player, uint16 count, UClass* itemClass);
    struct FPickupEvent
    {
        TWeakObjectPtr<AController> m_player;
        uint16 m_count = 0;
        UClass* m_itemClass = nullptr;
    };
    // The pickup events of a player, in order.
    TArray<FPickupEvent> GetPickupEvents(const AController* player) const;

    bool m_clientQuestStateReplicated = false;

private:
    static constexpr int32 MaxPickupEvents = 1024;
    TArray<FPickupEvent> m_pickupEvents;  // the newest MaxPickupEvents
    TMap<TWeakObjectPtr<AController>, int32> m_zombiesBeheaded;
};
