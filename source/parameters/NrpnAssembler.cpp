/*
 * Collects the four controllers of an NRPN separately for each channel, with -1 marking a half
 * that has not come yet. A controller is consumed if the halves it needs are there. The last one
 * returns the finished NRPN and clears the channel.
 */
#include "parameters/NrpnAssembler.h"

namespace orvane
{

NrpnAssembler::Result NrpnAssembler::handleController (int channel, int controller, int value) noexcept
{
    using namespace InstrumentProtocol;

    auto& s = channels[(size_t) (channel & 0x0f)];

    switch (controller)
    {
        case numberMsbController:
            s = { value, -1, -1 };
            return { true, {} };

        case numberLsbController:
            if (s.numberMsb < 0)
                return {};

            s.numberLsb = value;
            return { true, {} };

        case valueMsbController:
            if (s.numberMsb < 0 || s.numberLsb < 0)
                return {};

            s.valueMsb = value;
            return { true, {} };

        case valueLsbController:
        {
            if (s.numberMsb < 0 || s.numberLsb < 0 || s.valueMsb < 0)
                return {};

            // Values 2, 48, 3 and 127 give number 304 and value 511.
            const Nrpn completed { s.numberMsb * 128 + s.numberLsb, s.valueMsb * 128 + value };
            // After this a further 98, 6 or 38 is refused until a new 99 arrives.
            s = {};
            return { true, completed };
        }

        default:
            return {};
    }
}

void NrpnAssembler::reset() noexcept
{
    channels.fill ({});
}

} // namespace orvane
