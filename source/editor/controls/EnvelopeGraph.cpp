/*
 * Draws an operator's envelope as a five-corner outline computed from five parameter values. The
 * constructor attaches a follower to each parameter it finds; the attachment stores the new value
 * and asks for a repaint. Painting then calls getCorners, which reads the stored values as
 * proportions of their ranges and returns points in a unit square, and paint scales those to the
 * component.
 */
#include "editor/controls/EnvelopeGraph.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/OperatorFields.h"

namespace orvane
{

EnvelopeGraph::EnvelopeGraph (juce::AudioProcessorValueTreeState& tree, int operatorIndex)
{
    const auto stages = OperatorFields::envelopeStages();
    jassert (stages.size() == followers.size());

    // Followers are filled by position but read back through the Value enum, so the stages have to
    // arrive in the enum's order.
    for (size_t i = 0; i < followers.size() && i < stages.size(); ++i)
    {
        auto& follower = followers[i];

        if (auto* parameter = tree.getParameter (stages[i]->entryId (operatorIndex)))
        {
            follower.parameter = parameter;
            // The callback keeps a reference into the member array, so the followers must stay
            // where they are while attachments exist.
            follower.attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this, &follower] (float value) {
                follower.value = value;
                repaint();
            });
            // Runs the callback once with the current value; until then the stored value is 0.
            follower.attachment->sendInitialUpdate();
        }
    }

    setInterceptsMouseClicks (false, false);
}

EnvelopeGraph::~EnvelopeGraph() = default;

float EnvelopeGraph::proportion (Value which) const
{
    const auto& follower = followers[(size_t) which];
    return follower.parameter != nullptr ? follower.parameter->convertTo0to1 (follower.value) : 0.0f;
}

std::array<juce::Point<float>, 5> EnvelopeGraph::getCorners() const
{
    // Each segment's length falls as its rate rises; the four share the width.
    const auto length = [] (float rate) { return 0.15f + 0.85f * (1.0f - rate); };
    // A rate of 0 gives length 1 and a rate of 1 gives 0.15, so no segment vanishes and the total
    // stays at 1.35 or more. With all three rates at 1 the attack ends at 0.15 / 1.35, about 0.11
    // of the width.
    const auto attackLength = length (proportion (attack));
    const auto decayLength = length (proportion (decay));
    const auto heldLength = 0.9f;
    const auto releaseLength = length (proportion (release));
    const auto total = attackLength + decayLength + heldLength + releaseLength;

    const auto level = proportion (sustainLevel);
    // The sustain rate takes its share off the level: level 0.8 with rate 0.25 ends the held part
    // at 0.6.
    const auto heldEnd = level * (1.0f - proportion (sustainRate));

    auto x = 0.0f;
    std::array<juce::Point<float>, 5> corners;
    corners[0] = { 0.0f, 0.0f };
    corners[1] = { x += attackLength / total, 1.0f };
    corners[2] = { x += decayLength / total, level };
    corners[3] = { x += heldLength / total, heldEnd };
    corners[4] = { 1.0f, 0.0f };
    return corners;
}

void EnvelopeGraph::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (1.5f);

    g.setColour (Palette::trackFill);
    g.fillRoundedRectangle (area, 2.0f);

    const auto corners = getCorners();
    juce::Path shape;

    for (size_t i = 0; i < corners.size(); ++i)
    {
        const juce::Point<float> p { area.getX() + corners[i].x * area.getWidth(), area.getBottom() - corners[i].y * area.getHeight() };

        if (i == 0)
            shape.startNewSubPath (p);
        else
            shape.lineTo (p);
    }

    g.setColour (Palette::blue.withAlpha (0.35f));
    // Only the copy is closed, along the bottom edge, so the stroked outline gets no base line.
    auto filled = shape;
    filled.closeSubPath();
    g.fillPath (filled);
    g.setColour (Palette::blue.brighter (0.3f));
    g.strokePath (shape, juce::PathStrokeType (1.2f));

    g.setColour (Palette::textDim);
    g.setFont (getSmallCaptionFont());
    g.drawText ("ENV", area.reduced (2.0f, 0.0f), juce::Justification::topRight, false);
}

} // namespace orvane
