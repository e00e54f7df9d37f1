// orvane-snapshot: renders the editor with a chosen set of sections into a PNG file,
// without opening a window. The processor runs on the virtual instrument.
//
//   orvane-snapshot [--sections 0,8 | --mask 0x101 | --all] [--width W]
//                   [--screen-width U | --no-display] [--connected] [--keys] [--output file.png]

#include "editor/panels/LibraryMapComponent.h"
#include "editor/panels/LibraryPanelComponent.h"
#include "editor/panels/MidiMonitorComponent.h"
#include "editor/shell/KeyboardStrip.h"
#include "editor/shell/OrvaneControlAudioProcessorEditor.h"
#include "processor/OrvaneControlAudioProcessor.h"
#include "support/LibrarySounds.h"
#include "support/ProcessorRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <optional>

using namespace orvane;

namespace
{
    struct Options
    {
        // Bit n stands for section n: 0x101 has bits 0 and 8 set, which is MAIN and CONFIG.
        int sections = 0x101;
        // 0 keeps the width the editor chooses itself.
        int width = 0;
        // Empty when there is no display to measure, as --no-display asks.
        std::optional<int> screenWidth = 1920;
        bool connected = false;
        bool keys = false;
        bool explored = false;
        bool found = false;     // FIND has run and chosen the instrument
        bool monitor = false;   // the MIDI monitor after some traffic, instead of the editor
        bool learned = false;   // MIDI LEARN mode with a few controls mapped
        int library = 0;        // sounds in a library made up for the picture
        bool map = false;       // the library's map, instead of the editor
        juce::String output = "orvane-snapshot.png";
    };

    void printUsage()
    {
        std::cerr << "usage: orvane-snapshot [--sections 0,8 | --mask 0x101 | --all] [--width W]\n"
                     "                       [--screen-width U | --no-display] [--connected] [--keys] [--explored] [--found] [--monitor] [--learned]\n"
                     "                       [--library N] [--map] [--output file.png]\n"
                     "  sections: 0 MAIN, 1 OPERATORS, 2-4 LFO 1-3, 5 ARP, 6 SEQ, 7 LINKS, 8 CONFIG, 9 LIBRARY\n"
                     "  --width: editor width (default: the width the editor chooses itself)\n"
                     "  --screen-width: usable width of the display the editor is on (default 1920)\n"
                     "  --connected: open the virtual instrument as direct input and output first\n"
                     "  --keys: show the keyboard strip (KEYS)\n"
                     "  --explored: a sound kept for A/B, a few values edited since, OP2 locked, a generation bred\n"
                     "  --found: FIND has found the virtual instrument and chosen it\n"
                     "  --monitor: the MIDI monitor's window content after edits, a knob turned on the instrument and a dump\n"
                     "  --learned: MIDI LEARN mode with knobs, a fader, a choice and a macro mapped\n"
                     "  --library N: a library of N made-up sounds in families, some rated, tagged and favourite\n"
                     "  --map: the library map's window content (with --library)\n"
                     "              and two of its candidates marked as parents\n";
    }

    // Takes plain decimal digits or hexadecimal after 0x, with spaces around them allowed: "0x101"
    // gives 257 and " 8 " gives 8. A sign or any other character gives nothing, so "-5" is
    // refused.
    std::optional<int> parseNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();

        // The length is checked because containsOnly is true for an empty text, and a bare "0x"
        // would otherwise pass as a number.
        if (trimmed.startsWithIgnoreCase ("0x") && trimmed.length() > 2
            && trimmed.substring (2).containsOnly ("0123456789abcdefABCDEF"))
            return trimmed.substring (2).getHexValue32();

        if (trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789"))
            return trimmed.getIntValue();

        return std::nullopt;
    }

    // Turns section numbers into a mask: "0,8" becomes 1 | 256 = 0x101. A section named twice sets
    // the same bit again, and one bad or empty item refuses the whole list.
    std::optional<int> parseSectionList (const juce::String& text)
    {
        auto mask = 0;

        for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
        {
            const auto section = parseNumber (item);

            if (! section.has_value() || *section >= Sections::count)
                return std::nullopt;

            mask |= 1 << *section;
        }

        return mask;
    }

    // Gives nothing for an unknown option, a missing value or a value that does not parse, and
    // main then prints the usage. Later options win, so --mask after --sections replaces the list.
    std::optional<Options> parseArguments (const juce::StringArray& args)
    {
        Options options;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            const auto hasValue = i + 1 < args.size();
            std::optional<int> number;

            // The plain switches are tested before the hasValue check, so they may stand last. An
            // option with a value steps i on inside its own condition, once its name has matched.
            // If the value does not parse, arg still refers to the option's name, no later branch
            // matches, and the last else refuses the arguments.
            if (arg == "--all")
                options.sections = (1 << Sections::count) - 1;
            else if (arg == "--connected")
                options.connected = true;
            else if (arg == "--keys")
                options.keys = true;
            else if (arg == "--explored")
                options.explored = true;
            else if (arg == "--found")
                options.found = true;
            else if (arg == "--monitor")
                options.monitor = true;
            else if (arg == "--learned")
                options.learned = true;
            else if (arg == "--library" && hasValue && (number = parseNumber (args[++i])).has_value())
                options.library = *number;
            else if (arg == "--map")
                options.map = true;
            else if (arg == "--no-display")
                options.screenWidth.reset();
            else if (! hasValue)
                return std::nullopt;
            else if (arg == "--sections" && (number = parseSectionList (args[++i])).has_value())
                options.sections = *number;
            else if (arg == "--mask" && (number = parseNumber (args[++i])).has_value())
                options.sections = *number;
            else if (arg == "--width" && (number = parseNumber (args[++i])).has_value())
                options.width = *number;
            else if (arg == "--screen-width" && (number = parseNumber (args[++i])).has_value())
                options.screenWidth = *number;
            else if (arg == "--output")
                options.output = args[++i];
            else
                return std::nullopt;
        }

        return options;
    }

    // A controller's map as MIDI LEARN mode shows it: knobs, a fader inverted, a choice on pitch
    // bend, and one knob moving two entries.
    void mapSomeControls (OrvaneControlAudioProcessor& processor)
    {
        // Controller 71 is mapped twice, to feedback and to op1_level, which makes it the knob
        // that moves two entries.
        ControllerMap map;
        map.map ("tune", { ControllerSource::Kind::controlChange, 1, 74 }, false);
        map.map ("feedback", { ControllerSource::Kind::controlChange, 1, 71 }, false);
        map.map ("op1_level", { ControllerSource::Kind::controlChange, 1, 71 }, true);
        map.map ("op2_level", { ControllerSource::Kind::controlChange, 1, 1, true }, false);
        map.map ("transpose", { ControllerSource::Kind::pitchBend, 1, 0 }, false);
        // Low above high turns the fader round: its bottom gives 1 and its top gives 0. The entry
        // was mapped just above, so find has one to return.
        map.find ("op2_level")->low = 1.0f;
        map.find ("op2_level")->high = 0.0f;
        processor.getControllerLearning().readFrom (map.toValueTree());
    }

    // What EXPLORE shows after some work: what differs from the sound kept for A/B, and
    // candidates bred from the edited sound.
    void explore (OrvaneControlAudioProcessor& processor)
    {
        // Kept before the edits, so that the five values set below are what differs between A and
        // B.
        processor.keepSoundForComparison();

        // The values are in the parameters' own units and are converted to the 0 to 1 range JUCE
        // expects. An id the processor does not have is passed over.
        for (const auto& [id, value] : { std::pair { "op1_level", 41.0f }, { "feedback", 5.0f }, { "lfo0_shape", 3.0f },
                                         { "transpose", 2.0f }, { "arp_step_2", 7.0f } })
            if (auto* parameter = processor.getParameters().getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        auto& shaper = processor.getSoundShaper();
        // The lock comes before breeding, so that it holds for this generation; the parents are
        // marked afterwards, among the candidates bred.
        shaper.setLocked (SoundSection::op2, true);
        shaper.breed (0.3f, 7);
        shaper.getBreeder().setParent (1, true);
        shaper.getBreeder().setParent (6, true);
    }

    // What the monitor shows after a little work: edits going out, a knob turned on the
    // instrument, a key on the keyboard, a dump asked for and received.
    juce::Image monitorAfterTraffic (ProcessorRig& rig)
    {
        // The clock moves only by the steps written here, which add up to 3570 ms, so the
        // intervals between the events are the same in each run. The monitor is made before the
        // instrument is opened and takes traffic at chosen points, after the threads involved have
        // finished their part.
        auto& processor = *rig.processor;
        MidiMonitorComponent monitor (processor);
        monitor.setSize (900, 360);
        rig.openInstrument();
        rig.runBlocks();

        for (const auto& [id, value] : { std::pair { "op1_level", 54.0f }, { "lfo0_shape", 3.0f }, { "arp_step_2", 7.0f } })
        {
            // Stepped before the edit, so that the three edits lie 240 ms apart. Running a block
            // after each one has it written before the clock moves again.
            rig.clock->advance (240.0);
            rig.set (id, value);
            rig.runBlocks();
        }

        rig.clock->advance (900.0);
        // The instrument sends its own number for the value, so 5.0 goes through toDeviceValue
        // first.
        rig.instrument->sendNrpn (1, findParameterSpec ("feedback")->nrpn, findParameterSpec ("feedback")->toDeviceValue (5.0f));
        processor.setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
        // Without this wait the knob's message could still be under way when the monitor takes its
        // traffic.
        rig.instrument->waitUntilSent();
        monitor.takeTraffic();
        rig.clock->advance (650.0);
        rig.instrument->playOnKeyboard (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        rig.instrument->waitUntilSent();
        rig.runBlocks();
        monitor.takeTraffic();
        rig.clock->advance (1300.0);
        processor.requestPatchDump();
        // One block is not enough here: the request has to go out, and the dump has to come back
        // and be applied.
        rig.settle();
        monitor.takeTraffic();
        return monitor.createComponentSnapshot (monitor.getLocalBounds(), true, 1.0f);
    }

    // A library of made-up sounds, with a little said of some of them, and one of them loaded.
    void makeLibrary (OrvaneControlAudioProcessor& processor, int count)
    {
        auto& keeper = processor.getSoundKeeper();
        auto& library = keeper.getLibrary();
        // Emptied first, so that nothing from an earlier run joins the sounds made for this
        // picture.
        library.getFolder().deleteRecursively();
        LibrarySounds::fillLibrary (library.getFolder(), count, 17);
        // The files were written straight into the folder, so the library has to read it again
        // before its entries can be used.
        library.refresh();
        // The fixed seed gives the same marks in each run. The draws share one sequence, so adding
        // or removing one changes the marks that follow.
        juce::Random random (5);

        // Goes over a copy, because the calls in the loop change the library whose entries are
        // being read.
        for (const auto& entry : std::vector<SoundLibrary::Entry> (library.getEntries()))
        {
            if (random.nextInt (6) == 0)
                library.setFavourite (entry.id, true);

            // Ratings run from 0 to 5, as nextInt leaves out its upper limit.
            library.setRating (entry.id, random.nextInt (6));

            if (random.nextInt (4) == 0)
                library.setTags (entry.id, { random.nextBool() ? "live" : "soft", random.nextBool() ? "mine" : "factory" });
        }

        // Asks for the entries again after the marking and loads the one a third of the way in: of
        // 30 sounds, index 10.
        if (! library.getEntries().empty())
            keeper.loadFromLibrary (library.getEntries()[library.getEntries().size() / 3]);
    }

    juce::Image mapOfLibrary (OrvaneControlAudioProcessor& processor)
    {
        LibraryMapComponent map (processor);
        map.setSize (900, 620);
        // The sounds have no settled positions until the mapper is done; the wait is limited to 60
        // s.
        map.getMapper().waitUntilDone (60000);
        const auto& entries = processor.getSoundKeeper().getLibrary().getEntries();

        // The pointer over a sound, and the map zoomed a little towards it.
        if (! entries.empty())
        {
            if (const auto position = map.getPositionOf (entries[entries.size() / 2].id))
            {
                if (const auto moved = map.getPositionOf (entries[entries.size() / 2].id))
                {
                    const auto source = juce::Desktop::getInstance().getMainMouseSource();
                    const auto now = juce::Time::getCurrentTime();
                    // No real pointer is over the map, so the move is made by hand: at the sound's
                    // position, with no clicks and no drag.
                    map.mouseMove (juce::MouseEvent (source, *moved, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                                     juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                                     juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &map, &map, now,
                                                     *moved, now, 0, false));
                }
            }
        }

        // Lets timers and queued messages run for 300 ms, so that what the move set going is in
        // the picture.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        return map.createComponentSnapshot (map.getLocalBounds(), true, 1.0f);
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // A JUCE file stream writes on at the end of an existing file, which would leave the old
        // picture in front of the new one.
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, stream);
    }
}

// Returns 0 when the picture or the help was written, 1 when the file could not be written and 2
// for arguments it does not understand.
int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Looked for before parsing, which would refuse --help as an unknown option.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        printUsage();
        return 0;
    }

    const auto options = parseArguments (args);

    if (! options.has_value())
    {
        printUsage();
        return 2;
    }

    // Declared before the rig and the editor, so that JUCE is still running when they are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI gui;

    ProcessorRig rig;
    auto& processor = *rig.processor;
    // Both properties go into the state before the editor is made, so that it opens with these
    // sections and this keyboard strip.
    processor.getParameters().state.setProperty (Sections::property,
                                                 options->sections, nullptr);

    processor.getParameters().state.setProperty (KeyboardStrip::shownProperty, options->keys, nullptr);

    if (options->connected)
        rig.openInstrument();

    if (options->explored)
        explore (processor);

    if (options->found)
    {
        // Finding has to be started first: findToTheEnd returns at once when none is running.
        // Settling afterwards applies what the instrument sent once it was chosen.
        processor.startFinding();
        rig.findToTheEnd();
        rig.settle();
    }

    if (options->library > 0)
        makeLibrary (processor, options->library);

    juce::Image image;

    // One picture is made in each run: --monitor goes before --map, and either goes before the
    // editor.
    if (options->monitor)
    {
        image = monitorAfterTraffic (rig);
    }
    else if (options->map)
    {
        image = mapOfLibrary (processor);
    }
    else
    {
        const auto screenWidth = options->screenWidth;
        // The editor asks this function for the usable width instead of a real display, so the
        // layout does not depend on the machine.
        OrvaneControlAudioProcessorEditor editor (processor, [screenWidth] (const juce::Component&) { return screenWidth; });

        // The height is computed for a width of at least 850: --width 600 gets the height that
        // belongs to 850.
        if (options->width > 0)
            editor.setSize (options->width, editor.computeHeightForWidth (juce::jmax (options->width, 850)));

        if (options->learned)
        {
            mapSomeControls (processor);
            editor.getLearnOverlay().setLearnMode (true);
            processor.getControllerLearning().learn ("volume");
        }

        // The best rated first, the second of them selected, AUDITION on.
        if (auto* library = editor.getLibraryPanel(); library != nullptr && options->library > 0)
        {
            // Sent synchronously, so that the list is sorted before row 1, the second from the
            // top, is selected. AUDITION is switched without a notification and so changes in
            // looks alone.
            library->getSortBox().setSelectedId (3, juce::sendNotificationSync);
            library->getAuditionButton().setToggleState (true, juce::dontSendNotification);
            library->getList().selectRow (1);
        }

        image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        // JUCE expects the processor to let go of its editor before the editor is destroyed at the
        // end of this block.
        processor.editorBeingDeleted (&editor);
    }

    // A relative name is taken from the working directory; an absolute path is used as it is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options->output);

    if (! writePng (image, file))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight() << "\n";
    return 0;
}
