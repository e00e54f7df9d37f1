/*
 * Builds the Edit menu as a snapshot of the edit history. Undo and Redo carry just their IDs, for
 * the caller to act on, while the steps in the submenu call the history themselves, so the history
 * must outlive the menu.
 */
#include "standalone/EditMenu.h"

namespace orvane
{

namespace EditMenu
{
    juce::PopupMenu create (EditHistory& history, int undoItemId, int redoItemId)
    {
        const auto named = [] (const juce::String& verb, bool possible, const juce::String& step) {
            return possible ? verb + " \"" + step + "\"" : verb;
        };

        const auto item = [] (const juce::String& text, int id, bool enabled, const juce::String& keys) {
            juce::PopupMenu::Item result (text);
            result.setID (id).setEnabled (enabled);
            result.shortcutKeyDescription = keys;
            return result;
        };

        juce::PopupMenu menu;
        menu.addItem (item (named ("Undo", history.canUndo(), history.getUndoDescription()), undoItemId, history.canUndo(), "Ctrl+Z"));
        menu.addItem (item (named ("Redo", history.canRedo(), history.getRedoDescription()), redoItemId, history.canRedo(), "Ctrl+Shift+Z"));

        // (each item is disabled once the history it was made from has changed)
        juce::PopupMenu steps;
        const auto descriptions = history.getUndoDescriptions();
        const auto stepsWhenMade = history.getNumStepsMade();

        for (int i = 0; i < juce::jmin (historyLength, descriptions.size()); ++i)
            steps.addItem ("Back to before \"" + descriptions[i] + "\"", [&history, i, descriptions, stepsWhenMade] {
                // Item i takes back i + 1 steps: i = 0 undoes the latest, i = 2 the latest three.
                // Count and names are compared again at the click, because a step made since would
                // shift what i + 1 reaches.
                if (history.getNumStepsMade() == stepsWhenMade && history.getUndoDescriptions() == descriptions)
                    history.undoSteps (i + 1);
            });

        menu.addSubMenu ("Undo history", steps, ! descriptions.isEmpty());
        return menu;
    }
}

} // namespace orvane
