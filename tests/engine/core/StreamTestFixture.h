#pragma once
// The fixture of the stream tests: the test classes registered, and nothing a test built or
// loaded left alive after it.

#include "engine/core/Object.h"
#include "tests/engine/core/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Vesk::Fixture {

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vesk::Fixture::RegisterTestClasses();
        m_live = Object::GetLiveCount();
    }
    // Nothing a test built or loaded may outlive it.
    void TearDown() override { EXPECT_EQ(Object::GetLiveCount(), m_live); }

    std::int32_t m_live = 0;
};

}  // namespace Vesk::Fixture
