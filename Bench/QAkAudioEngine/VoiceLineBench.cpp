// What a voice costs per event: choosing the lines for a context among many conditioned lines, the
// voice-event filter's check against what was played recently, and finding the world's audio manager.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Manager/QAudioManager.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineEvent.h"
#include "VoiceLines/QVoiceLineEventFilterManager.h"
#include "VoiceLines/QVoiceLineUnique.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds an event whose even lines have an empty condition and whose odd lines each ask for their
// own enemy type. With 4 lines, 0 and 2 are unconditioned, 1 asks for Enemy1 and 3 for Enemy3.
FQVoiceLineEvent MakeEvent(int32 lines)
{
    FQVoiceLineEvent event;
    event.m_eventName = FName("OnAIKilledTarget");
    for (int32 i = 0; i < lines; ++i)
    {
        UQVoiceLineUnique* line = NewObject<UQVoiceLineUnique>();
        const FString condition = i % 2 ? FString::Printf("CC(EnemyType==Enemy%d)", i) : FString();
        event.AddVoiceLine(line, condition);
    }
    return event;
}

void BM_SelectVoiceLines(benchmark::State& state)
{
    const FQVoiceLineEvent event = MakeEvent(static_cast<int32>(state.range(0)));
    QGameplayContextInformation context;
    context.AddNameValue(FName("Enemy3"), FName("EnemyType"));
    // No condition from MakeEvent refers to this entry.
    context.AddNumberValue(3.0f, FName("KillStreak"));
    TArray<UQVoiceLine*> lines;
    for (auto _ : state)
    {
        event.SelectVoiceLines(&context, lines);
        benchmark::DoNotOptimize(lines.Num());
    }
}
BENCHMARK(BM_SelectVoiceLines)->Arg(4)->Arg(32);

void BM_FilterCheck(benchmark::State& state)
{
    UQVoiceLineEventFilterManager* filter = NewObject<UQVoiceLineEventFilterManager>();
    FQVoiceLineEvent event = MakeEvent(1);
    // Far above the times used below, which reach 0.15 with 16 events and 2.55 with 256.
    event.m_filterTime = 1000.0f;
    event.m_filterRange = QEFR_Radius;
    event.m_filterRadius = 10.0f;
    for (int32 i = 0; i < state.range(0); ++i)
    {
        FQVoiceLineEvent other = event;
        // The names cycle through Event0 to Event7, so no registered event shares the name of the
        // one being checked, OnAIKilledTarget.
        other.m_eventName = FName(*FString::Printf("Event%d", i % 8));
        filter->RegisterPlayedEvent(other, nullptr, static_cast<float>(i) * 0.01f);
    }
    for (auto _ : state) benchmark::DoNotOptimize(filter->PassesFilter(event, nullptr, 1.0f));
}
BENCHMARK(BM_FilterCheck)->Arg(16)->Arg(256);
}

// Finding a world's audio manager (footsteps, music and voice ask for it) in worlds of a growing
// number of other actors.
namespace
{
void BM_FindAudioManager(benchmark::State& state)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/AudioMap");
    for (int64 i = 0; i < state.range(0); ++i) world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // Spawned after all the other actors, so a search in spawn order would have to pass every one
    // of them.
    world->SpawnActor<AQAudioManager>(AQAudioManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    for (auto _ : state) benchmark::DoNotOptimize(AQAudioManager::GetInstance(world));
    // The benchmark library may call this function several times to settle its iteration count;
    // destroying the world and collecting garbage keeps one run's actors from piling up in the
    // next.
    world->DestroyWorld();
    CollectGarbage();
}
BENCHMARK(BM_FindAudioManager)->ArgName("actors")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
}
