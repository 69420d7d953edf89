#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace orv {

/// Bus records are plain structs. A record that belongs to a family names its direct base as
/// `using Parent = Base;`; a subscriber of a type then hears that type and every type below it.
///
///     struct EditEvent { QString templateSetId; };
///     struct UndoEvent : EditEvent { using Parent = EditEvent; bool redo = false; };
template <typename T>
concept HasBusParent = requires
{
    typename T::Parent;
};

/// A posted record seen as itself and as each of its families.
class BusRecord
{
public:
    template <typename T>
    [[nodiscard]] const T* as() const
    {
        for (const auto& [type, pointer] : m_views) {
            if (type == std::type_index(typeid(T)))
                return static_cast<const T*>(pointer);
        }
        return nullptr;
    }

    template <typename T>
    static std::shared_ptr<const BusRecord> make(T record)
    {
        auto result = std::make_shared<BusRecord>();
        auto holder = std::make_shared<const T>(std::move(record));
        result->addViews<T>(holder.get());
        result->m_holder = std::move(holder);
        return result;
    }

private:
    template <typename T>
    void addViews(const T* pointer)
    {
        m_views.emplace_back(std::type_index(typeid(T)), pointer);
        if constexpr (HasBusParent<T>) {
            using P = typename T::Parent;
            static_assert(std::is_base_of_v<P, T> && !std::is_same_v<P, T>,
                          "Parent must be the direct base of a bus record");
            addViews<P>(static_cast<const P*>(pointer));
        }
    }

    std::shared_ptr<const void> m_holder;
    std::vector<std::pair<std::type_index, const void*>> m_views;
};

/// Keeps a subscription alive; dropping or cancelling it stops delivery at once, also of records
/// already posted.
class Subscription
{
public:
    struct Entry;

    Subscription() = default;

    ~Subscription() { cancel(); }

    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void cancel();

    [[nodiscard]] bool active() const;

private:
    friend class EventBus;
    explicit Subscription(std::shared_ptr<Entry> entry);
    std::shared_ptr<Entry> m_entry;
};

/// The application event bus: records are delivered later on the bus's thread, in posting order,
/// to the subscribers of their type and of its families.
class EventBus : public QObject
{
    Q_OBJECT
public:
    explicit EventBus(QObject* parent = nullptr);
    ~EventBus() override;

    /// Posts a record; never waits, never fails. Safe from any thread.
    template <typename T>
    void fire(T record)
    {
        post(BusRecord::make(std::move(record)));
    }

    void post(std::shared_ptr<const BusRecord> record);

    /// Subscribes to records of type T and of the types whose family T is.
    template <typename T>
    [[nodiscard]] Subscription on(std::function<void(const T&)> handler)
    {
        return subscribe([handler = std::move(handler)](const BusRecord& record) {
            if (const T* typed = record.as<T>())
                handler(*typed);
        });
    }

    /// Delivers everything posted so far, including what handlers post meanwhile. Tests call it.
    void drain();

    [[nodiscard]] bool hasPending() const;

private:
    Subscription subscribe(std::function<void(const BusRecord&)> deliver);

    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<const BusRecord>> m_queue;
    std::vector<std::shared_ptr<Subscription::Entry>> m_entries;
    bool m_drainScheduled = false;
};

namespace EventBusExt {

/// The one application event bus, made on first use.
[[nodiscard]] EventBus& getDefault();

} // namespace EventBusExt

} // namespace orv
