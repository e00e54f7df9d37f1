// The rooms of source/ and the arrows between them: every #include of the project's own code
// points down the list of layers (or stays in its room), and the rules that must never break
// are checked one by one.

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <map>
#include <set>

namespace
{
    // The layers, bottom first: a room may include its own files and the rooms below it.
    const juce::StringArray layers { "parameters", "entries", "platform", "link", "sounds", "playing", "processor",
                                     "editor/look", "editor/controls", "editor/panels", "editor/shell", "plugin", "standalone" };

    // The path comes from a macro that has to be defined when this test is compiled; the tests
    // then read the sources from disk at run time.
    juce::File sourceTree() { return juce::File (ORVANE_SOURCE_TREE); }

    // "editor/panels/ConfigPanelComponent.h" -> "editor/panels"; "link/MidiSender.h" -> "link"
    juce::String roomOf (const juce::String& path)
    {
        // The added slash makes the whole folder name count: "linker/A.h" does not match "link".
        // No room's path begins another's, so the direction of the search does not affect the
        // result.
        for (int i = layers.size(); --i >= 0;)
            if (path.startsWith (layers[i] + "/"))
                return layers[i];

        // An empty result fails the test for an including file, but marks an included one as
        // coming from outside the project.
        return {};
    }

    struct Include
    {
        juce::String file, included;
    };

    std::vector<Include> findIncludes()
    {
        std::vector<Include> found;

        for (const auto& entry : juce::RangedDirectoryIterator (sourceTree(), true, "*.h;*.cpp"))
        {
            // Windows gives backslashes, while roomOf() and the entry point names below compare
            // with forward slashes.
            const auto file = entry.getFile().getRelativePathFrom (sourceTree()).replaceCharacter ('\\', '/');
            juce::StringArray lines;
            lines.addLines (entry.getFile().loadFileAsString());

            // This is a plain text scan without a preprocessor, so includes inside inactive #if
            // branches count too. Quotes and angle brackets are both stripped: <map> becomes map.
            for (const auto& line : lines)
                if (line.trimStart().startsWith ("#include"))
                    found.push_back ({ file, line.fromFirstOccurrenceOf ("#include", false, false).trim().unquoted()
                                                 .removeCharacters ("<>") });
        }

        return found;
    }
}

TEST (Layering, EveryFileLiesInARoomAndEveryIncludePointsDown)
{
    const auto includes = findIncludes();
    // With a wrong path the loop below would have nothing to check and the test would pass, hence
    // the minimum.
    ASSERT_GT (includes.size(), 300u) << "the source tree was read: " << sourceTree().getFullPathName();

    for (const auto& [file, included] : includes)
    {
        const auto from = roomOf (file);
        ASSERT_TRUE (from.isNotEmpty()) << file << " lies in no room";

        const auto to = roomOf (included);

        if (to.isEmpty())
            continue;   // JUCE, the standard library, a generated header

        EXPECT_TRUE (sourceTree().getChildFile (included).existsAsFile()) << file << " includes " << included;
        // Positions in the list decide: editor/panels (9) may include link (3), but not the
        // reverse. Equal positions mean the same room.
        EXPECT_LE (layers.indexOf (to), layers.indexOf (from)) << file << " (" << from << ") includes " << included << " (" << to << "), a room above it";
    }
}

TEST (Layering, TheRulesThatMustNeverBreak)
{
    struct Rule
    {
        const char* what;
        juce::StringArray fromRooms;
        juce::StringArray forbidden;   // rooms, or header names
    };

    // A room added to the layers below the editor must be added here too, or the two engine rules
    // skip it.
    const juce::StringArray engine { "parameters", "entries", "platform", "link", "sounds", "playing", "processor" };

    // The order of layers alone would allow some of these: sounds (4) to link (3) and playing (5)
    // to sounds (4) both point down.
    const Rule rules[] {
        { "link and sounds do not include each other", { "link" }, { "sounds" } },
        { "link and sounds do not include each other", { "sounds" }, { "link" } },
        { "playing does not include sounds", { "playing" }, { "sounds" } },
        { "nothing below the editor includes the editor", engine, { "editor/look", "editor/controls", "editor/panels", "editor/shell", "plugin" } },
        { "nothing below the editor includes a GUI module", engine, { "juce_gui_basics/juce_gui_basics.h", "juce_gui_extra/juce_gui_extra.h" } },
        { "a panel does not include the editor's shell", { "editor/panels" }, { "editor/shell" } },
    };

    const auto includes = findIncludes();

    for (const auto& rule : rules)
    {
        SCOPED_TRACE (rule.what);

        for (const auto& [file, included] : includes)
        {
            if (! rule.fromRooms.contains (roomOf (file)))
                continue;

            // Headers from outside have no room, so they are matched by their exact spelling in
            // the include.
            EXPECT_FALSE (rule.forbidden.contains (roomOf (included)) || rule.forbidden.contains (included)) << file << " includes " << included;
        }
    }
}

TEST (Layering, EveryFileKeepsItsNamesInTheProjectsNamespace)
{
    // Only the two entry points JUCE looks up by name stay outside it.
    const std::set<juce::String> entryPoints { "plugin/PluginEntryPoints.cpp", "standalone/StandaloneApplication.cpp" };
    auto numFiles = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (sourceTree(), true, "*.h;*.cpp"))
    {
        const auto file = entry.getFile().getRelativePathFrom (sourceTree()).replaceCharacter ('\\', '/');
        const auto text = entry.getFile().loadFileAsString();
        // The match is literal: the namespace line must follow a line break and have its brace
        // alone on the next line. Without a match the body is empty.
        const auto body = text.fromFirstOccurrenceOf ("\nnamespace orvane\n{\n", false, false);
        ++numFiles;

        ASSERT_TRUE (body.isNotEmpty()) << file << " declares nothing in namespace orvane";
        EXPECT_FALSE (text.upToFirstOccurrenceOf ("\nnamespace orvane\n{\n", false, false).contains ("\nclass ")) << file;

        // If the closing comment is missing, JUCE returns the whole body here, so the check below
        // fails for that too.
        const auto after = body.fromLastOccurrenceOf ("} // namespace orvane", false, false).trim();

        // Entry points are excused from this check only; they must still open the namespace.
        if (entryPoints.count (file) == 0)
        {
            EXPECT_TRUE (after.isEmpty()) << file << " declares something after namespace orvane: " << after.substring (0, 60);
        }
    }

    EXPECT_GT (numFiles, 150);
}
