// The costs the row types and the croupyer promise: a croupyer draw is one hash, one lookup and one
// read (a shuffle once per pass); parsing an item-pool row happens once per row at load time; the
// theme draw of each AI spawn is one pass over the few volumes at the spawn place.
#include "DataTables/QItemPoolTableRow.h"
#include "Utilities/QCroupyer.h"
#include "Utilities/QSelectWeightedRandomByte.h"

#include <benchmark/benchmark.h>

static void BM_CroupyerPercDraw(benchmark::State& state)
{
    QCroupyer::ResetDecks();
    const FName id("Chest");
    const FName player("Player1");
    for (auto _ : state) benchmark::DoNotOptimize(QCroupyer::Perc(25, id, player));
    QCroupyer::ResetDecks();
}
BENCHMARK(BM_CroupyerPercDraw);

// Draws spread over many decks, as many players and scripts make.
static void BM_CroupyerDrawManyDecks(benchmark::State& state)
{
    QCroupyer::ResetDecks();
    TArray<FName> players;
    for (int32 i = 0; i < state.range(0); ++i) players.Add(FName(*FString::Printf("Player%d", i)));
    int32 next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(QCroupyer::GetMinMax(1, 6, "Dice", players[next]));
        next = (next + 1) % players.Num();
    }
    QCroupyer::ResetDecks();
}
BENCHMARK(BM_CroupyerDrawManyDecks)->Arg(16)->Arg(1024);

static void BM_ItemPoolParseRow(benchmark::State& state)
{
    FQItemPoolTableRow row;
    row.m_needUsed = "LowAmmo(II_Rifle-Ammo_BP); Theme(GasStation, 10); PlayerClass(Speeder); QuestActive(Q_FindTheDoctor, 5000)";
    row.m_excludeConditions = "PlayerClass!=Speeder; ItemCarried(Pistol); LevelName=Map_Harbor; Key=Value";
    for (auto _ : state) benchmark::DoNotOptimize(row.ParseRow(true));
}
BENCHMARK(BM_ItemPoolParseRow);

// The theme choices of a spawn place inside overlapping volumes of mixed priorities.
static void BM_ThemeDraw(benchmark::State& state)
{
    TArray<FQS_ThemeVolumeChoice> choices;
    for (int32 i = 0; i < state.range(0); ++i)
    {
        FQS_ThemeVolumeChoice& choice = choices.Emplace_GetRef();
        choice.m_weight = static_cast<float>(1 + i % 5);
        choice.m_priority = i % 3;
        choice.m_themeTag = static_cast<uint8>(i % 8);
    }
    for (auto _ : state) benchmark::DoNotOptimize(QSelectWeightedRandomByte(choices, 0));
}
BENCHMARK(BM_ThemeDraw)->Arg(2)->Arg(8);
