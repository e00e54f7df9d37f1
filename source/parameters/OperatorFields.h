#pragma once

#include "parameters/ParameterCatalogue.h"

#include <vector>

namespace orvane
{

/** One field of an FM operator. Each of the four operators has one catalogue entry per field;
    this table is the one place that says what the fields are, how each is sent, whether the
    LFOs can reach it and where the operator panels and the link matrix show it. */
struct OperatorField
{
    /** The catalogue entry of this field for an operator (0..3), in the catalogue's units. */
    ParameterSpec makeSpec (int operatorIndex) const;

    /** The entry identifier for an operator: "op<n>_" followed by the suffix. */
    juce::String entryId (int operatorIndex) const;

    const char* suffix = "";        // after "op<n>_" in the entry identifier
    const char* name = "";          // after "OP <n+1> " in the entry's name
    const char* shortName = "";
    int nrpnOffset = 0;             // after the operator's first NRPN
    ParameterSpec form;             // kind, encoding, range, default, shift and choices

    int linkBitOffset = -1;         // after the operator's first link bit; -1 where no LFO reaches it
    const char* linkLabel = "";     // after "OP<n+1> " in the link target's label

    int faderColumn = -1;           // column of its fader on the operator panel; -1 for none
    const char* faderLabel = "";

    int matrixRow = -1;             // row in the link matrix's operator group; -1 for none
    const char* matrixLabel = "";

    int envelopeStage = -1;         // its stage in the envelope graph, from the attack; -1 for none
};

namespace OperatorFields
{
    constexpr int numOperators = 4;

    /** The fields, in the order of each operator's entries in the catalogue. */
    const std::vector<OperatorField>& all();

    /** The fields the LFOs can reach, in the order of their link bits. */
    std::vector<const OperatorField*> linkable();

    /** The fields with a fader on the operator panel, left to right. */
    std::vector<const OperatorField*> faders();

    /** The fields with a row in the link matrix, top to bottom. */
    std::vector<const OperatorField*> matrixRows();

    /** The envelope's fields, from the attack rate to the release rate. */
    std::vector<const OperatorField*> envelopeStages();

    /** The first NRPN of an operator (0..3). */
    int firstNrpn (int operatorIndex) noexcept;

    /** The first link bit of an operator (0..3): the instrument counts operators 1, 3, 2, 4. */
    int firstLinkBit (int operatorIndex) noexcept;
}

} // namespace orvane
