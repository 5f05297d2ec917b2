// UQDataTableComponent: lets a Blueprint AI read its attack tuning from data tables instead of
// carrying numbers of its own: one row of standard-zombie tuning copied into the component by name,
// and single attacks looked up by name in an attacks table.
#pragma once

#include "DataTables/QEnemyAttacksRow.h"
#include "DataTables/QEnemyAttacksRow_StandardZombie.h"
#include "Engine/ActorComponent.h"

class UQDataTable;

class UQDataTableComponent : public UActorComponent
{
    DECLARE_CLASS(UQDataTableComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The row of that name in m_attacksDataTable, by value; all zeros (after the table's missing-row
    // warning) when there is no such row or no table.
    FQEnemyAttacksRow GetAttackRow(FName attackName) const;
    // Copies the row m_rowName of m_dataTable into m_enemyAttacksRow_StandardZombie; a missing row
    // (warned) or table leaves the copy as it was.
    void UpdateDataRow();

    FQEnemyAttacksRow_StandardZombie m_enemyAttacksRow_StandardZombie;  // transient copy of the row
    FName m_rowName;
    UQDataTable* m_dataTable = nullptr;  // rows of FQEnemyAttacksRow_StandardZombie
    UQDataTable* m_attacksDataTable = nullptr;  // rows of FQEnemyAttacksRow
};
