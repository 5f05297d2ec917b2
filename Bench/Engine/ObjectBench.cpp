#include "CoreUObject/CoreUObject.h"

#include <benchmark/benchmark.h>

namespace
{
class UBenchObject : public UObject
{
    DECLARE_CLASS(UBenchObject, UObject)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_next", &UBenchObject::m_next); }
    UBenchObject* m_next = nullptr;
};
}
IMPLEMENT_CLASS(UBenchObject, "/Script/Bench", CLASS_None)

// Making 100,000 objects, half of them chained to a root, then one full collection.
static void BM_CreateAndCollect100k(benchmark::State& state)
{
    for (auto _ : state)
    {
        UBenchObject* root = NewObject<UBenchObject>();
        root->AddToRoot();
        UBenchObject* tail = root;
        for (int32 i = 0; i < 100000; ++i)
        {
            UBenchObject* object = NewObject<UBenchObject>();
            if (i % 2 == 0)
            {
                tail->m_next = object;
                tail = object;
            }
        }
        CollectGarbage();
        root->RemoveFromRoot();
        CollectGarbage();
    }
}
BENCHMARK(BM_CreateAndCollect100k)->Unit(benchmark::kMillisecond)->Iterations(3);
