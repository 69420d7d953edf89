#pragma once

#include "model/custom_data.h"

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace orv {

/// The part list of a content, used like a `std::optional<std::vector<CustomData>>`: absent, or a list.
///
/// Copies share one list until one of them is changed: a spreadsheet bound to an element holds one part list
/// per row, and the import, the live element, its stored copy and the undo steps would otherwise each hold
/// all of them. Reading through a const list never copies. Reaching the list through a non-const list gives
/// this list its own copy first, and from then on every copy made of it is a copy of its own: a reference
/// handed out may still be written through, and no other content may see that.
class PartList
{
public:
    using Parts = std::vector<CustomData>;

    PartList() noexcept = default;

    PartList(std::nullopt_t) noexcept // NOLINT(google-explicit-constructor): as optional converts
    {}

    PartList(Parts parts);                // NOLINT(google-explicit-constructor)
    PartList(std::optional<Parts> parts); // NOLINT(google-explicit-constructor)
    PartList(const PartList& other);

    PartList(PartList&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
    {}

    PartList& operator=(const PartList& other);
    PartList& operator=(PartList&& other) noexcept;
    PartList& operator=(Parts parts);
    PartList& operator=(std::nullopt_t) noexcept;
    ~PartList();

    [[nodiscard]] bool has_value() const noexcept { return m_block != nullptr; }

    explicit operator bool() const noexcept { return m_block != nullptr; }

    const Parts& operator*() const { return m_block->parts; }

    const Parts* operator->() const { return &m_block->parts; }

    /// Throws std::bad_optional_access when absent.
    [[nodiscard]] const Parts& value() const;

    Parts& operator*() { return own(); }

    Parts* operator->() { return &own(); }

    [[nodiscard]] Parts& value();

    [[nodiscard]] Parts value_or(Parts fallback) const;

    void reset() noexcept;

    /// True when both are absent, or both hold equal lists (parts compare by id and kind).
    friend bool operator==(const PartList& a, const PartList& b);

    /// True when this list and other's are one and the same (for tests of the sharing).
    [[nodiscard]] bool sharesWith(const PartList& other) const noexcept
    {
        return m_block != nullptr && m_block == other.m_block;
    }

private:
    struct Block
    {
        explicit Block(Parts list)
            : parts(std::move(list))
        {}

        std::atomic<int> refs{1};
        /// False once a reference to `parts` was handed out for changing.
        bool sharable = true;
        Parts parts;
    };

    static Block* share(Block* block);
    static void release(Block* block) noexcept;
    Parts& own();

    Block* m_block = nullptr;
};

} // namespace orv
