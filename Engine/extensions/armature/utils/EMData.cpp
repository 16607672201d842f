#include "EMData.h"

#include <climits>
#include <cstring>

NS_EM_BEGIN
namespace extension {

EMData::EMData(const unsigned char* bytes, unsigned long size)
{
    // Nothing to copy for an empty or missing block (and no copy from a null pointer); a size beyond
    // what the int size can report is refused rather than truncated.
    if (size == 0 || !bytes || size > static_cast<unsigned long>(INT_MAX))
        return;
    m_bytes = new unsigned char[size];
    std::memcpy(m_bytes, bytes, size);
    m_size = static_cast<int>(size);
}

EMData::~EMData()
{
    delete[] m_bytes;
    m_bytes = nullptr;
}

} // namespace extension
NS_EM_END
