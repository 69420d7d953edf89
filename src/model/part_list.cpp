#include "model/part_list.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <utility>

namespace orv {
namespace {

// Blocks come from slabs of 32-byte slots: malloc gives each 32-byte block a 48-byte chunk, and a bound
// spreadsheet holds a block per row. Lists are made and dropped on print threads too, so the free list is
// locked. Freed slots wait for the next lists; the slabs are never handed back.
class SlotPool
{
public:
    static constexpr std::size_t kSlotSize = 32;

    void* take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_free == nullptr)
            grow();
        Slot* slot = m_free;
        m_free = slot->next;
        return slot;
    }

    void give(void* memory) noexcept
    {
        auto* slot = static_cast<Slot*>(memory);
        const std::lock_guard lock(m_mutex);
        slot->next = m_free;
        m_free = slot;
    }

private:
    union Slot
    {
        Slot* next;
        alignas(std::max_align_t) std::byte bytes[kSlotSize];
    };

    static_assert(sizeof(Slot) == kSlotSize);
    static constexpr std::size_t kSlabSlots = 2048;

    void grow()
    {
        auto* slab = static_cast<Slot*>(::operator new(sizeof(Slot) * kSlabSlots));
        for (std::size_t i = kSlabSlots; i-- > 0;) {
            slab[i].next = m_free;
            m_free = &slab[i];
        }
    }

    std::mutex m_mutex;
    Slot* m_free = nullptr;
};

#if defined(__SANITIZE_ADDRESS__)
#define ORV_PLAIN_PART_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_PLAIN_PART_BLOCKS 1
#endif
#endif

#ifdef ORV_PLAIN_PART_BLOCKS
// The address sanitizer sees each block as an allocation of its own.
template <typename T, typename... Args>
T* make(Args&&... args)
{
    return new T(std::forward<Args>(args)...);
}

template <typename T>
void destroy(T* object) noexcept
{
    delete object;
}
#else
SlotPool& pool()
{
    // Never destroyed: lists held by other statics are released after any static pool would be gone.
    static auto* const blocks = new SlotPool;
    return *blocks;
}

template <typename T, typename... Args>
T* make(Args&&... args)
{
    static_assert(sizeof(T) <= SlotPool::kSlotSize && alignof(T) <= alignof(std::max_align_t));
    void* slot = pool().take();
    try {
        return new (slot) T(std::forward<Args>(args)...);
    } catch (...) {
        pool().give(slot);
        throw;
    }
}

template <typename T>
void destroy(T* object) noexcept
{
    object->~T();
    pool().give(object);
}
#endif

} // namespace

PartList::PartList(Parts parts)
    : m_block(make<Block>(std::move(parts)))
{}

PartList::PartList(std::optional<Parts> parts)
    : m_block(parts ? make<Block>(std::move(*parts)) : nullptr)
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
    m_block = make<Block>(std::move(parts));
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
        return make<Block>(block->parts);
    block->refs.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void PartList::release(Block* block) noexcept
{
    if (block && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        destroy(block);
}

PartList::Parts& PartList::own()
{
    // Absent: undefined, as reaching into an empty optional is.
    if (m_block->refs.load(std::memory_order_acquire) != 1) {
        Block* copy = make<Block>(m_block->parts);
        release(m_block);
        m_block = copy;
    }
    m_block->sharable = false;
    return m_block->parts;
}

} // namespace orv
