#pragma once

#include <atomic>
#include <cstdint>

namespace velk
{
/** A scalar that threads share without a lock: loaded and stored whole, relaxed order. */
template <typename T>
class Relaxed
{
public:
    static_assert (std::atomic<T>::is_always_lock_free);

    constexpr Relaxed (T initial = T()) noexcept : value (initial) {}
    Relaxed (const Relaxed&) = delete;
    Relaxed& operator= (const Relaxed&) = delete;

    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

    /** Stores desired only while the value is still expected (compared bit for bit); false,
        leaving the value as another thread left it, otherwise. */
    bool compareExchange (T expected, T desired) noexcept
    {
        return value.compare_exchange_strong (expected, desired, std::memory_order_relaxed);
    }

    operator T() const noexcept { return get(); }
    Relaxed& operator= (T newValue) noexcept
    {
        set (newValue);
        return *this;
    }

private:
    std::atomic<T> value;
};

/** A value's bits, loaded whole with relaxed order, for comparing set-ups bit for bit without a
    trip through the floating-point registers. */
inline std::uint32_t loadBits (const Relaxed<float>& value) noexcept
{
    using Bits = std::uint32_t __attribute__ ((may_alias));
    static_assert (sizeof (value) == sizeof (Bits));
    return __atomic_load_n (reinterpret_cast<const Bits*> (&value), __ATOMIC_RELAXED);
}

inline std::uint64_t loadBits (const Relaxed<double>& value) noexcept
{
    using Bits = std::uint64_t __attribute__ ((may_alias));
    static_assert (sizeof (value) == sizeof (Bits));
    return __atomic_load_n (reinterpret_cast<const Bits*> (&value), __ATOMIC_RELAXED);
}
} // namespace velk
