/*
 * Checks how tickable game objects join and leave the per-frame pass, using a recorder that writes
 * its name and the frame time to a shared log. Construction alone enters an object in the pass and
 * destruction takes it out, so scopes and smart pointers decide who is ticked. One test drives the
 * pass through a game engine's Tick, the other calls TickObjects directly.
 */
#include "Engine/Engine.h"
#include "Engine/Tickable.h"

#include "CoreUObject/CoreUObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
class FRecordingTickable : public FTickableGameObject
{
public:
    explicit FRecordingTickable(TArray<FString>& log, const char* name) : m_log(log), m_name(name) {}
    void Tick(float deltaSeconds) override
    {
        m_log.Add(FString::Printf("%s %.2f", *m_name, deltaSeconds));
        if (m_onTick) m_onTick();
    }
    bool IsTickable() const override { return m_tickable; }

    // Held by reference, so the log must be declared before the recorders and outlive them.
    TArray<FString>& m_log;
    FString m_name;
    bool m_tickable = true;
    std::function<void()> m_onTick;
};
}

TEST(TickableTest, EngineFrameTicksRegisteredObjectsInOrderAndSkipsTheUntickable)
{
    UGameEngine* engine = NewObject<UGameEngine>(GetTransientPackage());
    TArray<FString> log;
    {
        FRecordingTickable first(log, "first");
        FRecordingTickable second(log, "second");
        FRecordingTickable off(log, "off");
        off.m_tickable = false;
        engine->Tick(0.25f, false);
        EXPECT_EQ(log, (TArray<FString>{"first 0.25", "second 0.25"}));
    }
    log.Reset();
    engine->Tick(0.25f, false);
    EXPECT_TRUE(log.IsEmpty());  // gone objects are not ticked
}

TEST(TickableTest, ObjectsMadeInATickWaitForTheNextFrameAndObjectsDestroyedInATickAreSkipped)
{
    TArray<FString> log;
    FRecordingTickable first(log, "first");
    std::unique_ptr<FRecordingTickable> born;
    FRecordingTickable killer(log, "killer");
    // Registered while the killer ticks, born would show up as a third log entry if the running
    // pass took in new arrivals at once.
    killer.m_onTick = [&] {
        if (!born) born = std::make_unique<FRecordingTickable>(log, "born");
    };
    FTickableGameObject::TickObjects(1.0f);
    EXPECT_EQ(log, (TArray<FString>{"first 1.00", "killer 1.00"}));

    log.Reset();
    killer.m_onTick = [&] { born.reset(); };  // born registered after the killer: destroyed before its turn
    FTickableGameObject::TickObjects(1.0f);
    EXPECT_EQ(log, (TArray<FString>{"first 1.00", "killer 1.00"}));
    EXPECT_EQ(born, nullptr);
}
