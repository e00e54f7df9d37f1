/*
 * Matches the words of a sound's name against one constant table that also supplies the category
 * list and the colours, so a category is added or changed in a single row. Row order matters
 * twice: it is the order getAll gives, and it settles names that fit several rows.
 */
#include "sounds/SoundCategories.h"

#include <array>

namespace orvane
{

namespace
{
    struct CategoryWords
    {
        const char* category;
        // Lower case and parted by spaces, since suggestFor lowers the name before comparing; a
        // word in capitals here would not match.
        const char* words;   // the name's words that suggest it
        juce::uint32 colour;
    };

    // clang-format off
    constexpr std::array categoryTable {
        CategoryWords { "Bass",       "bass bs sub basses 303 acid",                                   0xe0564b },
        CategoryWords { "Lead",       "lead ld solo sync saw square whistle",                          0xf2a33a },
        CategoryWords { "Pad",        "pad pads warm choir atmo atmosphere sweep evolving", 0x7e8ce0 },
        CategoryWords { "Keys",       "keys piano ep epiano rhodes wurli wurlitzer clav clavinet tine", 0x4fb3a9 },
        CategoryWords { "Bell",       "bell bells chime chimes glock glockenspiel vibes vibraphone marimba celesta tubular", 0xd9d36a },
        CategoryWords { "Brass",      "brass horn horns trumpet trombone tuba sax saxophone",           0xc98a3c },
        CategoryWords { "Organ",      "organ org drawbar church tonewheel",                              0xa46bd6 },
        CategoryWords { "Pluck",      "pluck plucked harp guitar gtr koto pizz pizzicato harpsichord kalimba", 0x6cc46a },
        CategoryWords { "Strings",    "string strings violin viola cello ensemble",                      0x5b9bd5 },
        CategoryWords { "FX",         "fx sfx noise laser zap wind effect riser rise drone",             0xd46aa8 },
        CategoryWords { "Percussion", "drum drums kick snare hat hihat tom perc percussion clap cymbal timpani cowbell", 0x9aa0a6 },
    };
    // clang-format on
}

const juce::StringArray& SoundCategories::getAll()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const juce::StringArray all = [] {
        juce::StringArray names;

        for (const auto& row : categoryTable)
            names.add (row.category);

        return names;
    }();

    return all;
}

juce::String SoundCategories::suggestFor (const juce::String& name)
{
    juce::StringArray words;
    // Each separator turns into one space, so the two strings must stay equally long.
    words.addTokens (name.toLowerCase().replaceCharacters ("_-.()[]/", "        "), " ", "");
    words.removeEmptyStrings();

    // The earliest row wins, not the earliest word: "Brass Pad" is Pad.
    for (const auto& row : categoryTable)
    {
        const auto known = juce::StringArray::fromTokens (row.words, " ", "");

        // A word is tried whole before its closing digits are cut: "303" would be left empty by
        // the cut, while "bass2" needs it.
        for (const auto& word : words)
            if (known.contains (word) || known.contains (word.trimCharactersAtEnd ("0123456789")))
                return row.category;
    }

    return {};
}

juce::uint32 SoundCategories::colourOf (const juce::String& category)
{
    for (const auto& row : categoryTable)
        if (category == row.category)
            return row.colour;

    return 0x8a8f98;
}

} // namespace orvane
