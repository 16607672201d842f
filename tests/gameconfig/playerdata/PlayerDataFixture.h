// Player-data tests: tables of the registry fed small texts under their file names, the player-data
// registry dropped after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../ConfigFixture.h"
#include "DynamicData.h"
#include "GameConfig.h"

namespace datatest {

class PlayerDataFixture : public cfgtest::ConfigFixture
{
protected:
    void TearDown() override
    {
        DynamicData::DestroyInstance();
        cfgtest::ConfigFixture::TearDown();
    }

    // Feeds one file of table T; the test fails when the table refuses it.
    template <typename T>
    void Feed(const char* file, const std::string& xml)
    {
        cfgtest::Bytes bytes(xml);
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<T>()->_ParseConfigFile(file, bytes.get(), bytes.size()))
            << file;
    }

    template <typename T>
    T* Data()
    {
        return DynamicData::GetInstance()->GetData<T>();
    }
};

} // namespace datatest
