/*
 * Builds a table asset whose rows come from a .tablesrc text file beside it, and on game-thread
 * lookups has the manager re-read that file when it is newer. A read stamps the file, loads and
 * parses the text, builds the rows in fresh memory and then merges them into the row map. Rows
 * that stay keep their address, and rows gone from the file are retired instead of freed, so
 * pointers from earlier lookups survive a reload.
 */
#include "DataTable/QDataTable.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "Core/Platform/TaskGraph.h"
#include "Core/Serialization/MemoryReader.h"
#include "DataTable/QDataTableManager.h"
#include "DataTable/QTableSrcReader.h"

#include <cstring>

DEFINE_LOG_CATEGORY(LogQDataTable);

DECLARE_CYCLE_STAT("QDataTable_FindRowOverride", QSTAT_QDataTable_FindRowOverride, STATGROUP_QDataTable);
DECLARE_CYCLE_STAT("QDataTable_IsOfType", QSTAT_QDataTable_IsOfType, STATGROUP_QDataTable);

IMPLEMENT_CLASS(UQDataTable, "/Script/QEngine", CLASS_None)

namespace
{
// {"type": "QDataTable"}: the rows come from the .tablesrc beside the file.
UObject* CreateQDataTableAsset(const FAssetLoadContext& context)
{
    UQDataTable* table = NewObject<UQDataTable>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!table) return nullptr;
    if (context.Json && (context.Json->HasField("rows") || context.Json->HasField("rowStruct")))
    {
        UE_LOG(LogQDataTable, Warning, "%s: a QDataTable takes its row struct and rows from its .tablesrc; \"rowStruct\" and \"rows\" ignored",
               *context.SourceFile);
    }
    FString source;
    if (UQDataTable::TryGetSourceFilename(context.PackageName, source))
    {
        // The name must be set before the read, because ReadFromSource takes the file from the
        // table.
        table->SetSourceFilename(source);
        // a table without a readable source still loads (empty), as the engine's tables do; lookups say why
        table->ReadFromSource();
    }
    table->PostLoad();
    return table;
}

// The comma expression makes registration a side effect of initialising this constant, so no other
// code has to call it.
const bool GRegistered = (FAssetLoader::RegisterAssetType("QDataTable", &CreateQDataTableAsset), true);

}

UQDataTable::UQDataTable(const FObjectInitializer& init) : Super(init) {}

UQDataTable::~UQDataTable()
{
    // Retired rows are no longer in the row map, so they are freed here, each through the row
    // operations stored with it when it was retired.
    for (const FRetiredRow& retired : m_retiredRows) FreeRowWithOps(*retired.Ops, retired.Row);
    m_retiredRows.Empty();
}

// ---------------------------------------------------------------------------------------------
// rows

uint8* UQDataTable::FindRowOverrideChecked(const UScriptStruct* requested, FName rowName, const FString& contextString, bool bWarnIfRowMissing)
{
    SCOPE_CYCLE_COUNTER(QSTAT_QDataTable_FindRowOverride);
    UE_LOG(LogQDataTable, Log, "UQDataTable::FindRowOverride Called '%s'.", *GetPathName());
    // The refresh comes before the search, since a merge can add the requested row, overwrite its
    // values or retire it.
    RefreshFromSourceIfAllowed();
    return FindRowChecked(requested, rowName, contextString, bWarnIfRowMissing);
}

uint8* UQDataTable::FindRowOverrideByIndexChecked(const UScriptStruct* requested, int32 rowIndex, bool bWarnIfRowMissing)
{
    SCOPE_CYCLE_COUNTER(QSTAT_QDataTable_FindRowOverride);
    UE_LOG(LogQDataTable, Log, "UQDataTable::FindRowOverride Called '%s'.", *GetPathName());
    RefreshFromSourceIfAllowed();
    // The range is checked after the refresh because a reload can change the row count: if 5 rows
    // shrink to 3, index 4 was valid before and is refused now.
    if (rowIndex < 0 || rowIndex >= m_rowMap.Num())
    {
        UE_LOG(LogQDataTable, Warning, "UQDataTable::FindRowOverride : Row index '%d' not found in DataTable '%s'.", rowIndex, *GetPathName());
        return nullptr;
    }
    // The index is a position in the map's iteration order, so the same index may mean another row
    // after a reload; the name is what identifies a row.
    const FName rowName = (m_rowMap.begin() + rowIndex)->Key;
    return FindRowChecked(requested, rowName, FString(), bWarnIfRowMissing);
}

void UQDataTable::GetRowNames(TArray<FName>& outNames)
{
    RefreshFromSourceIfAllowed();
    m_rowMap.GetKeys(outNames);
}

TArray<FName> UQDataTable::GetRowNames()
{
    TArray<FName> names;
    GetRowNames(names);
    return names;
}

void UQDataTable::RefreshFromSourceIfAllowed()
{
    // a worker (a loot task) reads rows only: re-parsing them is the game thread's, between tasks
    if (!IsInGameThread()) return;
    UQDataTableManager* manager = UQDataTableManager::GetInstance();
    // The switch is tested first, so lookups do not ask about the source file while reloading is
    // off.
    if (!manager->IsReloadOnLookupEnabled() || !manager->IsTableSrcNewer(this)) return;
    if (manager->UpdateDataTableRowMapOverride(this))
    {
        UE_LOG(LogQDataTable, Log, "UQDataTable: '%s' FindRowOverride SerializeDataTableRowMapOverride succeeded.", *GetPathName());
    }
}

// ---------------------------------------------------------------------------------------------
// row type

bool UQDataTable::IsOfType(const UQDataTable* table, const UScriptStruct* rowStruct)
{
    SCOPE_CYCLE_COUNTER(QSTAT_QDataTable_IsOfType);
    // A null table or row struct answers false instead of being dereferenced.
    return table && rowStruct && table->IsRowStructA(rowStruct);
}

// ---------------------------------------------------------------------------------------------
// the source

bool UQDataTable::TryGetSourceFilename(const FString& longPackageName, FString& outFilename)
{
    FString assetFile;
    if (!FAssetPaths::TryConvertLongPackageNameToFilename(longPackageName, assetFile)) return false;
    // Swaps the extension by cutting as many characters as the asset extension has, which relies
    // on the converted filename ending in it. Whether the source exists is not checked here;
    // ReadFromSource finds that out.
    outFilename = assetFile.LeftChop(static_cast<int32>(std::strlen(FAssetPaths::AssetExtension))) + FQTableSrcReader::Extension;
    return true;
}

UQDataTable::FSourceStamp UQDataTable::StampOf(const FString& filename)
{
    FSourceStamp stamp;
    stamp.Size = FFileManager::Get().FileSize(filename);
    // A negative size marks a missing file; its time is then not asked for and keeps its default.
    if (stamp.Size >= 0) stamp.ModifiedSeconds = FFileManager::Get().GetTimeStampSeconds(filename);
    return stamp;
}

bool UQDataTable::HasSourceChanged() const
{
    if (m_sourceFilename.IsEmpty()) return false;
    const FSourceStamp now = StampOf(m_sourceFilename);
    // A missing source does not count as changed, so deleting the file does not call for a reread.
    // The test is for a difference from the stored stamp, not for a later time.
    return now.Size >= 0 && !(now == m_sourceStamp);
}

bool UQDataTable::ReadFromSource()
{
    if (m_sourceFilename.IsEmpty())
    {
        UE_LOG(LogQDataTable, Warning, "UQDataTable: '%s' has no .tablesrc source to read", *GetPathName());
        return false;
    }
    const FString& file = m_sourceFilename;
    // The stamp is stored before the read and kept even if the read fails, so HasSourceChanged
    // does not report the same bad file again until it is edited. A file written to after this
    // point gets a different stamp and is noticed later.
    m_sourceStamp = StampOf(file);
    if (m_sourceStamp.Size < 0)
    {
        UE_LOG(LogQDataTable, Warning, "UQDataTable: '%s': its source %s is missing; %d rows kept", *GetPathName(), *file, m_rowMap.Num());
        return false;
    }
    // Checked from the stamp, before loading, so an oversized file is never brought into memory.
    if (m_sourceStamp.Size > FQTableSrcReader::MaxFileSize)
    {
        UE_LOG(LogQDataTable, Error, "%s: the file is too large (%lld bytes); nothing read", *file, static_cast<long long>(m_sourceStamp.Size));
        return false;
    }
    FString text;
    if (!FFileHelper::LoadFileToString(text, file))
    {
        UE_LOG(LogQDataTable, Error, "%s: the file can not be read; nothing read", *file);
        return false;
    }
    return ReadFromText(text, file);
}

// Problems with the document or its row struct return false before any row is touched. Problems
// with single rows only skip those rows, so true means the document was accepted, not that every
// row was read.
bool UQDataTable::ReadFromText(const FString& text, const FString& file)
{
    FQTableSrcDocument document;
    if (!FQTableSrcReader::Parse(text, file, document)) return false;

    UScriptStruct* rowStruct = FindRowStructByName(document.RowStructName);
    if (!rowStruct || !rowStruct->IsChildOf(FTableRowBase::StaticStruct()))
    {
        UE_LOG(LogQDataTable, Error, "%s:%d: '%s' is not a data-table row struct; nothing read", *file, document.RowStructLine,
               *document.RowStructName);
        return false;
    }
    if (m_rowStruct && m_rowStruct != rowStruct)
    {
        // callers hold rows of the old type: the type of a table changes only with a restart
        UE_LOG(LogQDataTable, Error, "%s:%d: the table's rows are %s, not %s; nothing read", *file, document.RowStructLine,
               *m_rowStruct->GetName(), *rowStruct->GetName());
        return false;
    }
    // Only the first successful header sets the type. It must be known before the loop, where rows
    // are allocated and imported by it.
    if (!m_rowStruct) SetRowStruct(rowStruct);

    // Every row is read into fresh memory first; the table's own rows change only in the merge below.
    // A null row: the file names the row but it could not be read.
    TMap<FName, uint8*> readRows;
    TMap<FName, int32> firstLines;
    int32 skipped = 0;
    const TArray<uint8> noBytes;
    FMemoryReader loading(noBytes, true);  // what the post-serialize hook of a row read from text sees
    for (const FQTableSrcRow& source : document.Rows)
    {
        if (!FQTableSrcReader::IsValidRowName(source.Name))
        {
            ++skipped;  // Parse said why
            continue;
        }
        const FName rowName(*source.Name);
        if (const int32* first = firstLines.Find(rowName))
        {
            UE_LOG(LogQDataTable, Error, "%s:%d: row '%s' is already defined at line %d; this one is skipped", *file, source.Line, *source.Name,
                   *first);
            ++skipped;
            continue;
        }
        firstLines.Add(rowName, source.Line);
        uint8* row = nullptr;
        if (!source.bMalformed)
        {
            row = AllocateRow();
            if (FQTableSrcReader::ImportRow(m_rowStruct, source, row, file))
            {
                // The hook runs on the fresh row, so by the time the merge copies values into a
                // row that callers may hold, they are already processed.
                RunPostSerialize(row, loading);
            }
            else
            {
                FreeRow(row);
                row = nullptr;
            }
        }
        if (!row) ++skipped;
        // The null entry matters: without it the merge would take an unreadable row for a deleted
        // one and retire it.
        readRows.Add(rowName, row);
    }

    // Rows that stay keep their memory (pointers into them stay valid) and take the new values.
    TMap<FName, uint8*> merged;
    // Filled in the order of the rows read, not of the old map, so lookups by index follow the new
    // file.
    merged.Reserve(readRows.Num());
    for (const auto& entry : readRows)
    {
        uint8* existing = FindRowUnchecked(entry.Key);
        if (!entry.Value)
        {
            // An unreadable row the table never had has no earlier values to fall back on and is
            // left out.
            if (!existing) continue;
            UE_LOG(LogQDataTable, Warning, "%s: row '%s' keeps its previous values", *file, *entry.Key.ToString());
            merged.Add(entry.Key, existing);
            continue;
        }
        if (existing)
        {
            // The values are copied, so the fresh row is still owned here and has to be freed. In
            // the other branch the fresh memory itself becomes the table's row.
            m_rowOps->Copy(existing, entry.Value);
            FreeRow(entry.Value);
            merged.Add(entry.Key, existing);
        }
        else
        {
            merged.Add(entry.Key, entry.Value);
        }
    }
    // Must run before the map is replaced, which would lose the last pointer to the dropped rows.
    // With old rows A, B, C and a file naming A, C, D, the rows A and C keep their memory, D
    // brings its own and B is retired.
    for (const auto& entry : m_rowMap)
    {
        if (!merged.Contains(entry.Key)) m_retiredRows.Add({m_rowStruct, m_rowOps, entry.Value});
    }
    m_rowMap = std::move(merged);

    UE_LOG(LogQDataTable, Log, "UQDataTable: '%s' read %d rows of %s from %s (%d skipped)", *GetPathName(), m_rowMap.Num(),
           *m_rowStruct->GetName(), *file, skipped);
    return true;
}

// ---------------------------------------------------------------------------------------------
// UObject

void UQDataTable::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    FRowReferenceCollector visitor(collector, this);
    // Callers may still hold a retired row, so the objects it refers to must be reported to the
    // collector too, although the row has left the map. Each row is visited with the struct stored
    // beside it, and structs without object references are passed over.
    for (const FRetiredRow& retired : m_retiredRows)
    {
        if (retired.Struct->HasObjectReferences()) retired.Struct->VisitReferences(retired.Row, visitor);
    }
}
