/*
 * Builds a grid of toggle squares that switch LFO links on and off, in three framed groups side by
 * side. Row tables name the targets; the constructor turns each target into three squares, one per
 * LFO, each bound to its parameter by an attachment. A click or a CLEAR changes the button, and
 * the attachment carries the change to the parameter tree. Squares are placed in resized() and
 * their captions drawn in paint(), and both rely on the same area and row-offset helpers, so a
 * change to the geometry has to keep the two in step.
 */
#include "editor/panels/LinkMatrixComponent.h"

#include "editor/controls/ControlEntry.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/EntryIds.h"
#include "parameters/OperatorFields.h"

namespace orvane
{

namespace
{
    // One row of a group. For the operator group the target is a suffix that still needs an
    // operator number; for the other two groups it is handed on as it stands. Both pointers are
    // borrowed, so the strings must outlive the table.
    struct LinkRow
    {
        const char* target;
        const char* label;
    };

    /** The operator group's rows: the operator fields the link matrix shows, top to bottom. */
    const std::vector<LinkRow>& getOperatorRows()
    {
        // Built once, on the first call, and kept from then on, so the reference returned and the
        // data pointer paint() takes from it stay valid.
        static const auto rows = []
        {
            std::vector<LinkRow> result;

            for (const auto* field : OperatorFields::matrixRows())
                result.push_back ({ field->suffix, field->matrixLabel });

            return result;
        }();

        return rows;
    }

    // The order here is the order on screen: the constructor numbers the rows by position and
    // paint() draws the labels by the same position.
    constexpr LinkRow globalRows[] {
        { "algorithm", "ALGO" },
        { "feedback", "FEEDB" },
        { "fat", "FAT" },
        { "arp_rate", "ARP RATE" },
        { "arp_range", "ARP RANGE" },
        { "vibrato_rate", "VIB RATE" },
        { "vibrato_depth", "VIB DEPTH" }
    };

    constexpr LinkRow lfoRows[] {
        { "lfo0_rate", "L1 RATE" },
        { "lfo0_depth", "L1 DEPTH" },
        { "lfo1_rate", "L2 RATE" },
        { "lfo1_depth", "L2 DEPTH" },
        { "lfo2_rate", "L3 RATE" },
        { "lfo2_depth", "L3 DEPTH" }
    };

    // Widths and gaps add up to 540, but the border leaves only 538, and removeFromLeft gives no
    // more than is left. At the fixed size the groups start at x 1, 294 and 417, and the last one
    // gets 122 pixels instead of 124.
    constexpr int operatorAreaWidth = 286;
    constexpr int globalAreaWidth = 116;
    constexpr int lfoAreaWidth = 124;
    constexpr int groupGap = 7;

    /** The three group areas, left to right, cut from the component's bounds less a 1-pixel border. */
    std::array<juce::Rectangle<int>, 3> getGroupAreas (juce::Rectangle<int> bounds)
    {
        auto area = bounds.reduced (1);
        const auto operators = area.removeFromLeft (operatorAreaWidth);
        area.removeFromLeft (groupGap);
        const auto global = area.removeFromLeft (globalAreaWidth);
        area.removeFromLeft (groupGap);
        const auto lfos = area.removeFromLeft (lfoAreaWidth);
        return { operators, global, lfos };
    }

    /** Vertical offset of a row within a group whose rows are spread over the area height less 57. */
    int getRowOffset (int row, int rows, int areaHeight)
    {
        // Row 0 gives 0 and the last row gives areaHeight - 57, with the others evenly between.
        // With six rows in an area 210 high, row 1 lands at 153 / 5 = 30.6, rounded to 31, and row
        // 5 at 153. Needs at least two rows, as it divides by rows - 1.
        return juce::roundToInt ((float) row * (float) (areaHeight - 57) / (float) (rows - 1));
    }
}

//==============================================================================
void LinkMatrixComponent::LinkButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                                   bool shouldDrawButtonAsHighlighted,
                                                                   bool shouldDrawButtonAsDown)
{
    auto colour = button.getToggleState() ? Palette::blue : Palette::switchOff;

    // Pressed wins over hovered, as a button under the mouse is usually both during a click.
    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.18f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.16f);

    g.setColour (colour);
    // Centred in whatever size the button has: in the 10 x 10 bounds set by layoutGroup the square
    // starts at 0.5.
    g.fillRect ((float) (button.getWidth() - 9) / 2.0f, (float) (button.getHeight() - 9) / 2.0f, 9.0f, 9.0f);
}

//==============================================================================
LinkMatrixComponent::LinkMatrixComponent (juce::AudioProcessorValueTreeState& parameterTree)
    : tree (parameterTree)
{
    for (int column = 0; column < 4; ++column)
    {
        int row = 0;

        for (const auto& r : getOperatorRows())
            addLinkSwitches (operatorCells, EntryIds::ofOperator (column, r.target), row++, column);

        addClearButton (operatorClearButtons, column, Operators);
    }

    {
        int row = 0;

        for (const auto& r : globalRows)
            addLinkSwitches (globalCells, r.target, row++, 0);

        addClearButton (globalClearButtons, 0, Global);
    }

    {
        int row = 0;

        for (const auto& r : lfoRows)
            addLinkSwitches (lfoCells, r.target, row++, 0);

        addClearButton (lfoClearButtons, 0, Lfos);
    }

    // Comes last because setSize calls resized(), which can only place the switches and CLEAR
    // buttons that already exist.
    setSize (540, 212);
}

// Members are destroyed in reverse order of declaration, so the look-and-feel goes before the
// toggles that point to it; each toggle has to let go of it here first. The same order removes the
// attachments before their buttons.
LinkMatrixComponent::~LinkMatrixComponent()
{
    for (auto& toggle : linkToggles)
        toggle->setLookAndFeel (nullptr);
}

// Adds the three switches of one target, one per LFO. The cell keeps a plain pointer for layout
// and clearing, while linkToggles owns the button; moving the unique_ptr leaves the button where
// it is, so the pointer stays good.
void LinkMatrixComponent::addLinkSwitches (std::vector<LinkCell>& cells, const juce::String& targetId, int row, int column)
{
    for (int lfo = 0; lfo < 3; ++lfo)
    {
        const auto id = EntryIds::ofLink (lfo, targetId);
        auto button = std::make_unique<DescribedToggleButton>();
        button->setLookAndFeel (&linkLookAndFeel);
        button->describeEntry (findParameterSpecOrFirst (id));
        addAndMakeVisible (*button);

        // The attachment sets the button to the parameter's present value at once, then keeps the
        // two in step both ways.
        linkAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, *button));
        ControlEntry::mark (*button, id);

        cells.push_back ({ button.get(), row, column, lfo });
        linkToggles.push_back (std::move (button));
    }
}

void LinkMatrixComponent::addClearButton (std::vector<ClearButton>& list, int column, LinkGroup group)
{
    auto button = std::make_unique<juce::TextButton> ("CLEAR");
    button->getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    button->getProperties().set (ControlLookAndFeel::squareButtonProperty, true);
    // The callback is looked up at the click, not here, so the editor can set performAsOneEdit
    // after construction. Without it the column is still cleared, just not grouped into one edit.
    button->onClick = [this, column, group] {
        // a CLEAR is one edit, however many links it switches off
        if (performAsOneEdit)
            performAsOneEdit ([this, column, group] { clearColumn (column, group); });
        else
            clearColumn (column, group);
    };
    addAndMakeVisible (*button);

    list.push_back ({ button.get(), column });
    clearButtonStore.push_back (std::move (button));
}

const std::vector<LinkMatrixComponent::LinkCell>& LinkMatrixComponent::getCells (LinkGroup group) const
{
    switch (group)
    {
        case Global: return globalCells;
        case Lfos: return lfoCells;
        case Operators:
        default: return operatorCells;
    }
}

const std::vector<LinkMatrixComponent::ClearButton>& LinkMatrixComponent::getClearButtons (LinkGroup group) const
{
    switch (group)
    {
        case Global: return globalClearButtons;
        case Lfos: return lfoClearButtons;
        case Operators:
        default: return operatorClearButtons;
    }
}

// An unknown group clears nothing, unlike the getters above, which fall back to the operator
// group.
void LinkMatrixComponent::clearColumn (int column, LinkGroup group)
{
    const std::vector<LinkCell>* cells = nullptr;

    switch (group)
    {
        case Operators: cells = &operatorCells; break;
        case Global: cells = &globalCells; break;
        case Lfos: cells = &lfoCells; break;
        default: return;
    }

    // The notification is what makes the attachments write the parameters; without it only the
    // squares would change. Switches that are already off send nothing, as their state doesn't
    // change.
    for (const auto& cell : *cells)
        if (cell.column == column)
            cell.button->setToggleState (false, juce::sendNotification);
}

void LinkMatrixComponent::layoutGroup (juce::Rectangle<int> area, const std::vector<LinkCell>& cells,
                                       const std::vector<ClearButton>& clearButtons, int numColumns)
{
    // The row count comes from the highest row among the cells. It has to match the count paint()
    // passes for the group, or squares and captions would be spread differently.
    int rows = 1;

    for (const auto& cell : cells)
        rows = juce::jmax (rows, cell.row + 1);

    for (const auto& cell : cells)
    {
        // Columns are 52 apart and LFOs 14 apart. In the operator group, which starts at x 1, the
        // third square of the second column sits at 1 + 70 + 52 + 28 = 151.
        const auto x = area.getX() + 70 + 52 * cell.column + 14 * cell.lfo;
        // A single row is centred in the area instead, which keeps getRowOffset from dividing by
        // zero.
        const auto y = rows >= 2 ? area.getY() + 23 + getRowOffset (cell.row, rows, area.getHeight())
                                 : (area.getY() + area.getBottom() - 1) / 2 - 5;
        cell.button->setBounds (x, y, 10, 10);
    }

    // With several columns, 45 leaves a gap of 7 before the next button. A lone column takes its
    // width from the area: 116 - 78 = 38 for the global group and 122 - 78 = 44 for the LFO group.
    const auto clearWidth = numColumns > 1 ? 45 : juce::jmin (122, area.getWidth()) - 78;

    for (const auto& clear : clearButtons)
        clear.button->setBounds (area.getX() + 68 + 52 * clear.column, area.getBottom() - 18, juce::jmax (0, clearWidth), 14);
}

void LinkMatrixComponent::resized()
{
    const auto areas = getGroupAreas (getLocalBounds());

    layoutGroup (areas[0], operatorCells, operatorClearButtons, 4);
    layoutGroup (areas[1], globalCells, globalClearButtons, 1);
    layoutGroup (areas[2], lfoCells, lfoClearButtons, 1);
}

namespace
{
    // A row's caption ends this far before the first square of its row (at x 70 of the group).
    constexpr int rowLabelWidth = 57;

    /** One group's frame, its column and row captions, and the lines between operators. */
    void paintGroup (juce::Graphics& g, juce::Rectangle<int> area, const LinkRow* rows, int numRows, int numColumns, int innerHeight)
    {
        const auto font = getCaptionFont();
        const auto frame = area.toFloat().reduced (0.5f);
        const auto isOperatorGroup = numColumns > 1;

        g.setColour (Palette::sectionFill);
        g.fillRect (frame);
        g.setColour (Palette::outline);
        g.drawRect (frame, 1.0f);

        g.setColour (Palette::text);
        g.setFont (font);

        // These x positions are counted from the component, not from the area, so they fit only a
        // group that starts at x 1. There, 66 + 24 = 90 is the middle of the first column's
        // squares, which span 71 to 109.
        if (isOperatorGroup)
            for (int column = 0; column < numColumns; ++column)
                g.drawFittedText ("OP" + juce::String (column + 1), { 66 + 52 * column, 1, 48, 12 },
                                  juce::Justification::centred, 1);

        // which LFO each column of squares belongs to
        g.setFont (getSmallCaptionFont());
        g.setColour (Palette::textDim);

        for (int column = 0; column < numColumns; ++column)
            for (int lfo = 0; lfo < 3; ++lfo)
                g.drawFittedText ("L" + juce::String (lfo + 1), { area.getX() + 68 + 52 * column + 14 * lfo, 12, 14, 10 },
                                  juce::Justification::centred, 1);

        g.setColour (Palette::text);
        g.setFont (font);

        // The 21 already includes the area's top edge at y 1. A 16-pixel caption from 21 and a
        // 10-pixel square from 1 + 23 = 24 both have their middle at 29, plus the same row offset.
        for (int row = 0; row < numRows; ++row)
            g.drawFittedText (rows[row].label,
                              { area.getX() + 8, 21 + getRowOffset (row, numRows, innerHeight), rowLabelWidth, 16 },
                              juce::Justification::centredLeft, 1);

        if (isOperatorGroup)
        {
            g.setColour (Palette::outline.withAlpha (0.35f));

            // Halfway between neighbouring columns, again in component coordinates: the first
            // column's squares end at 109 and the second's begin at 123, which gives 116, and the
            // others follow 52 apart.
            for (const auto x : { 116, 168, 220 })
                g.drawLine ((float) x, 21.0f, (float) x, (float) (innerHeight - 21), 1.0f);
        }
    }
}

void LinkMatrixComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelFill);

    const auto areas = getGroupAreas (getLocalBounds());
    // Equals the height of the group areas once the 1-pixel border is off, so getRowOffset gives
    // the captions the same offsets as the squares.
    const auto innerHeight = getHeight() - 2;
    paintGroup (g, areas[0], getOperatorRows().data(), (int) getOperatorRows().size(), 4, innerHeight);
    paintGroup (g, areas[1], globalRows, (int) std::size (globalRows), 1, innerHeight);
    paintGroup (g, areas[2], lfoRows, (int) std::size (lfoRows), 1, innerHeight);
}

} // namespace orvane
