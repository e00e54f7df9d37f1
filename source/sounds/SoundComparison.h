#pragma once

#include <cstddef>
#include <vector>

namespace orvane
{

/** A/B compare: the sound held aside to swap with the one on screen. At first it is the sound
    last received from the instrument or loaded; each swap holds the one that was on screen in
    its place. Plain values (normalised, in entry order); message thread.
*/
class SoundComparison
{
public:
    /** Holds this sound aside as the reference (a sound was received or loaded). */
    void holdReference (std::vector<float> values);

    /** Whether a sound of this many entries is held aside to compare with. */
    bool canCompare (std::size_t numEntries) const noexcept { return held.size() == numEntries && numEntries > 0; }

    /** Holds the edited sound aside while another is looked at (a library sound auditioned):
        the held sound is then the edited one. */
    void holdEditedSound (std::vector<float> values);

    /** Holds the sound now on screen and returns the one to show instead. */
    std::vector<float> exchange (std::vector<float> shown);

    /** The sound held aside (empty until one was received or loaded). */
    const std::vector<float>& getHeld() const noexcept { return held; }

    /** Whether the held sound is the reference, so the edited one is on show. */
    bool isShowingEditedSound() const noexcept { return ! showingReference; }

    bool operator== (const SoundComparison& other) const { return held == other.held && showingReference == other.showingReference; }

private:
    std::vector<float> held;   // empty until a sound was received or loaded
    bool showingReference = false;
};

} // namespace orvane
