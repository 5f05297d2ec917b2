// What the feat tests share: feat tables made from rows in code (rooted while the scope lives), handed
// to the feats components the test classes construct (native classes take no values from their class
// defaults but config ones), so that server and client copies build the same index table when they
// initialise, as the tables content sets on a class do.
#pragma once

#include "DataTable/QDataTable.h"
#include "Pawn/QPawn.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QFeatsDataTableRow.h"

#include <initializer_list>

// The tables the test classes' feats components take when they are constructed (empty: none).
inline TArray<UQDataTable*>& TestFeatTablesForNewComponents()
{
    static TArray<UQDataTable*> tables;
    return tables;
}
// Called by the constructors of test classes with feats.
inline void TakeTestFeatTables(UQFeatsComponent* feats)
{
    if (feats && !TestFeatTablesForNewComponents().IsEmpty()) feats->m_featsDataTablesToLookUp = TestFeatTablesForNewComponents();
}

struct FQTestFeatRow
{
    const char* m_name;
    const char* m_enabling;
    const char* m_triggers;
    const char* m_effects;
};

class FQTestFeatTables
{
public:
    FQTestFeatTables() = default;
    FQTestFeatTables(const FQTestFeatTables&) = delete;
    FQTestFeatTables& operator=(const FQTestFeatTables&) = delete;
    ~FQTestFeatTables() { Release(); }

    UQDataTable* Make(std::initializer_list<FQTestFeatRow> rows)
    {
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
        table->AddToRoot();
        table->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
        for (const FQTestFeatRow& row : rows) Add(table, row);
        m_tables.Add(table);
        return table;
    }
    static void Add(UQDataTable* table, const FQTestFeatRow& row)
    {
        FQS_FeatsDataTableRow data;
        data.m_enabling = row.m_enabling;
        data.m_triggers = row.m_triggers;
        data.m_effects = row.m_effects;
        table->AddRow(FName(row.m_name), data);
    }
    // The feats components the test classes construct until Release look feats up in the tables.
    void UseForNewComponents(const TArray<UQDataTable*>& tables)
    {
        TestFeatTablesForNewComponents() = tables;
        m_usedForNew = true;
    }
    // A class's default feats component (which the weapon card reads) looks feats up in the tables
    // until Release.
    void PutOnDefaults(UQFeatsComponent* defaults, const TArray<UQDataTable*>& tables)
    {
        defaults->m_featsDataTablesToLookUp = tables;
        m_defaults.AddUnique(defaults);
    }
    void Release()
    {
        for (UQFeatsComponent* defaults : m_defaults) defaults->m_featsDataTablesToLookUp.Reset();
        m_defaults.Reset();
        if (m_usedForNew) TestFeatTablesForNewComponents().Reset();
        m_usedForNew = false;
        for (UQDataTable* table : m_tables) table->RemoveFromRoot();
        m_tables.Reset();
    }

private:
    TArray<UQDataTable*> m_tables;
    bool m_usedForNew = false;
    TArray<UQFeatsComponent*> m_defaults;
};

// Stands in for content that lists a feat table on this component: one more table with a row per name
// (enabled on acquisition, no triggers or effects), in the component's index table too. The table
// stays rooted for the process (a few rows).
inline UQDataTable* GiveTestFeatRows(UQFeatsComponent* feats, std::initializer_list<const char*> names)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->AddToRoot();
    table->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
    for (const char* name : names) FQTestFeatTables::Add(table, {name, "OnAcquire()", "", ""});
    feats->m_featsDataTablesToLookUp.Add(table);
    feats->BuildFeatIndexTable();
    return table;
}
inline UQDataTable* GiveTestFeatRows(UQFeatsComponent* feats, const TArray<FName>& names)
{
    UQDataTable* table = GiveTestFeatRows(feats, {});
    for (const FName& name : names) FQTestFeatTables::Add(table, {*name.ToString(), "OnAcquire()", "", ""});
    feats->BuildFeatIndexTable();
    return table;
}

