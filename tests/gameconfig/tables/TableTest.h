// A fresh table of class T per test, and a parse of a text under a file name that captures what
// the parse logged.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../ConfigFixture.h"

namespace cfgtest {

template <typename T>
struct TableTest : public ::testing::Test
{
    void SetUp() override { table = new T(); }
    void TearDown() override { table->release(); }

    bool Parse(const char* name, const std::string& xml)
    {
        Bytes bytes(xml);
        testing::internal::CaptureStdout();
        bool parsed = table->_ParseConfigFile(name, bytes.get(), bytes.size());
        log = testing::internal::GetCapturedStdout();
        return parsed;
    }

    T* table = nullptr;
    std::string log;
};

} // namespace cfgtest
