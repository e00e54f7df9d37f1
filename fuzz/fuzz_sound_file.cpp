// Any bytes as a .syx file: opening it never crashes or hangs; a file with no sound changes
// nothing; every dump found writes back to bytes that read as the same dump; the library
// lists a file as the sounds it holds.

#include "FuzzSupport.h"

#include "sounds/SoundFile.h"

using namespace orvane;

namespace
{
    // The name is picked on the first call and kept, so all inputs of a run share one folder that
    // did not exist before it.
    juce::File& scratchFolder()
    {
        static juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvane-fuzz-sounds", {});
        return folder;
    }

    // Two dumps count as the same when they write the same bytes.
    bool sameDump (const InstrumentDump& a, const InstrumentDump& b)
    {
        return a.toBytes() == b.toBytes();
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    scratchFolder().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    // Reading straight from memory gives the reference that the keeper's own loading is held
    // against further down.
    const auto contents = SoundFile::readBytes (data, size, "input");

    for (const auto& dump : contents.dumps)
    {
        const auto bytes = dump.toBytes();
        const auto again = InstrumentDump::parse (bytes.data(), (int) bytes.size());

        if (! again.has_value() || ! sameDump (*again, dump))
            fuzzFailure ("a dump found in the file does not read back as itself");
    }

    const auto rig = createFuzzRig();
    auto& keeper = rig->processor->getSoundKeeper();
    const auto library = scratchFolder().getChildFile ("Library");
    // The scratch folder outlives each input, so sounds left by an earlier one would upset the
    // count of entries below.
    library.deleteRecursively();
    keeper.setLibraryFolder (library);

    const auto file = scratchFolder().getChildFile ("input.syx");

    if (size == 0 ? ! file.create().wasOk() : ! file.replaceWithData (data, size))
        fuzzFailure ("the input file cannot be written");

    // Taken before loading, so that a failed load can be shown to have left the sound alone.
    const auto before = rig->processor->getCurrentSoundBytes();
    const auto result = keeper.loadFile (file);

    // Loading has to succeed exactly when the bytes read from memory were usable; a difference
    // either way stops the run.
    if (result.wasOk() != contents.isUsable())
        fuzzFailure ("loading disagrees with what the file holds: " + result.getErrorMessage());

    if (result.failed() && rig->processor->getCurrentSoundBytes() != before)
        fuzzFailure ("a file with no sound changed the sound");

    // Only a bank of two or more is counted: a file with three dumps must give three library
    // entries. The list is refreshed first so that it takes in the load just made.
    if (contents.dumps.size() > 1)
    {
        auto& shelf = keeper.getLibrary();
        shelf.refresh();

        if (shelf.getEntries().size() != contents.dumps.size())
            fuzzFailure ("a bank of " + juce::String ((int) contents.dumps.size()) + " sounds is listed as "
                         + juce::String ((int) shelf.getEntries().size()));
    }

    return 0;
}
