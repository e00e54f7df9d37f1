#pragma once

// Reading NRPNs back out of controller messages, as a test checks what was sent: written out
// here rather than taken from the product's own assembly, so that the two check each other.
// Nothing here depends on the project (the plug-in host tests have a JUCE of their own).

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

/** Collects the (number, value) of every complete NRPN among the messages given to it in order:
    99 and 98 give the number, 6 the value's high half, 38 completes one. */
class NrpnReader
{
public:
    void read (const juce::MidiMessage& m)
    {
        if (! m.isController())
            return;

        switch (m.getControllerNumber())
        {
            case 99: msb = m.getControllerValue(); break;
            case 98: lsb = m.getControllerValue(); break;
            case 6: valueMsb = m.getControllerValue(); break;
            case 38: nrpns.emplace_back (msb * 128 + lsb, valueMsb * 128 + m.getControllerValue()); break;
            default: break;
        }
    }

    const std::vector<std::pair<int, int>>& getNrpns() const noexcept { return nrpns; }

private:
    std::vector<std::pair<int, int>> nrpns;
    int msb = 0, lsb = 0, valueMsb = 0;
};
