/*
 * Registers the asset and listener classes that tests use, and swaps the global engine for a
 * rooted, fresh one while a scope lasts.
 */
#include "QEngine/TestSupport/QEngineTestSupport.h"

IMPLEMENT_CLASS(UQEngineTestAsset, "/Script/QEngineTests", CLASS_None)
IMPLEMENT_CLASS(UQEngineTestListener, "/Script/QEngineTests", CLASS_None)

void UQEngineTestAsset::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_value", &UQEngineTestAsset::m_value);
}

void UQEngineTestListener::DeclareReflection(FClassBuilder& c) {}

void UQEngineTestListener::OnLoaded(bool bSuccess, const TArray<FStringAssetReference>& assets, const TArray<UObject*>& objects)
{
    ++m_calls;
    m_lastSuccess = bSuccess;
    m_lastAssets = assets;
    m_lastObjects = objects;
}

FScopedTestEngine::FScopedTestEngine(UClass* singletonClass) : m_previous(GEngine)
{
    m_engine = NewObject<UGameEngine>(GetTransientPackage());
    m_engine->AddToRoot();
    if (singletonClass) m_engine->GameSingleton = NewObject<UObject>(m_engine, singletonClass, FName("GameSingleton"));
    GEngine = m_engine;
}

FScopedTestEngine::~FScopedTestEngine()
{
    // The previous engine goes back first, so that GEngine does not point at the test engine once
    // the collector may take it.
    GEngine = m_previous;
    m_engine->RemoveFromRoot();
    CollectGarbage();
}
