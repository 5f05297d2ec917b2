/*
 * Checks the grid that fire burns on: how a position becomes a cell key, how ground instances are
 * sorted into cells, which cells count as border, and how the burning and burnt records pack their
 * fields. Positions go through GetQFireCellKey, and BuildQFireLevelGrid groups instances by that
 * key into m_cells. Because the cells are sorted by key, a cell's index follows key order, and the
 * border list and the record indices refer to that order.
 */
#include "FireManager/QFireLevelGrid.h"

#include <gtest/gtest.h>

TEST(QFireLevelGridTest, KeysShiftOddColumnsByHalfACell)
{
    struct FCase
    {
        FVector position;
        int32 x, y;
        bool inside;
    };
    // A column is x / 256 rounded down, and a row is y / 256 rounded down, with 128 added to y
    // first in odd columns. So (300, -129) is in column 1 and row (-129 + 128) / 256, rounded down
    // to -1, while -128 still gives row 0.
    const FCase cases[] = {
        {FVector(0, 0, 0), 0, 0, true},
        {FVector(255.9f, 255.9f, 500), 0, 0, true},
        {FVector(-0.1f, 0, 0), -1, 0, true},            // odd column: (0 + 128) / 256
        {FVector(300, -128, 0), 1, 0, true},            // odd column: the cell reaches down to -128
        {FVector(300, -129, 0), 1, -1, true},
        {FVector(600, -1, 0), 2, -1, true},             // even column: no shift
        {FVector(-32767 * 256.0f, 0, 0), -32767, 0, true},
        {FVector(-32768 * 256.0f, 0, 0), -32767, 0, false},  // clamped, outside
        {FVector(0, 32767 * 256.0f, 0), 0, 32766, false},
    };
    for (const FCase& c : cases)
    {
        // The key is read even when the position is outside: the call then returns false but still
        // gives the nearest key allowed, such as row 32766 for 32767.
        FQFireCellKey key;
        EXPECT_EQ(GetQFireCellKey(c.position, key), c.inside) << c.position.ToString().GetStd();
        EXPECT_EQ(key.x, c.x) << c.position.ToString().GetStd();
        EXPECT_EQ(key.y, c.y) << c.position.ToString().GetStd();
    }
    EXPECT_EQ(GetQFireCellCentre({0, 0}), FVector(128, 128, 0));
    // Column 1 has its middle at 256 + 128 = 384. Its half cell of 128 in y is cancelled by the
    // shift of the odd column, which leaves 0.
    EXPECT_EQ(GetQFireCellCentre({1, 0}), FVector(384, 0, 0));
    EXPECT_EQ(GetQFireCellCentre({-1, 2}), FVector(-128, 512, 0));
    // a centre lies in its own cell
    for (int16 x = -3; x <= 3; ++x)
    {
        for (int16 y = -3; y <= 3; ++y)
        {
            FQFireCellKey key;
            ASSERT_TRUE(GetQFireCellKey(GetQFireCellCentre({x, y}), key));
            EXPECT_TRUE(key == (FQFireCellKey{x, y}));
        }
    }
}

TEST(QFireLevelGridTest, BuildSortsCellsByKeyAndGroupsInstances)
{
    // instances given out of order, two in one cell, one outside the key range
    const TArray<FVector> instances = {FVector(600, 10, 5), FVector(-10, 300, 0), FVector(20, 20, -7), FVector(30, 40, 12),
                                       FVector(1e12f, 0, 0), FVector(-10, -300, 0)};
    FQFireLevelGrid grid;
    // The return value is the number of instances left out, here the one at 1e12.
    EXPECT_EQ(BuildQFireLevelGrid(grid, instances, 50.0f), 1);
    ASSERT_EQ(grid.m_cells.Num(), 4);
    // -1 is odd: (-300 + 128) / 256 -> -1 and (300 + 128) / 256 -> 1
    const FQFireCellKey expectedKeys[] = {{-1, -1}, {-1, 1}, {0, 0}, {2, 0}};
    for (int32 i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(grid.m_cells[i].GetKey() == expectedKeys[i]) << i;
        EXPECT_FLOAT_EQ(grid.m_cells[i].m_hitPoints, 50.0f);
        EXPECT_FALSE(grid.m_cells[i].m_instanceIndices.IsEmpty());
        EXPECT_EQ(grid.FindCell(expectedKeys[i]), i);
    }
    // The numbers are positions in the input array: the instances at (20, 20) and (30, 40). Their
    // heights of -7 and 12 give the ground range of the cell.
    EXPECT_EQ(grid.m_cells[2].m_instanceIndices, TArray<uint32>({2, 3}));
    EXPECT_FLOAT_EQ(grid.m_groundMinZ[2], -7.0f);
    EXPECT_FLOAT_EQ(grid.m_groundMaxZ[2], 12.0f);
    EXPECT_EQ(grid.FindCell({0, 1}), -1);
    EXPECT_EQ(grid.m_minKeyX, -1);
    EXPECT_EQ(grid.m_maxKeyX, 2);
    EXPECT_EQ(grid.m_minKeyY, -1);
    EXPECT_EQ(grid.m_maxKeyY, 1);
    // the bounds hold every cell square
    EXPECT_FLOAT_EQ(grid.m_bounds.Min.X, -256.0f);
    EXPECT_FLOAT_EQ(grid.m_bounds.Max.X, 768.0f);
    EXPECT_FLOAT_EQ(grid.m_bounds.Min.Y, -384.0f);
    EXPECT_FLOAT_EQ(grid.m_bounds.Max.Y, 384.0f);
    for (int32 i = 0; i < grid.m_cells.Num(); ++i)
    {
        EXPECT_FALSE(grid.IsBurning(i));
        EXPECT_EQ(grid.FindBurnedRecord(i), -1);
    }
}

TEST(QFireLevelGridTest, BorderCellsFollowTheIgnitionRule)
{
    // a 6 x 6 block: border = first or last column, or the two lowest or two highest rows
    TArray<FVector> instances;
    for (int16 x = 0; x < 6; ++x)
    {
        for (int16 y = 0; y < 6; ++y) instances.Add(GetQFireCellCentre({x, y}));
    }
    FQFireLevelGrid grid;
    ASSERT_EQ(BuildQFireLevelGrid(grid, instances, 1.0f), 0);
    TArray<uint16> expected;
    for (int32 i = 0; i < grid.m_cells.Num(); ++i)
    {
        const FQFireCellKey key = grid.m_cells[i].GetKey();
        // The rule is written out here apart from IsBorderKey, so that the two check each other.
        const bool border = key.x == 0 || key.x == 5 || key.y <= 1 || key.y >= 4;
        EXPECT_EQ(grid.IsBorderKey(key), border);
        if (border) expected.Add(static_cast<uint16>(i));
    }
    // Comparing whole arrays also fixes the order: border cells are listed by rising index.
    EXPECT_EQ(grid.m_borderCells, expected);
    // The four inner columns keep two rows each, 2 and 3, so 36 - 8 = 28 cells are border.
    EXPECT_EQ(grid.m_borderCells.Num(), 36 - 4 * 2);
}

TEST(QFireLevelGridTest, AGridHoldsAtMost65535Cells)
{
    TArray<FVector> instances;
    for (int32 x = 0; x < 300; ++x)
    {
        for (int32 y = 0; y < 220; ++y) instances.Add(GetQFireCellCentre({static_cast<int16>(x), static_cast<int16>(y)}));
    }
    FQFireLevelGrid grid;
    // 66000 instances, one to a cell, are 465 too many. The 65535 kept have the indices 0 to
    // 65534, which fit the 16 bits used for border cells.
    EXPECT_EQ(BuildQFireLevelGrid(grid, instances, 1.0f), 300 * 220 - 65535);
    EXPECT_EQ(grid.m_cells.Num(), 65535);
    // the lowest keys are kept
    EXPECT_TRUE(grid.m_cells.Last().GetKey() < (FQFireCellKey{298, 0}));
}

TEST(QFireLevelGridTest, PackedRecordsKeepIndexAndFlags)
{
    FQFireBurningCell burning;
    burning.SetCellIndex(65534);
    burning.SetBorderCell(true);
    EXPECT_EQ(burning.GetCellIndex(), 65534);
    EXPECT_TRUE(burning.IsBorderCell());
    EXPECT_EQ(burning.m_packed & 0x40000000u, 0u);  // the reserved bit stays 0
    // The index shares its word with the border flag, so writing a new index, even a negative one,
    // must keep its sign and leave the flag as it was.
    burning.SetCellIndex(-5);
    EXPECT_EQ(burning.GetCellIndex(), -5);
    EXPECT_TRUE(burning.IsBorderCell());
    FQFireBurnedCell burned;
    burned.SetCellIndex(123456);
    EXPECT_EQ(burned.GetCellIndex(), 123456);
}
