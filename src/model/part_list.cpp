#include "model/part_list.h"

#include <utility>

namespace orv {

PartList::PartList(Parts parts)
    : m_block(new Block(std::move(parts)))
{}

PartList::PartList(std::optional<Parts> parts)
    : m_block(parts ? new Block(std::move(*parts)) : nullptr)
{}

PartList::PartList(const PartList& other)
    : m_block(share(other.m_block))
{}

PartList& PartList::operator=(const PartList& other)
{
    if (other.m_block != m_block) {
        Block* shared = share(other.m_block);
        release(m_block);
        m_block = shared;
    }
    return *this;
}

PartList& PartList::operator=(PartList&& other) noexcept
{
    if (this != &other) {
        release(m_block);
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

PartList& PartList::operator=(Parts parts)
{
    // A list of its own is filled in place, as an optional would be: references to it stay valid.
    if (m_block && m_block->refs.load(std::memory_order_acquire) == 1) {
        m_block->parts = std::move(parts);
        return *this;
    }
    release(m_block);
    m_block = new Block(std::move(parts));
    return *this;
}

PartList& PartList::operator=(std::nullopt_t) noexcept
{
    reset();
    return *this;
}

PartList::~PartList()
{
    release(m_block);
}

const PartList::Parts& PartList::value() const
{
    if (!m_block)
        throw std::bad_optional_access();
    return m_block->parts;
}

PartList::Parts& PartList::value()
{
    if (!m_block)
        throw std::bad_optional_access();
    return own();
}

PartList::Parts PartList::value_or(Parts fallback) const
{
    return m_block ? m_block->parts : std::move(fallback);
}

void PartList::reset() noexcept
{
    release(m_block);
    m_block = nullptr;
}

bool operator==(const PartList& a, const PartList& b)
{
    if (!a.m_block || !b.m_block)
        return a.m_block == b.m_block;
    return a.m_block == b.m_block || a.m_block->parts == b.m_block->parts;
}

PartList::Block* PartList::share(Block* block)
{
    if (!block)
        return nullptr;
    if (!block->sharable)
        return new Block(block->parts);
    block->refs.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void PartList::release(Block* block) noexcept
{
    if (block && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete block;
}

PartList::Parts& PartList::own()
{
    // Absent: undefined, as reaching into an empty optional is.
    if (m_block->refs.load(std::memory_order_acquire) != 1) {
        Block* copy = new Block(m_block->parts);
        release(m_block);
        m_block = copy;
    }
    m_block->sharable = false;
    return m_block->parts;
}

} // namespace orv
