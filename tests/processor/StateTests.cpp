/*
 * Exercises saving and restoring the processor's state: parameter values and the two direct MIDI
 * device identifiers, kept as XML inside a binary blob. Tests save a blob or build one by hand,
 * hand it to setStateInformation, then compare parameters, open devices, what the instrument
 * received, or a second save. Damaged blobs must leave things as they were, while readable ones
 * with odd values are applied within range. The last tests call in from a second thread while the
 * message thread keeps dispatching.
 */
#include "support/ProcessorFixture.h"

#include <set>
#include <thread>

namespace
{
    using State = ProcessorFixture;

    juce::MemoryBlock saveState (OrvaneControlAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // The text sits between an 8-byte header (four magic bytes, four length bytes) and one closing
    // zero, hence offset 8 and size minus 9: a 100-byte block holds 91 bytes of text. The block
    // must have at least those 9 bytes.
    juce::String stateXml (const juce::MemoryBlock& block)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }

    // The XML must be well formed, because the parse result is dereferenced at once and parseXML
    // returns null for text it can't read.
    juce::MemoryBlock wrap (const juce::String& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return block;
    }
}

TEST_F (State, RoundTripRestoresEveryValueAndBothDevices)
{
    openInstrument();
    set ("tune", -12.34f);
    set ("op3_multiplier", 15.0f);
    set ("link_lfo2_fat", 1.0f);
    set ("arp_step_9", -100.0f);
    set ("local_midi_channel", 9.0f);

    const auto saved = saveState (*processor);
    const auto* bytes = static_cast<const juce::uint8*> (saved.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (bytes[saved.getSize() - 1], 0);
    EXPECT_TRUE (stateXml (saved).startsWith ("<?xml"));
    EXPECT_FALSE (stateXml (saved).containsChar ('\n'));

    // The reference to the second instrument is taken before the move, since access is null
    // afterwards. The restored processor gets an instrument of its own, so an input open there was
    // opened by the restore and not by openInstrument above.
    auto access = std::make_unique<VirtualInstrumentDeviceAccess>();
    auto& secondInstrument = access->getInstrument();
    OrvaneControlAudioProcessor restored (std::move (access));
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    for (const auto& spec : getParameterCatalogue())
        EXPECT_EQ (restored.getParameters().getRawParameterValue (spec.id)->load(), get (spec.id)) << spec.id;

    EXPECT_EQ (restored.getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
    EXPECT_EQ (restored.getDirectMidiOutputId(), VirtualInstrument::outputIdentifier);
    EXPECT_EQ (secondInstrument.getNumOpenInputs(), 1);
    // Saving what was just restored gives the same bytes, so repeated save and load cycles don't
    // drift.
    EXPECT_EQ (saveState (restored), saved);
}

TEST_F (State, DeviceAttributesAndMissingDevices)
{
    const auto empty = stateXml (saveState (*processor));
    EXPECT_TRUE (empty.contains ("directMidiInputIdentifier=\"\""));
    EXPECT_TRUE (empty.contains ("directMidiOutputIdentifier=\"\""));

    // a device that is not there is remembered, saved again, and opened once it is back
    processor->setDirectMidiOutput ("unplugged-output");
    // The two reads differ on purpose: the getter reports the device that is open, while the state
    // property keeps the one that was asked for. Saving uses the latter, so the choice survives a
    // missing device.
    EXPECT_TRUE (processor->getDirectMidiOutputId().isEmpty());
    EXPECT_EQ (processor->getParameters().state[DeviceRoles::idProperty (DeviceRole::midiOut)].toString(), "unplugged-output");

    auto xml = stateXml (saveState (*processor));
    EXPECT_TRUE (xml.contains ("directMidiOutputIdentifier=\"unplugged-output\""));

    // Swapping the identifier in the saved text plays the part of the device coming back: the same
    // state now names an output that can be opened.
    xml = xml.replace ("unplugged-output", VirtualInstrument::outputIdentifier);
    const auto back = wrap (xml);
    processor->setStateInformation (back.getData(), (int) back.getSize());
    EXPECT_EQ (processor->getDirectMidiOutputId(), VirtualInstrument::outputIdentifier);

    // a state without the attributes closes what is open
    openInstrument();
    // This state also lists a single parameter, which shows that volume, left out, reads 50 after
    // the restore.
    const auto bare = wrap ("<Parameters><PARAM id=\"feedback\" value=\"5\"/></Parameters>");
    processor->setStateInformation (bare.getData(), (int) bare.getSize());
    EXPECT_TRUE (processor->getDirectMidiInputId().isEmpty());
    EXPECT_TRUE (processor->getDirectMidiOutputId().isEmpty());
    EXPECT_EQ (instrument->getNumOpenInputs(), 0);
    EXPECT_EQ (get ("feedback"), 5.0f);
    EXPECT_EQ (get ("volume"), 50.0f);
}

TEST_F (State, UnrecognisedBlobsChangeNothing)
{
    openInstrument();
    // The blobs below that carry a feedback value of their own use 1, so a wrongly accepted one
    // would show as a change from 6. The open output is watched for the same reason.
    set ("feedback", 6.0f);
    const auto good = saveState (*processor);

    auto otherMagic = good;
    static_cast<char*> (otherMagic.getData())[0] = 'X';
    auto truncated = good;
    truncated.setSize (good.getSize() / 2);
    // Header and length are right here (5 for "hello"), so the text itself is what must be
    // refused. The sizeof minus 1 further down drops the zero the compiler adds to the literal.
    const char notXml[] = "VC2!\x05\0\0\0hello";
    auto wrongRoot = wrap ("<Other><PARAM id=\"feedback\" value=\"1\"/></Other>");
    const auto badIds = wrap ("<Parameters directMidiInputIdentifier=\"" + VirtualInstrument::inputIdentifier
                              + "\" directMidiOutputIdentifier=\"" + VirtualInstrument::outputIdentifier
                              + "\"><PARAM id=\"no_such_thing\" value=\"3\"/><PARAM id=\"feedback\" value=\"nan\"/>"
                                "<PARAM id=\"glide\" value=\"1e30\"/></Parameters>");

    // text that is not UTF-8 inside an otherwise well-formed blob
    const auto blobOfText = [] (const char* text, size_t size) {
        juce::MemoryBlock blob;
        blob.append ("VC2!", 4);
        const auto length = (juce::uint32) size;
        blob.append (&length, 4);
        blob.append (text, size);
        return blob;
    };

    // In UTF-8, 0xdc opens a two-byte sequence and 0xe2 a three-byte one, and both need
    // continuation bytes after them. Here another lead byte or plain ASCII follows instead, once
    // inside a tag's attributes and once inside the closing tag's name.
    const char badContinuation[] = "<?xml version=\"1.0\"?> <Parameters><PARAM id=\"feedback\"\xdc\xdc\xdc value=\"1\"/></Parameters>";
    const char badLeads[] = "<?xml version=\"1.0\"?> <Parameters><PARAM id=\"feedback\" value=\"1\"/></Parame\xe2\xe2\xe2\xe2ters>";
    const auto notUtf8 = blobOfText (badContinuation, sizeof (badContinuation));
    const auto notUtf8Either = blobOfText (badLeads, sizeof (badLeads));

    // The empty block and the bare 8-byte header cover input that ends before any text starts.
    const std::vector<juce::MemoryBlock> blobs { otherMagic, truncated, juce::MemoryBlock (notXml, sizeof (notXml) - 1),
                                                 wrongRoot, juce::MemoryBlock(), juce::MemoryBlock (good.getData(), 8), notUtf8, notUtf8Either };

    for (const auto& blob : blobs)
    {
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (get ("feedback"), 6.0f);
        EXPECT_EQ (processor->getDirectMidiOutputId(), VirtualInstrument::outputIdentifier);
    }

    // Unlike the blobs above, this one is readable and is applied. The unknown id does no harm,
    // "nan" must still leave feedback within 0 to 7, and 1e30 is limited to glide's maximum of 15.
    processor->setStateInformation (badIds.getData(), (int) badIds.getSize());
    EXPECT_GE (get ("feedback"), 0.0f);
    EXPECT_LE (get ("feedback"), 7.0f);
    EXPECT_EQ (get ("glide"), 15.0f);
}

// A restore sends no partial set of NRPNs: while the instrument is connected, the restored
// sound goes out as one patch dump.
TEST_F (State, ARestoreWhileConnectedIsPushedAsOneDump)
{
    openInstrument();
    runBlocks();

    // The blob names the devices that are already open; without these attributes the restore would
    // close them and the dump would have nowhere to go.
    const auto blob = wrap ("<Parameters directMidiInputIdentifier=\"" + VirtualInstrument::inputIdentifier
                            + "\" directMidiOutputIdentifier=\"" + VirtualInstrument::outputIdentifier + "\">"
                            + "<PARAM id=\"feedback\" value=\"1\"/><PARAM id=\"glide\" value=\"2\"/>"
                            + "<PARAM id=\"fat\" value=\"63\"/><PARAM id=\"volume\" value=\"50\"/>"
                            + "<PARAM id=\"led_brightness\" value=\"4\"/><PARAM id=\"op0_level\" value=\"1\"/>"
                            + "<PARAM id=\"transpose\" value=\"2\"/></Parameters>");
    processor->setStateInformation (blob.getData(), (int) blob.getSize());

    runBlocks (5);
    EXPECT_TRUE (sentNrpns().empty());
    EXPECT_EQ (instrument->getNumDumpsReceived(), 1);

    // The instrument holds device values, so each parameter is converted with toDeviceValue before
    // comparing.
    for (const auto* id : { "feedback", "glide", "fat", "led_brightness", "op0_level", "transpose" })
        EXPECT_EQ (instrument->getEntryValue (indexOf (id)), findParameterSpec (id)->toDeviceValue (get (id))) << id;
}

TEST_F (State, ValuesThatCannotBeTakenAreSavedAsTheParametersHoldThem)
{
    juce::MemoryBlock blob;
    // One parameter below its range, one that is no number, and one with its value attribute given
    // twice. Feedback must be saved as 0.0, the end of its range, and for tune the first value,
    // 12.5, counts.
    const juce::String text ("<?xml version=\"1.0\"?> <Parameters><PARAM id=\"feedback\" value=\"-24.5\"/>"
                             "<PARAM id=\"glide\" value=\"nan\"/><PARAM id=\"tune\" value=\"12.5\" value=\"-3\"/></Parameters>");
    // getNumBytesAsUTF8 leaves out the closing zero; the extra 1 takes it into both the length
    // field and the copied bytes.
    const auto length = (juce::uint32) text.getNumBytesAsUTF8() + 1;
    blob.append ("VC2!", 4);
    blob.append (&length, 4);
    blob.append (text.toRawUTF8(), length);
    processor->setStateInformation (blob.getData(), (int) blob.getSize());

    const auto first = saveState (*processor);
    EXPECT_TRUE (stateXml (first).contains ("id=\"feedback\" value=\"0.0\""));
    EXPECT_TRUE (stateXml (first).contains ("id=\"tune\" value=\"12.5\""));

    // Loading the corrected state and saving again must change nothing, which also covers glide:
    // whatever replaced "nan" has to be stable.
    processor->setStateInformation (first.getData(), (int) first.getSize());
    EXPECT_EQ (saveState (*processor), first);
}

TEST_F (State, TextInAnyScriptIsKept)
{
    // The name mixes characters of two, three and four UTF-8 bytes. CharPointer_UTF8 is needed
    // because a juce::String made from a plain char pointer expects ASCII.
    const juce::String device (juce::CharPointer_UTF8 ("Ger\xc3\xa4t \xe2\x80\x93 MIDI \xf0\x9f\x8e\xb9"));
    processor->setDirectMidiOutput (device);
    const auto saved = saveState (*processor);

    // No such device exists here, so the name is read back from the state property and not from
    // the getter for the open output.
    auto access = std::make_unique<VirtualInstrumentDeviceAccess>();
    OrvaneControlAudioProcessor restored (std::move (access));
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored.getParameters().state[DeviceRoles::idProperty (DeviceRole::midiOut)].toString(), device);
}

//==============================================================================
// Hosts call in from threads of their own: an LV2 host restores from its main thread while
// JUCE runs the plug-in's message thread, and may delete the plug-in there too.

namespace
{
    /** Runs the function on a thread of its own, as a host's thread, while this (the message)
        thread keeps dispatching; fails the test if the thread has not finished in time. */
    void onHostThread (const std::function<void()>& function)
    {
        std::atomic<bool> finished { false };
        std::thread host ([&] {
            function();
            finished = true;
        });

        // Dispatching comes before the join: a function that waits for the message thread would
        // never return if this thread blocked in join first. EXPECT rather than ASSERT lets the
        // code go on to join, as destroying a joinable std::thread ends the program.
        EXPECT_TRUE (dispatchUntil ([&] { return finished.load(); }));
        host.join();
    }
}

TEST_F (State, ARestoreFromAHostThreadRunsOnTheMessageThreadWhileTheHostWaits)
{
    openInstrument();
    set ("algorithm", 4.0f);
    set ("glide", 9.0f);
    const auto saved = saveState (*processor);
    // Puts the parameters back to defaults after saving, so that the 4 and 9 seen later come from
    // the restore.
    processor->resetToDefaults();

    // Collects the threads on which the parameter changes. Comparing with a set of exactly one id
    // proves both that a change was reported and that none came from the host's thread.
    struct ThreadOfChange : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override { threads.insert (juce::Thread::getCurrentThreadId()); }
        std::set<juce::Thread::ThreadID> threads;
    } listener;

    processor->getParameters().addParameterListener ("algorithm", &listener);
    auto restoredWhenHostReturned = -1.0f;

    onHostThread ([&] {
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        // Read on the host's thread straight after the call returns, so a restore merely queued
        // for later would be caught: the value has to be 4 already.
        restoredWhenHostReturned = get ("algorithm");
    });

    // The listener is a local object and the processor outlives it, so it is taken off before the
    // test ends.
    processor->getParameters().removeParameterListener ("algorithm", &listener);
    EXPECT_EQ (restoredWhenHostReturned, 4.0f);
    EXPECT_EQ (get ("glide"), 9.0f);
    EXPECT_EQ (listener.threads, std::set<juce::Thread::ThreadID> { juce::Thread::getCurrentThreadId() });

    // saving from a host thread gives what saving here gives
    juce::MemoryBlock savedThere;
    onHostThread ([&] { processor->getStateInformation (savedThere); });
    EXPECT_EQ (savedThere, saveState (*processor));
}

TEST_F (State, APlugInDeletedOnAHostThreadTakesItsMessageThreadPartsDownThere)
{
    openInstrument();
    set ("algorithm", 4.0f);
    leaveUpdatePending();   // an update still pending

    // The processor is destroyed on the other thread while this one dispatches, so parts that must
    // go down on the message thread can do so before reset returns.
    onHostThread ([&] { processor.reset(); });
    EXPECT_EQ (processor, nullptr);
    EXPECT_TRUE (flushMessageQueue());   // nothing left that calls into it
}
