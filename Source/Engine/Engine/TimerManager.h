// FTimerManager: the world's timers. A timer calls its delegate after its first delay (the rate when
// none is given) and, when looping, every rate seconds after; a long frame calls a looping timer once
// for each period it covered. A rate of 0 or less sets no timer (and clears the handle's timer).
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/CoreUObject.h"

#include <unordered_map>

DECLARE_DELEGATE(FTimerDelegate);

class FTimerHandle
{
public:
    FTimerHandle() = default;
    bool IsValid() const { return m_handle != 0; }
    void Invalidate() { m_handle = 0; }
    bool operator==(const FTimerHandle& other) const { return m_handle == other.m_handle; }
    bool operator!=(const FTimerHandle& other) const { return m_handle != other.m_handle; }
    uint64 GetRaw() const { return m_handle; }

private:
    friend class FTimerManager;
    uint64 m_handle = 0;
};

class FTimerManager
{
public:
    // Sets (or resets) the timer of handle; rate <= 0 clears it.
    void SetTimer(FTimerHandle& handle, FTimerDelegate delegate, float rate, bool bLoop, float firstDelay = -1.0f);
    template <typename UserClass>
    void SetTimer(FTimerHandle& handle, UserClass* object, void (UserClass::*method)(), float rate, bool bLoop = false, float firstDelay = -1.0f)
    {
        FTimerDelegate delegate;
        if constexpr (std::is_base_of_v<UObject, UserClass>) delegate.BindUObject(object, method);
        else delegate.BindRaw(object, method);
        SetTimer(handle, std::move(delegate), rate, bLoop, firstDelay);
    }
    // Runs the delegate at the start of the next tick.
    FTimerHandle SetTimerForNextTick(FTimerDelegate delegate);

    void ClearTimer(FTimerHandle& handle);
    void ClearAllTimersForObject(const void* object);
    void PauseTimer(FTimerHandle handle);
    void UnPauseTimer(FTimerHandle handle);

    bool IsTimerActive(FTimerHandle handle) const;
    bool IsTimerPaused(FTimerHandle handle) const;
    bool IsTimerPending(FTimerHandle handle) const;
    bool TimerExists(FTimerHandle handle) const;
    float GetTimerRate(FTimerHandle handle) const;       // -1 when there is none
    float GetTimerElapsed(FTimerHandle handle) const;    // -1 when there is none
    float GetTimerRemaining(FTimerHandle handle) const;  // -1 when there is none

    void Tick(float deltaTime);
    double GetTime() const { return m_time; }
    int32 GetNumTimers() const { return m_timers.Num(); }

private:
    enum class EStatus : uint8 { Pending, Active, Paused, Executing };
    struct FTimer
    {
        uint64 handle = 0;
        FTimerDelegate delegate;
        double expireTime = 0.0;
        float rate = 0.0f;
        bool loop = false;
        EStatus status = EStatus::Pending;
        double pausedRemaining = 0.0;
        uint64 order = 0;  // setting order breaks ties between timers due at the same time
    };

    FTimer* Find(FTimerHandle handle);
    const FTimer* Find(FTimerHandle handle) const;
    void Add(FTimer&& timer);
    void Remove(uint64 handle);
    void RemoveAt(int32 slot);

    // unordered: the due order comes from expireTime and order alone
    TArray<FTimer> m_timers;
    // lookups that must not be linear in the number of timers (an object's are cleared when it goes)
    std::unordered_map<uint64, int32> m_slotOfHandle;
    std::unordered_map<const void*, TArray<uint64>> m_handlesOfObject;
    double m_time = 0.0;
    uint64 m_nextHandle = 1;
    uint64 m_nextOrder = 1;
    uint64 m_executingHandle = 0;
    bool m_executingCleared = false;
};
