/*
 * Keeps a little state for each of the 16 channels and turns single messages into knob positions
 * from 0 to 1. Pitch bend needs no state; a control change either updates an NRPN choice, moves
 * the chosen NRPN, or counts as a knob itself. Because a value can be spread over several
 * messages, they must arrive in their original order, and a call that only completes part of a
 * value returns nothing.
 */
#include "playing/ControllerDecoder.h"

namespace orvane
{

namespace
{
    // Joins two 7-bit halves and scales by the largest 14-bit value: 64 and 0 give 8192 / 16383,
    // just over 0.5, and 127 and 127 give exactly 1.
    constexpr float fine (int coarse, int fineHalf) noexcept { return (float) (coarse * 128 + fineHalf) / 16383.0f; }
}

void ControllerDecoder::reset()
{
    channels = {};
}

std::optional<ControllerDecoder::Move> ControllerDecoder::decode (const juce::MidiMessage& message)
{
    const auto channel = message.getChannel();

    // Messages without a channel, such as sysex, report channel 0, which would index before the
    // start of the channel array.
    if (channel < 1 || channel > 16)
        return std::nullopt;

    if (message.isPitchWheel())
        return Move { { ControllerSource::Kind::pitchBend, channel, 0, true }, (float) message.getPitchWheelValue() / 16383.0f };

    if (message.isController())
        return decodeControlChange (channel, message.getControllerNumber(), message.getControllerValue());

    return std::nullopt;
}

std::optional<ControllerDecoder::Move> ControllerDecoder::decodeControlChange (int channel, int number, int value)
{
    auto& state = channels[(size_t) channel - 1];

    switch (number)
    {
        case 99:
            state.nrpnMsb = value;
            // A new choice drops the coarse data byte, so a fine byte that follows cannot be
            // joined to the previous NRPN's value.
            state.dataMsb = -1;
            return std::nullopt;
        case 98:
            state.nrpnLsb = value;
            state.dataMsb = -1;
            return std::nullopt;
        case 101:
        case 100: state.nrpnMsb = state.nrpnLsb = -1; return std::nullopt;   // an RPN: none of ours
        case 96:
        case 97: return std::nullopt;
        case 6:
        case 38:
            // Data entry belongs to an NRPN only when both halves of its number are known.
            // Otherwise, as after an RPN choice, 6 and 38 are treated as an ordinary controller
            // pair.
            if (state.nrpnMsb >= 0 && state.nrpnLsb >= 0)
                return decodeNrpnData (channel, number, value);
            break;
        default: break;
    }

    ControllerSource source { ControllerSource::Kind::controlChange, channel, number, false };

    if (number < 32)
    {
        state.coarse[(size_t) number] = value;

        if (state.pairHeard[(size_t) number])
            return std::nullopt;   // its fine half follows

        return Move { source, (float) value / 127.0f, value };
    }

    // With controller 1 at 64, a 0 on controller 33 is reported as controller 1 at 8192 / 16383.
    // If no coarse half has been heard, 33 counts as a knob of its own.
    if (number < 64 && state.coarse[(size_t) number - 32] >= 0)
    {
        const auto coarseNumber = number - 32;
        state.pairHeard[(size_t) coarseNumber] = true;
        source.number = coarseNumber;
        source.fine = true;
        return Move { source, fine (state.coarse[(size_t) coarseNumber], value) };
    }

    return Move { source, (float) value / 127.0f, value };
}

std::optional<ControllerDecoder::Move> ControllerDecoder::decodeNrpnData (int channel, int number, int value)
{
    auto& state = channels[(size_t) channel - 1];
    const ControllerSource source { ControllerSource::Kind::nrpn, channel, state.nrpnMsb * 128 + state.nrpnLsb, false };

    if (number == 6)
    {
        state.dataMsb = value;

        // A controller that has sent a fine half before sends one after this too.
        if (state.dataLsbHeard)
            return std::nullopt;

        return Move { source, (float) value / 127.0f };
    }

    // A fine byte means nothing until a coarse one has followed the current NRPN choice.
    if (state.dataMsb < 0)
        return std::nullopt;

    state.dataLsbHeard = true;
    return Move { source, fine (state.dataMsb, value) };
}

} // namespace orvane
