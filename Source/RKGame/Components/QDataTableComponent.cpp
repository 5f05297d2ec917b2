/*
 * Copies rows out of data tables by name, so a caller gets values and never a pointer into a
 * table. GetAttackRow searches its table on each call, while UpdateDataRow refreshes a stored
 * copy, so a new m_rowName or m_dataTable shows there after the next call.
 */
#include "Components/QDataTableComponent.h"

#include "DataTable/QDataTable.h"

IMPLEMENT_CLASS(UQDataTableComponent, "/Script/RKGame", CLASS_None)

void UQDataTableComponent::DeclareReflection(FClassBuilder& c)
{
    // Transient, so the copy is not saved with the component and UpdateDataRow has to fill it
    // again after a load.
    c.Property("m_enemyAttacksRow_StandardZombie", &UQDataTableComponent::m_enemyAttacksRow_StandardZombie,
               CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_rowName", &UQDataTableComponent::m_rowName, CPF_Edit);
    c.Property("m_dataTable", &UQDataTableComponent::m_dataTable, CPF_Edit);
    c.Property("m_attacksDataTable", &UQDataTableComponent::m_attacksDataTable, CPF_Edit);
    c.Function("GetAttackRow", &UQDataTableComponent::GetAttackRow);
    c.Function("UpdateDataRow", &UQDataTableComponent::UpdateDataRow);
}

FQEnemyAttacksRow UQDataTableComponent::GetAttackRow(FName attackName) const
{
    const FQEnemyAttacksRow* row = m_attacksDataTable ? m_attacksDataTable->FindRowOverride<FQEnemyAttacksRow>(attackName, FString(), true) : nullptr;
    return row ? *row : FQEnemyAttacksRow();
}

void UQDataTableComponent::UpdateDataRow()
{
    const FQEnemyAttacksRow_StandardZombie* row =
        m_dataTable ? m_dataTable->FindRowOverride<FQEnemyAttacksRow_StandardZombie>(m_rowName, FString(), true) : nullptr;
    // Assigned on success only: a failed lookup keeps the last good tuning instead of zeroing it.
    if (row) m_enemyAttacksRow_StandardZombie = *row;
}
