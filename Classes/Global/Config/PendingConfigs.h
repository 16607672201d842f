// The tables whose records come with their screens: each already registers its files, so the
// registry's file count and the loading progress cover every file from the first build, and reads
// them without keeping anything until its parser arrives. Main thread only.
#pragma once

#include "IConfig.h"

// A table that counts its files and keeps no records yet.
class PendingConfig : public IConfig
{
public:
    void _ClearConfigFileDatas() override {}
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override { return true; }
};
