// A fresh table of one class per test, its files fed straight to _ParseConfigFile, and the error
// lines a parse prints.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../ConfigFixture.h"

namespace cfgtest {

template <typename T>
struct TableParse : public ::testing::Test
{
    void SetUp() override { table = new T(); }
    void TearDown() override { table->release(); }
    bool Parse(const char* file, const std::string& xml)
    {
        Bytes bytes(xml);
        return table->_ParseConfigFile(file, bytes.get(), bytes.size());
    }
    // Parses and keeps what the parse printed in `output`.
    bool ParseLogged(const char* file, const std::string& xml)
    {
        testing::internal::CaptureStdout();
        bool ok = Parse(file, xml);
        output = testing::internal::GetCapturedStdout();
        return ok;
    }
    T* table = nullptr;
    std::string output;
};

} // namespace cfgtest
