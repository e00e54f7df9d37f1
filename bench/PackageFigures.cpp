// Row 13: the Debian package, measured by scripts/bench and handed in.

#include "BenchRows.h"

namespace bench
{
    // A figure that was not handed in still gets its row, marked as not measured, so the table
    // keeps its shape.
    void addPackageRows (std::vector<Row>& rows, const Options& options)
    {
        if (const auto kb = options.get ("package-installed-kb"))
        {
            // Without a binaries figure the 0 here leaves the ratio cell blank below instead of
            // dividing by zero.
            const auto binariesKb = options.get ("package-binaries-kb").value_or (0.0);
            // The limit is inclusive: 40960 KB passes, and 30720 KB prints as 30.0 MB.
            rows.push_back ({ "13a package installed size (app, VST3, LV2, data)", formatNumber ("%.1f MB", *kb / 1024.0),
                              "its three binaries " + formatNumber ("%.1f MB", binariesKb / 1024.0),
                              binariesKb > 0.0 ? formatNumber ("%.2fx", *kb / binariesKb) : "", "<= 40 MB",
                              verdictFor (*kb <= 40.0 * 1024.0) });
        }
        else
        {
            rows.push_back (notMeasured ("13a package installed size (scripts/package first)", "<= 40 MB"));
        }

        rows.push_back (firstWindowRow ("13b /usr/bin/orvane-control start to first shown window (Xvfb)", "installed-startup-ms", options,
                                        "13b installed application start to first window (package installed first)"));
    }
}
