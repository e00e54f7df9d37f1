/*
 * Keeps a list of the sounds found in one folder's files in step with an index that also holds
 * what the user noted about them. Most paths meet in refresh: it opens the index, lists the folder
 * and hands each file to a Look, which decides what is unchanged, changed, renamed, new or gone
 * and writes that to the index and the list. Importing, storing, renaming and removing work on the
 * files alone, so the list shows their effect after the next refresh. Positions returned by the
 * searches point into the sorted list and hold only until it is rebuilt.
 */
#include "sounds/SoundLibrary.h"

#include "sounds/SoundCategories.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace orvane
{

juce::File SoundLibrary::getDefaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Orvane Control").getChildFile ("Sounds");
}

// Forgets what was known of the old folder without opening the new one's index; that waits for
// openIndexIfNeeded. The same folder is skipped only while the index is open, so the first call
// takes effect even if the folder equals the member's initial value.
void SoundLibrary::setFolder (const juce::File& newFolder)
{
    if (newFolder == folder && indexOpen)
        return;

    folder = newFolder;
    // With no time remembered, refreshIfFolderChanged cannot take the new folder for one already
    // looked at.
    folderChangedAt.reset();
    entries.clear();
    unreadable.clear();
    pendingSources.clear();
    indexOpen = false;
}

void SoundLibrary::setClock (std::function<juce::int64()> millisecondsNow) { now = std::move (millisecondsNow); }

// Hands the note over and clears it, so that each note is told once.
juce::String SoundLibrary::takeIndexNote() { return std::exchange (indexNote, {}); }

// Fills the list from the index, with no look at the files themselves: entries may name files that
// are gone until Look has compared them. Since it can replace the whole list, pointers and
// positions into it must not be held across a call.
void SoundLibrary::openIndexIfNeeded()
{
    // A folder made after the index was opened (by the first STORE) gets its file now.
    if (indexOpen && (indexOnDisk || ! folder.isDirectory()))
        return;

    const auto note = index.open (folder);
    indexOpen = true;
    indexOnDisk = ! index.isInMemory();

    if (note.isNotEmpty())
        indexNote = note;

    auto records = index.readAll();
    entries.clear();
    entries.reserve (records.size());

    for (auto& record : records)
    {
        Entry entry;
        static_cast<SoundRecord&> (entry) = std::move (record);
        // The index keeps the path relative to the folder; the full file is worked out again here.
        entry.file = folder.getChildFile (entry.path);
        entries.push_back (std::move (entry));
    }

    // The order the index reads in is not relied on: finish puts unchanged entries back where they
    // were, which is right only if the list was sorted to begin with.
    sortEntries();
}

// Looks at the folder's own files only, not at those of folders inside it. The overloads with an
// error code are used so that an unreadable folder gives an empty list instead of an exception.
std::vector<SoundLibrary::FoundFile> SoundLibrary::listFolder() const
{
    namespace fs = std::filesystem;
    std::vector<FoundFile> files;
    std::error_code error;

    for (fs::directory_iterator it (folder.getFullPathName().toStdString(), error), end; ! error && it != end; it.increment (error))
    {
        const auto& path = it->path();
        const auto file = juce::File (juce::String (juce::CharPointer_UTF8 (path.c_str())));
        std::error_code statError;

        // Plain files only (a pipe would block the reader), of any case of the extension.
        if (! file.hasFileExtension (SoundFile::fileExtension) || ! it->is_regular_file (statError))
            continue;

        // A failed file_size gives the largest unsigned value, which is -1 after the cast, so the
        // size test below drops the file even if last_write_time then clears the error.
        const auto size = (juce::int64) it->file_size (statError);
        const auto modified = it->last_write_time (statError);

        // The time is kept as the file clock's raw tick count. It serves only to be compared for
        // equality with an earlier one, not to be shown as a date.
        if (! statError && size > 0 && size <= SoundFile::maxFileBytes)
            files.push_back ({ file, file.getFileName(), size, (juce::int64) modified.time_since_epoch().count() });
    }

    return files;
}

namespace
{
    // The folder's own modification time, or nothing when it cannot be read. It moves when a file
    // is added, removed or renamed in the folder, but a file rewritten in place generally leaves
    // it alone.
    std::optional<std::filesystem::file_time_type> changeTimeOf (const juce::File& folder)
    {
        std::error_code error;
        const auto time = std::filesystem::last_write_time (folder.getFullPathName().toStdString(), error);
        return error ? std::nullopt : std::optional (time);
    }

    struct ReadSound
    {
        juce::String hash;
        SoundContent::Features features;
    };

    // Gives one hash and one set of features per sound, in file order; an empty result is how a
    // caller learns that the file holds no sound.
    std::vector<ReadSound> readSounds (const juce::File& file)
    {
        std::vector<ReadSound> sounds;

        // The loop binds to a member of the temporary that read returns, which keeps the whole
        // temporary alive until the loop ends.
        for (const auto& dump : SoundFile::read (file).dumps)
        {
            auto features = SoundContent::get().featuresOf (dump);
            auto hash = SoundContent::hashOf (features);
            sounds.push_back ({ std::move (hash), std::move (features) });
        }

        return sounds;
    }

    juce::int64 systemNow() { return juce::Time::currentTimeMillis(); }

    // Natural order compares numbers by value, so "Bass 2" comes before "Bass 10".
    bool comesBefore (const juce::File& a, const juce::File& b)
    {
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    }

    /** A folder's .syx files in name order, then those of its folders, one by one; links to
        folders are not followed (they could lead back up). */
    void collectSoundFiles (const juce::File& folder, juce::Array<juce::File>& files, int depth)
    {
        // Bounds the recursion: the starting folder is depth 0, and folders at depth 32 are still
        // searched but not those inside them.
        constexpr int deepestFolder = 32;
        auto found = folder.findChildFiles (juce::File::findFiles, false, "*");
        auto folders = folder.findChildFiles (juce::File::findDirectories, false, "*");
        std::sort (found.begin(), found.end(), comesBefore);
        std::sort (folders.begin(), folders.end(), comesBefore);

        for (const auto& file : found)
            if (file.hasFileExtension (SoundFile::fileExtension))
                files.add (file);

        if (depth < deepestFolder)
            for (const auto& inner : folders)
                if (! inner.isSymbolicLink())
                    collectSoundFiles (inner, files, depth + 1);
    }
}

// Sounds of a bank are numbered from 1: index 0 of a bank "Pads" with 3 sounds is "Pads 1", while
// the only sound of "Pads" is just "Pads".
juce::String SoundLibrary::nameFor (const juce::String& path, int indexInFile, int count) const
{
    const auto name = SoundFile::nameOf (folder.getChildFile (path));
    return count > 1 ? name + " " + juce::String (indexInFile + 1) : name;
}

// The cheap check for frequent calls: it compares one time instead of listing the folder. It
// returns false when nothing was looked at, and otherwise whether refresh changed the list. The
// has_value test matters because two missing times would compare equal and an unreadable folder
// would pass for unchanged.
bool SoundLibrary::refreshIfFolderChanged()
{
    if (indexOpen && folderChangedAt.has_value() && changeTimeOf (folder) == folderChangedAt)
        return false;

    return refresh();
}

/** One look at the folder: the entries of each file the index knows, what is kept and what
    changed, written to the index in one transaction (begun only when something is written). */
struct SoundLibrary::Look
{
    explicit Look (SoundLibrary& libraryToLookAt)
        : library (libraryToLookAt),
          timeNow (library.now ? library.now() : systemNow()),
          changes (library.index.beginChanges (false))
    {
        const auto& indexed = library.entries;

        // The map holds positions in library.entries, so that list must keep its order and length
        // until finish replaces it.
        for (size_t i = 0; i < indexed.size(); ++i)
            byPath[indexed[i].path].push_back (i);

        // Sorted by place in the file so that element i of a file's positions is its sound i;
        // readAgain, findRenamed and placeNewFiles pair old and new sounds that way.
        for (auto& [path, indices] : byPath)
            std::sort (indices.begin(), indices.end(), [&indexed] (size_t a, size_t b) { return indexed[a].indexInFile < indexed[b].indexInFile; });
    }

    /** A file of the folder: unchanged (kept as it was), known to hold no sound, changed in place
        (read again), or new (placed once every file is seen: it may be one renamed). */
    void takeFile (const FoundFile& found)
    {
        const auto indexed = byPath.find (found.path);

        if (indexed != byPath.end())
        {
            // The first sound's size and time stand for the whole file, as place gives the same
            // ones to each sound of a file.
            const auto& first = library.entries[indexed->second.front()];

            if (first.fileSize == found.size && first.fileModified == found.modified)
            {
                keepUnchanged (indexed->second);
                // Whatever stays in byPath counts as gone later, so a file that is accounted for
                // has to be taken out.
                byPath.erase (indexed);
                return;
            }
        }
        else if (const auto known = library.unreadable.find (found.path);
                 known != library.unreadable.end() && known->second == std::make_pair (found.size, found.modified))
        {
            // Remembered by size and time so that a file with no sound is not parsed at each look;
            // once either differs, it is read again.
            stillUnreadable.insert (*known);
            return;
        }

        auto sounds = readSounds (found.file);

        // A file that used to hold sounds and now has none stays in byPath, so its entries are
        // taken as gone: removeGone drops them unless a new file turns out to hold the same
        // sounds.
        if (sounds.empty())
            stillUnreadable[found.path] = { found.size, found.modified };
        else if (indexed == byPath.end())
            newFiles.push_back ({ found, std::move (sounds) });
        else
            readAgain (found, indexed, sounds);
    }

    /** What is left of the index's files is gone from where it was: a new file with the same
        sounds is the same file renamed, and keeps what was said of them. */
    void placeNewFiles()
    {
        // Runs once takeFile has seen every file, since only then does byPath hold just the files
        // that are gone. If "Bass.syx" rated 4 becomes "Deep.syx" with the same hash, the old
        // entry is placed under the new path and the rating stays.
        for (auto& [found, sounds] : newFiles)
        {
            const auto count = (int) sounds.size();
            const auto renamed = findRenamed (sounds);

            for (int i = 0; i < count; ++i)
            {
                const auto& sound = sounds[(size_t) i];
                changing();

                if (renamed != byPath.end())
                {
                    auto entry = place (library.entries[renamed->second[(size_t) i]], found, i, count, sound);
                    library.index.updateFile (entry);
                    kept.push_back (std::move (entry));
                }
                else
                {
                    const auto source = library.pendingSources.find (found.path);
                    // A source noted when the file was written wins over the guess by count: a
                    // sound split off from a bank sits alone in its file and would otherwise be
                    // called "file".
                    add (found, i, count, sound, source != library.pendingSources.end() ? source->second : (count > 1 ? "bank" : "file"));
                }
            }

            // Erased only after the loop, which still reads the old positions, and before the next
            // new file, so that of two new files with the same sounds one inherits the notes and
            // the other is added as new.
            if (renamed != byPath.end())
                byPath.erase (renamed);

            library.pendingSources.erase (found.path);
        }
    }

    /** The entries of files that are gone, and were not found renamed. */
    void removeGone()
    {
        for (const auto& [path, indices] : byPath)
        {
            for (const auto i : indices)
            {
                changing();
                library.index.remove (library.entries[i].id);
            }
        }
    }

    /** Writes the changes; true when the list changed. */
    bool finish()
    {
        // Committed before the list is replaced; the index and the list then describe the same
        // look.
        changes.commit();

        // Nothing changed: the entries go back to their order, which is the sorted one.
        if (! changed)
        {
            // Without a change every old entry was kept, so keptFrom covers each position once. If
            // the files were met in the order 2, 0, 1, then kept[0] goes back to place 2, kept[1]
            // to 0 and kept[2] to 1, with no names compared. After a change keptFrom lacks the
            // added and updated entries and no longer lines up with kept, hence the full sort
            // instead.
            std::vector<Entry> inOrder (kept.size());

            for (size_t k = 0; k < kept.size(); ++k)
                inOrder[keptFrom[k]] = std::move (kept[k]);

            kept = std::move (inOrder);
        }

        library.entries = std::move (kept);
        library.unreadable = std::move (stillUnreadable);

        if (changed)
            library.sortEntries();

        return changed;
    }

private:
    using ByPath = std::unordered_map<juce::String, std::vector<size_t>>;

    struct NewFile
    {
        FoundFile found;
        std::vector<ReadSound> sounds;
    };

    // Has to come before each write to the index, because the transaction was created without
    // being begun; a look that finds nothing new thus writes nothing.
    void changing()
    {
        changes.begin();
        changed = true;
    }

    void keepUnchanged (const std::vector<size_t>& indices)
    {
        for (const auto i : indices)
        {
            // Moved, not copied: the old entry is hollow from here on. That is fine only because
            // takeFile removes its path from byPath, through which the later steps reach old
            // entries.
            kept.push_back (std::move (library.entries[i]));
            keptFrom.push_back (i);
        }
    }

    /** Changed in place: the same file, read again; its sounds keep what was said of them, a
        bank's new sounds are added and those it lost go. */
    void readAgain (const FoundFile& found, ByPath::iterator indexed, const std::vector<ReadSound>& sounds)
    {
        const auto count = (int) sounds.size();
        const auto& indices = indexed->second;

        for (int i = 0; i < count; ++i)
        {
            changing();

            if (i < (int) indices.size())
            {
                auto entry = place (library.entries[indices[(size_t) i]], found, i, count, sounds[(size_t) i]);
                library.index.updateFile (entry);
                kept.push_back (std::move (entry));
            }
            else
            {
                add (found, i, count, sounds[(size_t) i], "bank");
            }
        }

        for (auto i = (size_t) count; i < indices.size(); ++i)
        {
            changing();
            library.index.remove (library.entries[indices[i]].id);
        }

        byPath.erase (indexed);
    }

    // A match needs the same number of sounds with the same hashes in the same order. If several
    // gone files match, the map's own order decides which is taken.
    ByPath::iterator findRenamed (const std::vector<ReadSound>& sounds)
    {
        for (auto it = byPath.begin(); it != byPath.end(); ++it)
        {
            const auto& indices = it->second;

            if (indices.size() == sounds.size()
                && std::equal (indices.begin(), indices.end(), sounds.begin(),
                               [this] (size_t i, const ReadSound& sound) { return library.entries[i].hash == sound.hash; }))
                return it;
        }

        return byPath.end();
    }

    // Takes the entry by value: the copy keeps its id, rating, tags, category and other notes, and
    // only what comes from the file is overwritten.
    Entry place (Entry entry, const FoundFile& found, int indexInFile, int count, const ReadSound& sound) const
    {
        entry.path = found.path;
        entry.file = found.file;
        entry.indexInFile = indexInFile;
        entry.dumpsInFile = count;
        entry.name = library.nameFor (found.path, indexInFile, count);
        entry.fileSize = found.size;
        entry.fileModified = found.modified;

        // Must be tested before the hash is overwritten. A map point belongs to the sound's
        // content, so it survives a rename but not an edit.
        if (entry.hash != sound.hash)
            entry.mapPoint.reset();

        entry.hash = sound.hash;
        entry.features = sound.features;
        return entry;
    }

    /** A sound the index did not know: added now, its category suggested by its name. */
    void add (const FoundFile& found, int indexInFile, int count, const ReadSound& sound, const juce::String& source)
    {
        Entry entry;
        entry.added = timeNow;
        entry.source = source;
        // place sets the name, which the category suggestion on the next line needs.
        entry = place (std::move (entry), found, indexInFile, count, sound);
        entry.category = SoundCategories::suggestFor (entry.name);
        library.index.insert (entry);
        kept.push_back (std::move (entry));
    }

    SoundLibrary& library;
    const juce::int64 timeNow;
    SqliteDatabase::Transaction changes;
    bool changed = false;
    ByPath byPath;   // the entries of each file the index knows and the look has not yet seen, in file order
    std::vector<NewFile> newFiles;
    std::vector<Entry> kept;
    std::vector<size_t> keptFrom;   // for each unchanged entry kept, where it was
    std::map<juce::String, std::pair<juce::int64, juce::int64>> stillUnreadable;
};

// Looks at every file whatever the folder's time says, so it also finds files rewritten in place.
// Returns whether the list changed.
bool SoundLibrary::refresh()
{
    openIndexIfNeeded();

    // Taken before listing, so that a change while listing is seen at the next look; a time
    // still within the file system's coarse clock of now might be shared by a change yet to
    // come, so such a folder is looked at again next time.
    folderChangedAt = changeTimeOf (folder);

    // For example, a folder changed 0.4 seconds ago has its time forgotten, while one changed 5
    // seconds ago keeps it and can be skipped at the next check.
    if (folderChangedAt.has_value() && std::filesystem::file_time_type::clock::now() - *folderChangedAt < std::chrono::seconds (1))
        folderChangedAt.reset();

    Look look (*this);

    for (const auto& found : listFolder())
        look.takeFile (found);

    // Renames have to be settled before removal: the other way round, the entries a renamed file
    // should inherit would already be deleted.
    look.placeNewFiles();
    look.removeGone();
    return look.finish();
}

void SoundLibrary::sortEntries()
{
    // By the file's name without its extension ("Deep Bass" before "Deep Bass copy"), then by
    // the sound's place in its file; the names are taken once, not at each comparison.
    std::vector<std::pair<juce::String, size_t>> keys;
    keys.reserve (entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back (entries[i].file.getFileNameWithoutExtension(), i);

    std::sort (keys.begin(), keys.end(), [this] (const auto& a, const auto& b) {
        const auto byName = a.first.compareNatural (b.first);
        return byName != 0 ? byName < 0 : entries[a.second].indexInFile < entries[b.second].indexInFile;
    });

    std::vector<Entry> sorted;
    sorted.reserve (entries.size());

    // The comparison above reads the entries through their positions, so they may be moved out
    // only after the sort is done.
    for (const auto& key : keys)
        sorted.push_back (std::move (entries[key.second]));

    entries = std::move (sorted);
}

// The pointer leads into the list and is valid only until the list is next rebuilt; the id is what
// may be kept for longer.
const SoundLibrary::Entry* SoundLibrary::findById (juce::int64 id) const
{
    const auto found = std::find_if (entries.begin(), entries.end(), [id] (const Entry& e) { return e.id == id; });
    return found != entries.end() ? &*found : nullptr;
}

// The const_cast is sound because this method is not const, so the entries it reaches are not
// const either.
SoundLibrary::Entry* SoundLibrary::findEntry (juce::int64 id) { return const_cast<Entry*> (findById (id)); }

//==============================================================================
std::vector<size_t> SoundLibrary::find (const Filter& filter) const
{
    // An entry has to pass every condition set in the filter; empty or zero ones let all through.
    // The result holds positions in the list, not ids.
    std::vector<size_t> matches;
    const auto text = filter.text.trim();
    matches.reserve (entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];

        if ((e.hidden && ! filter.includeHidden) || (filter.favouritesOnly && ! e.favourite) || e.rating < filter.minimumRating
            || (filter.category.isNotEmpty() && e.category != filter.category))
            continue;

        // Every tag asked for must be there, compared exactly, so the filter's tags should be in
        // the form tidyTag gives; the free text below ignores case and may match a part of a word.
        if (std::any_of (filter.tags.begin(), filter.tags.end(), [&e] (const juce::String& tag) { return ! e.tags.contains (tag); }))
            continue;

        if (text.isNotEmpty() && ! e.name.containsIgnoreCase (text) && ! e.category.containsIgnoreCase (text)
            && std::none_of (e.tags.begin(), e.tags.end(), [&text] (const juce::String& tag) { return tag.containsIgnoreCase (text); }))
            continue;

        matches.push_back (i);
    }

    // The entries are in name order already: a stable sort keeps it among equals.
    const auto key = [&filter] (const Entry& e) -> juce::int64 {
        // Smaller keys come first, so values are negated to put the newest or best on top.
        switch (filter.sort)
        {
            case Sort::dateAdded: return -e.added;
            case Sort::rating: return -(juce::int64) e.rating;
            // Played times 900, 500 and 0 give the keys -900, -500 and 1: the latest first, and
            // sounds not played yet after all the others.
            case Sort::lastPlayed: return e.played > 0 ? -e.played : 1;
            case Sort::name: break;
        }

        return 0;
    };

    if (filter.sort != Sort::name)
        std::stable_sort (matches.begin(), matches.end(), [&] (size_t a, size_t b) { return key (entries[a]) < key (entries[b]); });

    return matches;
}

std::vector<size_t> SoundLibrary::find (const juce::String& text) const
{
    Filter filter;
    filter.text = text;
    // The plain text search covers hidden sounds too, unlike a default pass through the library
    // with a filter that leaves them out.
    filter.includeHidden = true;
    return find (filter);
}

juce::StringArray SoundLibrary::getAllTags() const
{
    // The set drops repeats and leaves the tags sorted.
    std::set<juce::String> all;

    for (const auto& e : entries)
        all.insert (e.tags.begin(), e.tags.end());

    juce::StringArray tags;

    for (const auto& tag : all)
        tags.add (tag);

    return tags;
}

//==============================================================================
bool SoundLibrary::writeNotes (juce::int64 id, const std::function<void (SoundRecord&)>& change)
{
    // The one way for the user's notes to change: the entry in the list first, then its row in the
    // index. An unknown id changes nothing and gives false. The list is neither rebuilt nor sorted
    // again, so positions stay valid.
    auto* entry = findEntry (id);

    if (entry == nullptr)
        return false;

    change (*entry);
    return index.updateNotes (*entry);
}

bool SoundLibrary::setFavourite (juce::int64 id, bool favourite)
{
    return writeNotes (id, [favourite] (SoundRecord& r) { r.favourite = favourite; });
}

bool SoundLibrary::setRating (juce::int64 id, int stars)
{
    return writeNotes (id, [stars] (SoundRecord& r) { r.rating = juce::jlimit (0, 5, stars); });
}

bool SoundLibrary::setCategory (juce::int64 id, const juce::String& category)
{
    // A category that is not among the known ones is stored as none.
    const auto known = SoundCategories::getAll().contains (category) ? category : juce::String();
    return writeNotes (id, [known] (SoundRecord& r) { r.category = known; });
}

// Commas are removed, not treated as separators: " Warm,Pad " becomes "warmpad".
juce::String SoundLibrary::tidyTag (const juce::String& tag)
{
    return tag.removeCharacters (",").trim().toLowerCase();
}

bool SoundLibrary::setTags (juce::int64 id, const juce::StringArray& tags)
{
    juce::StringArray tidy;

    // Tidied before the check for repeats, so "Warm" and " warm" end up as one tag, and a tag of
    // only spaces or commas is dropped.
    for (const auto& tag : tags)
        if (const auto t = tidyTag (tag); t.isNotEmpty())
            tidy.addIfNotAlreadyThere (t);

    tidy.sort (false);
    return writeNotes (id, [&tidy] (SoundRecord& r) { r.tags = tidy; });
}

bool SoundLibrary::setHidden (juce::int64 id, bool hidden)
{
    return writeNotes (id, [hidden] (SoundRecord& r) { r.hidden = hidden; });
}

bool SoundLibrary::markPlayed (juce::int64 id)
{
    const auto time = now ? now() : systemNow();
    return writeNotes (id, [time] (SoundRecord& r) { r.played = time; });
}

//==============================================================================
std::vector<std::vector<size_t>> SoundLibrary::findDuplicates() const
{
    // Hidden sounds are left out, so a copy that keepOnly hid inside a bank does not bring its
    // group back.
    std::map<juce::String, std::vector<size_t>> byHash;

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].hash.isNotEmpty() && ! entries[i].hidden)
            byHash[entries[i].hash].push_back (i);

    std::vector<std::vector<size_t>> groups;

    for (auto& [hash, group] : byHash)
        if (group.size() > 1)
            groups.push_back (std::move (group));   // in name order, as the entries are

    // The map goes by hash, which means nothing to a reader, so groups are put in the order of
    // their first member. With hashes b, a, b, a at places 0 to 3, the result is {0, 2} and then
    // {1, 3}.
    std::sort (groups.begin(), groups.end(), [] (const auto& a, const auto& b) { return a.front() < b.front(); });
    return groups;
}

// keptIndex should be one of the group, as every other valid member is removed or hidden. For
// three copies of which one sits in a bank and the first is kept, it answers "1 copy removed; 1
// copy inside a bank hidden".
juce::String SoundLibrary::keepOnly (const std::vector<size_t>& group, size_t keptIndex)
{
    std::vector<Entry> others;

    for (const auto i : group)
        if (i != keptIndex && i < entries.size())
            others.push_back (entries[i]);

    int removed = 0, hidden = 0;
    juce::StringArray problems;

    for (const auto& other : others)
    {
        // Removing the file would take the bank's other sounds with it, so only this entry is
        // hidden.
        if (other.dumpsInFile > 1)
        {
            hidden += setHidden (other.id, true) ? 1 : 0;
            continue;
        }

        auto result = moveToTrash (other);

        // Where the trash cannot take the file, it is deleted for good without asking.
        if (result.failed())
            result = deleteForGood (other);

        if (result.wasOk())
            ++removed;
        else
            problems.add (result.getErrorMessage());
    }

    // Drops the removed files from the list; the positions in group are out of date after this.
    refresh();
    juce::StringArray said;

    if (removed > 0)
        said.add (juce::String (removed) + (removed == 1 ? " copy removed" : " copies removed"));

    if (hidden > 0)
        said.add (juce::String (hidden) + (hidden == 1 ? " copy inside a bank hidden" : " copies inside banks hidden"));

    said.addArray (problems);
    return said.joinIntoString ("; ");
}

std::vector<std::pair<size_t, float>> SoundLibrary::findSimilar (const SoundContent::Features& features, size_t count,
                                                                 juce::int64 leaveOut) const
{
    std::vector<std::pair<size_t, float>> all;
    all.reserve (entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id != leaveOut && ! entries[i].hidden)
            all.emplace_back (i, SoundContent::get().squaredDistance (features, entries[i].features));

    // partial_sort needs a middle within the range, so asking for 10 of 4 sounds is cut to 4.
    const auto nearest = std::min (count, all.size());
    // Equal distances are settled by place in the list, which keeps the result the same from call
    // to call.
    std::partial_sort (all.begin(), all.begin() + (std::ptrdiff_t) nearest, all.end(),
                       [] (const auto& a, const auto& b) { return a.second < b.second || (! (b.second < a.second) && a.first < b.first); });
    all.resize (nearest);

    // Squared distances sort the same way as real ones, so the root is taken only for the few that
    // are returned.
    for (auto& [i, distance] : all)
        distance = std::sqrt (distance);

    return all;
}

//==============================================================================
juce::String SoundLibrary::ImportReport::describe() const
{
    juce::String text = juce::String (imported) + (imported == 1 ? " sound came in" : " sounds came in");

    if (duplicates > 0)
        text << ", " << duplicates << (duplicates == 1 ? " was already there" : " were already there");

    if (! problems.isEmpty())
        text << ", " << problems.size() << (problems.size() == 1 ? " file could not be read (" : " files could not be read (")
             << problems.joinIntoString ("; ") << ")";

    if (cancelled)
        text << "; stopped before the end";

    return text;
}

// Uses only its arguments, not the library's list or index, and knownHashes is its own copy. The
// new files enter the list through finishImport.
SoundLibrary::ImportReport SoundLibrary::importInto (const juce::File& target, const juce::Array<juce::File>& filesAndFolders,
                                                     std::set<juce::String> knownHashes,
                                                     const std::function<bool (int, int)>& progress)
{
    ImportReport report;
    juce::Array<juce::File> files;

    for (const auto& item : filesAndFolders)
    {
        if (item.isDirectory())
            collectSoundFiles (item, files, 0);
        else
            files.add (item);
    }

    if (! target.createDirectory())
    {
        report.problems.add ("the folder " + target.getFullPathName() + " cannot be made");
        return report;
    }

    for (int n = 0; n < files.size(); ++n)
    {
        // Asked before each file, so a stop never leaves a bank half imported; what was written
        // earlier stays and is in the report.
        if (progress && ! progress (n, files.size()))
        {
            report.cancelled = true;
            break;
        }

        const auto& file = files.getReference (n);

        // Only files directly in the target are skipped; one in a folder inside it is imported,
        // since listFolder does not look there.
        if (file.isAChildOf (target) && file.getParentDirectory() == target)
        {
            ++report.duplicates;   // already one of the library's own files
            continue;
        }

        const auto contents = SoundFile::read (file);

        if (! contents.isUsable())
        {
            report.problems.add (file.getFileName() + ": " + contents.problem);
            continue;
        }

        const auto single = contents.dumps.size() == 1;

        for (size_t i = 0; i < contents.dumps.size(); ++i)
        {
            const auto& dump = contents.dumps[i];

            // insert tells whether the hash is new and records it in one step, so repeats among
            // the imported files are caught as well as sounds already in the library.
            if (! knownHashes.insert (SoundContent::hashOf (SoundContent::get().featuresOf (dump))).second)
            {
                ++report.duplicates;
                continue;
            }

            // A bank "Set" of 3 whose second sound is known gives "Set 1" and "Set 3": the numbers
            // follow the place in the bank, not the count of imported sounds.
            const auto name = single ? SoundFile::nameOf (file) : SoundFile::nameOf (file) + " " + juce::String (i + 1);
            const auto written = target.getChildFile (SoundFile::fileNameFor (name)).getNonexistentSibling (true);
            // A single sound is copied byte for byte. A bank's sound, or a file too large for
            // listFolder to accept, is written anew from the dump alone.
            const auto result = single && file.getSize() <= SoundFile::maxFileBytes ? juce::Result (file.copyFileTo (written) ? juce::Result::ok() : juce::Result::fail ("cannot be copied"))
                                                                                    : SoundFile::write (written, dump.toBytes());

            if (result.failed())
            {
                report.problems.add (file.getFileName() + ": " + result.getErrorMessage());
                continue;
            }

            ++report.imported;
            // Keyed by the bare file name, the same form as the path under which placeNewFiles
            // looks the source up.
            report.sources[written.getFileName()] = single ? "file" : "bank";
        }
    }

    // A last call with both numbers equal reports completion; its answer is ignored, as there is
    // nothing left to stop.
    if (progress && ! report.cancelled)
        progress (files.size(), files.size());

    return report;
}

std::set<juce::String> SoundLibrary::getHashes() const
{
    std::set<juce::String> hashes;

    // Hidden sounds are included, so importing a hidden sound again counts it as a duplicate.
    for (const auto& e : entries)
        hashes.insert (e.hash);

    return hashes;
}

void SoundLibrary::finishImport (const ImportReport& report)
{
    // Has to happen before refresh, which reads these sources when it adds the new files.
    for (const auto& [path, source] : report.sources)
        pendingSources[path] = source;

    refresh();
}

SoundLibrary::ImportReport SoundLibrary::importFiles (const juce::Array<juce::File>& filesAndFolders,
                                                      const std::function<bool (int, int)>& progress)
{
    // Brings the list up to date first, so that files put in the folder by other means count as
    // already there.
    refresh();
    auto report = importInto (folder, filesAndFolders, getHashes(), progress);
    finishImport (report);
    return report;
}

// Positions past the end are skipped, while the first file that cannot be read, or the first
// failure from take, ends the loop and is returned.
juce::Result SoundLibrary::forEachChosenDump (const std::vector<size_t>& chosen,
                                              const std::function<juce::Result (const Entry&, const InstrumentDump&)>& take) const
{
    for (const auto i : chosen)
    {
        if (i >= entries.size())
            continue;

        const auto contents = read (entries[i]);

        if (! contents.isUsable())
            return juce::Result::fail (contents.problem);

        // read has already cut the contents down to the chosen sound, so front is that one and not
        // the first of its bank.
        if (const auto taken = take (entries[i], contents.dumps.front()); taken.failed())
            return taken;
    }

    return juce::Result::ok();
}

juce::Result SoundLibrary::exportAsBank (const std::vector<size_t>& chosen, const juce::File& bank) const
{
    // All sounds are gathered in memory first, so a failed read leaves no partial bank behind.
    std::vector<juce::uint8> bytes;
    const auto gathered = forEachChosenDump (chosen, [&bytes] (const Entry&, const InstrumentDump& dump) {
        const auto more = dump.toBytes();
        bytes.insert (bytes.end(), more.begin(), more.end());
        return juce::Result::ok();
    });

    if (gathered.failed())
        return gathered;

    if (bytes.empty())
        return juce::Result::fail ("No sound is chosen to export");

    return SoundFile::write (bank.hasFileExtension (SoundFile::fileExtension) ? bank : bank.withFileExtension (SoundFile::fileExtension), bytes);
}

juce::Result SoundLibrary::exportAsSingles (const std::vector<size_t>& chosen, const juce::File& targetFolder) const
{
    if (! targetFolder.createDirectory())
        return juce::Result::fail ("The folder " + targetFolder.getFullPathName() + " cannot be made");

    // Files written before a failure stay. Two sounds of the same name both come out, as the
    // second gets a numbered file name.
    return forEachChosenDump (chosen, [&targetFolder] (const Entry& entry, const InstrumentDump& dump) {
        const auto file = targetFolder.getChildFile (SoundFile::fileNameFor (entry.name)).getNonexistentSibling (true);
        return SoundFile::write (file, dump.toBytes());
    });
}

//==============================================================================
void SoundLibrary::setMapPoints (const std::vector<std::pair<juce::int64, MapPoint>>& points, bool forgetOthers)
{
    openIndexIfNeeded();
    // One transaction for the whole set, which keeps the clearing and the new points together.
    auto changes = index.beginChanges();

    // Clearing comes first; done after the loop it would wipe the points just given.
    if (forgetOthers)
    {
        index.clearMapPoints();

        for (auto& e : entries)
            e.mapPoint.reset();
    }

    for (const auto& [id, point] : points)
    {
        // Ids no longer in the list are passed over, since a sound may have gone while its point
        // was being worked out.
        if (auto* entry = findEntry (id))
        {
            entry->mapPoint = point;
            index.setMapPoint (id, point);
        }
    }

    changes.commit();
}

juce::MemoryBlock SoundLibrary::readSetting (const juce::String& key)
{
    // Settings live in the index, which may not be open yet if no refresh came first.
    openIndexIfNeeded();
    return index.readSetting (key);
}

void SoundLibrary::writeSetting (const juce::String& key, const juce::MemoryBlock& value)
{
    openIndexIfNeeded();
    index.writeSetting (key, value);
}

//==============================================================================
juce::File SoundLibrary::fileFor (const juce::String& name) const
{
    return folder.getChildFile (SoundFile::fileNameFor (name));
}

// Writes the file and leaves the list alone. Replacing a sound keeps its notes, because the next
// refresh finds the same path changed in place. written is set only on success.
juce::Result SoundLibrary::store (const juce::String& name, const std::vector<juce::uint8>& bytes, bool replaceExisting,
                                  juce::File* written, const juce::String& source)
{
    const auto file = fileFor (name);

    if (file.exists() && ! replaceExisting)
        return juce::Result::fail ("A sound called " + SoundFile::nameOf (file) + " is already there");

    const auto result = SoundFile::write (file, bytes);

    if (result.wasOk())
    {
        pendingSources[file.getFileName()] = source;

        if (written != nullptr)
            *written = file;
    }

    return result;
}

juce::Result SoundLibrary::addCopyOf (const juce::File& file, juce::File* copy)
{
    if (! folder.createDirectory())
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " cannot be made");

    auto target = folder.getChildFile (file.getFileName());

    // Adding the same bank twice gives the copy already there instead of a second one; only a file
    // of the same name with other contents leads to a numbered name below.
    if (target == file || (target.existsAsFile() && target.hasIdenticalContentTo (file)))
    {
        if (copy != nullptr)
            *copy = target;

        return juce::Result::ok();
    }

    if (target.exists())
        target = target.getNonexistentSibling (true);

    if (! file.copyFileTo (target))
        return juce::Result::fail (file.getFileName() + " cannot be copied to the library");

    pendingSources[target.getFileName()] = "bank";

    if (copy != nullptr)
        *copy = target;

    return juce::Result::ok();
}

// Renames the whole file, so all sounds of a bank move together. The entry passed in keeps its old
// path; the next refresh recognises the file by its hashes and carries the notes over.
juce::Result SoundLibrary::rename (const Entry& entry, const juce::String& newName)
{
    const auto target = entry.file.getSiblingFile (SoundFile::fileNameFor (newName));

    // Tested before the check for an existing file, which would otherwise find the sound's own
    // file and refuse.
    if (target == entry.file)
        return juce::Result::ok();

    if (target.exists())
        return juce::Result::fail ("A sound called " + SoundFile::nameOf (target) + " is already there");

    return entry.file.moveFileTo (target) ? juce::Result::ok()
                                          : juce::Result::fail (entry.file.getFileName() + " cannot be renamed");
}

juce::Result SoundLibrary::moveToTrash (const Entry& entry)
{
    if (! entry.file.existsAsFile())
        return juce::Result::fail (entry.file.getFileName() + " is no longer there");

    return entry.file.moveToTrash() ? juce::Result::ok()
                                    : juce::Result::fail (entry.file.getFileName() + " cannot be moved to the trash");
}

juce::Result SoundLibrary::deleteForGood (const Entry& entry)
{
    // deleteFile also reports success for a file that does not exist, so a missing one is told
    // apart here.
    if (! entry.file.existsAsFile())
        return juce::Result::fail (entry.file.getFileName() + " is no longer there");

    return entry.file.deleteFile() ? juce::Result::ok()
                                   : juce::Result::fail (entry.file.getFileName() + " cannot be deleted");
}

// Narrows a bank to the entry's own sound: for index 2 of 5, the result holds one dump, the third.
// Callers can therefore use front whatever file the sound came from.
SoundFile::Contents SoundLibrary::read (const Entry& entry) const
{
    auto contents = SoundFile::read (entry.file);

    if (contents.isUsable())
    {
        // The file may have changed since the list was built and hold fewer sounds than the entry
        // expects.
        if (! juce::isPositiveAndBelow (entry.indexInFile, (int) contents.dumps.size()))
            return { {}, entry.name + " is no longer in " + entry.file.getFileName() };

        // Taken out before the clear, which would destroy it along with the others.
        auto dump = std::move (contents.dumps[(size_t) entry.indexInFile]);
        contents.dumps.clear();
        contents.dumps.push_back (std::move (dump));
    }

    return contents;
}

} // namespace orvane
