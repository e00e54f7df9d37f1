#pragma once

#include "parameters/InstrumentProtocol.h"

#include <array>
#include <optional>

namespace orvane
{

/** Puts NRPNs together from incoming controller messages, on each of the sixteen channels
    on its own:
    - 99 starts a new number and forgets everything received before it on that channel;
    - 98 completes the number, 6 gives the value's high half, 38 completes the NRPN;
    - a 98, 6 or 38 that comes before the halves it needs is not consumed (the caller passes
      it on like any other message).

    Not thread-safe: the caller guards it.
*/
class NrpnAssembler
{
public:
    struct Result
    {
        bool consumed = false;
        std::optional<InstrumentProtocol::Nrpn> completed;
    };

    /** Takes one controller message: channel 0..15, controller and value 0..127. */
    Result handleController (int channel, int controller, int value) noexcept;

    /** Forgets every half-received NRPN. */
    void reset() noexcept;

private:
    struct ChannelState
    {
        int numberMsb = -1;
        int numberLsb = -1;
        int valueMsb = -1;
    };

    std::array<ChannelState, 16> channels;
};

} // namespace orvane
