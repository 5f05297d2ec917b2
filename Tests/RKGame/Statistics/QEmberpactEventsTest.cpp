// Cross-title events: their table loads with its rows, and the console command does nothing.
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/Achievements/QEmberpactEvents.h"

#include <gtest/gtest.h>

TEST(QEmberpactEventsTest, TheEventsTableTakesItsRowsAndTheConsoleCommandIsAnExecThatDoesNothing)
{
    // The row type is found by its name without the leading F, the same form that a table's text
    // gives after "RowStruct=".
    EXPECT_EQ(UQDataTable::FindRowStructByName("QEmberpactEventsDataTableRow"), FQEmberpactEventsDataTableRow::StaticStruct());
    UQDataTable* table = NewObject<UQDataTable>();
    table->SetRowStruct(FQEmberpactEventsDataTableRow::StaticStruct());
    FQEmberpactEventsDataTableRow row;
    row.m_id = 7;
    row.m_name = FText::FromString("Fire walk");
    row.m_rewardPackageId = FName("Pkg_FireWalk");
    table->AddRow(FName("FireWalk"), row);
    const FQEmberpactEventsDataTableRow* found = table->FindRowOverride<FQEmberpactEventsDataTableRow>(FName("FireWalk"), FString(), false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_id, 7);
    EXPECT_EQ(found->m_rewardPackageId, FName("Pkg_FireWalk"));

    // The property and the command below are looked up by name through reflection, so a rename
    // breaks this test at run time even where the code still compiles.
    EXPECT_NE(AQWorldSettings::StaticClass()->FindPropertyByName(FName("m_emberpactDataTable")), nullptr);

    // The command is not run here. FUNC_Exec is the flag that lets the console call a function by
    // its name.
    const UFunction* command = AQPlayerController::StaticClass()->FindFunctionByName(FName("ToggleDebugEmberpactHUD"));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->HasAnyFunctionFlags(FUNC_Exec));
}
