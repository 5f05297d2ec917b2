// Row lookups in a 1000-row text table, by name and by index, with and without the per-lookup check of
// the source on disk. The per-call log line is silenced so that the lookup itself is measured.
#include "Content/AssetLoader.h"
#include "CoreUObject/CoreUObject.h"
#include "DataTable/QDataTable.h"
#include "DataTable/QDataTableManager.h"
#include "Engine/DataTableRowBase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
struct FQBenchRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQBenchRow, FTableRowBase)
public:
    // The names registered here are the keys that FBenchTable writes for each row of the source
    // file.
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_weight", &FQBenchRow::m_weight);
        c.Property("m_levels", &FQBenchRow::m_levels);
    }
    int32 m_weight = 0;
    TArray<int32> m_levels;
};

constexpr int32 NumRows = 1000;

// A content root in a temp directory holding DT_Bench (.json and .tablesrc); gone with the object.
class FBenchTable
{
public:
    // The order matters: both files must be complete and the content root must point at them
    // before LoadObject runs.
    FBenchTable()
    {
        // The process id keeps benchmarks running at the same time out of each other's directory.
        m_root = std::filesystem::temp_directory_path() / ("dav-bench-tables-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "Bench");
        std::ofstream(m_root / "Bench/DT_Bench.json") << R"({"type":"QDataTable"})";
        std::ofstream source(m_root / "Bench/DT_Bench.tablesrc");
        source << "RowStruct=QBenchRow\n";
        // Row 7, for example, becomes [Row7] with m_weight=7 and three levels.
        for (int32 i = 0; i < NumRows; ++i) source << "[Row" << i << "]\nm_weight=" << i << "\nm_levels=(1,2,3)\n";
        // Closed here to flush the rows to disk, since the stream would otherwise stay open until
        // the constructor ends, after the load.
        source.close();
        FAssetLoader::SetContentRootForTests(FString(m_root.string()));
        LogQDataTable.SetVerbosity(ELogVerbosity::Warning);
        m_table = LoadObject<UQDataTable>(nullptr, "/Game/Bench/DT_Bench.DT_Bench");
        m_table->AddToRoot();
        // Built up front so that making the names is not part of the timed lookup.
        for (int32 i = 0; i < NumRows; ++i) m_names.Add(FName(*FString::Printf("Row%d", i)));
    }
    ~FBenchTable()
    {
        m_table->RemoveFromRoot();
        UQDataTableManager::DestroyInstance();
        LogQDataTable.ResetVerbosity();
        FAssetLoader::SetContentRootForTests(FString());
        // The error_code overload reports a failed removal without throwing, which matters because
        // an exception leaving a destructor ends the process.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    UQDataTable* m_table = nullptr;
    TArray<FName> m_names;

private:
    std::filesystem::path m_root;
};
}
IMPLEMENT_STRUCT(FQBenchRow, "/Script/QEngineBench")

static void BM_FindRowOverrideByName(benchmark::State& state)
{
    FBenchTable bench;
    // Set again on every run, because ~FBenchTable destroys the manager instance.
    UQDataTableManager::GetInstance()->SetReloadOnLookupEnabled(state.range(0) != 0);
    int32 i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.m_table->FindRowOverride<FQBenchRow>(bench.m_names[i], "", true));
        // 7 and 1000 share no factor, so the walk visits every row before repeating: 0, 7, up to
        // 994, then 1.
        i = (i + 7) % NumRows;
    }
}
BENCHMARK(BM_FindRowOverrideByName)->ArgName("reloadOnLookup")->Arg(0)->Arg(1);

static void BM_FindRowOverrideByIndex(benchmark::State& state)
{
    FBenchTable bench;
    int32 i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.m_table->FindRowOverride<FQBenchRow>(i, true));
        i = (i + 7) % NumRows;
    }
}
BENCHMARK(BM_FindRowOverrideByIndex);
