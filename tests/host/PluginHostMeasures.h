#pragma once

namespace pluginhost
{
    /** Prints the host figures of the benchmark table, one "name value" per line: instantiate
        to ready and editor open (milliseconds), sixteen idle instances (share of a core). */
    int printMeasures();
}
