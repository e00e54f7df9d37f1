/*
 * Loads a dropped sound file through the keeper and holds the flag behind the editor's highlight
 * frame. enter and exit change the flag and repaint the editor, whose painting is expected to end
 * in paintOver.
 */
#include "editor/shell/SoundFileDrop.h"

#include "editor/look/Palette.h"
#include "sounds/SoundKeeper.h"

#include <algorithm>

namespace orvane
{

SoundFileDrop::SoundFileDrop (juce::Component& editorToHighlight, SoundKeeper& keeperToLoadWith)
    : editor (editorToHighlight),
      keeper (keeperToLoadWith)
{
}

bool SoundFileDrop::isSoundFile (const juce::String& path)
{
    // The path test comes first because juce::File asserts when it is built from a relative path.
    return juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (SoundFile::fileExtension);
}

bool SoundFileDrop::isInterested (const juce::StringArray& files) const
{
    return std::any_of (files.begin(), files.end(), isSoundFile);
}

void SoundFileDrop::enter()
{
    over = true;
    editor.repaint();
}

void SoundFileDrop::exit()
{
    over = false;
    editor.repaint();
}

bool SoundFileDrop::drop (const juce::StringArray& files)
{
    // Comes before the search, so the frame goes even when no file matches.
    exit();

    const auto found = std::find_if (files.begin(), files.end(), isSoundFile);

    if (found == files.end())
        return false;

    keeper.loadFile (juce::File (*found));
    return true;
}

void SoundFileDrop::paintOver (juce::Graphics& g) const
{
    if (over)
    {
        g.setColour (Palette::orange);
        g.drawRect (editor.getLocalBounds(), 3);
    }
}

} // namespace orvane
