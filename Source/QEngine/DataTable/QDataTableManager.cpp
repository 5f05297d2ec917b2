/*
 * Finds table sources below the configured content directories, turns each file path into a
 * package name, and sees that the table of that package is loaded, current and held. A scan
 * resolves a directory with TryGetDirectoryFilename, names its files with TryGetPackageName and
 * hands each distinct package to ScanSource. The two path helpers map in opposite directions
 * between "/Game/..." and the content root and use no instance state. The manager itself sits
 * behind one plain global pointer, so it is used from the game thread.
 */
#include "DataTable/QDataTableManager.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/FileManager.h"
#include "Core/Misc/Paths.h"
#include "DataTable/QDataTable.h"
#include "DataTable/QTableSrcReader.h"
#include "Net/NetTestHooks.h"

#include <cstring>

IMPLEMENT_CLASS(UQDataTableManager, "/Script/QEngine", CLASS_Config)

namespace
{
// A raw pointer: the object survives collection only through the AddToRoot in GetInstance, which
// DestroyInstance has to undo.
UQDataTableManager* GInstance = nullptr;

// Tests start without the manager (and the tables it kept) of the test before.
const bool GResetHook = (UE::Net::AddResetForTestsHook(&UQDataTableManager::DestroyInstance), true);
}

UQDataTableManager::UQDataTableManager(const FObjectInitializer& init) : Super(init)
{
    // the whole content folder: the sample world keeps its tables beside what uses them
    m_managedDirectories.Add(FAssetPaths::GameRoot);
}

void UQDataTableManager::DeclareReflection(FClassBuilder& c)
{
    c.Config("Game");
    c.Property("m_managedDirectories", &UQDataTableManager::m_managedDirectories, CPF_Config);
    c.Property("m_bReloadOutdatedTablesOnLookup", &UQDataTableManager::m_bReloadOutdatedTablesOnLookup, CPF_Config);
    // The manager has no AddReferencedObjects of its own, so this registration is what shows the
    // table pointers to the collector. Without it a table could be collected while still listed.
    c.Property("m_managedTables", &UQDataTableManager::m_managedTables, CPF_Transient);
}

// ---------------------------------------------------------------------------------------------
// the instance

UQDataTableManager* UQDataTableManager::GetInstance()
{
    // An instance marked for kill elsewhere is replaced as well, so fetch the manager at each use
    // instead of keeping the pointer.
    if (!GInstance || GInstance->IsPendingKill())
    {
        GInstance = NewObject<UQDataTableManager>(GetTransientPackage());
        GInstance->AddToRoot();
    }
    return GInstance;
}

void UQDataTableManager::DestroyInstance()
{
    if (!GInstance) return;
    // Emptied first, so the dying object holds no tables while it waits for the collector.
    GInstance->m_managedTables.Empty();
    GInstance->RemoveFromRoot();
    GInstance->MarkPendingKill();
    GInstance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// managed tables

bool UQDataTableManager::IsTableSrcNewer(const UQDataTable* table) const
{
    // Any difference counts, not just a later time: a source replaced by an older file is read
    // again too.
    return table && table->HasSourceChanged();
}

bool UQDataTableManager::UpdateDataTableRowMapOverride(UQDataTable* table)
{
    return table && table->ReadFromSource();
}

// A scan only adds to m_managedTables: a table whose source or directory has gone since stays
// managed until DestroyInstance.
void UQDataTableManager::ScanManagedDirectories()
{
    int32 found = 0;
    int32 loaded = 0;
    int32 reread = 0;
    TSet<FString> seen;  // overlapping directories list a file more than once
    for (const FString& directory : m_managedDirectories)
    {
        FString fileDirectory;
        if (!TryGetDirectoryFilename(directory, fileDirectory)) continue;
        if (!FFileManager::Get().DirectoryExists(fileDirectory))
        {
            UE_LOG(LogQDataTable, Log, "UQDataTableManager::ScanManagedDirectories: %s (%s) does not exist", *directory, *fileDirectory);
            continue;
        }
        TArray<FString> files;
        FFileManager::Get().FindFilesRecursive(files, fileDirectory, FString("*") + FQTableSrcReader::Extension, true, false);
        for (const FString& file : files)
        {
            FString packageName;
            if (!TryGetPackageName(file, packageName))
            {
                UE_LOG(LogQDataTable, Warning, "UQDataTableManager::ScanManagedDirectories: %s does not name a content package; skipped", *file);
                continue;
            }
            // With "/Game/" and "/Game/Foo" both managed, Foo/DT_Bar.tablesrc turns up twice but
            // is counted and scanned once.
            if (seen.Contains(packageName)) continue;
            seen.Add(packageName);
            ++found;
            ScanSource(packageName, file, loaded, reread);
        }
    }
    UE_LOG(LogQDataTable, Log, "UQDataTableManager::ScanManagedDirectories: %d sources, %d tables loaded, %d re-read; %d tables managed", found,
           loaded, reread, m_managedTables.Num());
}

void UQDataTableManager::ScanSource(const FString& packageName, const FString& sourceFilename, int32& outLoaded, int32& outReread)
{
    // A table already in memory is reused, so pointers others hold to it stay the ones that get
    // the new rows.
    UObject* asset = FAssetLoader::FindLoadedAsset(packageName);
    if (!asset)
    {
        FString assetFile;
        if (FAssetPaths::TryConvertLongPackageNameToFilename(packageName, assetFile) && FFileManager::Get().FileExists(assetFile))
        {
            asset = FAssetLoader::LoadPackage(packageName);
        }
        else
        {
            // Without a .json the package is made from the smallest content that would describe
            // it, {"type": "QDataTable"}.
            FJsonObject stub;
            stub.SetStringField("type", "QDataTable");
            asset = FAssetLoader::LoadPackageFromJson(packageName, stub, sourceFilename);
        }
        if (asset && asset->IsA(UQDataTable::StaticClass())) ++outLoaded;
    }
    UQDataTable* table = Cast<UQDataTable>(asset);
    if (!table)
    {
        UE_LOG(LogQDataTable, Warning, "UQDataTableManager::ScanManagedDirectories: %s is %s, not a QDataTable; %s is not managed", *packageName,
               asset ? *("a " + asset->GetClass()->GetName()) : "not loaded", *sourceFilename);
        return;
    }
    // The source is read only if it changed. A failed re-read is not counted, but the table is
    // still managed, so a later scan can try again.
    if (IsTableSrcNewer(table) && UpdateDataTableRowMapOverride(table)) ++outReread;
    m_managedTables.AddUnique(table);
}

// ---------------------------------------------------------------------------------------------
// paths

bool UQDataTableManager::TryGetDirectoryFilename(const FString& contentDirectory, FString& outDirectory)
{
    FString directory = contentDirectory.TrimStartAndEnd();
    while (directory.EndsWith("/") && directory.Len() > 1) directory = directory.LeftChop(1);
    const FString gameRoot = FString(FAssetPaths::GameRoot).LeftChop(1);  // "/Game"
    // The root needs its own case: with its slash removed, "/Game" no longer starts with "/Game/"
    // and would be refused below.
    if (directory.Equals(gameRoot, ESearchCase::IgnoreCase))
    {
        outDirectory = FAssetPaths::GetContentRoot();
        return true;
    }
    FString reason;
    if (!directory.StartsWith(FAssetPaths::GameRoot, ESearchCase::IgnoreCase) || !FAssetPaths::IsValidLongPackageName(directory, false, &reason))
    {
        UE_LOG(LogQDataTable, Warning, "UQDataTableManager: managed directory '%s' is not a content directory (/Game/...); skipped",
               *contentDirectory);
        return false;
    }
    // "/Game/Foo/" has become "/Game/Foo" by now; cutting the six characters of "/Game/" leaves
    // "Foo" to append to the content root.
    outDirectory = FAssetPaths::GetContentRoot() + directory.RightChop(static_cast<int32>(std::strlen(FAssetPaths::GameRoot)));
    return true;
}

bool UQDataTableManager::TryGetPackageName(const FString& sourceFilename, FString& outPackageName)
{
    const FString root = FAssetPaths::GetContentRoot();
    FString full = FPaths::ConvertRelativePathToFull(sourceFilename);
    if (!full.EndsWith(FQTableSrcReader::Extension, ESearchCase::IgnoreCase) || !FPaths::IsUnderDirectory(full, root)) return false;
    // The cut below goes by length alone, so the path has to begin with exactly the root's
    // characters.
    if (!full.StartsWith(root, ESearchCase::CaseSensitive)) return false;
    const FString relative = full.RightChop(root.Len()).LeftChop(static_cast<int32>(std::strlen(FQTableSrcReader::Extension)));
    const FString package = FString(FAssetPaths::GameRoot) + relative;
    if (!FAssetPaths::IsValidLongPackageName(package, false)) return false;
    // Written only on success; a refused file leaves the caller's string as it was.
    outPackageName = package;
    return true;
}
