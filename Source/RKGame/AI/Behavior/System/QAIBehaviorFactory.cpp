/*
 * Keeps one list of factory function pointers that only grows until Reset, and names a factory by
 * its place in it: MakeBehavior stores the index Register returns, and Get maps that index back to
 * the function.
 */
#include "AI/Behavior/System/QAIBehaviorFactory.h"

namespace
{
TArray<QAIBehaviorFactory>& GBehaviorFactories()
{
    // Built on first use, so registering does not depend on the order of static construction.
    static TArray<QAIBehaviorFactory> factories;
    return factories;
}
}  // namespace

int32 QAIBehaviorFactoryList::Register(QAIBehaviorFactory factory)
{
    TArray<QAIBehaviorFactory>& factories = GBehaviorFactories();
    // Searching first keeps one index per factory: registering A, B, A gives 0, 1, 0.
    const int32 existing = factories.Find(factory);
    return existing != INDEX_NONE ? existing : factories.Add(factory);
}

QAIBehaviorFactory QAIBehaviorFactoryList::Get(int32 index)
{
    const TArray<QAIBehaviorFactory>& factories = GBehaviorFactories();
    return factories.IsValidIndex(index) ? factories[index] : nullptr;
}

int32 QAIBehaviorFactoryList::Num()
{
    return GBehaviorFactories().Num();
}

void QAIBehaviorFactoryList::Reset()
{
    GBehaviorFactories().Empty();
}

FQS_AIKismetBehavior QAIBehaviorFactoryList::MakeBehavior(QAIBehaviorFactory factory, const FQS_AIBehaviorCreationData& creationData)
{
    FQS_AIKismetBehavior behavior;
    behavior.m_isNoBehavior = false;
    behavior.m_creationData = creationData;
    behavior.m_index = Register(factory);
    return behavior;
}
