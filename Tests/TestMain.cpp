// The test programs' main: GoogleTest, run from the checkout so Config/ and Content/ are found.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
