/*
 * Keeps one recorder of debug shapes per world, in a map that owns them and is keyed by the
 * world's address. Drawing code adds items through Get, which stamps them with the recorder's
 * world time. SetWorldTime must be called as the world advances, because expiry happens only
 * there. The console variable is not consulted by Add; callers check it first.
 */
#include "Debug/DebugDrawRecorder.h"

#include "Core/Console/AutoConsoleVariable.h"

#include <map>
#include <memory>

namespace
{
TAutoConsoleVariable<int32> CVarDebugDrawRecording("r.DebugDrawRecording", 0,
                                                   "1: debug drawing and on-screen debug messages are recorded (for tests "
                                                   "and diagnostics); 0: they are dropped",
                                                   ECVF_Default);

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
std::map<const UWorld*, std::unique_ptr<FDebugDrawRecorder>>& Recorders()
{
    static std::map<const UWorld*, std::unique_ptr<FDebugDrawRecorder>> recorders;
    return recorders;
}
}

FDebugDrawRecorder* FDebugDrawRecorder::Get(const UWorld* world)
{
    if (!world) return nullptr;
    std::unique_ptr<FDebugDrawRecorder>& recorder = Recorders()[world];
    if (!recorder) recorder = std::make_unique<FDebugDrawRecorder>();
    return recorder.get();
}

// Never creates a recorder, so asking about an unused world adds no entry to the map.
FDebugDrawRecorder* FDebugDrawRecorder::Find(const UWorld* world)
{
    auto found = Recorders().find(world);
    return found == Recorders().end() ? nullptr : found->second.get();
}

void FDebugDrawRecorder::RemoveWorld(const UWorld* world)
{
    // Destroys the recorder, so pointers obtained earlier from Get or Find must not be used
    // afterwards.
    Recorders().erase(world);
}

bool FDebugDrawRecorder::IsRecordingEnabled()
{
    return CVarDebugDrawRecording.GetValueOnGameThread() != 0;
}

void FDebugDrawRecorder::SetRecordingEnabled(bool bEnabled)
{
    if (IConsoleVariable* variable = CVarDebugDrawRecording.AsVariable()) variable->Set(bEnabled ? 1 : 0, ECVF_SetByCode);
}

void FDebugDrawRecorder::Add(FDebugDrawItem item)
{
    item.RecordedAt = m_worldTime;
    m_items.Add(std::move(item));
}

void FDebugDrawRecorder::SetWorldTime(double worldTimeSeconds)
{
    m_worldTime = worldTimeSeconds;
    m_items.RemoveAll([&](const FDebugDrawItem& item)
                      {
                          // A positive life time decides alone, even for persistent items:
                          // recorded at 10.0 with life time 2.0, the item goes at 12.0.
                          if (item.LifeTime > 0.0f) return worldTimeSeconds >= item.RecordedAt + item.LifeTime;
                          if (item.bPersistent) return false;
                          // one frame: gone as soon as the world has moved on
                          return worldTimeSeconds > item.RecordedAt;
                      });
}

void FDebugDrawRecorder::FlushPersistent()
{
    m_items.RemoveAll([](const FDebugDrawItem& item) { return item.Shape != EDebugDrawShape::String && item.bPersistent; });
}

void FDebugDrawRecorder::FlushStrings()
{
    m_items.RemoveAll([](const FDebugDrawItem& item) { return item.Shape == EDebugDrawShape::String; });
}

int32 FDebugDrawRecorder::Num(EDebugDrawShape shape) const
{
    int32 count = 0;
    for (const FDebugDrawItem& item : m_items) count += item.Shape == shape ? 1 : 0;
    return count;
}

// The pointers lead into m_items and hold only until the next add, expiry or flush.
TArray<const FDebugDrawItem*> FDebugDrawRecorder::GetItems(EDebugDrawShape shape) const
{
    TArray<const FDebugDrawItem*> found;
    for (const FDebugDrawItem& item : m_items)
        if (item.Shape == shape) found.Add(&item);
    return found;
}
