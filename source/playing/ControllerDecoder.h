#pragma once

#include "playing/ControllerSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

namespace orvane
{

/** Turns a controller's messages into moves of a knob (message thread, in the order the
    messages came): a 7-bit control change; a 14-bit pair (controller 0..31 followed by the one
    32 above it: once a pair has been heard on a controller, its coarse half waits for the fine
    half); an NRPN (99 and 98 choose it, data entry 6 and 38 move it, 7-bit or 14-bit the same
    way); pitch bend. The controllers that only choose an NRPN move nothing. */
class ControllerDecoder
{
public:
    struct Move
    {
        ControllerSource source;
        float position = 0.0f;   // 0..1
        int coarseValue = -1;    // a 7-bit control change's data byte (relative encodings read it); -1 otherwise
    };

    std::optional<Move> decode (const juce::MidiMessage& message);

    /** Forgets half-received pairs and NRPN choices (a controller unplugged). */
    void reset();

    /** The controllers an NRPN on a channel comes in. */
    static constexpr std::array<int, 6> nrpnControllers { 99, 98, 6, 38, 96, 97 };

private:
    struct Channel
    {
        int nrpnMsb = -1, nrpnLsb = -1;
        int dataMsb = -1;
        bool dataLsbHeard = false;
        std::array<int, 32> coarse {};   // the last coarse half of each pair (-1: none yet)
        std::array<bool, 32> pairHeard {};
        Channel() { coarse.fill (-1); }
    };

    std::optional<Move> decodeControlChange (int channel, int number, int value);
    std::optional<Move> decodeNrpnData (int channel, int number, int value);

    std::array<Channel, 16> channels;
};

} // namespace orvane
