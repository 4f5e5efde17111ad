#pragma once

#include "store/engine/Value.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace store {

// Makes the text cells of a table as it is read: each text copied once, into
// a few large blocks that the cells share, rather than one allocation per
// text. A block lives as long as a cell (or a copy of one) points into it.
class TextPool {
public:
    Value text(std::string_view bytes);

private:
    static constexpr std::size_t kFirstBlock = std::size_t(64) << 10;
    static constexpr std::size_t kLargestBlock = std::size_t(32) << 20;

    std::shared_ptr<char> m_block;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    std::size_t m_nextCapacity = kFirstBlock;
};

}  // namespace store
