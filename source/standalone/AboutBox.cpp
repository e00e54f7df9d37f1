/*
 * Puts together the About text from the version line, the JUCE version and the licence, and shows
 * it in an alert window over the given parent.
 */
#include "standalone/AboutBox.h"

#include "standalone/StandaloneCommandLine.h"

namespace orvane
{

juce::String AboutBox::getText()
{
    return StandaloneCommandLine::versionLine() + "\n\n"
         + TRANS ("An editor and controller for the Orvane FM synthesizer.") + "\n\n"
         + TRANS ("Built with") + " " + juce::SystemStats::getJUCEVersion() + ".\n"
         + TRANS ("Free software under the GNU Affero General Public License, version 3; "
                  "JUCE is used under the same licence.");
}

void AboutBox::show (juce::Component* parent)
{
    const auto options = juce::MessageBoxOptions::makeOptionsOk (juce::MessageBoxIconType::InfoIcon,
                                                                 TRANS ("About") + " " + juce::String (juce::CharPointer_UTF8 (JucePlugin_Name)),
                                                                 getText(), TRANS ("Close"), parent);
    // Returns at once while the window stays open; with no callback, nothing further happens when
    // it is closed.
    juce::AlertWindow::showAsync (options, nullptr);
}

} // namespace orvane
