#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

class SoundKeeper;

/** Sound files dropped on the editor: a .syx file is loaded (the first, when several come),
    and while one is dragged over, the editor shows an orange frame. The editor passes its
    drag-and-drop calls on to this.
*/
class SoundFileDrop
{
public:
    SoundFileDrop (juce::Component& editor, SoundKeeper& keeper);

    static bool isSoundFile (const juce::String& path);

    bool isInterested (const juce::StringArray& files) const;
    void enter();
    void exit();

    /** Loads the first sound file of the ones dropped; says whether one was. */
    bool drop (const juce::StringArray& files);

    /** The orange frame, while a file is over the editor. */
    void paintOver (juce::Graphics& g) const;

private:
    juce::Component& editor;
    SoundKeeper& keeper;
    bool over = false;
};

} // namespace orvane
