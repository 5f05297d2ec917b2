// Fixture tables of the row tests: .tablesrc files under Tests/RKGame/DataTables/Fixtures/, read into a
// fresh UQDataTable the way the data-table system reads every table (the row struct's PostSerialize
// included). The path is taken from the checkout, so the tests run from any directory.
#pragma once

#include "Core/Misc/Paths.h"
#include "DataTable/QDataTable.h"

#include <gtest/gtest.h>

inline UQDataTable* LoadRowFixture(const char* fileName)
{
    UQDataTable* table = NewObject<UQDataTable>();
    table->SetSourceFilename(FPaths::RootDir() + "Tests/RKGame/DataTables/Fixtures/" + fileName);
    EXPECT_TRUE(table->ReadFromSource()) << fileName;
    return table;
}
