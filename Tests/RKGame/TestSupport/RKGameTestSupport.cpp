/*
 * Gives a test its own engine and its own content on disk, and each scope's destructor puts the
 * shared state back. One scope swaps GEngine; the other points the asset loader at a temporary
 * directory, which the write methods fill with files. Write returns the object path by which a
 * test then loads the asset.
 */
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include "SaveGame/QCharacterProfileSaveGame.h"

FScopedGameEngine::FScopedGameEngine(bool bWithSingleton) : m_previous(GEngine)
{
    m_engine = NewObject<UGameEngine>(GetTransientPackage());
    m_engine->AddToRoot();
    // Switched before the singleton is made, so its construction already sees the new engine.
    GEngine = m_engine;
    if (bWithSingleton) m_engine->GameSingleton = NewObject<UQRKGameSingleton>(m_engine, UQRKGameSingleton::StaticClass(), FName("GameSingleton"));
}

FScopedGameEngine::~FScopedGameEngine()
{
    // The old engine returns before the collection, so GEngine never points at a collected object.
    // Nested scopes must end in reverse order.
    GEngine = m_previous;
    m_engine->RemoveFromRoot();
    CollectGarbage();
}

FScopedTestContent::FScopedTestContent()
{
    // What an earlier test loaded from another content root and nothing holds must not be found
    // in memory instead of being read from this one.
    CollectGarbage();
    std::filesystem::create_directories(m_dir.Path() / "Content");
    FAssetLoader::SetContentRootForTests(FString((m_dir.Path() / "Content").string().c_str()));
    FAssetLoader::Install();
}

FScopedTestContent::~FScopedTestContent()
{
    // The workers stop first, so none is still loading while the loader and the queued game thread
    // tasks are reset.
    FWorkerPool::ShutdownGlobal();
    FAsyncPackageLoader::Get().ResetForTests();
    FGameThreadTasks::Reset();
    FAssetLoader::SetContentRootForTests(FString());
    CollectGarbage();
}

FString FScopedTestContent::Write(const std::string& packageName, const std::string& json)
{
    // Dropping six characters removes "/Game/", so the package name must start with it.
    const std::filesystem::path file = m_dir.Path() / "Content" / (packageName.substr(6) + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // path is returned.
    std::ofstream(file, std::ios::binary) << json;
    // "/Game/Foo/Bar" yields "Bar", and the result is "/Game/Foo/Bar.Bar".
    const std::string assetName = packageName.substr(packageName.rfind('/') + 1);
    return FString((packageName + "." + assetName).c_str());
}

void FScopedTestContent::WriteFile(const std::string& relativePath, const std::string& text)
{
    const std::filesystem::path file = m_dir.Path() / "Content" / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

FString FScopedTestContent::WriteDataTable(const std::string& packageName, const std::string& rowStruct, const std::string& rowsJson)
{
    // Both texts are pasted in unescaped, so rowsJson must be valid JSON by itself.
    return Write(packageName, R"({"type": "DataTable", "rowStruct": ")" + rowStruct + R"(", "rows": )" + rowsJson + "}");
}

FQGenericBlob MakeProfileBlob(const FString& characterName, bool bCompress)
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_characterName = characterName;
    profile->m_saveData.m_level = 7;
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, bCompress);
    return blob;
}
