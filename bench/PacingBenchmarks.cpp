// Rows 10: DIN pacing over simulated seconds of blocks, per block size.

#include "BenchRigs.h"
#include "BenchRows.h"

namespace bench
{
    namespace
    {
        /** A burst of every ungated entry changed twice with a pushed dump between, then blocks of
            one size until everything has arrived. */
        struct PacingFigure
        {
            // Largest byte count received in one pass of the measuring loop; the windows are
            // fixed, not sliding.
            size_t busiestSecondBytes = 0;
            int secondsToDeliver = -1;   // -1: not everything arrived within the run
        };

        // Starts from a fresh Rig on each call, so no queued edits or received bytes carry over
        // between block sizes.
        PacingFigure measurePacing (int blockSize, bool paced)
        {
            Rig rig;
            rig.processor->setSendingWithoutAudioEnabled (false);   // simulated time only
            rig.processor->setPacing (paced ? LinkSettings::Pacing::din : LinkSettings::Pacing::off);
            rig.instrument->setRecording (true);

            const auto& catalogue = getParameterCatalogue();
            std::vector<size_t> edited;

            // An entry qualifies only with a non-negative nrpn, no condition and an encoding other
            // than Step. Indices are stored rather than ids because getEntryValue looks entries up
            // by catalogue index.
            for (size_t i = 0; i < catalogue.size(); ++i)
                if (catalogue[i].nrpn >= 0 && catalogue[i].conditionId.isEmpty() && catalogue[i].encoding != DeviceEncoding::Step)
                    edited.push_back (i);

            // Minimum first and maximum after the dump, so the final value tells whether the later
            // edit arrived.
            for (auto i : edited)
                rig.set (catalogue[i].id, catalogue[i].minValue);

            rig.processor->pushPatchDump();

            for (auto i : edited)
                rig.set (catalogue[i].id, catalogue[i].maxValue);

            const auto bytesReceived = [&rig] {
                size_t total = 0;

                for (const auto& m : rig.instrument->getReceivedMessages())
                    total += (size_t) m.getRawDataSize();

                return total;
            };

            // Requires exactly one dump, so a second one would keep this false for good. Values
            // are compared in device form, after toDeviceValue, because that is what the
            // instrument holds.
            const auto allArrived = [&] {
                return rig.instrument->getNumDumpsReceived() == 1 && std::all_of (edited.begin(), edited.end(), [&] (size_t i) {
                           return rig.instrument->getEntryValue (i) == catalogue[i].toDeviceValue (catalogue[i].maxValue);
                       });
            };

            PacingFigure figure;

            // The early return leaves secondsToDeliver at -1, which also makes a paced row fail
            // its verdict.
            if (bytesReceived() != 0)
                return figure;   // something left before the first block: nothing measured

            size_t previous = 0;

            for (int second = 1; second <= 10 && figure.secondsToDeliver < 0; ++second)
            {
                // Integer division drops a partial block: 512 gives 93 blocks, or 47616 samples,
                // while 32 gives exactly 1500 blocks and 48000 samples.
                rig.runBlocks (48000 / blockSize, blockSize);
                // Wait before counting, or bytes still in transit would be credited to the next
                // second.
                rig.instrument->waitUntilReceived();
                const auto now = bytesReceived();
                // The received total is cumulative, so subtracting the previous one leaves this
                // second's share.
                figure.busiestSecondBytes = std::max (figure.busiestSecondBytes, now - previous);
                previous = now;

                if (allArrived())
                    figure.secondsToDeliver = second;
            }

            return figure;
        }
    }

    void addPacingRows (std::vector<Row>& rows)
    {
        const auto cap = (size_t) LinkSettings::dinBytesPerSecond;

        for (const auto paced : { true, false })
        {
            for (const auto blockSize : { 32, 128, 512, 2048 })
            {
                // Unpaced output is a reference measured at 512 only, giving five rows in all.
                if (! paced && blockSize != 512)
                    continue;

                const auto figure = measurePacing (blockSize, paced);
                const auto delivered = figure.secondsToDeliver > 0 ? formatNumber ("all in %.0f s", figure.secondsToDeliver)
                                                                   : std::string ("not all in 10 s");
                const auto name = std::string (paced ? "10 DIN pacing" : "10 pacing OFF") + ", " + std::to_string (blockSize)
                                  + "-sample blocks: burst + dump, busiest second";

                // The limit allows one whole dump above the cap, and late delivery fails even when
                // the rate is within it. The 923 in the text is a literal, so keep it in step with
                // dumpBytes.
                if (paced)
                    rows.push_back ({ name, formatNumber ("%.0f B", (double) figure.busiestSecondBytes), "cap " + std::to_string (cap) + " B/s",
                                      delivered, "<= cap + 923 B",
                                      verdictFor (figure.busiestSecondBytes <= cap + dumpBytes && figure.secondsToDeliver > 0) });
                else
                    rows.push_back ({ name, formatNumber ("%.0f B", (double) figure.busiestSecondBytes), "", delivered, "-", "" });
            }
        }
    }
}
