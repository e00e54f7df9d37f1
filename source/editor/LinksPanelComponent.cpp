/*
 * Shows the link matrix in a viewport without scroll bars and groups the clearing of links into
 * one step of the edit history.
 */
#include "editor/LinksPanelComponent.h"

#include "editor/Section.h"
#include "processor/OrvaneControlAudioProcessor.h"

LinksPanelComponent::LinksPanelComponent (OrvaneControlAudioProcessor& processor)
    : matrix (processor.getParameters())
{
    setScrollBarsShown (false, false);
    matrix.performAsOneEdit = [&processor] (const std::function<void()>& edits) {
        const EditHistory::ScopedStep step (processor.getEditHistory(), "Clear links");
        edits();
    };
    matrix.setSize (Sections::info (Section::links).panelWidth, 212);
    setViewedComponent (&matrix, false);
}

LinksPanelComponent::~LinksPanelComponent()
{
    // The viewport does not own the matrix, so it lets go of it before the matrix is destroyed.
    setViewedComponent (nullptr, false);
}
