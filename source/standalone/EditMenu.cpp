#include "standalone/EditMenu.h"

namespace EditMenu
{
    juce::PopupMenu create (const EditHistory& history, int undoItemId, int redoItemId)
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
        return menu;
    }
}
