// UDataTable: a table of rows of one reflected structure (the row struct), keyed by name. The game
// keeps its tuning data in them (loot pools, spawn groups, skills) and reads rows by name with
// FindRow, or walks them in table order with GetRowNames. Rows keep the order in which they were read.
//
// Tables come from content files (through FAssetLoader, type "DataTable"):
//
//   {"type": "DataTable", "rowStruct": "/Script/RKGame.QItemPoolTableRow",   (or "QItemPoolTableRow")
//    "rows": [{"Name": "Pistols", "m_weight": 2, "m_items": "(\"/Game/Items/Pistol\")"}, ...]}
//
// with each field read through its property's text import, and the row struct's post-serialize hook
// run after each row is read, as the engine does when it loads rows from an archive. A row naming a
// field its struct does not have gets a warning and keeps that field's default. Rows can also come
// from CSV text (CreateTableFromCSVString) or an archive (Serialize: row struct path, then each row's
// name and tagged properties).
//
// Row memory belongs to the table; a row pointer stays valid until the row is removed or the table
// is emptied, destroyed or re-read.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Engine/DataTableRowBase.h"

class FJsonObject;

DECLARE_LOG_CATEGORY_EXTERN(LogDataTable, Log, All);

// Reports every reference inside a row the table holds to the collector on the table's behalf, so
// rows are traced and cleared like the table's own references.
class FRowReferenceCollector final : public FReferenceVisitor
{
public:
    FRowReferenceCollector(FReferenceCollector& collector, const UObject* owner) : m_collector(collector), m_owner(owner) {}
    UObject* Visit(UObject* reference, bool) override
    {
        m_collector.AddReferencedObject(reference, m_owner);
        return reference;
    }

private:
    FReferenceCollector& m_collector;
    const UObject* m_owner;
};

class UDataTable : public UObject
{
    DECLARE_CLASS(UDataTable, UObject)

public:
    explicit UDataTable(const FObjectInitializer& init);
    ~UDataTable() override;

    // @name rows by name
    // The row, as T (the row struct or one of its parents), or null. Logs (LogDataTable) when the table
    // has no row struct or one that is not a T, and, only with bWarnIfRowMissing, when the name is
    // None or there is no such row: "UDataTable::FindRow : Row '%s' not found in DataTable '%s' (%s)."
    template <typename T>
    T* FindRow(FName rowName, const FString& contextString, bool bWarnIfRowMissing = true) const
    {
        return reinterpret_cast<T*>(FindRowChecked(T::StaticStruct(), rowName, contextString, bWarnIfRowMissing));
    }
    // The row's memory whatever its type; null when missing (not logged).
    uint8* FindRowUnchecked(FName rowName) const;
    // Every row as T, in table order (empty, with FindRow's log line, when T does not fit).
    template <typename T>
    void GetAllRows(const FString& contextString, TArray<T*>& outRows) const
    {
        outRows.Reset();
        if (!CheckRowType(T::StaticStruct(), contextString)) return;
        for (const auto& entry : m_rowMap) outRows.Add(reinterpret_cast<T*>(entry.Value));
    }
    TArray<FName> GetRowNames() const;
    const TMap<FName, uint8*>& GetRowMap() const { return m_rowMap; }
    int32 GetNumRows() const { return m_rowMap.Num(); }

    // @name the row struct
    UScriptStruct* GetRowStruct() const { return m_rowStruct; }
    // Changing it empties the table.
    void SetRowStruct(UScriptStruct* rowStruct);
    // Whether rows are the given struct or derive from it.
    bool IsRowStructA(const UScriptStruct* rowStruct) const { return m_rowStruct && m_rowStruct->IsChildOf(rowStruct); }
    // A row struct as content names it: "/Script/RKGame.QFooRow", "QFooRow" or the C++ name "FQFooRow";
    // null when there is none of that name.
    static UScriptStruct* FindRowStructByName(const FString& text);

    // @name editing
    // Copies row (which must be of the row struct's type) in under the name, replacing a row of that
    // name in place.
    void AddRow(FName rowName, const FTableRowBase& row);
    // A row with the struct's defaults under the name (the existing one when there is one); null
    // without a row struct or for the name None.
    uint8* AddDefaultRow(FName rowName);
    void RemoveRow(FName rowName);
    void EmptyTable();

    // @name text forms
    // Rows from a content file's fields ("rowStruct", "rows"); replaces the table's rows. Returns how
    // many problems were logged (context names the source in each line).
    int32 LoadFromJson(const FJsonObject& json, const FString& context);
    // "[{"Name":"Row1","m_x":1,...},...]": numbers and bools as JSON values, everything else in the
    // engine's text form. Reads back through LoadFromJson's "rows".
    FString GetTableAsJSON() const;
    // First line the header (row-name column, then field names), then one row a line; quoted cells
    // may hold commas, quotes doubled. Replaces the rows; returns the problems found (also logged).
    TArray<FString> CreateTableFromCSVString(const FString& csv);

    // UObject
    void Serialize(FArchive& ar) override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    // Non-template halves of FindRow and GetAllRows, where the messages are.
    uint8* FindRowChecked(const UScriptStruct* requested, FName rowName, const FString& contextString, bool bWarnIfRowMissing) const;
    bool CheckRowType(const UScriptStruct* requested, const FString& contextString) const;
    uint8* AllocateRow() const;
    void FreeRow(uint8* row) const;
    // Frees a row made by AllocateRow with the ops it was made with (which may not be m_rowOps any more).
    static void FreeRowWithOps(const FPropertyTypeOps& ops, uint8* row);
    // After a row was read (from a file or an archive): the row struct's post-serialize hook.
    void RunPostSerialize(uint8* row, const FArchive& ar) const;

    UScriptStruct* m_rowStruct = nullptr;
    // The ops rows were made with: they outlive the struct object, which may be destroyed first at exit.
    const FPropertyTypeOps* m_rowOps = nullptr;
    TMap<FName, uint8*> m_rowMap;  // in read order
};
