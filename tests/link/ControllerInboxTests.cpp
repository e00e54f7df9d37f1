// The inbox of MIDI learn's controllers: what it takes, and that the message thread, once woken,
// finds the message that woke it.

#include "link/ControllerInbox.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST (ControllerInbox, TakesOnlyClaimedControllersOrAnyWhileLearningAndWakesWithTheMessageReadable)
{
    ControllerInbox inbox;
    std::vector<bool> readableWhenWoken;
    // Samples the inbox at the very moment of each wake-up, so an inbox that called back first and
    // stored the message afterwards would leave a false in the list.
    inbox.onKeyboardMessage = [&] { readableWhenWoken.push_back (inbox.hasMessages()); };

    ControllerInbox::Claims claims;
    claims.controllers[1][74] = true;   // CC 74 on channel 2
    // The claim tables count channels from 0 and JUCE's messages from 1, so index 0 here matches
    // pitchWheel (1, 100) below.
    claims.pitchBend[0] = true;
    inbox.setClaims (claims);

    struct Case
    {
        const char* what;
        juce::MidiMessage message;
        bool taken;
    };

    const Case cases[] {
        { "a claimed controller", juce::MidiMessage::controllerEvent (2, 74, 10), true },
        { "the same controller on another channel", juce::MidiMessage::controllerEvent (3, 74, 10), false },
        { "another controller", juce::MidiMessage::controllerEvent (2, 75, 10), false },
        { "claimed pitch bend", juce::MidiMessage::pitchWheel (1, 100), true },
        { "a note", juce::MidiMessage::noteOn (2, 74, (juce::uint8) 10), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (inbox.offer (ControllerInbox::Lane::keyboardIn, c.message), c.taken) << c.what;

    // while learning, any controller
    inbox.setLearning (true);
    EXPECT_TRUE (inbox.offer (ControllerInbox::Lane::keyboardIn, juce::MidiMessage::controllerEvent (9, 1, 1)));
    EXPECT_FALSE (inbox.offer (ControllerInbox::Lane::keyboardIn, juce::MidiMessage::noteOn (9, 1, (juce::uint8) 1)));
    // The form that takes raw bytes must refuse a null pointer with no bytes, even while learning.
    EXPECT_FALSE (inbox.offer (ControllerInbox::Lane::hostIn, nullptr, 0));

    // One wake-up for each message taken: the claimed controller, the claimed pitch bend and the
    // one learned. Refused messages must not wake anyone, and an empty list would let the loop
    // below pass unchecked.
    ASSERT_EQ (readableWhenWoken.size(), 3u);

    for (const auto readable : readableWhenWoken)
        EXPECT_TRUE (readable) << "woken before the message could be read, the message thread would miss it";

    std::vector<int> taken;
    inbox.drain ([&] (ControllerInbox::Lane, const juce::MidiMessage& m) { taken.push_back (m.getRawData()[0]); });
    // The status bytes come out in the order offered: controller on channel 2, pitch bend on
    // channel 1, controller on channel 9.
    EXPECT_EQ (taken, (std::vector<int> { 0xb1, 0xe0, 0xb8 }));
    EXPECT_FALSE (inbox.hasMessages());
}
