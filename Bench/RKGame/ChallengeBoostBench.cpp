// The challenges' damage multiplier on the road of every hit: UQChallengesSystem::GetDamageBoost for a
// player's shotgun hit on a walker, with 100 challenge entries of 5 levels each (every type but
// groups) and 8 players whose progress reached some of their levels. The hit road reads the player's
// boost table only; the second case turns on the cross-check that recomputes the boost from every
// entry and level, the cost the setting keeps out of play. hits_before: hits given before the timing,
// to show that a hit's cost does not grow with the hits so far.
#include "AI/Pawns/QPawnAI.h"
#include "CoreUObject/GarbageCollection.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "Weapons/QWeapon.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 ChallengeBenchEntries = 100;
constexpr int32 ChallengeBenchPlayers = 8;

class FChallengeBenchWorld
{
public:
    FChallengeBenchWorld()
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/ChallengesMap");
        m_world->SetNetMode(NM_DedicatedServer);
        m_world->InitializeActorsForPlay(FURL());
        m_world->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_victim = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_victim->GetCharacterMovement()->SetComponentTickEnabled(false);
        m_victim->SetEnemyType(QET_Walker);
        m_weapon = m_world->SpawnActor<AQWeapon>(AQWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_weapon->m_weaponType = QWT_Shotgun;
        m_weapon->m_cachedRPGDamageType = "Piercing";
        const FString weapon = m_weapon->GetBlueprintName();

        static const char* const types[] = {"enemy", "weapon", "weapon type", "damage type", "rpg damage type"};
        FString rows = "RowStruct=QChallengesDataTableRow\n";
        for (int32 i = 0; i < ChallengeBenchEntries; ++i)
        {
            const int32 type = i % 5;
            FString param;
            if (type == 0) param = (i / 5) % 2 ? "QET_Walker" : "QET_Runner";
            if (type == 1) param = (i / 5) % 2 ? weapon : FString("OtherGun");
            if (type == 2) param = "QWT_Shotgun, QWT_Pistol";
            if (type == 3) param = "QDamageType";
            if (type == 4) param = "Piercing";
            rows += FString::Printf("[C%d]\nm_type=%s\nm_levelAmounts=10, 20, 30, 40, 50\nm_statBoosts=0.5, 0.5, 1, 1, 2\nm_param1=%s\n", i, types[type], *param);
        }
        m_table = NewObject<UQDataTable>(GetTransientPackage());
        m_table->AddToRoot();
        m_table->ReadFromText(rows, "bench_challenges.tablesrc");
        m_system = NewObject<UQChallengesSystem>(GetTransientPackage());
        m_system->AddToRoot();
        m_system->Initialize(m_table, true);
        for (int32 p = 0; p < ChallengeBenchPlayers; ++p)
        {
            AQPlayerController* player = m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
            m_players.Add(player);
            // each player has reached a few levels of a few entries, as a profile would bring them
            const TArray<TSharedPtr<QChallenge>>& entries = m_system->GetChallengeEntries();
            for (int32 e = p; e < entries.Num(); e += 3) entries[e]->Unlock(player, (e + p) % 5, false);
            m_system->RebuildStatBoosts(player);
        }
    }
    ~FChallengeBenchWorld()
    {
        m_system->RemoveFromRoot();
        m_table->RemoveFromRoot();
        m_world->DestroyWorld();
        CollectGarbage();
    }

    UWorld* m_world = nullptr;
    UQDataTable* m_table = nullptr;
    UQChallengesSystem* m_system = nullptr;
    AQPawnAI* m_victim = nullptr;
    AQWeapon* m_weapon = nullptr;
    TArray<AQPlayerController*> m_players;
};

void RunDamageBoostHits(benchmark::State& state, bool crossCheck)
{
    FChallengeBenchWorld bench;
    bench.m_system->m_crossCheckDamageBoost = crossCheck;
    const UDamageType* damageType = UDamageType::StaticClass()->GetDefaultObject<UDamageType>();
    float sum = 0.0f;
    int32 player = 0;
    for (int64 i = 0; i < state.range(0); ++i)
    {
        sum += bench.m_system->GetDamageBoost(bench.m_players[player], bench.m_victim, damageType, bench.m_weapon);
        player = (player + 1) % ChallengeBenchPlayers;
    }
    for (auto _ : state)
    {
        sum += bench.m_system->GetDamageBoost(bench.m_players[player], bench.m_victim, damageType, bench.m_weapon);
        player = (player + 1) % ChallengeBenchPlayers;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["hits_before"] = static_cast<double>(state.range(0));
    state.counters["hits_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ChallengeDamageBoostPerHit(benchmark::State& state) { RunDamageBoostHits(state, false); }
void BM_ChallengeDamageBoostPerHitWithCrossCheck(benchmark::State& state) { RunDamageBoostHits(state, true); }
}

BENCHMARK(BM_ChallengeDamageBoostPerHit)->Arg(0)->Arg(100000);
BENCHMARK(BM_ChallengeDamageBoostPerHitWithCrossCheck)->Arg(0)->Arg(10000);
