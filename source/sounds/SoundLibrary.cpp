#include "sounds/SoundLibrary.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace orvane
{

juce::File SoundLibrary::getDefaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Orvane Control").getChildFile ("Sounds");
}

void SoundLibrary::setFolder (const juce::File& newFolder)
{
    if (newFolder == folder)
        return;

    folder = newFolder;
    folderChangedAt.reset();
    known.clear();
    entries.clear();
}

int SoundLibrary::countDumps (const juce::File& file)
{
    return (int) SoundFile::read (file).dumps.size();
}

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

        const auto size = (juce::int64) it->file_size (statError);
        const auto modified = it->last_write_time (statError);

        if (! statError && size > 0 && size <= SoundFile::maxFileBytes)
            files.push_back ({ file, { size, modified.time_since_epoch().count(), 0 } });
    }

    std::sort (files.begin(), files.end(), [] (const FoundFile& a, const FoundFile& b) {
        return a.file.getFileName().compareNatural (b.file.getFileName()) < 0;
    });

    return files;
}

namespace
{
    std::optional<std::filesystem::file_time_type> changeTimeOf (const juce::File& folder)
    {
        std::error_code error;
        const auto time = std::filesystem::last_write_time (folder.getFullPathName().toStdString(), error);
        return error ? std::nullopt : std::optional (time);
    }
}

bool SoundLibrary::refreshIfFolderChanged()
{
    if (folderChangedAt.has_value() && changeTimeOf (folder) == folderChangedAt)
        return false;

    return refresh();
}

bool SoundLibrary::refresh()
{
    // Taken before listing, so that a change while listing is seen at the next look; a time
    // still within the file system's coarse clock of now might be shared by a change yet to
    // come, so such a folder is looked at again next time.
    folderChangedAt = changeTimeOf (folder);

    if (folderChangedAt.has_value() && std::filesystem::file_time_type::clock::now() - *folderChangedAt < std::chrono::seconds (1))
        folderChangedAt.reset();

    std::vector<Entry> found;
    std::map<juce::String, KnownFile> nowKnown;

    for (auto& [file, info] : listFolder())
    {
        const auto path = file.getFullPathName();
        const auto previous = known.find (path);

        if (previous != known.end() && previous->second.size == info.size && previous->second.modified == info.modified)
            info.dumps = previous->second.dumps;
        else
            info.dumps = countDumps (file);

        nowKnown.emplace (path, info);

        const auto name = SoundFile::nameOf (file);

        for (int i = 0; i < info.dumps; ++i)
            found.push_back ({ file, i, info.dumps, info.dumps > 1 ? name + " " + juce::String (i + 1) : name });
    }

    const auto same = [] (const Entry& a, const Entry& b) { return a.file == b.file && a.indexInFile == b.indexInFile && a.name == b.name; };
    const auto changed = found.size() != entries.size() || ! std::equal (found.begin(), found.end(), entries.begin(), same);

    entries = std::move (found);
    known = std::move (nowKnown);
    return changed;
}

std::vector<size_t> SoundLibrary::find (const juce::String& text) const
{
    std::vector<size_t> matches;
    const auto wanted = text.trim();
    matches.reserve (entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
        if (wanted.isEmpty() || entries[i].name.containsIgnoreCase (wanted))
            matches.push_back (i);

    return matches;
}

juce::File SoundLibrary::fileFor (const juce::String& name) const
{
    return folder.getChildFile (SoundFile::fileNameFor (name));
}

juce::Result SoundLibrary::store (const juce::String& name, const std::vector<juce::uint8>& bytes, bool replaceExisting,
                                  juce::File* written)
{
    const auto file = fileFor (name);

    if (file.exists() && ! replaceExisting)
        return juce::Result::fail ("A sound called " + SoundFile::nameOf (file) + " is already there");

    const auto result = SoundFile::write (file, bytes);

    if (result.wasOk() && written != nullptr)
        *written = file;

    return result;
}

juce::Result SoundLibrary::addCopyOf (const juce::File& file, juce::File* copy)
{
    if (! folder.createDirectory())
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " cannot be made");

    auto target = folder.getChildFile (file.getFileName());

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

    if (copy != nullptr)
        *copy = target;

    return juce::Result::ok();
}

juce::Result SoundLibrary::rename (const Entry& entry, const juce::String& newName)
{
    const auto target = entry.file.getSiblingFile (SoundFile::fileNameFor (newName));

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
    if (! entry.file.existsAsFile())
        return juce::Result::fail (entry.file.getFileName() + " is no longer there");

    return entry.file.deleteFile() ? juce::Result::ok()
                                   : juce::Result::fail (entry.file.getFileName() + " cannot be deleted");
}

SoundFile::Contents SoundLibrary::read (const Entry& entry) const
{
    auto contents = SoundFile::read (entry.file);

    if (contents.isUsable())
    {
        if (! juce::isPositiveAndBelow (entry.indexInFile, (int) contents.dumps.size()))
            return { {}, entry.name + " is no longer in " + entry.file.getFileName() };

        auto dump = std::move (contents.dumps[(size_t) entry.indexInFile]);
        contents.dumps.clear();
        contents.dumps.push_back (std::move (dump));
    }

    return contents;
}

} // namespace orvane
