#include "editor/panels/ExplorePanelComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/ParameterDescriptions.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace
{
    constexpr int exploreRefreshIntervalMs = 200;
    constexpr int exploreRowHeight = 16;
    constexpr int allSectionsItem = 1;   // then one item per section
    constexpr int valueColumnWidth = 62;
    constexpr int listInset = 4;

    void styleCaption (juce::Label& label, const juce::String& text, juce::Justification justification = juce::Justification::centredLeft)
    {
        setUpCaption (label, text, justification, Palette::textDim, getSmallCaptionFont());
    }
}

void ExplorePanelComponent::CandidateButton::clicked (const juce::ModifierKeys& modifiers)
{
    if (const auto& action = modifiers.isPopupMenu() ? onRightClick : onLeftClick)
        action();
}

void ExplorePanelComponent::CandidateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& lf = getLookAndFeel();
    lf.drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId), highlighted, down);

    auto area = getLocalBounds().reduced (5, 0);
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    g.setFont (getStatusFont().boldened());
    g.setColour (findColour (getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId).withMultipliedAlpha (alpha));
    g.drawFittedText (getButtonText(), area.removeFromLeft (28), juce::Justification::centredLeft, 1);
    g.setFont (getStatusFont());
    g.setColour (Palette::textDim.withMultipliedAlpha (alpha));
    g.drawFittedText (line, area, juce::Justification::centredLeft, 1, 0.8f);
}

ExplorePanelComponent::ExplorePanelComponent (OrvaneControlAudioProcessor& processorToUse)
    : processor (processorToUse),
      shaper (processorToUse.getSoundShaper()),
      nextSeed ((juce::uint32) juce::Random::getSystemRandom().nextInt (1000000))
{
    styleButton (initButton, "INIT", "Sets a plain starting sound (the setup stays as it is)");
    styleButton (mutateButton, "MUTATE", "Moves the chosen sections (not the locked ones) by up to AMOUNT of their ranges");
    styleButton (breedButton, "BREED", "Makes eight candidates from the current sound, or from the candidates marked as parents");
    styleButton (backButton, "BACK", "Shows the generation before");
    initButton.onClick = [this] { shaper.initSound(); refresh(); };
    mutateButton.onClick = [this] { mutate(); };
    breedButton.onClick = [this] { breed(); };
    backButton.onClick = [this] { shaper.getBreeder().goBack(); refreshCandidates(); };

    mutateSections.addItem ("ALL", allSectionsItem);

    for (int s = 0; s < SoundSections::count; ++s)
        mutateSections.addItem (SoundSections::getName (SoundSections::fromIndex (s)), allSectionsItem + 1 + s);

    mutateSections.setSelectedId (allSectionsItem, juce::dontSendNotification);
    mutateSections.setTooltip ("What MUTATE changes: every section, or one");

    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setValue (juce::roundToInt (shaper.getAmount() * 100.0f), juce::dontSendNotification);
    amountSlider.onValueChange = [this] { shaper.setAmount ((float) amountSlider.getValue() / 100.0f); };
    amountSlider.setTextValueSuffix (" %");
    amountSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 48, 18);
    amountSlider.setTooltip ("How far MUTATE and BREED move values: up to this share of each range; choices change this often");

    morphSlider.setRange (0.0, 1.0, 0.001);
    morphSlider.setTooltip ("Slides between A (the edited sound) and B (the one received or loaded); the instrument follows as you drag");
    morphValue.setTooltip ("Where MORPH is: 0 % is A, 100 % is B");
    morphSlider.onDragStart = [this] { morphDragging = true; shaper.beginMorph(); };
    morphSlider.onDragEnd = [this] { morphDragging = false; shaper.endMorph(); refresh(); };
    morphSlider.onValueChange = [this] {
        // A drag is one step; a wheel or key move is one step of its own.
        if (! morphDragging)
            shaper.beginMorph();

        shaper.setMorphPosition ((float) morphSlider.getValue());
        showMorphValue();

        if (! morphDragging)
            shaper.endMorph();
    };

    styleCaption (amountLabel, "AMOUNT");
    styleCaption (morphLabel, "MORPH");
    styleCaption (morphValue, "0 %");
    morphValue.setJustificationType (juce::Justification::centredRight);
    styleCaption (aLabel, "A", juce::Justification::centred);
    styleCaption (bLabel, "B", juce::Justification::centred);
    styleCaption (differencesLabel, "WHAT DIFFERS");
    differencesLabel.setTooltip ("Every entry in which A and B differ; a click on a row takes the other side's value");

    for (auto& label : columnLabels)
    {
        styleCaption (label, {}, juce::Justification::centredRight);
        label.setBorderSize ({});
        addAndMakeVisible (label);
    }

    styleCaption (locksLabel, "LOCK");

    for (auto* label : { &aLabel, &bLabel })
        label->setBorderSize ({});
    styleCaption (seedLabel, "", juce::Justification::centredRight);

    differenceList.setRowHeight (exploreRowHeight);
    differenceList.setColour (juce::ListBox::backgroundColourId, Palette::trackFill);
    differenceList.setColour (juce::ListBox::outlineColourId, Palette::outline);
    differenceList.setOutlineThickness (1);

    for (int k = 0; k < (int) candidates.size(); ++k)
    {
        auto& button = candidates[(size_t) k];
        styleButton (button, juce::String (k + 1), "Puts this candidate on the instrument and plays it; a right-click marks it as a parent");
        button.onLeftClick = [this, k] { candidateClicked (k); };
        button.onRightClick = [this, k] { toggleParent (k); };
        addAndMakeVisible (button);
    }

    for (int s = 0; s < (int) locks.size(); ++s)
    {
        const auto section = SoundSections::fromIndex (s);
        auto& lock = locks[(size_t) s];
        styleButton (lock, SoundSections::getName (section), "Locks " + SoundSections::getName (section) + ": MUTATE and BREED leave it as it is");
        lock.setClickingTogglesState (true);
        lock.onClick = [this, section, &lock] { shaper.setLocked (section, lock.getToggleState()); };
        addAndMakeVisible (lock);
    }

    for (auto* c : std::initializer_list<juce::Component*> { &initButton, &mutateButton, &mutateSections, &amountSlider, &amountLabel,
                                                            &morphLabel, &aLabel, &bLabel, &morphSlider, &morphValue, &differencesLabel,
                                                            &differenceList, &breedButton, &backButton, &seedLabel, &locksLabel })
        addAndMakeVisible (*c);

    refresh();
    startTimer (exploreRefreshIntervalMs);
}

ExplorePanelComponent::~ExplorePanelComponent()
{
    stopTimer();
}

void ExplorePanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

void ExplorePanelComponent::resized()
{
    auto area = getLocalBounds().reduced (7, 6);

    // left: INIT and MUTATE, what MUTATE changes, AMOUNT, MORPH and the locks
    auto left = area.removeFromLeft (juce::jmin (area.getWidth(), 190));
    area.removeFromLeft (juce::jmin (area.getWidth(), 8));
    auto row = left.removeFromTop (24);
    initButton.setBounds (row.removeFromLeft (row.getWidth() / 2).withTrimmedRight (3));
    mutateButton.setBounds (row.withTrimmedLeft (3));
    left.removeFromTop (3);
    mutateSections.setBounds (left.removeFromTop (22));
    left.removeFromTop (3);
    row = left.removeFromTop (22);
    amountLabel.setBounds (row.removeFromLeft (48));
    amountSlider.setBounds (row);
    left.removeFromTop (3);
    row = left.removeFromTop (22);
    morphLabel.setBounds (row.removeFromLeft (48));
    aLabel.setBounds (row.removeFromLeft (12));
    morphValue.setBounds (row.removeFromRight (36));
    bLabel.setBounds (row.removeFromRight (12));
    morphSlider.setBounds (row);
    left.removeFromTop (4);
    locksLabel.setBounds (left.removeFromTop (12));

    // the locks: four to a row under LOCK
    const auto lockWidth = left.getWidth() / 4;

    for (size_t s = 0; s < locks.size(); ++s)
    {
        const auto x = left.getX() + (int) (s % 4) * lockWidth;
        const auto y = left.getY() + (int) (s / 4) * 19;
        locks[s].setBounds (juce::Rectangle<int> (x, y, lockWidth, 18).reduced (1, 0));
    }

    // right: the candidates, BREED and BACK
    auto right = area.removeFromRight (juce::jmin (area.getWidth(), 176));
    area.removeFromRight (juce::jmin (area.getWidth(), 8));
    row = right.removeFromTop (24);
    breedButton.setBounds (row.removeFromLeft (row.getWidth() / 2).withTrimmedRight (3));
    backButton.setBounds (row.withTrimmedLeft (3));
    right.removeFromTop (4);
    seedLabel.setBounds (right.removeFromBottom (14));
    const auto rowHeight = right.getHeight() / (int) candidates.size();

    for (size_t k = 0; k < candidates.size(); ++k)
        candidates[k].setBounds (right.getX(), right.getY() + (int) k * rowHeight, right.getWidth(), rowHeight - 1);

    // middle: what differs, the value columns named over the list's own columns
    auto header = area.removeFromTop (14);
    const auto scrollbar = differenceList.getVerticalScrollBar().isVisible() ? differenceList.getVerticalScrollBar().getWidth() : 0;
    auto columns = header.withTrimmedRight (listInset + scrollbar);
    columnLabels[1].setBounds (columns.removeFromRight (valueColumnWidth));
    columnLabels[0].setBounds (columns.removeFromRight (valueColumnWidth));
    differencesLabel.setBounds (header.withRight (columns.getRight()));
    area.removeFromTop (2);
    differenceList.setBounds (area);
}

//==============================================================================
void ExplorePanelComponent::refresh()
{
    const auto rows = (int) shaper.findDifferences().size();

    if (rows != shownRows)
    {
        shownRows = rows;
        differenceList.updateContent();
        resized();   // the headers move aside for the list's scroll bar
    }

    differenceList.repaint();

    const auto names = getColumnNames();

    for (size_t i = 0; i < columnLabels.size(); ++i)
        columnLabels[i].setText (names[(int) i], juce::dontSendNotification);

    morphSlider.setEnabled (shaper.canMorph());

    if (! morphDragging)
        morphSlider.setValue (shaper.getMorphPosition(), juce::dontSendNotification);

    showMorphValue();

    refreshLocks();
    refreshCandidates();
}

void ExplorePanelComponent::showMorphValue()
{
    morphValue.setText (juce::String (juce::roundToInt (morphSlider.getValue() * 100.0)) + " %", juce::dontSendNotification);
}

void ExplorePanelComponent::refreshLocks()
{
    for (int s = 0; s < (int) locks.size(); ++s)
        locks[(size_t) s].setToggleState (shaper.isLocked (SoundSections::fromIndex (s)), juce::dontSendNotification);
}

void ExplorePanelComponent::refreshCandidates()
{
    const auto& breeder = shaper.getBreeder();
    const auto* generation = breeder.getCurrent();

    for (int k = 0; k < (int) candidates.size(); ++k)
    {
        auto& button = candidates[(size_t) k];
        button.setEnabled (generation != nullptr);
        button.setToggleState (breeder.isParent (k), juce::dontSendNotification);
        button.setButtonText (juce::String (k + 1) + (breeder.isParent (k) ? " P" : ""));

        if (const auto line = shaper.describeCandidate (k); line != button.line)
        {
            button.line = line;
            button.repaint();
        }
    }

    backButton.setEnabled (breeder.canGoBack());
    seedLabel.setText (generation != nullptr ? "generation " + juce::String (generation->number) + ", seed " + juce::String (generation->seed)
                                             : "no generation yet",
                       juce::dontSendNotification);
}

void ExplorePanelComponent::mutate()
{
    SoundSections::Set chosen;
    const auto item = mutateSections.getSelectedId();

    if (item > allSectionsItem)
        chosen.set ((size_t) (item - allSectionsItem - 1));

    shaper.mutate (chosen, (float) amountSlider.getValue() / 100.0f, nextSeed++);
    refresh();
}

void ExplorePanelComponent::breed()
{
    shaper.breed ((float) amountSlider.getValue() / 100.0f, nextSeed++);
    refreshCandidates();
}

void ExplorePanelComponent::candidateClicked (int k)
{
    processor.chooseCandidate (k);
    refresh();
}

void ExplorePanelComponent::toggleParent (int k)
{
    auto& breeder = shaper.getBreeder();
    breeder.setParent (k, ! breeder.isParent (k));
    refreshCandidates();
}

//==============================================================================
int ExplorePanelComponent::getNumRows()
{
    return shownRows;
}

juce::StringArray ExplorePanelComponent::getDifferenceRow (int row) const
{
    const auto differences = shaper.findDifferences();

    if (! juce::isPositiveAndBelow (row, (int) differences.size()))
        return {};

    const auto& d = differences[(size_t) row];
    const auto& spec = getParameterCatalogue()[d.entry];
    return { spec.name, ParameterDescriptions::formatValue (spec, d.a), ParameterDescriptions::formatValue (spec, d.b) };
}

juce::StringArray ExplorePanelComponent::getColumnNames() const
{
    const juce::String playing (juce::CharPointer_UTF8 (" \xe2\x80\x94 playing"));
    return processor.isShowingEditedSound() ? juce::StringArray { "A" + playing, "B" } : juce::StringArray { "A", "B" + playing };
}

void ExplorePanelComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto texts = getDifferenceRow (row);

    if (texts.isEmpty())
        return;

    if (selected)
        g.fillAll (Palette::blue.withAlpha (0.35f));

    g.setFont (getStatusFont());
    const auto valueWidth = juce::jmin (valueColumnWidth, width / 4);
    auto area = juce::Rectangle<int> (0, 0, width, height).reduced (listInset, 0);
    const auto editedOnScreen = processor.isShowingEditedSound();
    g.setColour (editedOnScreen ? Palette::text : Palette::orange);
    g.drawFittedText (texts[2], area.removeFromRight (valueWidth), juce::Justification::centredRight, 1);
    g.setColour (editedOnScreen ? Palette::orange : Palette::text);
    g.drawFittedText (texts[1], area.removeFromRight (valueWidth), juce::Justification::centredRight, 1);
    g.setColour (Palette::textDim);
    g.drawFittedText (texts[0], area, juce::Justification::centredLeft, 1);
}

void ExplorePanelComponent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    const auto differences = shaper.findDifferences();

    if (juce::isPositiveAndBelow (row, (int) differences.size()))
        shaper.takeFromOtherSide (differences[(size_t) row].entry);

    refresh();
}
