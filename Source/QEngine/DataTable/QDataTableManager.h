// UQDataTableManager: the process-wide keeper of the text data tables. It knows the content
// directories whose .tablesrc sources it manages, loads their tables and keeps them loaded, and
// brings a table up to date when its source was edited.
//
// When tables are re-read: the game mode's InitGame calls ScanManagedDirectories first thing, which
// re-reads every managed table whose source changed since it was read; that is the server's way of
// taking edited tables. Lookups (UQDataTable::FindRowOverride, GetRowNames) also ask the manager
// whether a table's source is newer and let it re-read the table, but only when
// m_bReloadOutdatedTablesOnLookup is set: it is off by default, since it costs a file-system query per
// lookup and a table should not change in the middle of a match.
//
// Configuration ([/Script/QEngine.QDataTableManager] in DefaultGame.ini):
//   +m_managedDirectories=/Game/          content directories searched, with everything below them
//   m_bReloadOutdatedTablesOnLookup=False
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "DataTable/QDataTableLog.h"

class UQDataTable;

class UQDataTableManager : public UObject
{
    DECLARE_CLASS(UQDataTableManager, UObject)

public:
    explicit UQDataTableManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // @name the instance
    // The manager, made on first use (with its configuration) and kept from the collector; never null.
    static UQDataTableManager* GetInstance();
    // Lets the instance go (with the tables only it kept); the next GetInstance makes a new one. For
    // tests and shutdown.
    static void DestroyInstance();

    // @name managed tables
    // Searches each managed directory and everything below it for .tablesrc files. A file whose table
    // is not in memory loads the table (through the package's .json when there is one, else as a
    // "QDataTable" of its own); a table whose source changed since it was read re-reads it. Every
    // table found stays managed, kept loaded by the manager. Problems are logged and skip that file.
    void ScanManagedDirectories();
    // Whether the table's .tablesrc was written since the table read it (its time or size differ);
    // false for a null table, a table without a source or one whose source is gone.
    bool IsTableSrcNewer(const UQDataTable* table) const;
    // Re-reads the table's rows from its source (UQDataTable::ReadFromSource); true when the rows now
    // come from the file as it is.
    bool UpdateDataTableRowMapOverride(UQDataTable* table);
    const TArray<UQDataTable*>& GetManagedTables() const { return m_managedTables; }

    // @name configuration
    // Content directories ("/Game/", "/Game/Generic/DataTables"); other entries are refused when scanned.
    const TArray<FString>& GetManagedDirectories() const { return m_managedDirectories; }
    void SetManagedDirectories(const TArray<FString>& directories) { m_managedDirectories = directories; }
    bool IsReloadOnLookupEnabled() const { return m_bReloadOutdatedTablesOnLookup; }
    void SetReloadOnLookupEnabled(bool bEnabled) { m_bReloadOutdatedTablesOnLookup = bEnabled; }

    // @name paths
    // The file-system directory of a managed content directory; false (logged) for anything else.
    static bool TryGetDirectoryFilename(const FString& contentDirectory, FString& outDirectory);
    // The package of a .tablesrc under the content root ("<root>Foo/DT_Bar.tablesrc" -> "/Game/Foo/DT_Bar").
    static bool TryGetPackageName(const FString& sourceFilename, FString& outPackageName);

private:
    // One file of a scan; counts what happened.
    void ScanSource(const FString& packageName, const FString& sourceFilename, int32& outLoaded, int32& outReread);

    TArray<FString> m_managedDirectories;          // config
    bool m_bReloadOutdatedTablesOnLookup = false;  // config
    TArray<UQDataTable*> m_managedTables;          // transient: keeps the managed tables loaded
};
