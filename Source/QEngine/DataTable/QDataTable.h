// UQDataTable: the game's data table. An engine UDataTable whose rows come from .tablesrc text (see
// FQTableSrcReader and Source/QEngine/README.md), so designers edit tables by hand and a server can
// pick up an edited table without new content being built.
//
// A table is content like any other: "/Game/Foo/DT_Bar" is the file Content/Foo/DT_Bar.json holding
// {"type": "QDataTable"}, and its rows are read from Content/Foo/DT_Bar.tablesrc beside it, which names
// the row struct. LoadObject<UQDataTable>(nullptr, "/Game/Foo/DT_Bar.DT_Bar") loads it; the data-table
// manager (UQDataTableManager) also loads the tables of its managed directories without a .json.
//
// Lookups go through FindRowOverride and GetRowNames: they may first re-read a table whose source
// changed on disk (only when the manager allows it at run time, off by default), then answer like the
// engine's FindRow. A re-read updates rows in place: a row pointer taken earlier stays valid and sees
// the new values; a row that left the source keeps its memory, with its last values, until the table
// goes, so a holder of an old pointer never reads freed memory.
//
// Game thread only, like the engine's tables.
#pragma once

#include "DataTable/QDataTableLog.h"
#include "Engine/DataTable.h"

class UQDataTable : public UDataTable
{
    DECLARE_CLASS(UQDataTable, UDataTable)

public:
    explicit UQDataTable(const FObjectInitializer& init);
    ~UQDataTable() override;

    // @name rows
    // The row of that name as T (the table's row struct or one of its parents), or null: for None or
    // an empty name, a row struct that is not a T, or no such row. Logs every call at Log ("UQDataTable::
    // FindRowOverride Called '%s'."); the misses are reported as the engine's FindRow does, a missing
    // row only with bWarnIfRowMissing.
    template <typename T>
    T* FindRowOverride(FName rowName, const FString& contextString, bool bWarnIfRowMissing = true)
    {
        return reinterpret_cast<T*>(FindRowOverrideChecked(T::StaticStruct(), rowName, contextString, bWarnIfRowMissing));
    }
    // The row at that position of GetRowNames, or null: a Warning names an index outside the table
    // whatever bWarnIfRowMissing says (which goes on to the row lookup).
    template <typename T>
    T* FindRowOverride(int32 rowIndex, bool bWarnIfRowMissing = true)
    {
        return reinterpret_cast<T*>(FindRowOverrideByIndexChecked(T::StaticStruct(), rowIndex, bWarnIfRowMissing));
    }
    // The row names in table order (the order of the source), re-reading a changed source first when
    // lookups may. The const form of the engine's table answers without re-reading.
    void GetRowNames(TArray<FName>& outNames);
    TArray<FName> GetRowNames();
    using UDataTable::GetRowNames;

    // @name row type
    // Whether the table's rows are rowStruct or derive from it; false for a null table or struct and
    // for a table without a row struct.
    static bool IsOfType(const UQDataTable* table, const UScriptStruct* rowStruct);
    template <typename T>
    static bool IsOfType(const UQDataTable* table) { return IsOfType(table, T::StaticStruct()); }

    // @name the source
    // The .tablesrc of a content package: "/Game/Foo/DT_Bar" -> <content root>Foo/DT_Bar.tablesrc. False
    // (logged) for a name that is not a valid content package.
    static bool TryGetSourceFilename(const FString& longPackageName, FString& outFilename);
    const FString& GetSourceFilename() const { return m_sourceFilename; }
    void SetSourceFilename(const FString& filename) { m_sourceFilename = filename; }
    // Reads the rows from the source. The first read takes the row struct the source names; later
    // reads keep it and refuse a source naming another one. When the file can not be read at all the
    // rows stay as they were; otherwise the rows become those of the file, except that a row the file
    // still names but that can no longer be read keeps its previous values. True when the rows now
    // come from the file as it is.
    bool ReadFromSource();
    // ReadFromSource's reading, from text already in memory; context names it in the log lines.
    bool ReadFromText(const FString& text, const FString& context);
    // Whether the source file differs (time or size) from the one the rows were last read from; false
    // without a source or when the file is gone.
    bool HasSourceChanged() const;

    // UObject
    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    uint8* FindRowOverrideChecked(const UScriptStruct* requested, FName rowName, const FString& contextString, bool bWarnIfRowMissing);
    uint8* FindRowOverrideByIndexChecked(const UScriptStruct* requested, int32 rowIndex, bool bWarnIfRowMissing);
    // Lets the manager re-read a changed source before a lookup, when it allows that.
    void RefreshFromSourceIfAllowed();

private:
    // What the source file was when it was read: a change of either means it was written since.
    struct FSourceStamp
    {
        double ModifiedSeconds = -1.0;
        int64 Size = -1;
        bool operator==(const FSourceStamp& other) const = default;
    };
    static FSourceStamp StampOf(const FString& filename);

    FString m_sourceFilename;
    // The file as it was when last read, or tried: a broken file is tried again only once it changes.
    FSourceStamp m_sourceStamp;
    // A row that left the source on a re-read, with the type it was made as; freed with the table
    // (see the class comment).
    struct FRetiredRow
    {
        UScriptStruct* Struct = nullptr;
        const FPropertyTypeOps* Ops = nullptr;
        uint8* Row = nullptr;
    };
    TArray<FRetiredRow> m_retiredRows;
};
