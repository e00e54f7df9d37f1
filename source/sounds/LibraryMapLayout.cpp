/*
 * Turns distances between feature vectors into points on a plane. makeFor() reduces the sounds to
 * a spread of landmarks, centres their squared distances and takes the two strongest axes from
 * that matrix. What it keeps for each landmark (features, mean squared distance and a share of
 * each axis) is what place() needs to put a sound on the map by comparing it with the landmarks
 * alone. toBlock() and fromBlock() carry the same values to and from storage, so a restored layout
 * places sounds as the saved one did.
 */
#include "sounds/LibraryMapLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace orvane
{

namespace
{
    constexpr juce::uint32 blockMagic = 0x4f4d4150;   // "OMAP"

    using Matrix = std::vector<std::vector<double>>;

    /** The eigenvector of the largest eigenvalue of a symmetric matrix, by power iteration from a
        fixed start (so the same matrix gives the same vector); its eigenvalue, 0 for none. */
    std::pair<std::vector<double>, double> largestEigen (const Matrix& m)
    {
        const auto n = m.size();
        std::vector<double> v (n), next (n);

        // The entries have to differ: a doubly centred matrix turns a constant vector into zero,
        // and the iteration would end before it began.
        for (size_t i = 0; i < n; ++i)
            v[i] = std::sin ((double) i + 1.0) + 0.5;

        double value = 0.0;

        for (int iteration = 0; iteration < 1000; ++iteration)
        {
            for (size_t i = 0; i < n; ++i)
            {
                double sum = 0.0;

                for (size_t j = 0; j < n; ++j)
                    sum += m[i][j] * v[j];

                next[i] = sum;
            }

            double norm = 0.0;

            for (const auto x : next)
                norm += x * x;

            norm = std::sqrt (norm);

            // The matrix is zero, or nearly: a single landmark, or nothing left once the first
            // axis has been taken out.
            if (norm < 1.0e-12)
                return { std::vector<double> (n, 0.0), 0.0 };

            double change = 0.0;

            for (size_t i = 0; i < n; ++i)
            {
                next[i] /= norm;
                change += std::abs (next[i] - v[i]);
            }

            v.swap (next);
            value = norm;

            // With a negative eigenvalue the vector flips its sign at each turn and never settles,
            // so the limit of 1000 turns ends the loop.
            if (change < 1.0e-10)
                break;
        }

        // Power iteration finds the largest magnitude; a negative one adds nothing to a map.
        double rayleigh = 0.0;

        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                rayleigh += v[i] * m[i][j] * v[j];

        juce::ignoreUnused (value);
        // The norm is positive even for a negative eigenvalue; this product keeps the sign. For -4
        // the norm is 4, but 0 is returned and makeFor() leaves that axis flat.
        return { v, rayleigh > 1.0e-9 ? rayleigh : 0.0 };
    }
}

LibraryMapLayout LibraryMapLayout::makeFor (const std::vector<Sound>& sounds, const SoundContent& content)
{
    LibraryMapLayout layout;
    layout.content = &content;

    // One of each content, in hash order: neither names nor order nor copies change the map.
    std::map<juce::String, const Sound*> distinct;

    // Features of another size cannot be compared and are left out. Of sounds with equal hashes
    // the first one stands for the rest.
    for (const auto& sound : sounds)
        if (sound.features.size() == content.size())
            distinct.emplace (sound.hash, &sound);

    if (distinct.empty())
        return layout;

    std::vector<const Sound*> candidates;

    for (const auto& [hash, sound] : distinct)
        candidates.push_back (sound);

    const auto k = std::min (maxLandmarks, candidates.size());
    // Index 0 is the lowest hash, because the map is sorted by it.
    std::vector<size_t> picked { 0 };
    std::vector<float> nearest (candidates.size(), std::numeric_limits<float>::max());

    // Farthest point first: nearest[i] is a candidate's distance to the closest landmark so far,
    // and only the latest pick can lower it. For features at 0, 1 and 10 on a line, 0 is picked,
    // then 10 (squared distances 1 and 100), then 1. On a tie the lower hash wins.
    while (picked.size() < k)
    {
        const auto& last = candidates[picked.back()]->features;
        size_t farthest = 0;
        float farthestDistance = -1.0f;

        for (size_t i = 0; i < candidates.size(); ++i)
        {
            nearest[i] = std::min (nearest[i], content.squaredDistance (last, candidates[i]->features));

            if (nearest[i] > farthestDistance)
            {
                farthestDistance = nearest[i];
                farthest = i;
            }
        }

        // Different hashes can have equal features, so there may be fewer landmarks than k.
        if (farthestDistance <= 0.0f)
            break;   // every sound is one of those picked

        picked.push_back (farthest);
    }

    const auto n = picked.size();

    for (const auto i : picked)
        layout.landmarks.push_back (candidates[i]->features);

    Matrix squared (n, std::vector<double> (n, 0.0));

    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            squared[i][j] = squared[j][i] = content.squaredDistance (layout.landmarks[i], layout.landmarks[j]);

    std::vector<double> rowMeans (n, 0.0);
    double totalMean = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        for (size_t j = 0; j < n; ++j)
            rowMeans[i] += squared[i][j];

        // The zero distance of a landmark to itself counts in the mean. Two landmarks at squared
        // distance 4 have row means of 2 and a total mean of 2, which gives the centred matrix 1,
        // -1, -1, 1.
        rowMeans[i] /= (double) n;
        totalMean += rowMeans[i];
    }

    totalMean /= (double) n;

    // Classical scaling: the doubly centred matrix of squared distances, times -1/2.
    Matrix centred (n, std::vector<double> (n));

    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            centred[i][j] = -0.5 * (squared[i][j] - rowMeans[i] - rowMeans[j] + totalMean);

    layout.meanSquared.assign (rowMeans.begin(), rowMeans.end());

    for (auto& axis : layout.axes)
    {
        const auto [vector, value] = largestEigen (centred);
        axis.assign (n, 0.0f);

        // The axis stays at zeros, so the sounds fall on a line, or on one point when the first
        // axis is flat too.
        if (value <= 0.0)
            continue;

        // The sign of an eigenvector is arbitrary: the landmark that weighs most on it points up.
        const auto largest = std::max_element (vector.begin(), vector.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
        const auto sign = *largest < 0.0 ? -1.0 : 1.0;

        // Divided by the root, as place() multiplies by the distances again. In the example of two
        // landmarks the eigenvalue is 2 and the shares are 0.5 and -0.5, which place() turns into
        // 1 and -1: 2 apart, the root of 4.
        for (size_t i = 0; i < n; ++i)
            axis[i] = (float) (sign * vector[i] / std::sqrt (value));

        // Takes the axis just found out of the matrix, so that the next turn finds the second
        // strongest and not the same one again.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                centred[i][j] -= value * vector[i] * vector[j];
    }

    return layout;
}

MapPoint LibraryMapLayout::place (const SoundContent::Features& features) const
{
    std::array<float, 2> coordinates {};

    for (size_t i = 0; i < landmarks.size(); ++i)
    {
        // The total mean is not needed here: the shares of an axis add up to zero, so a constant
        // added to each offset cancels out.
        const auto offset = content->squaredDistance (features, landmarks[i]) - meanSquared[i];

        for (size_t a = 0; a < axes.size(); ++a)
            coordinates[a] += -0.5f * axes[a][i] * offset;
    }

    return { coordinates[0], coordinates[1] };
}

// With 10 landmarks, 22 different sounds call for a new layout; an empty layout is outgrown by 2.
// At maxLandmarks it is never outgrown, since a new layout could not have more.
bool LibraryMapLayout::isOutgrownBy (size_t differentSounds) const noexcept
{
    return landmarks.size() < maxLandmarks && differentSounds >= 2 * landmarks.size() + 2;
}

// Three integers, then for each landmark its features and three floats. Two landmarks of 3
// features take 12 + 2 * 6 * 4 = 60 bytes, the size fromBlock() checks for; a change here has to
// be made there too.
juce::MemoryBlock LibraryMapLayout::toBlock() const
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) blockMagic);
    out.writeInt ((int) landmarks.size());
    out.writeInt (landmarks.empty() ? 0 : (int) landmarks.front().size());

    for (size_t i = 0; i < landmarks.size(); ++i)
    {
        for (const auto value : landmarks[i])
            out.writeFloat (value);

        out.writeFloat (meanSquared[i]);
        out.writeFloat (axes[0][i]);
        out.writeFloat (axes[1][i]);
    }

    return out.getMemoryBlock();
}

std::optional<LibraryMapLayout> LibraryMapLayout::fromBlock (const juce::MemoryBlock& block, size_t featureSize)
{
    juce::MemoryInputStream in (block, false);

    if (block.getSize() < 12 || (juce::uint32) in.readInt() != blockMagic)
        return std::nullopt;

    const auto count = in.readInt();
    // The count's range is tested before it enters the size calculation, so a negative one never
    // gets there. The exact size then means that the reads below cannot run out.
    const auto size = in.readInt();

    // Made for another catalogue, or cut short: made anew instead.
    if (count <= 0 || count > (int) maxLandmarks || size != (int) featureSize
        || block.getSize() != 12 + (size_t) count * (featureSize + 3) * sizeof (float))
        return std::nullopt;

    // The content pointer is not stored: a restored layout measures with SoundContent::get().
    LibraryMapLayout layout;

    for (int i = 0; i < count; ++i)
    {
        SoundContent::Features features (featureSize);

        for (auto& value : features)
            value = in.readFloat();

        layout.landmarks.push_back (std::move (features));
        layout.meanSquared.push_back (in.readFloat());
        layout.axes[0].push_back (in.readFloat());
        layout.axes[1].push_back (in.readFloat());
    }

    return layout;
}

} // namespace orvane
