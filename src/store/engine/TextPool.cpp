#include "store/engine/TextPool.h"

#include "store/engine/LargeMemory.h"

#include <algorithm>
#include <cstring>

namespace store {

Value TextPool::text(std::string_view bytes)
{
    if (bytes.size() <= Value::kShortTextCapacity)
        return Value::fromUtf8(bytes.data(), bytes.size());
    if (m_capacity - m_used < bytes.size()) {
        // Each block twice the last, up to a limit: a small table takes
        // little, a large one few blocks.
        const std::size_t capacity = std::max(m_nextCapacity, bytes.size());
        m_nextCapacity = std::min(m_nextCapacity * 2, kLargestBlock);
        m_block = std::shared_ptr<char>(static_cast<char*>(allocateLarge(capacity)),
                                        [capacity](char* block) { releaseLarge(block, capacity); });
        m_capacity = capacity;
        m_used = 0;
    }
    char* place = m_block.get() + m_used;
    std::memcpy(place, bytes.data(), bytes.size());
    m_used += bytes.size();
    return Value::sharedText(std::shared_ptr<const char>(m_block, place), bytes.size());
}

}  // namespace store
