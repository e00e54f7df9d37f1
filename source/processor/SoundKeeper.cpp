/*
 * Keeps the current sound's name together with the bytes it had when last loaded, saved or stored,
 * and tells from them whether it has been edited. A successful load, save or store goes through
 * kept(), which replaces both under nameLock; the edited mark is no stored flag but a comparison
 * of keptBytes with the processor's bytes now. Failures go through failed() and leave the kept
 * name and bytes as they were. The library folder lives in the processor's state tree.
 */
#include "processor/SoundKeeper.h"

#include "processor/OrvaneControlAudioProcessor.h"

const juce::Identifier SoundKeeper::nameProperty { "soundName" };
const juce::Identifier SoundKeeper::editedProperty { "soundEdited" };
const juce::Identifier SoundKeeper::libraryFolderProperty { "soundLibraryFolder" };

SoundKeeper::SoundKeeper (OrvaneControlAudioProcessor& processorToServe)
    : processor (processorToServe)
{
}

void SoundKeeper::kept (const juce::String& newName, std::vector<juce::uint8> bytes)
{
    const juce::ScopedLock sl (nameLock);
    name = newName;
    keptBytes = std::move (bytes);
}

juce::Result SoundKeeper::failed (const juce::String& problem)
{
    processor.showNote (problem);
    return juce::Result::fail (problem);
}

void SoundKeeper::load (const InstrumentDump& dump, const juce::String& newName)
{
    // The bytes are fetched after applySound, so later comparisons start from what the processor
    // made of the dump rather than from the dump itself.
    processor.applySound (dump, "Load " + newName);
    kept (newName, processor.getCurrentSoundBytes());
}

juce::Result SoundKeeper::loadFile (const juce::File& file)
{
    const auto contents = SoundFile::read (file);

    if (! contents.isUsable())
        return failed (contents.problem);

    if (contents.dumps.size() == 1)
    {
        load (contents.dumps.front(), SoundFile::nameOf (file));
        processor.showNote ("Loaded " + name);
        return juce::Result::ok();
    }

    // A bank: its sounds are kept in the library, and its first one is loaded.
    auto& shelf = getLibrary();
    juce::File copy;

    // The copy is added before anything is loaded, so if that fails the current sound stays.
    if (const auto added = shelf.addCopyOf (file, &copy); added.failed())
        return failed (added.getErrorMessage());

    shelf.refresh();
    load (contents.dumps.front(), SoundFile::nameOf (copy) + " 1");
    processor.showNote (juce::String ((int) contents.dumps.size()) + " sounds of " + file.getFileName()
                        + " are in the library; " + name + " is loaded");
    return juce::Result::ok();
}

juce::Result SoundKeeper::loadFromLibrary (const SoundLibrary::Entry& entry)
{
    const auto contents = getLibrary().read (entry);

    if (! contents.isUsable())
        return failed (contents.problem);

    load (contents.dumps.front(), entry.name);
    processor.showNote ("Loaded " + entry.name);
    return juce::Result::ok();
}

juce::Result SoundKeeper::saveFile (const juce::File& file)
{
    const auto target = file.hasFileExtension (SoundFile::fileExtension) ? file : file.withFileExtension (SoundFile::fileExtension);
    auto bytes = processor.getCurrentSoundBytes();

    if (const auto written = SoundFile::write (target, bytes); written.failed())
        return failed (written.getErrorMessage());

    kept (SoundFile::nameOf (target), std::move (bytes));
    processor.showNote ("Saved " + target.getFileName());
    return juce::Result::ok();
}

juce::Result SoundKeeper::storeInLibrary (const juce::String& newName, bool replaceExisting)
{
    // One snapshot is both written and kept, so a change made during the write still shows as an
    // edit.
    auto bytes = processor.getCurrentSoundBytes();
    auto& shelf = getLibrary();
    juce::File written;

    if (const auto stored = shelf.store (newName, bytes, replaceExisting, &written); stored.failed())
        return failed (stored.getErrorMessage());

    kept (SoundFile::nameOf (written), std::move (bytes));
    shelf.refresh();
    processor.showNote ("Stored " + name + " in the library");
    return juce::Result::ok();
}

void SoundKeeper::forget()
{
    kept ({}, processor.getCurrentSoundBytes());
}

bool SoundKeeper::isEdited() const
{
    // Fetched before the lock is taken, so that nameLock is not held during the call into the
    // processor.
    const auto current = processor.getCurrentSoundBytes();
    const juce::ScopedLock sl (nameLock);
    return keptBytes != current;
}

juce::String SoundKeeper::getDisplayName() const
{
    return (name.isEmpty() ? juce::String ("Untitled") : name) + (isEdited() ? " *" : "");
}

SoundLibrary& SoundKeeper::getLibrary()
{
    // Set at each call, so the library follows a folder that has changed in the state tree.
    library.setFolder (getLibraryFolder());
    return library;
}

juce::File SoundKeeper::getLibraryFolder() const
{
    const auto stored = processor.getParameters().state[libraryFolderProperty].toString();
    // A property that is missing or holds a relative path gives the default folder.
    return juce::File::isAbsolutePath (stored) ? juce::File (stored) : SoundLibrary::getDefaultFolder();
}

void SoundKeeper::setLibraryFolder (const juce::File& folder)
{
    processor.getParameters().state.setProperty (libraryFolderProperty, folder.getFullPathName(), nullptr);
}

void SoundKeeper::writeTo (juce::ValueTree& state) const
{
    const auto edited = isEdited();
    const juce::ScopedLock sl (nameLock);
    state.setProperty (nameProperty, name, nullptr);
    state.setProperty (editedProperty, edited, nullptr);
}

// The sound must be in the processor before this runs, since an unedited state takes the
// processor's current bytes as the kept ones. For an edited state the kept bytes are unknown: an
// empty vector differs from any sound that has bytes, so the mark stays on until kept() runs
// again.
void SoundKeeper::readFrom (const juce::ValueTree& state)
{
    kept (state[nameProperty].toString(),
          static_cast<bool> (state[editedProperty]) ? std::vector<juce::uint8>() : processor.getCurrentSoundBytes());
}
