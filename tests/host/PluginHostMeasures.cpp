#include "PluginHostMeasures.h"

#include "PluginUnderTest.h"
#include "support/MessageLoop.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include <sys/resource.h>

namespace pluginhost
{
    namespace
    {
        using Clock = std::chrono::steady_clock;

        double millisecondsSince (Clock::time_point start)
        {
            return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
        }

        double median (std::vector<double> values)
        {
            std::sort (values.begin(), values.end());
            return values.empty() ? 0.0 : values[values.size() / 2];
        }

        double processCpuSeconds()
        {
            rusage usage {};
            getrusage (RUSAGE_SELF, &usage);
            const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
            return seconds (usage.ru_utime) + seconds (usage.ru_stime);
        }

        /** Plug-in made, bus layout set and prepared to play: what a host waits for. */
        double instantiateMs (Loader& loader, const Bundle& bundle)
        {
            std::vector<double> times;

            for (int i = 0; i < 7; ++i)
            {
                juce::String error;
                const auto start = Clock::now();
                auto instance = loader.create (bundle, 48000.0, 512, error);
                times.push_back (millisecondsSince (start));

                if (instance == nullptr)
                {
                    std::cerr << "orvane_plugin_host: " << error << "\n";
                    return -1.0;
                }
            }

            return median (times);
        }

        /** The editor made and shown in a window of its own, until it is on screen and what it
            posted while opening (its first paint among it) has run. */
        double editorOpenMs (Loader& loader, const Bundle& bundle)
        {
            juce::String error;
            auto instance = loader.create (bundle, 48000.0, 512, error);

            if (instance == nullptr)
                return -1.0;

            std::vector<double> times;

            for (int i = 0; i < 5; ++i)
            {
                const auto start = Clock::now();
                std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
                editor->addToDesktop (0);   // a plain window: a bare X server has no window manager to decorate it
                editor->setVisible (true);

                if (! dispatchUntil ([&] { return editor->isShowing(); }, 5000) || ! flushMessageQueue (1))
                    return -1.0;

                times.push_back (millisecondsSince (start));
                closeHostedEditor (*instance, std::move (editor));
            }

            return median (times);
        }

        struct IdleFigures
        {
            double share = -1.0;   // the whole process's CPU time over the wall time
            int addedThreads = -1;   // threads the sixteen instances added to the process
        };

        /** Sixteen instances given 64-sample blocks at the pace of a 48 kHz device for ten
            seconds, nothing edited. */
        IdleFigures idleSixteen (Loader& loader, const Bundle& bundle)
        {
            IdleFigures figures;
            const auto threadsBefore = countThreads();
            constexpr int blockSize = 64;
            std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

            for (int i = 0; i < 16; ++i)
            {
                juce::String error;
                instances.push_back (loader.create (bundle, 48000.0, blockSize, error));

                if (instances.back() == nullptr)
                    return figures;
            }

            std::atomic<bool> running { true };
            std::thread audio ([&] {
                Block block (blockSize);
                const auto period = std::chrono::duration<double> (blockSize / 48000.0);
                auto next = Clock::now();

                while (running)
                {
                    for (auto& instance : instances)
                    {
                        block.midi.clear();
                        block.process (*instance);
                    }

                    next += std::chrono::duration_cast<Clock::duration> (period);
                    std::this_thread::sleep_until (next);
                }
            });

            // What the editor measures posted runs first, outside the window.
            flushMessageQueue();

            const auto cpuStart = processCpuSeconds();
            const auto wallStart = Clock::now();
            // The window is ten seconds of the message loop running as a host's would.
            dispatchUntil ([&] { return millisecondsSince (wallStart) >= 10000.0; }, 15000);
            figures.share = (processCpuSeconds() - cpuStart) / (millisecondsSince (wallStart) / 1000.0);
            figures.addedThreads = countThreads() - threadsBefore - 1;   // less the audio thread of this measure

            running = false;
            audio.join();
            return figures;
        }

        void printIdleFigures (const std::string& prefix, Loader& loader, const Bundle& bundle)
        {
            const auto figures = idleSixteen (loader, bundle);
            std::cout << prefix << "_sixteen_idle_share " << figures.share << "\n";
            std::cout << prefix << "_sixteen_threads " << figures.addedThreads << "\n";
        }
    }

    int printMeasures()
    {
        Loader loader;

        for (const auto& bundle : getBundles())
        {
            const juce::String format = juce::String (bundle.formatName).toLowerCase();
            std::cout << format << "_instantiate_ms " << instantiateMs (loader, bundle) << "\n";
            std::cout << format << "_editor_open_ms " << editorOpenMs (loader, bundle) << "\n";
            printIdleFigures (format.toStdString(), loader, bundle);
        }

        for (const auto& bundle : getBareBundles())
            printIdleFigures ("bare_" + juce::String (bundle.formatName).toLowerCase().toStdString(), loader, bundle);

        return 0;
    }
}
