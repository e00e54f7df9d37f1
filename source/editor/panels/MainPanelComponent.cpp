/*
 * Builds the MAIN panel's controls from parameter IDs, ties the vibrato sync switch to its
 * parameter and places everything by hand. The constructor fills controls in the order of
 * ControlIndex, and the rest of the code reaches each control by that index. A follower on the
 * sync parameter calls showVibratoRate(), which shows either the RATE knob or the division list;
 * both are laid out on the same spot. resized() shares the width between layoutKnobs() on the left
 * and layoutLists() on the right.
 */
#include "editor/panels/MainPanelComponent.h"

#include "editor/controls/ControlEntry.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"

namespace orvane
{

namespace
{
    // Positions in controls, so the order must be that of the addTo() calls in the constructor:
    // the fifth call, for "fat", makes controls[4], which is fat here. A new control needs the
    // same place in both lists, or layout and visibility act on the wrong one.
    enum ControlIndex
    {
        algo = 0,
        feedback,
        voiceMode,
        tune,
        fat,
        rate,
        transpose,
        glide,
        depth,
        volume,
        fatRange,
        notePriority,
        vibratoDivision
    };
}

MainPanelComponent::MainPanelComponent (juce::AudioProcessorValueTreeState& tree)
{
    using Style = MainPanelControl::Style;
    setUpPanelTitle (*this, titleLabel, "MAIN");

    // clang-format off
    MainPanelControl::addTo (*this, controls, tree, "algorithm",      "ALGO",      Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "feedback",       "FEEDBACK",  Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "voicing",        "VOICEMODE", Style::DropDown);
    MainPanelControl::addTo (*this, controls, tree, "tune",           "TUNE",      Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "fat",            "FAT",       Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "vibrato_rate",   "RATE",      Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "transpose",      "TRANSPOSE", Style::DropDown);
    MainPanelControl::addTo (*this, controls, tree, "glide",          "GLIDE",     Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "vibrato_depth",  "DEPTH",     Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "volume",         "VOLUME",    Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "fat_range_mode", "FAT RANGE", Style::DropDown);
    MainPanelControl::addTo (*this, controls, tree, "note_priority",  "NOTE PRIO", Style::DropDown);
    MainPanelControl::addTo (*this, controls, tree, "vibrato_rate_sync", "RATE",   Style::DropDown);
    // clang-format on

    // With vibrato sync on, the division list takes the place of the RATE knob.
    vibratoSyncToggle.setButtonText ("VIB SYNC");
    vibratoSyncToggle.describeEntry (findParameterSpecOrFirst ("vibrato_midi_sync"));
    addAndMakeVisible (vibratoSyncToggle);
    vibratoSyncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, "vibrato_midi_sync", vibratoSyncToggle);
    ControlEntry::mark (vibratoSyncToggle, "vibrato_midi_sync");

    // Must come after the addTo() calls: sendInitialUpdate() runs the callback at once, and
    // showVibratoRate() indexes controls. The attachment above serves the toggle alone; this
    // follower also hears changes made by the host or a preset.
    if (auto* sync = tree.getParameter ("vibrato_midi_sync"))
    {
        vibratoSyncFollower = std::make_unique<juce::ParameterAttachment> (*sync, [this] (float value) { showVibratoRate (value < 0.5f); });
        vibratoSyncFollower->sendInitialUpdate();
    }

    setUpCaption (vibLabel, "-VIB-", juce::Justification::centred, Palette::text, getCaptionFont());
    addAndMakeVisible (vibLabel);
}

// Members go in reverse order of declaration, so the follower and the attachment are gone before
// the toggle and the controls they act on.
MainPanelComponent::~MainPanelComponent() = default;

// Changes visibility only. No new layout is needed, because layoutKnobs() places both controls
// whether they are visible or not.
void MainPanelComponent::showVibratoRate (bool asKnob)
{
    controls[(size_t) rate]->setVisible (asKnob);
    controls[(size_t) vibratoDivision]->setVisible (! asKnob);
}

void MainPanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

void MainPanelComponent::resized()
{
    // At 456 x 212 this gives 444 x 202 inside the margins, with 304 for the knobs and the
    // remaining 140 for the gap and the lists.
    const auto innerWidth = juce::jmax (getWidth() - 12, 0);
    const auto innerHeight = juce::jmax (getHeight() - 10, 0);
    const auto leftWidth = juce::jmin (innerWidth, 304);

    titleLabel.setBounds (6, 4, leftWidth, juce::jmin (panelTitleHeight, innerHeight));
    const auto knobsTop = titleLabel.getBottom() + 1;
    layoutKnobs (leftWidth, knobsTop, juce::jmax (0, innerHeight - (knobsTop - 5)));
    layoutLists (leftWidth, juce::jmin (innerWidth, 444), innerHeight);
}

void MainPanelComponent::layoutKnobs (int leftWidth, int top, int rowsHeight)
{
    // Four columns with three gaps of 6: (304 - 18) / 4 = 71, which puts the knobs at x = 6, 83,
    // 160 and 237.
    const auto column = (leftWidth - 18) / 4;
    // The second row takes what the halving leaves over: a height of 185 gives rows of 88 and 89
    // with 8 between them.
    const auto row1Height = juce::jmin (rowsHeight, (rowsHeight - 8) / 2);
    const auto rowGap = juce::jmin (rowsHeight - row1Height, 8);
    const auto row2Y = top + row1Height + rowGap;
    const auto row2Height = rowsHeight - row1Height - rowGap;

    const auto placeRow = [this, leftWidth, column] (std::initializer_list<int> indices, int y, int height) {
        auto x = 6;
        auto left = leftWidth;
        auto first = true;

        for (auto index : indices)
        {
            if (! first)
            {
                const auto gap = juce::jmin (left, 6);
                x += gap;
                left -= gap;
            }

            const auto width = juce::jmin (left, column);
            controls[(size_t) index]->setBounds (x, y, width, height);
            x += width;
            left -= width;
            first = false;
        }
    };

    placeRow ({ algo, feedback, tune, fat }, top, row1Height);
    placeRow ({ volume, glide, rate, depth }, row2Y, row2Height);

    // the division list, when shown, in the knob's place, centred in its height
    const auto rateArea = controls[(size_t) rate]->getBounds();
    controls[(size_t) vibratoDivision]->setBounds (rateArea.withSizeKeepingCentre (rateArea.getWidth(), juce::jmin (44, rateArea.getHeight())));

    const auto& depthBounds = controls[(size_t) depth]->getBounds();
    // Midway between the centres of RATE and DEPTH, so the caption straddles their gap: with
    // centres at 195 and 272 it is centred on 233.
    const auto vibCentre = (rateArea.getCentreX() + depthBounds.getX() + depthBounds.getWidth() / 2) / 2;
    vibLabel.setBounds (vibCentre - 21, row2Y, 42, 14);   // the captions' row, above the knobs
}

void MainPanelComponent::layoutLists (int leftWidth, int rightLimit, int innerHeight)
{
    // At full size the lists start at 6 + 304 + 8 = 318 and are 132 wide, ending 6 short of the
    // panel's edge.
    const auto rightGap = juce::jmin (rightLimit - leftWidth, 8);
    const auto rightX = 6 + leftWidth + rightGap;
    const auto rightWidth = juce::jmin (rightLimit - leftWidth - rightGap, 132);
    auto y = 5;
    auto left = innerHeight;

    for (auto index : { fatRange, voiceMode, transpose })
    {
        if (index != fatRange)
        {
            const auto gap = juce::jmin (left, 4);
            y += gap;
            left -= gap;
        }

        const auto height = juce::jmin (left, 44);
        controls[(size_t) index]->setBounds (rightX, y, rightWidth, height);
        y += height;
        left -= height;
    }

    // NOTE PRIO and the vibrato sync switch in what is left of the column
    const auto priorityHeight = juce::jmax (0, juce::jmin (left - 20, 40));
    // The 20 held back above is the gap of 4 plus 16 for the toggle, so the list shrinks before
    // the toggle does. With 62 left it gets its full 40; with 40 left it gets 20, and the toggle
    // keeps 16.
    controls[(size_t) notePriority]->setBounds (rightX, y + 4, rightWidth, priorityHeight);
    vibratoSyncToggle.setBounds (rightX + 4, y + 4 + priorityHeight, rightWidth - 4, juce::jmax (0, juce::jmin (16, left - 4 - priorityHeight)));
}

} // namespace orvane
