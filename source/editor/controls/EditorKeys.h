#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** The editor's keys, as a Linux user presses them: JUCE's X11 backend reports Ctrl+Z as a
    lower-case 'z' (an upper-case one only with Shift), so letters are matched in either case.
*/
namespace EditorKeys
{
    enum class Command
    {
        none,
        undo,      // Ctrl+Z
        redo,      // Ctrl+Shift+Z, Ctrl+Y
        zoomIn,    // Ctrl+plus (or Ctrl+=, the same key without Shift)
        zoomOut,   // Ctrl+minus
        playTestNote,  // the space bar, without modifiers
        copy,      // Ctrl+C: an operator or LFO panel with the focus
        paste      // Ctrl+V
    };

    Command commandFor (const juce::KeyPress& key) noexcept;
}

} // namespace orvane
