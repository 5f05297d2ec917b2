/*
 * Finds the spawning-table row for an enemy. GetRow walks from the owner to its world, game mode
 * and world settings, takes the table from there and tries two row names, the more specific one
 * first. Row names are built from enumerator names, so renaming an enumerator cuts its rows off.
 */
#include "AI/Spawning/QS_SpawningDataTableRow.h"

#include "CoreGame/QGameInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQS_SpawningDataTableRow, "/Script/RKGame")

void FQS_SpawningDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_characterDataName", &FQS_SpawningDataTableRow::m_characterDataName, CPF_Edit);
    c.Property("m_spawnInfoBlueprint", &FQS_SpawningDataTableRow::m_spawnInfoBlueprint, CPF_Edit);
}

const FQS_SpawningDataTableRow* FQS_SpawningDataTableRow::GetRow(const UObject* owner, QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute)
{
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    // The game mode exists only on the server, so a client always gets null here.
    AQGameInfo* gameMode = world ? world->GetAuthGameMode<AQGameInfo>() : nullptr;
    if (!gameMode) return nullptr;
    // The second false asks for null instead of a failed check when the world has no settings.
    AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
    if (!settings) return nullptr;
    UQDataTable* table = settings->GetAISpawningDataTable();
    if (!table)
    {
        UE_LOG(LogQAISpawningDatatableRow, Error,
               "FQS_SpawningDataTableRow::GetRow No datatable set, spawn info will be null. Please assign proper datatable in world settings.");
        return nullptr;
    }
    // QET_Walker with QCA_Fat looks for "QET_Walker QCA_Fat" first and then for "QET_Walker".
    const FString enemyName = TEnumRegistration<QE_EnemyType>::Get()->GetNameStringByValue(enemyType);
    const FString attributeName = TEnumRegistration<QE_CharacterAttribute>::Get()->GetNameStringByValue(characterAttribute);
    if (const FQS_SpawningDataTableRow* row = table->FindRowOverride<FQS_SpawningDataTableRow>(FName(enemyName + " " + attributeName), FString(), false))
        return row;
    return table->FindRowOverride<FQS_SpawningDataTableRow>(FName(enemyName), FString(), false);
}
