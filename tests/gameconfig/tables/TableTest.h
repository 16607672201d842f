// A fresh table of one class per test, fed small texts under a file name, with the error lines the
// feeding logged.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../ConfigFixture.h"

namespace cfgtest {

template <typename T>
struct TableTest : public ::testing::Test
{
    void SetUp() override { table = new T(); }
    void TearDown() override { table->release(); }

    bool Parse(const char* path, const std::string& xml)
    {
        Bytes bytes(xml);
        return table->_ParseConfigFile(path, bytes.get(), bytes.size());
    }
    // Parse, keeping what was logged in `log`.
    bool ParseLogged(const char* path, const std::string& xml)
    {
        testing::internal::CaptureStdout();
        bool parsed = Parse(path, xml);
        log = testing::internal::GetCapturedStdout();
        return parsed;
    }

    T* table = nullptr;
    std::string log;
};

// One numeric attribute: its text in a record, and the value its field must then hold.
template <typename Row>
struct Field
{
    const char* attribute;
    const char* text;
    std::function<double(const Row&)> read;
    double expected;
};

// The fields as attributes, each behind a space.
template <typename Row>
std::string Attributes(const std::vector<Field<Row>>& fields)
{
    std::string xml;
    for (const auto& f : fields) {
        xml += std::string(" ") + f.attribute + "=\"" + f.text + "\"";
    }
    return xml;
}

// One empty element: the tag, the extra attributes as written, then the fields.
template <typename Row>
std::string Record(const char* tag, const std::vector<Field<Row>>& fields, const std::string& extra)
{
    return std::string("<") + tag + " " + extra + Attributes(fields) + "/>";
}

// Number of times `part` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace cfgtest
