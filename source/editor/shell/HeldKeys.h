#pragma once

#include "platform/Clock.h"

#include <map>
#include <vector>

namespace orvane
{

/** Keys of the computer's keyboard that play something while held, as X11 reports them: a
    held key repeats as a release followed by a press, and JUCE hides the release only when the
    press has already arrived, which on a busy machine it has not. So a release counts only once
    no press of the same key has followed within a short while; a press in that while is the
    same physical press going on.

    Message thread. */
class HeldKeys
{
public:
    /** How long a released key waits for the press of a repeat. */
    static constexpr double repeatGraceMs = 120.0;

    explicit HeldKeys (const Clock& clock);

    /** A key went down: true when it is a new press, false when it was held already (a repeat,
        with or without the release before it). */
    bool press (int key);

    /** A key went up: its release becomes final unless a press follows soon. */
    void release (int key);

    /** Whether the key is down, as the last report said. */
    bool isDown (int key) const;

    /** The keys whose release is final now, each with the time it was let go. */
    std::vector<std::pair<int, double>> takeFinalReleases();

    /** Every key counts as let go now (the focus went elsewhere); returns them. */
    std::vector<int> releaseAll();

private:
    struct Key
    {
        bool down = false;
        double releasedAtMs = 0.0;
    };

    const Clock& clock;
    std::map<int, Key> keys;
};

} // namespace orvane
