/*
 * Tells a key repeat from a real release by keeping a released key in the map until its grace time
 * is over. The time is checked only in takeFinalReleases(), so that has to be called regularly:
 * until it removes the key, a press still counts as the old one going on.
 */
#include "editor/shell/HeldKeys.h"

namespace orvane
{

HeldKeys::HeldKeys (const Clock& clockToUse)
    : clock (clockToUse)
{
}

bool HeldKeys::press (int key)
{
    auto [entry, isNew] = keys.try_emplace (key);

    if (! isNew && entry->second.down)
        return false;

    // Let go a moment ago: the repeat's release, not the musician's.
    const auto repeat = ! isNew;
    entry->second.down = true;
    return ! repeat;
}

void HeldKeys::release (int key)
{
    if (const auto found = keys.find (key); found != keys.end() && found->second.down)
    {
        found->second.down = false;
        found->second.releasedAtMs = clock.getMillisecondCounter();
    }
}

bool HeldKeys::isDown (int key) const
{
    const auto found = keys.find (key);
    return found != keys.end() && found->second.down;
}

std::vector<std::pair<int, double>> HeldKeys::takeFinalReleases()
{
    std::vector<std::pair<int, double>> finals;
    const auto now = clock.getMillisecondCounter();

    // A key let go at 1000 is returned from 1120 on, with 1000 as its time; a press at 1050 marks
    // it down again and it stays.
    for (auto it = keys.begin(); it != keys.end();)
    {
        if (! it->second.down && now - it->second.releasedAtMs >= repeatGraceMs)
        {
            finals.emplace_back (it->first, it->second.releasedAtMs);
            it = keys.erase (it);
        }
        else
        {
            ++it;
        }
    }

    return finals;
}

std::vector<int> HeldKeys::releaseAll()
{
    std::vector<int> released;

    for (const auto& [key, state] : keys)
        released.push_back (key);

    keys.clear();
    return released;
}

} // namespace orvane
