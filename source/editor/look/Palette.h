#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{

/** The editor's named colours. */
struct Palette
{
    Palette() = delete;

    static inline const juce::Colour background { 0xff242424 };
    static inline const juce::Colour panelFill { 0xff242424 };
    static inline const juce::Colour outline { 0xff5b5b5b };
    static inline const juce::Colour text { 0xffefefef };
    static inline const juce::Colour textDim { 0xffb6b6b6 };
    static inline const juce::Colour orange { 0xffff9f2d };
    static inline const juce::Colour blue { 0xff5b94bd };
    static inline const juce::Colour red { 0xffd94a4a };

    // Greys of the controls' insides.
    static inline const juce::Colour trackFill { 0xff151515 };   // fader tracks, the sequence roll
    static inline const juce::Colour trackOutline { 0xff666666 };
    static inline const juce::Colour sectionFill { 0xff1f1f1f };   // the LFO modules and the link groups
    static inline const juce::Colour switchOff { 0xff737373 };     // a link square that is off

    // Buttons, knobs and boxes.
    static inline const juce::Colour buttonFill { 0xff3b3b3b };
    static inline const juce::Colour buttonOff { 0xff3a3a3a };    // a switch or tab that is off
    static inline const juce::Colour knobOutline { 0xff575757 };
    static inline const juce::Colour boxFill { 0xff202020 };      // combo boxes
    static inline const juce::Colour tickBoxOff { 0xff555555 };

    // The sequence roll's rows.
    static inline const juce::Colour rollStrip { 0xff202020 };      // the OFF strip
    static inline const juce::Colour rollBlackKey { 0xb8070707 };
    static inline const juce::Colour rollWhiteKey { 0x802f2f2f };
    static inline const juce::Colour rollBeyondLength { 0x42000000 };   // over the steps the sequence does not play
    static inline const juce::Colour rollNoteEdge { 0xffffffff };       // a note's edge, given the note's fade as alpha

    // MIDI learn
    static inline const juce::Colour learnVeil { 0x70000000 };      // over the panels in MIDI LEARN mode
    static inline const juce::Colour learnMapped { 0xff5b94bd };    // a mapped control and its controller's tag
    static inline const juce::Colour learnWaiting { 0xffff9f2d };   // a control waiting for a controller, or to be picked up
    static inline const juce::Colour learnTagText { 0xff101010 };
};

} // namespace orvane
