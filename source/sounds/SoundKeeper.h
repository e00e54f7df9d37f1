#pragma once

#include "parameters/InstrumentDump.h"
#include "sounds/SoundLibrary.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace orvane
{

/** Sounds as files: loading and saving .syx files, the user's library, and the name of the
    sound on screen with whether it was edited since it was loaded or saved.

    The instrument's dump has no name: a sound is called after the file it came from or went
    to. It counts as edited while its values (the sound's, not the setup's) differ from those
    of that moment, so an edit taken back is no edit; they are compared only after something
    changed (the owner's change count moved), not each time the mark is asked for. The name,
    the edited mark and the library's folder are kept in the state as properties of the tree's
    root; a state restored as edited stays so until the sound is next loaded or saved.

    Message thread only, but for writeTo, which a host may call from a thread of its own.
    Every operation says on the status line what it did, or why not.
*/
class SoundKeeper
{
public:
    /** What the keeper needs of the one who owns the sound. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** Puts a sound on screen and on the instrument, as one step named so; whileInStep runs
            once the sound is in place, as part of the same step. */
        virtual void applySound (const InstrumentDump& dump, const juce::String& stepName, const std::function<void()>& whileInStep) = 0;

        /** The current sound as the patch dump PUSH ALL sends. */
        virtual std::vector<juce::uint8> getCurrentSoundBytes() const = 0;

        /** The sound's values (the setup's left out), to tell an edit. */
        virtual std::vector<float> getSoundValues() const = 0;

        /** A count that moves whenever a value changes (any thread). */
        virtual juce::uint32 getChangeCount() const noexcept = 0;

        /** Says something on the status line. */
        virtual void showNote (const juce::String& text) = 0;

        /** What brings back edits that a new sound would replace, or an empty string. */
        virtual juce::String describeEditsReplaced() const = 0;
    };

    static const juce::Identifier nameProperty;            // "soundName"
    static const juce::Identifier editedProperty;          // "soundEdited"
    static const juce::Identifier libraryFolderProperty;   // "soundLibraryFolder"

    /** The state is held by reference (a restore replaces what it holds): the library's folder
        is one of its properties. */
    SoundKeeper (Owner& owner, juce::ValueTree& state);

    /** Applies a sound (see OrvaneControlAudioProcessor::applySound) and names it, as one undo
        step ("Load <name>" unless named otherwise). */
    void load (const InstrumentDump& dump, const juce::String& name, const juce::File& source = {}, const juce::String& stepName = {});

    /** Loads a .syx file: its one sound, or the first of a bank once the bank is in the
        library. A file with no sound changes nothing. */
    juce::Result loadFile (const juce::File& file);

    /** Loads one sound of the library. */
    juce::Result loadFromLibrary (const SoundLibrary::Entry& entry);

    /** Saves the current sound as a .syx file (the bytes PUSH ALL sends), named after it. */
    juce::Result saveFile (const juce::File& file);

    /** Saves the current sound in the library under a name, replacing a sound of that name
        only when asked to. */
    juce::Result storeInLibrary (const juce::String& name, bool replaceExisting);

    /** A sound with no name, as the sound is now (after a reset). */
    void forget();

    /** A sound the instrument sent: named so, as it is now. */
    void soundReceived();

    /** Renames a library sound's file (a bank's sounds keep together); the name on screen
        follows when it is that file's sound. The status line says what was done or why not. */
    juce::Result renameInLibrary (const SoundLibrary::Entry& entry, const juce::String& newName);

    /** Moves a library sound's file to the trash, or deletes it for good; the name on screen
        loses its file when it was that one. Without a trash, moveToTrash fails and changes
        nothing (the caller may ask whether to delete for good). */
    juce::Result moveToTrash (const SoundLibrary::Entry& entry);
    juce::Result deleteForGood (const SoundLibrary::Entry& entry);


    /** Keeps one sound of a group of duplicates (SoundLibrary::keepOnly); the name on screen
        loses its file when that file went. Says on the status line what was done. */
    juce::String keepOnlyInLibrary (const std::vector<size_t>& group, size_t kept);

    /** The file the sound was loaded from or saved to last, if any. */
    juce::File getFile() const;

    static const juce::String receivedName;   // "From the instrument"

    const juce::String& getName() const noexcept { return name; }

    /** The name for display: "Untitled" for none, with "*" while edited. */
    juce::String getDisplayName() const;
    bool isEdited() const;

    /** The user's library, in the folder the state names (by default SoundLibrary's); the
        library follows the folder when it is changed or a state restored. */
    SoundLibrary& getLibrary();
    juce::File getLibraryFolder() const;
    void setLibraryFolder (const juce::File& folder);

    /** Writes the name and edited mark into the state about to be saved. */
    void writeTo (juce::ValueTree& state) const;

    /** Takes the name and edited mark of a restored state. */
    void readFrom (const juce::ValueTree& state);

    /** The name, the file and the edited mark at one moment, to be put back by undo and redo
        with the values of that moment. */
    struct Snapshot
    {
        juce::String name;
        juce::File file;
        std::vector<float> keptValues;
        bool edited = false;

        bool operator== (const Snapshot& other) const
        {
            return name == other.name && file == other.file && keptValues == other.keptValues && edited == other.edited;
        }
    };

    Snapshot getSnapshot() const;

    /** Puts a snapshot back; the sound's values are those of its moment already. */
    void restore (const Snapshot& snapshot);

    /** Tells, as it happens (message thread), when the name or the file changed or a snapshot
        was put back. */
    juce::ChangeBroadcaster& getNameBroadcaster() noexcept { return nameChanged; }

private:
    /** The sound's file was renamed, or is gone: the name follows. */
    void fileRenamed (const juce::File& from, const juce::File& to);
    void fileRemoved (const juce::File& removed);
    juce::Result afterRemoval (const juce::File& file, const juce::Result& result, const juce::String& done);

    void kept (const juce::String& newName, bool asEdited, const juce::File& newFile = {});
    static juce::String withReplacedEdits (const juce::String& note, const juce::String& replaced);
    void tellNameChanged();
    juce::Result failed (const juce::String& problem);

    Owner& owner;
    juce::ValueTree& state;
    SoundLibrary library;
    mutable juce::CriticalSection nameLock;   // around the name and what follows, which writeTo reads
    juce::String name;
    juce::File soundFile;   // where the sound came from or went to last; none for a received one
    std::vector<float> keptValues;   // the sound when loaded or saved; empty: edited whatever it is
    mutable juce::uint32 comparedAtCount = 0;
    mutable bool edited = false;   // as last compared
    juce::ChangeBroadcaster nameChanged;

    JUCE_DECLARE_NON_COPYABLE (SoundKeeper)
};

} // namespace orvane
