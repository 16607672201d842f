// An owned copy of a block of bytes, so bytes read on a worker thread can travel in engine containers.
// The bytes are not terminated: parse them by their size.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN
namespace extension {

class EMData : public EMObject
{
public:
    EMData(const unsigned char* bytes, unsigned long size);
    ~EMData() override;

    unsigned char* getBytes() const { return m_bytes; }
    int getSize() const { return m_size; }

private:
    unsigned char* m_bytes = nullptr;
    int m_size = 0;
};

} // namespace extension
NS_EM_END
