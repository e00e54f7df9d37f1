/*
 * Maps a key press to an editor command without acting on it; the order of the tests decides, and
 * whatever matches none of them gives none.
 */
#include "editor/controls/EditorKeys.h"

namespace orvane
{

namespace EditorKeys
{
    Command commandFor (const juce::KeyPress& key) noexcept
    {
        const auto mods = key.getModifiers();

        if (key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isAnyModifierKeyDown())
            return Command::playTestNote;

        if (! mods.isCommandDown() || mods.isAltDown())
            return Command::none;

        const auto code = key.getKeyCode();
        // Folds case so one test serves both: 'z' (122) becomes 'Z' (90), and Shift alone then
        // picks redo over undo.
        const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);

        if (letter == 'Z')
            return mods.isShiftDown() ? Command::redo : Command::undo;

        if (letter == 'Y')
            return Command::redo;

        if (letter == 'C' && ! mods.isShiftDown())
            return Command::copy;

        if (letter == 'V' && ! mods.isShiftDown())
            return Command::paste;

        if (code == '+' || code == '=')
            return Command::zoomIn;

        if (code == '-')
            return Command::zoomOut;

        return Command::none;
    }
}

} // namespace orvane
