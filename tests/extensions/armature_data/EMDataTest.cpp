/*
 * Checks that a data block keeps its own copy of the bytes it is built from, and that a block of
 * size 0 has no buffer.
 */
#include "EMData.h"

#include <gtest/gtest.h>

using ember::extension::EMData;

TEST(EMData, OwnsACopyAndAcceptsEmptyBlocks)
{
    unsigned char bytes[] = { 'a', 'b', 'c' };
    EMData* data = new EMData(bytes, sizeof(bytes));
    // Changing the source after construction shows whether the block copied it or merely kept the
    // pointer.
    bytes[0] = 'z';
    ASSERT_EQ(data->getSize(), 3);
    EXPECT_EQ(data->getBytes()[0], 'a');
    EXPECT_EQ(data->getBytes()[2], 'c');
    data->release();

    // Size 0 copies nothing, even from a null pointer.
    for (const unsigned char* source : { static_cast<const unsigned char*>(nullptr),
                                         static_cast<const unsigned char*>(bytes) }) {
        EMData* empty = new EMData(source, 0);
        EXPECT_EQ(empty->getSize(), 0);
        EXPECT_EQ(empty->getBytes(), nullptr);
        empty->release();
    }
}
