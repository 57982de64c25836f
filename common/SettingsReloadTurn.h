#pragma once

namespace velk
{
/** The periodic re-read of stored defaults. Of the open editors that share one taken flag,
    one holds the turn; its holder counts display ticks and, after ticksBetweenReloads
    counted ones, is due for a reload on the next. An editor that takes a free turn counts
    from its next tick on. */
class SettingsReloadTurn
{
public:
    static constexpr int ticksBetweenReloads = 1500;

    explicit SettingsReloadTurn (bool& turnTaken) noexcept : taken (turnTaken) {}

    /** Hands a held turn back; another editor takes it at its next tick. */
    ~SettingsReloadTurn()
    {
        if (owns)
            taken = false;
    }

    void takeIfFree() noexcept
    {
        if (taken)
            return;

        taken = true;
        tickCount = 0;
        owns = true;
    }

    /** One display tick; returns whether the holder is due for a reload now. */
    bool tick() noexcept
    {
        const bool ownedBefore = owns;
        takeIfFree();

        if (! ownedBefore)
            return false;

        if (tickCount < ticksBetweenReloads)
        {
            ++tickCount;
            return false;
        }

        tickCount = 0;
        return true;
    }

    bool owns = false;
    int tickCount = 0;

private:
    bool& taken;

    SettingsReloadTurn (const SettingsReloadTurn&) = delete;
    SettingsReloadTurn& operator= (const SettingsReloadTurn&) = delete;
};
} // namespace velk
