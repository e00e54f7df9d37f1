/*
 * Checks loading, saving and keeping sounds from the processor's side: what a file does to the
 * current sound, to the library and to the instrument. Edits go in through set() and files through
 * the SoundKeeper; the tests then compare the current sound's bytes, the messages the instrument
 * received and the status text. Messages need settle() before they are counted, and
 * clearReceivedMessages() has to come before the action they are counted for. The library folder
 * lies in the scratch folder of each test.
 */
#include "support/ProcessorFixture.h"

#include "sounds/SoundFile.h"
#include "sounds/SoundLibrary.h"

#include <filesystem>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace orvane;

namespace
{
    using Bytes = std::vector<juce::uint8>;

    // An empty file gives an empty vector.
    Bytes bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data, data + block.getSize() };
    }

    // The two must be different vectors, since the insert may move the elements it would be
    // reading.
    void append (Bytes& to, const Bytes& more) { to.insert (to.end(), more.begin(), more.end()); }

    /** A file this process cannot read: one without permissions, or for the superuser (who
        may read those) a local socket. */
    bool makeUnreadableFile (const juce::File& file)
    {
        // Permissions do not stop the superuser, so this way serves other users. A false result
        // tells the caller that the file may still be readable.
        if (::geteuid() != 0)
            return file.create().wasOk() && file.setReadOnly (true) && ::chmod (file.getFullPathName().toRawUTF8(), 0) == 0;

        const auto path = file.getFullPathName().toStdString();
        sockaddr_un address {};

        // sun_path is a small fixed array. A path of exactly its size is refused as well, so that
        // a zero from the cleared address is left behind the path.
        if (path.size() >= sizeof (address.sun_path))
            return false;

        address.sun_family = AF_UNIX;
        std::copy (path.begin(), path.end(), address.sun_path);
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // bind() makes a file at the path, and opening such a file for reading fails even for the
        // superuser.
        const auto bound = fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

        // Closing ends the socket but leaves its file in the folder, which is what the test needs.
        if (fd >= 0)
            ::close (fd);

        return bound;
    }

    class SoundFiles : public ProcessorFixture
    {
    protected:
        // The folder is set before anything is loaded or stored, so the tests keep away from the
        // user's own library. It does not exist yet; storing or importing makes it.
        SoundFiles()
        {
            keeper().setLibraryFolder (scratch.folder.getChildFile ("Library"));
            openInstrument();
        }

        SoundKeeper& keeper() { return processor->getSoundKeeper(); }

        float randomValue (const ParameterSpec& spec)
        {
            if (spec.kind == ParameterKind::Float)
                return std::uniform_real_distribution<float> (spec.minValue, spec.maxValue) (rng);

            // The whole-number range includes both ends, so the highest choice can come up too.
            return (float) std::uniform_int_distribution<int> ((int) spec.minValue, (int) spec.maxValue) (rng);
        }

        // Follows the catalogue's order, so the seed of rng decides the whole sound. A parameter
        // with neither an NRPN number nor a step index has no place in a dump and is left alone.
        void randomiseSound()
        {
            // The sound alone: a loaded sound keeps the setup (what CONFIG shows) as it is.
            for (const auto& spec : getParameterCatalogue())
                if (spec.inPatchDump && (spec.nrpn >= 0 || spec.stepIndex >= 0) && ! isSetupEntry (spec.id))
                    set (spec.id, randomValue (spec));
        }

        /** The device value of every entry the current sound's dump carries. */
        std::map<juce::String, int> dumpedValues() const
        {
            std::map<juce::String, int> values;
            const auto arpLength = roundToIntSaturating (get ("arp_length"));

            for (const auto& spec : getParameterCatalogue())
            {
                if (! spec.inPatchDump)
                    continue;

                // arp_length counts from 0, so a length of 2 carries the steps 0, 1 and 2. Any
                // other parameter needs an NRPN number and, where it depends on a condition, the
                // condition must be met by the present value.
                const auto carried = spec.stepIndex >= 0 ? spec.stepIndex <= arpLength
                                                         : spec.nrpn >= 0
                                                               && (spec.conditionId.isEmpty()
                                                                   || isConditionMet (spec, roundToIntSaturating (get (spec.conditionId))));

                // Compared as the device's whole numbers, so what a float loses on its way into a
                // file does not count as a difference.
                if (carried)
                    values[spec.id] = spec.toDeviceValue (get (spec.id));
            }

            return values;
        }

        /** What the instrument gets from PUSH ALL now. */
        Bytes pushAllBytes()
        {
            // Lets the messages of earlier edits arrive, so that the next line clears them and the
            // push alone is counted.
            settle();
            instrument->clearReceivedMessages();
            processor->pushPatchDump();
            settle();
            const auto sent = sentBytes();
            // A helper that returns a value cannot use ASSERT, so a wrong count is noted here and
            // the next line still guards against an empty list.
            EXPECT_EQ (sent.size(), 1u);
            return sent.empty() ? Bytes() : sent.front();
        }

        juce::File write (const juce::String& name, const Bytes& bytes)
        {
            const auto file = scratch.folder.getChildFile (name);
            // replaceWithData() with no bytes would delete the file, so an empty one is made with
            // create().
            EXPECT_TRUE (bytes.empty() ? file.create().wasOk() : file.replaceWithData (bytes.data(), bytes.size()));
            return file;
        }

        Bytes defaultSoundWith (const juce::String& id, float value)
        {
            // Call this while the sound is at its defaults: it ends with a reset and then compares
            // with these bytes.
            const auto before = processor->getCurrentSoundBytes();
            set (id, value);
            auto bytes = processor->getCurrentSoundBytes();
            processor->getSoundKeeper().forget();
            processor->resetToDefaults();
            EXPECT_EQ (processor->getCurrentSoundBytes(), before);
            return bytes;
        }

        ScratchFolder scratch;
        std::mt19937 rng;
    };
}

TEST_F (SoundFiles, RandomSoundsSurviveSavingAndLoadingAndTheFileIsWhatPushAllSends)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE (seed);
        rng.seed (seed);
        randomiseSound();

        const auto file = scratch.folder.getChildFile ("sound " + juce::String (seed) + ".syx");
        ASSERT_TRUE (keeper().saveFile (file).wasOk());
        const auto saved = bytesOf (file);
        // Taken before the reset below, while the random sound is still the current one.
        const auto expected = dumpedValues();

        EXPECT_EQ (saved, pushAllBytes());
        // The length depends on the sound, since steps and conditional parameters are in the dump
        // or not.
        EXPECT_GE (saved.size(), 893u);
        EXPECT_LE (saved.size(), 923u);

        // Without the reset, a load that did nothing would pass. The reset may send messages of
        // its own, so they are let through and cleared before the load.
        processor->resetToDefaults();
        settle();
        instrument->clearReceivedMessages();

        ASSERT_TRUE (keeper().loadFile (file).wasOk());
        EXPECT_EQ (dumpedValues(), expected);
        // The values show that the parameters came back; the bytes show that they make the same
        // file again.
        EXPECT_EQ (processor->getCurrentSoundBytes(), saved);

        // The loaded sound reaches the instrument as that one dump, and nothing else.
        settle();
        EXPECT_EQ (sentBytes(), std::vector<Bytes> { saved });
    }
}

TEST_F (SoundFiles, WhatAFileHoldsDecidesWhatLoadingDoes)
{
    // Each of the three sounds differs from the defaults in one parameter, so they can be told
    // apart by their bytes.
    const auto sound = defaultSoundWith ("algorithm", 5.0f);
    const auto other = defaultSoundWith ("feedback", 40.0f);
    const auto third = defaultSoundWith ("fat", 3.0f);

    InstrumentDump steps;
    steps.kind = InstrumentDump::Kind::step;
    // Three steps show up as an arp_length of 2 at the end of this test, as the parameter counts
    // from 0.
    steps.numSteps = 3;
    steps.stepValues[0] = 12;
    steps.stepValues[2] = -40;
    const auto stepBytes = steps.toBytes();

    Bytes bank = sound;
    append (bank, other);
    append (bank, third);

    // Stray bytes, a foreign message, a note and an unfinished message stand around two good
    // dumps. The unfinished one comes right before the second dump and must not swallow it.
    Bytes mixed { 0x00, 0x42 };
    append (mixed, { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 });   // an identity request
    append (mixed, sound);
    append (mixed, { 0x90, 0x40, 0x7f, 0xf0, 0x43, 0x10 });   // a note, and a message cut short
    append (mixed, other);

    // A dump has at least 893 bytes, so this one begins well and lacks its end.
    const Bytes truncated (sound.begin(), sound.begin() + 500);
    // One byte of the maker's number is changed and the rest is a good dump, so the loader has to
    // look at the maker.
    auto wrongMaker = sound;
    wrongMaker[2] = 0x20;

    juce::MemoryOutputStream large;
    // Good dumps one after another, so that the size is what gets refused. The division rounds
    // down and the + 1 goes past 2 MB: at 900 bytes a dump, 2097152 / 900 is 2330, and 2331 dumps
    // make 2097900 bytes.
    for (int i = 0; i < 2 * 1024 * 1024 / (int) sound.size() + 1; ++i)
        large.write (sound.data(), sound.size());
    const auto largeBytes = Bytes (static_cast<const juce::uint8*> (large.getData()), static_cast<const juce::uint8*> (large.getData()) + large.getDataSize());

    struct Case
    {
        const char* name;
        // Called in the loop, so the file is made just before it is loaded.
        std::function<juce::File()> makeFile;
        bool loads;
        // A file with one sound is loaded without entering the library, hence 0; the sounds of a
        // bank go in.
        int soundsInLibrary;   // after loading
        const char* note;      // part of what the status line says
    };

    const std::vector<Case> cases {
        { "one dump", [&] { return write ("Bright Bell.syx", sound); }, true, 0, "Loaded Bright Bell" },
        { "step dump", [&] { return write ("Steps.syx", stepBytes); }, true, 0, "Loaded Steps" },
        { "bank of three", [&] { return write ("Bank.syx", bank); }, true, 3, "3 sounds of Bank.syx are in the library; Bank 1 is loaded" },
        { "other SysEx and junk between", [&] { return write ("Mixed.syx", mixed); }, true, 2, "2 sounds of Mixed.syx" },
        { "truncated dump", [&] { return write ("Cut.syx", truncated); }, false, 0, "Cut.syx holds no Orvane sound" },
        { "wrong maker", [&] { return write ("Other.syx", wrongMaker); }, false, 0, "Other.syx holds no Orvane sound" },
        { "empty file", [&] { return write ("Empty.syx", {}); }, false, 0, "Empty.syx is empty" },
        { "2 MB file", [&] { return write ("Huge.syx", largeBytes); }, false, 0, "Huge.syx is larger than 1 MB" },
        { "folder", [&] { auto f = scratch.folder.getChildFile ("x.syx"); f.createDirectory(); return f; }, false, 0, "x.syx is a folder" },
        { "missing file", [&] { return scratch.folder.getChildFile ("Gone.syx"); }, false, 0, "Gone.syx does not exist" },
        { "unreadable file", [&] {
             auto f = scratch.folder.getChildFile ("Locked.syx");
             EXPECT_TRUE (makeUnreadableFile (f));
             return f; },
          false, 0, "Locked.syx cannot be read" },
        { "named pipe with no writer", [&] {
             // A plain open for reading waits on such a pipe until a writer comes, so a loader
             // that treated it like a file would hang here.
             auto f = scratch.folder.getChildFile ("Pipe.syx");
             EXPECT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0);
             return f; },
          false, 0, "Pipe.syx cannot be read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor->resetToDefaults();
        set ("glide", 17.0f);   // an edit that a failed load must keep
        // The folder goes before each case, so the count below holds just what this load put
        // there.
        keeper().getLibrary().getFolder().deleteRecursively();
        settle();
        instrument->clearReceivedMessages();
        // Taken after the edit, so a failed load has to leave glide at 17 too.
        const auto before = processor->getCurrentSoundBytes();
        const auto nameBefore = keeper().getName();

        const auto result = keeper().loadFile (c.makeFile());
        settle();

        EXPECT_EQ (result.wasOk(), c.loads) << result.getErrorMessage();
        EXPECT_TRUE (processor->getLinkStatusText().contains (c.note)) << processor->getLinkStatusText().toStdString();
        // The folder was deleted behind the library's back, so it looks again before its entries
        // are counted.
        keeper().getLibrary().refresh();
        EXPECT_EQ ((int) keeper().getLibrary().getEntries().size(), c.soundsInLibrary);

        if (c.loads)
        {
            // A bank sends the one sound that was loaded and not all its sounds.
            EXPECT_EQ (sentBytes(), std::vector<Bytes> { processor->getCurrentSoundBytes() });   // one dump
            EXPECT_FALSE (keeper().isEdited());
        }
        else
        {
            EXPECT_EQ (processor->getCurrentSoundBytes(), before);
            EXPECT_EQ (keeper().getName(), nameBefore);
            EXPECT_TRUE (sentBytes().empty());
        }
    }

    // what the loaded files put in place
    processor->resetToDefaults();
    // The loop above wrote this file, and Mixed.syx too. They lie beside the library folder and so
    // were not deleted with it.
    ASSERT_TRUE (keeper().loadFile (scratch.folder.getChildFile ("Steps.syx")).wasOk());
    EXPECT_EQ (get ("arp_length"), 2.0f);
    EXPECT_EQ (get ("arp_step_0"), 12.0f);
    EXPECT_EQ (get ("arp_step_2"), -40.0f);

    ASSERT_TRUE (keeper().loadFile (scratch.folder.getChildFile ("Mixed.syx")).wasOk());
    // Of the two good dumps the first is loaded, and its name gets the number 1 as in a bank.
    EXPECT_EQ (processor->getCurrentSoundBytes(), sound);
    EXPECT_EQ (keeper().getName(), "Mixed 1");
}

TEST_F (SoundFiles, ALoadIsOneUndoableStepAndTheNameMarksEditsUntilSaved)
{
    const auto sound = defaultSoundWith ("algorithm", 5.0f);
    const auto file = write ("Glass.syx", sound);
    // An edit before the load gives undo something other than the defaults to come back to.
    set ("feedback", 20.0f);
    const auto edited = processor->getCurrentSoundBytes();

    EXPECT_EQ (keeper().getDisplayName(), "Untitled *");
    ASSERT_TRUE (keeper().loadFile (file).wasOk());
    EXPECT_EQ (keeper().getDisplayName(), "Glass");

    ASSERT_TRUE (processor->getEditHistory().undo());
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);
    ASSERT_TRUE (processor->getEditHistory().redo());
    EXPECT_EQ (processor->getCurrentSoundBytes(), sound);

    set ("glide", 30.0f);
    EXPECT_EQ (keeper().getDisplayName(), "Glass *");
    // The star goes when the value is back, so it tells whether the sound differs now and not
    // whether it was touched.
    set ("glide", 0.0f);   // taken back: no edit
    EXPECT_EQ (keeper().getDisplayName(), "Glass");

    // the name and the mark go with the state
    set ("glide", 30.0f);
    juce::MemoryBlock state;
    // Taken while the name is Glass with a star. The save below changes both, so restoring the
    // state has something to bring back.
    processor->getStateInformation (state);
    // The name has no ending; the save adds .syx to the file and leaves it out of the name on
    // screen.
    ASSERT_TRUE (keeper().saveFile (scratch.folder.getChildFile ("Glass 2")).wasOk());
    EXPECT_TRUE (scratch.folder.getChildFile ("Glass 2.syx").existsAsFile());
    EXPECT_EQ (keeper().getDisplayName(), "Glass 2");

    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (keeper().getDisplayName(), "Glass *");

    processor->resetToDefaults();
    EXPECT_EQ (keeper().getDisplayName(), "Untitled");
}

TEST_F (SoundFiles, TheLibraryFollowsItsFolderFindsRenamesDeletesAndStores)
{
    auto& library = keeper().getLibrary();
    const auto folder = library.getFolder();
    const auto sound = defaultSoundWith ("algorithm", 5.0f);
    const auto other = defaultSoundWith ("feedback", 40.0f);
    Bytes bank = sound;
    append (bank, other);

    library.refresh();
    EXPECT_TRUE (library.getEntries().empty());   // no folder yet

    // files that appear, change and go from outside
    ASSERT_TRUE (SoundFile::write (folder.getChildFile ("Warm Pad.SYX"), sound).wasOk());
    // Endings count in capitals and small letters alike. The text file is passed over for its
    // ending, junk.syx for its content.
    ASSERT_TRUE (SoundFile::write (folder.getChildFile ("bass.syx"), other).wasOk());
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("not a sound"));
    ASSERT_TRUE (folder.getChildFile ("junk.syx").replaceWithText ("not a sound either"));
    EXPECT_TRUE (library.refresh());

    const auto names = [&library] {
        juce::StringArray result;
        for (const auto& entry : library.getEntries())
            result.add (entry.name);
        return result;
    };

    // Capitals do not count in the order; a plain comparison would put Warm Pad first.
    EXPECT_EQ (names(), juce::StringArray ({ "bass", "Warm Pad" }));
    // False means that nothing has changed since the last look.
    EXPECT_FALSE (library.refresh());

    ASSERT_TRUE (SoundFile::write (folder.getChildFile ("bass.syx"), bank).wasOk());
    EXPECT_TRUE (library.refresh());
    EXPECT_EQ (names(), juce::StringArray ({ "bass 1", "bass 2", "Warm Pad" }));

    // the timer's cheap look sees files come and go, and leaves a folder that did not change
    namespace fs = std::filesystem;
    const auto folderPath = folder.getFullPathName().toStdString();
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours (1);
    // Gives the folder a known time, which the refresh() below takes in. The same time is set
    // again after bass.syx is rewritten, so the folder looks unchanged though a file in it is not.
    fs::last_write_time (folderPath, anHourAgo);
    library.refresh();
    ASSERT_TRUE (SoundFile::write (folder.getChildFile ("bass.syx"), sound).wasOk());   // a bank no more
    fs::last_write_time (folderPath, anHourAgo);
    EXPECT_FALSE (library.refreshIfFolderChanged());
    // The cheap look goes by the folder's time, so bass 1, bass 2 and Warm Pad are still listed
    // although bass.syx holds one sound now.
    EXPECT_EQ (library.getEntries().size(), 3u);

    // A new file gives the folder a new time, so the library looks in full and finds the earlier
    // change to bass.syx as well.
    ASSERT_TRUE (SoundFile::write (folder.getChildFile ("organ.syx"), other).wasOk());
    EXPECT_TRUE (library.refreshIfFolderChanged());
    EXPECT_EQ (names(), juce::StringArray ({ "bass", "organ", "Warm Pad" }));
    ASSERT_TRUE (folder.getChildFile ("organ.syx").deleteFile());
    ASSERT_TRUE (SoundFile::write (folder.getChildFile ("bass.syx"), bank).wasOk());
    EXPECT_TRUE (library.refreshIfFolderChanged());
    EXPECT_EQ (names(), juce::StringArray ({ "bass 1", "bass 2", "Warm Pad" }));

    // search by any part of the name, ignoring case
    EXPECT_EQ (library.find ("PAD"), std::vector<size_t> { 2 });
    EXPECT_EQ (library.find ("a").size(), 3u);
    EXPECT_TRUE (library.find ("x").empty());
    // Spaces alone are no search text and leave the whole list.
    EXPECT_EQ (library.find ("  ").size(), 3u);

    // loading a bank's second sound
    ASSERT_TRUE (keeper().loadFromLibrary (library.getEntries()[1]).wasOk());
    // Place 1 in the list is bass 2, so the second dump of the file is loaded and not the first.
    EXPECT_EQ (processor->getCurrentSoundBytes(), other);
    EXPECT_EQ (keeper().getName(), "bass 2");

    // rename: a bank keeps its sounds, the name on screen follows; a taken name is refused
    EXPECT_TRUE (keeper().renameInLibrary (library.getEntries()[0], "Deep Bass").wasOk());
    EXPECT_EQ (processor->getLinkStatusText(), "Renamed bass.syx to Deep Bass.syx");
    EXPECT_EQ (keeper().getName(), "Deep Bass 2");
    library.refresh();
    EXPECT_EQ (names(), juce::StringArray ({ "Deep Bass 1", "Deep Bass 2", "Warm Pad" }));
    // Deep Bass.syx is the bank renamed just before. The refusal leaves both files and the current
    // name as they are.
    EXPECT_TRUE (keeper().renameInLibrary (library.getEntries()[2], "Deep Bass").failed());
    EXPECT_TRUE (processor->getLinkStatusText().isNotEmpty());
    EXPECT_EQ (keeper().getName(), "Deep Bass 2");

    // delete: to the trash where there is one (in a home of the test's own), else only for good
    const ScopedHome home (scratch.folder.getChildFile ("home"));
    // The ~ is worked out when the File is made, so this must come after the home has been
    // changed.
    const auto trash = juce::File ("~/.local/share/Trash/files");
    // With no trash folder the move fails and the file stays; it is not deleted instead.
    EXPECT_TRUE (keeper().moveToTrash (library.getEntries()[2]).failed());
    EXPECT_TRUE (folder.getChildFile ("Warm Pad.SYX").existsAsFile());

    ASSERT_TRUE (trash.createDirectory());
    EXPECT_TRUE (keeper().moveToTrash (library.getEntries()[2]).wasOk());
    EXPECT_EQ (processor->getLinkStatusText(), "Moved Warm Pad.SYX to the trash");
    EXPECT_FALSE (folder.getChildFile ("Warm Pad.SYX").exists());
    EXPECT_TRUE (trash.getChildFile ("Warm Pad.SYX").existsAsFile());
    // The list has not been refreshed, so place 2 is still Warm Pad. The failure must not be shown
    // as a deletion.
    EXPECT_TRUE (keeper().deleteForGood (library.getEntries()[2]).failed());   // gone already
    EXPECT_NE (processor->getLinkStatusText(), "Deleted Warm Pad.SYX");
    library.refresh();
    EXPECT_EQ (names(), juce::StringArray ({ "Deep Bass 1", "Deep Bass 2" }));

    // store under names no file name may hold, and under a taken name only when asked to
    const juce::String awkward ("a/b:c*?\"<>|");
    ASSERT_TRUE (keeper().storeInLibrary (awkward, false).wasOk());
    // The new sound is listed without a refresh() here, so storing brings the entries up to date
    // itself.
    ASSERT_EQ (library.getEntries().size(), 3u);
    // A copy and not a reference, since storing again below may rebuild the entries.
    const auto stored = library.getEntries()[0];
    EXPECT_EQ (stored.name, "abc");
    EXPECT_TRUE (stored.file.getParentDirectory() == folder);
    EXPECT_EQ (keeper().getName(), stored.name);
    EXPECT_FALSE (keeper().isEdited());

    EXPECT_TRUE (keeper().storeInLibrary (awkward, false).failed());
    EXPECT_TRUE (processor->getLinkStatusText().contains ("is already there"));
    // Makes the sound differ from the stored file, so equal bytes after the next store show that
    // the file was written again.
    set ("glide", 9.0f);
    EXPECT_TRUE (keeper().storeInLibrary (awkward, true).wasOk());
    EXPECT_EQ (bytesOf (stored.file), processor->getCurrentSoundBytes());

    // Nothing usable is left of these names, so they get the stand-by name.
    for (const auto& name : { juce::String(), juce::String ("..."), juce::String ("  ") })
        EXPECT_EQ (SoundFile::fileNameFor (name), "Untitled.syx") << name;

    // The dots and the slash are dropped, so the file stays in the folder it is stored in.
    EXPECT_EQ (SoundFile::fileNameFor ("../up"), "up.syx");
}
