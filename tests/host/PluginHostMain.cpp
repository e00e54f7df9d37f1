// orvane_plugin_host: runs the host tests, or with --measure prints the host figures that
// scripts/bench hands to the benchmark table.

#include "PluginHostMeasures.h"
#include "PluginUnderTest.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main (int argc, char** argv)
{
    // First: a new user namespace cannot be entered once the process has threads.
    if (const auto hidden = pluginhost::hideInstalledCopiesOfTheBundlesUnderTest(); hidden.isNotEmpty())
        std::cerr << "orvane_plugin_host: " << hidden << std::endl;

    // A bare X server has no window manager, and JUCE looks its atoms up only if they exist
    // (the server must keep them: run it with -noreset). xprop makes one atom per call.
    if (std::getenv ("DISPLAY") != nullptr)
    {
        for (const auto* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        {
            juce::ChildProcess xprop;

            if (xprop.start (juce::String ("xprop -root -format _ORVANE_ATOM 32a -set _ORVANE_ATOM ") + atom))
                xprop.waitForProcessToFinish (10000);
        }
    }

    // After the atoms: JUCE reads them when it first connects to the display.
    const juce::ScopedJuceInitialiser_GUI gui;

    if (argc > 1 && std::strcmp (argv[1], "--measure") == 0)
        return pluginhost::printMeasures();

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
