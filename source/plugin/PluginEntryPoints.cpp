// The one place that knows both the processor and the editor: the plug-in's entry point and
// the processor's editor. Nothing below the editor includes the editor.

#include "editor/shell/OrvaneControlAudioProcessorEditor.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

juce::AudioProcessorEditor* OrvaneControlAudioProcessor::createEditor()
{
    return new OrvaneControlAudioProcessorEditor (*this);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::OrvaneControlAudioProcessor();
}
