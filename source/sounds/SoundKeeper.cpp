/*
 * Keeps the name, file and baseline values of the sound being edited, and carries out the loads,
 * saves and library actions that change them. Loading, saving, storing and receiving lead to kept,
 * which takes the owner's present values as the baseline and passes them to restore; isEdited
 * later compares against that baseline. Library actions go to the SoundLibrary first, and the name
 * follows once they have worked.
 */
#include "sounds/SoundKeeper.h"

namespace orvane
{

// Saved states are looked up by these strings, so changing one loses what was stored under it.
const juce::Identifier SoundKeeper::nameProperty { "soundName" };
const juce::Identifier SoundKeeper::editedProperty { "soundEdited" };
const juce::Identifier SoundKeeper::libraryFolderProperty { "soundLibraryFolder" };
const juce::String SoundKeeper::receivedName { "From the instrument" };

SoundKeeper::SoundKeeper (Owner& ownerToServe, juce::ValueTree& stateTree)
    : owner (ownerToServe),
      state (stateTree)
{
}

// The new sound's values must be in place before this is called, as they become the baseline. With
// asEdited the baseline is left empty, which holds the mark at edited until the next kept or
// restore, since there is nothing to compare with.
void SoundKeeper::kept (const juce::String& newName, bool asEdited, const juce::File& newFile)
{
    restore ({ newName, newFile, asEdited ? std::vector<float>() : owner.getSoundValues(), asEdited });
}

SoundKeeper::Snapshot SoundKeeper::getSnapshot() const
{
    const auto isNowEdited = isEdited();
    const juce::ScopedLock sl (nameLock);
    return { name, soundFile, keptValues, isNowEdited };
}

void SoundKeeper::restore (const Snapshot& snapshot)
{
    // The values now may differ from those of the snapshot's moment (the instrument changed
    // some since): the mark is the comparison's, not the snapshot's.
    const auto isNowEdited = snapshot.keptValues.empty() ? snapshot.edited : owner.getSoundValues() != snapshot.keptValues;

    {
        // The change count is noted along with the values, so isEdited need not compare again
        // until it moves. The lock ends with this block, before listeners are told.
        const juce::ScopedLock sl (nameLock);
        name = snapshot.name;
        soundFile = snapshot.file;
        keptValues = snapshot.keptValues;
        comparedAtCount = owner.getChangeCount();
        edited = isNowEdited;
    }

    tellNameChanged();
}

void SoundKeeper::tellNameChanged()
{
    // As it happens where the message thread is ours (a host may make the plug-in on a thread
    // of its own, before anything listens).
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        nameChanged.sendSynchronousChangeMessage();
    else
        nameChanged.sendChangeMessage();
}

juce::Result SoundKeeper::failed (const juce::String& problem)
{
    owner.showNote (problem);
    return juce::Result::fail (problem);
}

void SoundKeeper::load (const InstrumentDump& dump, const juce::String& newName, const juce::File& source, const juce::String& stepName)
{
    // The callback refers to this call's arguments, so applySound has to run it before returning.
    owner.applySound (dump, stepName.isNotEmpty() ? stepName : "Load " + newName, [&] { kept (newName, false, source); });
}

juce::Result SoundKeeper::loadFile (const juce::File& file)
{
    const auto contents = SoundFile::read (file);

    if (! contents.isUsable())
        return failed (contents.problem);

    // Asked for before the load, which overwrites the edits it describes.
    const auto replaced = owner.describeEditsReplaced();

    if (contents.dumps.size() == 1)
    {
        load (contents.dumps.front(), SoundFile::nameOf (file), file);
        owner.showNote (withReplacedEdits ("Loaded " + name, replaced));
        return juce::Result::ok();
    }

    // A bank: its sounds are kept in the library, and its first one is loaded.
    auto& shelf = getLibrary();
    juce::File copy;

    // If the copy fails, the current sound is left alone. The name below comes from the copy:
    // "Organs.syx" is shown as "Organs 1", for its first sound.
    if (const auto added = shelf.addCopyOf (file, &copy); added.failed())
        return failed (added.getErrorMessage());

    shelf.refresh();
    load (contents.dumps.front(), SoundFile::nameOf (copy) + " 1", copy);
    owner.showNote (withReplacedEdits (juce::String ((int) contents.dumps.size()) + " sounds of " + file.getFileName()
                                           + " are in the library; " + name + " is loaded",
                                       replaced));
    return juce::Result::ok();
}

juce::String SoundKeeper::withReplacedEdits (const juce::String& note, const juce::String& replaced)
{
    return replaced.isEmpty() ? note : note + "; " + replaced;
}

juce::Result SoundKeeper::loadFromLibrary (const SoundLibrary::Entry& entry)
{
    const auto contents = getLibrary().read (entry);

    if (! contents.isUsable())
        return failed (contents.problem);

    const auto replaced = owner.describeEditsReplaced();
    load (contents.dumps.front(), entry.name, entry.file);
    owner.showNote (withReplacedEdits ("Loaded " + entry.name, replaced));
    return juce::Result::ok();
}

juce::Result SoundKeeper::saveFile (const juce::File& file)
{
    // The check ignores case, so "Pad.SYX" stays as it is, while "Pad.txt" becomes "Pad.syx".
    const auto target = file.hasFileExtension (SoundFile::fileExtension) ? file : file.withFileExtension (SoundFile::fileExtension);
    const auto bytes = owner.getCurrentSoundBytes();

    if (const auto written = SoundFile::write (target, bytes); written.failed())
        return failed (written.getErrorMessage());

    // Reached after a successful write; on failure the name, baseline and mark stay as they were.
    kept (SoundFile::nameOf (target), false, target);
    owner.showNote ("Saved " + target.getFileName());
    return juce::Result::ok();
}

juce::Result SoundKeeper::storeInLibrary (const juce::String& newName, bool replaceExisting)
{
    const auto bytes = owner.getCurrentSoundBytes();
    auto& shelf = getLibrary();
    juce::File written;

    // The origin is told from name, so this has to come before kept replaces it.
    if (const auto stored = shelf.store (newName, bytes, replaceExisting, &written, name == receivedName ? "received" : "file");
        stored.failed())
        return failed (stored.getErrorMessage());

    kept (SoundFile::nameOf (written), false, written);
    shelf.refresh();
    owner.showNote ("Stored " + name + " in the library");
    return juce::Result::ok();
}

void SoundKeeper::forget()
{
    // With no name the sound shows as "Untitled", and its present values become the baseline.
    kept ({}, false);
}

void SoundKeeper::soundReceived()
{

    kept (receivedName, false);
}

juce::Result SoundKeeper::renameInLibrary (const SoundLibrary::Entry& entry, const juce::String& newName)
{
    const auto oldFile = entry.file;
    const auto result = getLibrary().rename (entry, newName);

    if (result.wasOk())
    {
        const auto newFile = oldFile.getSiblingFile (SoundFile::fileNameFor (newName));
        fileRenamed (oldFile, newFile);
        owner.showNote ("Renamed " + oldFile.getFileName() + " to " + newFile.getFileName());
    }
    else
    {
        owner.showNote (result.getErrorMessage());
    }

    return result;
}

// A failure is returned without a note, unlike in deleteForGood; showing it is left to the caller.
juce::Result SoundKeeper::moveToTrash (const SoundLibrary::Entry& entry)
{
    const auto file = entry.file;   // (the library's entries change with the file)
    return afterRemoval (file, getLibrary().moveToTrash (entry), "Moved " + file.getFileName() + " to the trash");
}

juce::Result SoundKeeper::deleteForGood (const SoundLibrary::Entry& entry)
{
    const auto file = entry.file;
    const auto result = afterRemoval (file, getLibrary().deleteForGood (entry), "Deleted " + file.getFileName());

    if (result.failed())
        owner.showNote (result.getErrorMessage());

    return result;
}

juce::Result SoundKeeper::afterRemoval (const juce::File& file, const juce::Result& result, const juce::String& done)
{
    if (result.wasOk())
    {
        fileRemoved (file);
        owner.showNote (done);
    }

    return result;
}

juce::String SoundKeeper::keepOnlyInLibrary (const std::vector<size_t>& group, size_t kept)
{
    auto& shelf = getLibrary();
    // Files are noted before keepOnly, because removals can shift the indices. kept is a library
    // index like those in group, not a position in it: group {2, 5, 7} with kept 5 notes the files
    // of 2 and 7.
    std::vector<juce::File> others;

    for (const auto i : group)
        if (i != kept && i < shelf.getEntries().size())
            others.push_back (shelf.getEntries()[i].file);

    const auto said = shelf.keepOnly (group, kept);

    // A file still on disk was not removed, so a sound loaded from it keeps its name.
    for (const auto& file : others)
        if (! file.exists())
            fileRemoved (file);

    owner.showNote (said);
    return said;
}

void SoundKeeper::fileRenamed (const juce::File& from, const juce::File& to)
{
    const juce::ScopedLock sl (nameLock);

    if (soundFile != juce::File() && soundFile == from)
    {
        // A sound of a bank keeps its number after the file's name ("Bank 2").
        const auto oldName = SoundFile::nameOf (from);
        // Renaming "Bank" to "Organs" turns "Bank 2" into "Organs 2"; a name that does not start
        // with the old one becomes the new file's name alone.
        name = SoundFile::nameOf (to) + (name.startsWith (oldName) ? name.substring (oldName.length()) : juce::String());
        soundFile = to;
    }

    tellNameChanged();
}

void SoundKeeper::fileRemoved (const juce::File& removed)
{
    const juce::ScopedLock sl (nameLock);

    if (soundFile != juce::File() && soundFile == removed)
    {
        // The baseline is left in place, so edits are still detected for a sound without a file.
        name = {};
        soundFile = juce::File();
    }

    tellNameChanged();
}

juce::File SoundKeeper::getFile() const
{
    const juce::ScopedLock sl (nameLock);
    return soundFile;
}

bool SoundKeeper::isEdited() const
{
    const juce::ScopedLock sl (nameLock);

    // Values are compared when the change count has moved, say from 12 to 13. Turning a control
    // away and back gives equal values again and clears the mark. With an empty baseline the mark
    // stays as it was set.
    if (const auto count = owner.getChangeCount(); count != comparedAtCount && ! keptValues.empty())
    {
        comparedAtCount = count;
        edited = owner.getSoundValues() != keptValues;
    }

    return edited;
}

juce::String SoundKeeper::getDisplayName() const
{
    return (name.isEmpty() ? juce::String ("Untitled") : name) + (isEdited() ? " *" : "");
}

SoundLibrary& SoundKeeper::getLibrary()
{
    // The folder is checked at each call, so one set by setLibraryFolder takes effect at the next
    // use of the library.
    if (const auto folder = getLibraryFolder(); folder != library.getFolder())
        library.setFolder (folder);

    return library;
}

juce::File SoundKeeper::getLibraryFolder() const
{
    const auto stored = state[libraryFolderProperty].toString();
    // A missing property reads as an empty string, which is no absolute path, so the default
    // folder is used.
    return juce::File::isAbsolutePath (stored) ? juce::File (stored) : SoundLibrary::getDefaultFolder();
}

void SoundKeeper::setLibraryFolder (const juce::File& folder)
{
    state.setProperty (libraryFolderProperty, folder.getFullPathName(), nullptr);
}

void SoundKeeper::writeTo (juce::ValueTree& stateToSave) const
{
    const auto isNowEdited = isEdited();
    const juce::ScopedLock sl (nameLock);
    stateToSave.setProperty (nameProperty, name, nullptr);
    stateToSave.setProperty (editedProperty, isNowEdited, nullptr);
}

// The owner's values must be restored before this: a sound saved as unedited takes them as its new
// baseline, because writeTo stores the name and mark but no values. One saved as edited gets no
// baseline and stays marked.
void SoundKeeper::readFrom (const juce::ValueTree& restored)
{
    kept (restored[nameProperty].toString(), static_cast<bool> (restored[editedProperty]));
}

} // namespace orvane
